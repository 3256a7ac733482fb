#pragma once
// The shell's colours, gradients and sizes, and its colour functions: `mode` remaps a light
// colour for dark mode, `argb` keeps the given opacity, `chrome` is the title bar and rail
// colour of the current mode and theme. All read ShThemeState, never the settings.

#include "TdxGradient.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

class TdxTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor skBlue READ skBlue CONSTANT)
    Q_PROPERTY(QColor brandInk READ brandInk CONSTANT)
    Q_PROPERTY(QColor chromeInkLight READ chromeInkLight CONSTANT)
    Q_PROPERTY(QColor chrome READ chrome NOTIFY changed)
    Q_PROPERTY(bool chromeIsLight READ chromeIsLight NOTIFY changed)
    Q_PROPERTY(QColor primaryInk READ primaryInk NOTIFY changed)
    Q_PROPERTY(QColor mutedInk READ mutedInk NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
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

    static TdxGradient gradient(Gradient which);

    // The system font at a size in points (one point per logical pixel) and a numeric weight
    // (100 to 900, 400 regular, 700 bold).
    Q_INVOKABLE static QFont font(qreal points, int weight = 400);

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
    void changed();
};
