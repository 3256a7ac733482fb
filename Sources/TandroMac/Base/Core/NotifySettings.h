#pragma once
// Settings ▸ Notifications as the app reads it: each key once, beside its default. The settings
// file keeps these keys and values.

#include <QString>

class SettingsStore;
template <typename Record> class SettingsFields;

struct NotifySettings
{
    static inline const QString kChatSound = QStringLiteral("notifications.chatSound");
    static inline const QString kDnd = QStringLiteral("notifications.dnd");
    static inline const QString kDndFrom = QStringLiteral("notifications.dndFrom");
    static inline const QString kDndTo = QStringLiteral("notifications.dndTo");
    static inline const QString kChatHideInMeeting = QStringLiteral("notifications.chatHideInMeeting");
    static inline const QString kChatPreview = QStringLiteral("notifications.chatPreview");
    static inline const QString kSticky = QStringLiteral("notifications.sticky");
    static inline const QString kSilenceSharing = QStringLiteral("notifications.silenceSharing");
    static inline const QString kUpcoming = QStringLiteral("notifications.upcoming");
    static inline const QString kUpcomingMin = QStringLiteral("notifications.upcomingMin");
    static inline const QString kRecordings = QStringLiteral("notifications.recordings");
    static inline const QString kChatNew = QStringLiteral("notifications.chatNew");
    static inline const QString kChatScope = QStringLiteral("notifications.chatScope");
    static inline const QString kChatKeywords = QStringLiteral("notifications.chatKeywords");
    static inline const QString kChatContacts = QStringLiteral("notifications.chatContacts");
    static inline const QString kChatExceptions = QStringLiteral("notifications.chatExceptions");
    static inline const QString kActivityRecordings = QStringLiteral("notifications.activityRecordings");
    static inline const QString kActivityNotes = QStringLiteral("notifications.activityNotes");

    bool chatSound = true;
    bool dnd = false;
    int dndFrom = 34; // half hours since midnight: 17:00
    int dndTo = 0;
    bool chatHideInMeeting = false;
    bool chatPreview = true;
    bool sticky = false;
    bool silenceSharing = true;
    bool upcoming = true;
    int upcomingMin = 5;
    bool recordings = true;
    bool chatNew = true;
    int chatScope = 0; // 1 direct messages, mentions and replies only; anything else every message
    QString chatKeywords;   // comma separated
    QString chatContacts;   // comma separated ids
    QString chatExceptions; // "kind:id=mode" joined by ';'
    bool activityRecordings = true;
    bool activityNotes = true;

    static const SettingsFields<NotifySettings> &fields();
    static NotifySettings read(const SettingsStore &settings);

    // The Notifications page offers these two as its choices while the key is absent; the
    // rules above keep acting on every message, shown in meetings, until the user picks.
    static constexpr int kChatScopeShown = 1;
    static constexpr bool kChatHideInMeetingShown = true;
    static int chatScopeShown(const SettingsStore &settings);
};

// The Activity page's read marks.
struct ActivitySettings
{
    static inline const QString kRead = QStringLiteral("activity.read");

    QString marks; // the items each user has read, as the activity kit joins them

    static const SettingsFields<ActivitySettings> &fields();
    static ActivitySettings read(const SettingsStore &settings);
};
