/*
 * Binds each settings key to the record member that holds its value, in one table for
 * MeetingSettings and one for ShareSettings. fields() hands out the table and read() has it fill a
 * record from the store. SettingsAreas.cpp writes single members back through the same tables, so
 * reading and writing agree on the key. A member without a row here would keep its initialiser
 * whatever the store held.
 */
#include "MeetingSettings.h"

#include "SettingsFields.h"

const SettingsFields<MeetingSettings> &MeetingSettings::fields()
{
    // Built on the first call and shared by reference from then on; C++ makes that first
    // initialisation thread-safe. The kControlsVisible row names a second member, the one that
    // supplies the value when its own key is absent.
    static const SettingsFields<MeetingSettings> table{
        {kAutoAudio, &MeetingSettings::autoAudio},
        {kAutoCopyInvite, &MeetingSettings::autoCopyInvite},
        {kAutoFullScreen, &MeetingSettings::autoFullScreen},
        {kAutoStartNotes, &MeetingSettings::autoStartNotes},
        {kCaptionsPinned, &MeetingSettings::captionsPinned},
        {kChatPreviews, &MeetingSettings::chatPreviews},
        {kChatProfilePictures, &MeetingSettings::chatProfilePictures},
        {kConfirmLeave, &MeetingSettings::confirmLeave},
        {kAlwaysShowControls, &MeetingSettings::alwaysShowControls},
        {kControlsVisible, &MeetingSettings::controlsVisible, &MeetingSettings::alwaysShowControls},
        {kGalleryMax, &MeetingSettings::galleryMax},
        {kHandChime, &MeetingSettings::handChime},
        {kHideSelf, &MeetingSettings::hideSelf},
        {kJoinLeaveSound, &MeetingSettings::joinLeaveSound},
        {kMuteChime, &MeetingSettings::muteChime},
        {kNamesVisible, &MeetingSettings::namesVisible},
        {kReactionsAboveToolbar, &MeetingSettings::reactionsAboveToolbar},
        {kSelfActiveSpeaker, &MeetingSettings::selfActiveSpeaker},
        {kShowNonVideo, &MeetingSettings::showNonVideo},
        {kShowTimer, &MeetingSettings::showTimer},
        {kSpaceToTalk, &MeetingSettings::spaceToTalk},
        {kStopOnLock, &MeetingSettings::stopOnLock},
        {kToolbarRemoved, &MeetingSettings::toolbarRemoved},
        {kWindowView, &MeetingSettings::windowView},
        {kE2ee, &MeetingSettings::e2ee},
        {kGiveFeedback, &MeetingSettings::giveFeedback},
        {kSidebarCollapsed, &MeetingSettings::sidebarCollapsed},
        {kAnimateEmojis, &MeetingSettings::animateEmojis},
    };
    return table;
}

// Caches nothing: each call goes back to the store, so a caller that wants several members should
// keep one returned record rather than call once per member.
MeetingSettings MeetingSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

const SettingsFields<ShareSettings> &ShareSettings::fields()
{
    // kFpsLimit and kLimitFpsValue both lead to int members, so the compiler would accept the two
    // rows crossed; check key against member by eye when editing.
    static const SettingsFields<ShareSettings> table{
        {kButtonBehavior, &ShareSettings::buttonBehavior},
        {kFpsLimit, &ShareSettings::fpsLimit},
        {kGreenBorder, &ShareSettings::greenBorder},
        {kLimitFps, &ShareSettings::limitFps},
        {kLimitFpsValue, &ShareSettings::limitFpsValue},
        {kOptimizeVideo, &ShareSettings::optimizeVideo},
        {kScaleToFit, &ShareSettings::scaleToFit},
        {kShowOwnChrome, &ShareSettings::showOwnChrome},
        {kShowOwnWindows, &ShareSettings::showOwnWindows},
        {kSideBySide, &ShareSettings::sideBySide},
        {kSound, &ShareSettings::sound},
        {kViewFullScreen, &ShareSettings::viewFullScreen},
        {kSideBySideWidth, &ShareSettings::sideBySideWidth},
    };
    return table;
}

ShareSettings ShareSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
