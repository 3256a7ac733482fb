#pragma once
// The app-wide objects a meeting reads: the user's settings, the signed-in account, the
// processing every microphone and camera of the process runs through, the share flags and the
// shared computer sound. The app passes its own; a
// test can pass a store over a file of its own.

class AppState;
class MtNoiseProcessor;
class MtVideoFx;
class ScShareState;
class ScSoundMic;
class SettingsStore;

struct MeetingHubs
{
    SettingsStore &settings;
    AppState &state;
    // Reached when first used: the app's start has no use for the media processing.
    MtNoiseProcessor &(*noise)();
    MtVideoFx &(*videoFx)();
    ScShareState &share;
    ScSoundMic &soundMic;

    // The process's own. The app's start takes them here; so do the screenshot samples, which QML
    // makes without arguments.
    static MeetingHubs process();
};
