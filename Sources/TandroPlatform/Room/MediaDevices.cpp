/*
 * Keeps one device backend for the whole process, made on the first call of shared() unless
 * install() has filled the slot.
 */
#include "MediaDevices.h"

#include "media/GstMediaDevices.h"

namespace tandro::room {

namespace {

std::unique_ptr<MediaDevices> &slot()
{
    static std::unique_ptr<MediaDevices> devices;
    return devices;
}

} // namespace

bool MediaDevices::generatedMediaWanted()
{
    // The first variable must be exactly 1, while the second counts as soon as it is set, even to
    // nothing.
    return qEnvironmentVariable("TANDRO_FAKE_MEDIA") == QLatin1String("1") || qEnvironmentVariableIsSet("TDX_SHOT");
}

MediaDevices &MediaDevices::shared()
{
    auto &s = slot();
    if (!s)
        s = std::make_unique<GstMediaDevices>(generatedMediaWanted() ? GstMediaDevices::Mode::Generated
                                                                     : GstMediaDevices::Mode::System);
    return *s;
}

// Destroys the previous backend, so references obtained from shared() before become invalid.
void MediaDevices::install(std::unique_ptr<MediaDevices> devices)
{
    slot() = std::move(devices);
}

} // namespace tandro::room
