#include "RoomClientFactory.h"

#include "livekit/LiveKitRoom.h"
#include "loopback/LoopbackRoom.h"

#include <QUrl>

namespace tandro::room {

std::unique_ptr<RoomClient> makeRoomClient(const QString &url, RoomBackend backend, QObject *parent)
{
    if (backend == RoomBackend::FromAddress && qEnvironmentVariable("TANDRO_ROOM") == QLatin1String("loopback"))
        backend = RoomBackend::Loopback;
    if (backend == RoomBackend::Loopback)
        return std::make_unique<LoopbackRoom>(LoopbackHub::shared(), nullptr, nullptr, parent);
    // Any other address goes to the LiveKit room too, whose connect says it cannot be read.
    Q_UNUSED(url);
    return std::make_unique<LiveKitRoom>(parent);
}

} // namespace tandro::room
