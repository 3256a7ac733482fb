// The meeting's data packets: the ordered publish chain, the sender checks, the hand-off to the
// registered handlers and the dispatch by type.
#include "MeetingDataChannel.h"

#include "ScLayoutNames.h"

#include "MeetingChat.h"
#include "MeetingReactions.h"
#include "MeetingRecording.h"
#include "MeetingSession.h"
#include "MeetingTiles.h"
#include "MtE2eeGate.h"
#include "MtJson.h"
#include "MtText.h"

#include "TdxLog.h"

#include "RoomClient.h"

#include <QPointer>

namespace {

const QString kSendFailed = QStringLiteral("That message could not be sent — please try again.");

} // namespace

MeetingDataChannel::MeetingDataChannel(MeetingSession &session)
    : QObject(&session)
    , m_session(session)
{
}

void MeetingDataChannel::sendRoomData(const QString &type, const QVariantMap &fields, const QStringList &to)
{
    if (!m_session.inRoom())
        return;
    const QByteArray bytes = MtDataPacket::encode(type, fields);
    // What the encryption core seals it publishes itself, to everyone or to the listed few.
    MtE2eeLink *link = m_session.encryption()->e2eeLink();
    if (link && link->hasSession() && link->sendSealed(bytes, to))
        return;
    QPointer<MeetingSession> session(&m_session);
    publishRaw(bytes, QString(), to, true, [session] {
        if (session)
            session->showNotice(kSendFailed, 2500, MeetingSession::noticeKind(kSendFailed));
    });
}

void MeetingDataChannel::publishRaw(const QByteArray &data, const QString &topic, const QStringList &to, bool reliable,
                                    std::function<void()> onFail)
{
    m_sendQueue.push_back({data, topic, to, reliable, std::move(onFail)});
    if (!m_sending)
        pumpSends();
}

QCoro::Task<> MeetingDataChannel::pumpSends()
{
    // One publish in flight at a time: packets leave in the order of the calls, failures or not.
    QPointer<MeetingDataChannel> self(this);
    m_sending = true;
    while (self && !m_sendQueue.empty()) {
        PendingSend next = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
        tandro::room::RoomClient *room = m_session.room();
        bool failed = !room;
        if (room) {
            tandro::room::DataPublishOptions options;
            options.destinationIdentities = next.to;
            options.topic = next.topic;
            options.reliable = next.reliable;
            const auto result = co_await room->localParticipant().publishData(next.data, options);
            failed = !result.has_value();
        }
        if (!self)
            co_return;
        if (failed && next.onFail)
            next.onFail();
    }
    if (self)
        m_sending = false;
}

void MeetingDataChannel::send(const QString &topic, const QByteArray &payload, bool reliable)
{
    if (!m_session.inRoom() || !m_session.room())
        return;
    if (MtE2eeLink *link = m_session.encryption()->e2eeLink(); link && link->sendSealed(payload))
        return;
    publishRaw(payload, topic, {}, reliable, nullptr);
}

void MeetingDataChannel::onDataPacket(const QByteArray &payload, const QString &topic,
                                      const std::optional<QString> &sender, const QString &senderName)
{
    using R = MtDataDrops::Reason;
    MtE2eeLink *link = m_session.encryption()->e2eeLink();
    // In an end-to-end session only the service's own kinds may come without a sender.
    if (!sender && link && !MtE2eeGate::keepServerPacket(payload, topic)) {
        m_session.encryption()->gateDrop(QStringLiteral("no sender in an end-to-end session"), topic);
        return;
    }
    if (sender) {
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
    if (link && link->hasSession() && link->takeData(payload, topic, sender))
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
    const bool whiteboard = MtDataPacket::isWhiteboard(packet);
    // While the room's encryption is on, the sealed kinds arrive sealed or not at all.
    if (link && link->hasSession() && link->status().applied) {
        if (whiteboard) {
            m_session.encryption()->gateDrop(QStringLiteral("a whiteboard message that was not sealed"), topic);
            return;
        }
        // The service's own packets come without a sender and are never sealed.
        if (sender && MtDataPacket::travelsSealed(packet)) {
            m_session.encryption()->gateDrop(
                QStringLiteral("an annotation or remote-control message that was not sealed"), topic);
            return;
        }
    }
    const QJsonValue type = packet.value(QStringLiteral("type"));
    const bool typed = type.isString() && !type.toString().isEmpty();
    // A packet on a topic belongs to the feature listening there; one without must say what it is.
    if (topic.isEmpty() && !MtDataPacket::isSeatMoved(packet) && !whiteboard) {
        if (!typed) {
            m_drops.drop(R::NoType);
            return;
        }
        if (!MtDataPacket::isKnownType(type.toString())) {
            m_drops.drop(R::Unknown);
            return;
        }
    }
    deliver(payload, topic, sender, senderName, packet, true);
}

void MeetingDataChannel::deliver(const QByteArray &payload, const QString &topic, const std::optional<QString> &sender,
                                 const QString &senderName, const QJsonObject &packet, bool dispatch)
{
    QPointer<MeetingDataChannel> self(this);
    for (const MeetingBridge::DataHandler &handler : std::vector(m_handlers)) {
        handler(topic, payload, sender);
        if (!self)
            return;
    }
    if (dispatch)
        onDataMessage(sender.value_or(QString()), senderName, packet);
}

bool MeetingDataChannel::peerPresent(const QString &identity) const
{
    tandro::room::RoomClient *room = m_session.room();
    if (!room)
        return false;
    for (const auto &p : room->remoteParticipants()) {
        if (p && p->identity() == identity)
            return true;
    }
    return false;
}

QString MeetingDataChannel::resolvedName(const QString &fromId, const QString &fromName) const
{
    QString name = fromName.isEmpty() ? QStringLiteral("Host") : fromName;
    // The name on the sender's tile wins.
    if (!fromId.isEmpty()) {
        const QList<MtTileModel> tiles = m_session.tilesFeature()->tileList();
        const auto tile =
            std::find_if(tiles.begin(), tiles.end(), [&](const MtTileModel &t) { return t.id == fromId; });
        if (tile != tiles.end() && !tile->name.isEmpty())
            name = tile->name;
    }
    return name;
}

bool MeetingDataChannel::tileShown(const QString &identity) const
{
    if (identity.isEmpty())
        return false;
    const QList<MtTileModel> tiles = m_session.tilesFeature()->tileList();
    return std::any_of(tiles.begin(), tiles.end(),
                       [&](const MtTileModel &t) { return !t.isScreen && !t.isSelf && t.id == identity; });
}

bool MeetingDataChannel::sharesScreen(const QString &identity) const
{
    tandro::room::RoomClient *room = m_session.room();
    if (identity.isEmpty() || !room)
        return false;
    // A paused share stays published, muted, and has no tile: the publication says who shares.
    for (const auto &p : room->remoteParticipants())
        if (p->identity() == identity)
            return p->firstScreenSharePublication() != nullptr;
    return false;
}

void MeetingDataChannel::onDataMessage(const QString &fromId, const QString &fromName, const QJsonObject &packet)
{
    MeetingSession &s = m_session;
    const bool service = fromId.isEmpty();
    if (service && MtDataPacket::isSeatMoved(packet)) {
        s.setSeatMovedAt(s.mtClock().now());
        TdxLog::line(QStringLiteral("meeting: the server says this meeting was moved to another device"));
        return;
    }
    const QString type = MtJson::str(packet, QStringLiteral("type"));
    if (type.isEmpty())
        return;
    const QString name = resolvedName(fromId, fromName);
    const bool hostAuth = MtDataPacket::hostAuthority(service ? std::nullopt : std::optional<QString>(fromId));

    if (type == QLatin1String("chat")) {
        s.chatFeature()->receive(fromId, name, packet);
    } else if (type == QLatin1String("security")) {
        if (!service)
            return;
        if (const auto sec = MtJson::object(packet, QStringLiteral("security")))
            s.hostToolsFeature()->applySecurity(*sec);
        if (const auto rec = MtJson::object(packet, QStringLiteral("recording")))
            s.recorder()->recApplyMeta(*rec);
    } else if (type == QLatin1String("recording")) {
        if (!service)
            return;
        s.recorder()->recApplyMeta(MtJson::object(packet, QStringLiteral("recording")).value_or(packet));
    } else if (type == MeetingRecording::kLocalPacket) {
        if (service)
            return;
        s.recorder()->onPeerLocal(fromId, name, packet);
    } else if (type == QLatin1String("layout")) {
        if (service)
            return;
        const QString mode = MtJson::str(packet, QStringLiteral("mode"));
        const int layout = ScLayoutNames::fromMode(mode);
        if (m_remoteLayout == layout && m_layoutFrom == fromId)
            return;
        m_remoteLayout = layout;
        m_layoutFrom = fromId;
        emit layoutChanged();
    } else if (type == QLatin1String("e2ee_mode")) {
        if (!service) {
            TdxLog::line(QStringLiteral("security: ignored an e2ee_mode sent by a participant"));
            return;
        }
        s.encryption()->modeOnPacket(packet);
    } else if (type == QLatin1String("moved_to_waiting")) {
        if (!service || s.isHost())
            return;
        s.movedToWaiting(MtJson::str(packet, QStringLiteral("waitId")));
    } else if (type == QLatin1String("reaction")) {
        const QJsonValue emoji = packet.value(QStringLiteral("emoji"));
        if (!emoji.isString() || emoji.toString().isEmpty() || emoji.toString().size() > 16)
            return;
        s.reactionsFeature()->showReaction(emoji.toString(), name, fromId);
    } else if (type == QLatin1String("hand")) {
        if (service)
            return;
        s.reactionsFeature()->handFrom(fromId, name, MtJson::flag(packet, QStringLiteral("raised")).value_or(false));
    } else if (type == QLatin1String("share_paused")) {
        // Told by the one who shares: anyone else would speak for a share that is not theirs.
        if (!sharesScreen(fromId))
            return;
        const bool paused = MtJson::flag(packet, QStringLiteral("paused")).value_or(false);
        const QString text = paused ? name + QStringLiteral(" has paused the screen share.")
                                    : name + QStringLiteral(" resumed the screen share.");
        s.showNotice(text, 2500, MeetingSession::noticeKind(text));
    } else if (type == QLatin1String("meeting_ended")) {
        if (!hostAuth) {
            TdxLog::line(QStringLiteral("security: ignored a meeting_ended sent by a non-host participant"));
            return;
        }
        if (s.isHost() || s.endingForAll())
            return;
        s.meetingEndedByHost();
    } else if (type == QLatin1String("ask_unmute")) {
        if (!service || s.isHost())
            return;
        s.askedToUnmute();
    } else if (type == QLatin1String("lower_hand")) {
        if (!hostAuth || s.isHost())
            return;
        s.reactionsFeature()->loweredByHost();
    } else if (type == QLatin1String("e2ee_refused")) {
        // Only the service tells, and only the meeting's hosts.
        if (!service)
            return;
        const QString text = MtText::e2eeRefused(MtJson::str(packet, QStringLiteral("name")));
        TdxLog::line(QStringLiteral("e2ee mode: the server kept out a participant whose app does not encrypt"));
        s.showNotice(text, 6000, MeetingSession::noticeKind(text));
    } else if (type == QLatin1String("suspended")) {
        if (!service || s.isHost())
            return;
        const QString text = QStringLiteral("The host has suspended participant activities.");
        s.showNotice(text, 2500, MeetingSession::noticeKind(text));
    } else if (type == QLatin1String("anno_allow")) {
        if (!hostAuth)
            return;
        const QJsonValue allowed = packet.value(QStringLiteral("allowed"));
        MtB4 y = s.tilesFeature()->y();
        y.annoAllowed = allowed.isBool() ? allowed.toBool() : true;
        s.tilesFeature()->setY(y);
        s.tilesFeature()->viewerTools()->applyAllowed();
    } else if (type == QLatin1String("anno")) {
        s.tilesFeature()->ye().viewer.onAnno(fromId, s.tilesFeature()->ye().viewKey, packet);
    }
}

void MeetingDataChannel::peerLeft(const QString &identity)
{
    m_session.reactionsFeature()->peerLeft(identity);
    m_session.chatFeature()->peerLeft(identity);
    m_session.hostToolsFeature()->refreshParticipants();
}

void MeetingDataChannel::onRoomEntry()
{
    m_session.chatFeature()->onRoomEntry();
    m_session.reactionsFeature()->onRoomEntry();
}
