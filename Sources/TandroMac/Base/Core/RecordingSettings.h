#pragma once
// Settings ▸ Recording and the host's remote control menu as the app reads them: each key once,
// beside its default. The settings file keeps these keys and values.

#include <QString>

class SettingsStore;
template <typename Record> class SettingsFields;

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

    static const SettingsFields<RecordingSettings> &fields();
    static RecordingSettings read(const SettingsStore &settings);
};

// The Recordings page's own choices and marks.
struct RecordingsPageSettings
{
    static inline const QString kStarred = QStringLiteral("recordings.starred");
    static inline const QString kViewed = QStringLiteral("recordings.viewed");
    static inline const QString kOpenMethod = QStringLiteral("recordings.openMethod");
    static inline const QString kInAppPlayer = QStringLiteral("recordings.inAppPlayer");
    static inline const QString kMiniX = QStringLiteral("recordings.miniX");
    static inline const QString kMiniY = QStringLiteral("recordings.miniY");
    static inline const QString kMiniW = QStringLiteral("recordings.miniW");
    // One resume point per recording: "recordings.pos.<id>", in seconds.
    static inline const QString kResumePrefix = QStringLiteral("recordings.pos.");

    QString starred; // recording keys joined by ';'
    QString viewed;  // recording keys joined by ';'
    QString openMethod = QStringLiteral("window"); // "window", "tab" or "browser"
    bool inAppPlayer = true;
    double miniX = -100000; // the mini player's place, far off until it was first moved
    double miniY = -100000;
    double miniW = 400;

    static const SettingsFields<RecordingsPageSettings> &fields();
    static RecordingsPageSettings read(const SettingsStore &settings);
    // 0 for a recording never left part way.
    static qint64 resumeAt(const SettingsStore &settings, const QString &id);
    static void setResumeAt(SettingsStore &settings, const QString &id, qint64 seconds);
};

// The annotation tools' pencil while sharing.
struct AnnotateSettings
{
    static inline const QString kColor = QStringLiteral("annotate.color");
    static inline const QString kHidePencil = QStringLiteral("annotate.hidePencil");
    static inline const QString kPencilCorner = QStringLiteral("annotate.pencilCorner");

    qint64 color = -1; // 0xRRGGBB, or -1 for the first colour
    bool hidePencil = false;
    int pencilCorner = 0;

    static const SettingsFields<AnnotateSettings> &fields();
    static AnnotateSettings read(const SettingsStore &settings);
};

struct RemoteControlSettings
{
    static inline const QString kAutoAccept = QStringLiteral("rc.autoAccept");
    static inline const QString kShareClipboard = QStringLiteral("rc.shareClipboard");

    bool autoAccept = false;
    bool shareClipboard = false;

    static const SettingsFields<RemoteControlSettings> &fields();
    static RemoteControlSettings read(const SettingsStore &settings);
};
