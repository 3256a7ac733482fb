#pragma once
// The composition root: connects the areas to the ones above them once at start-up, each
// through the interface its caller owns.

class QQmlEngine;
class ShDesktopHost;
class ShFeatures;
class ShHomeHost;
class ShHomeModel;
class ShLaunchTargets;
class ShMenuTargets;
class ShNotifyHost;
class ShSearchHost;
class ShServicesHost;
class ShSessionTargets;

class ShAppWiring
{
public:
    // The areas above the shell that its callers reach through interfaces they own. install()
    // fills every one; tests put doubles in their place.
    struct Areas
    {
        ShDesktopHost *desktop = nullptr;
        ShNotifyHost *notify = nullptr;
        ShSearchHost *search = nullptr;
        ShServicesHost *services = nullptr;
        ShMenuTargets *menu = nullptr;
        ShLaunchTargets *launch = nullptr;
        ShSessionTargets *session = nullptr;
    };

    // Once, before the root view loads; repeats do nothing. It also makes the deep-link router
    // and the Meetings page's model with what they reach, and hands the search index, the chat,
    // the start watch and the video diagnostic the parts above them.
    static void install();
    static bool installed();
    // The engine of the main window's views, which meeting windows then share.
    static void useEngine(QQmlEngine *engine);
    // The launch's part of the wiring, in this order: the Activity Center's and the Tasks page's
    // notices, the meeting window host with the reminders and their notices, and the
    // recordings' notices. Each part runs once.
    static void startAtLaunch();
    // Once the first usable frame is on screen: the media set-up a first join would wait for.
    static void afterFirstFrame();

    // The status-area menu asks the main menus' gate whether settings can open; part of install().
    static void wireTray();

    // What the home model reaches above it, for the shared model and for tests' own.
    static ShHomeHost &homeHost();

    static const Areas &areas();
    // Hands each area to the callers that reach it; part of install(), with the app's own.
    static void connectAreas(const Areas &areas);
    // Whether a feature of an area this build may lack can act: the answer the disabled
    // controls show.
    static const ShFeatures &features();
};
