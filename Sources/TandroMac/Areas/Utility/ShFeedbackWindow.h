#pragma once
// The one feedback and problem-report window: each opening gives a fresh form, replacing any
// open one; signing out closes it. Main thread only.

#include "ShPopupHost.h"

#include <QString>

#include <functional>

class AppState;
class ScShareState;
class SettingsStore;
class ShFeedbackModel;
class ShHomeModel;
class ShPopupHost;

class ShFeedbackWindow
{
public:
    // What the window reads; all outlive it.
    struct Hubs
    {
        const AppState &app;
        // Keeps the open window out of a screen share.
        ScShareState &share;
        const SettingsStore &settings;
        const ShHomeModel &home;
        ShPopupShell shell;
    };

    // An empty meetingId takes the code of the meeting the app is in, if any.
    static void open(const Hubs &hubs, bool report, const QString &meetingId);
    static void close();
    static ShPopupHost &host();
    static ShFeedbackModel *model();
    // How the thank-you waits before the form goes; tests run it themselves.
    static void setLater(std::function<void(double, std::function<void()>)> later);
};
