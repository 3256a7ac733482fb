// End-to-end encryption in the meeting: the grant's mode, the encryption session of each room
// connection, the room facts and events the link hears, the plaintext gate's drops and the
// host's switch of the mode with the media reconnection it leads to.
#include "MeetingEncryption.h"

#include "MeetingDataChannel.h"
#include "MeetingSettings.h"
#include "MeetingDialogs.h"
#include "MeetingLocalMedia.h"
#include "MeetingRoomInfo.h"
#include "MeetingTiles.h"
#include "MtApi.h"
#include "MtE2eeGate.h"
#include "MtJson.h"
#include "MtOnce.h"
#include "MtShareControl.h"

#include "KeyProvider.h"
#include "RoomClient.h"
#include "SettingsStore.h"
#include "SharedKeyFrameCryptor.h"
#include "TdxLog.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

namespace {

// Together these bound the wait in afterConnect: 20 steps of 50 ms, about one second.
constexpr int kSettleStepMs = 50;
constexpr int kSettleSteps = 20;
constexpr int kRetryAfterShareMs = 1500;
constexpr int kIgnoreDisconnectMs = 5000;
constexpr int kModeNoticeMs = 6000;

// Keeps a room's key provider alive as long as the room: its encryption manager only points at it.
class MtRoomKeysHolder : public QObject
{
public:
    // As a child of the room it is deleted in the QObject destructor, after the room's own members
    // are gone, so the raw pointer in the encryption options stays valid through the room's
    // teardown.
    MtRoomKeysHolder(std::shared_ptr<tandro::room::KeyProvider> keys, QObject *room)
        : QObject(room)
        , m_keys(std::move(keys))
    {
    }

private:
    std::shared_ptr<tandro::room::KeyProvider> m_keys;
};

// The local switch, read anew on each call, so a change in the settings counts from the next
// question on.
bool allowedHere(const SettingsStore &settings)
{
    return MeetingSettings::read(settings).e2ee;
}

// Suspends the calling coroutine for that time on the given clock. The callback shares ownership
// of the signal object, and the timer handle lives in the coroutine frame for the whole wait.
QCoro::Task<> sleepOn(MtClock &clock, int ms)
{
    auto once = std::make_shared<MtOnce>();
    auto timer = clock.schedule(ms, false, [once] { once->finish(true); });
    co_await qCoro(once.get(), &MtOnce::finished);
}

} // namespace

MeetingEncryption::MeetingEncryption(Parts parts, Host &host, Deps deps, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_roomInfo(parts.roomInfo)
    , m_media(parts.media)
    , m_tiles(parts.tiles)
    , m_data(parts.data)
    , m_dialogs(parts.dialogs)
    , m_host(host)
    , m_settings(settings)
    , m_deps(std::move(deps))
    , m_switch(std::make_unique<MtSessionE2ee>(*this, this))
{
    // The shield's line and the switch also follow the local switch.
    connect(&m_settings, &SettingsStore::changed, this, [this] { refreshShown(false); });
    refreshShown(false);
    // Returns true for its own dialog whether the host agreed or not, and false for other dialogs.
    // Only the primary button leads to the request.
    m_dialogs.addAnswer([this](const MtDialog &shown, bool primary, bool, const QString &) {
        if (!shown.is(MtDialog::Plain::E2eeSwitchOn))
            return false;
        if (primary)
            modeSend(true);
        return true;
    });
}

MeetingEncryption::~MeetingEncryption()
{
    // The meeting dropped the link already; what is left calls nothing of it.
    m_retry.reset();
    m_link.reset();
    m_switch.reset();
}

// Ends encryption for the rest of this object's life, because the switch made in the constructor
// is not made again. After it beforeConnect makes no key provider, roomOptions gives nothing and
// afterConnect returns at once; the null tests in the other methods matter for this state.
void MeetingEncryption::dropLink()
{
    m_retry.reset();
    m_link.reset();
    m_switch.reset();
}

// Works out the shown line and toggle row again and stores both before emitting, so a listener
// reads the new values. With `statusMoved` the status signal goes out even when the line reads the
// same, because other parts of the status may have changed.
void MeetingEncryption::refreshShown(bool statusMoved)
{
    const MtE2eeLine line = stateText();
    const MtE2eeToggleRow row = toggleRow();
    const bool lineMoved = line.text != m_line.text || line.verified != m_line.verified;
    const bool rowMoved = !(row == m_row);
    m_line = line;
    m_row = row;
    if (statusMoved || lineMoved)
        emit statusChanged();
    if (rowMoved)
        emit toggleChanged();
}

void MeetingEncryption::setMode(const MtE2eeMode &mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    refreshShown(false);
}

void MeetingEncryption::setWanted(bool on)
{
    if (m_wanted == on)
        return;
    m_wanted = on;
    emit wantedChanged();
}

void MeetingEncryption::onGrant()
{
    QString line;
    // The old mode is not passed in, so its revision and its busy mark do not carry over to the
    // new grant.
    MtE2eeMode next = MtE2eeMode::fromGrant(m_host.grantSettings(), &line);
    if (!line.isEmpty())
        TdxLog::line(line);
    setMode(next);
    m_host.setE2eeRemovedAt(std::nullopt);
}

// Needs beforeConnect to have run, which decides m_wanted and makes the key provider. Without both
// the room gets no encryption options.
std::optional<tandro::room::E2eeOptions> MeetingEncryption::roomOptions(tandro::room::RoomClient &room)
{
    if (!m_wanted || !m_switch || !m_switch->keyProvider)
        return std::nullopt;
    // Not a leak: the room is the parent and deletes it.
    new MtRoomKeysHolder(m_switch->keyProvider, &room);
    tandro::room::E2eeOptions options;
    options.keyProvider = m_switch->keyProvider.get();
    options.encryptionType = tandro::room::EncryptionType::Gcm;
    return options;
}

// Decides whether the coming connection runs a session: the local switch and the meeting's rule
// must both be on. The old session is stopped first, and a new key provider is made, so no key of
// the earlier connection reaches the new room.
void MeetingEncryption::beforeConnect()
{
    stop();
    const bool rule = mtE2eeRule(m_host.grantSettings(), m_mode);
    if (allowedHere(m_settings)) {
        TdxLog::line(rule ? QStringLiteral("e2ee: experimental switch on and this meeting's e2ee rule is on - the "
                                           "E2EE session will run")
                          : QStringLiteral("e2ee: experimental switch on, but this meeting's e2ee rule is off - "
                                           "nothing runs"));
        setWanted(rule);
        if (rule && m_switch)
            m_switch->keyProvider = std::make_shared<tandro::room::KeyProvider>();
    } else {
        setWanted(false);
        if (m_switch)
            m_switch->keyProvider.reset();
    }
    // Follows setWanted because the fresh status depends on it; stop() has just set the one for no
    // session.
    setE2eeStatus(MtE2eeStatus::reset(m_wanted));
}

// Sets up the session once the room is connected: it takes the manager off the room, completes it
// with a cryptor, makes and starts the link, then waits briefly for it to settle. It returns when
// the time is up even if the link has not settled.
QCoro::Task<> MeetingEncryption::afterConnect()
{
    tandro::room::RoomClient *room = m_host.room();
    if (!m_wanted || !room || !m_switch)
        co_return;
    QPointer<MeetingEncryption> self(this);
    const QString me = room->localParticipant().identity();
    // Detached at once: what is published next goes out plain until the core asks.
    m_switch->managerKept = room->e2eeManager();
    room->setE2eeManager(nullptr);
    m_switch->encOn = false;
    m_switch->cryptorState.clear();
    // A cryptor already in place stays. Otherwise the injected factory supplies one, or the
    // shared-key cryptor when no factory is set.
    if (auto &kept = m_switch->managerKept; kept && !kept->cryptor())
        kept->setCryptor(m_deps.frameCryptor ? m_deps.frameCryptor()
                                             : std::make_shared<tandro::room::SharedKeyFrameCryptor>());
    // Stays null when the manager, the provider or the cryptor is missing. The link is made all
    // the same, so that the others can learn that this side cannot encrypt.
    std::shared_ptr<tandro::room::KeyProvider> keys;
    if (m_switch->managerKept && m_switch->keyProvider && m_switch->managerKept->cryptor())
        keys = m_switch->keyProvider;
    else
        TdxLog::line(QStringLiteral(
            "e2ee: switch ON, but frame encryption could not be prepared - the others are told (cap:0)"));
    auto link = MtE2eeLink::make(this, this, me, keys, *m_deps.clock, m_deps.uptimeMs);
    if (!link) {
        TdxLog::line(QStringLiteral("e2ee: the session could not be made - nothing is claimed"));
        co_return;
    }
    m_link = std::move(link);
    // Kept to recognise the link later: start() can call back into this object, and m_link may
    // then be gone or another one, so the pointer is compared before it is used.
    MtE2eeLink *started = m_link.get();
    started->start();
    if (m_link.get() == started)
        setE2eeStatus(started->status());
    for (int i = 0; i < kSettleSteps; ++i) {
        // The order matters after each sleep: first whether this object still exists, then whether
        // the link is still the same one, and only then its status. A stop or a new connection
        // during the wait ends the loop here.
        if (!self || m_link.get() != started || started->status().settled)
            break;
        co_await sleepOn(*m_deps.clock, kSettleStepMs);
    }
}

// Unlike dropLink, this only resets the switch and keeps it, so the next connection can use it
// again.
void MeetingEncryption::stop()
{
    if (m_link) {
        m_link->stop();
        m_link.reset();
    }
    if (m_switch)
        m_switch->reset();
    setE2eeStatus(MtE2eeStatus::reset(false));
}

// Any of three signs is enough: the meeting's known mode while in the room, sealed traffic seen
// recently or encryption applied, or the link's lock state. The later signs also count when the
// grant named no mode.
bool MeetingEncryption::isE2EE() const
{
    if (m_host.inRoom() && m_mode.known && m_mode.on)
        return true;
    if (!m_link)
        return false;
    const MtE2eeStatus &s = m_link->status();
    const double sealedAt = m_link->sealedAt();
    // The link's clock is in milliseconds and sealedAt in seconds: 12500 ms become 12.5, so with
    // sealedAt at 10 the age is 2.5 s. A sealedAt of 0 is no time at all and is not compared.
    const double nowS = double(m_link->nowMs()) / 1000.0;
    if ((sealedAt != 0 && nowS - sealedAt < MtE2eeLink::kSealedRecentMs / 1000.0) || s.applied)
        return true;
    return s.lock == 1 || s.lock == 2;
}

MtE2eeLine MeetingEncryption::stateText() const
{
    return mtE2eeStateText(m_host.inRoom(), m_status);
}

MtE2eeToggleRow MeetingEncryption::toggleRow() const
{
    const QString fellBack = mtE2eeFellBack(m_status) ? stateText().text : QString();
    return mtE2eeToggleRow(m_host.inRoom(), m_host.isHost(), m_mode, allowedHere(m_settings), fellBack);
}

void MeetingEncryption::setE2eeStatus(const MtE2eeStatus &status)
{
    if (m_status == status)
        return;
    // Taken before the assignment, to tell a new fallback from one already announced. A status
    // that changes while the fallback reason stays the same raises no second notice; another
    // reason does.
    const bool was = mtE2eeFellBack(m_status);
    const int wasReason = m_status.reason;
    m_status = status;
    refreshShown(true);
    // Said at once: the media are no longer end to end although the meeting is meant to be.
    if (mtE2eeFellBack(m_status) && (!was || wasReason != m_status.reason))
        m_host.infoNotice(stateText().text, kModeNoticeMs);
}

// ---- What the link and the switch ask of the meeting.

MtE2eeRoomState MeetingEncryption::e2eeRoomState()
{
    return m_switch ? m_switch->roomState() : MtE2eeRoomState{};
}

void MeetingEncryption::e2eePublish(const QByteArray &payload, const QString &topic, const QStringList &to)
{
    // Sent reliably, but with no failure callback, so the link does not hear from here that a
    // packet was not sent.
    m_data.publishRaw(payload, topic, to, true, nullptr);
}

// Hands an opened packet to the same delivery as plain ones, so the rules on who may send what
// apply to it too. The sender's identity stands in when no tile has a name for it.
void MeetingEncryption::e2eeDeliverOpened(const QByteArray &plain, const QString &sender)
{
    const QList<MtTileModel> tiles = m_tiles.tileList();
    const auto tile = std::find_if(tiles.begin(), tiles.end(), [&](const MtTileModel &t) { return t.id == sender; });
    const QString name = tile != tiles.end() && !tile->name.isEmpty() ? tile->name : sender;
    const QJsonDocument doc = QJsonDocument::fromJson(plain);
    // Content that is not a JSON object still reaches the handlers as raw bytes, with an empty
    // object, but is not sent on to a route by type.
    m_data.deliver(plain, QString(), sender, name, doc.object(), doc.isObject());
}

void MeetingEncryption::e2eeRequestEncryption(bool on)
{
    if (m_switch)
        m_switch->requestEncryption(on);
}

tandro::room::RoomClient *MeetingEncryption::e2eeRoom() const
{
    return m_host.room();
}

QCoro::Task<bool> MeetingEncryption::e2eeRepublishCamera()
{
    const auto r = co_await m_media.publishCamera();
    co_return r.has_value();
}

void MeetingEncryption::e2eeTilesChanged()
{
    emit tilesStale();
}

// ---- What the room tells.

void MeetingEncryption::cryptorState(const QString &identity, int state)
{
    if (m_switch)
        m_switch->cryptorStateReported(identity, state);
}

void MeetingEncryption::onParticipantLeft(const QString &identity)
{
    if (m_switch)
        m_switch->participantLeft(identity);
}

void MeetingEncryption::onRoomChanged()
{
    if (m_link && m_link->hasSession())
        m_link->onRoomChanged();
}

void MeetingEncryption::onConnectionChanged()
{
    if (m_link && m_link->hasSession())
        m_link->onConnectionChanged();
}

// The result is false in every case, so a caller can refuse a packet and return in one statement.
// An empty line from dropLine means that nothing is logged.
bool MeetingEncryption::gateDrop(const QString &reason, const QString &topic)
{
    const QString line = MtE2eeGate::dropLine(m_gateDropped, reason, topic);
    if (!line.isEmpty())
        TdxLog::line(line);
    return false;
}

// ---- The host's switch of the mode.

void MeetingEncryption::modeRequest(bool wantOn)
{
    // Nothing to do without a real change, and a request still under way blocks the next one.
    if (!m_host.inRoom() || !m_host.isHost() || !m_mode.known || m_host.meetingId().isEmpty() || m_mode.busy ||
        m_mode.on == wantOn)
        return;
    if (!wantOn) {
        modeSend(false);
        return;
    }
    // Switching on needs the local switch and the host's confirmation, and does not replace a
    // dialog already open. The primary button comes back through the answer registered in the
    // constructor, which calls modeSend.
    if (!allowedHere(m_settings) || m_dialogs.dialog())
        return;
    MtDialog d;
    d.kind = MtDialog::Plain::E2eeSwitchOn;
    d.title = QStringLiteral("Switch on end-to-end encryption?");
    d.message = QStringLiteral("Cloud recording stops and translated captions are switched off for everyone.");
    d.primary = QStringLiteral("Switch on");
    d.close = QStringLiteral("Cancel");
    m_dialogs.openDialog(d);
}

void MeetingEncryption::modeSend(bool wantOn)
{
    // Checked again because the dialog may have been open for a while: the role, the mode or the
    // room can have changed since modeRequest.
    if (!m_host.inRoom() || !m_host.isHost() || !m_mode.known || m_mode.busy || m_mode.on == wantOn)
        return;
    const QString meetingId = m_host.meetingId();
    MtE2eeMode busy = m_mode;
    // Marked before the call goes out, so a second click finds the request pending. The mode
    // itself changes only with the server's answer or a packet.
    busy.busy = true;
    setMode(busy);
    TdxLog::line(wantOn ? QStringLiteral("e2ee mode: the host asks for end-to-end")
                        : QStringLiteral("e2ee mode: the host asks for standard"));
    // Encoding keeps the id a single path segment: "a/b" becomes "a%2Fb".
    const QString path = QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) +
                         QStringLiteral("/host/e2ee");
    const QJsonObject body{{QStringLiteral("mode"), wantOn ? QStringLiteral("e2ee") : QStringLiteral("standard")}};
    // The lambda captures nothing and takes all it needs as parameters. Those are copied into the
    // coroutine frame, while captures would die with the temporary lambda at the first suspension.
    [](QPointer<MeetingEncryption> self, QString path, QJsonObject body, QString meetingId) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, body);
        if (!self)
            co_return;
        // Starts from the current mode, not from the copy made before the call, since a packet may
        // have changed the mode or its revision meanwhile. The busy mark is cleared on failure
        // too.
        MtE2eeMode idle = self->m_mode;
        idle.busy = false;
        self->setMode(idle);
        // An answer that comes after the user left, or joined another meeting, must not change the
        // mode of the present one.
        if (!self->m_host.inRoom() || self->m_host.meetingId() != meetingId)
            co_return;
        if (r.ok) {
            const QJsonObject answer = r.object();
            const QString m = MtJson::str(answer, QStringLiteral("mode"));
            TdxLog::line(QStringLiteral("e2ee mode: the server answered ") + m);
            // Any other answer is logged and changes nothing. A missing revision counts as 0,
            // which cannot lower the stored one.
            if (m == QLatin1String("e2ee") || m == QLatin1String("standard")) {
                const QJsonValue rev = answer.value(QStringLiteral("rev"));
                self->modeApply(m == QLatin1String("e2ee"), rev.isDouble() ? rev.toDouble() : 0);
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
        self->m_dialogs.openDialog(note);
    }(QPointer<MeetingEncryption>(this), path, body, meetingId);
}

void MeetingEncryption::modeOnPacket(const QJsonObject &packet)
{
    if (!m_host.inRoom())
        return;
    const MtE2eeModePacket p = mtE2eeReadModePacket(packet, m_mode);
    // Noted before the mode is looked at, and without returning, so the removal is recorded even
    // when the packet's mode is ignored.
    if (p.removesSeat) {
        m_host.setE2eeRemovedAt(m_deps.clock->now());
        TdxLog::line(QStringLiteral("e2ee mode: the server removes this seat - the meeting is end-to-end encrypted "
                                    "and this app cannot encrypt"));
    }
    if (p.ignoredUnknownMode) {
        TdxLog::line(
            QStringLiteral("e2ee mode: a mode packet arrived, but this meeting's grant carried no mode - ignored"));
        return;
    }
    if (p.apply)
        modeApply(*p.apply, p.rev);
}

// Both the server's answer to the host and the packet from the room end here, in either order.
// With the mode off at revision 4, the first "on" with revision 5 switches, announces and
// reconnects; the second finds the mode already on and does none of that.
void MeetingEncryption::modeApply(bool on, double rev)
{
    MtE2eeMode next = m_mode;
    if (rev > next.rev)
        next.rev = rev;
    if (!next.known || next.on == on) {
        setMode(next);
        return;
    }
    next.on = on;
    // Stored before the steps below, because modeRejoin reads the new mode from m_mode.
    setMode(next);
    TdxLog::line(on ? QStringLiteral("e2ee mode: the host switched the meeting to end-to-end")
                    : QStringLiteral("e2ee mode: the host switched the meeting to standard"));
    // When a recording was running, its notice takes the place of the general one, so the user
    // sees a single message.
    if (on && m_roomInfo.dropRecording()) {
        TdxLog::line(QStringLiteral("recording: stopped at once by the switch to end-to-end"));
        m_roomInfo.recStoppedPrompt();
        emit participantsStale();
        m_host.infoNotice(QStringLiteral("Recording stopped. End-to-end encryption is on - cloud recording and "
                                         "translated captions are off."),
                          kModeNoticeMs);
    } else {
        m_host.infoNotice(mtE2eeSwitchedNotice(on, m_host.isHost()), kModeNoticeMs);
    }
    modeRejoin();
}

void MeetingEncryption::modeRejoin()
{
    if (!m_host.inRoom() || !m_mode.known)
        return;
    // What the connection should be, compared with m_wanted, which tells how the present one was
    // made. With the mode on but the local switch off both are false, and the media stay
    // connected.
    const bool target = m_mode.on && allowedHere(m_settings);
    if (target == m_wanted)
        return;
    if (!m_host.mediaSeatKept()) {
        TdxLog::line(QStringLiteral("e2ee mode: the media connection cannot be renewed (no seat kept) - leave and "
                                    "join again to follow the new mode"));
        return;
    }
    if (m_host.leaving())
        return;
    MtShareControl *share = m_host.shareController();
    if (share && share->isSharing()) {
        TdxLog::line(QStringLiteral("e2ee mode: stopping the screen share before the media connects again"));
        share->stop();
        // The whole method runs again after 1.5 s, so every condition is checked afresh: if the
        // host has switched back by then, the target equals m_wanted and nothing reconnects.
        // dropLink clears the handle.
        m_retry = m_deps.clock->schedule(kRetryAfterShareMs, false, [self = QPointer<MeetingEncryption>(this)] {
            if (self)
                self->modeRejoin();
        });
        return;
    }
    TdxLog::line(target ? QStringLiteral("e2ee mode: connecting the media again with the E2EE session")
                        : QStringLiteral("e2ee mode: connecting the media again without the E2EE session"));
    // m_wanted is left as it is; beforeConnect sets it for the new connection.
    m_host.reconnectMedia(kIgnoreDisconnectMs);
}
