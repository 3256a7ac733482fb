/*
 * Declares two plain value records whose member initialisers are the defaults for keys missing
 * from the store. Static key strings and typed members stand side by side; fields() ties them
 * together in a table, and read() uses that table to return a filled-in copy. The copy is a
 * snapshot that later store changes do not reach, so code that needs the current value calls
 * read() again. A new setting takes a key and a member here and a matching row in the .cpp table.
 */
#pragma once
// Settings ▸ Meetings and Share screen as the app reads them: each key once, beside its
// default. The settings file keeps these keys and values.

#include <QString>

// Forward declarations are enough here because both types are only named in references. Code that
// calls something on the result of fields() must include SettingsFields.h for the full template.
class SettingsStore;
template <typename Record> class SettingsFields;

struct MeetingSettings
{
    // static inline lets the header define these strings without a duplicate definition in each
    // file that includes it. The text is what the settings file holds, so changing a key would
    // leave the value saved under the old one unread.
    static inline const QString kAutoAudio = QStringLiteral("meetings.autoAudio");
    static inline const QString kAutoCopyInvite = QStringLiteral("meetings.autoCopyInvite");
    static inline const QString kAutoFullScreen = QStringLiteral("meetings.autoFullScreen");
    static inline const QString kAutoStartNotes = QStringLiteral("meetings.autoStartNotes");
    static inline const QString kCaptionsPinned = QStringLiteral("meetings.captionsPinned");
    static inline const QString kChatPreviews = QStringLiteral("meetings.chatPreviews");
    static inline const QString kChatProfilePictures = QStringLiteral("meetings.chatProfilePictures");
    static inline const QString kConfirmLeave = QStringLiteral("meetings.confirmLeave");
    // The prefix is "meet." here, not "meetings." as in the neighbouring keys; making it uniform
    // would lose sight of values already stored.
    static inline const QString kAlwaysShowControls = QStringLiteral("meet.alwaysShowControls");
    static inline const QString kControlsVisible = QStringLiteral("meetings.controlsVisible");
    static inline const QString kGalleryMax = QStringLiteral("meetings.galleryMax");
    static inline const QString kHandChime = QStringLiteral("meetings.handChime");
    static inline const QString kHideSelf = QStringLiteral("meetings.hideSelf");
    static inline const QString kJoinLeaveSound = QStringLiteral("meetings.joinLeaveSound");
    static inline const QString kMuteChime = QStringLiteral("meetings.muteChime");
    static inline const QString kNamesVisible = QStringLiteral("meetings.namesVisible");
    static inline const QString kReactionsAboveToolbar = QStringLiteral("meetings.reactionsAboveToolbar");
    static inline const QString kSelfActiveSpeaker = QStringLiteral("meetings.selfActiveSpeaker");
    static inline const QString kShowNonVideo = QStringLiteral("meetings.showNonVideo");
    static inline const QString kShowTimer = QStringLiteral("meetings.showTimer");
    static inline const QString kSpaceToTalk = QStringLiteral("meetings.spaceToTalk");
    static inline const QString kStopOnLock = QStringLiteral("meetings.stopOnLock");
    static inline const QString kToolbarRemoved = QStringLiteral("meetings.toolbarRemoved");
    static inline const QString kWindowView = QStringLiteral("meetings.windowView");
    static inline const QString kE2ee = QStringLiteral("experimental.e2ee");
    // This key has no dot. SettingsSwitches names a property after the part behind the last dot,
    // which for such a key is the whole string.
    static inline const QString kGiveFeedback = QStringLiteral("giveFeedback");
    static inline const QString kSidebarCollapsed = QStringLiteral("meetings.sidebarCollapsed");
    static inline const QString kAnimateEmojis = QStringLiteral("meetings.animateEmojis");

    bool autoAudio = true;
    bool autoCopyInvite = false;
    bool autoFullScreen = false;
    bool autoStartNotes = false;
    bool captionsPinned = false;
    bool chatPreviews = true;
    bool chatProfilePictures = true;
    bool confirmLeave = true;
    bool alwaysShowControls = false; // the older key, still honoured
    // With only the older key stored as true this reads true; once "meetings.controlsVisible"
    // itself is stored, its value counts, even when it is false.
    bool controlsVisible = false;    // when absent, the older key's value
    int galleryMax = 25;             // 49 shows up to 49 tiles, anything else 25
    bool handChime = false;
    bool hideSelf = false;
    bool joinLeaveSound = false;
    bool muteChime = false;
    bool namesVisible = true;
    bool reactionsAboveToolbar = true;
    bool selfActiveSpeaker = false;
    bool showNonVideo = true;
    bool showTimer = false;
    bool spaceToTalk = true;
    bool stopOnLock = false;
    // Bits add up: 5 (binary 101) takes off the buttons of bits 0 and 2, and 0 leaves the toolbar
    // whole.
    int toolbarRemoved = 0; // a bit per button taken off the toolbar
    int windowView = 0;     // 1 picks the window layout while sharing automatically
    bool e2ee = false;      // end-to-end encryption for meetings, still experimental
    bool giveFeedback = false; // ask how the meeting went on leaving
    bool sidebarCollapsed = false; // the Meetings page's side list folded away
    bool animateEmojis = true;

    static const SettingsFields<MeetingSettings> &fields();
    static MeetingSettings read(const SettingsStore &settings);

    // Turns the raw galleryMax into one of the two supported sizes. A stored 36, 0 or -1 gives 25,
    // so layout code should ask here instead of using the member.
    int galleryTiles() const { return galleryMax == 49 ? 49 : 25; }
};

// Built like MeetingSettings, but no key falls back on another: a missing one takes the
// initialiser below.
struct ShareSettings
{
    static inline const QString kButtonBehavior = QStringLiteral("share.buttonBehavior");
    static inline const QString kFpsLimit = QStringLiteral("share.fpsLimit");
    static inline const QString kGreenBorder = QStringLiteral("share.greenBorder");
    static inline const QString kLimitFps = QStringLiteral("share.limitFps");
    static inline const QString kLimitFpsValue = QStringLiteral("share.limitFpsValue");
    static inline const QString kOptimizeVideo = QStringLiteral("share.optimizeVideo");
    static inline const QString kScaleToFit = QStringLiteral("share.scaleToFit");
    static inline const QString kShowOwnChrome = QStringLiteral("share.showOwnChrome");
    static inline const QString kShowOwnWindows = QStringLiteral("share.showOwnWindows");
    static inline const QString kSideBySide = QStringLiteral("share.sideBySide");
    static inline const QString kSound = QStringLiteral("share.sound");
    static inline const QString kViewFullScreen = QStringLiteral("share.viewFullScreen");
    static inline const QString kSideBySideWidth = QStringLiteral("share.sideBySideWidth");

    int buttonBehavior = 0; // 1 asks before a second share takes over
    int fpsLimit = 0;       // the tier's own cap when 0
    bool greenBorder = true;
    bool limitFps = false;
    // Separate from fpsLimit in spite of the similar name: each has its own key, and the defaults
    // differ, 10 here and 0 there.
    int limitFpsValue = 10;
    bool optimizeVideo = false;
    bool scaleToFit = true;
    bool showOwnChrome = false;
    bool showOwnWindows = false;
    bool sideBySide = false;
    bool sound = false;
    bool viewFullScreen = false;
    // A double, so a fractional width such as 212.5 can be held; the record's other numbers are
    // int.
    double sideBySideWidth = 200; // points given to the shared screen's neighbour column

    static const SettingsFields<ShareSettings> &fields();
    static ShareSettings read(const SettingsStore &settings);
};
