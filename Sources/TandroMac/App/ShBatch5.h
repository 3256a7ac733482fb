#pragma once
// Launch wiring of the noise-status feed of the Audio settings, and the notice that a local
// recording is ready: a log line, a floating card and a screen-reader announcement.
// Main thread only.

#include <QString>

class ShBatch5
{
public:
    static void start();
    static bool started();

private:
    static void localRecordingReady(const QString &path, const QString &name);
};
