#pragma once
// The personal meeting room and starting meetings as host: the room loaded from the service,
// a new meeting in it or as a fresh instant one, and the host start that ends in the meeting
// route. The home model owns it and shows it; main thread only.

#include "ShHomeRoomsHooks.h"
#include "ShPmi.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class AppState;
class SettingsStore;

class ShHomeRooms : public QObject
{
    Q_OBJECT

public:
    static inline const QString kPmiLoading = QStringLiteral("Your personal meeting is still loading — one moment.");
    static inline const QString kNewMeetingFailed =
        QStringLiteral("A new meeting could not be created — please try again.");

    using Hooks = ShHomeRoomsHooks;

    // `hooks` outlive the rooms.
    ShHomeRooms(Hooks &hooks, AppState &app, SettingsStore &settings, QObject *parent);

    const std::optional<ShPmi> &pmi() const { return m_pmi; }
    void setPmi(const std::optional<ShPmi> &pmi);
    void loadPersonal();
    bool startBusy() const { return m_startBusy; }
    void newMeeting(bool shareAfterConnect);
    void startClass(const QString &code, const QString &topic, const QString &meta, bool share);

signals:
    void pmiChanged();
    void startBusyChanged();

private:
    void setStartBusy(bool busy);
    QCoro::Task<void> fetchPersonal(int session);
    QCoro::Task<void> createMeeting(int session, bool share);

    Hooks &m_hooks;
    AppState &m_app;
    SettingsStore &m_settings;
    std::optional<ShPmi> m_pmi;
    bool m_startBusy = false;
};
