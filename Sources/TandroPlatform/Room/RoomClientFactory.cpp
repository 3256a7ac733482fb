#include "RoomClientFactory.h"

#include "livekit/LiveKitRoom.h"
#include "loopback/LoopbackRoom.h"

#include <QUrl>

namespace tandro::room {

std::unique_ptr<RoomClient> makeRoomClient(const QString &url, RoomBackend backend, const RoomClientHubs &hubs,
                                           QObject *parent)
{
    if (backend == RoomBackend::FromAddress && qEnvironmentVariable("TANDRO_ROOM") == QLatin1String("loopback"))
        backend = RoomBackend::Loopback;
    if (backend == RoomBackend::Loopback)
        return std::make_unique<LoopbackRoom>(hubs.loopback(), hubs.devices.media(), hubs.devices.audio(), parent);
    // Any other address goes to the LiveKit room too, whose connect says it cannot be read.
    Q_UNUSED(url);
    return std::make_unique<LiveKitRoom>(hubs.devices, parent);
}

} // namespace tandro::room
