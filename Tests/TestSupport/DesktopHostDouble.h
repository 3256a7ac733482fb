#pragma once
// A scripted host of the desktop layer, for tests of that layer alone: a test hands it to the
// window guard and the status-area item itself. HostDoubles.h connects the same through the
// app's wiring.

#include "ShDesktopHost.h"

#include <QString>

#include <functional>

struct DesktopHostDouble : ShDesktopHost
{
    std::function<void(const QString &page, const QString &anchor)> settings;

    void openSettings(const QString &page, const QString &anchor) override
    {
        if (settings)
            settings(page, anchor);
    }
    void placeForShot(QWindow *) override {}
};
