// End-to-end encryption in the meeting: the grant's mode, the encryption session of each room
// connection, the room facts and events the link hears, the plaintext gate's drops and the
// host's switch of the mode with the media reconnection it leads to.
#include "MeetingSession.h"

#include "MtApi.h"
#include "MtE2eeGate.h"
#include "MtJson.h"
#include "MtOnce.h"
#include "MtRoomEvents.h"

#include "KeyProvider.h"
#include "RoomClient.h"
#include "SettingsStore.h"
#include "SharedKeyFrameCryptor.h"
#include "TdxLog.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

namespace {

// The wait for the link to settle is at most 20 steps of 50 ms, about one second.
constexpr int kSettleStepMs = 50;
constexpr int kSettleSteps = 20;
constexpr int kRetryAfterShareMs = 1500;
constexpr int kIgnoreDisconnectMs = 5000;
constexpr int kModeNoticeMs = 6000;

// Keeps a room's key provider alive as long as the room: its encryption manager only points at it.
class MtRoomKeysHolder : public QObject
{
public:
    // The room becomes the QObject parent, so Qt deletes the holder in the room's base destructor,
    // after RoomClient's own members are gone.
    MtRoomKeysHolder(std::shared_ptr<tandro::room::KeyProvider> keys, QObject *room)
        : QObject(room)
        , m_keys(std::move(keys))
    {
    }

private:
    std::shared_ptr<tandro::room::KeyProvider> m_keys;
};

// The setting is read on each call and counts as off when absent, so a change during a meeting
// shows at the next check.
bool allowedHere()
{
    return SettingsStore::shared().boolValue(QStringLiteral("experimental.e2ee"), false);
}

QCoro::Task<> sleepOn(MtClock &clock, int ms)
{
    // The callback and the waiting coroutine share the object, and the timer handle stays in the
    // coroutine frame until the wait is over.
    auto once = std::make_shared<MtOnce>();
    auto timer = clock.schedule(ms, false, [once] { once->finish(true); });
    co_await qCoro(once.get(), &MtOnce::finished);
}

} // namespace

void MeetingSession::e2eeModeOnGrant()
{
    QString line;
    MtE2eeMode next = MtE2eeMode::fromGrant(m_grantSettings, &line);
    if (!line.isEmpty())
        TdxLog::line(line);
    // The grant replaces the whole mode, and a removal noted before it is forgotten with it.
    setMode(next);
    m_e2eeRemovedAt.reset();
}

std::optional<tandro::room::E2eeOptions> MeetingSession::e2eeRoomOptions(tandro::room::RoomClient &room)
{
    // Both values come from e2eeBeforeConnect, so that has to run before the room's options are
    // asked for. Without them the room is made with no encryption options.
    if (!m_e2eeWanted || !m_e2eeSwitch->keyProvider)
        return std::nullopt;
    new MtRoomKeysHolder(m_e2eeSwitch->keyProvider, &room);
    tandro::room::E2eeOptions options;
    // The options carry only a raw pointer. The holder above owns a share of the provider, so
    // releasing the switch's share does not leave the room pointing at freed memory.
    options.keyProvider = m_e2eeSwitch->keyProvider.get();
    options.encryptionType = tandro::room::EncryptionType::Gcm;
    return options;
}

void MeetingSession::e2eeBeforeConnect()
{
    // The previous connection's link and switch state go first, so that the new key provider is
    // set on a switch that has already been reset.
    e2eeStop();
    const bool rule = mtE2eeRule(m_grantSettings, m_mode);
    if (allowedHere()) {
        TdxLog::line(rule ? QStringLiteral("e2ee: experimental switch on and this meeting's e2ee rule is on - the "
                                           "E2EE session will run")
                          : QStringLiteral("e2ee: experimental switch on, but this meeting's e2ee rule is off - "
                                           "nothing runs"));
        // Encryption is wanted only when the local setting and the meeting's rule both say so;
        // with the setting on and the rule off this is false and no provider is made.
        m_e2eeWanted = rule;
        if (rule)
            m_e2eeSwitch->keyProvider = std::make_shared<tandro::room::KeyProvider>();
    } else {
        m_e2eeWanted = false;
        m_e2eeSwitch->keyProvider.reset();
    }
    setE2eeStatus(MtE2eeStatus::reset(m_e2eeWanted));
}

QCoro::Task<> MeetingSession::e2eeAfterConnect()
{
    if (!m_e2eeWanted || !m_room || !m_e2eeSwitch)
        co_return;
    QPointer<MeetingSession> self(this);
    const QString me = m_room->localParticipant().identity();
    // Detached at once: what is published next goes out plain until the core asks.
    m_e2eeSwitch->managerKept = m_room->e2eeManager();
    m_room->setE2eeManager(nullptr);
    m_e2eeSwitch->encOn = false;
    m_e2eeSwitch->cryptorState.clear();
    // A cryptor the manager already has is kept. Otherwise the injected factory makes one, and
    // without a factory the shared-key cryptor is used.
    if (auto &kept = m_e2eeSwitch->managerKept; kept && !kept->cryptor())
        kept->setCryptor(m_deps.frameCryptor ? m_deps.frameCryptor()
                                             : std::make_shared<tandro::room::SharedKeyFrameCryptor>());
    // The pointer stays null when the manager, provider or cryptor is missing. The link is made
    // even then, so that the others can be told this seat cannot encrypt.
    std::shared_ptr<tandro::room::KeyProvider> keys;
    if (m_e2eeSwitch->managerKept && m_e2eeSwitch->keyProvider && m_e2eeSwitch->managerKept->cryptor())
        keys = m_e2eeSwitch->keyProvider;
    else
        TdxLog::line(QStringLiteral(
            "e2ee: switch ON, but frame encryption could not be prepared - the others are told (cap:0)"));
    auto link = MtE2eeLink::make(this, this, me, keys, *m_deps.clock, m_deps.uptimeMs);
    if (!link) {
        TdxLog::line(QStringLiteral("e2ee: the session could not be made - nothing is claimed"));
        co_return;
    }
    m_e2eeLink = std::move(link);
    MtE2eeLink *started = m_e2eeLink.get();
    started->start();
    // Starting the link can lead to calls back into this object, so the raw pointer is compared
    // with the current link before it is used.
    if (m_e2eeLink.get() == started)
        setE2eeStatus(started->status());
    for (int i = 0; i < kSettleSteps; ++i) {
        // The order of these tests matters: after a wait the session may be gone or the link
        // replaced, and `started` may be read only once both are ruled out.
        if (!self || m_e2eeLink.get() != started || started->status().settled)
            break;
        co_await sleepOn(*m_deps.clock, kSettleStepMs);
    }
}

void MeetingSession::e2eeStop()
{
    // The link is stopped while the switch still has its state, because the link's requests are
    // passed on to the switch by the methods below.
    if (m_e2eeLink) {
        m_e2eeLink->stop();
        m_e2eeLink.reset();
    }
    if (m_e2eeSwitch)
        m_e2eeSwitch->reset();
    setE2eeStatus(MtE2eeStatus::reset(false));
}

bool MeetingSession::isE2EE() const
{
    // In the room a known mode that is on is enough by itself. Otherwise the link decides:
    // something sealed recently, encryption applied, or a lock of 1 or 2.
    if (m_mtPhase.is(MtPhase::Kind::Room) && m_mode.known && m_mode.on)
        return true;
    if (!m_e2eeLink)
        return false;
    const MtE2eeStatus &s = m_e2eeLink->status();
    const double sealedAt = m_e2eeLink->sealedAt();
    // The link's clock and the limit are in milliseconds while sealedAt is in seconds, hence the
    // divisions by 1000. A sealedAt of 0 is excluded, or it would pass as recent while the clock
    // is still low.
    const double nowS = double(m_e2eeLink->nowMs()) / 1000.0;
    if ((sealedAt != 0 && nowS - sealedAt < MtE2eeLink::kSealedRecentMs / 1000.0) || s.applied)
        return true;
    return s.lock == 1 || s.lock == 2;
}

MtE2eeLine MeetingSession::e2eeStateText() const
{
    return mtE2eeStateText(m_mtPhase.is(MtPhase::Kind::Room), m_e2ee);
}

MtE2eeToggleRow MeetingSession::e2eeToggleRow() const
{
    const QString fellBack = mtE2eeFellBack(m_e2ee) ? e2eeStateText().text : QString();
    return mtE2eeToggleRow(m_mtPhase.is(MtPhase::Kind::Room), m_isHost, m_mode, allowedHere(), fellBack);
}

void MeetingSession::setE2eeStatus(const MtE2eeStatus &status)
{
    // The old values have to be read before the new status is stored. A fallback with reason 2
    // followed by another with reason 2 gives one notice; a change to reason 3 gives a second one.
    const bool was = mtE2eeFellBack(m_e2ee);
    const int wasReason = m_e2ee.reason;
    set(m_e2ee, status);
    // Said at once: the media are no longer end to end although the meeting is meant to be.
    if (mtE2eeFellBack(m_e2ee) && (!was || wasReason != m_e2ee.reason))
        showNotice(e2eeStateText().text, kModeNoticeMs, 0);
}

// ---- What the link asks of the meeting.

MtE2eeRoomState MeetingSession::e2eeRoomState()
{
    return m_e2eeSwitch ? m_e2eeSwitch->roomState() : MtE2eeRoomState{};
}

void MeetingSession::e2eePublish(const QByteArray &payload, const QString &topic, const QStringList &to)
{
    publishRaw(payload, topic, to, true, nullptr);
}

void MeetingSession::e2eeDeliverOpened(const QByteArray &plain, const QString &sender)
{
    const auto tile =
        std::find_if(tileList().begin(), tileList().end(), [&](const MtTileModel &t) { return t.id == sender; });
    // The sender's identity stands in for the name when the sender has no tile or the tile has no
    // name.
    const QString name = tile != tileList().end() && !tile->name.isEmpty() ? tile->name : sender;
    const QJsonDocument doc = QJsonDocument::fromJson(plain);
    // A payload that is not a JSON object is delivered all the same, with an empty object and a
    // false flag beside the raw bytes.
    deliver(plain, QString(), sender, name, doc.object(), doc.isObject());
}

void MeetingSession::e2eeRequestEncryption(bool on)
{
    if (m_e2eeSwitch)
        m_e2eeSwitch->requestEncryption(on);
}

QCoro::Task<bool> MeetingSession::e2eeRepublishCamera()
{
    const auto r = co_await publishCamera();
    co_return r.has_value();
}

void MeetingSession::e2eeCryptorState(const QString &identity, int state)
{
    if (m_e2eeSwitch)
        m_e2eeSwitch->cryptorStateReported(identity, state);
}

void MeetingSession::e2eeRoomNotice()
{
    if (m_e2eeLink && m_e2eeLink->hasSession())
        m_e2eeLink->onRoomChanged();
}

void MeetingSession::e2eeConnectionNotice()
{
    if (m_e2eeLink && m_e2eeLink->hasSession())
        m_e2eeLink->onConnectionChanged();
}

// The result is false in every case, so a check can return this call directly as its refusal; an
// empty line means there is nothing to log for this drop.
bool MeetingSession::gateDrop(const QString &reason, const QString &topic)
{
    const QString line = MtE2eeGate::dropLine(m_gateDropped, reason, topic);
    if (!line.isEmpty())
        TdxLog::line(line);
    return false;
}

// ---- The host's switch of the mode.

void MeetingSession::e2eeModeRequest(bool wantOn)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || !m_mode.known || m_meetingId.isEmpty() || m_mode.busy ||
        m_mode.on == wantOn)
        return;
    // Switching off is sent without a question. Switching on goes through a dialog, whose primary
    // button leads to e2eeModeSend.
    if (!wantOn) {
        e2eeModeSend(false);
        return;
    }
    // A dialog that is already pending is not replaced by this question.
    if (!allowedHere() || dialog())
        return;
    MtDialog d;
    d.kind = MtDialog::Plain::E2eeSwitchOn;
    d.title = QStringLiteral("Switch on end-to-end encryption?");
    d.message = QStringLiteral("Cloud recording stops and translated captions are switched off for everyone.");
    d.primary = QStringLiteral("Switch on");
    d.close = QStringLiteral("Cancel");
    openDialog(d);
}

void MeetingSession::e2eeModeSend(bool wantOn)
{
    // Checked again because the question may have stood open for a while, during which the room,
    // the host role or the mode can change.
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || !m_mode.known || m_mode.busy || m_mode.on == wantOn)
        return;
    const QString meetingId = m_meetingId;
    MtE2eeMode busy = m_mode;
    // The busy mark turns away further requests until the server has answered.
    busy.busy = true;
    setMode(busy);
    TdxLog::line(wantOn ? QStringLiteral("e2ee mode: the host asks for end-to-end")
                        : QStringLiteral("e2ee mode: the host asks for standard"));
    const QString path = QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) +
                         QStringLiteral("/host/e2ee");
    const QJsonObject body{{QStringLiteral("mode"), wantOn ? QStringLiteral("e2ee") : QStringLiteral("standard")}};
    // The lambda captures nothing and takes its values as parameters, since a coroutine copies
    // parameters into its frame while captures would die with the temporary lambda.
    [](QPointer<MeetingSession> self, QString path, QJsonObject body, QString meetingId) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, body);
        if (!self)
            co_return;
        // The mode is read afresh, as a mode packet may have changed it during the call. Busy is
        // cleared before the checks below, so no early exit leaves it set.
        MtE2eeMode idle = self->m_mode;
        idle.busy = false;
        self->setMode(idle);
        // An answer that arrives after the room was left, or for another meeting, is not applied.
        if (!self->m_mtPhase.is(MtPhase::Kind::Room) || self->m_meetingId != meetingId)
            co_return;
        if (r.ok) {
            const QJsonObject answer = r.object();
            const QString m = MtJson::str(answer, QStringLiteral("mode"));
            TdxLog::line(QStringLiteral("e2ee mode: the server answered ") + m);
            if (m == QLatin1String("e2ee") || m == QLatin1String("standard")) {
                const QJsonValue rev = answer.value(QStringLiteral("rev"));
                // A missing or non-numeric rev becomes 0, which does not replace a higher one
                // already stored.
                self->e2eeModeApply(m == QLatin1String("e2ee"), rev.isDouble() ? rev.toDouble() : 0);
            }
            co_return;
        }
        TdxLog::line(QStringLiteral("e2ee mode: the switch was refused (HTTP ") + QString::number(r.status) +
                     QStringLiteral(")"));
        MtDialog note;
        note.kind = MtDialog::Plain::Note;
        note.title = QStringLiteral("The encryption mode was not changed");
        note.message = mtE2eeRefusalText(r);
        note.close = QStringLiteral("OK");
        self->m_dialogs->dropNoteAction();
        self->openDialog(note);
    }(QPointer<MeetingSession>(this), path, body, meetingId);
}

void MeetingSession::e2eeModeOnPacket(const QJsonObject &packet)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    const MtE2eeModePacket p = mtE2eeReadModePacket(packet, m_mode);
    // There is no return in this branch, so the same packet can still carry a mode to apply. The
    // noted time lasts until the next grant.
    if (p.removesSeat) {
        m_e2eeRemovedAt = m_deps.clock->now();
        TdxLog::line(QStringLiteral("e2ee mode: the server removes this seat - the meeting is end-to-end encrypted "
                                    "and this app cannot encrypt"));
    }
    if (p.ignoredUnknownMode) {
        TdxLog::line(
            QStringLiteral("e2ee mode: a mode packet arrived, but this meeting's grant carried no mode - ignored"));
        return;
    }
    if (p.apply)
        e2eeModeApply(*p.apply, p.rev);
}

void MeetingSession::e2eeModeApply(bool on, double rev)
{
    MtE2eeMode next = m_mode;
    // The stored rev only grows: with 5 stored, an incoming 3 leaves 5 in place.
    if (rev > next.rev)
        next.rev = rev;
    // The server's answer and the room's packet both end up here. When both bring the same mode,
    // the second one finds it already set, so the notice and the reconnection happen once.
    if (!next.known || next.on == on) {
        setMode(next);
        return;
    }
    next.on = on;
    setMode(next);
    TdxLog::line(on ? QStringLiteral("e2ee mode: the host switched the meeting to end-to-end")
                    : QStringLiteral("e2ee mode: the host switched the meeting to standard"));
    // The recording is dropped only on a switch to end-to-end. If one was dropped, a single notice
    // covers both events instead of the usual switch notice.
    if (on && m_roomInfo->dropRecording()) {
        TdxLog::line(QStringLiteral("recording: stopped at once by the switch to end-to-end"));
        recStoppedPrompt();
        refreshParticipants();
        showNotice(QStringLiteral("Recording stopped. End-to-end encryption is on - cloud recording and translated "
                                  "captions are off."),
                   kModeNoticeMs, 0);
    } else {
        showNotice(mtE2eeSwitchedNotice(on, m_isHost), kModeNoticeMs, 0);
    }
    e2eeModeRejoin();
}

void MeetingSession::e2eeModeRejoin()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_mode.known)
        return;
    // The target is what this app can do, not just what the meeting wants. With the mode on but
    // the local setting off, the target is false; if the media already run without a session,
    // nothing reconnects.
    const bool target = m_mode.on && allowedHere();
    if (target == m_e2eeWanted)
        return;
    if (m_connectUrl.isEmpty() || m_connectToken.isEmpty()) {
        TdxLog::line(QStringLiteral("e2ee mode: the media connection cannot be renewed (no seat kept) - leave and "
                                    "join again to follow the new mode"));
        return;
    }
    // The flag is also set further down for the reconnection itself, so a second call during it
    // ends here.
    if (m_leaving)
        return;
    if (m_shareController && m_shareController->isSharing()) {
        TdxLog::line(QStringLiteral("e2ee mode: stopping the screen share before the media connects again"));
        m_shareController->stop();
        QPointer<MeetingSession> self(this);
        // The retry starts from the top and repeats all the checks. If the share is still running
        // by then, it is stopped again and another 1500 ms pass.
        after(kRetryAfterShareMs, [self] {
            if (self)
                self->e2eeModeRejoin();
        });
        return;
    }
    TdxLog::line(target ? QStringLiteral("e2ee mode: connecting the media again with the E2EE session")
                        : QStringLiteral("e2ee mode: connecting the media again without the E2EE session"));
    m_leaving = true;
    // The disconnect that follows is this app's own, so for 5 seconds it is not to be taken for a
    // lost meeting.
    m_ignoreDisconnectUntil = m_deps.clock->now().addMSecs(kIgnoreDisconnectMs);
    set(m_connectingCard, true);
    // On the next turn: the caller may be inside a call of the link this stops.
    QTimer::singleShot(0, this, [this] { e2eeReconnect(); });
}

QCoro::Task<> MeetingSession::e2eeReconnect()
{
    QPointer<MeetingSession> self(this);
    e2eeStop();
    if (m_room) {
        tandro::room::RoomClient *room = m_room.get();
        co_await room->disconnect();
        // The session may have been destroyed while the room disconnected, so no member is touched
        // before this test.
        if (!self)
            co_return;
    }
    m_leaving = false;
    // The meeting may have ended during the disconnect; the media connect again only while the
    // phase is still the room.
    if (m_mtPhase.is(MtPhase::Kind::Room))
        co_await connectMedia(m_connectUrl, m_connectToken);
}
