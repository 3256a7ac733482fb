#include "ShareController.h"

ShareController::ShareController(MeetingBridge *bridge, QObject *parent)
    : MtShareControl(parent)
    , m_bridge(bridge)
{
}

void ShareController::pickAndStart()
{
    // No capture in this build; the Share control is disabled and says so.
}

void ShareController::stop()
{
    setSharing(false);
}

void ShareController::togglePause() {}

void ShareController::setSharing(bool on)
{
    if (m_sharing == on)
        return;
    m_sharing = on;
    emit changed();
}
