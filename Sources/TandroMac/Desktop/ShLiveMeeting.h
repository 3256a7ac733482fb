#pragma once
// The live meeting as the shell sees it: its phase, the current meeting, and the three ways out
// (leave, cancel, end from a close). The meeting area's session derives from it; on its own
// (the host's tests) it goes straight to the room phase when it starts and only knows how to end.

#include "MeetingJoin.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <utility>

class AppState;
class SettingsStore;

class ShLiveMeeting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting window")
    Q_MOC_INCLUDE("MeetingJoin.h")
    Q_PROPERTY(int phase READ phaseValue NOTIFY phaseChanged)
    Q_PROPERTY(bool endMenuOpen READ endMenuOpen NOTIFY endMenuOpenChanged)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    enum class Phase { PreJoin, Joining, Passcode, Waiting, Room, Failed, Ended };
    Q_ENUM(Phase)

    ShLiveMeeting(const MeetingJoin &join, AppState &app, SettingsStore &settings, QObject *parent = nullptr);
    ~ShLiveMeeting() override;

    // The session that runs now; null when none.
    static ShLiveMeeting *current();
    static void setCurrent(ShLiveMeeting *meeting);

    // Becomes the current session.
    virtual void start();
    virtual bool inRoom() const { return m_phase == Phase::Room; }

    Phase phase() const { return m_phase; }
    int phaseValue() const { return static_cast<int>(m_phase); }
    void setPhase(Phase phase);
    bool endMenuOpen() const { return m_endMenuOpen; }
    // Whether the join asked for a screen share once connected; true once, for the first connection.
    bool takeShareOnConnect() { return std::exchange(m_shareOnConnect, false); }
    QString title() const { return m_join.title.isEmpty() ? m_join.id.digits() : m_join.title; }
    // The meeting's ID as the join carried it: the one copy the session reads.
    const MeetingId &meetingIdValue() const { return m_join.id; }

    Q_INVOKABLE virtual void leaveMeeting();
    Q_INVOKABLE virtual void cancelJoin();
    Q_INVOKABLE virtual void endFromClose();
    Q_INVOKABLE void closeEndMenu();

    // The shell's meeting is no bridge: features reach the room through the meeting area's data
    // channel, so a caller that only has this object cannot send into nothing.
    MeetingJoin join() const { return m_join; }

signals:
    void phaseChanged();
    void endMenuOpenChanged();

protected:
    void setEndMenuOpen(bool open);

private:
    void tearDown();

    AppState &m_app;
    SettingsStore &m_settings;
    MeetingJoin m_join;
    bool m_shareOnConnect = false;
    Phase m_phase = Phase::PreJoin;
    bool m_endMenuOpen = false;
    bool m_leaving = false;
};
