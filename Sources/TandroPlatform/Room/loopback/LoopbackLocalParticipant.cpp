/*
 * Publishes local tracks and sends data through the in-process hub instead of a network. Both send
 * methods end in publish, which checks permission, builds the publication, records it locally and
 * has the hub tell the other members. withdraw and dropAll take the opposite path.
 */
#include "LoopbackLocalParticipant.h"

#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "LoopbackLocalPublication.h"
#include "LoopbackRoom.h"

namespace tandro::room {

LoopbackLocalParticipant::LoopbackLocalParticipant(LoopbackRoom &room)
    : LocalParticipant(room)
    , m_room(room)
{
}

MediaDevices &LoopbackLocalParticipant::cameraDevices() const
{
    return m_room.devices();
}

AudioDeviceManager &LoopbackLocalParticipant::microphoneDevices() const
{
    return m_room.audio();
}

LocalParticipant::PublicationResult LoopbackLocalParticipant::publish(std::shared_ptr<Track> track)
{
    if (auto allowed = canPublish(*track); !allowed)
        return std::unexpected(allowed.error());
    // The sid comes from the hub's shared counter, so it is unique among all rooms on that hub.
    auto pub = std::make_shared<LoopbackLocalPublication>(m_room, m_room.hub().nextSid("TR_"), track);
    if (auto video = std::dynamic_pointer_cast<LocalVideoTrack>(track))
        pub->setDimensions(publishedSize(*video));
    if (auto e2ee = m_room.e2eeManager())
        pub->setEncryption(e2ee->activeType());
    // Size and encryption are set by now, because the hub hands this same object to the other
    // members.
    addPublication(pub);
    m_room.hub().published(&m_room, pub);
    announcePublished(pub);
    return pub;
}

// The hub sends one layer at the capture size: the publish options change nothing here.
QCoro::Task<LocalParticipant::PublicationResult>
LoopbackLocalParticipant::sendVideo(std::shared_ptr<LocalVideoTrack> track, VideoPublishOptions)
{
    // Nothing is awaited and QCoro tasks start at once, so the track is already published when the
    // caller receives the task.
    co_return publish(std::move(track));
}

QCoro::Task<LocalParticipant::PublicationResult>
LoopbackLocalParticipant::sendAudio(std::shared_ptr<LocalAudioTrack> track, AudioPublishOptions)
{
    co_return publish(std::move(track));
}

void LoopbackLocalParticipant::withdraw(LocalTrackPublication &publication)
{
    m_room.hub().unpublished(&m_room, publication.sid());
}

RoomResult<void> LoopbackLocalParticipant::sendData(const QByteArray &payload, const DataPublishOptions &options)
{
    return m_room.hub().sendData(&m_room, payload, options.destinationIdentities, options.topic, options.reliable);
}

void LoopbackLocalParticipant::dropAll()
{
    // Takes the front entry until the list is empty, as removal changes the list. Once the room
    // has left the hub, withdraw tells nobody, but the tracks are still released.
    while (!trackPublications().empty()) {
        auto pub =
            std::dynamic_pointer_cast<LocalTrackPublication>(removePublication(trackPublications().front()->sid()));
        withdraw(*pub);
        release(pub->track());
    }
}

} // namespace tandro::room
