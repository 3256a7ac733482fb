#pragma once
// Settings ▸ Recording and the host's remote control menu as the app reads them: each key once,
// beside its default. The settings file keeps these keys and values.

#include <QString>

class SettingsStore;

struct RecordingSettings
{
    static inline const QString kVoicePrompt = QStringLiteral("recording.voicePrompt");
    static inline const QString kAskLocation = QStringLiteral("lrec.askLocation");
    static inline const QString kFolder = QStringLiteral("lrec.folder");
    static inline const QString kExtraRoots = QStringLiteral("lrec.extraRoots");

    bool voicePrompt = true; // the spoken "this meeting is being recorded"
    bool askLocation = false;
    QString folder;     // empty is the default folder
    QString extraRoots; // earlier folders joined by '|'

    static RecordingSettings read(const SettingsStore &settings);
};

struct RemoteControlSettings
{
    static inline const QString kAutoAccept = QStringLiteral("rc.autoAccept");
    static inline const QString kShareClipboard = QStringLiteral("rc.shareClipboard");

    bool autoAccept = false;
    bool shareClipboard = false;

    static RemoteControlSettings read(const SettingsStore &settings);
};
