#pragma once
// Settings ▸ Accessibility as the app reads it, captions apart: each key once, beside its
// default. The settings file keeps these keys and values.

#include <QString>

#include <limits>

class SettingsStore;
template <typename Record> class SettingsFields;

struct A11ySettings
{
    // One switch per screen reader alert kind: "accessibility.alert.chat", ….
    static inline const QString kAlertPrefix = QStringLiteral("accessibility.alert.");
    static inline const QString kAutoDim = QStringLiteral("accessibility.autoDim");
    static inline const QString kDisableGif = QStringLiteral("accessibility.disableGif");
    static inline const QString kChatScale = QStringLiteral("accessibility.chatScale");

    bool autoDim = false;
    bool disableGif = false;
    int chatScale = 100; // percent

    static const SettingsFields<A11ySettings> &fields();
    static A11ySettings read(const SettingsStore &settings);
    // Alerts of every kind are on until the user turns one off.
    static bool alertOn(const SettingsStore &settings, const QString &kind);
};

struct CaptionSettings
{
    static inline const QString kAlways = QStringLiteral("accessibility.captionsAlways");
    static inline const QString kPosition = QStringLiteral("accessibility.captionPosition");
    static inline const QString kSpeakLanguage = QStringLiteral("accessibility.captionSpeakLanguage");
    static inline const QString kFont = QStringLiteral("accessibility.captionFont");
    static inline const QString kColor = QStringLiteral("accessibility.captionColor");
    static inline const QString kSize = QStringLiteral("accessibility.captionSize");
    static inline const QString kPopX = QStringLiteral("accessibility.captionPopX");
    static inline const QString kPopY = QStringLiteral("accessibility.captionPopY");
    static inline const QString kPopW = QStringLiteral("accessibility.captionPopW");
    static inline const QString kPopH = QStringLiteral("accessibility.captionPopH");
    static inline const QString kLocalFallback = QStringLiteral("accessibility.localCaptionsFallback");
    static inline const QString kLocalModel = QStringLiteral("accessibility.localCaptionsModel");
    static inline const QString kLocalTest = QStringLiteral("accessibility.localCaptionsTest");

    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

    bool always = false;
    int position = 1;        // 1 popped out, 0 docked under the stage
    QString speakLanguage;   // empty is the meeting's language
    QString font = QStringLiteral("Segoe UI");
    int color = 0;           // index into the caption colour pairs
    int size = 14;           // points
    double popX = kUnset;    // the popped-out box, unset until the user moves it
    double popY = kUnset;
    double popW = kUnset;
    double popH = kUnset;
    bool localFallback = true; // on-device captions when the room's stop
    QString localModel = QStringLiteral("base");
    bool localTest = false;

    static const SettingsFields<CaptionSettings> &fields();
    static CaptionSettings read(const SettingsStore &settings);

    bool poppedOut() const { return position == 1; }
};
