// The host's decisions that reach this participant: back to the waiting room, the meeting
// ended, the ask to unmute.
#include "MeetingSession.h"
#include "MeetingSessionState.h"

void MeetingSession::movedToWaiting(const QString &waitId)
{
    if (waitId.isEmpty() || m_d->leaving)
        return;
    m_d->leaving = true;
    afterTearDown([waitId](MeetingSession &self) {
        self.m_d->leaving = false;
        self.m_d->waitId = waitId;
        self.m_d->cards->waitCard()->reset(self.m_d->topic);
        self.localMedia()->setCamOn(false);
        self.setMtPhase(MtPhase::of(MtPhase::Kind::Waiting));
        self.restartWaitPoll();
    });
}

void MeetingSession::meetingEndedByHost()
{
    if (m_d->leaving)
        return;
    m_d->leaving = true;
    afterTearDown([](MeetingSession &self) {
        self.m_d->leaving = false;
        self.showStatus(MtStatusCard::MeetingEnded);
    });
}

void MeetingSession::closeDialog()
{
    if (!m_d->dialogs->dialog())
        return;
    const bool recConfirm = m_d->dialogs->dialog()->is(MtDialog::Plain::RecConfirm);
    m_d->dialogs->setDialog(std::nullopt);
    if (recConfirm)
        m_d->recorder->recConfirmAnswer(false);
}

void MeetingSession::askedToUnmute()
{
    if (m_d->localMedia->micOn() || m_d->localMedia->audioLeft() || m_d->dialogs->dialog())
        return;
    MtDialog d;
    d.kind = MtDialog::Plain::AskUnmute;
    d.title = QStringLiteral("The host would like you to unmute");
    d.primary = QStringLiteral("Unmute");
    d.close = QStringLiteral("Stay muted");
    m_d->dialogs->openDialog(std::move(d));
}
