/*
 * Runs the launch steps once, in a fixed order: theme, session watch, page events, notices, then
 * shortcuts. ShAppWiring's areas must be filled before this, or the launch targets are skipped.
 */
#include "ShLaunch.h"

#include "Api.h"
#include "AppState.h"
#include "ShAppWiring.h"
#include "ShAreaEvents.h"
#include "ShAuthModel.h"
#include "ShCommands.h"
#include "ShHomeModel.h"
#include "ShLaunchTargets.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShSessionWatch.h"
#include "ShShortcutActions.h"
#include "ShThemeCenter.h"
#include "ShWindowGuard.h"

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
    // Set before the steps run, so a call made from within one of them returns at once; done()
    // therefore means begun, not finished.
    g_done = true;
    ShThemeCenter::shared().start();
    // The app's one watch, for the rest of the process.
    static ShSessionWatch *watch = new ShSessionWatch(ShHomeModel::shared(), AppState::shared(), ShAuthModel::shared());
    watch->start(Api::notices());
    ShAreaEvents::shared().start();
    ShAppWiring::startAtLaunch();
    ShMain::later(1.5, [] {
        // The area is looked up when the delayed task fires, not when it is scheduled.
        if (ShLaunchTargets *launch = ShAppWiring::areas().launch)
            launch->checkInstalled();
    });
    static ShShortcutActions shortcutActions(AppState::shared(), ShHomeModel::shared(), ShWindowGuard::shared(),
                                             ShLive::shared());
    shortcutActions.install(StShortcutCenter::shared());
    // Has to follow install(), because it wraps the shell that the shortcut actions have just set.
    ShCommands::installQuitKey();
    if (ShLaunchTargets *launch = ShAppWiring::areas().launch)
        launch->fetchCaptionModels();
}
