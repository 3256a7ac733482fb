// The meeting's data side as the session's life cycle reaches it: made with the session, reset
// on room entry, started when connected and stopped on tear-down.
#include "MeetingSession.h"

#include "MtJson.h"

#include "ShListModel.h"

void MeetingSession::initDataSide()
{
    m_dataChannel = new MeetingDataChannel(*this);
    m_chatFeature = new MeetingChat(*this);
    m_reactions = new MeetingReactions(*this);
    m_partModel =
        new ShListModel({"identity", "name", "label", "micOn", "camOn", "cohost", "isHost", "isMe", "sharing", "hand"},
                        "identity", this);
    m_waiterModel = new ShListModel({"id", "name"}, "id", this);
}

QObject *MeetingSession::partModel() const
{
    return m_partModel;
}
QObject *MeetingSession::waiterModel() const
{
    return m_waiterModel;
}

void MeetingSession::send(const QString &topic, const QByteArray &payload, bool reliable)
{
    m_dataChannel->send(topic, payload, reliable);
}

void MeetingSession::dataOnRoomEntry()
{
    m_dataChannel->onRoomEntry();
    m_recorder->onRoomEntry();
    m_policy.dmMuteOnEntry = false;
    m_policy.dmEntryMuted.clear();
    m_policy.dmEntryDue.clear();
    // The room's switches start from what the grant says of them; the service's packets follow.
    if (m_grantSettings) {
        if (const auto waiting = MtJson::flag(*m_grantSettings, QStringLiteral("waitingRoom"))) {
            MtSecurity next = m_security;
            next.waitingRoom = *waiting;
            setSecurity(next);
        }
    }
}

void MeetingSession::dataOnConnected()
{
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
    set(m_recPaused, false);
}

void MeetingSession::dataOnTearDown()
{
    if (m_hostWaitTimer)
        m_hostWaitTimer->cancel();
    m_hostWaitTimer.reset();
    m_policy.dmEntryDue.clear();
    recTearDown();
}
