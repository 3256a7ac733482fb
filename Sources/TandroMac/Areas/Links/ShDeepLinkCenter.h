#pragma once
// Decides what happens with a "tandro:" link that reaches the app: holds it while the session
// is unknown (one link, one 20 s timer), then fronts a running meeting, starts the join through
// the home model or opens the Join dialog pre-filled. Every outcome is one log line; a
// refused link also tells the user why.
// Main thread only.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class AppState;
class MeetingId;
class SettingsStore;

class ShDeepLinkCenter : public QObject
{
    Q_OBJECT

public:
    // What the router reaches outside itself; the composition root implements it.
    class Deps
    {
    public:
        virtual ~Deps() = default;
        virtual QDateTime now() const = 0;
        virtual void later(double seconds, std::function<void()> work) = 0;
        virtual bool sessionKnown() const = 0;
        virtual void front() = 0;        // the app and its main window forward
        virtual void frontMeeting() = 0; // the meeting window forward, when there is one
        virtual bool joinFromLink(const MeetingId &id, const QString &pwd, const QString &name) = 0;
        virtual void openJoin(const QString &prefillId, const QString &prefillName) = 0;
        virtual void log(const QString &line) = 0;
        // A refused link's sentence for the user.
        virtual void refused(const QString &text) = 0;
    };

    static constexpr double kWaitSeconds = 20.0;
    static constexpr qint64 kRepeatMs = 1500;
    // What the user reads for a refused link, from the parser's reason.
    static QString refusedText(const QString &why);

    // deps outlives the router.
    ShDeepLinkCenter(Deps &deps, AppState &app, SettingsStore &settings, QObject *parent = nullptr);
    // The app's router, made once by install() before the first link can arrive.
    static void install(Deps &deps, AppState &app, SettingsStore &settings);
    static ShDeepLinkCenter &shared();

    Q_INVOKABLE void handle(const QString &raw);
    // The session became known: route the waiting link, past the repeat filter.
    void replayPending();

    QString pending() const { return m_pending; }
    bool gaveUp() const { return m_gaveUp; }
    bool timerArmed() const { return m_timerArmed; }

private:
    void route(const QString &raw, bool filtered);
    void timerFired();

    Deps &m_deps;
    AppState &m_app;
    SettingsStore &m_settings;
    QString m_pending;
    bool m_gaveUp = false;
    QString m_lastRaw;
    QDateTime m_lastAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    bool m_timerArmed = false;
};
