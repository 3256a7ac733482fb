// The host's decisions that reach this participant: back to the waiting room, the meeting
// ended.
#include "MeetingSession.h"
#include "MeetingSessionState.h"

// Both this and meetingEndedByHost() raise `leaving` before the tear-down and clear it only in its
// callback, so whichever comes first wins and the other is ignored meanwhile.
void MeetingSession::movedToWaiting(const QString &waitId)
{
    if (waitId.isEmpty() || m_d->leaving)
        return;
    m_d->leaving = true;
    // The id is captured by value, since the caller's reference need not last until the callback
    // runs.
    m_d->afterTearDown([waitId](MeetingSession &self) {
        self.m_d->leaving = false;
        self.m_d->waitId = waitId;
        self.m_d->cards->waitCard()->reset(self.m_d->topic);
        self.features()->localMedia->setCamOn(false);
        self.setMtPhase(MtPhase::of(MtPhase::Kind::Waiting));
        self.m_d->restartWaitPoll();
    });
}

void MeetingSession::meetingEndedByHost()
{
    if (m_d->leaving)
        return;
    m_d->leaving = true;
    m_d->afterTearDown([](MeetingSession &self) {
        self.m_d->leaving = false;
        self.m_d->showStatus(MtStatusCard::MeetingEnded);
    });
}
