// The meeting's data packets: the ordered publish chain, the sender checks, the hand-off to the
// registered handlers and the routes by type.
#include "MeetingDataChannel.h"

#include "ScLayoutNames.h"

#include "MtE2eeGate.h"
#include "MtE2eeLink.h"
#include "MtJson.h"

#include "TdxLog.h"

#include "RemoteParticipant.h"
#include "RoomClient.h"

#include <QPointer>

namespace {

const QString kSendFailed = QStringLiteral("That message could not be sent — please try again.");

} // namespace

// Asked afresh at each use and null until setAnswers() has supplied the function, so callers must
// test the result before using it.
MtE2eeLink *MeetingDataChannel::e2eeLink() const
{
    return m_answers.e2eeLink ? m_answers.e2eeLink() : nullptr;
}

// Without a registered answer the report is simply lost; the packet's fate is decided by the
// caller, not here.
void MeetingDataChannel::gateDrop(const QString &why, const QString &topic)
{
    if (m_answers.gateDrop)
        m_answers.gateDrop(why, topic);
}

MeetingDataChannel::MeetingDataChannel(Host &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    route(QStringLiteral("layout"), [this](const Packet &p) { onLayout(p); });
    route(QStringLiteral("share_paused"), [this](const Packet &p) { onSharePaused(p); });
}

void MeetingDataChannel::route(const QString &type, Handler handler)
{
    m_routes.insert(type, std::move(handler));
}

// Does nothing outside the room. Without sealing, the packet goes out reliably and with no topic,
// so on arrival onDataPacket() lets it through only if it names a known type.
void MeetingDataChannel::sendRoomData(const QString &type, const QVariantMap &fields, const QStringList &to)
{
    if (!m_host.inRoom())
        return;
    const QByteArray bytes = MtDataPacket::encode(type, fields);
    // What the encryption core seals it publishes itself, to everyone or to the listed few.
    MtE2eeLink *link = e2eeLink();
    if (link && link->hasSession() && link->sendSealed(bytes, to))
        return;
    // The failure may be reported after this object is gone, so the callback tests a guarded
    // pointer before it touches the host.
    QPointer<MeetingDataChannel> self(this);
    publishRaw(bytes, QString(), to, true, [self] {
        if (self)
            self->m_host.noticeFor(kSendFailed, 2500);
    });
}

void MeetingDataChannel::publishRaw(const QByteArray &data, const QString &topic, const QStringList &to, bool reliable,
                                    std::function<void()> onFail)
{
    // The packet is queued first and a pump is started only if none runs. A call made from a
    // failure callback thus just adds to the queue, and the loop already running picks it up.
    m_sendQueue.push_back({data, topic, to, reliable, std::move(onFail)});
    if (!m_sending)
        pumpSends();
}

QCoro::Task<> MeetingDataChannel::pumpSends()
{
    // One publish in flight at a time: packets leave in the order of the calls, failures or not.
    QPointer<MeetingDataChannel> self(this);
    // Set before the first suspension. The task starts running at the call, so publishRaw()
    // already finds the flag set at its next call and does not start a second pump.
    m_sending = true;
    while (self && !m_sendQueue.empty()) {
        // Taken out of the queue before the wait, because more packets can be added while the
        // publish is in flight.
        PendingSend next = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
        // The room is asked for anew for every packet, as it can go away between two sends. No
        // room counts as a failure, so the queue still empties and the senders are told.
        tandro::room::RoomClient *room = m_host.room();
        bool failed = !room;
        if (room) {
            tandro::room::DataPublishOptions options;
            options.destinationIdentities = next.to;
            options.topic = next.topic;
            options.reliable = next.reliable;
            // A loss can show in two ways: the publish fails right away, or the room client
            // reports it through this option. The callback is copied here because the direct
            // failure below still needs its own.
            if (next.onFail)
                options.undelivered = [self, onFail = next.onFail] {
                    if (self)
                        onFail();
                };
            const auto result = co_await room->localParticipant().publishData(next.data, options);
            failed = !result.has_value();
        }
        // This object may have been destroyed during the wait, so no member may be touched before
        // this test.
        if (!self)
            co_return;
        // The callback is outside code and may destroy this object too, which is why the loop
        // condition and the last step test the pointer again.
        if (failed && next.onFail)
            next.onFail();
    }
    if (self)
        m_sending = false;
}

void MeetingDataChannel::send(const QString &topic, const QByteArray &payload, bool reliable)
{
    if (!m_host.inRoom() || !m_host.room())
        return;
    // Once the link has taken the payload, neither the topic nor the undelivered callback comes
    // into play.
    if (MtE2eeLink *link = e2eeLink(); link && link->sendSealed(payload))
        return;
    publishRaw(payload, topic, {}, reliable, tellUndelivered(topic, payload, reliable));
}

bool MeetingDataChannel::sendTo(const QString &topic, const QByteArray &payload, const QStringList &to, bool reliable)
{
    // An empty list must stop here: send() passes one to publishRaw() to address the whole room,
    // so a message for nobody would go to everybody.
    if (!m_host.inRoom() || !m_host.room() || to.isEmpty())
        return false;
    publishRaw(payload, topic, to, reliable, tellUndelivered(topic, payload, reliable));
    // True means the packet was queued, not that it arrived; a later loss is told to the
    // undelivered handlers if it was sent reliably.
    return true;
}

bool MeetingDataChannel::sendSealed(const QByteArray &payload)
{
    MtE2eeLink *link = e2eeLink();
    // Sealed or not at all: there is no fallback to a plain publish, and false leaves the next
    // step to the caller. The order matters, as the link is tested for null before it is used.
    return m_host.inRoom() && m_host.room() && link && link->hasSession() && link->sendSealed(payload);
}

bool MeetingDataChannel::isE2EE() const
{
    return m_answers.isE2EE && m_answers.isE2EE();
}

std::function<void()> MeetingDataChannel::tellUndelivered(const QString &topic, const QByteArray &payload, bool reliable)
{
    // Lossy data is allowed to be lost.
    if (!reliable)
        return nullptr;
    QPointer<MeetingDataChannel> self(this);
    // Topic and payload are captured by value, since the caller's references are long gone when a
    // loss is reported.
    return [self, topic, payload] {
        if (!self)
            return;
        // Runs over a copy of the list, so a handler may change the registered ones without
        // upsetting the loop.
        for (const MeetingBridge::UndeliveredHandler &h : std::vector(self->m_undelivered))
            h(topic, payload);
    };
}

// A packet passes the sender checks, the encryption core, the decoding, the test for kinds that
// must be sealed and the type test, in that order. The first check that fails records the drop and
// ends the work; a packet the core takes also goes no further.
void MeetingDataChannel::onDataPacket(const QByteArray &payload, const QString &topic,
                                      const std::optional<QString> &sender, const QString &senderName)
{
    using R = MtDataDrops::Reason;
    MtE2eeLink *link = e2eeLink();
    // In an end-to-end session only the service's own kinds may come without a sender.
    if (!sender && link && !MtE2eeGate::keepServerPacket(payload, topic)) {
        gateDrop(QStringLiteral("no sender in an end-to-end session"), topic);
        return;
    }
    if (sender) {
        // No sender and an empty sender are different things. Further on a missing sender becomes
        // an empty identity, which is read as the service, so a participant packet with an empty
        // one must end here.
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
    // Reached when there is no session or the core did not want the packet; from here on it is
    // treated as plain JSON.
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
            gateDrop(QStringLiteral("a whiteboard message that was not sealed"), topic);
            return;
        }
        // The service's own packets come without a sender and are never sealed.
        if (sender && MtDataPacket::travelsSealed(packet)) {
            gateDrop(QStringLiteral("an annotation or remote-control message that was not sealed"), topic);
            return;
        }
    }
    const QJsonValue type = packet.value(QStringLiteral("type"));
    // An empty type counts as none. The result matters only for packets without a topic, and
    // seat-moved and whiteboard packets are exempt from that test.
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
    // The rights are checked before a handler sees the packet, so the listeners by topic and the
    // routes by type are covered by the same test.
    if (!admits(MeetingDataRights::kindOf(packet, topic), sender))
        return;
    QPointer<MeetingDataChannel> self(this);
    // Works on a copy, since a handler may register or remove others. It may even destroy this
    // object, hence the test after each call.
    for (const MeetingBridge::DataHandler &handler : std::vector(m_handlers)) {
        handler(topic, payload, sender);
        if (!self)
            return;
    }
    // A missing sender is passed on as an empty identity, which onDataMessage() and nameOf() take
    // for the service.
    if (dispatch)
        onDataMessage(sender.value_or(QString()), senderName, packet);
}

bool MeetingDataChannel::peerPresent(const QString &identity) const
{
    return m_host.peer(identity) != nullptr;
}

MeetingDataRights::Role MeetingDataChannel::roleOf(const std::optional<QString> &sender) const
{
    using Role = MeetingDataRights::Role;
    // A packet without a sender comes from the service. A sender the room does not know gets the
    // Unknown role and not a guest's rights.
    if (!sender)
        return Role::Service;
    const auto p = m_host.peer(*sender);
    return p ? MeetingDataRights::roleOf(p->identity(), p->metadata()) : Role::Unknown;
}

bool MeetingDataChannel::admits(const QString &kind, const std::optional<QString> &sender)
{
    const MeetingDataRights::Role role = roleOf(sender);
    if (MeetingDataRights::allows(kind, role))
        return true;
    // The refusal is recorded with kind and role; a missing sender appears there as an empty
    // identity.
    m_refusals.refuse(sender.value_or(QString()), kind, role);
    return false;
}

QString MeetingDataChannel::nameOf(const QString &identity, const QString &roomName) const
{
    // The service speaks as the host; a participant the room names nothing is not passed off as one.
    if (identity.isEmpty())
        return roomName.isEmpty() ? QStringLiteral("Host") : roomName;
    // For a participant the tile's name wins, then the name that came with the packet, then the
    // room's. With "Sam" on the tile and "Sam B" in the packet the result is "Sam".
    const QList<MtTileModel> tiles = m_answers.tiles ? m_answers.tiles() : QList<MtTileModel>();
    const auto tile = std::find_if(tiles.begin(), tiles.end(), [&](const MtTileModel &t) { return t.id == identity; });
    if (tile != tiles.end() && !tile->name.isEmpty())
        return tile->name;
    if (!roomName.isEmpty())
        return roomName;
    if (const auto p = m_host.peer(identity); p && !p->name().isEmpty())
        return p->name();
    return QStringLiteral("A participant");
}

bool MeetingDataChannel::tileShown(const QString &identity) const
{
    if (identity.isEmpty())
        return false;
    const QList<MtTileModel> tiles = m_answers.tiles ? m_answers.tiles() : QList<MtTileModel>();
    // Screen tiles and the user's own tile do not count, so an identity seen only through its
    // shared screen gives false.
    return std::any_of(tiles.begin(), tiles.end(),
                       [&](const MtTileModel &t) { return !t.isScreen && !t.isSelf && t.id == identity; });
}

bool MeetingDataChannel::sharesScreen(const QString &identity) const
{
    tandro::room::RoomClient *room = m_host.room();
    if (identity.isEmpty() || !room)
        return false;
    // A paused share stays published, muted, and has no tile: the publication says who shares.
    for (const auto &p : room->remoteParticipants())
        if (p->identity() == identity)
            return p->firstScreenSharePublication() != nullptr;
    // Only remote participants are searched, so an identity not among them counts as not sharing.
    return false;
}

void MeetingDataChannel::onDataMessage(const QString &fromId, const QString &fromName, const QJsonObject &packet)
{
    // Honoured only with an empty identity, that is from the service. The same packet from a
    // participant goes on to the lookup by type like any other.
    if (fromId.isEmpty() && MtDataPacket::isSeatMoved(packet)) {
        m_host.seatMoved();
        return;
    }
    const QString type = MtJson::str(packet, QStringLiteral("type"));
    // A packet with no type or no route is ignored without a report. That is normal for packets on
    // a topic, which the handlers in deliver() have already seen.
    const auto it = m_routes.constFind(type);
    if (type.isEmpty() || it == m_routes.cend())
        return;
    // A copy: the handler may replace the routes.
    const Handler handler = *it;
    handler({fromId, nameOf(fromId, fromName), packet});
}

void MeetingDataChannel::onLayout(const Packet &p)
{
    const int layout = ScLayoutNames::fromMode(MtJson::str(p.body, QStringLiteral("mode")));
    // Mode and sender are both compared: a repeat from the same person is silent, but the same
    // mode from someone else is signalled again.
    if (m_remoteLayout == layout && m_layoutFrom == p.fromId)
        return;
    m_remoteLayout = layout;
    m_layoutFrom = p.fromId;
    emit layoutChanged();
}

void MeetingDataChannel::onSharePaused(const Packet &p)
{
    // Told by the one who shares: anyone else would speak for a share that is not theirs.
    if (!sharesScreen(p.fromId))
        return;
    // Without a usable flag the packet counts as a resumed share, and the notice says so.
    const bool paused = MtJson::flag(p.body, QStringLiteral("paused")).value_or(false);
    m_host.noticeFor(paused ? p.name + QStringLiteral(" has paused the screen share.")
                            : p.name + QStringLiteral(" resumed the screen share."),
                     2500);
}
