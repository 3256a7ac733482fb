// The main window's guard, its placement, the status-area item and the meeting window host ask
// things of each other, so they are made together, each handed the others, on the first use of
// any of them. Never deleted: the app's last events still reach them.

#include "Announcer.h"
#include "AppState.h"
#include "ProcessMemory.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShLive.h"
#include "ShPlacement.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "StatusItem.h"
#include "WindowStates.h"

namespace {

struct DesktopHubs
{
    // The peers are bound before they are built; none of the constructors uses another.
    DesktopHubs(AppState &app, SettingsStore &settings)
        : placement(settings)
        , guard(app, settings, placement, tray, live, &WindowStates::shared, nullptr)
        , a11y(&Announcer::shared, guard)
        , tray(app, settings, placement, guard, live, &StatusItem::shared)
        , live(app, guard, tray, a11y, &ProcessMemory::shared, {})
    {
    }

    ShPlacement placement;
    ShWindowGuard guard;
    ShA11y a11y;
    ShTray tray;
    ShLive live;
};

DesktopHubs &desktopHubs()
{
    static DesktopHubs *hubs = new DesktopHubs(AppState::shared(), SettingsStore::shared());
    return *hubs;
}

} // namespace

ShPlacement &ShPlacement::shared()
{
    return desktopHubs().placement;
}

ShWindowGuard &ShWindowGuard::shared()
{
    return desktopHubs().guard;
}

ShA11y &ShA11y::shared()
{
    return desktopHubs().a11y;
}

ShTray &ShTray::shared()
{
    return desktopHubs().tray;
}

ShLive &ShLive::shared()
{
    return desktopHubs().live;
}
