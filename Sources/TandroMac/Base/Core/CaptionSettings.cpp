#include "CaptionSettings.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

#include <QJsonValue>

namespace {

double number(const SettingsStore &settings, const QString &key, double fallback)
{
    const QJsonValue v = settings.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

} // namespace

A11ySettings A11ySettings::read(const SettingsStore &settings)
{
    const A11ySettings d;
    A11ySettings s;
    s.autoDim = settings.boolValue(kAutoDim, d.autoDim);
    s.disableGif = settings.boolValue(kDisableGif, d.disableGif);
    s.chatScale = settingsInt(settings.intValue(kChatScale, d.chatScale));
    return s;
}

bool A11ySettings::alertOn(const SettingsStore &settings, const QString &kind)
{
    return settings.boolValue(kAlertPrefix + kind, true);
}

CaptionSettings CaptionSettings::read(const SettingsStore &settings)
{
    const CaptionSettings d;
    CaptionSettings s;
    s.always = settings.boolValue(kAlways, d.always);
    s.position = settingsInt(settings.intValue(kPosition, d.position));
    s.speakLanguage = settings.stringValue(kSpeakLanguage, d.speakLanguage);
    s.font = settings.stringValue(kFont, d.font);
    s.color = settingsInt(settings.intValue(kColor, d.color));
    s.size = settingsInt(settings.intValue(kSize, d.size));
    s.popX = number(settings, kPopX, d.popX);
    s.popY = number(settings, kPopY, d.popY);
    s.popW = number(settings, kPopW, d.popW);
    s.popH = number(settings, kPopH, d.popH);
    s.localFallback = settings.boolValue(kLocalFallback, d.localFallback);
    s.localModel = settings.stringValue(kLocalModel, d.localModel);
    s.localTest = settings.boolValue(kLocalTest, d.localTest);
    return s;
}
