/*
 * Keeps the one current meeting session and takes it through its end. start() claims the slot;
 * leaving, cancelling, or a close that needs no question leads to tearDown(), which sets the last
 * phase, frees the slot and then asks the app to end the meeting.
 */
#include "ShLiveMeeting.h"

#include "MeetingSettings.h"
#include "AppState.h"
#include "SettingsStore.h"
#include "ShMain.h"
#include "TdxLog.h"

namespace {

QPointer<ShLiveMeeting> &currentSlot()
{
    // A QPointer, so a session deleted while it is current leaves null behind instead of a
    // dangling pointer.
    static QPointer<ShLiveMeeting> session;
    return session;
}

} // namespace

ShLiveMeeting::ShLiveMeeting(const MeetingJoin &join, AppState &app, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
    , m_join(join)
    , m_shareOnConnect(join.shareOnConnect)
{
}

ShLiveMeeting::~ShLiveMeeting() = default;

ShLiveMeeting *ShLiveMeeting::current()
{
    return currentSlot().data();
}

void ShLiveMeeting::setCurrent(ShLiveMeeting *meeting)
{
    currentSlot() = meeting;
}

void ShLiveMeeting::setEndMenuOpen(bool open)
{
    if (m_endMenuOpen == open)
        return;
    m_endMenuOpen = open;
    emit endMenuOpenChanged();
}

void ShLiveMeeting::start()
{
    currentSlot() = this;
    setPhase(Phase::Room);
}

void ShLiveMeeting::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void ShLiveMeeting::leaveMeeting()
{
    TdxLog::line(QStringLiteral("leave: Leave meeting chosen"));
    m_leaving = true;
    QPointer<ShLiveMeeting> self(this);
    ShMain::run([self] {
        if (self)
            self->tearDown();
    });
}

void ShLiveMeeting::cancelJoin()
{
    m_leaving = true;
    TdxLog::line(QStringLiteral("leave: the join was cancelled before the room opened"));
    QPointer<ShLiveMeeting> self(this);
    ShMain::run([self] {
        if (self)
            self->tearDown();
    });
}

void ShLiveMeeting::endFromClose()
{
    if (!inRoom()) {
        cancelJoin();
        return;
    }
    if (m_endMenuOpen)
        return;
    // A host always gets the end menu here; anyone else gets it only while confirmLeave is on, and
    // otherwise leaves at once.
    if (!m_join.asHost && !MeetingSettings::read(m_settings).confirmLeave) {
        leaveMeeting();
        return;
    }
    m_endMenuOpen = true;
    emit endMenuOpenChanged();
}

void ShLiveMeeting::closeEndMenu()
{
    if (!m_endMenuOpen)
        return;
    m_endMenuOpen = false;
    emit endMenuOpenChanged();
}

void ShLiveMeeting::tearDown()
{
    setPhase(Phase::Ended);
    // The host closes the window only once the session is no longer current.
    const bool wasCurrent = currentSlot() == this;
    if (wasCurrent)
        currentSlot() = nullptr;
    // Skipped when a sign-out has already moved the route, or when another session has taken the
    // slot: a late teardown must not end the newer session's meeting.
    if (wasCurrent && m_app.route().isMeeting())
        m_app.endMeeting();
}
