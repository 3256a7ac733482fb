#pragma once
// The live work settings pages start (previews, meters, tests, key capture): each registers a
// stop action, and closing the settings window runs every one once. Main thread only.

#include <QUuid>

#include <functional>

class StLive
{
public:
    static QUuid add(std::function<void()> stop);
    static void remove(const QUuid &token);
    // Empties the registry first, so an action that removes itself finds nothing.
    static void stopAll();
    static int count();
};
