/*
 * Turns effect settings, times, strings and numbers into the text a diagnostic stores, keeping no
 * state between calls. The settings are first resolved into a plain struct of numbers and flags,
 * which then formats itself. Later changes to the settings therefore do not reach a struct already
 * taken.
 */
#include "StVideoDiagCore.h"

#include "CameraSettings.h"
#include "SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace StVideoDiagCore {

QString folderStamp(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%04d-%02d-%02d %02d.%02d.%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            if (c.unicode() < 32)
                out += QString::asprintf("\\u%04x", c.unicode());
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// Zeros are trimmed only behind a decimal point, so 100 with no decimals stays 100. With three
// decimals, 1.5 goes from 1.500 to 1.5 and 2 from 2.000 to 2.
QString jsonNum(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("null");
    QString s = QString::asprintf("%.*f", decimals, value);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // -0.0004 with three decimals prints as -0.000 and trims to -0.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString stringArray(const QStringList &items)
{
    QStringList parts;
    for (const QString &i : items)
        parts.append(jsonString(i));
    return u'[' + parts.join(u',') + u']';
}

} // namespace StVideoDiagCore

StVideoDiagEffects StVideoDiagEffects::current(const SettingsStore &s)
{
    const CameraSettings v = CameraSettings::read(s);
    StVideoDiagEffects e;
    e.bgMode = v.bgMode;
    e.portrait = v.portraitLight;
    e.lowMode = !v.lowLight             ? 0
                : v.manualLowLight() ? 2
                                                                           : 1;
    e.lowLevel = v.lowLightLevel;
    // 0 means off, so an enabled touch-up with level 0 is recorded as 1.
    e.touchUp = v.touchUp
                    ? std::clamp(v.touchUpLevel, 1, 100)
                    : 0;
    const QString zoom = v.zoomFilter;
    // "color:7" gives 7; another kind of filter, or a tail that is not a number, gives 0.
    e.filter = zoom.startsWith(QLatin1String("color:")) ? zoom.mid(6).toInt() : 0;
    e.autoFrame = v.autoFraming;
    e.sendHalf = !v.hd;
    e.rotation = v.quarterTurns();
    return e;
}

// Returns bare members without braces, for the caller to place inside an object. The arguments
// fill %1 to %9 in order, so a new member must keep both lists aligned.
QString StVideoDiagEffects::json() const
{
    auto b = [](bool v) {
        return v ? QStringLiteral("true") : QStringLiteral("false");
    };
    return QStringLiteral("\"bg_mode\":%1,\"bg_image_id\":0,\"portrait\":%2,\"low_mode\":%3,\"low_level\":%4,"
                          "\"touch_up\":%5,\"filter\":%6,\"fx_sel\":0,\"avatar\":-1,\"auto_frame\":%7,\"af_zoom\":1,"
                          "\"send_half\":%8,\"rotation\":%9")
        .arg(bgMode)
        .arg(b(portrait))
        .arg(lowMode)
        .arg(lowLevel)
        .arg(touchUp)
        .arg(filter)
        .arg(b(autoFrame))
        .arg(b(sendHalf))
        .arg(rotation);
}
