#pragma once
// The process-wide services a meeting's screen share, its annotation and its remote control use.
// The app hands the process's own to each meeting's share; a test may fill its own.

class Announcer;
class InkSurface;
class InputMonitor;
class Pasteboard;
class ScFlyout;
class ScShareState;
class ScSoundMic;
class ScreenCapture;
class SettingsStore;
class WindowStates;
class Workspace;
namespace tandro::room {
class AudioDeviceManager;
}

struct ScShareHubs
{
    // What the share's own windows are and whether one is running: read by the capture picker.
    ScShareState &state;
    SettingsStore &settings;
    ScreenCapture &capture;
    ScSoundMic &soundMic;
    ScFlyout &flyout;
    // The devices the sound-to-microphone bridge mixes into when the meeting has none of its own;
    // reached when first used, as making them starts the media library, which the sign-in
    // window's start must not wait for.
    tandro::room::AudioDeviceManager &(*audio)();
    InkSurface &ink;
    WindowStates &windows;
    Workspace &workspace;
    Pasteboard &pasteboard;
    InputMonitor &input;
    Announcer &announcer;

    // The process's own. The app's start takes them here; so do the screenshot samples, which QML
    // makes without arguments.
    static ScShareHubs process();
    // The same with another capture backend.
    static ScShareHubs process(ScreenCapture &capture);
};
