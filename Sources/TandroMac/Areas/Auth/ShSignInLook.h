#pragma once
// The colours, fonts and sizes of the signed-out views: the landing, the sign-in pane and the
// provider tiles. Pane and tile colours follow the shell's dark flag when a view is built; the
// landing's are fixed.

#include "ShSignInSizes.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

class ShSignInLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Sizes of each view's layout, in points.
    Q_PROPERTY(ShLandingSizes landing READ landing CONSTANT)
    Q_PROPERTY(ShSignInPaneSizes pane READ pane CONSTANT)
    Q_PROPERTY(ShProviderTileSizes tile READ tile CONSTANT)

public:
    enum Role {
        // The sign-in pane.
        PrimaryText,
        SecondaryText,
        Link,
        FieldFill,
        CancelEdge,
        Veil,
        Divider,
        PaneBackground,
        // The provider tiles.
        TileFace,
        TileEdge,
        TileLabel,
        TileVeil,
        // The landing, the same in both modes.
        LandingPanel,
        WelcomeTitle,
        WelcomeLine,
        DecoLarge,
        DecoMiddle,
        DecoSmall,
        SignInInk,
        JoinFill,
        JoinInk,
        JoinEdge,
        NewHere,
        CreateAccount,
        VersionInk,
        LandingVeil,
    };
    Q_ENUM(Role)

    explicit ShSignInLook(QObject *parent = nullptr);

    static QColor colorFor(Role role, bool dark);
    Q_INVOKABLE static QColor color(int role);

    // The step button by whether its input is ready; it stays clickable either way.
    static QColor stepFillFor(bool ready, bool dark);
    static QColor stepTextFor(bool ready, bool dark);
    Q_INVOKABLE static QColor stepFill(bool ready);
    Q_INVOKABLE static QColor stepText(bool ready);
    // A text field's border: 2 pt in the brand colour while focused, else 1 pt idle.
    static QColor fieldEdgeFor(bool focused, bool dark);
    Q_INVOKABLE static QColor fieldEdge(bool focused);
    Q_INVOKABLE static qreal fieldEdgeWidth(bool focused) { return focused ? 2 : 1; }

    // A text link: underlined while the pointer is over it.
    Q_INVOKABLE static QFont linkFont(qreal size, int weight, bool over);

    static ShLandingSizes landing() { return {}; }
    static ShSignInPaneSizes pane() { return {}; }
    static ShProviderTileSizes tile() { return {}; }
};
