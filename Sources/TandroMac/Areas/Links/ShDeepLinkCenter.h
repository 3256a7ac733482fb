#pragma once
// Decides what happens with a "tandro:" link that reaches the app: holds it while the session
// is unknown (one link, one 20 s timer), then fronts a running meeting, starts the join through
// the home model or opens the Join dialog pre-filled. Every outcome is one log line; a
// refused link also tells the user why.
// Main thread only.

#include "MeetingId.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class ShDeepLinkCenter : public QObject
{
    Q_OBJECT

public:
    // What the router reaches outside itself; live() wires the app's shared objects.
    struct Deps
    {
        std::function<QDateTime()> now;
        std::function<void(double seconds, std::function<void()> work)> later;
        std::function<bool()> sessionKnown;
        std::function<void()> front;        // the app and its main window forward
        std::function<void()> frontMeeting; // the meeting window forward, when there is one
        std::function<bool(const MeetingId &id, const QString &pwd, const QString &name)> joinFromLink;
        std::function<void(const QString &prefillId, const QString &prefillName)> openJoin;
        std::function<void(const QString &line)> log;
        // A refused link's sentence for the user; none leaves it to the log.
        std::function<void(const QString &text)> refused;

        static Deps live();
    };

    static constexpr double kWaitSeconds = 20.0;
    static constexpr qint64 kRepeatMs = 1500;
    // What the user reads for a refused link, from the parser's reason.
    static QString refusedText(const QString &why);

    explicit ShDeepLinkCenter(Deps deps, QObject *parent = nullptr);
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

    Deps m_deps;
    QString m_pending;
    bool m_gaveUp = false;
    QString m_lastRaw;
    QDateTime m_lastAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    bool m_timerArmed = false;
};
