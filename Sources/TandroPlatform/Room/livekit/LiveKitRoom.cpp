/*
 * Turns a LiveKit session's signals into the room's participants, publications, tracks and
 * delegate calls. connect() suspends until onJoined, onFailed or a teardown settles its shared
 * outcome; the join answer and later news then go through the apply methods. Streams arrive on a
 * streaming thread, wait in m_receivers under m_rxLock, and are bound to their publications by
 * bindReceivers on the main thread. While connected, timers poll statistics, watch pictures and
 * ask again for tracks that did not come. tearDown undoes this and tells either the waiting
 * connect() or the delegates.
 */
#include "LiveKitRoom.h"

#include "LkFrameCrypt.h"
#include "LkInfo.h"
#include "LkLocalParticipant.h"
#include "LkReceiver.h"
#include "LkRemotePublication.h"
#include "LkRoom.h"
#include "../LocalTrackPublication.h"

#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>
#include "../RemoteAudioTrack.h"
#include "../RemoteVideoTrack.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <gst/gst.h>
#include <QUrl>

#include <algorithm>
#include <mutex>

namespace tandro::room {

using tandro::livekit::LkRoom;

namespace {
// The bits applyParticipant returns are handed to tellParticipantChanges unchanged, so the two
// sets of values must agree.
static_assert(int(LkInfo::NameChanged) == 1 && int(LkInfo::MetadataChanged) == 2 &&
                  int(LkInfo::PermissionsChanged) == 4,
              "LkInfo's change bits are the room's");

QString str(const std::string &s)
{
    return QString::fromStdString(s);
}

// How often the listed tracks are checked against the streams that came, how long one may take
// before it is asked for again, the longest wait between asks, and how many asks it gets.
constexpr int kSubscriptionWatchMs = 1000;
constexpr qint64 kFirstAskMs = 3000;
constexpr qint64 kLongestAskMs = 20000;
constexpr int kMostAsks = 8;
// Asks that brought nothing before the session joins again on new peers, and the least time
// between two such rejoins.
constexpr int kAsksBeforeRejoin = 1;
constexpr qint64 kRejoinSpacingMs = 60000;

} // namespace

// Shared by connect()'s coroutine frame and m_connect, so either may go first. The outcome is
// empty until settled and is set once; the waiter is null until connect() has really suspended.
struct LiveKitRoom::ConnectWait
{
    std::optional<RoomResult<void>> outcome;
    std::coroutine_handle<> waiter;
};

// Suspends connect() until the session joins or fails, or the room is closed. It holds a plain
// pointer (connect() keeps the state alive): GCC 12 may destroy a co_await operand's temporaries
// twice, which a shared pointer here would not survive.
struct LiveKitRoom::ConnectOutcome
{
    ConnectWait *wait;
    // An attempt that settles inside connectTo has its outcome before the await: the caller then
    // goes straight on, and finishConnect finds no waiter to resume.
    bool await_ready() const { return wait->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> caller) const { wait->waiter = caller; }
    void await_resume() const {}
};

LiveKitRoom::LiveKitRoom(RoomDevices devices, QObject *parent)
    : RoomClient(parent)
    , m_devices(devices)
    , m_session(std::make_unique<LkRoom>())
    , m_local(std::make_unique<LkLocalParticipant>(*this))
    , m_crypt(std::make_shared<LkCryptContext>())
{
    // Queued, so that the room's state is read and its delegates are called on the room's own
    // thread, whichever thread reports.
    m_crypt->setReporter([this](const QString &trackSid, CryptorState state) {
        QMetaObject::invokeMethod(
            this, [this, trackSid, state] { reportCryptorState(trackSid, state); }, Qt::QueuedConnection);
    });
    LkRoom *s = m_session.get();
    QObject::connect(s, &LkRoom::joined, this, &LiveKitRoom::onJoined);
    QObject::connect(s, &LkRoom::failed, this,
                     [this](LkRoom::ErrorCode code, const QString &text) { onFailed(int(code), text); });
    QObject::connect(s, &LkRoom::disconnected, this, &LiveKitRoom::onDisconnected);
    QObject::connect(s, &LkRoom::reconnecting, this, &LiveKitRoom::onReconnecting);
    QObject::connect(s, &LkRoom::reconnected, this, &LiveKitRoom::onReconnected);
    QObject::connect(s, &LkRoom::participantJoined, this,
                     [this](const LkRoom::Participant &p) { onParticipantJoined(p.info); });
    QObject::connect(s, &LkRoom::participantLeft, this,
                     [this](const LkRoom::Participant &p) { onParticipantLeft(p.sid); });
    // The session gives the topic before the payload; receiveData takes them the other way round.
    QObject::connect(s, &LkRoom::dataReceived, this,
                     [this](const QString &sender, const QString &topic, const QByteArray &payload, bool) {
                         receiveData(sender, payload, topic);
                     });
    QObject::connect(s, &LkRoom::joinResponse, this, &LiveKitRoom::onJoinResponse);
    QObject::connect(s, &LkRoom::roomNews, this, &LiveKitRoom::onNews);
    // The intervals are set here once; onJoined starts the timers and tearDown stops them.
    m_statsTimer.setInterval(1000);
    QObject::connect(&m_statsTimer, &QTimer::timeout, this, &LiveKitRoom::pollStats);
    m_pictureWatch.setInterval(LkReceiver::kPictureWatchMs);
    QObject::connect(&m_pictureWatch, &QTimer::timeout, this, &LiveKitRoom::watchPictures);
    m_subscriptionWatch.setInterval(kSubscriptionWatchMs);
    QObject::connect(&m_subscriptionWatch, &QTimer::timeout, this, &LiveKitRoom::checkSubscriptions);
    // The times in checkSubscriptions are milliseconds on this clock, and -1 in m_lastRejoinAt
    // stands for no earlier rejoin to wait out.
    m_clock.start();
    // A full rejoin keeps the local tracks; they go out again once the room is back.
    QObject::connect(s, &LkRoom::publisherReplaced, this, [this] {
        m_local->dropAll(announcing(), m_state == ConnectionState::Reconnecting);
        // What came on the old peers counts for nothing now: each track must come again.
        std::lock_guard guard(m_rxLock);
        // Old receivers stay in the map, so their tracks keep a receiver meanwhile, but
        // checkSubscriptions treats a marked one as not having come.
        for (const auto &[sid, rx] : m_receivers)
            m_staleReceivers.insert(rx.get());
        m_awaited.clear();
        // New peers for another cause (a lost network, a server that went away) are a fresh
        // start: a track they do not bring may take new peers again without waiting a minute.
        if (!std::exchange(m_ownRejoin, false))
            m_lastRejoinAt = -1;
    });
    // On a streaming thread: the branch is built now, bound to its track on the main thread.
    s->setIncoming([this](GstElement *pipeline, GstPad *pad, const QString &, const QString &trackId) {
        auto receiver = LkReceiver::attach(pipeline, pad, trackId, m_crypt->enabled() ? m_crypt : nullptr);
        // Nothing is stored for a stream that could not be attached, so its track still counts as
        // missing and is asked for again.
        if (!receiver)
            return;
        {
            std::lock_guard guard(m_rxLock);
            // The set holds bare pointers. The old receiver's must go before the receiver does, or
            // a later one at the same address would pass for stale.
            if (auto old = m_receivers.find(trackId); old != m_receivers.end())
                m_staleReceivers.erase(old->second.get());
            m_receivers[trackId] = receiver;
        }
        // Publications belong to the main thread. Queuing also copes with a stream that comes
        // before its publication, as applyRemote binds once more when the publication is listed.
        QMetaObject::invokeMethod(this, &LiveKitRoom::bindReceivers, Qt::QueuedConnection);
    });
}

LiveKitRoom::~LiveKitRoom()
{
    // A caller still waiting in connect() is given its result first. Its resumption goes through
    // the application object, so it can run after this room is gone.
    finishConnect(roomError(RoomErrorKind::Cancelled, QStringLiteral("The room was closed while connecting.")));
    m_crypt->close();
    // The pipelines stop on a thread of their own after this; the key provider may not outlive us.
    if (m_e2ee)
        m_e2ee->retire();
    // The order matters: new streams are refused, then the session's signals are cut off from this
    // object, and then the session ends. Ending it first could call onDisconnected or the stream
    // handler on a room being destroyed.
    m_session->setIncoming({});
    m_session->disconnect(this);
    m_session->disconnectFrom();
}

LocalParticipant &LiveKitRoom::localParticipant()
{
    return *m_local;
}

// The arguments are taken by value because a coroutine keeps its parameters in its frame, where
// they outlast the suspension. Calling this in any state but Disconnected, or with a scheme other
// than ws or wss, returns an error without touching the session.
QCoro::Task<RoomResult<void>> LiveKitRoom::connect(QString url, QString token, RoomOptions options)
{
    if (m_state != ConnectionState::Disconnected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is already connected."));
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")))
        co_return roomError(RoomErrorKind::AddressNotParsed, QStringLiteral("The server address could not be read."));
    m_options = std::move(options);
    // Encryption needs both the options and a key provider. It is settled before the session
    // starts, because the stream handler reads it once when attaching a receiver.
    m_crypt->setEnabled(m_options.e2ee && m_options.e2ee->keyProvider);
    m_session->setRelayOnly(m_options.relayOnly);
    m_session->setSingleConnection(m_options.singlePeerConnection);
    // The local copy keeps the outcome alive after the room and its m_connect are gone.
    const auto wait = std::make_shared<ConnectWait>();
    // The outcome and the Connecting state are in place before connectTo. onJoined ignores a join
    // in another state and onFailed drops a failure while Disconnected, so a quick answer would
    // otherwise leave connect() waiting for good.
    m_connect = wait;
    setState(ConnectionState::Connecting);
    m_session->connectTo(parsed, token);
    co_await ConnectOutcome{wait.get()};
    // The room may be gone by now: only the shared outcome is read.
    co_return *wait->outcome;
}

void LiveKitRoom::finishConnect(RoomResult<void> result)
{
    // The first result wins. Later calls, such as the destructor's after a finished join, change
    // nothing.
    if (!m_connect || m_connect->outcome)
        return;
    // Stored before the resumption is queued, since the resumed coroutine reads it at once.
    m_connect->outcome = std::move(result);
    // From the event loop: the caller may tear the session down, which is emitting now. The
    // application carries the call, as the room itself may be closing.
    if (auto caller = std::exchange(m_connect->waiter, {}))
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [caller] { caller.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<void> LiveKitRoom::disconnect()
{
    // Disconnecting twice is harmless: the second call returns here and tells nobody.
    if (m_state == ConnectionState::Disconnected)
        co_return;
    m_session->disconnectFrom();
    // No reason means the user asked for it: delegates get an empty reason, while a connect()
    // still waiting gets Cancelled.
    tearDown(std::nullopt);
}

void LiveKitRoom::tearDown(const std::optional<RoomError> &reason)
{
    // Read before setState changes it. It decides who hears of the end: the caller of connect()
    // for a join that did not finish, the delegates for a room that was up.
    const bool wasConnecting = m_state == ConnectionState::Connecting;
    m_local->dropAll(false);
    m_statsTimer.stop();
    m_pictureWatch.stop();
    m_subscriptionWatch.stop();
    m_awaited.clear();
    {
        std::lock_guard guard(m_stats->lock);
        m_stats->outbound.clear();
        m_stats->inbound.clear();
        m_stats->rtt = 0;
    }
    {
        std::lock_guard guard(m_rxLock);
        // Unbound first, because a receiver may live on through another reference and would still
        // feed its track.
        for (auto &[sid, rx] : m_receivers)
            rx->unbind();
        m_receivers.clear();
        // These are bare pointers to receivers in the map just cleared, so the two are emptied
        // under the same lock.
        m_staleReceivers.clear();
    }
    // The app may still hold a publication of its own; it must not go on showing a track whose
    // stream has ended.
    for (const auto &remote : m_remotes)
        for (const auto &pub : remote->trackPublications())
            pub->setTrack(nullptr);
    m_remotes.clear();
    m_speakers.clear();
    // Set before anyone is told, so that a delegate may call connect() again from
    // roomDidDisconnect and pass its state check.
    setState(ConnectionState::Disconnected);
    if (wasConnecting)
        finishConnect(reason ? std::unexpected(*reason)
                             : roomError(RoomErrorKind::Cancelled, QStringLiteral("The connection was cancelled.")));
    else
        tellDelegates([&](RoomDelegate &d) { d.roomDidDisconnect(*this, reason); });
}

void LiveKitRoom::onJoined()
{
    // Just the first join counts here. A session that comes back later goes through onReconnected.
    if (m_state != ConnectionState::Connecting)
        return;
    // The manager is in place before the state changes, so whoever reacts to Connected finds
    // encryption set up.
    if (m_options.e2ee && m_options.e2ee->keyProvider)
        setE2eeManager(std::make_shared<E2eeManager>(*m_options.e2ee));
    setState(ConnectionState::Connected);
    m_statsTimer.start();
    m_pictureWatch.start();
    m_subscriptionWatch.start();
    // Last, so the caller of connect() resumes into a room that is connected with its timers
    // running.
    finishConnect({});
}

void LiveKitRoom::onFailed(int code, const QString &text)
{
    RoomError error;
    switch (LkRoom::ErrorCode(code)) {
    case LkRoom::ErrorCode::Unauthorized:
        // The token goes along with the server's text, so the error can be worked out from both.
        error = LkInfo::tokenRefusal(m_session->token(), text);
        break;
    case LkRoom::ErrorCode::Timeout:
        error = {RoomErrorKind::TimedOut, text};
        break;
    case LkRoom::ErrorCode::Network:
        error = {RoomErrorKind::Network, text};
        break;
    case LkRoom::ErrorCode::Media:
        error = {RoomErrorKind::WebRtc, text};
        break;
    case LkRoom::ErrorCode::Removed:
        error = LkInfo::leaveError(m_session->leaveReason());
        break;
    case LkRoom::ErrorCode::Refused:
    case LkRoom::ErrorCode::Protocol:
        error = {RoomErrorKind::JoinFailure, text};
        break;
    }
    // One path serves a failed join and a failure later on: tearDown picks who is told.
    if (m_state != ConnectionState::Disconnected)
        tearDown(error);
}

void LiveKitRoom::onDisconnected()
{
    // An end already handled by onFailed or disconnect() leaves the state Disconnected and is not
    // reported again.
    if (m_state != ConnectionState::Disconnected)
        tearDown(LkInfo::leaveError(m_session->leaveReason()));
}

void LiveKitRoom::onReconnecting()
{
    enterReconnecting(m_session->serverWentAway());
}

void LiveKitRoom::onReconnected()
{
    // False means the room was not reconnecting, and then there is nothing to publish again.
    if (!leaveReconnecting())
        return;
    // Runs on by itself; a resume left nothing to publish again.
    m_local->republish();
}

void LiveKitRoom::onParticipantJoined(const ::livekit::ParticipantInfo &info)
{
    // A participant listed twice is kept once; its later changes come through onNews.
    if (remoteBySid(str(info.sid())))
        return;
    auto remote = std::make_shared<RemoteParticipant>();
    // The details are filled in before the delegates hear of the participant, so they see a
    // complete one. The changes it returns are dropped, as the connect call covers them.
    LkInfo::applyParticipant(*remote, info);
    m_remotes.push_back(remote);
    if (announcing())
        tellDelegates([&](RoomDelegate &d) { d.participantDidConnect(*this, *remote); });
    // After participantDidConnect, so that delegates know the participant before they hear of its
    // tracks.
    applyRemote(*remote, info, announcing());
}

void LiveKitRoom::onParticipantLeft(const QString &sid)
{
    // The shared pointer keeps the participant alive while it is taken off the list and the
    // delegates are told.
    if (auto gone = remoteBySid(sid))
        removeRemote(gone, announcing());
}

void LiveKitRoom::onJoinResponse(const ::livekit::JoinResponse &join)
{
    applyRoom(join.room(), announcing());
    applyLocal(join.participant(), announcing());
    // Participants are created by onParticipantJoined; one that is not known yet is passed over
    // here and gets its tracks when that signal comes.
    for (const auto &info : join.other_participants())
        if (auto remote = remoteBySid(str(info.sid())))
            applyRemote(*remote, info, announcing());
}

void LiveKitRoom::onNews(const ::livekit::SignalResponse &news)
{
    // Until the room is connected its participants are listed, not announced: news of them
    // then is applied as silently as the join answer's.
    if (news.has_update()) {
        for (const auto &info : news.update().participants()) {
            // Leaving is handled by onParticipantLeft, and updating the tracks of someone on the
            // way out would be wasted.
            if (info.state() == ::livekit::ParticipantInfo::DISCONNECTED)
                continue;
            if (str(info.sid()) == m_local->sid())
                applyLocal(info, announcing());
            else if (auto remote = remoteBySid(str(info.sid())))
                applyRemote(*remote, info, announcing());
        }
    } else if (news.has_room_update()) {
        applyRoom(news.room_update().room(), announcing());
    } else if (news.has_speakers_changed()) {
        applySpeakers(news);
    } else if (news.has_connection_quality()) {
        applyQuality(news);
    } else if (news.has_subscribed_quality_update() && m_options.dynacast) {
        // Without dynacast, what the server says about wanted qualities is ignored and the layers
        // stay as they are.
        m_local->applySubscribedQualities(news.subscribed_quality_update());
    } else if (news.has_mute()) {
        applyServerMute(news.mute());
    }
}

// The server (the host, through it) muted one of this client's tracks: it goes muted here as a
// mute of the user's own would, sending the mute back and telling the delegates. An unmute is
// never taken from the server: only the user turns a microphone or camera on.
void LiveKitRoom::applyServerMute(const ::livekit::MuteTrackRequest &request)
{
    if (!request.muted())
        return;
    // Null for an unknown sid, in which case the request is dropped.
    const auto pub = std::dynamic_pointer_cast<LocalTrackPublication>(m_local->publication(str(request.sid())));
    // This also ends the exchange: should the server answer the mute sent back with another mute,
    // it stops here.
    if (!pub || pub->isMuted())
        return;
    // Completes at once: the flag, the track and the signal change before it returns.
    static_cast<void>(pub->mute());
    if (pub->isMuted())
        tellDelegates([&](RoomDelegate &d) { d.localTrackMutedByServer(*this, *m_local, *pub); });
}

void LiveKitRoom::applyRoom(const ::livekit::Room &room, bool announce)
{
    // An update may leave out the sid or name, so an empty one does not wipe what is known.
    // Metadata is different: an empty value is taken over, which lets it be cleared.
    if (!room.sid().empty())
        m_sid = str(room.sid());
    if (!room.name().empty())
        m_name = str(room.name());
    m_metadata = str(room.metadata());
    // The millisecond field is preferred and the one in whole seconds is the fallback. With
    // neither set, the earlier time stays.
    if (room.creation_time_ms() > 0)
        m_created = QDateTime::fromMSecsSinceEpoch(room.creation_time_ms(), QTimeZone::utc());
    else if (room.creation_time() > 0)
        m_created = QDateTime::fromSecsSinceEpoch(room.creation_time(), QTimeZone::utc());
    // Going through setRecording announces a change; before the room is connected the value is put
    // in place silently.
    if (announce)
        setRecording(room.active_recording());
    else
        m_recording = room.active_recording();
}

void LiveKitRoom::applyLocal(const ::livekit::ParticipantInfo &info, bool announce)
{
    const int changes = LkInfo::applyParticipant(*m_local, info);
    if (announce)
        tellParticipantChanges(*m_local, changes);
}

// Brings the participant's publications in line with the server's full list: unknown tracks are
// added, known ones updated, and those no longer listed removed. It can be run again with the same
// info, as a track already present is just updated.
void LiveKitRoom::applyRemote(RemoteParticipant &remote, const ::livekit::ParticipantInfo &info, bool announce)
{
    const int changes = LkInfo::applyParticipant(remote, info);
    if (announce)
        tellParticipantChanges(remote, changes);
    QStringList listed;
    for (const auto &track : info.tracks()) {
        if (!LkInfo::isMediaTrack(track))
            continue;
        const QString sid = str(track.sid());
        // Noted before the checks below, so that a track skipped for any reason is not taken for
        // one that went away.
        listed << sid;
        auto pub = remote.publication(sid);
        if (!pub) {
            // A track sid names one track: one that another participant holds is not taken twice.
            if (std::any_of(m_remotes.begin(), m_remotes.end(),
                            [&](const auto &other) { return other.get() != &remote && other->publication(sid); }))
                continue;
            auto fresh = LkInfo::publication(track);
            // The publication has its room and its place in the participant before delegates are
            // told, so they can act on it from the call.
            fresh->setRoom(this);
            remote.addPublication(fresh);
            if (announce)
                tellDelegates([&](RoomDelegate &d) { d.remoteTrackPublished(*this, remote, *fresh); });
            continue;
        }
        pub->setDimensions({int(track.width()), int(track.height())});
        setRemoteMuted(remote, *pub, track.muted(), announce);
    }
    // Collected first and removed afterwards, because removal changes the list being walked.
    QStringList gone;
    for (const auto &pub : remote.trackPublications())
        if (!listed.contains(pub->sid()))
            gone << pub->sid();
    for (const QString &sid : gone)
        removeRemoteTrack(remote, sid, announce);
    // A stream may have arrived before its track was listed; this is where it finds the new
    // publication.
    bindReceivers();
}

void LiveKitRoom::dropSubscription(RemoteTrackPublication &pub)
{
    {
        // Unbinding, unmarking and erasing happen under one lock, so no other thread sees a stale
        // mark for a receiver that is gone.
        std::lock_guard guard(m_rxLock);
        if (auto it = m_receivers.find(pub.sid()); it != m_receivers.end()) {
            it->second->unbind();
            m_staleReceivers.erase(it->second.get());
            m_receivers.erase(it);
        }
    }
    // Done after the lock is released, so that whatever the change sets off may use the receivers
    // again.
    pub.setTrack(nullptr);
}

// Each arriving stream meets its publication, whichever came first.
void LiveKitRoom::bindReceivers()
{
    // A call queued by the stream handler can arrive after tearDown, when there are no
    // publications to bind to.
    if (m_state == ConnectionState::Disconnected)
        return;
    // The receivers are copied so that binding and delegate calls run without the lock. Streaming
    // threads are not held up, and a delegate may drop a subscription, which takes the same lock.
    std::vector<std::shared_ptr<LkReceiver>> waiting;
    {
        std::lock_guard guard(m_rxLock);
        for (const auto &[sid, rx] : m_receivers)
            waiting.push_back(rx);
    }
    for (const auto &rx : waiting) {
        // This runs after each stream and participant update, so most receivers it meets may be
        // bound already.
        if (rx->isBound())
            continue;
        for (const auto &remote : m_remotes) {
            // Null when this participant does not hold the track. A receiver that matches nobody
            // stays in the map for a later call.
            auto pub = std::dynamic_pointer_cast<LkRemotePublication>(remote->publication(rx->trackId()));
            if (!pub)
                continue;
            // Given before bind(), so that the receiver knows how to treat the stream when media
            // starts to reach the track.
            rx->setSenderEncryption(pub->encryptionType());
            rx->setStereo(pub->stereo());
            // The app may keep the track longer than the room. The filler then finds a null
            // pointer and leaves the statistics as they are.
            QPointer<LiveKitRoom> self(this);
            const uint32_t ssrc = rx->ssrc();
            if (const std::shared_ptr<Track> held = pub->track()) {
                // A full rejoin's new peer brings the stream again: the track the app holds takes it.
                if (auto video = std::dynamic_pointer_cast<RemoteVideoTrack>(held))
                    rx->bind(video);
                else if (auto audio = std::dynamic_pointer_cast<RemoteAudioTrack>(held))
                    rx->bind(audio);
                // The server's new subscription knows nothing yet of what this side asked of it.
                pub->sendSettingsAgain();
                // The old filler looks up the ssrc of the stream from the old peer, so a new one
                // is set with the new stream's ssrc.
                held->setStatisticsFiller([self, ssrc, video = held->kind() == TrackKind::Video](TrackStatistics &s) {
                    if (self)
                        self->fillInbound(s, ssrc, video);
                });
                // The app has had this track all along, so trackSubscribed is not told a second
                // time.
                continue;
            }
            std::shared_ptr<Track> track;
            if (pub->kind() == TrackKind::Video) {
                auto video = std::make_shared<RemoteVideoTrack>(pub->name(), pub->source());
                video->setSid(pub->sid());
                // The publication may have been paused before its stream came, and the new track
                // must start out that way.
                video->setReceiving(pub->isEnabled());
                rx->bind(video);
                track = video;
            } else {
                auto audio = std::make_shared<RemoteAudioTrack>(pub->name(), pub->source(), m_devices.audio());
                audio->setSid(pub->sid());
                rx->bind(audio);
                track = audio;
            }
            // The mute may have been signalled before the stream came, so it is copied from the
            // publication.
            track->setMutedFlag(pub->isMuted());
            track->setStatisticsFiller([self, ssrc, video = track->kind() == TrackKind::Video](TrackStatistics &s) {
                if (self)
                    self->fillInbound(s, ssrc, video);
            });
            // Delegates are told last, when the publication already returns the finished track.
            pub->setTrack(track);
            tellDelegates([&](RoomDelegate &d) { d.trackSubscribed(*this, *remote, *pub, *track); });
        }
    }
}

// Looks for listed tracks whose stream is missing, asks for them at growing intervals, and as a
// stronger step has the session join again on new peers.
void LiveKitRoom::checkSubscriptions()
{
    if (m_state != ConnectionState::Connected)
        return;
    const qint64 now = m_clock.elapsed();
    // Built afresh in each run, holding just the tracks still missing. One that came, left, was
    // muted or was paused drops out, and its count starts over if it goes missing again.
    std::map<QString, Awaited> awaited;
    std::vector<std::string> ask;
    int audios = 0, videos = 0;
    bool rejoin = false;
    for (const auto &remote : m_remotes) {
        for (const auto &pub : remote->trackPublications()) {
            // A muted track sends nothing to come, nor one this side paused.
            const auto remotePub = std::dynamic_pointer_cast<RemoteTrackPublication>(pub);
            if (pub->isMuted() || (remotePub && !remotePub->isEnabled()))
                continue;
            bool came = false;
            {
                std::lock_guard guard(m_rxLock);
                const auto it = m_receivers.find(pub->sid());
                // A stream counts when its receiver is bound and belongs to the present peers.
                // After a rejoin the old receiver is still in the map, hence the stale check.
                came = it != m_receivers.end() && it->second->isBound() && !m_staleReceivers.count(it->second.get());
            }
            if (came)
                continue;
            const auto was = m_awaited.find(pub->sid());
            // A track first missed at 0 ms is asked for at 3000, which sets the next turn to 9000.
            // At 9000, if the server has offered it and no rejoin was made in the last minute, the
            // session rejoins; otherwise it is asked for again, with the next turn at 21000.
            Awaited a = was != m_awaited.end() ? was->second : Awaited{now, now + kFirstAskMs, 0};
            // Only a track the server says it sends here and that does not come takes new peers: one
            // it has no media of yet (a publish still starting) is only asked for.
            if (now >= a.nextAsk && a.asks >= kAsksBeforeRejoin && m_session->trackOffered(pub->sid()) &&
                (m_lastRejoinAt < 0 || now - m_lastRejoinAt >= kRejoinSpacingMs)) {
                qWarning("livekit: %s's track %s has not come in %lld ms for all the asking: joining again",
                         qUtf8Printable(remote->identity()), qUtf8Printable(pub->sid()),
                         static_cast<long long>(now - a.since));
                // Acted on after the loop, so one rejoin serves however many tracks are missing.
                rejoin = true;
            } else if (now >= a.nextAsk && a.asks < kMostAsks) {
                // After eight asks the asking ends and nextAsk stays in the past, so a rejoin
                // remains possible as soon as its conditions hold.
                ++a.asks;
                // The shift uses the count just raised, so the waits are 6000 and 12000 ms; the
                // third would be 24000 and is capped at 20000, as are those after it.
                a.nextAsk = now + std::min(kLongestAskMs, kFirstAskMs << a.asks);
                ask.push_back(pub->sid().toStdString());
                (pub->kind() == TrackKind::Video ? videos : audios)++;
                qInfo("livekit: %s's track %s has not come in %lld ms: asking for it again (%d)",
                      qUtf8Printable(remote->identity()), qUtf8Printable(pub->sid()),
                      static_cast<long long>(now - a.since), a.asks);
            }
            awaited[pub->sid()] = a;
        }
    }
    // Tracks that came or went are no longer awaited.
    m_awaited = std::move(awaited);
    if (rejoin) {
        m_lastRejoinAt = now;
        // Set before rejoinAfresh, because the publisherReplaced handler reads it. Without it that
        // handler would take the new peers for a fresh start and forget m_lastRejoinAt, and
        // rejoins could follow each other without the minute between them.
        m_ownRejoin = true;
        m_awaited.clear();
        m_session->rejoinAfresh();
        // Asks gathered in this run are dropped: they were meant for the peers being replaced.
        return;
    }
    if (ask.empty())
        return;
    // A server that keeps subscriptions of its own takes the request; one that binds a track to
    // the next receive section of its kind takes the sections.
    ::livekit::SignalRequest request;
    request.mutable_subscription()->set_subscribe(true);
    for (const std::string &sid : ask)
        request.mutable_subscription()->add_track_sids(sid);
    m_session->send(request);
    // The counts are per kind: with two videos and one audio missing, this asks for one audio and
    // two video sections.
    m_session->requestReceiveSections(audios, videos);
}

void LiveKitRoom::watchPictures()
{
    // Copied so that the lock is not held while receivers do their work.
    std::vector<std::shared_ptr<LkReceiver>> all;
    {
        std::lock_guard guard(m_rxLock);
        for (const auto &[sid, rx] : m_receivers)
            all.push_back(rx);
    }
    for (const auto &rx : all) {
        // Stays false when no participant lists the track. A sid belongs to one participant, which
        // applyRemote sees to, so the loop needs no early end.
        bool expected = false;
        for (const auto &remote : m_remotes)
            if (const auto pub = std::dynamic_pointer_cast<RemoteTrackPublication>(remote->publication(rx->trackId())))
                expected = !pub->isMuted() && pub->isEnabled();
        rx->watchPicture(expected);
    }
}

uint64_t LiveKitRoom::keyFrameRequests(const QString &trackSid) const
{
    std::lock_guard guard(m_rxLock);
    const auto it = m_receivers.find(trackSid);
    // Zero stands for no receiver as well as for no requests. The count is the receiver's own, so
    // it does not carry over when a new stream replaces it.
    return it == m_receivers.end() ? 0 : it->second->keyFrameRequests();
}

uint64_t LiveKitRoom::decodedCount(const QString &trackSid) const
{
    std::lock_guard guard(m_rxLock);
    const auto it = m_receivers.find(trackSid);
    return it == m_receivers.end() ? 0 : it->second->decoded();
}

namespace {

// Reads a counter stored as either a 64-bit or a 32-bit unsigned field. A field that is missing or
// of another type gives 0.
uint64_t u64(const GstStructure *s, const char *field)
{
    guint64 v = 0;
    if (!gst_structure_get_uint64(s, field, &v)) {
        guint u = 0;
        if (gst_structure_get_uint(s, field, &u))
            v = u;
    }
    return v;
}

} // namespace

// Each reply is a structure of structures, one per statistic, keyed by its id.
void LiveKitRoom::pollStats()
{
    using tandro::livekit::LkPeer;
    // Makes a reply handler for one peer. It captures the shared store and not the room, so a
    // reply that comes late touches no room member. The flag tells which peer's path the reply
    // describes.
    auto parser = [store = m_stats](bool subscriber) -> LkPeer::StatsReply {
        return [store, subscriber](const GstStructure *reply) {
            if (!reply)
                return;
            // The reply is parsed into local maps first, so the store's lock is held just for the
            // merge at the end.
            std::map<uint32_t, OutboundRtpStats> out;
            std::map<uint32_t, InboundRtpStats> in;
            std::map<uint32_t, RemoteInboundRtpStats> remoteIn;
            std::map<uint32_t, RemoteOutboundRtpStats> remoteOut;
            std::map<QString, IceCandidateStats> candidates;
            std::vector<IceCandidatePairStats> pairs;
            std::map<QString, QString> pairLocal;
            ::tandro::room::TransportStats transport;
            // Below zero means nothing was measured in this reply; the store then keeps its
            // earlier figure.
            double rtt = -1;
            const auto text = [](const GstStructure *s, const char *field) {
                const gchar *v = gst_structure_get_string(s, field);
                return v ? QString::fromUtf8(v) : QString();
            };
            const int n = gst_structure_n_fields(reply);
            for (int i = 0; i < n; ++i) {
                const GValue *v = gst_structure_get_value(reply, gst_structure_nth_field_name(reply, i));
                if (!v || !GST_VALUE_HOLDS_STRUCTURE(v))
                    continue;
                const GstStructure *st = gst_value_get_structure(v);
                GstWebRTCStatsType type;
                // A structure without a statistics type cannot be sorted into any map and is
                // skipped.
                if (!gst_structure_get(st, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr))
                    continue;
                guint ssrc = 0;
                gst_structure_get_uint(st, "ssrc", &ssrc);
                if (type == GST_WEBRTC_STATS_OUTBOUND_RTP) {
                    OutboundRtpStats o;
                    o.ssrc = ssrc;
                    o.bytesSent = u64(st, "bytes-sent");
                    o.packetsSent = u64(st, "packets-sent");
                    out[ssrc] = o;
                } else if (type == GST_WEBRTC_STATS_INBOUND_RTP) {
                    InboundRtpStats r;
                    r.ssrc = ssrc;
                    r.bytesReceived = u64(st, "bytes-received");
                    r.packetsReceived = u64(st, "packets-received");
                    gint64 lost = 0;
                    if (gst_structure_get_int64(st, "packets-lost", &lost))
                        r.packetsLost = lost;
                    gst_structure_get_double(st, "jitter", &r.jitter);
                    in[ssrc] = r;
                } else if (type == GST_WEBRTC_STATS_REMOTE_INBOUND_RTP) {
                    RemoteInboundRtpStats r;
                    r.ssrc = ssrc;
                    double d = 0;
                    // Before the first receiver report the figures are zeros, not measurements.
                    if (gst_structure_get_double(st, "round-trip-time", &d) && d > 0) {
                        r.roundTripTime = d;
                        // With several reports the slowest path is kept: 0.04 and 0.07 seconds
                        // give 0.07.
                        rtt = std::max(rtt, d);
                    }
                    // Zero is accepted here, unlike for the round trip, since a steady stream can
                    // have no jitter.
                    if (gst_structure_get_double(st, "jitter", &d) && d >= 0)
                        r.jitter = d;
                    gint64 lost = 0;
                    if (gst_structure_get_int64(st, "packets-lost", &lost))
                        r.packetsLost = lost;
                    remoteIn[ssrc] = r;
                } else if (type == GST_WEBRTC_STATS_REMOTE_OUTBOUND_RTP) {
                    RemoteOutboundRtpStats r;
                    r.ssrc = ssrc;
                    double d = 0;
                    if (gst_structure_get_double(st, "round-trip-time", &d) && d > 0)
                        r.roundTripTime = d;
                    remoteOut[ssrc] = r;
                } else if (type == GST_WEBRTC_STATS_LOCAL_CANDIDATE || type == GST_WEBRTC_STATS_REMOTE_CANDIDATE) {
                    IceCandidateStats cand;
                    cand.candidateType = text(st, "candidate-type");
                    cand.protocol = text(st, "protocol");
                    cand.relayProtocol = text(st, "relay-protocol");
                    // Local and remote candidates share one map, because the pair's link below
                    // decides which of them is the local one.
                    candidates[text(st, "id")] = cand;
                } else if (type == GST_WEBRTC_STATS_CANDIDATE_PAIR) {
                    IceCandidatePairStats p;
                    p.id = text(st, "id");
                    pairs.push_back(p);
                    // The link is kept aside, as the candidate it names may come later in the
                    // reply than the pair.
                    pairLocal[p.id] = text(st, "local-candidate-id");
                } else if (type == GST_WEBRTC_STATS_TRANSPORT) {
                    transport.selectedCandidatePairId = text(st, "selected-candidate-pair-id");
                    transport.dtlsCipher = text(st, "dtls-cipher");
                    transport.srtpCipher = text(st, "srtp-cipher");
                }
            }
            // The pair the transport uses is the one in use; the candidate is found by the pair's
            // own link to it (webrtcbin's names of local and remote candidates are not reliable).
            std::optional<IceCandidateStats> local;
            for (IceCandidatePairStats &p : pairs) {
                // Pairs that are not in use are still listed, with an empty state and not
                // nominated.
                if (p.id != transport.selectedCandidatePairId)
                    continue;
                p.state = QStringLiteral("succeeded");
                p.nominated = true;
                if (rtt > 0)
                    p.currentRoundTripTime = rtt;
                const auto it = candidates.find(pairLocal[p.id]);
                if (it != candidates.end())
                    local = it->second;
            }
            // Merged by ssrc and not swapped in whole: the two peers reply separately, and
            // replacing the maps would lose what the other one reported.
            std::lock_guard guard(store->lock);
            for (auto &[k, v] : out)
                store->outbound[k] = v;
            for (auto &[k, v] : in)
                store->inbound[k] = v;
            for (auto &[k, v] : remoteIn)
                store->remoteInbound[k] = v;
            for (auto &[k, v] : remoteOut)
                store->remoteOutbound[k] = v;
            PathStats &path = subscriber ? store->subscriber : store->publisher;
            // A reply with neither a pair nor a selected one leaves the path last known in place.
            if (!pairs.empty() || !transport.selectedCandidatePairId.isEmpty()) {
                path.transport = transport;
                path.pairs = std::move(pairs);
                path.local = local;
            }
            if (rtt >= 0)
                store->rtt = rtt;
        };
    };
    // Either peer may be absent, and then there is nobody to ask. Replies fill the store later, so
    // fillOutbound and fillInbound work from the latest ones received.
    if (LkPeer *peer = m_session->publisher())
        peer->requestStats(parser(false));
    if (LkPeer *peer = m_session->subscriberPeer())
        peer->requestStats(parser(true));
}

namespace {

// Our peers offer one codec of each kind: what a stream uses follows from its kind.
CodecStats codecOf(bool video)
{
    CodecStats c;
    c.id = video ? QStringLiteral("codec-video") : QStringLiteral("codec-audio");
    c.mimeType = video ? QStringLiteral("video/VP8") : QStringLiteral("audio/opus");
    c.clockRate = video ? 90000 : 48000;
    return c;
}

} // namespace

// Turns the track's single outbound entry into one per encoding layer. Figures of the whole track
// are copied to each layer and then overridden with the layer's own and with the counters polled
// for its ssrc.
void LiveKitRoom::fillOutbound(TrackStatistics &stats, const std::vector<OutboundRtpStats> &layers, bool video) const
{
    if (stats.outboundRtp.empty())
        return;
    // A copy, not a reference: the vector it comes from is cleared below.
    const OutboundRtpStats counted = stats.outboundRtp.front();
    const CodecStats codec = codecOf(video);
    std::lock_guard guard(m_stats->lock);
    stats.outboundRtp.clear();
    stats.remoteInboundRtp.clear();
    stats.transportBytesSent = 0;
    for (const OutboundRtpStats &layer : layers) {
        OutboundRtpStats o = counted;
        o.rid = layer.rid;
        o.ssrc = layer.ssrc;
        o.targetBitrate = layer.targetBitrate;
        // A layer counts as active when neither the track nor the layer itself is paused.
        o.active = counted.active && layer.active;
        o.codecId = codec.id;
        // A layer that has no size of its own keeps the size of the whole track.
        if (layer.frameWidth > 0) {
            o.frameWidth = layer.frameWidth;
            o.frameHeight = layer.frameHeight;
        }
        // Audio has no frame counts; a paused layer's stop.
        o.framesEncoded = layer.framesEncoded;
        o.framesSent = layer.framesSent;
        o.keyFramesEncoded = layer.keyFramesEncoded;
        if (!o.active)
            o.framesPerSecond = 0;
        const auto it = m_stats->outbound.find(layer.ssrc);
        // Zero until a poll has reported this ssrc.
        o.bytesSent = it != m_stats->outbound.end() ? it->second.bytesSent : 0;
        o.packetsSent = it != m_stats->outbound.end() ? it->second.packetsSent : 0;
        // Summed over the layers: 1000 and 4000 bytes sent give 5000 for the transport.
        stats.transportBytesSent += o.bytesSent;
        stats.outboundRtp.push_back(o);
        // The far end reports under the ssrc of the stream it receives, so its report is found by
        // the layer's ssrc.
        const auto report = m_stats->remoteInbound.find(layer.ssrc);
        if (report != m_stats->remoteInbound.end())
            stats.remoteInboundRtp.push_back(report->second);
    }
    stats.codecs = {codec};
    stats.transport = m_stats->publisher.transport;
    stats.candidatePairs = m_stats->publisher.pairs;
    stats.localCandidate = m_stats->publisher.local;
    stats.currentRoundTripTime = m_stats->rtt;
}

// Completes the first inbound entry, which the track must have made already. The lock covers the
// whole merge, so the path and the counters are not read while a reply is being stored.
void LiveKitRoom::fillInbound(TrackStatistics &stats, uint32_t ssrc, bool video) const
{
    if (stats.inboundRtp.empty())
        return;
    const CodecStats codec = codecOf(video);
    std::lock_guard guard(m_stats->lock);
    InboundRtpStats &in = stats.inboundRtp.front();
    in.ssrc = ssrc;
    in.codecId = codec.id;
    stats.codecs = {codec};
    // webrtcbin reports nothing of a connection that only receives: the publisher's path to the
    // same server stands in for it then.
    const PathStats &path =
        m_stats->subscriber.transport.selectedCandidatePairId.isEmpty() ? m_stats->publisher : m_stats->subscriber;
    stats.transport = path.transport;
    stats.candidatePairs = path.pairs;
    stats.localCandidate = path.local;
    const auto report = m_stats->remoteOutbound.find(ssrc);
    stats.remoteOutboundRtp.clear();
    if (report != m_stats->remoteOutbound.end())
        stats.remoteOutboundRtp.push_back(report->second);
    const auto it = m_stats->inbound.find(ssrc);
    // With no counters polled for this stream yet, the entry keeps the client's own figures. The
    // path above is filled in either way.
    if (it == m_stats->inbound.end())
        return;
    in.bytesReceived = it->second.bytesReceived;
    in.packetsReceived = it->second.packetsReceived;
    in.packetsLost = it->second.packetsLost;
    in.jitter = it->second.jitter;
    stats.transportBytesReceived = in.bytesReceived;
}

void LiveKitRoom::setE2eeManager(std::shared_ptr<E2eeManager> manager)
{
    m_e2ee = std::move(manager);
    // The crypt context gets the same manager, so frame decryption and the room's state reports
    // work with one set of keys.
    m_crypt->setManager(m_e2ee);
}

// A remote track's cryptor changed its outcome: the manager and the delegates hear it per sender.
void LiveKitRoom::reportCryptorState(const QString &trackSid, CryptorState state)
{
    // The report was queued and may arrive after the room was torn down, or when no manager is
    // set.
    if (m_state == ConnectionState::Disconnected || !m_e2ee)
        return;
    for (const auto &remote : m_remotes) {
        auto pub = remote->publication(trackSid);
        if (!pub)
            continue;
        // The manager keeps the state by the sender's identity and the publication by track, so
        // both are told.
        m_e2ee->setCryptorState(remote->identity(), state);
        pub->setEncryptionState(state);
        tellDelegates([&](RoomDelegate &d) { d.trackEncryptionStateDidChange(*this, *remote, *pub, state); });
        return;
    }
}

// The server sends only the speakers that changed; the list is kept here, loudest first.
void LiveKitRoom::applySpeakers(const ::livekit::SignalResponse &news)
{
    // Starts from the current list, since speakers the news does not name are unchanged.
    std::vector<std::shared_ptr<Participant>> now = m_speakers;
    for (const auto &s : news.speakers_changed().speakers()) {
        auto p = participantBySid(str(s.sid()));
        if (!p)
            continue;
        // Taken out before being put back, so that a speaker whose level changed is not listed
        // twice. With A at 0.8 and B at 0.5, news that A stopped and C speaks at 0.6 gives C, then
        // B.
        std::erase(now, p);
        if (s.active()) {
            p->setSpeaking(true, s.level());
            now.push_back(p);
        } else {
            p->setSpeaking(false, 0);
        }
    }
    // Stable, so speakers of equal level keep their order and do not swap places with each update.
    std::stable_sort(now.begin(), now.end(),
                     [](const auto &a, const auto &b) { return a->audioLevel() > b->audioLevel(); });
    setActiveSpeakers(std::move(now));
}

void LiveKitRoom::applyQuality(const ::livekit::SignalResponse &news)
{
    for (const auto &u : news.connection_quality().updates()) {
        auto p = participantBySid(str(u.participant_sid()));
        const ConnectionQuality q = LkInfo::quality(u.quality());
        if (!p || p->connectionQuality() == q)
            continue;
        // Stored even before the room is connected; just the delegate call waits for that.
        p->setConnectionQuality(q);
        if (announcing())
            tellDelegates([&](RoomDelegate &d) { d.participantConnectionQualityDidChange(*this, *p); });
    }
}

std::shared_ptr<Participant> LiveKitRoom::participantBySid(const QString &sid) const
{
    // The local participant belongs to m_local, so this shared pointer has no owner behind it and
    // frees nothing: it must not be kept beyond the room's life. The check for an empty sid stops
    // a blank one from matching a local participant that has no sid yet.
    if (!sid.isEmpty() && sid == m_local->sid())
        return std::shared_ptr<Participant>(std::shared_ptr<Participant>{}, m_local.get());
    return remoteBySid(sid);
}

} // namespace tandro::room
