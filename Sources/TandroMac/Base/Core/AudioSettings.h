#pragma once
// Settings ▸ Audio as the app reads it: each key once, beside its default. The settings file
// keeps these keys and values.

#include <QString>

class SettingsStore;
template <typename Record> class SettingsFields;

struct AudioSettings
{
    static inline const QString kMic = QStringLiteral("mic");
    static inline const QString kSpeaker = QStringLiteral("speaker");
    static inline const QString kVoiceMode = QStringLiteral("voiceMode");
    static inline const QString kEchoCancel = QStringLiteral("echoCancel");
    static inline const QString kAutoGain = QStringLiteral("audio.autoGain");
    static inline const QString kNsLevel = QStringLiteral("audio.nsLevel");
    static inline const QString kHiFiMusic = QStringLiteral("audio.hiFiMusic");
    static inline const QString kPipeline = QStringLiteral("audio.pipeline");
    static inline const QString kMacEcho = QStringLiteral("audio.macEcho");
    static inline const QString kNoiseEngine = QStringLiteral("audio.noiseEngine");

    QString micId;       // empty follows the system's default
    QString speakerId;   // empty follows the system's default
    int voiceMode = 0;   // 1 is original sound for musicians, anything else noise removal
    bool echoCancel = true;
    bool autoGain = true;
    int nsLevel = 3;     // 1 to 3 as shown, anything else Auto
    bool hiFiMusic = false;
    bool pipeline = true; // the app's own microphone processing
    QString macEcho = QStringLiteral("apple");
    QString noiseEngine; // empty picks the engine automatically

    static const SettingsFields<AudioSettings> &fields();
    static AudioSettings read(const SettingsStore &settings);

    bool musicians() const { return voiceMode == 1; }
};
