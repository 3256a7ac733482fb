/*
 * Runs a room client against the in-process hub. connect() checks the address and token, joins the
 * hub and adds the participants already there; from then on the hub's calls bring in changes,
 * which become participant state and delegate calls. subscribe() ties a remote publication
 * directly to the sender's local track, so media does not pass through this class. Both
 * disconnect() and hubDisconnected() end in tearDown(), and m_state decides whether they have
 * anything to do.
 */
#include "LoopbackRoom.h"

#include "../AudioDeviceManager.h"
#include "../LocalAudioTrack.h"
#include "../MediaDevices.h"
#include "../RoomToken.h"
#include "LoopbackLocalParticipant.h"
#include "LoopbackLocalPublication.h"
#include "LoopbackRemotePublication.h"

#include <QCoreApplication>

#include <cmath>
#include <coroutine>

namespace tandro::room {

namespace {

// Resumes the caller from the event loop, as a network answer would.
struct NextTurn
{
    // The queued call runs on this object's thread, and Qt discards it if the object is destroyed
    // first.
    QObject *context;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> caller) const
    {
        QMetaObject::invokeMethod(
            context, [caller] { caller.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const {}
};

// Maps the token's kind to the enum. The match is case-sensitive, and an unknown kind counts as
// Standard.
ParticipantKind participantKind(const QString &kind)
{
    if (kind == QLatin1String("egress"))
        return ParticipantKind::Egress;
    if (kind == QLatin1String("ingress"))
        return ParticipantKind::Ingress;
    if (kind == QLatin1String("sip"))
        return ParticipantKind::Sip;
    if (kind == QLatin1String("agent"))
        return ParticipantKind::Agent;
    return ParticipantKind::Standard;
}

} // namespace

LoopbackRoom::LoopbackRoom(LoopbackHub &hub, MediaDevices &devices, AudioDeviceManager &audio, QObject *parent)
    : RoomClient(parent)
    , m_hub(hub)
    , m_devices(devices)
    , m_audio(audio)
    , m_local(std::make_unique<LoopbackLocalParticipant>(*this))
{
}

LoopbackRoom::~LoopbackRoom()
{
    // Leaves the hub as tearDown() does, but without changing the state or calling delegates,
    // since the room is already being destroyed.
    if (m_state != ConnectionState::Disconnected) {
        m_hub.leave(this);
        m_local->dropAll();
    }
    unsubscribeAll();
}

// Links leave the senders' tracks now, even where the app still holds a publication.
void LoopbackRoom::unsubscribeAll()
{
    // The cast relies on subscribe() creating the publications as LoopbackRemotePublication.
    for (const auto &remote : m_remotes)
        for (const auto &pub : remote->trackPublications())
            std::static_pointer_cast<LoopbackRemotePublication>(pub)->unsubscribe();
    m_remotes.clear();
}

LocalParticipant &LoopbackRoom::localParticipant()
{
    return *m_local;
}

std::shared_ptr<E2eeManager> LoopbackRoom::e2eeManager() const
{
    return m_e2ee->get();
}

void LoopbackRoom::setE2eeManager(std::shared_ptr<E2eeManager> manager)
{
    // Links hold the slot and not the manager, and they read it again for every frame or block. A
    // manager set here therefore also reaches links that already exist.
    m_e2ee->set(std::move(manager));
}

// The parameters are taken by value because the token is still needed after the coroutine has been
// suspended.
QCoro::Task<RoomResult<void>> LoopbackRoom::connect(QString url, QString token, RoomOptions options)
{
    if (m_state != ConnectionState::Disconnected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is already connected."));
    // A host is required as well: a bare word such as "meeting" is a valid relative URL but has no
    // host, so it is refused.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        co_return roomError(RoomErrorKind::AddressNotParsed, QStringLiteral("The server address could not be read."));
    m_options = std::move(options);
    // Set before the wait, so that a second connect() is refused while this one is pending.
    setState(ConnectionState::Connecting);
    co_await NextTurn{this};
    // disconnect() may have run during the wait and put the state back to Disconnected. Going on
    // would join the hub after the caller had cancelled.
    if (m_state != ConnectionState::Connecting)
        co_return roomError(RoomErrorKind::Cancelled, QStringLiteral("The connection was cancelled."));

    // An address may name the room it wants; the token must then be for that room.
    const QString wanted = parsed.path().section(QLatin1Char('/'), -1);
    // A path of /team/demo gives "demo" as the wanted room; an address without a path gives an
    // empty name. The room joined below is the one in the token's grants.
    const auto claims = RoomToken::verify(token, m_hub.keys(), wanted, m_hub.now());
    if (!claims) {
        setState(ConnectionState::Disconnected);
        co_return std::unexpected(claims.error().error());
    }
    // Path, query and fragment are cut off, leaving scheme, host and port. Clients that name
    // different rooms in the path thus still give the hub the same server.
    const QString server = parsed.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    // Everything localInfo() reports is set before the join, so it is complete once other rooms
    // can find this one through the hub.
    m_local->setIdentity(claims->identity);
    m_local->setName(claims->name);
    m_local->setMetadata(claims->metadata);
    m_local->setKind(participantKind(claims->kind));
    m_local->setPermissions({claims->grants.canSubscribe, claims->grants.canPublish, claims->grants.canPublishData,
                             claims->grants.hidden, claims->grants.recorder});
    m_local->setJoinedAt(m_hub.now());
    m_local->setSid(m_hub.nextSid("PA_"));
    auto joined = m_hub.join(this, server, claims->grants.room);
    // A refused join only resets the state. The caller learns the reason from the result, and
    // roomDidDisconnect is not called.
    if (!joined) {
        setState(ConnectionState::Disconnected);
        co_return std::unexpected(joined.error());
    }
    m_url = server;
    m_roomName = claims->grants.room;
    m_roomSid = joined->roomSid;
    m_created = joined->created;
    m_recording = joined->recording;
    // Done before the subscriptions below, so the first encrypted frame already finds this side's
    // manager. Without a key provider in the options, a manager set earlier stays in use.
    if (m_options.e2ee && m_options.e2ee->keyProvider)
        setE2eeManager(std::make_shared<E2eeManager>(*m_options.e2ee));
    // Participants already in the room are added without participantDidConnect or track
    // announcements. They are all in place by the time the state becomes Connected, so the app can
    // read them from the room then.
    for (LoopbackRoom *other : joined->others) {
        auto remote = addRemote(other->localInfo());
        for (const auto &pub : other->localParticipant().trackPublications())
            subscribe(*remote, std::dynamic_pointer_cast<LocalTrackPublication>(pub), false);
    }
    setState(ConnectionState::Connected);
    co_return RoomResult<void>{};
}

QCoro::Task<void> LoopbackRoom::disconnect()
{
    if (m_state == ConnectionState::Disconnected)
        co_return;
    tearDown(std::nullopt);
    co_return;
}

void LoopbackRoom::tearDown(const std::optional<RoomError> &reason)
{
    // Has to be read before setState() below overwrites it. An attempt that was still connecting
    // is reported through connect()'s Cancelled result, not through roomDidDisconnect.
    const bool wasConnecting = m_state == ConnectionState::Connecting;
    m_hub.leave(this);
    m_local->dropAll();
    unsubscribeAll();
    m_speakers.clear();
    // Changed only after links, remotes and speakers are gone, so whoever reacts to the new state
    // finds the room already empty.
    setState(ConnectionState::Disconnected);
    if (!wasConnecting)
        tellDelegates([&](RoomDelegate &d) { d.roomDidDisconnect(*this, reason); });
}

LoopbackParticipantInfo LoopbackRoom::localInfo() const
{
    return {m_local->sid(),        m_local->identity(), m_local->name(),
            m_local->metadata(),   m_local->kind(),     m_local->joinedAt().value_or(QDateTime()),
            m_local->permissions()};
}

void LoopbackRoom::subscribe(RemoteParticipant &participant, const std::shared_ptr<LocalTrackPublication> &source,
                             bool announce)
{
    // When the hub no longer knows the sender, the link gets an empty slot instead of null. It
    // reads the slot without a null check, and an empty one means no encryption.
    LoopbackRoom *sender = m_hub.peer(this, participant.identity());
    auto pub = std::make_shared<LoopbackRemotePublication>(
        *this, participant.identity(), sender ? sender->e2eeSlot() : std::make_shared<E2eeSlot>(), source);
    pub->setEncryption(source->encryptionType());
    // Added before any delegate is told, so the publication can already be found on the
    // participant from inside the callback.
    participant.addPublication(pub);
    if (announce)
        tellDelegates([&](RoomDelegate &d) { d.remoteTrackPublished(*this, participant, *pub); });
    // Without the permission the publication is still listed, but it has no track and receives no
    // media.
    if (m_local->permissions().canSubscribe) {
        pub->subscribe();
        // track() can be dereferenced here because subscribe() has just set it.
        if (announce)
            tellDelegates([&](RoomDelegate &d) { d.trackSubscribed(*this, participant, *pub, *pub->track()); });
    }
}

// Tells no delegate itself: connect() adds participants silently, while hubJoined() announces
// them.
std::shared_ptr<RemoteParticipant> LoopbackRoom::addRemote(const LoopbackParticipantInfo &info)
{
    auto remote = std::make_shared<RemoteParticipant>();
    remote->setSid(info.sid);
    remote->setIdentity(info.identity);
    remote->setName(info.name);
    remote->setMetadata(info.metadata);
    remote->setKind(info.kind);
    remote->setJoinedAt(info.joinedAt);
    remote->setPermissions(info.permissions);
    m_remotes.push_back(remote);
    return remote;
}

void LoopbackRoom::hubJoined(const LoopbackParticipantInfo &info,
                             const std::vector<std::shared_ptr<LocalTrackPublication>> &pubs)
{
    auto remote = addRemote(info);
    // The participant is announced before its tracks, so delegates never get a track from someone
    // they have not heard of.
    tellDelegates([&](RoomDelegate &d) { d.participantDidConnect(*this, *remote); });
    for (const auto &pub : pubs)
        subscribe(*remote, pub, true);
}

void LoopbackRoom::hubLeft(const QString &identity)
{
    // An identity this room does not know is ignored, here and in the other calls from the hub.
    if (auto gone = remoteParticipant(identity))
        removeRemote(gone);
}

void LoopbackRoom::dropSubscription(RemoteTrackPublication &publication)
{
    // Leaves the sender's track right away instead of waiting for the destructor, which could be
    // late if the app still holds the publication.
    static_cast<LoopbackRemotePublication &>(publication).unsubscribe();
}

void LoopbackRoom::hubPublished(const QString &identity, const std::shared_ptr<LocalTrackPublication> &publication)
{
    if (auto remote = remoteParticipant(identity))
        subscribe(*remote, publication, true);
}

void LoopbackRoom::hubUnpublished(const QString &identity, const QString &trackSid)
{
    if (auto remote = remoteParticipant(identity))
        removeRemoteTrack(*remote, trackSid);
}

void LoopbackRoom::hubMuted(const QString &identity, const QString &trackSid, bool muted)
{
    auto remote = remoteParticipant(identity);
    // Both the participant and the track may be unknown; in either case the change is dropped.
    if (auto pub = remote ? remote->publication(trackSid) : nullptr)
        setRemoteMuted(*remote, *pub, muted);
}

void LoopbackRoom::hubInfo(const LoopbackParticipantInfo &info, ConnectionQuality quality)
{
    if (auto remote = remoteParticipant(info.identity))
        tellParticipantChanges(*remote, updateRemote(*remote, info.name, info.metadata, info.permissions, quality));
}

void LoopbackRoom::hubSelfInfo(int changes)
{
    tellParticipantChanges(*m_local, changes);
}

void LoopbackRoom::hubData(const QString &sender, const QByteArray &payload, const QString &topic)
{
    receiveData(sender, payload, topic);
}

void LoopbackRoom::hubSpeakers(const QList<QPair<QString, float>> &speakers)
{
    std::vector<std::shared_ptr<Participant>> now;
    for (const auto &[identity, level] : speakers) {
        std::shared_ptr<Participant> p;
        // The local participant belongs to m_local, so this pointer shares no ownership and will
        // not delete it. It is valid only as long as the room lives.
        if (identity == m_local->identity())
            p = std::shared_ptr<Participant>(std::shared_ptr<Participant>{}, m_local.get());
        else
            p = remoteParticipant(identity);
        // Unknown speakers are left out and the hub's order is kept: of three identities with the
        // second unknown, the first and third remain.
        if (p) {
            p->setSpeaking(true, level);
            now.push_back(p);
        }
    }
    setActiveSpeakers(std::move(now));
}

void LoopbackRoom::hubRecording(bool recording)
{
    setRecording(recording);
}

void LoopbackRoom::hubReconnecting()
{
    enterReconnecting();
}

void LoopbackRoom::hubReconnected()
{
    leaveReconnecting();
}

void LoopbackRoom::hubDisconnected(const RoomError &reason)
{
    // Keeps a repeated notice from calling roomDidDisconnect a second time.
    if (m_state == ConnectionState::Disconnected)
        return;
    tearDown(reason);
}

void LoopbackRoom::reportCryptorState(const QString &identity, const QString &trackSid, CryptorState state)
{
    // Participants and delegates belong to the main thread, so the work is queued there. The
    // values are captured by copy because the caller has moved on by the time it runs.
    QMetaObject::invokeMethod(
        this,
        [this, identity, trackSid, state] {
            // Looked up when the call runs, not when it was posted: the participant or track may
            // have gone in between, and the report is then dropped.
            auto manager = e2eeManager();
            auto remote = remoteParticipant(identity);
            auto pub = remote ? remote->publication(trackSid) : nullptr;
            if (!manager || !pub)
                return;
            manager->setCryptorState(identity, state);
            pub->setEncryptionState(state);
            tellDelegates([&](RoomDelegate &d) { d.trackEncryptionStateDidChange(*this, *remote, *pub, state); });
        },
        Qt::QueuedConnection);
}

} // namespace tandro::room
