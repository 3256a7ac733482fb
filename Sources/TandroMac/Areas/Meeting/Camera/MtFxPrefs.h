#pragma once
// The camera effect settings the frame processor applies, read from the settings store.

#include <QString>

class SettingsStore;

struct MtFxPrefs
{
    int bgMode = 0;    // 0 none, 1 blur, 2 picture
    QString bgImage;   // the picture key of mode 2
    int touchUp = 0;   // 0 off, 1..100
    int lowMode = 0;   // 0 off, 1 automatic, 2 manual
    int lowLevel = 50; // 0..100
    int filter = 0;    // 0 none, 1..7
    bool portrait = false;
    bool autoFrame = false;
    int rotation = 0; // 0, 90, 180, 270
    bool enabled = true;

    bool operator==(const MtFxPrefs &) const = default;

    // `allowBackground` false (the meeting does not allow backgrounds) forces mode 0.
    static MtFxPrefs load(const SettingsStore &s, bool allowBackground);

    bool idle() const
    {
        return !enabled || (bgMode != 1 && !(bgMode == 2 && !bgImage.isEmpty()) && touchUp == 0 && lowMode == 0 &&
                            filter == 0 && !portrait && !autoFrame);
    }
    bool backgroundWanted() const { return bgMode == 1 || (bgMode == 2 && !bgImage.isEmpty()); }
    bool maskWanted() const { return backgroundWanted() || portrait || autoFrame; }
    // The log line's summary: "background blur, touch-up 35, low light 1, filter 0".
    QString summary() const;
};
