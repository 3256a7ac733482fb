#pragma once
// The join flow: the join dialog's state and every way into somebody's meeting as attendee (the
// dialog, a "tandro:" link, a listed meeting), each ending in one last step that sets the
// meeting route. The home model owns it and shows it; main thread only.

#include "MeetingId.h"
#include "ShHomeJoinHooks.h"

#include <QObject>
#include <QString>

#include <optional>

class AppState;
class SettingsStore;

class ShHomeJoin : public QObject
{
    Q_OBJECT

public:
    static inline const QString kBadJoinInput =
        QStringLiteral("Enter the 10-digit Meeting ID or paste the meeting link.");
    static inline const QString kBadMeetingId = MeetingId::kNotAnId;

    using Hooks = ShHomeJoinHooks;

    // `hooks` outlive the join.
    ShHomeJoin(Hooks &hooks, AppState &app, SettingsStore &settings, QObject *parent);

    bool open() const { return m_open; }
    void setOpen(bool open);
    QString prefillId() const { return m_prefillId; }
    QString prefillName() const { return m_prefillName; }
    void openDialog(const QString &prefillId, const QString &prefillName);
    // None when the join went ahead, else the message for the dialog.
    std::optional<QString> go(const QString &idText, const QString &name, bool noAudio, bool noVideo);
    // True when it took the link itself (a meeting is live, or the join started).
    bool fromLink(const MeetingId &id, const QString &pwd, const QString &name);
    void joinMeeting(const QString &id, const QString &passcode);

signals:
    void openChanged();

private:
    void proceed(const QString &passcode);

    Hooks &m_hooks;
    AppState &m_app;
    SettingsStore &m_settings;
    bool m_open = false;
    QString m_prefillId;
    QString m_prefillName;
    MeetingId m_pendingJoinId;
    QString m_pendingName;
    bool m_pendingMicOn = true;
    bool m_pendingCamOn = true;
};
