// What the meeting does with each room event; disconnection and network loss.
#include "MeetingSession.h"
#include "MeetingSessionState.h"

#include "MeetingSettings.h"
#include "MtRun.h"
#include "MtText.h"
#include "SettingsStore.h"

#include "TdxLog.h"

#include "RoomClient.h"

namespace {

// An earlier seat move or encryption removal explains a disconnect for this long. With the seat
// moved 10 s before a code 502, the card reads AnotherDevice; at 16 s it reads Removed.
constexpr qint64 kSeatMovedWindowMs = 15000;
// Both limits count whole seconds from the first Reconnecting event, not from each other: the card
// comes at 20 s and the meeting is given up at 80 s, 60 s later. The log line in netLossTick
// spells out the 80, so it has to change with the constant.
constexpr qint64 kNetCardSeconds = 20;
constexpr qint64 kNetGiveUpSeconds = 80;

// An unset moment is never recent, and exactly 15000 ms still counts.
bool recent(const std::optional<QDateTime> &at, const QDateTime &now)
{
    return at && at->msecsTo(now) <= kSeatMovedWindowMs;
}

} // namespace

// Turns one room event into calls on the features that depend on it. Most cases change the tile or
// the media first and then tell encryption and the host tools, so a new kind has to choose which
// of these it makes stale.
void MeetingSession::handle(const MtRoomEvent &event)
{
    using K = MtRoomEvent::Kind;
    // Handled ahead of the phase check because onDisconnected makes its own, together with the
    // checks for leaving and for media still connecting.
    if (event.kind == K::Disconnected) {
        m_d->onDisconnected(event.code, event.message);
        return;
    }
    // Outside the room phase an event is dropped, not queued, so a late one cannot touch the
    // features after the room has gone.
    if (!m_d->mtPhase.is(MtPhase::Kind::Room))
        return;
    switch (event.kind) {
    case K::Joined: {
        // A recorder, or the host's own other seat, comes unannounced.
        const bool unseen = event.identity.startsWith(QLatin1String("EG_")) ||
                            (m_d->isHost && event.identity.startsWith(QLatin1String("host-")) &&
                             event.identity.endsWith(QLatin1String("-native")));
        // Unseen identities skip only the log line, the cue, the recorder and the hand; their tile
        // and the participants are still refreshed. The "host-…-native" form is unseen for the
        // host alone, and a guest gets it announced like any other peer.
        if (!unseen) {
            TdxLog::line(QStringLiteral("meeting: ") +
                         (event.name.isEmpty() ? QStringLiteral("a participant") : event.name) +
                         QStringLiteral(" joined"));
            m_d->features->roomInfo->joinLeaveSound(event.identity, true);
            m_d->features->recorder->peerJoined(event.identity);
            // A peer that comes (back) learns this seat's hand, which it only hears as data.
            m_d->features->reactions->announceHand({event.identity});
        }
        m_d->features->tiles->refreshTile(event.identity);
        m_d->features->encryption->onRoomChanged();
        m_d->features->hostTools->refreshParticipants();
        break;
    }
    // The features that keep something per identity are told of the departure first; then the
    // tiles are rebuilt as a whole, where a join refreshes just one.
    case K::Left:
        m_d->features->encryption->onParticipantLeft(event.identity);
        m_d->features->reactions->peerLeft(event.identity);
        m_d->features->chat->peerLeft(event.identity);
        m_d->features->tiles->rebuildTiles();
        m_d->features->encryption->onRoomChanged();
        m_d->features->hostTools->refreshParticipants();
        m_d->features->recorder->peerLeft(event.identity);
        if (!event.identity.startsWith(QLatin1String("EG_")))
            m_d->features->roomInfo->joinLeaveSound(event.identity, false);
        break;
    case K::Speakers:
        m_d->features->tiles->setSpeakers(event.speakers);
        break;
    case K::Recording:
        m_d->onRoomInfo(event.flag);
        m_d->features->encryption->onRoomChanged();
        break;
    // An empty or unchanged name leaves roomName alone, so a repeated event neither signals nor
    // logs again. Renames of others go straight to the refreshes.
    case K::Renamed:
        // The own tile and row follow the name the others now see.
        if (event.local && !event.name.isEmpty() && event.name != selfName()) {
            m_d->set(m_d->roomName, event.name, &MeetingSession::whoWhereChanged);
            TdxLog::line(QStringLiteral("meeting: the room renamed this participant"));
        }
        m_d->features->tiles->refreshTile(event.identity);
        m_d->features->encryption->onRoomChanged();
        m_d->features->hostTools->refreshParticipants();
        break;
    case K::MetadataChanged:
    case K::PermissionsChanged:
        m_d->features->encryption->onRoomChanged();
        m_d->features->hostTools->refreshParticipants();
        break;
    case K::Quality:
        m_d->features->tiles->refreshTile(event.identity);
        break;
    case K::TrackPublished:
    case K::TrackUnpublished:
        // Both kinds share this path, so attachVideoFx is also called when the own camera track is
        // unpublished.
        if (event.local) {
            m_d->features->localMedia->syncLocalAv();
            if (event.track.source == tandro::room::TrackSource::Camera)
                m_d->features->localMedia->attachVideoFx();
        }
        m_d->features->tiles->refreshTile(event.identity);
        m_d->features->encryption->onRoomChanged();
        m_d->features->hostTools->refreshParticipants();
        break;
    case K::TrackSubscribed:
        m_d->features->tiles->refreshTile(event.identity);
        // A voice that comes while computer audio is left stays silent.
        if (event.track.kind == tandro::room::TrackKind::Audio && m_d->features->localMedia->audioLeft())
            m_d->features->localMedia->leaveAudioAgain();
        m_d->features->encryption->onRoomChanged();
        break;
    case K::TrackUnsubscribed:
        m_d->features->tiles->refreshTile(event.identity);
        m_d->features->encryption->onRoomChanged();
        break;
    case K::TrackMuted:
        if (event.local)
            m_d->features->localMedia->syncLocalAv();
        m_d->features->tiles->refreshTile(event.identity);
        m_d->features->hostTools->refreshParticipants();
        break;
    case K::MutedByServer:
        m_d->features->localMedia->mutedByServer(event.track.source);
        m_d->features->tiles->refreshTile(event.identity);
        m_d->features->hostTools->refreshParticipants();
        break;
    case K::Data:
        m_d->features->dataChannel->onDataPacket(event.payload, event.topic, event.sender, event.name);
        break;
    case K::Reconnecting:
        // Only the first Reconnecting of a loss sets the moment. A second one 30 s later must not
        // restart the count, or the 80 s limit would keep moving away. The recorder hold and the
        // encryption notice below run for each event.
        if (!m_d->netLostAt) {
            m_d->netLostAt = m_d->deps.clock->now();
            TdxLog::line(event.flag ? QStringLiteral("meeting: the meeting server went away - rejoining on its own")
                                    : QStringLiteral("meeting: the connection dropped - reconnecting quietly"));
            // A server that went away is no blip of this network: the card says so at once.
            m_d->cards->setNetServerAway(event.flag);
            if (event.flag)
                m_d->cards->setNetCard(true);
        }
        // Nothing of the meeting reaches this seat meanwhile: the recording waits for it.
        m_d->features->recorder->holdForLoss();
        m_d->features->encryption->onConnectionChanged();
        break;
    case K::Reconnected:
        if (m_d->netLostAt)
            TdxLog::line(QStringLiteral("meeting: the connection is back"));
        // Must be cleared along with the card: netLossTick would otherwise show the card again on
        // its next run and tear the meeting down at 80 s, although the connection is back.
        m_d->netLostAt.reset();
        m_d->cards->setNetCard(false);
        m_d->cards->setNetServerAway(false);
        // The own media state and all tiles are read anew here, as changes made during the loss
        // did not come through as events.
        m_d->features->localMedia->syncLocalAv();
        m_d->features->tiles->rebuildTiles();
        m_d->features->recorder->resumeAfterLoss();
        // What the others only hear as data goes to them again: a rejoin made this seat new to them.
        m_d->features->reactions->announceHand({});
        m_d->features->encryption->onConnectionChanged();
        break;
    case K::Cryptor:
        m_d->features->encryption->cryptorState(event.identity, event.state);
        break;
    // Already handled above; the case stays so that the switch, which has no default, names this
    // kind too.
    case K::Disconnected:
        break;
    }
}

// Settles how a meeting ends that this seat did not leave itself: it sorts the code, takes a copy
// of the circumstances, tears down, and only then picks the screen. While a departure is under way
// it returns at once, so a second disconnect cannot start another tear-down.
void MeetingSession::State::onDisconnected(int code, const QString &message)
{
    if (!mtPhase.is(MtPhase::Kind::Room) || leaving || mediaConnecting)
        return;
    const QDateTime now = deps.clock->now();
    // Only code -1 is ignored inside this window; a server code such as 502 still ends the
    // meeting.
    if (code == -1 && ignoreDisconnectUntil.isValid() && now < ignoreDisconnectUntil)
        return;
    TdxLog::line(QStringLiteral("meeting: disconnected by the server - ") + message);
    enum class Cls { OtherSeat, Removed, RoomEnded, Lost };
    // Any code other than these three counts as a lost connection, including -1 once the window
    // has passed.
    const Cls cls = code == 500   ? Cls::OtherSeat
                    : code == 502 ? Cls::Removed
                    : code == 503 ? Cls::RoomEnded
                                  : Cls::Lost;
    // The circumstances are read now and captured by value, so the outcome rests on the moment of
    // the disconnect and not on what the tear-down leaves behind.
    const bool endingAll = endingForAll;
    const bool seatMoved = recent(seatMovedAt, now);
    // Used up by this disconnect, so that the same move cannot explain a later one.
    seatMovedAt.reset();
    const bool e2eeRefused = recent(e2eeRemovedAt, now);
    e2eeRemovedAt.reset();
    leaving = true;
    afterTearDown([cls, endingAll, seatMoved, e2eeRefused](MeetingSession &self) {
        // Cleared before any branch, since every outcome needs it and a flag left set would make
        // onDisconnected ignore the next meeting's disconnects.
        self.m_d->leaving = false;
        // The order decides. Ending for all goes home without a card, whatever the code. A recent
        // encryption removal comes next, unless the room has ended: code 502 within 15 s of it
        // gives a failure text, code 503 gives MeetingEnded.
        if (endingAll) {
            self.goHome();
        } else if (e2eeRefused && cls != Cls::RoomEnded &&
                   !MeetingSettings::read(self.m_d->hubs.settings).e2ee) {
            self.setMtPhase(MtPhase::failed(MtText::e2eeSettingOff(true)));
        } else if (e2eeRefused && cls != Cls::RoomEnded) {
            self.setMtPhase(MtPhase::failed(QStringLiteral(
                "The host switched this meeting to end-to-end encryption, and this version of Tandro cannot take "
                "part in end-to-end encrypted meetings yet. Ask the host to switch back to Standard encryption, then "
                "join again.")));
        } else if (cls == Cls::OtherSeat) {
            self.m_d->showStatus(MtStatusCard::AnotherDevice);
        } else if (cls == Cls::Removed) {
            self.m_d->showStatus(seatMoved ? MtStatusCard::AnotherDevice : MtStatusCard::Removed);
        } else if (cls == Cls::RoomEnded) {
            self.m_d->showStatus(MtStatusCard::MeetingEnded);
        } else {
            self.m_d->showStatus(seatMoved ? MtStatusCard::AnotherDevice : MtStatusCard::ConnectionLost);
        }
    });
}

// Measures the loss against the clock instead of counting calls, so a late or skipped tick does
// not stretch the limits. From 20 s up to 79 s each call asks for the card again.
void MeetingSession::State::netLossTick()
{
    if (!netLostAt)
        return;
    const qint64 lost = netLostAt->secsTo(deps.clock->now());
    // The larger limit is tested first; the other way round, 80 s would match the 20 s branch and
    // the meeting would never be given up.
    if (lost >= kNetGiveUpSeconds) {
        TdxLog::line(QStringLiteral("meeting: still not connected after 80 s - the connection lost card"));
        // Without this the next tick would still see a loss of over 80 s and start a second
        // tear-down.
        netLostAt.reset();
        cards->setNetCard(false);
        cards->setNetServerAway(false);
        // Makes onDisconnected return early for a disconnect that arrives during the tear-down, so
        // ConnectionLost stays the outcome.
        leaving = true;
        afterTearDown([](MeetingSession &self) {
            self.m_d->leaving = false;
            self.m_d->showStatus(MtStatusCard::ConnectionLost);
        });
    } else if (lost >= kNetCardSeconds) {
        cards->setNetCard(true);
    }
}
