#pragma once
// The app-wide objects a meeting reads: the user's settings, the signed-in account, the
// processing every microphone and camera of the process runs through, the desktop and its
// devices, the share flags and the shared computer sound. The app passes its own; a
// test can pass a store over a file of its own.

namespace tandro::room {
class AudioDeviceManager;
class MediaDevices;
} // namespace tandro::room

class Announcer;
class AppState;
class CcModelStore;
class HostStats;
class InputMonitor;
class MtNoiseProcessor;
class MtSounds;
class MtVideoFx;
class Pasteboard;
class ScShareState;
class ScSoundMic;
class ScreenLock;
class SettingsStore;
class ShTray;
class WindowStates;
class Workspace;

struct MeetingHubs
{
    SettingsStore &settings;
    AppState &state;
    // Reached when first used: the app's start has no use for the media processing.
    MtNoiseProcessor &(*noise)();
    MtVideoFx &(*videoFx)();
    // Read when the meeting's send plan is made, so a test's installed readings are the ones seen.
    HostStats &(*hostStats)();
    // The devices, the permission checks' manager and the sound cues of a meeting made without
    // its own; the device backend is read at use, since tests install theirs.
    tandro::room::MediaDevices &(*devices)();
    tandro::room::AudioDeviceManager &(*audio)();
    MtSounds &(*sounds)();
    // The invite's copy; read at use, since tests install their own.
    Pasteboard &(*pasteboard)();
    // The settings window the pre-join card opens; made when first reached.
    ShTray &(*tray)();
    // The desktop the meeting window works with; read at use, since tests install their own.
    WindowStates &(*windows)();
    InputMonitor &(*input)();
    ScreenLock &(*screenLock)();
    Announcer &(*announcer)();
    Workspace &(*workspace)();
    // The on-device caption models; made when the first meeting's captions open.
    CcModelStore &(*captionModels)();
    ScShareState &share;
    ScSoundMic &soundMic;

    // The process's own. The app's start takes them here; so do the screenshot samples, which QML
    // makes without arguments.
    static MeetingHubs process();
};
