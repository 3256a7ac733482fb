#pragma once
// A scripted host of the notices, for tests of the notices alone: a test hands it to the object
// under test itself. HostDoubles.h connects the same through the app's wiring.

#include "ShNotifyHost.h"

#include <QString>

#include <functional>

struct NotifyHostDouble : ShNotifyHost
{
    std::function<void(const QString &id)> recording;
    std::function<void(const QString &speaker)> soundCue;
    std::function<bool()> sharing;

    void openRecording(const QString &id) override
    {
        if (recording)
            recording(id);
    }
    void playSoundCue(const QString &speaker) override
    {
        if (soundCue)
            soundCue(speaker);
    }
    bool sharingScreen() const override { return sharing && sharing(); }
};
