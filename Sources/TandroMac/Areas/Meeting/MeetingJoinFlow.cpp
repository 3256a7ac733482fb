// The join: the host's seat, a participant's join with passcode and waiting room.
#include "MeetingSession.h"
#include "MeetingSettings.h"
#include "MeetingSessionState.h"
#include "MtShared.h"

#include "MtApi.h"
#include "MtDeviceId.h"
#include "MtJson.h"
#include "MtRun.h"
#include "MtText.h"

#include "AppState.h"
#include "MeetingId.h"
#include "SettingsStore.h"
#include "TdxLog.h"

namespace {

using MtShared::kNoMediaToken;
// Used when a successful answer holds no JSON object, and as the fallback when a refusal carries
// no message of its own.
const QString kCouldNotJoin = QStringLiteral("Could not join — check the ID and passcode.");

// Reads the setting anew at each call, so a retry after the user changes it sends the new choice.
bool e2eeWanted(const SettingsStore &settings)
{
    return MeetingSettings::read(settings).e2ee;
}

// Builds the log line for an answer from its status and, on failure, the service's message. A
// refused host-token call gives "join: host-token answered 403 - " and the message; a good one
// stops after the status. The body stays out, since a grant carries the room token.
QString answered(const QString &what, const MtApiResult &r)
{
    QString text = QStringLiteral("join: ") + what + QStringLiteral(" answered ") + QString::number(r.status);
    if (!r.ok)
        text += QStringLiteral(" - ") + r.message(QStringLiteral("no message"));
    return text;
}

} // namespace

// Neither task is awaited: both coroutines run on by themselves after this returns and report
// through the session's phase.
void MeetingSession::State::beginJoin()
{
    if (session.join().asHost)
        startAsHost();
    else
        joinById(session.join().passcode);
}

QCoro::Task<> MeetingSession::State::startAsHost()
{
    QPointer<MeetingSession> self(&session);
    QJsonObject body{{QStringLiteral("client"), QStringLiteral("native")},
                     {QStringLiteral("deviceId"), MtDeviceId::value()}};
    // The key is left out when encryption is off, not sent as 0.
    if (e2eeWanted(hubs.settings))
        body.insert(QStringLiteral("e2ee"), 1);
    MtRun::step(QStringLiteral("join: asking for the host's seat"));
    const MtApiResult r = co_await MtApi::call(
        QStringLiteral("POST"), QStringLiteral("/meetings/") + session.meetingId() + QStringLiteral("/host-token"), body);
    // The session can be destroyed or left while the call is out. self must be tested first,
    // because leaving is a member of this State, which goes with the session.
    if (!self || leaving)
        co_return;
    MtRun::step(answered(QStringLiteral("host-token"), r));
    if (!r.ok) {
        session.setMtPhase(MtPhase::failed(r.message(QStringLiteral("The class could not be started."))));
        co_return;
    }
    const QJsonObject grant = r.object();
    // A room needs both values. Stopping here leaves isHost and the features as they were, since
    // onGrant has not run yet.
    if (MtJson::str(grant, QStringLiteral("token")).isEmpty() || MtJson::str(grant, QStringLiteral("url")).isEmpty()) {
        session.setMtPhase(MtPhase::failed(kNoMediaToken));
        co_return;
    }
    co_await enterAsHost(grant, session.join().title);
}

// Shared by startAsHost and by joinById when the service answers asHost. The arguments are taken
// by value so that they live in the coroutine's own frame across its waits.
QCoro::Task<> MeetingSession::State::enterAsHost(QJsonObject grant, QString title)
{
    QPointer<MeetingSession> self(&session);
    set(isHost, true, &MeetingSession::whoWhereChanged);
    session.onGrant(grant, true);
    // The academy's meeting policy is known before the room opens.
    co_await features->policy->dmLoadWebSettings();
    if (!self || leaving)
        co_return;
    prejoin->hostVideoWithoutPreview();
    co_await enterRoom(grant, title);
}

QCoro::Task<> MeetingSession::State::joinById(QString passcode)
{
    QPointer<MeetingSession> self(&session);
    // Each call takes a new number, and cancelJoin raises it too, so only the latest try may act
    // on its answer. If try 1 is still out when the user submits another passcode, try 2 sets
    // joinGen to 2 and the first answer is dropped.
    const int gen = ++joinGen;
    const MeetingId &id = session.meetingIdValue();
    if (!id.isValid()) {
        session.setMtPhase(MtPhase::failed(MeetingId::kNotAnId));
        co_return;
    }
    const QString &digits = id.digits();
    // From the pre-join card the phase stays as it is while the request runs; from elsewhere, such
    // as the passcode screen, it changes to Joining.
    if (!mtPhase.is(MtPhase::Kind::Prejoin))
        session.setMtPhase(MtPhase::of(MtPhase::Kind::Joining));
    auto moved = [&] {
        return !self || joinGen != gen || leaving;
    };

    QJsonObject body{{QStringLiteral("client"), QStringLiteral("native")}};
    // The first name that isn't empty wins: joinName, the join's display name, the signed-in
    // user's name, then "Guest".
    QString name = joinName;
    if (name.isEmpty())
        name = session.join().displayName;
    if (name.isEmpty() && hubs.state.user())
        name = hubs.state.user()->name;
    if (name.isEmpty())
        name = QStringLiteral("Guest");
    body.insert(QStringLiteral("name"), name);
    // Whom the host turned away stays out: the service knows this app again by its device id.
    body.insert(QStringLiteral("deviceId"), MtDeviceId::value());
    // The length picks the field: 1 to 12 characters go as "passcode", 13 or more as "pwd". An
    // empty one sends neither. The 400 check below relies on the same border.
    if (passcode.size() >= 13)
        body.insert(QStringLiteral("pwd"), passcode);
    else if (!passcode.isEmpty())
        body.insert(QStringLiteral("passcode"), passcode);
    if (e2eeWanted(hubs.settings))
        body.insert(QStringLiteral("e2ee"), 1);
    pendingPass = passcode;
    // The passcode travels in the body only; the log says whether there was one.
    MtRun::step(QStringLiteral("join: asking to join as a participant") +
                (passcode.isEmpty() ? QString() : QStringLiteral(" (with a passcode)")));
    const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"),
                                               QStringLiteral("/meetings/") + digits + QStringLiteral("/join"), body);
    if (moved())
        co_return;
    MtRun::step(answered(QStringLiteral("join"), r));

    if (r.ok && r.isObject()) {
        const QJsonObject answer = r.object();
        // The service starts the host's own meeting for them.
        if (MtJson::flag(answer, QStringLiteral("asHost")).value_or(false)) {
            MtRun::step(QStringLiteral("join: the meeting is our own, joining as its host"));
            co_await enterAsHost(answer, MtJson::str(answer, QStringLiteral("topic")));
            co_return;
        }
        set(isHost, false, &MeetingSession::whoWhereChanged);
        // Applied before the waiting check, so the host's entry settings already hold for someone
        // in the waiting room.
        session.onGrant(answer, false);
        if (MtJson::flag(answer, QStringLiteral("waiting")).value_or(false)) {
            // Set before the calls below: waitPoll drops its timer when waitId is empty, and
            // waitingText does nothing without it. waitingText comes last because enterWaitingRoom
            // resets the card.
            waitId = MtJson::str(answer, QStringLiteral("waitId"));
            MtRun::step(QStringLiteral("join: placed in the waiting room"));
            enterWaitingRoom(MtJson::str(answer, QStringLiteral("topic")));
            waitingText(answer);
            co_return;
        }
        co_await enterRoom(answer, QStringLiteral("Class"));
        co_return;
    }
    if (r.ok) {
        session.setMtPhase(MtPhase::failed(kCouldNotJoin));
        co_return;
    }
    // A 401 asks for the passcode whatever was sent, while a 400 does so only for a "pwd" of 13 or
    // more characters; with a 6-character passcode a 400 ends as a failure. Without a passcode the
    // screen opens with no error, as nothing wrong was typed yet.
    if (r.status == 401 || (r.status == 400 && passcode.size() > 12)) {
        // Back to the passcode screen: the next try waits for the user.
        cards->setPassError(passcode.isEmpty() ? QString()
                                                    : QStringLiteral("Incorrect Meeting ID or passcode. Please try again."));
        session.setMtPhase(MtPhase::of(MtPhase::Kind::Passcode));
        co_return;
    }
    session.setMtPhase(MtPhase::failed(r.message(kCouldNotJoin)));
}

// Runs for the host's grant, for a participant's join answer and again on admission from the
// waiting room, so it must stand being repeated. The feature resets apply to both roles; the entry
// settings at the end apply to participants only.
void MeetingSession::onGrant(const QJsonObject &grant, bool host)
{
    m_d->grantSettings = MtJson::object(grant, QStringLiteral("meetingSettings"));
    // Each grant's room gets its first room information handled afresh.
    m_d->features->roomInfo->onGrant();
    // The switches the service sends only when off start on again for each grant.
    MtSecurity security = this->features()->hostTools->security();
    security.allowReactions = true;
    security.allowPrivateChat = true;
    m_d->features->hostTools->setSecurity(security);
    m_d->features->reactions->setAllowed({});
    m_d->features->encryption->onGrant();
    m_d->features->recorder->recOnGrant(grant);
    if (host || !m_d->grantSettings)
        return;
    if (MtJson::flag(*m_d->grantSettings, QStringLiteral("muteOnEntry")).value_or(false)) {
        m_d->features->localMedia->setMicOn(false);
        TdxLog::line(QStringLiteral("meeting: the host's settings mute participants on entry"));
    }
    // Only an explicit false turns the camera off. A missing value is an empty optional, which
    // does not equal false, so the user's own choice stays.
    if (MtJson::flag(*m_d->grantSettings, QStringLiteral("participantVideoOn")) == std::optional<bool>(false)) {
        m_d->features->localMedia->setCamOn(false);
        TdxLog::line(QStringLiteral("meeting: the host's settings start participant video off"));
    }
}

// Spaces around the passcode are dropped; input of spaces alone is ignored and the screen stays.
void MeetingSession::submitPasscode(const QString &typed)
{
    const QString pass = typed.trimmed();
    if (pass.isEmpty())
        return;
    m_d->joinById(pass);
}

void MeetingSession::State::enterWaitingRoom(const QString &topic)
{
    cards->waitCard()->reset(topic);
    session.setMtPhase(MtPhase::of(MtPhase::Kind::Waiting));
    restartWaitPoll();
}

// Cancels the earlier timer first, so that two polls never run side by side.
void MeetingSession::State::restartWaitPoll()
{
    if (waitTimer)
        waitTimer->cancel();
    QPointer<MeetingSession> self(&session);
    waitTimer = deps.clock->schedule(kWaitPollMs, true, [self] {
        if (self)
            self->m_d->waitPoll();
    });
}

// Leaves the card alone unless the answer has a textual waitReason. The reason goes in the status
// line, and hostState may replace it in the headline: "host_not_started" with "elsewhere" shows
// the other meeting above and "Waiting for the host to start this meeting." below.
void MeetingSession::State::waitingText(const QJsonObject &answer)
{
    if (waitId.isEmpty() || answer.isEmpty() || !answer.value(QStringLiteral("waitReason")).isString())
        return;
    const QString reason = MtJson::str(answer, QStringLiteral("waitReason")) == QLatin1String("host_not_started")
                               ? QStringLiteral("Waiting for the host to start this meeting.")
                               : MtWaitCard::defaultHeadline();
    const QString hostState = MtJson::str(answer, QStringLiteral("hostState"));
    QString headline = reason;
    if (hostState == QLatin1String("elsewhere"))
        headline = QStringLiteral("The host has another meeting in progress.");
    else if (hostState == QLatin1String("here"))
        headline = QStringLiteral("Host has joined. We’ve let them know you’re here.");
    // Starts from the card's present text so that the fields not set here, such as leaveLabel,
    // keep their values.
    MtWaitCard::Text card = cards->waitCard()->text();
    card.headline = headline;
    card.status = reason;
    card.statusBad = false;
    // The spinner's "Waiting for the host…" would contradict a host who has joined.
    card.spin = hostState != QLatin1String("here");
    cards->waitCard()->setText(card);
}

void MeetingSession::State::waitPoll()
{
    if (waitId.isEmpty()) {
        waitTimer.reset();
        return;
    }
    // One request at a time: a tick that comes while an answer is still out is skipped.
    if (waitPollBusy)
        return;
    waitPollBusy = true;
    QPointer<MeetingSession> self(&session);
    const QString waiting = waitId;
    const QString path = QStringLiteral("/meetings/") + session.meetingId() + QStringLiteral("/wait/") + waiting;
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would die with the temporary lambda at the first wait.
    [](QPointer<MeetingSession> self, QString path, QString waitId) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("GET"), path, std::nullopt, QString());
        if (!self)
            co_return;
        MeetingSession &s = *self;
        // Cleared before the checks below, or an early return would block every later poll.
        s.m_d->waitPollBusy = false;
        // An answer for a place since given up is dropped; tearDown, for one, empties waitId. A
        // failed call changes nothing, and the next tick asks again.
        if (!s.m_d->mtPhase.is(MtPhase::Kind::Waiting) || s.m_d->waitId != waitId || !r.ok || !r.isObject() ||
            s.m_d->leaving)
            co_return;
        const QJsonObject answer = r.object();
        const QString status = MtJson::str(answer, QStringLiteral("status"));
        if (status == QLatin1String("admitted")) {
            s.onGrant(answer, false);
            // Admitted but without a token yet: the timer and waitId stay, so the next tick asks
            // again.
            if (MtJson::str(answer, QStringLiteral("token")).isEmpty())
                co_return;
            // The poll ends before enterRoom is awaited, so a tick during that wait cannot enter
            // the room a second time.
            s.m_d->waitTimer.reset();
            s.m_d->waitId.clear();
            s.m_d->set(s.m_d->isHost, false, &MeetingSession::whoWhereChanged);
            MtRun::step(QStringLiteral("join: admitted from the waiting room"));
            co_await s.m_d->enterRoom(answer, QStringLiteral("Class"));
        } else if (status == QLatin1String("waiting")) {
            s.m_d->waitingText(answer);
        } else if (status == QLatin1String("denied") || status == QLatin1String("expired")) {
            // The place is gone, so polling stops, and with waitId empty tearDown sends no DELETE
            // for it.
            s.m_d->waitTimer.reset();
            s.m_d->waitId.clear();
            QString text;
            if (status == QLatin1String("expired"))
                text = QStringLiteral("Your place in the waiting room expired. Please join again.");
            else if (MtJson::str(answer, QStringLiteral("code")) == QLatin1String("E2EE_UNSUPPORTED_CLIENT") &&
                     !e2eeWanted(s.m_d->hubs.settings))
                text = MtText::e2eeSettingOff(false);
            else if (MtJson::str(answer, QStringLiteral("code")) == QLatin1String("E2EE_UNSUPPORTED_CLIENT"))
                text = MtJson::str(answer, QStringLiteral("message")).isEmpty()
                           ? QStringLiteral("This meeting is end-to-end encrypted, and this version of Tandro cannot "
                                            "join end-to-end encrypted meetings yet. Ask the host to switch the "
                                            "meeting to Standard encryption.")
                           : MtJson::str(answer, QStringLiteral("message"));
            else
                text = QStringLiteral("The host has removed you from the waiting room.");
            // The phase stays Waiting: the same card becomes the final notice, with the spinner
            // off and its leave button reading "OK".
            MtWaitCard::Text card = s.m_d->cards->waitCard()->text();
            card.spin = false;
            card.status = text;
            card.statusBad = true;
            card.leaveLabel = QStringLiteral("OK");
            s.m_d->cards->waitCard()->setText(card);
        }
    }(self, path, waiting);
}
