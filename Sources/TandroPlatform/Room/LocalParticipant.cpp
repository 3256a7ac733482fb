/*
 * Carries out the publishing rules that do not depend on the kind of room and leaves the sending
 * itself to virtual functions. Switching a source on unmutes its publication if there is one;
 * otherwise it checks the permissions, starts a new track and passes it through publishAudioTrack
 * or publishVideoTrack to sendAudio or sendVideo. Switching off mutes the publication and keeps
 * it, so that a later switch on finds it again. A wait may outlast the room, so a coroutine that
 * needs its members afterwards takes lifetime() first and tests it on resuming.
 */
#include "LocalParticipant.h"

#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "RoomClient.h"

namespace tandro::room {

std::shared_ptr<LocalVideoTrack> LocalParticipant::firstCameraVideoTrack() const
{
    const auto pub = firstCameraPublication();
    return pub ? std::dynamic_pointer_cast<LocalVideoTrack>(pub->track()) : nullptr;
}

// The connection is tested first, so in any state but Connected this fails with InvalidState,
// whatever the permissions say.
RoomResult<void> LocalParticipant::canPublish() const
{
    if (m_room.connectionState() != ConnectionState::Connected)
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (!permissions().canPublish)
        return roomError(RoomErrorKind::InsufficientPermissions, QStringLiteral("Publishing is not allowed."));
    return {};
}

// Compares track objects by address, not by sid or source: a second camera track passes while the
// first is out, and only the very same object is refused.
RoomResult<void> LocalParticipant::canPublish(const Track &track) const
{
    if (auto allowed = canPublish(); !allowed)
        return allowed;
    for (const auto &p : trackPublications())
        if (p->track().get() == &track)
            return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is already published."));
    return {};
}

// Null when nothing with this source is published; the cast passes a null pointer through, so no
// separate test is needed.
std::shared_ptr<LocalTrackPublication> LocalParticipant::bySource(TrackSource source) const
{
    return std::dynamic_pointer_cast<LocalTrackPublication>(firstPublication(source));
}

// A capturer that reports no size yet falls back on the request: a camera asked for 1280x720 is
// then published as 1280x720. With neither kind of capturer the size stays empty.
VideoDimensions LocalParticipant::publishedSize(LocalVideoTrack &video)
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

// With the switch off the result is a null publication and not an error, whether or not there was
// anything to mute. `capture` and `publish` count only when a new track is made; they are ignored
// when an existing publication is unmuted.
QCoro::Task<LocalParticipant::PublicationResult>
LocalParticipant::setMicrophoneEnabled(bool enabled, std::optional<AudioCaptureOptions> capture,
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
        // Nothing after this wait reads a member, so no lifetime check is needed here.
        if (auto unmuted = co_await existing->unmute(); !unmuted)
            co_return std::unexpected(unmuted.error());
        co_return existing;
    }
    // Asked before the track is made, so that a refused publish does not open the microphone.
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    auto track = LocalAudioTrack::create(QStringLiteral("microphone"),
                                         capture.value_or(m_room.options().defaultAudioCapture), microphoneDevices());
    // Taken while this object surely exists. After the wait even m_room may be gone, and
    // roomClosed is static so that the failure can be built without either.
    const auto alive = lifetime();
    if (auto started = co_await track->start(); !started)
        co_return std::unexpected(started.error());
    if (alive.expired())
        co_return std::unexpected(roomClosed());
    // publishAudioTrack checks the room again, because the connection or the permissions may have
    // changed during the wait.
    co_return co_await publishAudioTrack(track, publish.value_or(m_room.options().defaultAudioPublish));
}

// The order depends on the direction. Switching off mutes before the device stops; switching on
// starts the device before unmuting, so a camera that fails to open leaves the publication muted.
QCoro::Task<LocalParticipant::PublicationResult>
LocalParticipant::setCameraEnabled(bool enabled, std::optional<CameraCaptureOptions> capture,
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
    const auto alive = lifetime();
    if (existing) {
        if (auto video = existing->videoTrack())
            if (auto started = co_await video->start(); !started)
                co_return std::unexpected(started.error());
        if (alive.expired())
            co_return std::unexpected(roomClosed());
        if (auto unmuted = co_await existing->unmute(); !unmuted)
            co_return std::unexpected(unmuted.error());
        co_return existing;
    }
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    auto track = LocalVideoTrack::createCameraTrack(capture.value_or(m_room.options().defaultCameraCapture),
                                                    cameraProcessor(), cameraDevices());
    if (auto started = co_await track->start(); !started)
        co_return std::unexpected(started.error());
    if (alive.expired())
        co_return std::unexpected(roomClosed());
    co_return co_await publishVideoTrack(track, publish.value_or(m_room.options().defaultVideoPublish));
}

// The stored pointer serves camera tracks that setCameraEnabled makes later, and the call below
// reaches the one already published. The processor is not owned: the caller keeps it alive while
// it is set.
void LocalParticipant::setCameraProcessor(VideoProcessor *processor)
{
    m_cameraProcessor.store(processor);
    if (auto track = firstCameraVideoTrack())
        track->capturer().setProcessor(processor);
}

// False both when no microphone is published and when its publication is muted; it does not tell
// whether the device is open.
bool LocalParticipant::isMicrophoneEnabled() const
{
    const auto pub = bySource(TrackSource::Microphone);
    return pub && !pub->isMuted();
}

bool LocalParticipant::isCameraEnabled() const
{
    const auto pub = bySource(TrackSource::Camera);
    return pub && !pub->isMuted();
}

// The room is checked before the argument, so a null track in a disconnected room fails with
// InvalidState, not InvalidParameter. `track` is held by value and so stays alive across the
// waits.
QCoro::Task<LocalParticipant::PublicationResult>
LocalParticipant::publishVideoTrack(std::shared_ptr<LocalVideoTrack> track, VideoPublishOptions options)
{
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    if (!track)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No track to publish."));
    // A camera track stopped by an earlier unpublish captures again.
    const auto alive = lifetime();
    // A buffer-fed track has no camera capturer and goes straight on to sendVideo.
    if (auto *camera = track->cameraCapturer(); camera && !camera->isCapturing())
        if (auto started = co_await camera->start(); !started)
            co_return std::unexpected(started.error());
    if (alive.expired())
        co_return std::unexpected(roomClosed());
    co_return co_await sendVideo(std::move(track), std::move(options));
}

QCoro::Task<LocalParticipant::PublicationResult>
LocalParticipant::publishAudioTrack(std::shared_ptr<LocalAudioTrack> track, AudioPublishOptions options)
{
    if (auto allowed = canPublish(); !allowed)
        co_return std::unexpected(allowed.error());
    if (!track)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No track to publish."));
    const auto alive = lifetime();
    // Unlike video, every audio track that is not capturing is started here, including one fed by
    // a source of the caller's.
    if (!track->isCapturing())
        if (auto started = co_await track->start(); !started)
            co_return std::unexpected(started.error());
    if (alive.expired())
        co_return std::unexpected(roomClosed());
    co_return co_await sendAudio(std::move(track), std::move(options));
}

QCoro::Task<RoomResult<void>> LocalParticipant::unpublish(std::shared_ptr<LocalTrackPublication> publication,
                                                          bool notify)
{
    // The publication leaves the list first, matched by sid, so a second call for it fails and
    // lookups made during the waits below no longer find it.
    if (!publication || !removePublication(publication->sid()))
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("The track is not published."));
    withdraw(*publication);
    if (m_room.options().stopLocalTrackOnUnpublish) {
        const auto alive = lifetime();
        if (auto video = publication->videoTrack())
            co_await video->stop();
        if (auto audio = publication->audioTrack())
            co_await audio->stop();
        // Still a success, since the publication is already withdrawn. Only the announcement is
        // skipped, because it would go through m_room.
        if (alive.expired())
            co_return RoomResult<void>{};
    }
    if (notify)
        announceUnpublished(*publication);
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<void>> LocalParticipant::publishData(QByteArray payload, DataPublishOptions options)
{
    if (m_room.connectionState() != ConnectionState::Connected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    // Data has its own permission: a participant that may not publish tracks can still send data.
    if (!permissions().canPublishData)
        co_return roomError(RoomErrorKind::InsufficientPermissions, QStringLiteral("Sending data is not allowed."));
    co_return sendData(payload, options);
}

RoomError LocalParticipant::roomClosed()
{
    return RoomError{RoomErrorKind::Cancelled, QStringLiteral("The room closed before the track was published.")};
}

// Audio tracks are stopped whatever feeds them, video tracks only when a camera does. The returned
// tasks are dropped, so a failure to stop goes unreported. A null track matches neither cast and
// is ignored.
void LocalParticipant::release(const std::shared_ptr<Track> &track) const
{
    if (!m_room.options().stopLocalTrackOnUnpublish)
        return;
    if (auto video = std::dynamic_pointer_cast<LocalVideoTrack>(track); video && video->cameraCapturer())
        (void)video->cameraCapturer()->stop();
    if (auto audio = std::dynamic_pointer_cast<LocalAudioTrack>(track))
        (void)audio->stop();
}

void LocalParticipant::announcePublished(const std::shared_ptr<LocalTrackPublication> &publication)
{
    m_room.tellDelegates([&](RoomDelegate &d) { d.localTrackPublished(m_room, *this, *publication); });
}

void LocalParticipant::announceUnpublished(LocalTrackPublication &publication)
{
    m_room.tellDelegates([&](RoomDelegate &d) { d.localTrackUnpublished(m_room, *this, publication); });
}

} // namespace tandro::room
