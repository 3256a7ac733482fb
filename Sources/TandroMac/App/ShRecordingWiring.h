#pragma once
// Part of the composition root, run once at launch: the noise-status feed of the Audio
// settings, and the notice that a local recording is ready: a log line, a floating card and a
// screen-reader announcement.
// Main thread only.

#include <QString>

class ShRecordingWiring
{
public:
    static void start();
    static bool started();

private:
    static void localRecordingReady(const QString &path, const QString &name);
};
