#pragma once
// Settings ▸ Team chat and the chat page's own state as the app reads them: each key once,
// beside its default. The settings file keeps these keys and values.

#include <QString>

class SettingsStore;
template <typename Record> class SettingsFields;

struct ChatSettings
{
    static inline const QString kSectionOrder = QStringLiteral("chat.sectionOrder");
    static inline const QString kGrouping = QStringLiteral("chat.grouping");
    static inline const QString kSections = QStringLiteral("chat.sections");
    static inline const QString kReadMarks = QStringLiteral("chat.readMarks");
    static inline const QString kUnreadStart = QStringLiteral("chat.unreadStart");
    static inline const QString kLinkPreview = QStringLiteral("chat.linkPreview");
    static inline const QString kBadgeChats = QStringLiteral("chat.badgeChats");
    static inline const QString kBadgeChannels = QStringLiteral("chat.badgeChannels");
    static inline const QString kBadgeMeetingChats = QStringLiteral("chat.badgeMeetingChats");

    QString sectionOrder; // the sidebar's sections as the user dragged them, comma separated
    int grouping = 0;     // anything but 0 groups the sidebar by kind
    int sections = 1;     // 0 keeps one section open at a time
    QString readMarks;    // the last message read per conversation
    int unreadStart = 0;  // 0 opens a conversation at its first unread message
    bool linkPreview = true;
    bool badgeChats = true; // unread counts on the sidebar, by kind of conversation
    bool badgeChannels = true;
    bool badgeMeetingChats = true;

    static const SettingsFields<ChatSettings> &fields();
    static ChatSettings read(const SettingsStore &settings);

    bool oneSectionOpen() const { return sections == 0; }
};
