#include "JoinSettings.h"

#include "SettingsStore.h"

#include <QJsonValue>

JoinSettings JoinSettings::read(const SettingsStore &settings)
{
    const JoinSettings d;
    JoinSettings s;
    s.showPreview = settings.boolValue(kShowPreview, d.showPreview);
    s.joinMuted = settings.boolValue(kJoinMuted, d.joinMuted);
    s.guestName = settings.stringValue(kGuestName, d.guestName);
    return s;
}

void JoinSettings::setShowPreview(SettingsStore &settings, bool show)
{
    settings.set(kShowPreview, QJsonValue(show));
}
