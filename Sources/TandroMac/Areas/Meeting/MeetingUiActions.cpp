// Whether a share may start: the host's rules and a share already on the stage.
#include "MeetingSession.h"

bool MeetingSession::shareStartAllowed()
{
    if (m_isHost)
        return true;
    if (!security().allowShare) {
        const QString text = QStringLiteral("The host has disabled participant screen sharing.");
        showNotice(text, 2500, noticeKind(text));
        return false;
    }
    if (security().multiShare || security().shareTakeover)
        return true;
    if (std::any_of(tileList().begin(), tileList().end(), [](const MtTileModel &t) { return t.isScreen; })) {
        m_tileFeature->setRoomCard(MtStatusCard::SomeoneSharing);
        return false;
    }
    return true;
}

void MeetingSession::openAdvancedShare()
{
    if (!m_isHost || !inRoom() || dialog())
        return;
    closeMenu();
    windowPort()->setAdvancedShare(true);
}
