// The meeting's data side as the session's life cycle reaches it: made with the session, reset
// on room entry and stopped on tear-down.
#include "MeetingSession.h"

#include "MtJson.h"
#include "MtSounds.h"

void MeetingSession::initDataSide()
{
    m_dataChannel = new MeetingDataChannel(*this);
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
    m_dataChannel->onRoomEntry();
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
