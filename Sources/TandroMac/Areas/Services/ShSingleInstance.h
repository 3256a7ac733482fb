#pragma once
// One copy of the app per user login: a later start hands the link of its command line (or its
// recording to convert, as a file URL, or an empty link) to the copy that runs, and ends before
// it opens any window; the running copy takes each hand-off like a link or file it was opened with. Screenshot mode, TDX_SMOKE and
// TDX_MULTI switch both halves off. Main thread only.

#include <QString>
#include <QStringList>

class InstanceHandOff;
class ShDeepLinkCenter;
class ShServicesHost;
class ShWindowGuard;

class ShSingleInstance
{
public:
    static inline const QString kNote = QStringLiteral("com.tandro.mac.secondStart");
    static constexpr int kPauseMs = 300;
    static constexpr int kAttempts = 2;

    // True when a running copy took this start; the caller then exits with status 0.
    // Otherwise this process takes the channel and runs.
    static bool handOffIfSecond(InstanceHandOff &channel, const QStringList &arguments);
    // Receives hand-offs from now on; later calls do nothing. Links go to the router, recordings to
    // the host's converter; all of them outlive the process's event loop.
    static void listen(InstanceHandOff &channel, ShDeepLinkCenter &links, const ShWindowGuard &guard,
                       ShServicesHost *host = nullptr);
    static bool listening();

    // Neither half runs: screenshot mode, or TDX_SMOKE or TDX_MULTI present (any value).
    static bool switchedOff();
};
