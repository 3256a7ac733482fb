#pragma once
// The chrome's colours: the title bar's and the rail's by the three chrome looks (dark mode,
// the light default theme, a light coloured theme), the signed-out rail's, and the menus' and
// panels'. Read from ShThemeState whenever a view asks.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class ShChromeLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Look { Dark, LightDefault, LightThemed };
    Q_ENUM(Look)

    enum Role {
        // Title bar
        ChromeInk,
        ChromeVeil,
        ChromePressedVeil,
        ProductInk,
        PillIdle,
        PillHot,
        SearchInk,
        PlaceholderInk,
        // Rail
        RailInk,
        RailSelectedFill,
        RailHoverVeil,
        RailPressedVeil,
        // The search field's edge on the title bar
        PillEdge,
    };
    Q_ENUM(Role)

    enum Fixed {
        DropLine,
        DropBorder,
        NewText,
        NewFill,
        NewEdge,
        CountFill,
        MoreNewText,
        MoreNewFill,
        MoreNewEdge,
    };
    Q_ENUM(Fixed)

    // Signed-out rail roles.
    enum OutRole { OutInk, OutSelectedFill, OutHomeFill, OutHomeIcon, OutHomeLabel, OutHomeHover, OutHomePressed };
    Q_ENUM(OutRole)

    explicit ShChromeLook(QObject *parent = nullptr);

    static Look lookFor(bool dark, int theme);
    static QColor colorFor(Role role, Look look);
    static QColor signedOutFor(OutRole role, bool light, Look look);

    Q_INVOKABLE static int look();
    Q_INVOKABLE static QColor color(int role);
    Q_INVOKABLE static QColor fixed(int which);
    Q_INVOKABLE static QColor signedOut(int role, bool light);

    // Menus and panels: the popover fill, the group line, the account list rule.
    Q_INVOKABLE static QColor menuFill();
    Q_INVOKABLE static QColor groupLine();
    Q_INVOKABLE static QColor listRule();
    Q_INVOKABLE static QColor nameInk();
    // The search popover's edge; the side panel's outline.
    Q_INVOKABLE static QColor popEdge();
    Q_INVOKABLE static QColor panelOutline();
    // The More menu's background.
    Q_INVOKABLE static QColor moreFill();
    // The keyboard-selected search result: the light row tint, and in dark mode a white tint,
    // since the dark remap of the light tint is the panel's own fill.
    Q_INVOKABLE static QColor selectedRow();
    // The plain veil of rows and toggles: white in dark mode, black otherwise.
    Q_INVOKABLE static QColor plainVeil();
    // The assistant toggle's tint while open, and its two stars.
    Q_INVOKABLE static QColor helpOnFill();
    Q_INVOKABLE static QColor helpStar(bool large, bool light);
};
