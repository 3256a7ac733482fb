/*
 * Collects what a join needs and turns it into the meeting route. The dialog, a link and a listed
 * meeting each fill the pending ID, name, microphone and camera, then call proceed(), which reads
 * them, so they have to be set first; the passcode travels as an argument. A running meeting is
 * brought forward instead of a second one being joined.
 */
#include "ShHomeJoin.h"

#include "AppState.h"
#include "JoinSettings.h"
#include "MeetingLink.h"
#include "SettingsStore.h"
#include "ShMeetingText.h"
#include "TdxLog.h"

ShHomeJoin::ShHomeJoin(Hooks &hooks, AppState &app, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_app(app)
    , m_settings(settings)
{
}

void ShHomeJoin::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    emit openChanged();
}

void ShHomeJoin::openDialog(const QString &prefillId, const QString &prefillName)
{
    if (m_hooks.frontRunningMeeting())
        return;
    QString name = prefillName;
    if (name.isEmpty()) {
        const QString me = m_hooks.meName();
        // The saved guest name serves only when nobody is signed in and the owner knows no name. A
        // signed-in user without a name gets an empty field.
        name = m_app.user() || !me.isEmpty() ? me : JoinSettings::read(m_settings).guestName;
    }
    // An open dialog whose prefilled texts change is announced too; the same texts again stay
    // silent.
    const bool changed = !m_open || m_prefillId != prefillId || m_prefillName != name;
    m_prefillId = prefillId;
    m_prefillName = name;
    m_open = true;
    if (changed)
        emit openChanged();
}

std::optional<QString> ShHomeJoin::go(const QString &idText, const QString &name, bool noAudio, bool noVideo)
{
    const JoinInput input = JoinInput::read(idText);
    if (!input.ok())
        return kBadJoinInput;
    const QString me = m_hooks.meName();
    m_pendingName = !name.isEmpty() ? name : !me.isEmpty() ? me : QStringLiteral("Guest");
    SettingsStore &settings = m_settings;
    if (!name.isEmpty() && !m_app.user())
        settings.set(JoinSettings::kGuestName, QJsonValue(name));
    // Either side can mute: the microphone starts on only if neither the dialog nor the saved
    // setting turns it off.
    m_pendingMicOn = !noAudio && !JoinSettings::read(settings).joinMuted;
    m_pendingCamOn = !noVideo;
    m_pendingJoinId = input.id;
    setOpen(false);
    proceed(input.pc);
    return std::nullopt;
}

// False leaves the link to the caller. That happens for an invalid ID, for a signed-in user when
// both passcode and preview are absent, and for a guest when the passcode is missing or, with the
// preview off, no name is found in the link or the settings.
bool ShHomeJoin::fromLink(const MeetingId &id, const QString &pwd, const QString &name)
{
    if (m_hooks.frontRunningMeeting())
        return true;
    if (!id.isValid())
        return false;
    const SettingsStore &settings = m_settings;
    const bool signedIn = m_app.user().has_value();
    const bool preview = JoinSettings::read(settings).showPreview;
    const QString me = m_hooks.meName();
    const QString ruleA = !name.isEmpty() ? name : !me.isEmpty() ? me : QStringLiteral("Guest");

    QString chosen;
    if (signedIn) {
        if (pwd.isEmpty() && !preview)
            return false;
        chosen = ruleA;
    } else {
        if (pwd.isEmpty())
            return false;
        if (preview) {
            chosen = name; // the pre-join card asks for it
        } else {
            chosen = !name.isEmpty() ? name : JoinSettings::read(settings).guestName;
            if (chosen.isEmpty())
                return false;
        }
    }
    setOpen(false);
    m_pendingName = chosen;
    m_pendingMicOn = !JoinSettings::read(settings).joinMuted;
    m_pendingCamOn = true;
    m_pendingJoinId = id;
    proceed(pwd);
    return true;
}

void ShHomeJoin::joinMeeting(const QString &id, const QString &passcode)
{
    if (m_hooks.frontRunningMeeting())
        return;
    const QString me = m_hooks.meName();
    m_pendingName = !me.isEmpty() ? me : QStringLiteral("Guest");
    m_pendingMicOn = !JoinSettings::read(m_settings).joinMuted;
    m_pendingCamOn = m_hooks.startWithVideo();
    m_pendingJoinId = MeetingId::parse(id);
    proceed(passcode);
}

void ShHomeJoin::proceed(const QString &passcode)
{
    if (m_hooks.frontRunningMeeting())
        return;
    // joinMeeting() parses its ID without checking it, so a bad one is caught here, before it can
    // reach the recent IDs or the route.
    if (!m_pendingJoinId.isValid()) {
        m_hooks.setHintAnnounced(kBadMeetingId, ShSeverity::Warning);
        return;
    }
    m_hooks.joinedMeeting(m_pendingJoinId.digits());

    const QString formatted = m_pendingJoinId.shown();
    MeetingJoin join;
    join.id = m_pendingJoinId;
    join.displayName = m_pendingName;
    join.micOn = m_pendingMicOn;
    join.camOn = m_pendingCamOn;
    join.asHost = false;
    join.passcode = passcode;
    join.meta = QStringLiteral("Meeting ID ") + formatted;
    TdxLog::line(QStringLiteral("home: joining meeting %1").arg(formatted));
    m_app.setRoute(AppRoute::meeting(join));
}
