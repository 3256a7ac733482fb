#pragma once
// What the soft-mute needs of a meeting: the room, the local microphone's track, the mixer's
// microphone volume, the meeting's rules and its data channel. Tests script one.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class MeetingBridge;
namespace tandro::room {
class AudioDeviceManager;
}

class ScSoundMicPort
{
public:
    enum MicState { NoTrack = 0, Muted = 1, Live = 2 };

    virtual ~ScSoundMicPort() = default;
    // False once the meeting object is gone.
    virtual bool alive() const = 0;
    virtual bool hasRoom() const = 0;
    virtual bool connected() const = 0;
    virtual MicState micState() const = 0;
    virtual float micVolume() const = 0;
    virtual void setMicVolume(float volume) = 0;
    // The meeting forbids opening the microphone (computer audio left, or self-unmute off for a
    // participant who is not the host); false for a bridge that is not a meeting.
    virtual bool micForbidden() const = 0;
    // Enables or disables the microphone's track; `done` gets "" or the error, on the main thread.
    virtual void switchMic(bool on, std::function<void(const QString &error)> done) = 0;
    virtual void send(const QByteArray &payload) = 0;

    // The port over a live meeting (its room, audio manager and rules).
    // Without devices of its own the meeting's sound goes through fallback.
    static std::unique_ptr<ScSoundMicPort> forBridge(MeetingBridge *bridge, tandro::room::AudioDeviceManager &fallback);
};
