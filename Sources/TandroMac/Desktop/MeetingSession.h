#pragma once
// The live meeting object as the shell sees it: its phase, the current session, and the three
// ways out (leave, cancel, end from a close). Until the meeting area lands there is no room:
// the session goes straight to the room phase when it starts and only knows how to end.

#include "MeetingBridge.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class MeetingSession : public QObject, public MeetingBridge
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting's root model")
    Q_PROPERTY(int phase READ phaseValue NOTIFY phaseChanged)
    Q_PROPERTY(bool endMenuOpen READ endMenuOpen NOTIFY endMenuOpenChanged)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    enum class Phase { PreJoin, Joining, Passcode, Waiting, Room, Failed, Ended };
    Q_ENUM(Phase)

    explicit MeetingSession(const MeetingJoin &join, QObject *parent = nullptr);
    ~MeetingSession() override;

    // The session that runs now; null when none.
    static MeetingSession *current();

    // Becomes the current session.
    void start();

    Phase phase() const { return m_phase; }
    int phaseValue() const { return static_cast<int>(m_phase); }
    void setPhase(Phase phase);
    bool endMenuOpen() const { return m_endMenuOpen; }
    QString title() const { return m_join.title.isEmpty() ? m_join.code : m_join.title; }

    Q_INVOKABLE void leaveMeeting();
    Q_INVOKABLE void cancelJoin();
    Q_INVOKABLE void endFromClose();
    Q_INVOKABLE void closeEndMenu();

    RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override { return m_join; }
    bool isE2EE() const override { return false; }
    void onData(DataHandler handler) override { m_handlers.push_back(std::move(handler)); }
    void send(const QString &, const QByteArray &, bool) override {}
    QObject *bridgeObject() override { return this; }

signals:
    void phaseChanged();
    void endMenuOpenChanged();

private:
    void tearDown();

    MeetingJoin m_join;
    Phase m_phase = Phase::PreJoin;
    bool m_endMenuOpen = false;
    bool m_leaving = false;
    std::vector<DataHandler> m_handlers;
};
