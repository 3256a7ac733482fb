#pragma once
// The app's one view engine: every window of the app builds its views on it. A second engine
// in the process loads Qt's own modules again from another place (their files beside the one
// built into Qt's libraries) and fails on types already registered, which leaves its windows
// blank for the rest of the run. Main thread.

class QQmlEngine;

class TdxViewEngine
{
public:
    // The engine main made, once it is set; otherwise one made here on first use and kept.
    static QQmlEngine *engine();
    // Main hands over its engine before any window opens; null goes back to the kept one.
    static void use(QQmlEngine *engine);
    // The import paths every engine of the app has: the app's modules, no lookup in Qt's own
    // resource prefix.
    static void prepare(QQmlEngine &engine);
    // How every script engine of the process compiles the views' functions; before the first
    // engine is made, as the engine reads it once.
    static void tuneScripts();
};
