#pragma once
// The composition root: connects the areas to the ones above them once at start-up. The areas
// that exist are wired here; the interfaces of areas not built yet stay empty.

class QQmlEngine;
class ShHomeHost;
class ShHomeModel;

class ShAppWiring
{
public:
    // Once, before the root view loads; repeats do nothing.
    static void install();
    static bool installed();
    // The engine of the main window's views, which meeting windows then share.
    static void useEngine(QQmlEngine *engine);
    // Once the first usable frame is on screen: the media set-up a first join would wait for.
    static void afterFirstFrame();

    // The status-area menu asks the main menus' gate whether settings can open; part of install().
    static void wireTray();

    // What the home model reaches above it, for the shared model and for tests' own.
    static ShHomeHost &homeHost();
};
