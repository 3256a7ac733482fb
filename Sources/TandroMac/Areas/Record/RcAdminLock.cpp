/*
 * Holds one lock flag for the whole process and passes a change of it on to the registry's
 * recorders; opening a meeting clears it.
 */
#include "RcAdminLock.h"

#include "RcLocalRecorder.h"
#include "RcRegistry.h"
#include "TdxLog.h"

namespace {
bool g_on = false;
} // namespace

bool RcAdminLock::on()
{
    return g_on;
}

void RcAdminLock::set(bool locked, RcRegistry &registry)
{
    if (g_on == locked)
        return;
    g_on = locked;
    TdxLog::line(QStringLiteral("lrec: automatic recording is ") +
                 (locked ? QStringLiteral("locked on by the account admin") : QStringLiteral("not locked")));
    // Recorders already in the wanted state are left alone.
    for (RcLocalRecorder *r : registry.recorders())
        if (r->adminLocked() != locked)
            r->setAdminLocked(locked);
}

void RcAdminLock::meetingOpened(RcRegistry &registry)
{
    set(false, registry);
}
