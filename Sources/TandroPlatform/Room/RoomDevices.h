#pragma once
// The cameras, microphones and speakers a room's tracks reach. Read when a track is made: the
// app's start has no use for the media library, and a test installs devices of its own.

#include <functional>

namespace tandro::room {

class AudioDeviceManager;
class MediaDevices;

struct RoomDevices
{
    std::function<MediaDevices &()> media;
    std::function<AudioDeviceManager &()> audio;

    // Devices the caller owns and keeps for as long as its rooms live.
    static RoomDevices of(MediaDevices &media, AudioDeviceManager &audio)
    {
        return {[&media]() -> MediaDevices & { return media; }, [&audio]() -> AudioDeviceManager & { return audio; }};
    }
};

} // namespace tandro::room
