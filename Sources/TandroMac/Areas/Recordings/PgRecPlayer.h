#pragma once
// The recording player windows, one per recording id: opening one brings an open window of that
// recording to the front or opens a new one, centred over the app's window. Main thread only.

#include "PgRecRow.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

class Pasteboard;
class PgRecHub;
class PgRecPlayerState;
class SettingsStore;
class QQuickWindow;
class Workspace;

// The system backends a player reaches, looked up for each new player: tests swap them while
// the registry lives on.
struct PgRecDesk
{
    Workspace &(*workspace)();
    Pasteboard &(*pasteboard)();
};

class PgRecPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The hubs outlive the player.
    PgRecPlayer(PgRecHub &hub, SettingsStore &settings, PgRecDesk desk, QObject *parent = nullptr);
    static PgRecPlayer &shared();
    static PgRecPlayer *create(QQmlEngine *, QJSEngine *);

    // The page the rows come from.
    PgRecHub &hub() const { return m_hub; }

    // Notes the view, then shows the recording's window.
    void open(const PgRecRow &row);
    // Shows a recording on this computer in a player window of its own.
    void openLocal(const QString &path, const QString &title);
    // Saves every player's position and closes every window (sign-out).
    void closeAll();
    // A player state for the page's own embedded player, or tests.
    PgRecPlayerState *makeState(const PgRecRow &row, bool embedded, QObject *parent);

    // The engine that builds the windows; one of its own unless the app hands its own over.
    void setEngine(QQmlEngine *engine) { m_engine = engine; }
    // The audio goes nowhere (tests on machines without sound).
    void setSilent(bool silent) { m_silent = silent; }
    // The clock the players judge a link's age by; the wall clock unless a test sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QQuickWindow *window(const QString &id) const;
    PgRecPlayerState *state(const QString &id) const;

signals:
    // A player window opened or closed.
    void windowsChanged();

private:
    struct Open
    {
        QPointer<QQuickWindow> window;
        QPointer<PgRecPlayerState> state;
    };
    QQmlEngine *engine();

    PgRecHub &m_hub;
    SettingsStore &m_settings;
    PgRecDesk m_desk;
    QPointer<QQmlEngine> m_engine;
    QHash<QString, Open> m_open;
    bool m_silent = false;
    std::function<QDateTime()> m_clock;
};
