#include "LkLocalParticipant.h"

#include "../AudioBuffer.h"
#include "../AudioDeviceManager.h"
#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "LiveKitRoom.h"
#include "LkLocalPublication.h"
#include "LkRoom.h"

#include <QCoroSignal>

#include <chrono>

namespace tandro::room {

using namespace std::chrono_literals;

namespace {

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
        layers.push_back({QString(), l.dimensions, l.encoding.maxBitrate});
    layers.push_back({QString(), size, topBitrate});
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i].rid = QString::fromLatin1(kRids[i]);
    return layers;
}

VideoDimensions videoSize(LocalVideoTrack &video)
{
    VideoDimensions size = video.capturer().dimensions();
    if (size.isEmpty()) {
        if (auto *camera = video.cameraCapturer())
            size = camera->options().dimensions;
        else if (auto *buffers = video.bufferCapturer())
            size = buffers->captureSize();
    }
    return size;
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

RoomResult<void> LkLocalParticipant::canPublish() const
{
    if (m_room.connectionState() != ConnectionState::Connected)
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (!permissions().canPublish)
        return roomError(RoomErrorKind::InsufficientPermissions, QStringLiteral("Publishing is not allowed."));
    return {};
}

std::shared_ptr<LocalTrackPublication> LkLocalParticipant::bySource(TrackSource source) const
{
    return std::dynamic_pointer_cast<LocalTrackPublication>(firstPublication(source));
}

QCoro::Task<LocalParticipant::PublicationResult> LkLocalParticipant::publish(Request request)
{
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    const std::shared_ptr<Track> track = request.track;
    for (const auto &p : trackPublications())
        if (p->track() == track)
            co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is already published."));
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
    ::livekit::TrackInfo info;
    tandro::livekit::LkRoom *s = &session;
    for (;;) {
        auto published = co_await qCoro(s, &tandro::livekit::LkRoom::trackPublished, 10s);
        if (!published) {
            unhook();
            co_return roomError(RoomErrorKind::TimedOut, QStringLiteral("The server did not accept the track in time."));
        }
        if (std::get<0>(*published) == cid) {
            info = std::get<1>(*published);
            break;
        }
    }
    if (!sender->isReady()) {
        const auto ready = co_await qCoro(raw, &LkSender::ready, 10s);
        if (!ready) {
            unhook();
            co_return roomError(RoomErrorKind::TimedOut, QStringLiteral("The track gave no media to send."));
        }
    }
    if (m_room.connectionState() == ConnectionState::Disconnected || session.publisher() != peer) {
        unhook();
        co_return roomError(RoomErrorKind::Cancelled, QStringLiteral("The room left before the track was published."));
    }
    session.renegotiate();

    auto pub = std::make_shared<LkLocalPublication>(m_room, QString::fromStdString(info.sid()), track, std::move(sender));
    if (video)
        pub->setDimensions(request.size);
    if (options.e2ee)
        pub->setEncryption(EncryptionType::Gcm);
    // A track muted before (or published again after a rejoin) stays muted.
    pub->setMutedFlag(track->isMuted());
    addPublication(pub);
    m_requests[pub->sid()] = request;
    m_room.tellLocalPublished(*pub);
    co_return std::static_pointer_cast<LocalTrackPublication>(pub);
}

QCoro::Task<LocalParticipant::PublicationResult>
LkLocalParticipant::setMicrophoneEnabled(bool enabled, std::optional<AudioCaptureOptions> capture,
                                         std::optional<AudioPublishOptions> publish)
{
    auto existing = bySource(TrackSource::Microphone);
    if (!enabled) {
        if (existing)
            if (auto muted = co_await existing->mute(); !muted)
                co_return std::unexpected(muted.error());
        co_return std::shared_ptr<LocalTrackPublication>{};
    }
    if (existing) {
        if (auto unmuted = co_await existing->unmute(); !unmuted)
            co_return std::unexpected(unmuted.error());
        co_return existing;
    }
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    auto track = LocalAudioTrack::create(QStringLiteral("microphone"),
                                         capture.value_or(m_room.options().defaultAudioCapture));
    if (auto started = co_await track->start(); !started)
        co_return std::unexpected(started.error());
    const AudioPublishOptions options = publish.value_or(m_room.options().defaultAudioPublish);
    co_return co_await publishAudioTrack(track, options);
}

QCoro::Task<LocalParticipant::PublicationResult>
LkLocalParticipant::setCameraEnabled(bool enabled, std::optional<CameraCaptureOptions> capture,
                                     std::optional<VideoPublishOptions> publish)
{
    auto existing = bySource(TrackSource::Camera);
    if (!enabled) {
        if (existing) {
            if (auto muted = co_await existing->mute(); !muted)
                co_return std::unexpected(muted.error());
            // A muted camera lets go of the device.
            if (auto video = existing->videoTrack())
                co_await video->stop();
        }
        co_return std::shared_ptr<LocalTrackPublication>{};
    }
    if (existing) {
        if (auto video = existing->videoTrack())
            if (auto started = co_await video->start(); !started)
                co_return std::unexpected(started.error());
        if (auto unmuted = co_await existing->unmute(); !unmuted)
            co_return std::unexpected(unmuted.error());
        co_return existing;
    }
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    auto track = LocalVideoTrack::createCameraTrack(capture.value_or(m_room.options().defaultCameraCapture));
    if (auto started = co_await track->start(); !started)
        co_return std::unexpected(started.error());
    const VideoPublishOptions options = publish.value_or(m_room.options().defaultVideoPublish);
    co_return co_await publishVideoTrack(track, options);
}

bool LkLocalParticipant::isMicrophoneEnabled() const
{
    const auto pub = bySource(TrackSource::Microphone);
    return pub && !pub->isMuted();
}

bool LkLocalParticipant::isCameraEnabled() const
{
    const auto pub = bySource(TrackSource::Camera);
    return pub && !pub->isMuted();
}

QCoro::Task<LocalParticipant::PublicationResult>
LkLocalParticipant::publishVideoTrack(std::shared_ptr<LocalVideoTrack> track, VideoPublishOptions options)
{
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    if (!track)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No track to publish."));
    if (auto *camera = track->cameraCapturer(); camera && !camera->isCapturing())
        if (auto started = co_await camera->start(); !started)
            co_return std::unexpected(started.error());
    Request request;
    request.track = track;
    request.size = videoSize(*track);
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
LkLocalParticipant::publishAudioTrack(std::shared_ptr<LocalAudioTrack> track, AudioPublishOptions options)
{
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    if (!track)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No track to publish."));
    if (!track->isCapturing())
        if (auto started = co_await track->start(); !started)
            co_return std::unexpected(started.error());
    Request request;
    request.track = track;
    request.bitrate = options.maxBitrate;
    request.dtx = options.dtx;
    request.red = options.red;
    co_return co_await publish(std::move(request));
}

QCoro::Task<RoomResult<void>> LkLocalParticipant::unpublish(std::shared_ptr<LocalTrackPublication> publication,
                                                            bool notify)
{
    if (!publication || !removePublication(publication->sid()))
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("The track is not published."));
    if (auto lk = std::dynamic_pointer_cast<LkLocalPublication>(publication))
        lk->stopSending();
    m_requests.erase(publication->sid());
    m_room.session().renegotiate();
    if (m_room.options().stopLocalTrackOnUnpublish) {
        if (auto video = publication->videoTrack())
            co_await video->stop();
        if (auto audio = publication->audioTrack())
            co_await audio->stop();
    }
    if (notify)
        m_room.tellLocalUnpublished(*publication);
    co_return RoomResult<void>{};
}

void LkLocalParticipant::stopTrack(const std::shared_ptr<Track> &track) const
{
    if (!m_room.options().stopLocalTrackOnUnpublish)
        return;
    if (auto video = std::dynamic_pointer_cast<LocalVideoTrack>(track); video && video->cameraCapturer())
        (void)video->cameraCapturer()->stop();
    if (auto audio = std::dynamic_pointer_cast<LocalAudioTrack>(track))
        (void)audio->stop();
}

void LkLocalParticipant::dropAll(bool notify, bool keepForRejoin)
{
    if (!keepForRejoin) {
        for (const Request &r : std::exchange(m_rejoin, {}))
            stopTrack(r.track);
    }
    while (!trackPublications().empty()) {
        auto pub = std::dynamic_pointer_cast<LocalTrackPublication>(removePublication(trackPublications().front()->sid()));
        if (auto lk = std::dynamic_pointer_cast<LkLocalPublication>(pub))
            lk->stopSending();
        auto request = m_requests.extract(pub->sid());
        if (keepForRejoin && request)
            m_rejoin.push_back(std::move(request.mapped()));
        else
            stopTrack(pub->track());
        if (notify)
            m_room.tellLocalUnpublished(*pub);
    }
    m_requests.clear();
}

QCoro::Task<void> LkLocalParticipant::republish()
{
    std::vector<Request> pending = std::exchange(m_rejoin, {});
    for (size_t i = 0; i < pending.size(); ++i) {
        const Request request = pending[i];
        auto again = co_await publish(request);
        if (again)
            continue;
        // Gone again meanwhile: the next rejoin tries what is left.
        if (m_room.connectionState() == ConnectionState::Reconnecting) {
            m_rejoin.insert(m_rejoin.end(), pending.begin() + qsizetype(i), pending.end());
            co_return;
        }
        qWarning("livekit: %s was not published again after the rejoin: %s", qUtf8Printable(request.track->name()),
                 qUtf8Printable(again.error().message));
        stopTrack(request.track);
    }
}

QCoro::Task<RoomResult<void>> LkLocalParticipant::publishData(QByteArray payload, DataPublishOptions options)
{
    if (m_room.connectionState() != ConnectionState::Connected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (!permissions().canPublishData)
        co_return roomError(RoomErrorKind::InsufficientPermissions, QStringLiteral("Sending data is not allowed."));
    if (!m_room.session().publishData(payload, options.topic, options.destinationIdentities, options.reliable))
        co_return roomError(RoomErrorKind::WebRtc, QStringLiteral("The data channel could not take the message."));
    co_return RoomResult<void>{};
}

} // namespace tandro::room
