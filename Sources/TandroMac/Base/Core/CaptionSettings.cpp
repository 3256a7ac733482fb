/*
 * Maps accessibility and caption keys to their two records through shared tables. The caption
 * box's position and size go through number, a stricter reader, while alert switches bypass the
 * tables and are looked up by a key built on demand.
 */
#include "CaptionSettings.h"

#include "SettingsFields.h"

#include <QJsonValue>

namespace {

// A box position is a plain number; anything else leaves it unset.
double number(const SettingsStore &settings, const QString &key, const double &fallback)
{
    // A number stored as text, such as "12", is not converted and yields the fallback. The members
    // start as NaN, which never equals itself, so test for unset with an isnan check, not ==.
    const QJsonValue v = settings.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

} // namespace

const SettingsFields<A11ySettings> &A11ySettings::fields()
{
    static const SettingsFields<A11ySettings> table{
        {kAutoDim, &A11ySettings::autoDim},
        {kDisableGif, &A11ySettings::disableGif},
        {kChatScale, &A11ySettings::chatScale},
    };
    return table;
}

A11ySettings A11ySettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

bool A11ySettings::alertOn(const SettingsStore &settings, const QString &kind)
{
    // The kind "chat" reads "accessibility.alert.chat", so a new kind needs no table row.
    return settings.boolValue(kAlertPrefix + kind, true);
}

const SettingsFields<CaptionSettings> &CaptionSettings::fields()
{
    static const SettingsFields<CaptionSettings> table{
        {kAlways, &CaptionSettings::always},
        {kPosition, &CaptionSettings::position},
        {kSpeakLanguage, &CaptionSettings::speakLanguage},
        {kFont, &CaptionSettings::font},
        {kColor, &CaptionSettings::color},
        {kSize, &CaptionSettings::size},
        {kPopX, &CaptionSettings::popX, number},
        {kPopY, &CaptionSettings::popY, number},
        {kPopW, &CaptionSettings::popW, number},
        {kPopH, &CaptionSettings::popH, number},
        {kLocalFallback, &CaptionSettings::localFallback},
        {kLocalModel, &CaptionSettings::localModel},
        {kLocalTest, &CaptionSettings::localTest},
    };
    return table;
}

CaptionSettings CaptionSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
