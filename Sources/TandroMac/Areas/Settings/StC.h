#pragma once
// The settings kit's palette and measurements: light 0xRRGGBB values, each replaced by its
// dark partner from the theme's dark map while the colour mode is dark.

#include "TdxRoles.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class SettingsStore;
class ShThemeCenter;

class StC : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor switchOn READ switchOn CONSTANT)
    Q_PROPERTY(QColor switchOff READ switchOff CONSTANT)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor chipFill READ chipFill NOTIFY changed)
    Q_PROPERTY(QColor chipInk READ chipInk NOTIFY changed)
    Q_PROPERTY(int windowWidth READ windowWidth CONSTANT)
    Q_PROPERTY(int windowHeight READ windowHeight CONSTANT)
    Q_PROPERTY(int navWidth READ navWidth CONSTANT)
    Q_PROPERTY(int contentLeft READ contentLeft CONSTANT)
    Q_PROPERTY(int contentWidth READ contentWidth CONSTANT)
    Q_PROPERTY(int contentRight READ contentRight CONSTANT)

public:
    static constexpr int kWindowWidth = 813;
    static constexpr int kWindowHeight = 680;
    static constexpr int kNavWidth = 226;
    static constexpr int kContentLeft = 21;
    static constexpr int kContentWidth = 536;
    static constexpr int kContentRight = 30;

    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    StC(ShThemeCenter &theme, SettingsStore &settings, QObject *parent);
    static StC &shared();
    static StC *create(QQmlEngine *, QJSEngine *);

    // "general.colorMode" is "dark", or "system" with a dark desktop.
    bool resolve() const;
    bool isDark() const { return m_dark; }
    // One lookup in the dark table while dark; the top byte is ignored.
    Q_INVOKABLE QColor pal(quint32 rgb) const { return palFor(rgb, m_dark); }
    static QColor palFor(quint32 rgb, bool dark);

    // Art that pictures one mode whatever the current one is (the mode pictures, the photo's
    // gradient): the same colour in light and dark.
    Q_INVOKABLE QColor fixed(quint32 rgb) const { return QColor(QRgb(rgb & 0xFFFFFF)); }

    // A small lavender chip with its text ("This device").
    static QColor chipFillFor(bool dark) { return TdxRoles::stChipFillFor(dark); }
    static QColor chipInkFor(bool dark) { return TdxRoles::pageAccentFor(dark); }
    QColor chipFill() const { return chipFillFor(m_dark); }
    QColor chipInk() const { return chipInkFor(m_dark); }

    QColor switchOn() const { return TdxRoles::pageSwitchOn(); }
    // The selected page button of the navigation: white on the brand, and in dark mode the dark
    // ink on the light lavender, where white would not read (1.8:1).
    static QColor navSelectedFillFor(bool dark) { return TdxRoles::pageAccentFor(dark); }
    static QColor navSelectedInkFor(bool dark) { return TdxRoles::stNavSelectedInkFor(dark); }
    Q_INVOKABLE QColor navSelectedInk() const { return navSelectedInkFor(m_dark); }

    QColor switchOff() const { return TdxRoles::pageSwitchOff(); }
    // A warning's red ink: the light red reads on the dark greys, where the deep one does not.
    static QColor dangerFor(bool dark) { return TdxRoles::stDangerFor(dark); }
    QColor danger() const { return dangerFor(m_dark); }
    int windowWidth() const { return kWindowWidth; }
    int windowHeight() const { return kWindowHeight; }
    int navWidth() const { return kNavWidth; }
    int contentLeft() const { return kContentLeft; }
    int contentWidth() const { return kContentWidth; }
    int contentRight() const { return kContentRight; }

signals:
    void changed();

private:
    void refresh();
    const ShThemeCenter &m_theme;
    bool m_dark = false;
};
