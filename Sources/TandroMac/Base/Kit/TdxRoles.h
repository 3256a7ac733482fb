#pragma once
// The views' colour roles: each names what a colour is for and holds its light and its dark
// value, so that no view carries a colour number and a colour changes in one place. A value
// above 0xFFFFFF keeps its opacity in the top byte. A role with one value for both modes is
// fixed on purpose (brand marks, the rocket, the meeting window's always-dark surfaces).

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// One role: a QML property that follows the mode, the C++ reader of the same name, and one for
// a given mode (for the pages that read the mode from the settings themselves).
#define TDX_ROLE(name, light, dark)                                                                                    \
    Q_PROPERTY(QColor name READ name NOTIFY changed)                                                                   \
public:                                                                                                                \
    static QColor name() { return TdxRoles::of(light, dark); }                                                         \
    static QColor name##For(bool isDark) { return TdxRoles::colour(isDark ? (dark) : (light)); }                       \
                                                                                                                       \
private:

class TdxRoles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Text and lines on the signed-in pages, their menus and popups.
    TDX_ROLE(pageInk, 0x16141F, 0xF5F5F5)
    TDX_ROLE(pageStrongInk, 0x323539, 0xD0D0D0)
    TDX_ROLE(pageMutedInk, 0x4B4860, 0xD0D0D0)
    // Dark enough to read on a hovered card too.
    TDX_ROLE(pageSecondInk, 0x676E78, 0xA6A6A6)
    TDX_ROLE(pageLinkInk, 0x3826D6, 0xC2B8FF)
    TDX_ROLE(pageLine, 0xDFE3E8, 0x3A3A3A)
    TDX_ROLE(pageDivider, 0xE6E8EB, 0x3A3A3A)
    // A control that is switched on (a toggled chevron) behind its glyph.
    TDX_ROLE(toggledFill, 0xE6E8EB, 0x3A3A3A)
    // Cards laid on a page: reminders, toasts, meeting cards.
    TDX_ROLE(panelFill, 0xFFFFFE, 0x262626)
    TDX_ROLE(panelHoverFill, 0xF7F9FA, 0x2D2D2D)
    TDX_ROLE(panelEdge, 0xE6E4EE, 0x3A3A3A)
    TDX_ROLE(panelChip, 0xF1F2F5, 0x2D2D2D)
    TDX_ROLE(panelShadow, 0x2E000000, 0x2E000000)
    // A radio button that is off, and the "now" line of a day.
    TDX_ROLE(radioOffEdge, 0xABABAB, 0x6B6B6B)
    TDX_ROLE(nowLine, 0xC22826, 0xC22826)
    // A meeting card: the colour bar of a past meeting, the edge of the picked one.
    TDX_ROLE(pastMeetingBar, 0xDAD4F2, 0x584585)
    TDX_ROLE(pickedEdge, 0x98A0A9, 0xA6A6A6)
    // The mini month calendar: days of the neighbouring months, the weekday letters, and today,
    // whose lilac circle and violet ink stay the same in dark mode.
    // The shell's menus and the title bar's: white ink on a dark chrome, the bar's highlight on a
    // light or a dark chrome, and the veil over the header's buttons.
    TDX_ROLE(chromeInkOnDark, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(menuBarHighlightOnLight, 0x1F000000, 0x1F000000)
    TDX_ROLE(menuBarHighlightOnDark, 0x2EFFFFFF, 0x2EFFFFFF)
    TDX_ROLE(shellMenuFill, 0xFFFFFE, 0x262626)
    TDX_ROLE(shellMenuEdge, 0xE6E4EE, 0x3A3A3A)
    TDX_ROLE(shellMenuMutedInk, 0x6E7680, 0xA6A6A6)
    TDX_ROLE(shellMenuHighlight, 0xECEBFF, 0x241E66)
    TDX_ROLE(veilOnLightChrome, 0x12000000, 0x12000000)
    TDX_ROLE(veilOnLightChromePressed, 0x24000000, 0x24000000)
    TDX_ROLE(veilOnDarkChrome, 0x1FFFFFFF, 0x1FFFFFFF)
    TDX_ROLE(veilOnDarkChromePressed, 0x2EFFFFFF, 0x2EFFFFFF)
    // The title bar and the rail by the chrome's look (dark, the light default theme, a light
    // coloured theme): their ink, the pills, the search field's ink, the picked rail item's fill.
    TDX_ROLE(chromeInkOnLight, 0x4B4860, 0x4B4860)
    TDX_ROLE(chromeStrongInkOnLight, 0x16141F, 0x16141F)
    TDX_ROLE(chromePlaceholderOnDark, 0xD0D0D0, 0xD0D0D0)
    TDX_ROLE(chromeSearchInkOnLight, 0xE4000000, 0xE4000000)
    TDX_ROLE(chromePillOnDark, 0x1AFFFFFF, 0x1AFFFFFF)
    TDX_ROLE(chromePillOnLight, 0xD6D3F4, 0xD6D3F4)
    TDX_ROLE(chromePillOnThemed, 0x2EFFFFFF, 0x2EFFFFFF)
    TDX_ROLE(chromePillHotOnDark, 0x26FFFFFF, 0x26FFFFFF)
    TDX_ROLE(chromePillHotOnLight, 0x80F9F9F9, 0x80F9F9F9)
    TDX_ROLE(chromePillHotOnThemed, 0x3DFFFFFF, 0x3DFFFFFF)
    // The search field's edge: its fill alone is hardly told from the bar.
    TDX_ROLE(chromePillEdgeOnDark, 0x8C8C8C, 0x8C8C8C)
    TDX_ROLE(chromePillEdgeOnLight, 0x7C7896, 0x7C7896)
    TDX_ROLE(chromePillEdgeOnThemed, 0xB3FFFFFF, 0xB3FFFFFF)
    TDX_ROLE(chromePickedOnDark, 0x0E0F2E, 0x0E0F2E)
    TDX_ROLE(chromePickedOnLight, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(chromePickedOnThemed, 0x38FFFFFF, 0x38FFFFFF)
    // The signed-out rail on a light page: its ink, the Home item's icon (violet, lilac on the
    // dark chrome) and label.
    TDX_ROLE(chromeOutInkOnLightPage, 0x555B7E, 0x555B7E)
    TDX_ROLE(chromeOutHomeIcon, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(chromeOutHomeIconOnDark, 0xC2B8FF, 0xC2B8FF)
    TDX_ROLE(chromeOutHomeLabelOnLightPage, 0x12143A, 0x12143A)
    // Marks the same in every look: a dragged item's line and border, the "new" badge of the rail
    // and of the More menu, and a count's fill.
    TDX_ROLE(chromeDropLine, 0x5B21B6, 0x5B21B6)
    TDX_ROLE(chromeDropBorder, 0x6D28D9, 0x6D28D9)
    TDX_ROLE(chromeNewInk, 0x3826D6, 0x3826D6)
    TDX_ROLE(chromeNewFill, 0xECEBFF, 0xECEBFF)
    TDX_ROLE(chromeNewEdge, 0xC2B8FF, 0xC2B8FF)
    TDX_ROLE(chromeCountFill, 0xC22826, 0xC22826)
    TDX_ROLE(chromeMoreNewInk, 0x5B21B6, 0x5B21B6)
    TDX_ROLE(chromeMoreNewFill, 0xEDE9FE, 0xEDE9FE)
    TDX_ROLE(chromeMoreNewEdge, 0xC4B5FD, 0xC4B5FD)
    // The chrome's menus and panels: fills, lines, the search popover's edge, the keyboard-picked
    // search row, the assistant toggle's tint while open and its two stars.
    TDX_ROLE(chromeMenuFill, 0xFFFFFF, 0x2D2D2D)
    TDX_ROLE(chromeGroupLine, 0xECEDF0, 0x383838)
    TDX_ROLE(chromeListRule, 0xE6E7EB, 0x474747)
    TDX_ROLE(chromePopEdge, 0xC9CED6, 0x474747)
    TDX_ROLE(chromePickedRow, 0xEEEDF0, 0x24FFFFFF)
    TDX_ROLE(chromeHelpOnFill, 0xDCE6FB, 0x392C59)
    TDX_ROLE(chromeHelpStarLarge, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(chromeHelpStarSmall, 0x7B61FF, 0x9D8BFF)
    // A person's presence dot (contacts, the home header, the account settings), and the border
    // round a shared screen, amber while the share is paused; the same in both modes.
    TDX_ROLE(presenceAvailable, 0x3FBF7F, 0x3FBF7F)
    TDX_ROLE(presenceAway, 0xFDC357, 0xFDC357)
    TDX_ROLE(presenceBusy, 0xC22826, 0xC22826)
    TDX_ROLE(shareBorder, 0x9A6BFF, 0x9A6BFF)
    TDX_ROLE(shareBorderPaused, 0xFDC357, 0xFDC357)
    // The chat screenshot's choice: the veil over what would not be taken, and the line round
    // what would.
    TDX_ROLE(shotVeil, 0x6E000000, 0x6E000000)
    TDX_ROLE(shotEdge, 0xFFFFFF, 0xFFFFFF)
    // The veil a hovered or pressed flat button or a toast's control lays over what is under it,
    // at the opacity of its state: darkening in light mode, lightening in dark.
    TDX_ROLE(hoverVeil, 0x000000, 0xFFFFFF)
    // The recording notice's violet fill, top to bottom, and its edge.
    TDX_ROLE(recordingFillTop, 0x5B3FE0, 0x5B3FE0)
    TDX_ROLE(recordingFillMiddle, 0x7A5AF5, 0x7A5AF5)
    TDX_ROLE(recordingFillBottom, 0xA48CFF, 0xA48CFF)
    TDX_ROLE(recordingFillEdge, 0x6A4CEB, 0x6A4CEB)
    // The history menu's rows, in white on the brand fill while hovered.
    TDX_ROLE(historyHoverInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(historyIconInk, 0x323539, 0xD0D0D0)
    TDX_ROLE(historyLabelInk, 0x16141F, 0xF5F5F5)
    TDX_ROLE(historyAgoInk, 0x6E7680, 0xA6A6A6)
    // The stage's connection bars (the unlit ones take their own opacity) and its notices.
    TDX_ROLE(stageSignalUnlit, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(stageSignalGood, 0x2ECC71, 0x2ECC71)
    TDX_ROLE(stageSignalFair, 0xF5B400, 0xF5B400)
    TDX_ROLE(stageSignalPoor, 0xFF3B4E, 0xFF3B4E)
    TDX_ROLE(stageNoticeDanger, 0xE5484D, 0xE5484D)
    TDX_ROLE(stageNoticeInfo, 0x4A35FF, 0x4A35FF)
    // The meeting's second-screen window behind its stage.
    TDX_ROLE(dualScreenFill, 0x16141F, 0x16141F)
    // The effects preview gallery: its page, tiles, notes, captions, a missing picture, the report.
    TDX_ROLE(fxShotPage, 0x1F1F1F, 0x1F1F1F)
    TDX_ROLE(fxShotTile, 0x2D2D2D, 0x2D2D2D)
    TDX_ROLE(fxShotNote, 0xB8B8B8, 0xB8B8B8)
    TDX_ROLE(fxShotCaption, 0xD0D0D0, 0xD0D0D0)
    TDX_ROLE(fxShotMissing, 0xFF8A80, 0xFF8A80)
    TDX_ROLE(fxShotReport, 0xE6E6E6, 0xE6E6E6)
    // The home's join dialog: its card, fields, buttons, menu and title bar; the shadow is black
    // at 0.22 and 0.45.
    TDX_ROLE(joinDialogBackdrop, 0x1A000000, 0x1A000000)
    TDX_ROLE(joinDialogCard, 0xFFFFFF, 0x262626)
    TDX_ROLE(joinDialogCardEdge, 0x26000000, 0x474747)
    TDX_ROLE(joinDialogShadow, 0x38000000, 0x73000000)
    TDX_ROLE(joinDialogTitle, 0x12143A, 0xF5F5F5)
    TDX_ROLE(joinDialogLabel, 0x555B7E, 0xB8B8C4)
    TDX_ROLE(joinDialogField, 0xFFFFFF, 0x262626)
    TDX_ROLE(joinDialogFieldInk, 0x16141F, 0xF5F5F5)
    TDX_ROLE(joinDialogPlaceholder, 0x8A8FA8, 0x8A8A94)
    TDX_ROLE(joinDialogEdgeFocus, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(joinDialogEdgeIdle, 0xC2B8FF, 0x4A4A4A)
    TDX_ROLE(joinDialogChevron, 0x16141F, 0xF5F5F5)
    TDX_ROLE(joinDialogJoinBase, 0xE3E8EE, 0x3A3A3A)
    TDX_ROLE(joinDialogJoinInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(joinDialogJoinInkOff, 0xA9B1BB, 0x6B6B6B)
    TDX_ROLE(joinDialogVeil, 0x000000, 0xFFFFFF)
    TDX_ROLE(joinDialogCancelFill, 0xFFFFFF, 0x262626)
    TDX_ROLE(joinDialogCancelInk, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(joinDialogCancelEdge, 0xC2B8FF, 0x5E5E5E)
    TDX_ROLE(joinDialogWarnInk, 0x12143A, 0xF5F5F5)
    TDX_ROLE(joinDialogMenu, 0xFFFFFF, 0x2D2D2D)
    TDX_ROLE(joinDialogMenuEdge, 0x26000000, 0x474747)
    TDX_ROLE(joinDialogBarFill, 0xF7F7FA, 0x2D2D2D)
    TDX_ROLE(joinDialogBarInk, 0x16141F, 0xF5F5F5)
    TDX_ROLE(joinDialogBarCross, 0x4B4860, 0xD0D0D0)
    // Signing in: the pane, the provider tiles, the landing (the same in both modes), the step
    // button by whether its input is ready, and a field's idle edge.
    TDX_ROLE(signInPrimaryText, 0x16141F, 0xF5F5F5)
    TDX_ROLE(signInSecondaryText, 0x4B4860, 0xD0D0D0)
    TDX_ROLE(signInLink, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(signInFieldFill, 0xFFFFFF, 0x262626)
    TDX_ROLE(signInCancelEdge, 0xD0D5DD, 0x474747)
    TDX_ROLE(signInVeil, 0x000000, 0xFFFFFF)
    TDX_ROLE(signInTileVeil, 0x000000, 0xFFFFFF)
    TDX_ROLE(signInDivider, 0x334B4860, 0x33D0D0D0)
    TDX_ROLE(signInPaneBackground, 0xFFFFFF, 0x1F1F1F)
    TDX_ROLE(signInTileFace, 0xFFFFFF, 0x2B2B2B)
    TDX_ROLE(signInTileEdge, 0xE8EAEE, 0x474747)
    TDX_ROLE(signInTileLabel, 0x4B4860, 0xA6A6A6)
    TDX_ROLE(signInLandingPanel, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(signInWelcomeTitle, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(signInSignInInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(signInJoinFill, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(signInWelcomeLine, 0xEDE8FF, 0xEDE8FF)
    TDX_ROLE(signInDecoLarge, 0x1AFFFFFF, 0x1AFFFFFF)
    TDX_ROLE(signInDecoMiddle, 0x99FF6BD6, 0x99FF6BD6)
    TDX_ROLE(signInDecoSmall, 0x2BE8C8, 0x2BE8C8)
    TDX_ROLE(signInJoinInk, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(signInCreateAccount, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(signInJoinEdge, 0xC2B8FF, 0xC2B8FF)
    TDX_ROLE(signInNewHere, 0x555B7E, 0x555B7E)
    TDX_ROLE(signInVersionInk, 0x8A8FA8, 0x8A8FA8)
    TDX_ROLE(signInLandingVeil, 0x000000, 0x000000)
    TDX_ROLE(signInStepReady, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(signInStepWaiting, 0xE6EAEE, 0x2D2D2D)
    TDX_ROLE(signInStepReadyInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(signInStepWaitingInk, 0xA9B1BB, 0xA6A6A6)
    TDX_ROLE(signInFieldEdge, 0xC1C4CD, 0x545961)
    // The account switcher: its rows (white on the violet fill while hovered) and the sign-out
    // and remove cards.
    TDX_ROLE(accountHoverInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(accountInk, 0x16141F, 0xF5F5F5)
    TDX_ROLE(accountHoverFill, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(accountCheck, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(accountCardTitle, 0x16141F, 0xF5F5F5)
    TDX_ROLE(accountCardWords, 0x4A5058, 0xD0D0D0)
    TDX_ROLE(accountCardCancelFill, 0xFFFFFF, 0x262626)
    TDX_ROLE(accountCardCancelEdge, 0xC9CED6, 0x4A4A4A)
    // The shell's controls: the info bar's mark and fill by severity, its text and border (black
    // at its own opacity), the alert card, the warning, the check box's idle edge and a menu row.
    TDX_ROLE(severityInfoMark, 0x5D4AFF, 0xC2B8FF)
    TDX_ROLE(severityInfoFill, 0xF9F9F9, 0x272727)
    TDX_ROLE(severityWarningMark, 0x9D5D00, 0xFCE100)
    TDX_ROLE(severityWarningFill, 0xFFF4CE, 0x433519)
    TDX_ROLE(severityErrorMark, 0xC42B1C, 0xFF99A4)
    TDX_ROLE(severityErrorFill, 0xFDE7E9, 0x442726)
    TDX_ROLE(severitySuccessMark, 0x0F7B0F, 0x6CCB5F)
    TDX_ROLE(severitySuccessFill, 0xDFF6DD, 0x393D1B)
    TDX_ROLE(controlInfoText, 0x1B1B1B, 0xFFFFFF)
    TDX_ROLE(controlInfoBorder, 0x000000, 0x000000)
    TDX_ROLE(controlAlertFill, 0xFFFFFF, 0x2D2D2D)
    TDX_ROLE(controlAlertEdge, 0xC9CED6, 0x474747)
    TDX_ROLE(controlAlertInk, 0x16141F, 0xF5F5F5)
    TDX_ROLE(controlWarnIcon, 0xC22826, 0xFFAAA3)
    TDX_ROLE(controlWarnFill, 0x14E5484D, 0x14E5484D)
    TDX_ROLE(controlWarnEdge, 0x40E5484D, 0x40E5484D)
    TDX_ROLE(controlCheckEdge, 0xABABAB, 0x6B6B6B)
    TDX_ROLE(controlMenuTrailing, 0x6E7680, 0xA6A6A6)
    TDX_ROLE(controlMenuHover, 0xEEEDF0, 0x2D2D2D)
    // The caption styles a person picks from, ink on back, and the accent that shows on each.
    TDX_ROLE(captionInkWhite, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(captionInkBlack, 0x000000, 0x000000)
    TDX_ROLE(captionBackBlack, 0x14151A, 0x14151A)
    TDX_ROLE(captionBackWhite, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(captionBackDarkGreen, 0x123732, 0x123732)
    TDX_ROLE(captionBackLightCyan, 0xD8FFFB, 0xD8FFFB)
    TDX_ROLE(captionBackNavy, 0x0E1E4E, 0x0E1E4E)
    TDX_ROLE(captionBackLightBlue, 0xEFF4FE, 0xEFF4FE)
    TDX_ROLE(captionBackMaroon, 0x4F0921, 0x4F0921)
    TDX_ROLE(captionBackLightPink, 0xFDEFF1, 0xFDEFF1)
    TDX_ROLE(captionAccentOnLight, 0x4326C9, 0x4326C9)
    TDX_ROLE(captionAccentOnDark, 0xC4B5FF, 0xC4B5FF)
    // A recording's own picture: the caption's white text, the board's backdrop, the speaker's
    // card while their camera is off.
    TDX_ROLE(recordingCaptionInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(recordingBoardBackdrop, 0x000000, 0x000000)
    TDX_ROLE(recordingAvatarCard, 0x4A35FF, 0x4A35FF)
    // Annotation ink: the pointer's white edge, and a creator's name in white on a dark band.
    TDX_ROLE(inkPointerEdge, 0xE6FFFFFF, 0xE6FFFFFF)
    TDX_ROLE(inkNameInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(inkNameBand, 0xAA141418, 0xAA141418)
    // A task's status (to do, in progress, done) and priority (low, medium, high, none) marks.
    TDX_ROLE(taskStatusOpen, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(taskStatusActive, 0x6D28D9, 0xC4B5FD)
    TDX_ROLE(taskMarkNone, 0x8C9099, 0x9AA0A8)
    TDX_ROLE(taskPriorityLow, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(taskPriorityMedium, 0xE8850C, 0xF5A623)
    TDX_ROLE(taskPriorityHigh, 0xC22826, 0xFFAAA3)
    // The ink a drawn symbol or shape has until its view gives one (on the dark stage, white).
    TDX_ROLE(artDefaultInk, 0x000000, 0x000000)
    TDX_ROLE(stageArtDefaultInk, 0xFFFFFF, 0xFFFFFF)
    // Behind a recording's picture, and the activity count's bubble.
    TDX_ROLE(videoBackdrop, 0x000000, 0x000000)
    TDX_ROLE(activityBadgeFill, 0xE02D3C, 0xE02D3C)
    // The pages' controls: switches, primary buttons, menus and the focus ring; the switch and
    // the primary button keep one look.
    TDX_ROLE(pageSwitchOn, 0x2E9A57, 0x2E9A57)
    TDX_ROLE(pageSwitchOff, 0xC22826, 0xC22826)
    TDX_ROLE(pageSwitchKnob, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(pagePrimaryFill, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(pagePrimaryPressed, 0x3826D6, 0x3826D6)
    TDX_ROLE(pagePrimaryInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(pageMenuFill, 0xFFFFFE, 0x262626)
    TDX_ROLE(pageMenuLine, 0xDFE3E8, 0x3A3A3A)
    TDX_ROLE(pageMenuDangerInk, 0xC22826, 0xFFAAA3)
    TDX_ROLE(pageMenuCheck, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(pageControlFocusRing, 0x16141F, 0xFFFFFF)
    // A contact's initials on their badge.
    TDX_ROLE(contactBadgeFill, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(contactBadgeInk, 0xFFFFFF, 0x16141F)
    TDX_ROLE(monthOtherDayInk, 0x8A9099, 0xA6A6A6)
    TDX_ROLE(monthWeekdayInk, 0x6D747E, 0xA6A6A6)
    TDX_ROLE(monthTodayInk, 0x5B21B6, 0x5B21B6)
    TDX_ROLE(monthTodayFill, 0xEDE9FE, 0xEDE9FE)
    TDX_ROLE(monthSelectedEdge, 0x6D28D9, 0x6D28D9)

    // Home: the glass tiles and floating agenda over the home backdrop.
    TDX_ROLE(homeInk, 0x16141F, 0xF5F5F5)
    TDX_ROLE(homeMutedInk, 0x4B4860, 0xD0D0D0)
    TDX_ROLE(homeDivider, 0xE6E4EE, 0x3A3A3A)
    TDX_ROLE(homeGlass, 0xF2FFFFFF, 0xFF262626)
    TDX_ROLE(homeGlassEdge, 0xFFFFFF, 0x3A3A3A)
    TDX_ROLE(homeDocked, 0xFFFFFF, 0x1A1A1A)
    TDX_ROLE(homeCard, 0xFFFFFF, 0x262626)
    TDX_ROLE(homeCardEdge, 0xE6E4EE, 0x3A3A3A)
    TDX_ROLE(homeButtonEdge, 0xC9CED6, 0x4A4A4A)
    TDX_ROLE(tileGlyphBack, 0xDADCE1, 0x373836)
    // A tile's label while the tile cannot be used (disabled text, exempt from contrast).
    TDX_ROLE(tileOffInk, 0xA9AEB5, 0x596069)
    // One meeting of the agenda.
    TDX_ROLE(agendaItemFill, 0xF8F9FA, 0x333539)
    TDX_ROLE(agendaItemEdge, 0xDFE3E8, 0x3B3F44)
    TDX_ROLE(agendaItemInk, 0x16141F, 0xE6E4EE)
    TDX_ROLE(agendaEndedInk, 0x4B4860, 0xA8AFB7)
    TDX_ROLE(agendaLineInk, 0x4B4860, 0xE6E4EE)
    TDX_ROLE(agendaItemMark, 0x323539, 0xE6E4EE)
    // Get started: the steps' marks and the progress track; the rocket keeps its colours.
    TDX_ROLE(stepDone, 0x6D28D9, 0x6D28D9)
    TDX_ROLE(stepOpenEdge, 0xB4BAC3, 0xB4BAC3)
    TDX_ROLE(progressTrack, 0xE8EBEF, 0x474747)
    TDX_ROLE(rocketFin, 0xC4B5FD, 0xC4B5FD)
    // The banner of a meeting on another device, on its violet card.
    TDX_ROLE(switchStripFill, 0x2EFFFFFF, 0x2EFFFFFF)
    // Its buttons' focus ring: deep enough to stand out from the violet in both modes.
    TDX_ROLE(switchStripRing, 0x1C1147, 0x1C1147)
    // The focus ring on Home's clock card, deep enough for its violet and pink in both modes.
    TDX_ROLE(clockRing, 0x1C1147, 0x1C1147)

    // The feedback and problem-report form.
    TDX_ROLE(formFill, 0xFFFFFF, 0x262626)
    TDX_ROLE(formEdge, 0xC4C8CE, 0x4A4A4A)
    TDX_ROLE(formCheckEdge, 0x6E7681, 0x8C8C8C)
    TDX_ROLE(formErrorInk, 0xC22826, 0xFFAAA3)
    TDX_ROLE(formButtonOff, 0xE7EAEE, 0x3A3A3A)
    // A button that cannot be used yet (disabled text, exempt from contrast).
    TDX_ROLE(formButtonOffInk, 0xA9B0B8, 0x6B6B6B)

    // Whiteboards: the meeting's board bar and picker, the violet buttons, saving and hints.
    TDX_ROLE(wbBarRow, 0x333437, 0x333437)
    TDX_ROLE(wbPickerOff, 0x6E6E6E, 0x6E6E6E)
    TDX_ROLE(wbStopPressed, 0xA11F1D, 0xA11F1D)
    TDX_ROLE(wbStop, 0xC22826, 0xC22826)
    TDX_ROLE(wbButton, 0x6D28D9, 0x6D28D9)
    TDX_ROLE(wbButtonHover, 0x7C3AED, 0x7C3AED)
    TDX_ROLE(wbSaveWarning, 0xE8A317, 0xE8A317)
    TDX_ROLE(wbHintInk, 0x8F959E, 0x8F959E)

    // Notifications: the toast card over the desktop.
    TDX_ROLE(toastEdge, 0xC4C7CE, 0x4A4A4A)
    TDX_ROLE(toastBodyInk, 0x3C4043, 0xD0D0D0)
    TDX_ROLE(toastVeil, 0x2EFFFFFF, 0x2EFFFFFF)
    // The menu bar's highlight over the signed-out landing.
    TDX_ROLE(landingMenuHighlight, 0x1F000000, 0x1F000000)

    // Fields and menus of the page kit.
    TDX_ROLE(fieldFill, 0xFFFFFF, 0x2C2D30)
    TDX_ROLE(fieldEdge, 0xD0D4DA, 0x4A4B50)
    TDX_ROLE(fieldFocusEdge, 0x4A35FF, 0xC2B8FF)
    // The keyboard focus ring: 3:1 or more against the pages, bars, menus and fields of its mode.
    TDX_ROLE(focusRing, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(fieldHoverFill, 0xF1F2F5, 0x3A3B40)
    TDX_ROLE(menuShadow, 0x26000000, 0x26000000)
    // Dialog scrims and the screenshot frame's edge.
    TDX_ROLE(dialogScrim, 0x66000000, 0x66000000)
    TDX_ROLE(shotFrameEdge, 0xC9CED6, 0x474747)
    // A picture tile's label when the picture under it is light.
    TDX_ROLE(lightPictureInk, 0x232333, 0xF5F5F7)

    // Body text of the utility cards (About, updates).
    TDX_ROLE(pageBodyInk, 0x4A5058, 0xD0D0D0)
    TDX_ROLE(aboutArtBack, 0x141543, 0x141543)
    // The test checklist: a failed check's line and pill, and a copied report.
    TDX_ROLE(checkFailedInk, 0xC22826, 0xFFAAA3)
    TDX_ROLE(checkFailedFill, 0xC22826, 0xC22826)
    TDX_ROLE(doneInk, 0x17804A, 0x6EDC9F)
    // Recordings: buttons of the page, file marks, and the dark video frames and their chips.
    TDX_ROLE(quietButton, 0xF1F2F5, 0x2C2D30)
    TDX_ROLE(toggledButton, 0xDCE8FF, 0x2F3B55)
    TDX_ROLE(fileFailedMark, 0x8A8F98, 0x8A8F98)
    TDX_ROLE(fileRecordingMark, 0xC22826, 0xC22826)
    TDX_ROLE(badgeAmber, 0xF5A623, 0xF5A623)
    TDX_ROLE(videoBack, 0x000000, 0x000000)
    TDX_ROLE(videoChip, 0x1A1A1A, 0x1A1A1A)
    TDX_ROLE(videoChipDim, 0xB0303030, 0xB0303030)
    TDX_ROLE(videoInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(videoStateInk, 0xDADCE0, 0xDADCE0)

    // Panels and pills over the meeting window, which is dark in both modes.
    TDX_ROLE(mtInk, 0xF5F5F5, 0xF5F5F5)
    TDX_ROLE(mtPanel, 0x262626, 0x262626)
    // The meeting window's own palette, the same in both modes. Names that share a value stay
    // separate so each use can change on its own.
    TDX_ROLE(mtRoomBack, 0x0B0B0D, 0x0B0B0D)
    TDX_ROLE(mtBar, 0x141416, 0x141416)
    TDX_ROLE(mtStage, 0x1A1A1C, 0x1A1A1C)
    TDX_ROLE(mtTile, 0x2D2D2D, 0x2D2D2D)
    TDX_ROLE(mtChip, 0x2D2D2D, 0x2D2D2D)
    TDX_ROLE(mtChipMic, 0xFFAAA3, 0xFFAAA3)
    TDX_ROLE(mtAvatar, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(mtSpeaking, 0x2BE8C8, 0x2BE8C8)
    TDX_ROLE(mtStrike, 0xFF3B4E, 0xFF3B4E)
    TDX_ROLE(mtRoomPanel, 0x1A1A1A, 0x1A1A1A)
    TDX_ROLE(mtPanelEdge, 0x313235, 0x313235)
    TDX_ROLE(mtMenu, 0x2D2D2D, 0x2D2D2D)
    TDX_ROLE(mtMenuEdge, 0x303134, 0x303134)
    TDX_ROLE(mtMenuHover, 0x3D3D3D, 0x3D3D3D)
    TDX_ROLE(mtMenuSep, 0x323134, 0x323134)
    TDX_ROLE(mtQuiet, 0x9CA1A8, 0x9CA1A8)
    TDX_ROLE(mtBrand, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(mtBrandSoft, 0xC2B8FF, 0xC2B8FF)
    TDX_ROLE(mtEndRed, 0xE5484D, 0xE5484D)
    TDX_ROLE(mtEndInk, 0xFF8A93, 0xFF8A93)
    TDX_ROLE(mtRoomEndEdge, 0xFF6B76, 0xFF6B76)
    TDX_ROLE(mtShield, 0x2EA05A, 0x2EA05A)
    TDX_ROLE(mtDanger, 0xFFAAA3, 0xFFAAA3)
    TDX_ROLE(mtRecRed, 0xC22826, 0xC22826)
    TDX_ROLE(mtSoftInk, 0xD0D0D0, 0xD0D0D0)
    TDX_ROLE(mtWarnInk, 0xF5B94A, 0xF5B94A)
    TDX_ROLE(mtField, 0x1F1F1F, 0x1F1F1F)
    TDX_ROLE(mtFieldLine, 0x4A4A4A, 0x4A4A4A)
    TDX_ROLE(mtQuietButton, 0x2A2B2D, 0x2A2B2D)
    TDX_ROLE(mtDivider, 0x3A3A3A, 0x3A3A3A)
    TDX_ROLE(mtDoneMark, 0xC4B5FD, 0xC4B5FD)
    TDX_ROLE(mtOpenMark, 0xD0D0D0, 0xD0D0D0)
    TDX_ROLE(mtPictureBack, 0x1F2033, 0x1F2033)
    // The participants and chat panels: a menu's header, captions, marks, the "sharing" violet;
    // the chat's hints, bubbles, names, circles, strip, rules and soft ink.
    TDX_ROLE(mtMenuHeaderInk, 0x999999, 0x999999)
    TDX_ROLE(mtCaptionInk, 0x9B9B9B, 0x9B9B9B)
    TDX_ROLE(mtPanelMark, 0xDCDDDE, 0xDCDDDE)
    TDX_ROLE(mtSharingMark, 0x9A6BFF, 0x9A6BFF)
    TDX_ROLE(mtChatHint, 0xC9CDD2, 0xC9CDD2)
    TDX_ROLE(mtChatBubble, 0x2C2E33, 0x2C2E33)
    TDX_ROLE(mtChatWho, 0xE6E7E9, 0xE6E7E9)
    TDX_ROLE(mtChatCircle, 0x34363B, 0x34363B)
    TDX_ROLE(mtChatStrip, 0x26272B, 0x26272B)
    TDX_ROLE(mtChatRule, 0x2D2E32, 0x2D2E32)
    TDX_ROLE(mtChatSoftInk, 0xDFE2E5, 0xDFE2E5)
    // The stage's popovers, toolbars and rings.
    TDX_ROLE(mtBright, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(mtLabel, 0xF6F9F9, 0xF6F9F9)
    TDX_ROLE(mtPopover, 0xE6262626, 0xE6262626)
    TDX_ROLE(mtSheet, 0x262628, 0x262628)
    TDX_ROLE(mtSheetEdge, 0x4A4B4E, 0x4A4B4E)
    TDX_ROLE(mtToolbar, 0x141416, 0x141416)
    TDX_ROLE(mtToolbarLine, 0x606060, 0x606060)
    TDX_ROLE(mtAlert, 0xC22826, 0xC22826)
    TDX_ROLE(mtRing, 0xB3FFFFFF, 0xB3FFFFFF)
    TDX_ROLE(mtRingSoft, 0x99FFFFFF, 0x99FFFFFF)
    TDX_ROLE(mtRingFaint, 0x40FFFFFF, 0x40FFFFFF)
    TDX_ROLE(mtPointerShadow, 0x40000000, 0x40000000)
    // The meeting's menus, cards and mini window.
    TDX_ROLE(mtMenuInk, 0xF7F7FA, 0xF7F7FA)
    TDX_ROLE(mtMenuLine, 0x3D3D3D, 0x3D3D3D)
    TDX_ROLE(mtCheckOffEdge, 0x8E9194, 0x8E9194)
    TDX_ROLE(mtChoiceOffEdge, 0x8C8C8C, 0x8C8C8C)
    TDX_ROLE(mtNoteInk, 0xDCDDDE, 0xDCDDDE)
    TDX_ROLE(mtGreyInk, 0x9CA1A8, 0x9CA1A8)
    TDX_ROLE(mtDimInk, 0x9C9C9C, 0x9C9C9C)
    TDX_ROLE(mtEndCard, 0x1C1C1F, 0x1C1C1F)
    TDX_ROLE(mtEndEdge, 0x34343A, 0x34343A)
    TDX_ROLE(mtSharePanel, 0x2B2B2F, 0x2B2B2F)
    TDX_ROLE(mtPlate, 0x3A3A40, 0x3A3A40)
    TDX_ROLE(mtPlateQuiet, 0x2A2A2E, 0x2A2A2E)
    TDX_ROLE(mtPicturePending, 0x2C2E33, 0x2C2E33)
    TDX_ROLE(mtGifPanel, 0x1E1F22, 0x1E1F22)
    TDX_ROLE(mtAnnPanel, 0x1E1E20, 0x1E1E20)
    // The sharer's annotation bar over the dark stage: its edge, a lit and a hovered cell (the
    // share bar's cells hover the same), its icons' grey shape samples and the annotators' shield.
    TDX_ROLE(annBarEdge, 0x67686A, 0x67686A)
    TDX_ROLE(annBarLit, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(annBarHover, 0x3D3D3D, 0x3D3D3D)
    TDX_ROLE(annShapeSample, 0x98A0A9, 0x98A0A9)
    TDX_ROLE(annShield, 0x2BE8C8, 0x2BE8C8)
    TDX_ROLE(annShieldEdge, 0x2D2D2D, 0x2D2D2D)
    // The share bar's violet accent (its share glyph), and the line a screen's tile shows before
    // its picture comes.
    TDX_ROLE(shareBarAccent, 0xA78BFA, 0xA78BFA)
    TDX_ROLE(shareThumbWaitInk, 0x9A9CA3, 0x9A9CA3)
    // The share picker, drawn dark in both modes (its dim text and card edges are the share bar's too).
    TDX_ROLE(scStrip, 0x2D2D2D, 0x2D2D2D)
    TDX_ROLE(scDivider, 0x4E4E4E, 0x4E4E4E)
    TDX_ROLE(scAccent, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(scSelectedText, 0xC2B8FF, 0xC2B8FF)
    TDX_ROLE(scTabText, 0xE6E6E6, 0xE6E6E6)
    TDX_ROLE(scCardTitle, 0xEDEDED, 0xEDEDED)
    TDX_ROLE(scDimText, 0xA6A6A6, 0xA6A6A6)
    TDX_ROLE(scPlaceholder, 0x6E6E6E, 0x6E6E6E)
    TDX_ROLE(scPortionScreen, 0x1A1A1A, 0x1A1A1A)
    TDX_ROLE(scTileFill, 0x16141F, 0x16141F)
    TDX_ROLE(scTileBorder, 0x686F79, 0x686F79)
    TDX_ROLE(scRing, 0x2BE8C8, 0x2BE8C8)
    TDX_ROLE(scMonogram, 0xD4A64A, 0xD4A64A)
    TDX_ROLE(scMonogramInk, 0x0C3B35, 0x0C3B35)
    TDX_ROLE(scPreviewWait, 0x9AA0A6, 0x9AA0A6)
    TDX_ROLE(scCardEdge, 0x3A3A3A, 0x3A3A3A)
    TDX_ROLE(scBackdrop, 0x33000000, 0x33000000)
    // The share bar, its flyouts and notice, and screenshot mode's mock desktop and stage.
    TDX_ROLE(scBarLabel, 0xE6E6E6, 0xE6E6E6)
    TDX_ROLE(scBarStrike, 0xFF3B4E, 0xFF3B4E)
    TDX_ROLE(scBarCaretHover, 0x5A5A5A, 0x5A5A5A)
    TDX_ROLE(scBarFaceSharing, 0xC2B8FF, 0xC2B8FF)
    TDX_ROLE(scBarFacePaused, 0xFDC357, 0xFDC357)
    TDX_ROLE(scBarGlyph, 0x1A1A1A, 0x1A1A1A)
    TDX_ROLE(scBarTabText, 0x16141F, 0x16141F)
    TDX_ROLE(scBarStop, 0xE02828, 0xE02828)
    TDX_ROLE(scBarRowText, 0xF7F7FA, 0xF7F7FA)
    TDX_ROLE(scBarToast, 0x1A1A1A, 0x1A1A1A)
    TDX_ROLE(scBarDesk, 0x2B2D33, 0x2B2D33)
    TDX_ROLE(scBarDocTitleBar, 0x4A4C52, 0x4A4C52)
    TDX_ROLE(scBarDocBody, 0x3A3C42, 0x3A3C42)
    TDX_ROLE(scBarDocEdge, 0x55585F, 0x55585F)
    TDX_ROLE(scBarDocDots, 0x6E6E6E, 0x6E6E6E)
    TDX_ROLE(scBarDocTitle, 0xD0D0D0, 0xD0D0D0)
    TDX_ROLE(scBarDocLine, 0x5A5D64, 0x5A5D64)
    TDX_ROLE(scBarAvatar, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(scBarNameBack, 0x8C000000, 0x8C000000)
    TDX_ROLE(scBarShadow, 0x73000000, 0x73000000)
    TDX_ROLE(miniStrip, 0x1A1A1A, 0x1A1A1A)
    TDX_ROLE(miniPictureBack, 0x16141F, 0x16141F)
    TDX_ROLE(miniInk, 0xE8EAEE, 0xE8EAEE)
    TDX_ROLE(miniMark, 0xC4C4C4, 0xC4C4C4)
    TDX_ROLE(miniGlyph, 0xE8E8E8, 0xE8E8E8)
    TDX_ROLE(miniButton, 0x28292A, 0x28292A)
    TDX_ROLE(miniBar, 0x292A2A, 0x292A2A)
    TDX_ROLE(miniRecInk, 0xFFAAA3, 0xFFAAA3)
    TDX_ROLE(miniRecBack, 0x8C000000, 0x8C000000)
    // The pencil of annotation: its live green, its faces and its edge.
    TDX_ROLE(pencilLive, 0x14FF95, 0x14FF95)
    TDX_ROLE(pencilFace, 0x25272C, 0x25272C)
    TDX_ROLE(pencilInk, 0x1F2023, 0x1F2023)
    TDX_ROLE(pencilEdge, 0xDFE3E7, 0xDFE3E7)
    TDX_ROLE(pencilHotPart, 0xC82E3036, 0xC82E3036)
    TDX_ROLE(pencilPart, 0x73000000, 0x73000000)
    TDX_ROLE(pencilGlyph, 0xF6F8F9, 0xF6F8F9)
    // The tab of a screen under remote control.
    TDX_ROLE(rmTab, 0xFDC357, 0xFDC357)
    TDX_ROLE(rmTabInk, 0x2B1A00, 0x2B1A00)
    TDX_ROLE(rmTabStop, 0xE02828, 0xE02828)
    // Remote control over the stage: its banner, and the request card, light on the dark stage.
    TDX_ROLE(rmScrim, 0xF21A1A1A, 0xF21A1A1A)
    TDX_ROLE(rmBanner, 0xF2262626, 0xF2262626)
    TDX_ROLE(rmPanel, 0xE6262626, 0xE6262626)
    TDX_ROLE(rmCardInk, 0x1A1A1A, 0x1A1A1A)
    TDX_ROLE(rmCardBody, 0x4A5058, 0x4A5058)
    TDX_ROLE(rmCardEdge, 0xC8CCD2, 0xC8CCD2)
    // The recording pill: its face, its hovered button, and the red of a running recording.
    TDX_ROLE(recPill, 0xE61A1A1A, 0xE61A1A1A)
    TDX_ROLE(recPillHover, 0x3D3D3D, 0x3D3D3D)
    TDX_ROLE(recRed, 0xC22826, 0xC22826)
    TDX_ROLE(recPaused, 0xA6A6A6, 0xA6A6A6)
    // The caption window and the glow around a caption being heard.
    TDX_ROLE(ccWindow, 0x11131B, 0x11131B)
    TDX_ROLE(ccSpeaker, 0xCDBBFF, 0xCDBBFF)
    TDX_ROLE(ccOlderLine, 0x9DA3B4, 0x9DA3B4)
    TDX_ROLE(ccGlowViolet, 0xB48B5CF6, 0xB48B5CF6)
    TDX_ROLE(ccGlowPink, 0xB4FF5FC4, 0xB4FF5FC4)
    TDX_ROLE(ccGlowMint, 0xB46EE7C7, 0xB46EE7C7)
    TDX_ROLE(ccGlowBlue, 0xB44AA8FF, 0xB44AA8FF)

    // Shared by the tasks, chat, scheduler, meetings and settings pages: the brand accent, help
    // text, a red and a violet that stay in both modes, violet text, control edges, lilac fills
    // and selected text.
    TDX_ROLE(pageAccent, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(pageHintInk, 0x6E7680, 0xA6A6A6)
    TDX_ROLE(pageAlert, 0xC22826, 0xC22826)
    TDX_ROLE(pageViolet, 0x6D28D9, 0x6D28D9)
    TDX_ROLE(pageVioletInk, 0x5B21B6, 0xC4B5FD)
    TDX_ROLE(controlEdge, 0xC1C4CD, 0x4A4A4A)
    TDX_ROLE(pageLilacFill, 0xEDE9FE, 0x241E66)
    TDX_ROLE(textSelection, 0xC2B8FF, 0x584585)
    // The kit's text field and scroll bar, in the controls' colours so they look as those did.
    TDX_ROLE(fieldSelection, 0x0066FF, 0x0066FF)
    TDX_ROLE(fieldSelectedInk, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(scrollHandle, 0xBDBDBD, 0xBDBDBD)
    TDX_ROLE(scrollHandlePressed, 0x353637, 0x353637)
    // Tasks: fields, cards, the navigation, rows, the due and priority inks, the toast and the drawing.
    TDX_ROLE(taskArtSoft, 0xD9D4FF, 0x241E66)
    TDX_ROLE(taskCardEdge, 0xE3E5E8, 0x3D3E42)
    TDX_ROLE(taskCardFill, 0xFFFFFF, 0x232427)
    TDX_ROLE(taskCardHoverEdge, 0xCCC4EC, 0x61547A)
    TDX_ROLE(taskDetailFill, 0xFFFFFE, 0x1E1F22)
    TDX_ROLE(taskDivider, 0xE6E8EB, 0x3A3A3A)
    TDX_ROLE(taskDoneFill, 0xE7F6EE, 0x1D3328)
    TDX_ROLE(taskDoneInk, 0x9AA0A8, 0x6B6B6B)
    TDX_ROLE(taskEdge, 0xE6E4EE, 0x3D3E42)
    TDX_ROLE(taskErrorFill, 0xFDE7E9, 0x442726)
    TDX_ROLE(taskFieldFill, 0xFFFFFE, 0x232427)
    TDX_ROLE(taskHintInk, 0x6E7681, 0xA6A6A6)
    TDX_ROLE(taskMutedInk, 0x6E7681, 0xD0D0D0)
    TDX_ROLE(taskMutedFill, 0xF1F2F5, 0x2D2D2D)
    TDX_ROLE(taskInfoInk, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(taskInfoFill, 0xEDE9FE, 0x241E66)
    TDX_ROLE(taskNavFill, 0xF7F7FA, 0x1E1F22)
    TDX_ROLE(taskNavPicked, 0xFFFFFE, 0x2B2D31)
    TDX_ROLE(taskNoteMark, 0x8A8F98, 0xA6A6A6)
    TDX_ROLE(taskOnPickedInk, 0xFFFFFF, 0x232333)
    TDX_ROLE(taskPlaceholderInk, 0x6E7681, 0x9A9DA3)
    TDX_ROLE(taskPriorityInk, 0xE8780C, 0xFFA040)
    TDX_ROLE(taskRowHover, 0xF7F7FA, 0x2C2D31)
    TDX_ROLE(taskStarInk, 0xF5A623, 0xF5A623)
    TDX_ROLE(taskToastFailFill, 0xB4232E, 0xE8384F)
    TDX_ROLE(taskToastFill, 0x232333, 0xF2F3F5)
    TDX_ROLE(taskVioletInk, 0x6D28D9, 0xC4B5FD)
    // Chat: its text, bubbles (warm for a private message), the picked filter, guests and presence.
    TDX_ROLE(chatAccent, 0x5B21B6, 0x5B21B6)
    TDX_ROLE(chatBubble, 0xF7F7FA, 0x2D2D2D)
    TDX_ROLE(chatGuestInk, 0xC2410C, 0xF0875F)
    TDX_ROLE(chatInk, 0x2A2B2D, 0xF5F5F5)
    TDX_ROLE(chatLilacEdge, 0xC4B5FD, 0xC4B5FD)
    TDX_ROLE(chatLilacFixed, 0xEDE9FE, 0xEDE9FE)
    TDX_ROLE(chatLiveMark, 0x2BE8C8, 0x2BE8C8)
    TDX_ROLE(chatMessageInk, 0x000000, 0xF7F9FA)
    TDX_ROLE(chatOnlineDot, 0x3FBF7F, 0x3FBF7F)
    TDX_ROLE(chatPickedFill, 0xEDE9FE, 0x3A3A3A)
    TDX_ROLE(chatPrivateBubble, 0xFFF4EC, 0x3A2A1E)
    TDX_ROLE(chatSecondInk, 0x686F79, 0xA6A6A6)
    TDX_ROLE(chatSelection, 0xDDD6FE, 0x5B21B6)
    // Scheduler: the booking page's cards and the available and unavailable days.
    TDX_ROLE(schedCardFill, 0xFBFBFC, 0x2D2D2D)
    TDX_ROLE(schedOffFill, 0xFFE8E8, 0x3D2224)
    TDX_ROLE(schedOnFill, 0xE4F1EB, 0x241E66)
    TDX_ROLE(schedVioletFixed, 0x5B21B6, 0x5B21B6)
    TDX_ROLE(schedDefaultStar, 0x2BE8C8, 0x2BE8C8)
    // The weekly hours' card outline, and the arrow between a day-off's times.
    TDX_ROLE(schedCardEdge, 0xE0E0E0, 0x3A3A3A)
    TDX_ROLE(schedOffMark, 0xC4C8CD, 0x5C5F66)
    // Scheduling a meeting: the date and time pills and the controls of the form.
    TDX_ROLE(sdControlFill, 0xFFFFFF, 0x2D2D2D)
    TDX_ROLE(sdControlLight, 0xF0F0F4, 0x3A3A3A)
    TDX_ROLE(sdHoverFill, 0xF0F0F4, 0x2D2D2D)
    TDX_ROLE(sdPickedFill, 0xECEBFF, 0x241E66)
    TDX_ROLE(sdPillEdge, 0xD0D3D9, 0x4A4A4A)
    // Settings: controls, tracks and edges; the mode pictures and the avatar's gradient picture
    // one mode whatever the current one is, so they keep their colours.
    TDX_ROLE(stArtDarkBar, 0x414155, 0x414155)
    TDX_ROLE(stArtDarkLine, 0x747487, 0x747487)
    TDX_ROLE(stArtDarkWindow, 0x39394D, 0x39394D)
    TDX_ROLE(stArtEdge, 0x696E78, 0x696E78)
    TDX_ROLE(stArtInk, 0x16141F, 0x16141F)
    TDX_ROLE(stArtLightBar, 0xE6E4EE, 0xE6E4EE)
    TDX_ROLE(stArtLightEdge, 0xC9CDD4, 0xC9CDD4)
    TDX_ROLE(stArtLightFrame, 0xDEDEDE, 0xDEDEDE)
    TDX_ROLE(stArtLightLine, 0xBABACC, 0xBABACC)
    TDX_ROLE(stArtLightPage, 0xF7F7FA, 0xF7F7FA)
    TDX_ROLE(stArtLightWindow, 0xEDEDF4, 0xEDEDF4)
    TDX_ROLE(stArtTileFill, 0xF3F4F6, 0x2D2D2D)
    TDX_ROLE(stArtWhite, 0xFFFFFF, 0xFFFFFF)
    TDX_ROLE(stAvatarEnd, 0xFF6BD6, 0xFF6BD6)
    TDX_ROLE(stAvatarMid, 0x8F5CFF, 0x8F5CFF)
    TDX_ROLE(stAvatarRing, 0x6D28D9, 0xC4B5FD)
    TDX_ROLE(stBgTileEdge, 0xE4E4E8, 0x45464B)
    TDX_ROLE(stBgTileFill, 0xF2F2F5, 0x2F3034)
    TDX_ROLE(stBrand, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(stBrandInk, 0xFFFFFF, 0xFFFFFF)
    // The settings kit's lavender chip ("This device") behind the accent's ink, the ink of its
    // navigation's picked page button (white on the accent; dark on lilac in dark mode, where
    // white would not read) and a warning's red ink (the light red reads on the dark greys).
    TDX_ROLE(stChipFill, 0xEDE9FE, 0x392C59)
    TDX_ROLE(stNavSelectedInk, 0xFFFFFF, 0x16141F)
    TDX_ROLE(stDanger, 0xC22826, 0xFF8A80)
    TDX_ROLE(stButtonFill, 0xEEEDF0, 0x2D2D2D)
    TDX_ROLE(stChoiceOffEdge, 0xA8ACB4, 0x6D6D6D)
    TDX_ROLE(stFocusLilac, 0xC2B8FF, 0xC2B8FF)
    TDX_ROLE(stHoverFill, 0xF7F7FA, 0x2D2D2D)
    TDX_ROLE(stKeyClashInk, 0xA11F1D, 0xFFAAA3)
    TDX_ROLE(stMeterTrack, 0xE2E5E8, 0x3D3D3D)
    // The microphone meter's unlit cells.
    TDX_ROLE(stMeterIdle, 0xF7F7FA, 0x2D2D2D)
    // The settings window's own fill, behind its pages.
    TDX_ROLE(stWindowFill, 0xFFFFFE, 0x262626)
    // The microphone meter's lit cells: amber while fewer than four are lit, violet after.
    TDX_ROLE(stMeterQuiet, 0xFDC357, 0xFDC357)
    TDX_ROLE(stMeterLoud, 0x6D28D9, 0x6D28D9)
    TDX_ROLE(stOutlineEdge, 0xA6A6A6, 0xA6A6A6)
    TDX_ROLE(stOutlineInk, 0x1A1A1A, 0xF5F5F5)
    TDX_ROLE(stPreviewBack, 0x212130, 0x212130)
    TDX_ROLE(stSeparator, 0xE4E6E9, 0x3A3A3A)
    TDX_ROLE(stSessionLine, 0xE7ECF0, 0x3A3A3A)
    TDX_ROLE(stSliderTrack, 0xE0E0E0, 0x474747)
    TDX_ROLE(stSwatchEdge, 0xC4C8CF, 0x4A4A4A)
    TDX_ROLE(stSwatchNone, 0xFFFFFF, 0x2D2D2D)
    TDX_ROLE(stTabOffEdge, 0xC4C8CF, 0x545961)
    TDX_ROLE(stTabTrack, 0xDBE0E5, 0x474747)
    TDX_ROLE(stTileEdge, 0xD9DCE1, 0x474747)
    TDX_ROLE(stTintInk, 0x5B21B6, 0xC2B8FF)
    TDX_ROLE(stUnsetInk, 0x8A8F98, 0xA6A6A6)

    // Shared by the whiteboards, recordings, contacts, activity and assistant pages.
    TDX_ROLE(pageFill, 0xFFFFFE, 0x262626)
    TDX_ROLE(windowFill, 0xFFFFFF, 0x262626)
    // Second lines, dates and hints (with pageHintInk); the quiet one is lighter while dark.
    TDX_ROLE(pageQuietInk, 0x6E7681, 0xD0D0D0)
    TDX_ROLE(pageTipInk, 0x4B4860, 0xA6A6A6)
    // Violet marks, on pageLilacFill chips (zoom, view only, a local recording).
    TDX_ROLE(pageVioletMark, 0x6D28D9, 0xC4B5FD)
    TDX_ROLE(pageErrorInk, 0xC22826, 0xFFAAA3)
    TDX_ROLE(popupLine, 0xE6E7EB, 0x474747)
    TDX_ROLE(toolbarLine, 0xE4E6E9, 0x3A3A3A)
    // Notice bars over a list, and the dark toast at the foot of a page.
    TDX_ROLE(infoNoticeFill, 0xECEBFF, 0x241E66)
    TDX_ROLE(errorNoticeFill, 0xFFE8E8, 0x3D2224)
    TDX_ROLE(noticeFill, 0x232333, 0xF2F3F5)
    TDX_ROLE(noticeInk, 0xFFFFFF, 0x232333)
    TDX_ROLE(noticeFailedFill, 0xB4232E, 0xE8384F)
    TDX_ROLE(noticeFailedInk, 0xFFFFFF, 0xFFFFFF)

    // Whiteboards page and editor: cards, popovers, the tool bar, dialogs and toasts.
    TDX_ROLE(wbCard, 0xFFFFFE, 0x232427)
    TDX_ROLE(wbCardEdge, 0xE6E4EE, 0x3D3E42)
    TDX_ROLE(wbCardHoverEdge, 0xCCC4EC, 0x61547A)
    TDX_ROLE(wbPopupEdge, 0xE6E7EB, 0x3D3D3D)
    TDX_ROLE(wbPill, 0xFFFFFF, 0x2B2B2B)
    // The tick inside the saved mark takes the pill's colour, as if cut out of it.
    TDX_ROLE(wbSavedTick, 0xFFFFFF, 0x2B2B2B)
    TDX_ROLE(wbChromeHover, 0xF0F1F3, 0x3A3A3A)
    TDX_ROLE(wbButtonPressed, 0xE6E7EB, 0x474747)
    TDX_ROLE(wbToolChosen, 0xEDE9FE, 0x392C59)
    TDX_ROLE(wbToolInk, 0x16141F, 0xE6E6E6)
    TDX_ROLE(wbSwatchEdge, 0xD0D3D9, 0x4B4860)
    TDX_ROLE(wbEditorBack, 0xF5F5F5, 0x1A1A1A)
    TDX_ROLE(wbDialogButton, 0xF1F2F5, 0x2D2D2D)
    TDX_ROLE(wbMenuDangerInk, 0xC22826, 0xFFAAA3)
    TDX_ROLE(wbKeyCap, 0xF1F2F5, 0x3A3A3A)
    // Template previews picture a light board in both modes.
    TDX_ROLE(wbTemplateBack, 0xF7F7FA, 0xF7F7FA)
    TDX_ROLE(wbTemplatesMark, 0xF59E0B, 0xF59E0B)
    TDX_ROLE(wbEditorToastFill, 0x16141F, 0xF5F5F5)
    TDX_ROLE(wbEditorToastInk, 0xFFFFFF, 0x16141F)
    TDX_ROLE(wbListToastFill, 0x16141F, 0xE8E8EA)
    TDX_ROLE(wbListToastInk, 0xFFFFFF, 0x262626)
    // A board card's picture before it comes: its fill, dot grid and the title's letter; a sticky
    // note's shadow; the box a text is typed in on the board.
    TDX_ROLE(wbThumbFill, 0xF7F7FA, 0x2D2D2D)
    TDX_ROLE(wbThumbDots, 0xD3D6DC, 0x46484D)
    TDX_ROLE(wbThumbLetter, 0x6E7681, 0xD0D0D0)
    TDX_ROLE(wbStickyShadow, 0x22000000, 0x55000000)
    TDX_ROLE(wbTextEditorFill, 0xFFFFFF, 0xFFFFFF)
    // The board's canvas: the page in dark mode, its dot grid, and the selection's outline and
    // handles.
    TDX_ROLE(wbPageOnDark, 0x1E1F22, 0x1E1F22)
    TDX_ROLE(wbGridDot, 0xC9CCD1, 0x3A3D42)
    TDX_ROLE(wbSelection, 0x6D28D9, 0x6D28D9)
    TDX_ROLE(wbSelectionHandle, 0xFFFFFF, 0xFFFFFF)

    // Recordings hub: its rows, transcripts, chips and error bar.
    TDX_ROLE(recMetaInk, 0x6E7681, 0xA6A6A6)
    TDX_ROLE(recRowTitleInk, 0x16141F, 0xE8E8EA)
    TDX_ROLE(recRowMetaInk, 0x6E7681, 0xA3A9B1)
    TDX_ROLE(recRowHover, 0xF1F2F4, 0x2D2D2D)
    TDX_ROLE(recTranscriptHover, 0xF7F7FA, 0x2D2D2D)
    TDX_ROLE(recCardHover, 0xF1F2F5, 0x2C2D30)
    TDX_ROLE(recStateChip, 0xF1F2F5, 0x2C2D30)
    TDX_ROLE(recPillOn, 0xECEBFF, 0x241E66)
    TDX_ROLE(recTranscriptMark, 0xC22826, 0xC22826)
    TDX_ROLE(recErrorFill, 0xFDE7E9, 0x442726)
    // The player's stage: its backdrop, the bar laid over the picture and the bar's buttons,
    // the play button, the seek bar's tint and the notes on the picture; the same in both modes.
    TDX_ROLE(recStage, 0x0B0B0D, 0x0B0B0D)
    TDX_ROLE(recBarFill, 0x50000000, 0x50000000)
    TDX_ROLE(recBarButton, 0xC01F1F1F, 0xC01F1F1F)
    TDX_ROLE(recPlayFill, 0x4A35FF, 0x4A35FF)
    TDX_ROLE(recPlayRing, 0x66FFFFFF, 0x66FFFFFF)
    TDX_ROLE(recSeekTint, 0x8F5CFF, 0x8F5CFF)
    TDX_ROLE(recStageInk, 0xDADCE0, 0xDADCE0)
    TDX_ROLE(recRetryFill, 0x1FFFFFFF, 0x1FFFFFFF)
    TDX_ROLE(recPlayerFill, 0xFFFFFF, 0x262626)
    // A recording kept on this computer.
    TDX_ROLE(localCardFill, 0xFFFFFF, 0x262626)
    TDX_ROLE(localCardEdge, 0xC9CED6, 0x4A4A4A)

    // The assistant's panel and window.
    TDX_ROLE(helpTitleInk, 0x12143A, 0xF5F5F5)
    TDX_ROLE(helpKickerInk, 0x8A8FA8, 0xA6A6A6)
    TDX_ROLE(helpGreetingInk, 0x555B7E, 0xA6A6A6)
    TDX_ROLE(helpEdge, 0xE4E6F4, 0x474747)
    TDX_ROLE(helpFieldFill, 0xF7F6FF, 0x2D2D2D)
    TDX_ROLE(helpChipFill, 0xF1EFFF, 0x2D2D2D)

    // Activity, contacts and the title bar's search.
    TDX_ROLE(activityToolInk, 0x50565F, 0xC8CBD0)
    TDX_ROLE(contactChosenInk, 0x5B21B6, 0xC4B5FD)
    TDX_ROLE(contactButtonFill, 0x4A35FF, 0xC2B8FF)
    TDX_ROLE(contactButtonInk, 0xFFFFFE, 0x262626)
    TDX_ROLE(contactSoftButton, 0xECEBFF, 0x241E66)
    TDX_ROLE(contactStarMark, 0xF5B82E, 0xF5B82E)
    TDX_ROLE(presenceOffEdge, 0x8B9199, 0x8B9199)
    TDX_ROLE(searchGroupedGlyph, 0x4A5058, 0xD0D0D0)

public:
    explicit TdxRoles(QObject *parent = nullptr);

    // The light or the dark value by the shell's mode; a top byte is the colour's opacity.
    static QColor of(quint32 light, quint32 dark);
    // One role value as a colour: 0xRRGGBB opaque, a larger value 0xAARRGGBB.
    static QColor colour(quint32 value);

signals:
    void changed();
};
