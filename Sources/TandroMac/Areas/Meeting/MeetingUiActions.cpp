// Whether a share may start: the host's rules and a share already on the stage.
#include "MeetingSession.h"

bool MeetingSession::shareStartAllowed()
{
    if (m_isHost)
        return true;
    if (!m_hostTools->security().allowShare) {
        const QString text = QStringLiteral("The host has disabled participant screen sharing.");
        showNotice(text, 2500, noticeKind(text));
        return false;
    }
    if (m_hostTools->security().multiShare || m_hostTools->security().shareTakeover)
        return true;
    if (std::any_of(m_tileFeature->tileList().begin(), m_tileFeature->tileList().end(),
                    [](const MtTileModel &t) { return t.isScreen; })) {
        m_tileFeature->setRoomCard(MtStatusCard::SomeoneSharing);
        return false;
    }
    return true;
}
