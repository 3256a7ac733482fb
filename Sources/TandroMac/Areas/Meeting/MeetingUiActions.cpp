// Whether a share may start: the host's rules and a share already on the stage.
#include "MeetingSession.h"
#include "MeetingSessionState.h"

bool MeetingSession::shareStartAllowed()
{
    if (m_d->isHost)
        return true;
    if (!m_d->hostTools->security().allowShare) {
        const QString text = QStringLiteral("The host has disabled participant screen sharing.");
        m_d->cards->noticeFor(text, 2500);
        return false;
    }
    if (m_d->hostTools->security().multiShare || m_d->hostTools->security().shareTakeover)
        return true;
    if (std::any_of(m_d->tileFeature->tileList().begin(), m_d->tileFeature->tileList().end(),
                    [](const MtTileModel &t) { return t.isScreen; })) {
        m_d->tileFeature->setRoomCard(MtStatusCard::SomeoneSharing);
        return false;
    }
    return true;
}
