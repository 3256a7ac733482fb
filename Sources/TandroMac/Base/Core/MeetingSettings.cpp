#include "MeetingSettings.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

MeetingSettings MeetingSettings::read(const SettingsStore &settings)
{
    const MeetingSettings d;
    MeetingSettings s;
    s.autoAudio = settings.boolValue(kAutoAudio, d.autoAudio);
    s.autoCopyInvite = settings.boolValue(kAutoCopyInvite, d.autoCopyInvite);
    s.autoFullScreen = settings.boolValue(kAutoFullScreen, d.autoFullScreen);
    s.autoStartNotes = settings.boolValue(kAutoStartNotes, d.autoStartNotes);
    s.captionsPinned = settings.boolValue(kCaptionsPinned, d.captionsPinned);
    s.chatPreviews = settings.boolValue(kChatPreviews, d.chatPreviews);
    s.chatProfilePictures = settings.boolValue(kChatProfilePictures, d.chatProfilePictures);
    s.confirmLeave = settings.boolValue(kConfirmLeave, d.confirmLeave);
    s.alwaysShowControls = settings.boolValue(kAlwaysShowControls, d.alwaysShowControls);
    s.controlsVisible = settings.boolValue(kControlsVisible, s.alwaysShowControls);
    s.galleryMax = settingsInt(settings.intValue(kGalleryMax, d.galleryMax));
    s.handChime = settings.boolValue(kHandChime, d.handChime);
    s.hideSelf = settings.boolValue(kHideSelf, d.hideSelf);
    s.joinLeaveSound = settings.boolValue(kJoinLeaveSound, d.joinLeaveSound);
    s.muteChime = settings.boolValue(kMuteChime, d.muteChime);
    s.namesVisible = settings.boolValue(kNamesVisible, d.namesVisible);
    s.reactionsAboveToolbar = settings.boolValue(kReactionsAboveToolbar, d.reactionsAboveToolbar);
    s.selfActiveSpeaker = settings.boolValue(kSelfActiveSpeaker, d.selfActiveSpeaker);
    s.showNonVideo = settings.boolValue(kShowNonVideo, d.showNonVideo);
    s.showTimer = settings.boolValue(kShowTimer, d.showTimer);
    s.spaceToTalk = settings.boolValue(kSpaceToTalk, d.spaceToTalk);
    s.stopOnLock = settings.boolValue(kStopOnLock, d.stopOnLock);
    s.toolbarRemoved = settingsInt(settings.intValue(kToolbarRemoved, d.toolbarRemoved));
    s.windowView = settingsInt(settings.intValue(kWindowView, d.windowView));
    s.e2ee = settings.boolValue(kE2ee, d.e2ee);
    return s;
}

ShareSettings ShareSettings::read(const SettingsStore &settings)
{
    const ShareSettings d;
    ShareSettings s;
    s.buttonBehavior = settingsInt(settings.intValue(kButtonBehavior, d.buttonBehavior));
    s.fpsLimit = settingsInt(settings.intValue(kFpsLimit, d.fpsLimit));
    s.greenBorder = settings.boolValue(kGreenBorder, d.greenBorder);
    s.limitFps = settings.boolValue(kLimitFps, d.limitFps);
    s.limitFpsValue = settingsInt(settings.intValue(kLimitFpsValue, d.limitFpsValue));
    s.optimizeVideo = settings.boolValue(kOptimizeVideo, d.optimizeVideo);
    s.scaleToFit = settings.boolValue(kScaleToFit, d.scaleToFit);
    s.showOwnChrome = settings.boolValue(kShowOwnChrome, d.showOwnChrome);
    s.showOwnWindows = settings.boolValue(kShowOwnWindows, d.showOwnWindows);
    s.sideBySide = settings.boolValue(kSideBySide, d.sideBySide);
    s.sound = settings.boolValue(kSound, d.sound);
    s.viewFullScreen = settings.boolValue(kViewFullScreen, d.viewFullScreen);
    s.sideBySideWidth = settings.doubleValue(kSideBySideWidth, d.sideBySideWidth);
    return s;
}
