// What the meeting does with each room event; disconnection and network loss.
#include "MeetingSession.h"

#include "MtRun.h"
#include "MtText.h"
#include "SettingsStore.h"

#include "TdxLog.h"

#include "RoomClient.h"

namespace {

constexpr qint64 kSeatMovedWindowMs = 15000;
constexpr qint64 kNetCardSeconds = 20;
constexpr qint64 kNetGiveUpSeconds = 80;

bool recent(const std::optional<QDateTime> &at, const QDateTime &now)
{
    return at && at->msecsTo(now) <= kSeatMovedWindowMs;
}

} // namespace

void MeetingSession::handle(const MtRoomEvent &event)
{
    using K = MtRoomEvent::Kind;
    if (event.kind == K::Disconnected) {
        onDisconnected(event.code, event.message);
        return;
    }
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    switch (event.kind) {
    case K::Joined:
        if (event.identity.startsWith(QLatin1String("EG_")))
            return;
        if (m_isHost && event.identity.startsWith(QLatin1String("host-")) &&
            event.identity.endsWith(QLatin1String("-native")))
            return;
        TdxLog::line(QStringLiteral("meeting: ") +
                     (event.name.isEmpty() ? QStringLiteral("a participant") : event.name) + QStringLiteral(" joined"));
        m_roomInfo->joinLeaveSound(event.identity, true);
        m_recorder->peerJoined(event.identity);
        break;
    case K::Left:
        m_encryption->onParticipantLeft(event.identity);
        m_reactions->peerLeft(event.identity);
        m_chatFeature->peerLeft(event.identity);
        m_hostTools->refreshParticipants();
        m_recorder->peerLeft(event.identity);
        if (!event.identity.startsWith(QLatin1String("EG_")))
            m_roomInfo->joinLeaveSound(event.identity, false);
        break;
    case K::Speakers:
        m_tileFeature->setSpeakers(event.speakers);
        break;
    case K::Recording:
        onRoomInfo(event.flag);
        m_encryption->onRoomChanged();
        break;
    case K::Changed:
        m_localMedia->syncLocalAv();
        m_localMedia->attachVideoFx();
        m_tileFeature->rebuildTiles();
        if (m_localMedia->audioLeft())
            m_localMedia->leaveAudioAgain();
        m_encryption->onRoomChanged();
        m_hostTools->refreshParticipants();
        break;
    case K::Quality:
        m_tileFeature->rebuildTiles();
        break;
    case K::Data:
        m_dataChannel->onDataPacket(event.payload, event.topic, event.sender, event.name);
        break;
    case K::Reconnecting:
        if (!m_netLostAt) {
            m_netLostAt = m_deps.clock->now();
            TdxLog::line(QStringLiteral("meeting: the connection dropped - reconnecting quietly"));
        }
        m_encryption->onConnectionChanged();
        break;
    case K::Reconnected:
        if (m_netLostAt)
            TdxLog::line(QStringLiteral("meeting: the connection is back"));
        m_netLostAt.reset();
        set(m_netCard, false, &MeetingSession::cardsChanged);
        m_localMedia->syncLocalAv();
        m_tileFeature->rebuildTiles();
        m_encryption->onConnectionChanged();
        break;
    case K::Cryptor:
        m_encryption->cryptorState(event.identity, event.state);
        break;
    default:
        break;
    }
}

void MeetingSession::onDisconnected(int code, const QString &message)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || m_leaving || m_mediaConnecting)
        return;
    const QDateTime now = m_deps.clock->now();
    if (code == -1 && m_ignoreDisconnectUntil.isValid() && now < m_ignoreDisconnectUntil)
        return;
    TdxLog::line(QStringLiteral("meeting: disconnected by the server - ") + message);
    enum class Cls { OtherSeat, Removed, RoomEnded, Lost };
    const Cls cls = code == 500   ? Cls::OtherSeat
                    : code == 502 ? Cls::Removed
                    : code == 503 ? Cls::RoomEnded
                                  : Cls::Lost;
    const bool endingForAll = m_endingForAll;
    const bool seatMoved = recent(m_seatMovedAt, now);
    m_seatMovedAt.reset();
    const bool e2eeRefused = recent(m_e2eeRemovedAt, now);
    m_e2eeRemovedAt.reset();
    m_leaving = true;
    afterTearDown([cls, endingForAll, seatMoved, e2eeRefused](MeetingSession &self) {
        self.m_leaving = false;
        if (endingForAll) {
            self.goHome();
        } else if (e2eeRefused && cls != Cls::RoomEnded &&
                   !SettingsStore::shared().boolValue(QStringLiteral("experimental.e2ee"), false)) {
            self.setMtPhase(MtPhase::failed(MtText::e2eeSettingOff(true)));
        } else if (e2eeRefused && cls != Cls::RoomEnded) {
            self.setMtPhase(MtPhase::failed(QStringLiteral(
                "The host switched this meeting to end-to-end encryption, and this version of Tandro cannot take "
                "part in end-to-end encrypted meetings yet. Ask the host to switch back to Standard encryption, then "
                "join again.")));
        } else if (cls == Cls::OtherSeat) {
            self.showStatus(MtStatusCard::AnotherDevice);
        } else if (cls == Cls::Removed) {
            self.showStatus(seatMoved ? MtStatusCard::AnotherDevice : MtStatusCard::Removed);
        } else if (cls == Cls::RoomEnded) {
            self.showStatus(MtStatusCard::MeetingEnded);
        } else {
            self.showStatus(seatMoved ? MtStatusCard::AnotherDevice : MtStatusCard::ConnectionLost);
        }
    });
}

void MeetingSession::netLossTick()
{
    if (!m_netLostAt)
        return;
    const qint64 lost = m_netLostAt->secsTo(m_deps.clock->now());
    if (lost >= kNetGiveUpSeconds) {
        TdxLog::line(QStringLiteral("meeting: still not connected after 80 s - the connection lost card"));
        m_netLostAt.reset();
        set(m_netCard, false, &MeetingSession::cardsChanged);
        m_leaving = true;
        afterTearDown([](MeetingSession &self) {
            self.m_leaving = false;
            self.showStatus(MtStatusCard::ConnectionLost);
        });
    } else if (lost >= kNetCardSeconds) {
        set(m_netCard, true, &MeetingSession::cardsChanged);
    }
}
