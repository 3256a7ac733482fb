/*
 * Plays the media server inside the process: rooms and test code call the hub, which updates its
 * member lists and posts the resulting events to the rooms concerned. State changes happen at once
 * in the caller, while rooms hear of them later from their event loops, so a hub method never
 * re-enters a room through an event. A room entry is created by the first join and erased when its
 * last member goes or it is shut down. A timer compares microphone levels and reports a change of
 * speakers.
 */
#include "LoopbackHub.h"

#include "../LocalAudioTrack.h"
#include "../LocalTrackPublication.h"
#include "LoopbackRoom.h"

#include <algorithm>
#include <cmath>

namespace tandro::room {

namespace {

constexpr int kSpeakerIntervalMs = 100;

} // namespace

LoopbackHub::LoopbackHub(QObject *parent)
    : QObject(parent)
{
    // Only the interval is set here; the timer starts with a join or with setSpeakerTimerEnabled.
    m_speakerTimer.setInterval(kSpeakerIntervalMs);
    connect(&m_speakerTimer, &QTimer::timeout, this, &LoopbackHub::evaluateSpeakers);
}

LoopbackHub::~LoopbackHub() = default;

LoopbackHub &LoopbackHub::shared()
{
    // Built on the first call, so the hub and its timer belong to the thread that makes that call.
    static LoopbackHub hub;
    return hub;
}

void LoopbackHub::addKey(const QString &apiKey, const QByteArray &secret)
{
    m_keys.insert(apiKey, secret);
}

QString LoopbackHub::roomKey(const QString &url, const QString &room)
{
    // The line break keeps pairs apart that would join to the same text: "ab" with "c" and "a"
    // with "bc".
    return url + QLatin1Char('\n') + room;
}

QString LoopbackHub::nextSid(const char *prefix)
{
    // One counter serves every prefix, so numbers are not reused: a first room may get RM_1 and
    // the next track TR_2.
    return QLatin1String(prefix) + QString::number(++m_sid);
}

template <typename F> void LoopbackHub::post(LoopbackRoom *to, F &&call)
{
    // Queued even when hub and room share a thread, so the call runs after the current hub method
    // has returned. Qt drops the call if the room is destroyed first, which is why the lambdas may
    // capture the bare room pointer.
    QMetaObject::invokeMethod(to, std::forward<F>(call), Qt::QueuedConnection);
}

template <typename F> void LoopbackHub::tellOthers(LoopbackRoom *from, F call)
{
    HubRoom *room = roomOf(from);
    if (!room)
        return;
    // Identity and `call` are copied into each queued lambda, since both must outlast this
    // function. A publication captured in `call` therefore stays alive until the last member has
    // handled it.
    const QString identity = from->localParticipant().identity();
    for (LoopbackRoom *m : room->members)
        if (m != from)
            post(m, [m, identity, call] { call(m, identity); });
}

LoopbackHub::HubRoom *LoopbackHub::roomOf(LoopbackRoom *member)
{
    // Found by scanning the member lists; a room that has left or was thrown out gives null. The
    // pointer aims into m_rooms and must not be kept across an insertion or erasure there.
    for (auto it = m_rooms.begin(); it != m_rooms.end(); ++it)
        if (std::find(it->members.begin(), it->members.end(), member) != it->members.end())
            return &*it;
    return nullptr;
}

LoopbackRoom *LoopbackHub::find(const QString &identity) const
{
    // Searches every room, and QHash has no fixed order, so an identity must be unique across
    // rooms for the test switches to hit a certain participant.
    for (const HubRoom &room : m_rooms)
        for (LoopbackRoom *m : room.members)
            if (m->localParticipant().identity() == identity)
                return m;
    return nullptr;
}

LoopbackRoom *LoopbackHub::peer(LoopbackRoom *of, const QString &identity)
{
    if (HubRoom *room = roomOf(of))
        for (LoopbackRoom *m : room->members)
            if (m->localParticipant().identity() == identity)
                return m;
    return nullptr;
}

RoomResult<LoopbackHub::Joined> LoopbackHub::join(LoopbackRoom *member, const QString &url, const QString &roomName)
{
    // Refused before m_rooms is touched, so a failed join leaves no empty room behind.
    if (roomName.isEmpty())
        return roomError(RoomErrorKind::JoinFailure, QStringLiteral("The access token names no room."));
    HubRoom &room = m_rooms[roomKey(url, roomName)];
    // An empty sid marks an entry that operator[] has just created. Later joiners get the same sid
    // and creation time.
    if (room.sid.isEmpty()) {
        room.sid = nextSid("RM_");
        room.created = now();
    }
    const QString identity = member->localParticipant().identity();
    // The newer connection wins, as on a media server.
    for (LoopbackRoom *m : std::vector(room.members)) {
        if (m->localParticipant().identity() != identity)
            continue;
        removeMember(m);
        post(m, [m] { m->hubDisconnected({RoomErrorKind::DuplicateIdentity, QStringLiteral("duplicate identity")}); });
    }
    Joined joined{room.sid, room.created, room.recording, room.members};
    const LoopbackParticipantInfo info = member->localInfo();
    for (LoopbackRoom *m : room.members)
        post(m, [m, info] { m->hubJoined(info, {}); });
    // Added after the snapshot and the hubJoined posts, so the newcomer is neither listed among
    // its own `others` nor told of its own arrival.
    room.members.push_back(member);
    if (m_speakerTimerEnabled && !m_speakerTimer.isActive())
        m_speakerTimer.start();
    return joined;
}

void LoopbackHub::removeMember(LoopbackRoom *member)
{
    HubRoom *room = roomOf(member);
    if (!room)
        return;
    // Erased before the posts, so the leaving room gets no hubLeft about itself. Calling this for
    // a room that is no longer a member does nothing.
    std::erase(room->members, member);
    const QString identity = member->localParticipant().identity();
    for (LoopbackRoom *m : room->members)
        post(m, [m, identity] { m->hubLeft(identity); });
    // Keeps the stored order in step with the members: if a and b were speaking and a leaves, b
    // remains, and the next evaluation sends nothing while b alone still speaks.
    room->speakers.removeAll(identity);
    if (room->members.empty()) {
        // The entry doesn't hold its own key, so it is found by address. `room` is dangling after
        // the erase.
        for (auto it = m_rooms.begin(); it != m_rooms.end(); ++it) {
            if (&*it == room) {
                m_rooms.erase(it);
                break;
            }
        }
    }
    if (m_rooms.isEmpty())
        m_speakerTimer.stop();
}

void LoopbackHub::leave(LoopbackRoom *member)
{
    removeMember(member);
}

void LoopbackHub::published(LoopbackRoom *from, const std::shared_ptr<LocalTrackPublication> &publication)
{
    tellOthers(from,
               [publication](LoopbackRoom *m, const QString &identity) { m->hubPublished(identity, publication); });
}

void LoopbackHub::unpublished(LoopbackRoom *from, const QString &trackSid)
{
    tellOthers(from, [trackSid](LoopbackRoom *m, const QString &identity) { m->hubUnpublished(identity, trackSid); });
}

void LoopbackHub::mutedChanged(LoopbackRoom *from, const QString &trackSid, bool muted)
{
    tellOthers(from,
               [trackSid, muted](LoopbackRoom *m, const QString &identity) { m->hubMuted(identity, trackSid, muted); });
}

// The server's word is final: the participant is changed at once, and every member is told.
void LoopbackHub::infoChanged(LoopbackRoom *from, int changes)
{
    HubRoom *room = roomOf(from);
    if (!room)
        return;
    // A snapshot of the participant as it is now, so setters must change the participant before
    // calling this. The subject itself gets only the change flags, the others the full info and
    // quality.
    const LoopbackParticipantInfo info = from->localInfo();
    const ConnectionQuality quality = from->localParticipant().connectionQuality();
    for (LoopbackRoom *m : room->members) {
        if (m == from)
            post(m, [m, changes] { m->hubSelfInfo(changes); });
        else
            post(m, [m, info, quality] { m->hubInfo(info, quality); });
    }
}

RoomResult<void> LoopbackHub::sendData(LoopbackRoom *from, const QByteArray &payload, const QStringList &destinations,
                                       const QString &topic, bool reliable)
{
    HubRoom *room = roomOf(from);
    if (!room)
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    // Reported as success, as a sender of lossy data isn't told of a loss.
    if (!reliable && m_dropLossy)
        return {};
    const QString sender = from->localParticipant().identity();
    for (LoopbackRoom *m : room->members) {
        if (m == from || m->connectionState() != ConnectionState::Connected)
            continue;
        // An empty destination list means everyone but the sender; unknown identities are passed
        // over without an error.
        if (!destinations.isEmpty() && !destinations.contains(m->localParticipant().identity()))
            continue;
        post(m, [m, sender, payload, topic] { m->hubData(sender, payload, topic); });
    }
    return {};
}

void LoopbackHub::setRecording(const QString &url, const QString &roomName, bool recording)
{
    auto it = m_rooms.find(roomKey(url, roomName));
    if (it == m_rooms.end())
        return;
    // Stored as well as posted, because later joiners learn the state from the result of join.
    it->recording = recording;
    for (LoopbackRoom *m : it->members)
        post(m, [m, recording] { m->hubRecording(recording); });
}

void LoopbackHub::sendServerData(const QString &url, const QString &roomName, const QByteArray &payload,
                                 const QString &topic)
{
    auto it = m_rooms.find(roomKey(url, roomName));
    if (it == m_rooms.end())
        return;
    // An empty sender identity stands for the server. Unlike sendData, this doesn't look at the
    // members' connection state.
    for (LoopbackRoom *m : it->members)
        post(m, [m, payload, topic] { m->hubData({}, payload, topic); });
}

void LoopbackHub::sendServerDataTo(const QString &url, const QString &roomName, const QByteArray &payload,
                                   const QString &topic, const QStringList &destinations)
{
    auto it = m_rooms.find(roomKey(url, roomName));
    if (it == m_rooms.end())
        return;
    for (LoopbackRoom *m : it->members)
        if (destinations.contains(m->localParticipant().identity()))
            post(m, [m, payload, topic] { m->hubData({}, payload, topic); });
}

void LoopbackHub::loseNetwork(const QString &identity)
{
    // The participant stays a member of its room, and nothing is posted to the others here.
    if (LoopbackRoom *m = find(identity))
        post(m, [m] { m->hubReconnecting(); });
}

void LoopbackHub::restoreNetwork(const QString &identity)
{
    if (LoopbackRoom *m = find(identity))
        post(m, [m] { m->hubReconnected(); });
}

void LoopbackHub::disconnectParticipant(const QString &identity, RoomErrorKind reason)
{
    LoopbackRoom *m = find(identity);
    if (!m)
        return;
    // Removed first, so the others get hubLeft and a later leave from this room finds nothing to
    // do.
    removeMember(m);
    post(m, [m, reason] { m->hubDisconnected({reason, {}}); });
}

void LoopbackHub::shutDownRoom(const QString &url, const QString &roomName, RoomErrorKind reason)
{
    auto it = m_rooms.find(roomKey(url, roomName));
    if (it == m_rooms.end())
        return;
    // Copied because erasing the entry destroys its member list. No hubLeft is sent, since every
    // member is disconnected.
    const std::vector<LoopbackRoom *> members = it->members;
    m_rooms.erase(it);
    for (LoopbackRoom *m : members)
        post(m, [m, reason] { m->hubDisconnected({reason, {}}); });
    if (m_rooms.isEmpty())
        m_speakerTimer.stop();
}

void LoopbackHub::setParticipantName(const QString &identity, const QString &name)
{
    if (LoopbackRoom *m = find(identity)) {
        m->localParticipant().setName(name);
        infoChanged(m, LoopbackRoom::NameChanged);
    }
}

void LoopbackHub::setParticipantMetadata(const QString &identity, const QString &metadata)
{
    if (LoopbackRoom *m = find(identity)) {
        m->localParticipant().setMetadata(metadata);
        infoChanged(m, LoopbackRoom::MetadataChanged);
    }
}

void LoopbackHub::setParticipantPermissions(const QString &identity, const ParticipantPermissions &permissions)
{
    if (LoopbackRoom *m = find(identity)) {
        m->localParticipant().setPermissions(permissions);
        infoChanged(m, LoopbackRoom::PermissionsChanged);
    }
}

void LoopbackHub::setConnectionQuality(const QString &identity, ConnectionQuality quality)
{
    if (LoopbackRoom *m = find(identity)) {
        m->localParticipant().setConnectionQuality(quality);
        infoChanged(m, LoopbackRoom::QualityChanged);
    }
}

void LoopbackHub::setSpeakerTimerEnabled(bool on)
{
    m_speakerTimerEnabled = on;
    if (!on)
        m_speakerTimer.stop();
    else if (!m_rooms.isEmpty())
        m_speakerTimer.start();
}

void LoopbackHub::evaluateSpeakers()
{
    for (HubRoom &room : m_rooms) {
        QList<QPair<QString, float>> speaking;
        for (LoopbackRoom *m : room.members) {
            const auto pub = std::dynamic_pointer_cast<LocalTrackPublication>(
                m->localParticipant().firstPublication(TrackSource::Microphone));
            const auto track = pub ? pub->audioTrack() : nullptr;
            if (!track || pub->isMuted())
                continue;
            const float db = track->audioLevelDbfs();
            // Converts dBFS to a linear level: -20 dB becomes 10^(-1) = 0.1. Exactly -45 dB
            // doesn't count as speaking.
            if (db > kSpeakingDbfs)
                speaking.append({m->localParticipant().identity(), std::pow(10.0f, db / 20.0f)});
        }
        // Loudest first; the stable sort leaves equal levels in member order, so ties don't flip
        // between runs.
        std::stable_sort(speaking.begin(), speaking.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        QStringList order;
        for (const auto &s : speaking)
            order.append(s.first);
        // Only a change in who speaks or in their order is posted; levels that move without
        // changing the order are not. When the last speaker falls silent, the list differs once
        // more and an empty one goes out.
        if (order == room.speakers)
            continue;
        room.speakers = order;
        for (LoopbackRoom *m : room.members)
            post(m, [m, speaking] { m->hubSpeakers(speaking); });
    }
}

} // namespace tandro::room
