/*
 * Ties a track to the sender that carries it to the server. Construction gives the track a
 * callback that reports the sender's per-layer figures, and stopSending() undoes this before
 * destroying the sender. Mute changes go out as signalling requests over the room's session.
 */
#include "LkLocalPublication.h"

#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "LiveKitRoom.h"
#include "LkRoom.h"

namespace tandro::room {

namespace {

std::vector<OutboundRtpStats> layerStatistics(const LkSender &sender)
{
    std::vector<OutboundRtpStats> out;
    const auto figures = sender.figures();
    for (const auto &f : figures) {
        OutboundRtpStats o;
        o.rid = f.layer.rid;
        o.ssrc = f.ssrc;
        o.active = f.active;
        o.targetBitrate = f.layer.bitrate;
        // One layer is sent at the size it is captured at; simulcast layers at their own.
        if (figures.size() > 1) {
            // A negative size would wrap when cast, -1 becoming 4294967295, so it is reported as
            // 0.
            o.frameWidth = uint32_t(std::max(0, f.layer.size.width));
            o.frameHeight = uint32_t(std::max(0, f.layer.size.height));
        }
        o.framesEncoded = f.framesEncoded;
        o.framesSent = f.framesEncoded;
        o.keyFramesEncoded = f.keyFramesEncoded;
        out.push_back(o);
    }
    return out;
}

} // namespace

LkLocalPublication::LkLocalPublication(LiveKitRoom &room, QString sid, std::shared_ptr<Track> track,
                                       std::unique_ptr<LkSender> sender)
    : LocalTrackPublication(room, std::move(sid), std::move(track))
    , m_room(&room)
    , m_sender(std::move(sender))
{
    // Per layer, what its encoder did; webrtcbin's figures for its SSRC are added to them.
    QPointer<LiveKitRoom> owner(&room);
    // The track is shared and may outlive both objects; these pointers then turn null and the
    // filler adds nothing.
    QPointer<LkSender> sent(m_sender.get());
    // The parameter has been moved from and hides the method, hence this->.
    const bool video = this->track()->kind() == TrackKind::Video;
    this->track()->setStatisticsFiller([owner, sent, video](TrackStatistics &s) {
        if (owner && sent)
            owner->fillOutbound(s, layerStatistics(*sent), video);
    });
}

LkLocalPublication::~LkLocalPublication()
{
    // Does nothing if sending was already stopped, as m_sender is then null.
    stopSending();
}

void LkLocalPublication::stopSending()
{
    if (!m_sender)
        return;
    // The track holds a raw pointer to the sender, so it must let go before the reset below.
    if (auto audio = audioTrack())
        audio->removeSink(m_sender.get());
    if (auto video = videoTrack())
        video->removeSink(m_sender.get());
    if (auto t = track())
        t->setStatisticsFiller({});
    m_sender->detach();
    m_sender.reset();
}

void LkLocalPublication::setLayerActive(int quality, bool active)
{
    // A negative quality must not reach the cast, where it would become a huge index.
    if (m_sender && quality >= 0)
        m_sender->setLayerActive(size_t(quality), active);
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
