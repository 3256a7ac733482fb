// The meeting's data side as the session's life cycle reaches it: made with the session, reset
// on room entry and stopped on tear-down.
#include "MeetingSession.h"

#include "MtJson.h"
#include "MtSounds.h"
#include "MtText.h"

#include "TdxLog.h"

void MeetingSession::initDataSide()
{
    m_dataChannel = new MeetingDataChannel(
        {.inRoom = [this] { return inRoom(); },
         .room = [this] { return room(); },
         .e2eeLink = [this] { return m_encryption->e2eeLink(); },
         .gateDrop = [this](const QString &why, const QString &topic) { m_encryption->gateDrop(why, topic); },
         .tiles = [this] { return m_tileFeature->tileList(); },
         .notice = [this](const QString &text) { showNotice(text, 2500, noticeKind(text)); },
         .seatMoved =
             [this] {
                 setSeatMovedAt(m_deps.clock->now());
                 TdxLog::line(QStringLiteral("meeting: the server says this meeting was moved to another device"));
             }},
        this);
    m_chatFeature = new MeetingChat(
        *m_deps.clock,
        {.inRoom = [this] { return inRoom(); },
         .isHost = [this] { return isHost(); },
         .meetingId = [this] { return meetingId(); },
         .chatToken = [this] { return m_chatToken; },
         .chatIdentity = [this] { return m_chatIdentity; },
         .security = [this] { return m_hostTools->security(); },
         .present = [this](const QString &identity) { return m_dataChannel->tileShown(identity); },
         .sendRoomData = [this](const QString &type, const QVariantMap &fields,
                                const QStringList &to) { m_dataChannel->sendRoomData(type, fields, to); },
         .announce = [this](const QString &kind, const QString &text,
                            bool hostOnly) { a11yAnnounce(kind, text, hostOnly); },
         .chime = [this] { sounds().play(MtSounds::Chat, m_devices->speakerId()); },
         .notice = [this](const QString &text) { showNotice(text, 2500, noticeKind(text)); },
         .preview = [this](const QString &text) { showNotice(text, 2500, 0); }},
        this);
    m_reactions = new MeetingReactions(
        *m_tileFeature, *m_deps.clock,
        {.inRoom = [this] { return inRoom(); },
         .isHost = [this] { return isHost(); },
         .sendRoomData = [this](const QString &type, const QVariantMap &fields,
                                const QStringList &to) { m_dataChannel->sendRoomData(type, fields, to); },
         .refreshParticipants = [this] { m_hostTools->refreshParticipants(); },
         .announce = [this](const QString &kind, const QString &text,
                            bool hostOnly) { a11yAnnounce(kind, text, hostOnly); },
         .handChime = [this] { sounds().play(MtSounds::Hand, m_devices->speakerId()); },
         .notice = [this](const QString &text) { showNotice(text, 2500, noticeKind(text)); }},
        this);
    routeDataPackets();
}

// Each kind of packet goes to the feature that owns it, from the senders it may come from.
void MeetingSession::routeDataPackets()
{
    using From = MeetingDataChannel::From;
    using Packet = MeetingDataChannel::Packet;
    MeetingDataChannel &in = *m_dataChannel;
    in.route(QStringLiteral("chat"), From::Anyone,
             [this](const Packet &p) { m_chatFeature->receive(p.fromId, p.name, p.body); });
    in.route(QStringLiteral("reaction"), From::Anyone, [this](const Packet &p) {
        const QJsonValue emoji = p.body.value(QStringLiteral("emoji"));
        if (!emoji.isString() || emoji.toString().isEmpty() || emoji.toString().size() > 16)
            return;
        m_reactions->showReaction(emoji.toString(), p.name, p.fromId);
    });
    in.route(QStringLiteral("hand"), From::Participant, [this](const Packet &p) {
        m_reactions->handFrom(p.fromId, p.name, MtJson::flag(p.body, QStringLiteral("raised")).value_or(false));
    });
    in.route(QStringLiteral("lower_hand"), From::HostAuthority, [this](const Packet &) {
        if (!m_isHost)
            m_reactions->loweredByHost();
    });
    // The room's switches and its recording, as the service announces them.
    in.route(QStringLiteral("security"), From::Service, [this](const Packet &p) {
        if (const auto sec = MtJson::object(p.body, QStringLiteral("security")))
            m_hostTools->applySecurity(*sec);
        if (const auto rec = MtJson::object(p.body, QStringLiteral("recording")))
            m_recorder->recApplyMeta(*rec);
    });
    in.route(QStringLiteral("recording"), From::Service, [this](const Packet &p) {
        m_recorder->recApplyMeta(MtJson::object(p.body, QStringLiteral("recording")).value_or(p.body));
    });
    in.route(MeetingRecording::kLocalPacket, From::Participant,
             [this](const Packet &p) { m_recorder->onPeerLocal(p.fromId, p.name, p.body); });
    in.route(
        QStringLiteral("e2ee_mode"), From::Service, [this](const Packet &p) { m_encryption->modeOnPacket(p.body); },
        QStringLiteral("security: ignored an e2ee_mode sent by a participant"));
    // Only the service tells, and only the meeting's hosts.
    in.route(QStringLiteral("e2ee_refused"), From::Service, [this](const Packet &p) {
        const QString text = MtText::e2eeRefused(MtJson::str(p.body, QStringLiteral("name")));
        TdxLog::line(QStringLiteral("e2ee mode: the server kept out a participant whose app does not encrypt"));
        showNotice(text, 6000, noticeKind(text));
    });
    // What the host decides for this participant.
    in.route(QStringLiteral("moved_to_waiting"), From::Service, [this](const Packet &p) {
        if (!m_isHost)
            movedToWaiting(MtJson::str(p.body, QStringLiteral("waitId")));
    });
    in.route(
        QStringLiteral("meeting_ended"), From::HostAuthority,
        [this](const Packet &) {
            if (!m_isHost && !m_endingForAll)
                meetingEndedByHost();
        },
        QStringLiteral("security: ignored a meeting_ended sent by a non-host participant"));
    in.route(QStringLiteral("ask_unmute"), From::Service, [this](const Packet &) {
        if (!m_isHost)
            askedToUnmute();
    });
    in.route(QStringLiteral("suspended"), From::Service, [this](const Packet &) {
        if (m_isHost)
            return;
        const QString text = QStringLiteral("The host has suspended participant activities.");
        showNotice(text, 2500, noticeKind(text));
    });
    in.route(QStringLiteral("anno_allow"), From::HostAuthority,
             [this](const Packet &p) { m_tileFeature->annoAllowedFrom(p.body); });
    in.route(QStringLiteral("anno"), From::Anyone,
             [this](const Packet &p) { m_tileFeature->annoFrom(p.fromId, p.body); });
}

void MeetingSession::send(const QString &topic, const QByteArray &payload, bool reliable)
{
    m_dataChannel->send(topic, payload, reliable);
}

bool MeetingSession::sendTo(const QString &topic, const QByteArray &payload, const QStringList &to, bool reliable)
{
    if (!inRoom() || !room() || to.isEmpty())
        return false;
    m_dataChannel->publishRaw(payload, topic, to, reliable, nullptr);
    return true;
}

bool MeetingSession::sendSealed(const QByteArray &payload)
{
    MtE2eeLink *link = m_encryption->e2eeLink();
    return inRoom() && room() && link && link->hasSession() && link->sendSealed(payload);
}

void MeetingSession::dataOnRoomEntry()
{
    m_chatFeature->onRoomEntry();
    m_reactions->onRoomEntry();
    m_recorder->onRoomEntry();
    // The room's switches start from what the grant says of them; the service's packets follow.
    if (m_grantSettings) {
        if (const auto waiting = MtJson::flag(*m_grantSettings, QStringLiteral("waitingRoom"))) {
            MtSecurity next = m_hostTools->security();
            next.waitingRoom = *waiting;
            m_hostTools->setSecurity(next);
        }
    }
}

void MeetingSession::dataOnConnected()
{
    if (m_isHost)
        m_hostTools->startWaitingPoll();
    m_hostTools->refreshParticipants();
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
