/*
 * Starts the notice services once and clears their account data at sign-out, leaving out the
 * session steps while no session area is connected.
 */
#include "ShNoticeWiring.h"

#include "ShAppWiring.h"
#include "ShAreaEvents.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShReminders.h"
#include "ShSessionTargets.h"
#include "ShToasts.h"

namespace {

bool g_noticesStarted = false;

} // namespace

bool ShNoticeWiring::started()
{
    return g_noticesStarted;
}

void ShNoticeWiring::meetingsChanged(const QString &hint, bool error)
{
    ShAreaEvents::shared().meetingsNotice(hint, error);
    // The hint above is shown in any case, but the reminders are left alone until start() has run.
    if (g_noticesStarted)
        ShMain::run([] { ShReminders::shared().meetingsChanged(); });
}

void ShNoticeWiring::start()
{
    if (g_noticesStarted)
        return;
    // Set before the services start, so a nested call returns at once.
    g_noticesStarted = true;
    ShLive::shared().start();
    if (ShSessionTargets *later = ShAppWiring::areas().session)
        later->installEffects();
    ShReminders::shared().start();
}

void ShNoticeWiring::signedOut()
{
    if (ShSessionTargets *later = ShAppWiring::areas().session)
        later->resetChatKeys();
    ShReminders::shared().accountChanged();
    ShToasts::shared().closeAll();
    ShLib::shared().reset();
}
