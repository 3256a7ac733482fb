#include "RcAdminLock.h"

#include "RcLocalRecorder.h"
#include "RcRegistry.h"

namespace {
bool g_on = false;
} // namespace

bool RcAdminLock::on()
{
    return g_on;
}

void RcAdminLock::set(bool locked)
{
    g_on = locked;
    for (RcLocalRecorder *r : RcRegistry::shared().recorders())
        r->setAdminLocked(locked);
}

void RcAdminLock::meetingOpened()
{
    set(false);
}
