#include "ShLaunch.h"

#include "ShAreaEvents.h"
#include "ShBatch3.h"
#include "ShBatch4.h"
#include "ShBatch5.h"
#include "ShHooks.h"
#include "ShMain.h"
#include "ShSessionWatch.h"
#include "ShShortcutActions.h"
#include "ShThemeCenter.h"
#include "ShTray.h"
#include "StShortcutCenter.h"

namespace {

bool g_done = false;

} // namespace

bool ShLaunch::done()
{
    return g_done;
}

void ShLaunch::run()
{
    if (g_done)
        return;
    g_done = true;
    ShHooks &hooks = ShHooks::shared();
    ShThemeCenter::shared().start();
    ShSessionWatch::shared().start();
    ShAreaEvents::shared().start();
    ShBatch3::start();
    ShBatch4::start();
    ShBatch5::start();
    ShTray::shared().start();
    ShMain::later(1.5, [] { ShHooks::call(ShHooks::shared().installedCheck); });
    ShShortcutActions::install();
    StShortcutCenter::shared().start();
    ShHooks::call(hooks.captionModelsAutoFetch);
}
