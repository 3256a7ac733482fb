#pragma once
// A scripted host of the search index, for tests of the index alone: a test hands it to the
// index itself. HostDoubles.h connects the same through the app's wiring.

#include "ShSearchHost.h"

#include <QString>

#include <functional>

struct SearchHostDouble : ShSearchHost
{
    std::function<void(const QString &id)> recording;

    void openRecording(const QString &id) override
    {
        if (recording)
            recording(id);
    }
};
