#include "LkLocalPublication.h"

#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "LiveKitRoom.h"
#include "LkRoom.h"

namespace tandro::room {

LkLocalPublication::LkLocalPublication(LiveKitRoom &room, QString sid, std::shared_ptr<Track> track,
                                       std::unique_ptr<LkSender> sender)
    : LocalTrackPublication(room, std::move(sid), std::move(track))
    , m_room(&room)
    , m_sender(std::move(sender))
{
    // Per layer, the figures webrtcbin counts for the layer's SSRC.
    std::vector<std::pair<QString, uint32_t>> layers;
    if (m_sender)
        for (const auto &[layer, ssrc] : m_sender->ssrcs())
            layers.emplace_back(layer.rid, ssrc);
    QPointer<LiveKitRoom> owner(&room);
    this->track()->setStatisticsFiller([owner, layers](TrackStatistics &s) {
        if (owner)
            owner->fillOutbound(s, layers);
    });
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

void LkLocalPublication::sendMuted(bool muted)
{
    if (!m_room)
        return;
    ::livekit::SignalRequest request;
    request.mutable_mute()->set_sid(sid().toStdString());
    request.mutable_mute()->set_muted(muted);
    m_room->session().send(request);
}

} // namespace tandro::room
