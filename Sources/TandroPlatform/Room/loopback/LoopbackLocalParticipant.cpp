#include "LoopbackLocalParticipant.h"

#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "LoopbackPublications.h"
#include "LoopbackRoom.h"

namespace tandro::room {

RoomResult<void> LoopbackLocalParticipant::canPublish() const
{
    if (m_room.connectionState() != ConnectionState::Connected)
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (!permissions().canPublish)
        return roomError(RoomErrorKind::InsufficientPermissions, QStringLiteral("Publishing is not allowed."));
    return {};
}

std::shared_ptr<LocalTrackPublication> LoopbackLocalParticipant::bySource(TrackSource source) const
{
    return std::dynamic_pointer_cast<LocalTrackPublication>(firstPublication(source));
}

LocalParticipant::PublicationResult LoopbackLocalParticipant::publish(std::shared_ptr<Track> track)
{
    if (auto allowed = canPublish(); !allowed)
        return std::unexpected(allowed.error());
    for (const auto &p : trackPublications())
        if (p->track() == track)
            return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is already published."));
    auto pub = std::make_shared<LoopbackLocalPublication>(m_room, m_room.hub().nextSid("TR_"), track);
    if (auto video = std::dynamic_pointer_cast<LocalVideoTrack>(track)) {
        VideoDimensions size = video->capturer().dimensions();
        if (size.isEmpty()) {
            if (auto *camera = video->cameraCapturer())
                size = camera->options().dimensions;
            else if (auto *buffers = video->bufferCapturer())
                size = buffers->captureSize();
        }
        pub->setDimensions(size);
    }
    if (auto e2ee = m_room.e2eeManager())
        pub->setEncryption(e2ee->activeType());
    addPublication(pub);
    m_room.hub().published(&m_room, pub);
    m_room.tell([&](RoomDelegate &d) { d.localTrackPublished(m_room, *this, *pub); });
    return pub;
}

QCoro::Task<LocalParticipant::PublicationResult>
LoopbackLocalParticipant::setMicrophoneEnabled(bool enabled, std::optional<AudioCaptureOptions> capture,
                                               std::optional<AudioPublishOptions>)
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
                                         capture.value_or(m_room.options().defaultAudioCapture), &m_room.audio());
    if (auto started = co_await track->start(); !started)
        co_return std::unexpected(started.error());
    co_return publish(track);
}

QCoro::Task<LocalParticipant::PublicationResult>
LoopbackLocalParticipant::setCameraEnabled(bool enabled, std::optional<CameraCaptureOptions> capture,
                                           std::optional<VideoPublishOptions>)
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
    auto track = LocalVideoTrack::createCameraTrack(capture.value_or(m_room.options().defaultCameraCapture), nullptr,
                                                    &m_room.devices());
    if (auto started = co_await track->start(); !started)
        co_return std::unexpected(started.error());
    co_return publish(track);
}

bool LoopbackLocalParticipant::isMicrophoneEnabled() const
{
    const auto pub = bySource(TrackSource::Microphone);
    return pub && !pub->isMuted();
}

bool LoopbackLocalParticipant::isCameraEnabled() const
{
    const auto pub = bySource(TrackSource::Camera);
    return pub && !pub->isMuted();
}

QCoro::Task<LocalParticipant::PublicationResult>
LoopbackLocalParticipant::publishVideoTrack(std::shared_ptr<LocalVideoTrack> track, VideoPublishOptions)
{
    if (!track)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No track to publish."));
    co_return publish(track);
}

QCoro::Task<LocalParticipant::PublicationResult>
LoopbackLocalParticipant::publishAudioTrack(std::shared_ptr<LocalAudioTrack> track, AudioPublishOptions)
{
    if (!track)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No track to publish."));
    if (!track->isCapturing())
        if (auto started = co_await track->start(); !started)
            co_return std::unexpected(started.error());
    co_return publish(track);
}

QCoro::Task<RoomResult<void>> LoopbackLocalParticipant::unpublish(std::shared_ptr<LocalTrackPublication> publication,
                                                                  bool notify)
{
    if (!publication || !removePublication(publication->sid()))
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("The track is not published."));
    m_room.hub().unpublished(&m_room, publication->sid());
    if (m_room.options().stopLocalTrackOnUnpublish) {
        if (auto video = publication->videoTrack())
            co_await video->stop();
        if (auto audio = publication->audioTrack())
            co_await audio->stop();
    }
    if (notify)
        m_room.tell([&](RoomDelegate &d) { d.localTrackUnpublished(m_room, *this, *publication); });
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<void>> LoopbackLocalParticipant::publishData(QByteArray payload, DataPublishOptions options)
{
    if (m_room.connectionState() != ConnectionState::Connected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (!permissions().canPublishData)
        co_return roomError(RoomErrorKind::InsufficientPermissions, QStringLiteral("Sending data is not allowed."));
    co_return m_room.hub().sendData(&m_room, payload, options.destinationIdentities, options.topic, options.reliable);
}

void LoopbackLocalParticipant::dropAll()
{
    while (!trackPublications().empty()) {
        auto pub = std::dynamic_pointer_cast<LocalTrackPublication>(trackPublications().front());
        removePublication(pub->sid());
        m_room.hub().unpublished(&m_room, pub->sid());
        if (m_room.options().stopLocalTrackOnUnpublish) {
            if (auto video = pub->videoTrack(); video && video->cameraCapturer())
                (void)video->cameraCapturer()->stop();
            if (auto audio = pub->audioTrack())
                (void)audio->stop();
        }
    }
}

} // namespace tandro::room
