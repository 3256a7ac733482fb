#pragma once
// A drop-in for rtpvp8pay when frames are encrypted: a bin taking VP8 frames on "sink" and giving
// RTP on "src". Each frame is sealed with the stream's own SSRC and RTP timestamp, then
// packetized by LkVp8Packetizer; a frame that cannot be sealed is not sent. Key-frame requests
// from downstream reach the encoder.

#include <QString>

#include <cstdint>
#include <memory>

typedef struct _GstElement GstElement;

namespace tandro::room {

class E2eeManager;

namespace LkSealedVp8Pay {

// A floating bin, or null when an element is missing. rid: stamped into every packet when set.
GstElement *make(std::shared_ptr<E2eeManager> manager, const QString &rid, int ridExtensionId);
// The bin's SSRC; 0 for any other element.
uint32_t ssrcOf(GstElement *element);

} // namespace LkSealedVp8Pay

} // namespace tandro::room
