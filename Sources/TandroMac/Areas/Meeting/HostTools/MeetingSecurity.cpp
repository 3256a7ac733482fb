// The host's decisions that reach this participant: back to the waiting room, the meeting
// ended, the ask to unmute.
#include "MeetingSession.h"

void MeetingSession::movedToWaiting(const QString &waitId)
{
    if (waitId.isEmpty() || m_leaving)
        return;
    m_leaving = true;
    afterTearDown([waitId](MeetingSession &self) {
        self.m_leaving = false;
        self.m_waitId = waitId;
        const auto wait = &MeetingSession::waitChanged;
        self.set(self.m_waitTopic, self.m_topic.isEmpty() ? QStringLiteral("Tandro meeting") : self.m_topic, wait);
        self.set(self.m_waitHeadline, QStringLiteral("Please wait, the meeting host will let you in soon."),
                 wait);
        self.set(self.m_waitStatus, QString(), wait);
        self.set(self.m_waitStatusBad, false, wait);
        self.set(self.m_waitSpin, true, wait);
        self.set(self.m_waitLeaveLabel, QStringLiteral("Leave"), wait);
        self.localMedia()->setCamOn(false);
        self.setMtPhase(MtPhase::of(MtPhase::Kind::Waiting));
        self.restartWaitPoll();
    });
}

void MeetingSession::meetingEndedByHost()
{
    if (m_leaving)
        return;
    m_leaving = true;
    afterTearDown([](MeetingSession &self) {
        self.m_leaving = false;
        self.showStatus(MtStatusCard::MeetingEnded);
    });
}

void MeetingSession::closeDialog()
{
    if (!m_dialogs->dialog())
        return;
    const bool recConfirm = m_dialogs->dialog()->is(MtDialog::Plain::RecConfirm);
    m_dialogs->setDialog(std::nullopt);
    if (recConfirm)
        m_recorder->recConfirmAnswer(false);
}

void MeetingSession::askedToUnmute()
{
    if (m_localMedia->micOn() || m_localMedia->audioLeft() || m_dialogs->dialog())
        return;
    MtDialog d;
    d.kind = MtDialog::Plain::AskUnmute;
    d.title = QStringLiteral("The host would like you to unmute");
    d.primary = QStringLiteral("Unmute");
    d.close = QStringLiteral("Stay muted");
    m_dialogs->openDialog(std::move(d));
}
