#include "ChatSettings.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

ChatSettings ChatSettings::read(const SettingsStore &settings)
{
    const ChatSettings d;
    ChatSettings s;
    s.sectionOrder = settings.stringValue(kSectionOrder, d.sectionOrder);
    s.grouping = settingsInt(settings.intValue(kGrouping, d.grouping));
    s.sections = settingsInt(settings.intValue(kSections, d.sections));
    s.readMarks = settings.stringValue(kReadMarks, d.readMarks);
    s.unreadStart = settingsInt(settings.intValue(kUnreadStart, d.unreadStart));
    s.linkPreview = settings.boolValue(kLinkPreview, d.linkPreview);
    return s;
}
