#include "LkLocalPublication.h"

#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "LiveKitRoom.h"
#include "LkRoom.h"

namespace tandro::room {

LkLocalPublication::LkLocalPublication(LiveKitRoom &room, QString sid, std::shared_ptr<Track> track,
                                       std::unique_ptr<LkSender> sender)
    : LocalTrackPublication(std::move(sid), track->name(), track->kind(), track->source())
    , m_room(&room)
    , m_sender(std::move(sender))
{
    track->setSid(this->sid());
    // Per layer, the figures webrtcbin counts for the layer's SSRC.
    std::vector<std::pair<QString, uint32_t>> layers;
    if (m_sender)
        for (const auto &[layer, ssrc] : m_sender->ssrcs())
            layers.emplace_back(layer.rid, ssrc);
    QPointer<LiveKitRoom> owner(&room);
    track->setStatisticsFiller([owner, layers](TrackStatistics &s) {
        if (owner)
            owner->fillOutbound(s, layers);
    });
    setTrack(std::move(track));
}

LkLocalPublication::~LkLocalPublication()
{
    stopSending();
}

void LkLocalPublication::stopSending()
{
    if (!m_sender)
        return;
    if (auto audio = audioTrack())
        audio->removeSink(m_sender.get());
    if (auto video = videoTrack())
        video->removeSink(m_sender.get());
    m_sender->detach();
    m_sender.reset();
    if (auto t = track())
        t->setStatisticsFiller({});
}

QCoro::Task<RoomResult<void>> LkLocalPublication::mute()
{
    return setMuted(true);
}

QCoro::Task<RoomResult<void>> LkLocalPublication::unmute()
{
    return setMuted(false);
}

QCoro::Task<RoomResult<void>> LkLocalPublication::setMuted(bool muted)
{
    if (!m_room || m_room->connectionState() == ConnectionState::Disconnected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (isMuted() == muted)
        co_return RoomResult<void>{};
    // The track stops feeding the sender at once; the others learn it from the server.
    setMutedFlag(muted);
    track()->setMutedFlag(muted);
    ::livekit::SignalRequest request;
    request.mutable_mute()->set_sid(sid().toStdString());
    request.mutable_mute()->set_muted(muted);
    m_room->session().send(request);
    LiveKitRoom *room = m_room;
    room->tellMuted(*this, muted);
    co_return RoomResult<void>{};
}

} // namespace tandro::room
