#pragma once
// The settings every way into a meeting reads (Home, links, the agenda, the scheduler, the
// pre-join card): each key once, beside its default. The settings file keeps these keys.

#include <QString>

class SettingsStore;
template <typename Record> class SettingsFields;

struct JoinSettings
{
    static inline const QString kShowPreview = QStringLiteral("showPreview");
    static inline const QString kJoinMuted = QStringLiteral("meetings.joinMuted");
    static inline const QString kGuestName = QStringLiteral("join.guestName");

    bool showPreview = true; // the pre-join card before the room
    bool joinMuted = false;  // the microphone off on the way in
    QString guestName;       // the name last typed by someone not signed in

    static const SettingsFields<JoinSettings> &fields();
    static JoinSettings read(const SettingsStore &settings);
    static void setShowPreview(SettingsStore &settings, bool show);
};
