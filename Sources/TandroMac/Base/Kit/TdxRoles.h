#pragma once
// The views' colour roles: each names what a colour is for and holds its light and its dark
// value, so that no view carries a colour number and a colour changes in one place. A value
// above 0xFFFFFF keeps its opacity in the top byte. A role with one value for both modes is
// fixed on purpose (brand marks, the rocket, the meeting window's always-dark surfaces).

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// One role: a QML property that follows the mode, and the C++ reader of the same name.
#define TDX_ROLE(name, light, dark)                                                                                    \
    Q_PROPERTY(QColor name READ name NOTIFY changed)                                                                   \
public:                                                                                                                \
    static QColor name() { return TdxRoles::of(light, dark); }                                                        \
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
    TDX_ROLE(mtSoftInk, 0xD0D0D0, 0xD0D0D0)
    TDX_ROLE(mtWarnInk, 0xF5B94A, 0xF5B94A)
    TDX_ROLE(mtField, 0x1F1F1F, 0x1F1F1F)
    TDX_ROLE(mtFieldLine, 0x4A4A4A, 0x4A4A4A)
    TDX_ROLE(mtQuietButton, 0x2A2B2D, 0x2A2B2D)
    TDX_ROLE(mtDivider, 0x3A3A3A, 0x3A3A3A)
    TDX_ROLE(mtDoneMark, 0xC4B5FD, 0xC4B5FD)
    TDX_ROLE(mtOpenMark, 0xD0D0D0, 0xD0D0D0)
    TDX_ROLE(mtPictureBack, 0x1F2033, 0x1F2033)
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

public:
    explicit TdxRoles(QObject *parent = nullptr);

    // The light or the dark value by the shell's mode; a top byte is the colour's opacity.
    static QColor of(quint32 light, quint32 dark);

signals:
    void changed();
};
