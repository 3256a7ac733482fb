#include "RcAdminLock.h"

#include "MtB5.h"
#include "RcLocalRecorder.h"
#include "RcRegistry.h"
#include "TdxNotify.h"

namespace {
bool g_on = false;
bool g_observed = false;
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
    if (g_observed)
        return;
    g_observed = true;
    TdxNotify::observe(mtRecordAdminLocked, [](const TdxNotification &n) {
        set(n.userInfo.value(QStringLiteral("locked"), n.object).toBool());
    });
}
