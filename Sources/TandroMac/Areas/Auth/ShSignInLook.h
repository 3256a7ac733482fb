#pragma once
// The colours, fonts and sizes of the signed-out views: the landing, the sign-in pane and the
// provider tiles. Pane and tile colours follow the shell's dark flag when a view is built; the
// landing's are fixed.

#include "TdxField.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

// The landing, in points; hover, press and disabled are opacities.
struct ShLandingSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shLandingSizes)
    TDX_FIELD(qreal, panelRadius, 28)
    TDX_FIELD(qreal, panelTop, 8)
    TDX_FIELD(qreal, panelBottom, 8)
    TDX_FIELD(qreal, panelLeading, 0)
    TDX_FIELD(qreal, panelTrailing, 16)
    TDX_FIELD(qreal, columnMax, 480)
    TDX_FIELD(qreal, columnTop, 8)
    TDX_FIELD(qreal, columnLeading, 24)
    TDX_FIELD(qreal, columnBottom, 62)
    TDX_FIELD(qreal, columnTrailing, 40)
    TDX_FIELD(qreal, signInGap, 36)
    TDX_FIELD(qreal, joinGap, 14)
    TDX_FIELD(qreal, accountGap, 26)
    TDX_FIELD(qreal, noticeGap, 16)
    TDX_FIELD(qreal, cardMinHeight, 250)
    TDX_FIELD(qreal, cardRadius, 26)
    TDX_FIELD(qreal, decoWidth, 200)
    TDX_FIELD(qreal, decoHeight, 250)
    // Circles by centre and diameter, in the decoration box.
    TDX_FIELD(qreal, largeX, 164)
    TDX_FIELD(qreal, largeY, 30)
    TDX_FIELD(qreal, largeD, 220)
    TDX_FIELD(qreal, middleX, 128)
    TDX_FIELD(qreal, middleY, 204)
    TDX_FIELD(qreal, middleD, 52)
    TDX_FIELD(qreal, smallX, 90)
    TDX_FIELD(qreal, smallY, 224)
    TDX_FIELD(qreal, smallD, 22)
    TDX_FIELD(qreal, cardInset, 34)
    TDX_FIELD(qreal, logo, 58)
    TDX_FIELD(qreal, titleSize, 32)
    TDX_FIELD(qreal, titleGap, 22)
    TDX_FIELD(qreal, lineSize, 15)
    TDX_FIELD(qreal, lineGap, 8)
    TDX_FIELD(qreal, buttonHeight, 58)
    TDX_FIELD(qreal, buttonRadius, 29)
    TDX_FIELD(qreal, buttonText, 17)
    TDX_FIELD(qreal, joinEdge, 1.5)
    TDX_FIELD(qreal, rowSpacing, 8)
    TDX_FIELD(qreal, rowText, 14)
    TDX_FIELD(qreal, versionSize, 12)
    TDX_FIELD(qreal, versionBottom, 28)
    TDX_FIELD(qreal, versionTrailing, 16)
    TDX_FIELD(qreal, hover, 0.07)
    TDX_FIELD(qreal, press, 0.14)
    TDX_FIELD(qreal, disabledOpacity, 0.4)
};

// The sign-in pane, in points; hover, press and disabled are opacities.
struct ShSignInPaneSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shSignInPaneSizes)
    TDX_FIELD(qreal, columnMax, 357)
    TDX_FIELD(qreal, top, 40)
    TDX_FIELD(qreal, side, 24)
    TDX_FIELD(qreal, bottom, 72)
    TDX_FIELD(qreal, footerSpacing, 16)
    TDX_FIELD(qreal, footerBottom, 30)
    TDX_FIELD(qreal, footerText, 14)
    TDX_FIELD(qreal, headerSpacing, 9)
    TDX_FIELD(qreal, logo, 36)
    TDX_FIELD(qreal, titleSize, 30)
    TDX_FIELD(qreal, hostSize, 12.5)
    TDX_FIELD(qreal, hostGap, 8)
    TDX_FIELD(qreal, errorGap, 16)
    TDX_FIELD(qreal, stepGap, 30)
    TDX_FIELD(qreal, waitGap, 34)
    TDX_FIELD(qreal, spinner, 21.5)
    TDX_FIELD(qreal, spinnerGap, 13.5)
    TDX_FIELD(qreal, signUpGap, 24)
    TDX_FIELD(qreal, helpGap, 20)
    TDX_FIELD(qreal, lineSpacing, 4)
    TDX_FIELD(qreal, text, 14)
    TDX_FIELD(qreal, helpGlyph, 14)
    TDX_FIELD(qreal, helpGlyphGap, 4)
    TDX_FIELD(qreal, fieldHeight, 40)
    TDX_FIELD(qreal, fieldInset, 12)
    TDX_FIELD(qreal, fieldRadius, 8)
    TDX_FIELD(qreal, buttonHeight, 39)
    TDX_FIELD(qreal, buttonText, 15)
    TDX_FIELD(qreal, buttonRadius, 8)
    TDX_FIELD(qreal, backGlyph, 10)
    TDX_FIELD(qreal, backSpacing, 5)
    TDX_FIELD(qreal, backLead, 3)
    TDX_FIELD(qreal, emailGap, 16)
    TDX_FIELD(qreal, nextGap, 17)
    TDX_FIELD(qreal, providersGap, 26)
    TDX_FIELD(qreal, dividerSpacing, 12)
    TDX_FIELD(qreal, dividerText, 13)
    TDX_FIELD(qreal, dividerOverhang, 70)
    TDX_FIELD(qreal, tilesGap, 20)
    TDX_FIELD(qreal, tileSpacing, 7)
    TDX_FIELD(qreal, signingGap, 14)
    TDX_FIELD(qreal, signingLead, 3)
    TDX_FIELD(qreal, passwordGap, 10)
    TDX_FIELD(qreal, forgotGap, 10)
    TDX_FIELD(qreal, forgotSize, 13)
    TDX_FIELD(qreal, signInGap, 12)
    TDX_FIELD(qreal, waitCircle, 28)
    TDX_FIELD(qreal, waitTitle, 16)
    TDX_FIELD(qreal, waitTitleGap, 16)
    TDX_FIELD(qreal, waitText, 13)
    TDX_FIELD(qreal, waitTextGap, 8)
    TDX_FIELD(qreal, cancelHeight, 48)
    TDX_FIELD(qreal, cancelRadius, 10)
    TDX_FIELD(qreal, cancelEdge, 1.3)
    TDX_FIELD(qreal, cancelGap, 20)
    TDX_FIELD(qreal, reopenSize, 12.5)
    TDX_FIELD(qreal, reopenGap, 12)
    TDX_FIELD(qreal, hover, 0.07)
    TDX_FIELD(qreal, press, 0.14)
    TDX_FIELD(qreal, disabledOpacity, 0.4)
    TDX_FIELD(int, focusDelayMs, 50)
};

// A provider tile, in points; hover, press and disabled are opacities.
struct ShProviderTileSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shProviderTileSizes)
    TDX_FIELD(qreal, width, 64)
    TDX_FIELD(qreal, spacing, 11)
    TDX_FIELD(qreal, face, 47)
    TDX_FIELD(qreal, radius, 10)
    TDX_FIELD(qreal, edge, 1)
    TDX_FIELD(qreal, label, 13)
    TDX_FIELD(qreal, hover, 0.07)
    TDX_FIELD(qreal, press, 0.14)
    TDX_FIELD(qreal, disabledOpacity, 0.4)
};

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
