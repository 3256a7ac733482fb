#pragma once
// Idle auto-away: while a user is signed in, checks every 5 s how long the session has been
// without input and turns "available" into "away", and its own "away" back into "available".
// A presence the user chose by hand is never touched. Off during meetings. Main thread only.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class AppState;
class SettingsStore;
class ShHomeModel;
class ShPresenceFeed;

class ShIdle : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 5000;
    static constexpr int kAvailable = 0;
    static constexpr int kAway = 1;

    using IdleSeconds = std::function<double()>;

    // idleSeconds: seconds since the last input anywhere in the session.
    ShIdle(const AppState &app, const SettingsStore &settings, ShHomeModel &home, ShPresenceFeed &presence,
           IdleSeconds idleSeconds, QObject *parent = nullptr);

    // Creates the repeating check when there is none (every sign-in).
    void start();
    // Sign-out: the check goes and the automatic away is forgotten.
    void stop();
    // One check; the timer's work.
    void tick();

    QTimer *timer() const { return m_timer.data(); }
    bool autoAway() const { return m_autoAway; }

    // Minutes before away: below 1 counts as 1, above 60 as 60.
    static int clampMinutes(qint64 minutes);

private:
    const AppState &m_app;
    const SettingsStore &m_settings;
    ShHomeModel &m_home;
    ShPresenceFeed &m_presence;
    IdleSeconds m_idleSeconds;
    QPointer<QTimer> m_timer;
    bool m_autoAway = false;
};
