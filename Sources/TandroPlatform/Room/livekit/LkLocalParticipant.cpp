#include "LkLocalParticipant.h"

#include "../AudioBuffer.h"
#include "../AudioDeviceManager.h"
#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "LiveKitRoom.h"
#include "LkLocalPublication.h"
#include "LkRoom.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <chrono>

namespace tandro::room {

using namespace std::chrono_literals;

namespace {

// How long a published track may take to yield its first media. Tests that wait it out on
// purpose shorten it; users always get the full wait.
std::chrono::milliseconds firstMediaWait()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TANDRO_FIRST_MEDIA_WAIT_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::milliseconds(10s);
}

::livekit::TrackSource wireSource(TrackSource s)
{
    switch (s) {
    case TrackSource::Camera:
        return ::livekit::CAMERA;
    case TrackSource::Microphone:
        return ::livekit::MICROPHONE;
    case TrackSource::ScreenShareVideo:
        return ::livekit::SCREEN_SHARE;
    case TrackSource::ScreenShareAudio:
        return ::livekit::SCREEN_SHARE_AUDIO;
    case TrackSource::Unknown:
        break;
    }
    return ::livekit::UNKNOWN;
}

// LiveKit's layers: RIDs from the lowest, qualities LOW, MEDIUM, HIGH. The publish options'
// layers are the lower ones; the capture size is always the top one.
std::vector<LkSender::Layer> simulcastLayers(const VideoPublishOptions &options, VideoDimensions size, int topBitrate)
{
    static const char *const kRids[] = {"q", "h", "f"};
    std::vector<VideoLayer> lower;
    if (!options.simulcastLayers.empty()) {
        for (const VideoLayer &l : options.simulcastLayers)
            if (!l.dimensions.isEmpty() && l.dimensions.width < size.width)
                lower.push_back(l);
        std::sort(lower.begin(), lower.end(),
                  [](const VideoLayer &a, const VideoLayer &b) { return a.dimensions.width < b.dimensions.width; });
        if (lower.size() > 2)
            lower.erase(lower.begin(), lower.end() - 2);
    } else {
        // A quarter and a half of the capture, each at a quarter of the next one's bitrate.
        for (int div : {4, 2}) {
            VideoLayer l;
            l.dimensions = {std::max(16, size.width / div / 2 * 2), std::max(16, size.height / div / 2 * 2)};
            l.encoding.maxBitrate = std::max(60'000, topBitrate / (div * div));
            lower.push_back(l);
        }
    }
    std::vector<LkSender::Layer> layers;
    for (const VideoLayer &l : lower)
        layers.push_back({QString(), l.dimensions, l.encoding.maxBitrate, l.encoding.maxFps});
    layers.push_back({QString(), size, topBitrate});
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i].rid = QString::fromLatin1(kRids[i]);
    return layers;
}

// A muted track feeds its sender nothing, yet the caps must reach webrtcbin before the offer:
// one silent block or black frame, never the muted media itself.
void primeMuted(LkSender &sender, bool video, VideoDimensions size)
{
    if (!video) {
        AudioBlock silence;
        sender.render(silence.buffer());
        sender.render(silence.buffer());
        return;
    }
    const int w = std::max(16, size.width / 2 * 2);
    const int h = std::max(16, size.height / 2 * 2);
    auto black = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, w, h);
    std::fill_n(black->mutablePlane(0), size_t(black->stride(0)) * size_t(h), uint8_t(16));
    std::fill_n(black->mutablePlane(1), size_t(black->stride(1)) * size_t(h / 2), uint8_t(128));
    sender.onFrame(VideoFrame{black, 0, VideoRotation::R0});
}

} // namespace

LkLocalParticipant::LkLocalParticipant(LiveKitRoom &room)
    : LocalParticipant(room)
    , m_room(room)
{
}

MediaDevices &LkLocalParticipant::cameraDevices() const
{
    return m_room.devices().media();
}

AudioDeviceManager &LkLocalParticipant::microphoneDevices() const
{
    return m_room.devices().audio();
}

QCoro::Task<LocalParticipant::PublicationResult> LkLocalParticipant::publish(Request request)
{
    const std::shared_ptr<Track> track = request.track;
    if (auto allowed = canPublish(*track); !allowed)
        co_return std::unexpected(allowed.error());
    tandro::livekit::LkRoom &session = m_room.session();
    tandro::livekit::LkPeer *peer = session.publisher();
    if (!peer)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));

    const bool video = track->kind() == TrackKind::Video;
    const QString cid = QStringLiteral("TC_%1_%2").arg(QString::number(quintptr(this), 16)).arg(++m_nextCid);
    LkSender::Options options;
    options.kind = track->kind();
    options.streamId = cid;
    options.bitrate = request.bitrate;
    options.dtx = request.dtx;
    options.red = request.red;
    options.stereo = request.stereo;
    options.size = request.size;
    options.fps = request.fps;
    options.layers = request.layers;
    // Frame encryption is decided at publishing: a switch publishes the tracks again.
    if (auto e2ee = m_room.e2eeManager(); e2ee && e2ee->activeType() != EncryptionType::None)
        options.e2ee = e2ee;
    auto sender = std::make_unique<LkSender>(*peer, options);
    if (!sender->isValid())
        co_return roomError(RoomErrorKind::CodecNotSupported,
                            QStringLiteral("The encoder for this track is not installed."));

    ::livekit::SignalRequest add;
    auto *a = add.mutable_add_track();
    a->set_cid(cid.toStdString());
    a->set_name(track->name().toStdString());
    a->set_type(video ? ::livekit::VIDEO : ::livekit::AUDIO);
    a->set_source(wireSource(track->source()));
    a->set_muted(track->isMuted());
    if (options.e2ee)
        a->set_encryption(::livekit::Encryption::GCM);
    if (video) {
        a->set_width(uint32_t(request.size.width));
        a->set_height(uint32_t(request.size.height));
        if (request.layers.size() > 1) {
            for (size_t i = 0; i < request.layers.size(); ++i) {
                auto *layer = a->add_layers();
                layer->set_quality(::livekit::VideoQuality(i));
                layer->set_width(uint32_t(request.layers[i].size.width));
                layer->set_height(uint32_t(request.layers[i].size.height));
                layer->set_bitrate(uint32_t(std::max(0, request.layers[i].bitrate)));
            }
        } else {
            auto *layer = a->add_layers();
            layer->set_quality(::livekit::HIGH);
            layer->set_width(uint32_t(request.size.width));
            layer->set_height(uint32_t(request.size.height));
            layer->set_bitrate(uint32_t(std::max(0, request.bitrate)));
        }
    } else {
        a->set_disable_dtx(!request.dtx);
        a->set_disable_red(!request.red);
        if (request.stereo) {
            a->set_stereo(true);
            a->add_audio_features(::livekit::TF_STEREO);
        }
    }
    if (!session.send(add))
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));

    // The server names the track; media flows into the branch meanwhile so its caps settle.
    const auto audioTrack = std::dynamic_pointer_cast<LocalAudioTrack>(track);
    const auto videoTrack = std::dynamic_pointer_cast<LocalVideoTrack>(track);
    LkSender *raw = sender.get();
    const auto unhook = [&] {
        if (audioTrack)
            audioTrack->removeSink(raw);
        if (videoTrack)
            videoTrack->removeSink(raw);
    };
    if (audioTrack)
        audioTrack->addSink(raw);
    if (videoTrack)
        videoTrack->addSink(raw);
    if (track->isMuted())
        primeMuted(*raw, video, request.size);
    // The answer is caught as it is emitted, by cid: with two publishes under way both answers can
    // arrive before either publish resumes, and a signal awaiter re-armed in a loop would miss one
    // (or be called again after it was done). The future carries no value: awaiting a valued one
    // reads its result, and a timed-out or dropped answer has none.
    struct Answer
    {
        QPromise<void> done;
        std::optional<::livekit::TrackInfo> info;
    };
    const auto alive = lifetime();
    std::optional<::livekit::TrackInfo> answered;
    {
        auto answer = std::make_shared<Answer>();
        answer->done.start();
        QFuture<void> arrived = answer->done.future();
        QObject listening;
        QObject::connect(&session, &tandro::livekit::LkRoom::trackPublished, &listening,
                         [answer, cid](const QString &id, const ::livekit::TrackInfo &t) {
                             if (id != cid || answer->done.future().isFinished())
                                 return;
                             answer->info = t;
                             answer->done.finish();
                         });
        const auto giveUp = [answer] {
            if (!answer->done.future().isFinished())
                answer->done.finish();
        };
        // A room that closes meanwhile answers no more.
        QObject::connect(&session, &QObject::destroyed, &listening, giveUp);
        QTimer::singleShot(10s, &listening, giveUp);
        co_await arrived;
        answered = std::move(answer->info);
    }
    if (alive.expired()) {
        unhook();
        co_return std::unexpected(roomClosed());
    }
    if (!answered) {
        unhook();
        co_await withdrawUnsent(std::move(sender), peer);
        co_return roomError(RoomErrorKind::TimedOut, QStringLiteral("The server did not accept the track in time."));
    }
    if (!sender->isReady()) {
        const auto ready = co_await qCoro(raw, &LkSender::ready, firstMediaWait());
        if (alive.expired()) {
            unhook();
            co_return std::unexpected(roomClosed());
        }
        if (!ready) {
            unhook();
            co_await withdrawUnsent(std::move(sender), peer);
            co_return roomError(RoomErrorKind::TimedOut, QStringLiteral("The track gave no media to send."));
        }
    }
    if (m_room.connectionState() == ConnectionState::Disconnected || session.publisher() != peer) {
        unhook();
        co_return roomError(RoomErrorKind::Cancelled, QStringLiteral("The room left before the track was published."));
    }
    session.renegotiate();

    auto pub =
        std::make_shared<LkLocalPublication>(m_room, QString::fromStdString(answered->sid()), track, std::move(sender));
    if (video)
        pub->setDimensions(request.size);
    if (options.e2ee)
        pub->setEncryption(EncryptionType::Gcm);
    // A track muted before (or published again after a rejoin) stays muted.
    pub->setMutedFlag(track->isMuted());
    addPublication(pub);
    m_requests[pub->sid()] = request;
    const auto published = std::static_pointer_cast<LocalTrackPublication>(pub);
    announcePublished(published);
    co_return published;
}

// The server lists a track from its addTrack on, and drops it when its section stops sending. A
// track whose media never came was never offered: its section goes out as it stands, then is
// withdrawn, as LiveKit's own clients withdraw a failed publish; else the others keep listing it.
QCoro::Task<void> LkLocalParticipant::withdrawUnsent(std::unique_ptr<LkSender> sender, tandro::livekit::LkPeer *peer)
{
    tandro::livekit::LkRoom &session = m_room.session();
    if (session.publisher() != peer) {
        sender->detach();
        co_return;
    }
    const auto alive = lifetime();
    auto answered = std::make_shared<QPromise<void>>();
    answered->start();
    QFuture<void> done = answered->future();
    {
        QObject listening;
        const quint32 before = session.lastOfferId();
        const auto finish = [answered] {
            if (!answered->future().isFinished())
                answered->finish();
        };
        QObject::connect(&session, &tandro::livekit::LkRoom::publisherAnswered, &listening,
                         [finish, before](quint32 id) {
                             if (id > before)
                                 finish();
                         });
        QObject::connect(&session, &tandro::livekit::LkRoom::publisherReplaced, &listening, finish);
        QTimer::singleShot(5s, &listening, finish);
        session.renegotiate();
        co_await done;
    }
    sender->detach();
    if (!alive.expired() && session.publisher() == peer)
        session.renegotiate();
}

QCoro::Task<LocalParticipant::PublicationResult>
LkLocalParticipant::sendVideo(std::shared_ptr<LocalVideoTrack> track, VideoPublishOptions options)
{
    Request request;
    request.track = track;
    request.size = publishedSize(*track);
    const bool screen = track->source() == TrackSource::ScreenShareVideo;
    const auto &encoding = screen && options.screenShareEncoding ? options.screenShareEncoding : options.encoding;
    if (encoding) {
        request.bitrate = encoding->maxBitrate;
        request.fps = encoding->maxFps > 0 ? encoding->maxFps : request.fps;
    }
    // Cameras send simulcast when asked (screens, like LiveKit's own clients, do not).
    if (options.simulcast && track->source() == TrackSource::Camera && request.size.width >= 64 &&
        request.size.height >= 64)
        request.layers = simulcastLayers(options, request.size, request.bitrate > 0 ? request.bitrate : 1'700'000);
    co_return co_await publish(std::move(request));
}

QCoro::Task<LocalParticipant::PublicationResult>
LkLocalParticipant::sendAudio(std::shared_ptr<LocalAudioTrack> track, AudioPublishOptions options)
{
    Request request;
    request.track = track;
    request.bitrate = options.maxBitrate;
    request.dtx = options.dtx;
    request.red = options.red;
    request.stereo = options.stereo;
    co_return co_await publish(std::move(request));
}

void LkLocalParticipant::withdraw(LocalTrackPublication &publication)
{
    if (auto *lk = dynamic_cast<LkLocalPublication *>(&publication))
        lk->stopSending();
    m_requests.erase(publication.sid());
    m_room.session().renegotiate();
}

void LkLocalParticipant::dropAll(bool notify, bool keepForRejoin)
{
    if (!keepForRejoin) {
        for (const Request &r : std::exchange(m_rejoin, {}))
            release(r.track);
    }
    while (!trackPublications().empty()) {
        auto pub = std::dynamic_pointer_cast<LocalTrackPublication>(removePublication(trackPublications().front()->sid()));
        if (auto lk = std::dynamic_pointer_cast<LkLocalPublication>(pub))
            lk->stopSending();
        auto request = m_requests.extract(pub->sid());
        if (keepForRejoin && request)
            m_rejoin.push_back(std::move(request.mapped()));
        else
            release(pub->track());
        if (notify)
            announceUnpublished(*pub);
    }
    m_requests.clear();
}

QCoro::Task<void> LkLocalParticipant::republish()
{
    std::vector<Request> pending = std::exchange(m_rejoin, {});
    for (size_t i = 0; i < pending.size(); ++i) {
        const Request request = pending[i];
        const auto alive = lifetime();
        auto again = co_await publish(request);
        if (alive.expired())
            co_return;
        if (again)
            continue;
        // Gone again meanwhile: the next rejoin tries what is left.
        if (m_room.connectionState() == ConnectionState::Reconnecting) {
            m_rejoin.insert(m_rejoin.end(), pending.begin() + qsizetype(i), pending.end());
            co_return;
        }
        qWarning("livekit: %s was not published again after the rejoin: %s", qUtf8Printable(request.track->name()),
                 qUtf8Printable(again.error().message));
        release(request.track);
    }
}

// As LiveKit's own clients do: the VP8 entry of the per-codec list when there is one, else the
// plain list; a quality the update leaves out keeps its state.
void LkLocalParticipant::applySubscribedQualities(const ::livekit::SubscribedQualityUpdate &update)
{
    auto pub = std::dynamic_pointer_cast<LkLocalPublication>(publication(QString::fromStdString(update.track_sid())));
    if (!pub)
        return;
    const google::protobuf::RepeatedPtrField<::livekit::SubscribedQuality> *qualities = &update.subscribed_qualities();
    for (const auto &codec : update.subscribed_codecs())
        if (QString::fromStdString(codec.codec()).compare(QLatin1String("vp8"), Qt::CaseInsensitive) == 0)
            qualities = &codec.qualities();
    for (const auto &q : *qualities)
        if (q.quality() != ::livekit::OFF)
            pub->setLayerActive(int(q.quality()), q.enabled());
}

RoomResult<void> LkLocalParticipant::sendData(const QByteArray &payload, const DataPublishOptions &options)
{
    if (!m_room.session().publishData(payload, options.topic, options.destinationIdentities, options.reliable,
                                      options.undelivered))
        return roomError(RoomErrorKind::WebRtc, QStringLiteral("The data channel could not take the message."));
    return {};
}

} // namespace tandro::room
