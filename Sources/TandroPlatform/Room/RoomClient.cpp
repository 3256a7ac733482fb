/*
 * Keeps the state a room's clients share and turns its changes into delegate calls. Setters return
 * early when nothing changed, and otherwise store the new value before calling tellDelegates, so a
 * delegate reading the client back finds the new state. Removing a participant runs through
 * removeRemoteTrack and setActiveSpeakers, so tracks and speakers are settled before the departure
 * is told.
 */
#include "RoomClient.h"

#include "RemoteTrackPublication.h"
#include "Track.h"

#include <algorithm>

namespace tandro::room {

void RoomClient::addDelegate(RoomDelegate *delegate)
{
    // Null and repeated delegates are ignored, so each one hears an event once.
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void RoomClient::removeDelegate(RoomDelegate *delegate)
{
    // Can be called from within a callback: tellDelegates walks a copy of the list and checks each
    // entry against this one.
    std::erase(m_delegates, delegate);
}

void RoomClient::setState(ConnectionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    tellDelegates([&](RoomDelegate &d) { d.roomDidUpdateConnectionState(*this, state); });
}

bool RoomClient::enterReconnecting(bool serverWentAway)
{
    // A second loss while already reconnecting returns false and keeps the cause recorded for the
    // first.
    if (m_state != ConnectionState::Connected)
        return false;
    // Set before the state changes, because delegates told of Reconnecting may ask for the cause
    // at once.
    m_serverWentAway = serverWentAway;
    setState(ConnectionState::Reconnecting);
    tellDelegates([&](RoomDelegate &d) { d.roomIsReconnecting(*this); });
    return true;
}

bool RoomClient::leaveReconnecting()
{
    if (m_state != ConnectionState::Reconnecting)
        return false;
    setState(ConnectionState::Connected);
    tellDelegates([&](RoomDelegate &d) { d.roomDidReconnect(*this); });
    return true;
}

void RoomClient::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    tellDelegates([&](RoomDelegate &d) { d.roomDidUpdateRecording(*this, recording); });
}

void RoomClient::setActiveSpeakers(std::vector<std::shared_ptr<Participant>> speakers)
{
    // Going from [A, B] to [B, C] silences A here. C is not marked as speaking by this method; it
    // is only listed.
    for (const auto &old : m_speakers)
        if (std::find(speakers.begin(), speakers.end(), old) == speakers.end())
            old->setSpeaking(false, 0);
    // The comparison includes order, so [A, B] becoming [B, A] is still announced.
    if (speakers == m_speakers)
        return;
    m_speakers = std::move(speakers);
    std::vector<Participant *> list;
    for (const auto &p : m_speakers)
        list.push_back(p.get());
    tellDelegates([&](RoomDelegate &d) { d.activeSpeakersDidChange(*this, list); });
}

void RoomClient::tellParticipantChanges(Participant &p, int changes)
{
    // The bits are tested independently: 5 is NameChanged with PermissionsChanged and gives two
    // callbacks, the name first.
    if (changes & NameChanged)
        tellDelegates([&](RoomDelegate &d) { d.participantNameDidChange(*this, p); });
    if (changes & MetadataChanged)
        tellDelegates([&](RoomDelegate &d) { d.participantMetadataDidChange(*this, p); });
    if (changes & PermissionsChanged)
        tellDelegates([&](RoomDelegate &d) { d.participantPermissionsDidChange(*this, p); });
    if (changes & QualityChanged)
        tellDelegates([&](RoomDelegate &d) { d.participantConnectionQualityDidChange(*this, p); });
}

// Stores the news without telling anyone; the returned bits have the form tellParticipantChanges
// takes. A new name and a new quality return 1 | 8 = 9.
int RoomClient::updateRemote(RemoteParticipant &p, const QString &name, const QString &metadata,
                             const ParticipantPermissions &permissions, std::optional<ConnectionQuality> quality)
{
    int changes = 0;
    if (p.name() != name) {
        p.setName(name);
        changes |= NameChanged;
    }
    if (p.metadata() != metadata) {
        p.setMetadata(metadata);
        changes |= MetadataChanged;
    }
    if (!(p.permissions() == permissions)) {
        p.setPermissions(permissions);
        changes |= PermissionsChanged;
    }
    // An absent quality means no news and leaves the old one in place.
    if (quality && p.connectionQuality() != *quality) {
        p.setConnectionQuality(*quality);
        changes |= QualityChanged;
    }
    return changes;
}

void RoomClient::setRemoteMuted(RemoteParticipant &remote, TrackPublication &pub, bool muted, bool announce)
{
    // The publication's flag alone decides whether anything changed; the track's flag, if there is
    // a track, follows it.
    if (pub.isMuted() == muted)
        return;
    pub.setMutedFlag(muted);
    if (auto track = pub.track())
        track->setMutedFlag(muted);
    if (announce)
        tellDelegates([&](RoomDelegate &d) { d.trackMutedDidChange(*this, remote, pub, muted); });
}

std::shared_ptr<RemoteTrackPublication> RoomClient::removeRemoteTrack(RemoteParticipant &remote,
                                                                      const QString &trackSid, bool announce)
{
    // The cast is unchecked: a remote participant may hold only RemoteTrackPublication objects.
    auto pub = std::static_pointer_cast<RemoteTrackPublication>(remote.removePublication(trackSid));
    if (!pub)
        return nullptr;
    // Read before dropSubscription, which may take the track away and with it the answer.
    const bool wasSubscribed = pub->isSubscribed();
    dropSubscription(*pub);
    if (!announce)
        return pub;
    if (wasSubscribed)
        tellDelegates([&](RoomDelegate &d) { d.trackUnsubscribed(*this, remote, *pub); });
    tellDelegates([&](RoomDelegate &d) { d.remoteTrackUnpublished(*this, remote, *pub); });
    return pub;
}

void RoomClient::removeRemote(const std::shared_ptr<RemoteParticipant> &gone, bool announce)
{
    // `gone` must not refer to an element of m_remotes itself, since erasing shifts the elements
    // of that vector.
    std::erase(m_remotes, gone);
    // Each pass removes the front publication, so the list is read afresh instead of being
    // iterated while it shrinks.
    while (!gone->trackPublications().empty())
        removeRemoteTrack(*gone, gone->trackPublications().front()->sid(), announce);
    // Edits a copy, so setActiveSpeakers can still compare it with the old list and mark the
    // leaver as no longer speaking.
    auto speakers = m_speakers;
    std::erase(speakers, std::static_pointer_cast<Participant>(gone));
    setActiveSpeakers(std::move(speakers));
    if (announce)
        tellDelegates([&](RoomDelegate &d) { d.participantDidDisconnect(*this, *gone); });
}

void RoomClient::receiveData(const QString &sender, const QByteArray &payload, const QString &topic)
{
    // Data is still passed on while reconnecting; only the disconnected state drops it.
    if (m_state == ConnectionState::Disconnected)
        return;
    // Holding the shared pointer keeps the sender alive for the whole round, even if a delegate's
    // reaction removes it from the room.
    const auto from = sender.isEmpty() ? nullptr : remoteByIdentity(sender);
    if (!sender.isEmpty() && !from)
        return;
    tellDelegates([&](RoomDelegate &d) { d.dataReceived(*this, from.get(), payload, topic, EncryptionType::None); });
}

std::shared_ptr<RemoteParticipant> RoomClient::remoteBySid(const QString &sid) const
{
    // Linear search; the first match wins, and an unknown sid gives null.
    for (const auto &p : m_remotes)
        if (p->sid() == sid)
            return p;
    return nullptr;
}

std::shared_ptr<RemoteParticipant> RoomClient::remoteByIdentity(const QString &identity) const
{
    for (const auto &p : m_remotes)
        if (p->identity() == identity)
            return p;
    return nullptr;
}

} // namespace tandro::room
