/*
 * Turns the stored camera settings into values the frame processor can use unchecked: load()
 * forces out-of-range or incomplete choices into the ranges of MtFxPrefs, and summary() words the
 * result for the log.
 */
#include "MtFxPrefs.h"

#include "CameraSettings.h"
#include "SettingsStore.h"

#include <algorithm>

MtFxPrefs MtFxPrefs::load(const SettingsStore &s, bool allowBackground)
{
    const CameraSettings v = CameraSettings::read(s);
    MtFxPrefs p;
    p.enabled = v.effects;
    p.bgImage = v.bgImage;
    const int bg = v.bgMode;
    // Picture mode without a picture key falls back to none, and so does a mode other than 1 or 2.
    p.bgMode = !allowBackground ? 0 : bg == 1 ? 1 : (bg == 2 && !p.bgImage.isEmpty()) ? 2 : 0;
    if (v.touchUp)
        p.touchUp = std::clamp(v.touchUpLevel, 1, 100);
    if (v.lowLight)
        p.lowMode = v.manualLowLight() ? 2 : 1;
    p.lowLevel = std::clamp(v.lowLightLevel, 0, 100);
    const QString zoom = v.zoomFilter;
    if (zoom.startsWith(QLatin1String("color:"))) {
        bool ok = false;
        const QStringView digits = QStringView(zoom).mid(6);
        const int n = digits.toInt(&ok);
        // toInt() alone would accept a sign, as in "color:+3"; the digit check refuses it.
        // "color:3" gives filter 3, "color:9" none.
        const bool decimal =
            !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        if (ok && decimal && n >= 1 && n <= 7)
            p.filter = n;
    }
    p.portrait = v.portraitLight;
    p.autoFrame = v.autoFraming;
    p.rotation = v.quarterTurns();
    return p;
}

QString MtFxPrefs::summary() const
{
    // Leaves out the picture key and the rotation, so two different settings can give the same
    // line.
    QString line = QStringLiteral("background ") + (bgMode == 1   ? QStringLiteral("blur")
                                                    : bgMode == 2 ? QStringLiteral("picture")
                                                                  : QStringLiteral("none"));
    line += QStringLiteral(", touch-up %1, low light %2, filter %3").arg(touchUp).arg(lowMode).arg(filter);
    if (portrait)
        line += QStringLiteral(", portrait lighting");
    if (autoFrame)
        line += QStringLiteral(", auto-framing");
    return line;
}
