// The meeting's data packets: the ordered publish chain, the sender checks, the hand-off to the
// registered handlers and the dispatch by type.
#include "MeetingSession.h"

#include "MtE2eeGate.h"
#include "MtJson.h"
#include "MtSounds.h"

#include "SettingsStore.h"
#include "ShListModel.h"
#include "TdxLog.h"

#include "RoomClient.h"

#include <QJsonDocument>

namespace {

const QString kSendFailed = QStringLiteral("That message could not be sent — please try again.");

} // namespace

void MeetingSession::initDataSide()
{
    // "id" is the row key, filled from the running counter in appendChat, so it is unique for each
    // line. The session owns the model as its parent.
    m_chatModel = new ShListModel({"id", "who", "text", "mine", "direct", "clock", "clientMsgId", "notSent", "failed"},
                                  "id", this);
}

QObject *MeetingSession::chatModel() const
{
    return m_chatModel;
}

// Encodes a typed packet and sends it to everyone, or only to the identities in `to`. Outside the
// room it does nothing and shows no notice.
void MeetingSession::sendRoomData(const QString &type, const QVariantMap &fields, const QStringList &to)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    const QByteArray bytes = MtDataPacket::encode(type, fields);
    // A broadcast the encryption core seals is published by the core itself.
    if (to.isEmpty() && m_e2eeLink && m_e2eeLink->hasSession() && m_e2eeLink->sendSealed(bytes))
        return;
    QPointer<MeetingSession> self(this);
    // The topic stays empty, so the receiving side goes by the packet's type. The result comes
    // later, hence the guarded pointer in the callback.
    publishRaw(bytes, QString(), to, true, [self] {
        if (self)
            self->showNotice(kSendFailed, 2500, noticeKind(kSendFailed));
    });
}

// Adds to the queue and starts the pump only if none is running; a running pump picks the new
// entry up in its own loop. onFail may be null.
void MeetingSession::publishRaw(const QByteArray &data, const QString &topic, const QStringList &to, bool reliable,
                                std::function<void()> onFail)
{
    m_sendQueue.push_back({data, topic, to, reliable, std::move(onFail)});
    if (!m_sending)
        pumpSends();
}

QCoro::Task<> MeetingSession::pumpSends()
{
    // One publish in flight at a time: packets leave in the order of the calls, failures or not.
    QPointer<MeetingSession> self(this);
    // Set before the first co_await, so that a publishRaw call during the wait queues its packet
    // and does not start a second pump.
    m_sending = true;
    while (self && !m_sendQueue.empty()) {
        // Taken out of the queue before the wait, because calls made meanwhile append to the same
        // queue.
        PendingSend next = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
        // Without a room the packet counts as failed, so its onFail still runs and the queue
        // drains.
        bool failed = !m_room;
        if (m_room) {
            tandro::room::DataPublishOptions options;
            options.destinationIdentities = next.to;
            options.topic = next.topic;
            options.reliable = next.reliable;
            tandro::room::RoomClient *room = m_room.get();
            const auto result = co_await room->localParticipant().publishData(next.data, options);
            failed = !result.has_value();
        }
        // The session may have been destroyed during the publish; neither the queue nor m_sending
        // may be touched then.
        if (!self)
            co_return;
        // A callback that publishes again only adds to the queue, since m_sending is still true.
        // The loop condition tests self once more in case the callback ended the session.
        if (failed && next.onFail)
            next.onFail();
    }
    if (self)
        m_sending = false;
}

// The road for features with their own topic and bytes. Nobody is told of a failure: no callback
// is passed, and a call outside the room is dropped.
void MeetingSession::send(const QString &topic, const QByteArray &payload, bool reliable)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_room)
        return;
    if (m_e2eeLink && m_e2eeLink->sendSealed(payload))
        return;
    publishRaw(payload, topic, {}, reliable, nullptr);
}

// Checks run from the outside in: sender, encryption core, decoding, type, and only then deliver.
// A missing sender means the service; a present one must be a remote participant. Refusals by
// sender, form or type are counted in m_drops with their reason.
void MeetingSession::onDataPacket(const QByteArray &payload, const QString &topic, const std::optional<QString> &sender,
                                  const QString &senderName)
{
    using R = MtDataDrops::Reason;
    // In an end-to-end session only the service's own kinds may come without a sender.
    if (!sender && m_e2eeLink && !MtE2eeGate::keepServerPacket(payload, topic)) {
        gateDrop(QStringLiteral("no sender in an end-to-end session"), topic);
        return;
    }
    if (sender) {
        // An empty identity is not the same as no sender. deliver turns a missing sender into an
        // empty fromId, which onDataMessage treats as the service, so letting this one through
        // would give a participant the service's rights.
        if (sender->isEmpty()) {
            m_drops.drop(R::EmptySender, topic);
            return;
        }
        if (!peerPresent(*sender)) {
            m_drops.drop(R::NotAParticipant, topic);
            return;
        }
    }
    // Protocol messages and sealed envelopes belong to the encryption core.
    if (m_e2eeLink && m_e2eeLink->hasSession() && m_e2eeLink->takeData(payload, topic, sender))
        return;
    const MtDataPacket::Decoded decoded = MtDataPacket::decode(payload);
    switch (decoded.refusal) {
    case MtDataPacket::Refusal::Oversized:
        m_drops.drop(R::Oversized, topic);
        return;
    case MtDataPacket::Refusal::Malformed:
        m_drops.drop(R::Malformed, topic);
        return;
    case MtDataPacket::Refusal::NotAnObject:
        m_drops.drop(R::NotAnObject, topic);
        return;
    default:
        break;
    }
    const QJsonObject &packet = decoded.object;
    const QJsonValue type = packet.value(QStringLiteral("type"));
    // A missing, non-string or empty type all count as untyped. The seat-moved packet is exempt
    // from the type checks, as it is recognised by isSeatMoved.
    const bool typed = type.isString() && !type.toString().isEmpty();
    // A packet on a topic belongs to the feature listening there; one without must say what it is.
    if (topic.isEmpty() && !MtDataPacket::isSeatMoved(packet)) {
        if (!typed) {
            m_drops.drop(R::NoType);
            return;
        }
        if (!MtDataPacket::isKnownType(type.toString())) {
            m_drops.drop(R::Unknown);
            return;
        }
    }
    // Packets on a topic are dispatched by type as well; one without a type ends early in
    // onDataMessage.
    deliver(payload, topic, sender, senderName, packet, true);
}

// Gives the raw payload to each registered handler and then, if dispatch is set, the decoded
// object to onDataMessage.
void MeetingSession::deliver(const QByteArray &payload, const QString &topic, const std::optional<QString> &sender,
                             const QString &senderName, const QJsonObject &packet, bool dispatch)
{
    QPointer<MeetingSession> self(this);
    // Loops over a copy, so a handler may add or remove handlers without disturbing the loop. Any
    // handler may also end the session, hence the check after each call.
    for (const DataHandler &handler : std::vector(m_dataHandlers)) {
        handler(topic, payload, sender);
        if (!self)
            return;
    }
    if (dispatch)
        onDataMessage(sender.value_or(QString()), senderName, packet);
}

bool MeetingSession::peerPresent(const QString &identity) const
{
    if (!m_room)
        return false;
    for (const auto &p : m_room->remoteParticipants()) {
        if (p && p->identity() == identity)
            return true;
    }
    return false;
}

// The order is tile name, then the name that came with the packet, then "Host". A service packet
// without a name is therefore shown as coming from "Host".
QString MeetingSession::resolvedName(const QString &fromId, const QString &fromName) const
{
    QString name = fromName.isEmpty() ? QStringLiteral("Host") : fromName;
    // The name on the sender's tile wins.
    if (!fromId.isEmpty()) {
        const auto tile =
            std::find_if(tileList().begin(), tileList().end(), [&](const MtTileModel &t) { return t.id == fromId; });
        if (tile != tileList().end() && !tile->name.isEmpty())
            name = tile->name;
    }
    return name;
}

// Looks for the person's own tile: a screen share does not count as presence, nor does the user's
// own tile. An empty identity is never shown.
bool MeetingSession::tileShown(const QString &identity) const
{
    return !identity.isEmpty() && std::any_of(tileList().begin(), tileList().end(), [&](const MtTileModel &t) {
        return !t.isScreen && !t.isSelf && t.id == identity;
    });
}

// Acts on one checked packet. An empty fromId stands for the service, and each branch decides
// whether it accepts the service, a participant or host authority. Unknown types match no branch
// and are ignored.
void MeetingSession::onDataMessage(const QString &fromId, const QString &fromName, const QJsonObject &packet)
{
    const bool service = fromId.isEmpty();
    // Tested before the type is read, because this packet may come without one.
    if (service && MtDataPacket::isSeatMoved(packet)) {
        m_seatMovedAt = m_deps.clock->now();
        TdxLog::line(QStringLiteral("meeting: the server says this meeting was moved to another device"));
        return;
    }
    const QString type = MtJson::str(packet, QStringLiteral("type"));
    if (type.isEmpty())
        return;
    const QString name = resolvedName(fromId, fromName);
    const bool hostAuth = MtDataPacket::hostAuthority(service ? std::nullopt : std::optional<QString>(fromId));

    if (type == QLatin1String("chat")) {
        // False means the plain data-channel form, which has no id or echo bookkeeping and is
        // simply appended under the sender's resolved name.
        if (!chatHandleServerPacket(fromId, packet)) {
            const QString text = MtJson::str(packet, QStringLiteral("text"));
            if (!text.isEmpty()) {
                const bool priv = MtJson::flag(packet, QStringLiteral("private")).value_or(false);
                appendChat(name, text, false, priv ? name : QString(), QString());
            }
        }
    } else if (type == QLatin1String("security")) {
        // Only the service may change the room's switches. The packet can carry security,
        // recording or both, and each part is applied on its own.
        if (!service)
            return;
        if (const auto sec = MtJson::object(packet, QStringLiteral("security")))
            applySecurity(*sec);
        if (const auto rec = MtJson::object(packet, QStringLiteral("recording")))
            recApplyMeta(*rec);
    } else if (type == QLatin1String("recording")) {
        if (!service)
            return;
        // The fields may sit in a nested "recording" object or directly in the packet; without the
        // nested object the whole packet is read.
        recApplyMeta(MtJson::object(packet, QStringLiteral("recording")).value_or(packet));
    } else if (type == QLatin1String("layout")) {
        // A layout belongs to the participant who sent it, so one without a sender has no meaning.
        if (service)
            return;
        const QString mode = MtJson::str(packet, QStringLiteral("mode"));
        // "shoulder" gives 1, "side" gives 2, and anything else, a missing mode included, gives 0.
        const int layout = mode == QLatin1String("shoulder") ? 1 : mode == QLatin1String("side") ? 2 : 0;
        if (m_remoteLayout == layout && m_layoutFrom == fromId)
            return;
        m_remoteLayout = layout;
        m_layoutFrom = fromId;
        emit stateChanged();
    } else if (type == QLatin1String("e2ee_mode")) {
        if (!service) {
            TdxLog::line(QStringLiteral("security: ignored an e2ee_mode sent by a participant"));
            return;
        }
        e2eeModeOnPacket(packet);
    } else if (type == QLatin1String("moved_to_waiting")) {
        if (!service || m_isHost)
            return;
        movedToWaiting(MtJson::str(packet, QStringLiteral("waitId")));
    } else if (type == QLatin1String("reaction")) {
        const QJsonValue emoji = packet.value(QStringLiteral("emoji"));
        // At most 16 UTF-16 units, which leaves room for joined emoji but not for a sentence.
        if (!emoji.isString() || emoji.toString().isEmpty() || emoji.toString().size() > 16)
            return;
        showReaction(emoji.toString(), name, fromId);
    } else if (type == QLatin1String("hand")) {
        if (service)
            return;
        const bool raised = MtJson::flag(packet, QStringLiteral("raised")).value_or(false);
        // Both directions act only on a real change, so a repeated packet causes no second
        // announcement, float or chime. A missing "raised" counts as lowered.
        if (!raised) {
            if (m_hands.contains(fromId)) {
                a11yAnnounce(QStringLiteral("hand"), name + QStringLiteral(" has lowered a hand"), true);
                m_hands.remove(fromId);
                emit stateChanged();
            }
        } else if (!m_hands.contains(fromId)) {
            m_hands.insert(fromId);
            emit stateChanged();
            showFloat(QStringLiteral("✋"), name + QStringLiteral(" raised a hand"));
            if (m_isHost && SettingsStore::shared().boolValue(QStringLiteral("meetings.handChime"), false))
                sounds().play(MtSounds::Hand, m_devices->speakerId());
            a11yAnnounce(QStringLiteral("hand"), name + QStringLiteral(" has raised a hand"), true);
        }
        refreshParticipants();
    } else if (type == QLatin1String("share_paused")) {
        const bool paused = MtJson::flag(packet, QStringLiteral("paused")).value_or(false);
        const QString text = paused ? name + QStringLiteral(" has paused the screen share.")
                                    : name + QStringLiteral(" resumed the screen share.");
        showNotice(text, 2500, noticeKind(text));
    } else if (type == QLatin1String("meeting_ended")) {
        // Stronger than the other checks on purpose of the action: a participant without host
        // authority must not be able to end the meeting for this user.
        if (!hostAuth) {
            TdxLog::line(QStringLiteral("security: ignored a meeting_ended sent by a non-host participant"));
            return;
        }
        // The host's own side does not react to the packet, nor does a session already ending for
        // all.
        if (m_isHost || m_endingForAll)
            return;
        meetingEndedByHost();
    } else if (type == QLatin1String("ask_unmute")) {
        if (!service || m_isHost)
            return;
        askedToUnmute();
    } else if (type == QLatin1String("lower_hand")) {
        // Ignored when no hand is up, so a repeated request sends no packet and shows no notice.
        if (!hostAuth || m_isHost || !m_myHand)
            return;
        set(m_myHand, false);
        // The others track hands from these packets, so they must be told; otherwise the hand
        // would stay up in their m_hands.
        sendRoomData(QStringLiteral("hand"), {{QStringLiteral("raised"), false},
                                              {QStringLiteral("ts"), double(m_deps.clock->now().toMSecsSinceEpoch())}});
        const QString text = QStringLiteral("The host lowered your hand.");
        showNotice(text, 2500, noticeKind(text));
    } else if (type == QLatin1String("suspended")) {
        if (!service || m_isHost)
            return;
        const QString text = QStringLiteral("The host has suspended participant activities.");
        showNotice(text, 2500, noticeKind(text));
    } else if (type == QLatin1String("anno_allow")) {
        if (!hostAuth)
            return;
        const QJsonValue allowed = packet.value(QStringLiteral("allowed"));
        MtB4 y = m_tileFeature->y();
        // Only an explicit false turns it off; a missing or non-boolean value counts as allowed.
        y.annoAllowed = allowed.isBool() ? allowed.toBool() : true;
        setY(y);
    }
    // "anno" belongs to the stage viewer's annotation tools, which read it as a data handler.
}

// Removes what was kept for someone who left: the raised hand and the chat addressee. The id and
// name are cleared together, since sendChat reads the name whenever the id is set.
void MeetingSession::dataPeerLeft(const QString &identity)
{
    if (m_hands.remove(identity))
        emit stateChanged();
    if (!m_chatToId.isEmpty() && m_chatToId == identity) {
        m_chatToId.clear();
        m_chatToName.clear();
        emit stateChanged();
    }
    refreshParticipants();
}

// Starts the chat bookkeeping afresh, so ids from before cannot hide or match new packets, and the
// service road is tried again after an earlier 404. The lines in m_chat are not touched. A post
// still running finds its entry gone and stops.
void MeetingSession::dataOnRoomEntry()
{
    m_chatSeen.clear();
    m_chatPending.clear();
    m_chatLegacy = false;
    m_panel = MtPanel::None;
    m_recorder->onRoomEntry();
    // The room's switches start from what the grant says of them; the service's packets follow.
    if (m_grantSettings) {
        // Without a grant, or without this field in it, the switch keeps its present value. Only
        // waitingRoom is changed, on a copy of the current settings.
        if (const auto waiting = MtJson::flag(*m_grantSettings, QStringLiteral("waitingRoom"))) {
            MtSecurity next = security();
            next.waitingRoom = *waiting;
            setSecurity(next);
        }
    }
}

void MeetingSession::dataOnConnected()
{
    // Only the host polls for people waiting to be let in.
    if (m_isHost)
        startHostWaitingPoll();
    refreshParticipants();
}

void MeetingSession::recOnConnected()
{
    m_recorder->onConnected();
}

void MeetingSession::recTearDown()
{
    m_recorder->recTearDown();
    m_roomInfo->clearRecPaused();
}

void MeetingSession::dataOnTearDown()
{
    recTearDown();
}
