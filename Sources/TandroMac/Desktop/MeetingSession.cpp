/*
 * Tracks the current session through a weak pointer and takes a session from the room phase to its
 * end. leaveMeeting() and cancelJoin() both hand tearDown() to ShMain::run, while endFromClose()
 * chooses between them and the end menu.
 */
#include "MeetingSession.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShMain.h"
#include "TdxLog.h"

namespace {

// The QPointer turns null when its session is destroyed, so current() cannot return a dangling
// pointer.
QPointer<MeetingSession> &currentSlot()
{
    static QPointer<MeetingSession> session;
    return session;
}

} // namespace

MeetingSession::MeetingSession(const MeetingJoin &join, QObject *parent)
    : QObject(parent)
    , m_join(join)
{
}

MeetingSession::~MeetingSession() = default;

MeetingSession *MeetingSession::current()
{
    return currentSlot().data();
}

void MeetingSession::start()
{
    currentSlot() = this;
    setPhase(Phase::Room);
}

void MeetingSession::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void MeetingSession::leaveMeeting()
{
    TdxLog::line(QStringLiteral("leave: Leave meeting chosen"));
    m_leaving = true;
    // The closure holds a weak pointer, so it does nothing if the session is destroyed before it
    // runs.
    QPointer<MeetingSession> self(this);
    ShMain::run([self] {
        if (self)
            self->tearDown();
    });
}

void MeetingSession::cancelJoin()
{
    m_leaving = true;
    TdxLog::line(QStringLiteral("leave: the join was cancelled before the room opened"));
    QPointer<MeetingSession> self(this);
    ShMain::run([self] {
        if (self)
            self->tearDown();
    });
}

void MeetingSession::endFromClose()
{
    if (m_phase != Phase::Room) {
        cancelJoin();
        return;
    }
    if (m_endMenuOpen)
        return;
    // A host gets the end menu whatever the setting says; others skip it only when
    // meetings.confirmLeave is off, and an unset value counts as on.
    if (!m_join.asHost && !SettingsStore::shared().boolValue(QStringLiteral("meetings.confirmLeave"), true)) {
        leaveMeeting();
        return;
    }
    m_endMenuOpen = true;
    emit endMenuOpenChanged();
}

void MeetingSession::closeEndMenu()
{
    if (!m_endMenuOpen)
        return;
    m_endMenuOpen = false;
    emit endMenuOpenChanged();
}

void MeetingSession::tearDown()
{
    setPhase(Phase::Ended);
    // The host closes the window only once the session is no longer current.
    const bool wasCurrent = currentSlot() == this;
    // A session that was replaced or already torn down is not in the slot, so it leaves the newer
    // session and AppState alone.
    if (wasCurrent)
        currentSlot() = nullptr;
    if (wasCurrent && AppState::shared().route().isMeeting())
        AppState::shared().endMeeting();
}
