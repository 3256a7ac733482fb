#include "MtFxPrefs.h"

#include "SettingsStore.h"

#include <algorithm>

MtFxPrefs MtFxPrefs::load(const SettingsStore &s, bool allowBackground)
{
    MtFxPrefs p;
    p.enabled = s.boolValue(QStringLiteral("video.macEffects"), true);
    p.bgImage = s.stringValue(QStringLiteral("bgImage"), QString());
    const qint64 bg = s.intValue(QStringLiteral("bgMode"), 0);
    p.bgMode = !allowBackground ? 0 : bg == 1 ? 1 : (bg == 2 && !p.bgImage.isEmpty()) ? 2 : 0;
    if (s.boolValue(QStringLiteral("video.touchUp"), true))
        p.touchUp = int(std::clamp<qint64>(s.intValue(QStringLiteral("video.touchUpLevel"), 35), 1, 100));
    if (s.boolValue(QStringLiteral("video.lowLight"), true))
        p.lowMode = s.intValue(QStringLiteral("video.lowLightMode"), 0) == 1 ? 2 : 1;
    p.lowLevel = int(std::clamp<qint64>(s.intValue(QStringLiteral("video.lowLightLevel"), 50), 0, 100));
    const QString zoom = s.stringValue(QStringLiteral("video.zoomFilter"), QStringLiteral("none"));
    if (zoom.startsWith(QLatin1String("color:"))) {
        bool ok = false;
        const QStringView digits = QStringView(zoom).mid(6);
        const int n = digits.toInt(&ok);
        const bool decimal =
            !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        if (ok && decimal && n >= 1 && n <= 7)
            p.filter = n;
    }
    p.portrait = s.boolValue(QStringLiteral("video.portraitLight"), false);
    p.autoFrame = s.boolValue(QStringLiteral("video.autoFraming"), false);
    const qint64 rot = s.intValue(QStringLiteral("video.rotation"), 0);
    p.rotation = (rot == 90 || rot == 180 || rot == 270) ? int(rot) : 0;
    return p;
}

QString MtFxPrefs::summary() const
{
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
