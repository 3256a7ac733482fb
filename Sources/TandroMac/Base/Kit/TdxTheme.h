#pragma once
// The shell's colours, gradients and sizes, and its colour functions: `mode` remaps a light
// colour for dark mode, `argb` keeps the given opacity, `chrome` is the title bar and rail
// colour of the current mode and theme. All read ShThemeState, never the settings.

#include "TdxGradient.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

#include <span>

class TdxTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor skBlue READ skBlue CONSTANT)
    Q_PROPERTY(QColor brandInk READ brandInk CONSTANT)
    Q_PROPERTY(QColor chromeInkLight READ chromeInkLight CONSTANT)
    Q_PROPERTY(QColor chrome READ chrome NOTIFY chromeChanged)
    Q_PROPERTY(bool chromeIsLight READ chromeIsLight NOTIFY chromeChanged)
    Q_PROPERTY(QColor primaryInk READ primaryInk NOTIFY inksChanged)
    Q_PROPERTY(QColor mutedInk READ mutedInk NOTIFY inksChanged)
    Q_PROPERTY(QColor card READ card NOTIFY surfacesChanged)
    Q_PROPERTY(QColor raised READ raised NOTIFY surfacesChanged)
    Q_PROPERTY(QColor buttonFill READ buttonFill NOTIFY surfacesChanged)
    Q_PROPERTY(QColor buttonEdge READ buttonEdge NOTIFY surfacesChanged)
    Q_PROPERTY(QColor errorInk READ errorInk NOTIFY inksChanged)
    Q_PROPERTY(QColor violetInk READ violetInk NOTIFY inksChanged)
    Q_PROPERTY(QColor liveMark READ liveMark NOTIFY inksChanged)
    Q_PROPERTY(QColor liveMarkInk READ liveMarkInk NOTIFY inksChanged)
    Q_PROPERTY(QColor violet READ violet CONSTANT)
    Q_PROPERTY(QColor violetDeep READ violetDeep CONSTANT)
    Q_PROPERTY(QColor violetSoft READ violetSoft CONSTANT)
    Q_PROPERTY(QColor violetBright READ violetBright CONSTANT)
    Q_PROPERTY(QColor violetEdge READ violetEdge CONSTANT)
    Q_PROPERTY(QColor lilacInk READ lilacInk CONSTANT)
    Q_PROPERTY(QColor lilacMuted READ lilacMuted CONSTANT)
    Q_PROPERTY(QColor teal READ teal CONSTANT)
    Q_PROPERTY(QColor pink READ pink CONSTANT)
    Q_PROPERTY(QColor alertRed READ alertRed CONSTANT)
    Q_PROPERTY(QColor glowStart READ glowStart CONSTANT)
    Q_PROPERTY(QColor glowMid READ glowMid CONSTANT)
    Q_PROPERTY(QColor glowEnd READ glowEnd CONSTANT)
    Q_PROPERTY(QColor artLine READ artLine CONSTANT)
    Q_PROPERTY(QColor artLilacPale READ artLilacPale CONSTANT)
    Q_PROPERTY(QColor artLilacLight READ artLilacLight CONSTANT)
    Q_PROPERTY(QColor artLilac READ artLilac CONSTANT)
    Q_PROPERTY(QColor artLilacDeep READ artLilacDeep CONSTANT)
    Q_PROPERTY(QColor artLilacEdge READ artLilacEdge CONSTANT)
    Q_PROPERTY(QColor mtStage READ mtStage CONSTANT)
    Q_PROPERTY(QColor mtTile READ mtTile CONSTANT)
    Q_PROPERTY(QColor mtMenu READ mtMenu CONSTANT)
    Q_PROPERTY(QColor mtMenuEdge READ mtMenuEdge CONSTANT)
    Q_PROPERTY(QColor mtHandle READ mtHandle CONSTANT)
    Q_PROPERTY(QColor mtDanger READ mtDanger CONSTANT)
    Q_PROPERTY(QColor mtDialog READ mtDialog CONSTANT)
    Q_PROPERTY(QColor mtDialogInk READ mtDialogInk CONSTANT)
    Q_PROPERTY(QColor mtFieldEdge READ mtFieldEdge CONSTANT)
    Q_PROPERTY(QColor mtButton READ mtButton CONSTANT)
    Q_PROPERTY(QColor mtQuietInk READ mtQuietInk CONSTANT)
    Q_PROPERTY(QColor mtHintInk READ mtHintInk CONSTANT)
    Q_PROPERTY(QColor mtGreen READ mtGreen CONSTANT)
    Q_PROPERTY(QColor mtGreenInk READ mtGreenInk CONSTANT)
    Q_PROPERTY(QColor mtShield READ mtShield CONSTANT)
    Q_PROPERTY(QColor mtCard READ mtCard CONSTANT)
    Q_PROPERTY(QColor mtCardInk READ mtCardInk CONSTANT)
    Q_PROPERTY(QColor mtCardQuiet READ mtCardQuiet CONSTANT)
    Q_PROPERTY(QColor mtCardLabel READ mtCardLabel CONSTANT)
    Q_PROPERTY(QColor mtChip READ mtChip CONSTANT)
    Q_PROPERTY(QColor mtOverlay READ mtOverlay CONSTANT)
    Q_PROPERTY(QColor mtPill READ mtPill CONSTANT)
    Q_PROPERTY(QColor mtPlate READ mtPlate CONSTANT)
    Q_PROPERTY(qreal titleBarHeight READ titleBarHeight CONSTANT)
    Q_PROPERTY(qreal railWidth READ railWidth CONSTANT)
    Q_PROPERTY(qreal railItemWidth READ railItemWidth CONSTANT)
    Q_PROPERTY(qreal railItemHeight READ railItemHeight CONSTANT)
    Q_PROPERTY(qreal railItemRadius READ railItemRadius CONSTANT)
    Q_PROPERTY(qreal tile READ tile CONSTANT)
    Q_PROPERTY(qreal tileRadius READ tileRadius CONSTANT)
    Q_PROPERTY(qreal headerIcon READ headerIcon CONSTANT)
    Q_PROPERTY(qreal headerIconRadius READ headerIconRadius CONSTANT)
    Q_PROPERTY(qreal primaryRadius READ primaryRadius CONSTANT)
    Q_PROPERTY(qreal outlineRadius READ outlineRadius CONSTANT)

public:
    enum Gradient {
        NoGradient = -1,
        BrandGradPrimary,
        BrandGradPrimaryH,
        BrandGradPrimaryV,
        TileGradJoin,
        TileGradSchedule,
        TileGradShare,
        TileGradBoard,
        NewMeeting,
        Clock,
        AvatarGrad,
        HomeMesh,  // the light or dark home background, by the dark flag
        HomeMesh2, // its corner tint
        SignedOutBg,
        WelcomeCard,
        SwitchCard,
    };
    Q_ENUM(Gradient)

    struct Size
    {
        static constexpr qreal titleBarHeight = 50;
        static constexpr qreal railWidth = 85;
        static constexpr qreal railItemWidth = 72;
        static constexpr qreal railItemHeight = 56;
        static constexpr qreal railItemRadius = 14;
        static constexpr qreal tile = 76;
        static constexpr qreal tileRadius = 24;
        static constexpr qreal headerIcon = 28;
        static constexpr qreal headerIconRadius = 6;
        static constexpr qreal primaryRadius = 12;
        static constexpr qreal outlineRadius = 13;
    };

    explicit TdxTheme(QObject *parent = nullptr);

    // 0xRRGGBB, the top byte ignored, remapped through the dark map in dark mode; opaque.
    Q_INVOKABLE static QColor mode(quint32 rgb);
    // 0xAARRGGBB with its opacity, never remapped.
    Q_INVOKABLE static QColor argb(quint32 argb);
    // Opaque 0xRRGGBB, never remapped.
    Q_INVOKABLE static QColor rgb(quint32 rgb);
    static QColor chrome();
    static QColor chromeFor(bool dark, int theme);
    // The colours a person's initials badge is picked from by a hash of the name (0xRRGGBB, the
    // same in both modes): the pages' and the tasks'.
    static std::span<const quint32, 8> avatarPalette();
    static std::span<const quint32, 8> taskAvatarPalette();
    // Only the light classic chrome is light; text on it uses chromeInkLight.
    static bool chromeIsLight();
    static QColor primaryInk();
    static QColor mutedInk();
    // The page card and side panel behind the signed-in pages: white, or rgb(26, 26, 26) in dark mode.
    static QColor card();

    static QColor brand() { return rgb(0x4A35FF); }
    static QColor skBlue() { return rgb(0x4A35FF); }
    static QColor brandInk() { return rgb(0xFFFFFF); }
    static QColor chromeInkLight() { return rgb(0x16141F); }

    // The light colour, or the dark one in dark mode; no remapping.
    static QColor pick(quint32 light, quint32 dark);
    // The colour with the given opacity (0 to 1).
    Q_INVOKABLE static QColor alpha(const QColor &color, qreal opacity);
    // Black or white at an opacity: scrims behind dialogs, and light lines and fills on dark.
    Q_INVOKABLE static QColor shade(qreal opacity) { return alpha(Qt::black, opacity); }
    Q_INVOKABLE static QColor veil(qreal opacity) { return alpha(Qt::white, opacity); }

    // Colour roles of the views, each used wherever that meaning appears.
    // Popups and raised cards on a page: light, dark.
    static QColor raised() { return pick(0xFFFFFF, 0x2D2D2D); }
    // Outlined buttons on a card: light, dark.
    static QColor buttonFill() { return pick(0xFFFFFF, 0x262626); }
    static QColor buttonEdge() { return pick(0xC9CED6, 0x4A4A4A); }
    // A failure line on a page: light, dark.
    static QColor errorInk() { return pick(0xA11F1D, 0xFFAAA3); }
    // Violet text and marks on a page: light, dark.
    static QColor violetInk() { return pick(0x5B21B6, 0xC2B8FF); }
    // A home tile glyph while a meeting runs: light, dark.
    static QColor liveMark() { return pick(0x6E7887, 0xC1D0E0); }
    static QColor liveMarkInk() { return pick(0xDADCE1, 0x373836); }
    // The calendar violet: badges, edges, gradient.
    static QColor violet() { return rgb(0x6D28D9); }
    static QColor violetDeep() { return rgb(0x5B21B6); }
    static QColor violetSoft() { return rgb(0xEDE9FE); }
    static QColor violetBright() { return rgb(0x8F5CFF); }
    static QColor violetEdge() { return rgb(0x6A4CEB); }
    // Text on violet.
    static QColor lilacInk() { return rgb(0xEDE8FF); }
    static QColor lilacMuted() { return rgb(0xE3DBFF); }
    // The speaking and live accent.
    static QColor teal() { return rgb(0x2BE8C8); }
    static QColor pink() { return rgb(0xFF6BD6); }
    // The camera-off slash.
    static QColor alertRed() { return rgb(0xFF7269); }
    // The violet glow behind status cards.
    static QColor glowStart() { return rgb(0x5B3FE0); }
    static QColor glowMid() { return rgb(0x7A5AF5); }
    static QColor glowEnd() { return rgb(0xA48CFF); }
    // The empty-day drawing.
    static QColor artLine() { return rgb(0xA9B1BD); }
    static QColor artLilacPale() { return rgb(0xECEBFF); }
    static QColor artLilacLight() { return rgb(0xD9D4FF); }
    static QColor artLilac() { return rgb(0xCDC3F9); }
    static QColor artLilacDeep() { return rgb(0xC2B8FF); }
    static QColor artLilacEdge() { return rgb(0xADA2E9); }
    // The meeting window, always dark.
    static QColor mtStage() { return rgb(0x1A1A1C); }
    static QColor mtTile() { return rgb(0x2D2D2D); }
    static QColor mtMenu() { return rgb(0x2D2D2D); }
    static QColor mtMenuEdge() { return rgb(0x303134); }
    static QColor mtHandle() { return rgb(0x5C5E62); }
    static QColor mtDanger() { return rgb(0xFFAAA3); }
    static QColor mtDialog() { return rgb(0x2B2B2F); }
    static QColor mtDialogInk() { return rgb(0xDCDDDE); }
    static QColor mtFieldEdge() { return rgb(0x4A4A50); }
    static QColor mtButton() { return rgb(0x3A3A40); }
    static QColor mtQuietInk() { return rgb(0xA6A6A6); }
    static QColor mtHintInk() { return rgb(0xB9B6CC); }
    static QColor mtGreen() { return rgb(0x3DC46B); }
    static QColor mtGreenInk() { return rgb(0x86E8AE); }
    static QColor mtShield() { return rgb(0x2EA05A); }
    static QColor mtCard() { return rgb(0x232328); }
    static QColor mtCardInk() { return rgb(0xECECF0); }
    static QColor mtCardQuiet() { return rgb(0xA8A8B3); }
    static QColor mtCardLabel() { return rgb(0x92929C); }
    // See-through meeting surfaces.
    static QColor mtChip() { return alpha(QColor(35, 36, 40), 0.8); }
    static QColor mtOverlay() { return alpha(QColor(28, 28, 36), 0.95); }
    static QColor mtPill() { return alpha(QColor(36, 36, 36), 0.9); }
    static QColor mtPlate() { return alpha(QColor(58, 58, 58), 0.7); }

    static TdxGradient gradient(Gradient which);

    // The system font at a size in points (one point per logical pixel) and a numeric weight
    // (100 to 900, 400 regular, 700 bold).
    Q_INVOKABLE static QFont font(qreal points, int weight = 400);
    // A size and weight of the system font, as font() takes them.
    struct Face
    {
        qreal points;
        int weight;
    };
    // The font a text item shows a face in: it rounds sizes to half points.
    static QFont textFont(Face face);
    // Makes these faces' text fonts in the calling thread's font cache, and shapes a word in
    // each: matching a font against the desktop's configuration and setting up its shaping are
    // most of what a view's first text in it costs.
    static void makeFonts(std::span<const Face> faces);

    static qreal titleBarHeight() { return Size::titleBarHeight; }
    static qreal railWidth() { return Size::railWidth; }
    static qreal railItemWidth() { return Size::railItemWidth; }
    static qreal railItemHeight() { return Size::railItemHeight; }
    static qreal railItemRadius() { return Size::railItemRadius; }
    static qreal tile() { return Size::tile; }
    static qreal tileRadius() { return Size::tileRadius; }
    static qreal headerIcon() { return Size::headerIcon; }
    static qreal headerIconRadius() { return Size::headerIconRadius; }
    static qreal primaryRadius() { return Size::primaryRadius; }
    static qreal outlineRadius() { return Size::outlineRadius; }

signals:
    // A change of the colour mode or the theme raises all three.
    void chromeChanged();   // the title bar and rail
    void surfacesChanged(); // cards, raised surfaces, buttons
    void inksChanged();     // text and marks
};
