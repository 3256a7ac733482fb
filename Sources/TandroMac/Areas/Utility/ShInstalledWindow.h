#pragma once
// The greeting after an install or an update to another version: once per version, decided
// shortly after start-up once the session is known (or after 8 s), never during a meeting or
// its Join window and never in smoke runs (TDX_SMOKE=1). Main thread.

#include "ShPopupHost.h"

#include <QString>

#include <functional>

class AppState;
class SettingsStore;
class ShAuthModel;
class ShPopupHost;

class ShInstalledWindow
{
public:
    static constexpr int kMaxWaits = 15;

    // What the decision reads and where it keeps the version greeted; all outlive the wait.
    struct Hubs
    {
        const ShAuthModel &auth;
        SettingsStore &settings;
        const AppState &app;
        ShPopupShell shell;
        // True while the Join window is open: a class link starts the app there.
        std::function<bool()> joining = {};
    };

    static void checkAfterLaunch(const Hubs &hubs);
    // The decision after n postponements.
    static void wait(const Hubs &hubs, int n);
    // "2.4 (512)" shown, "2.4.512" stored; the short version alone without a build.
    static QString versionFull(bool display, const QString &version, const QString &build);
    static QString versionFull(bool display);
    static void open(const ShPopupShell &shell);
    static ShPopupHost &host();

    // How a postponement waits; tests run it at once.
    static void setLater(std::function<void(double, std::function<void()>)> later);
};
