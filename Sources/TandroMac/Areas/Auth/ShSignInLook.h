#pragma once
// The colours, fonts and sizes of the signed-out views: the landing, the sign-in pane and the
// provider tiles. Pane and tile colours follow the shell's dark flag when a view is built; the
// landing's are fixed.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

// The landing, in points; hover, press and disabled are opacities.
struct ShLandingSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shLandingSizes)
    Q_PROPERTY(qreal panelRadius MEMBER panelRadius)
    Q_PROPERTY(qreal panelTop MEMBER panelTop)
    Q_PROPERTY(qreal panelBottom MEMBER panelBottom)
    Q_PROPERTY(qreal panelLeading MEMBER panelLeading)
    Q_PROPERTY(qreal panelTrailing MEMBER panelTrailing)
    Q_PROPERTY(qreal columnMax MEMBER columnMax)
    Q_PROPERTY(qreal columnTop MEMBER columnTop)
    Q_PROPERTY(qreal columnLeading MEMBER columnLeading)
    Q_PROPERTY(qreal columnBottom MEMBER columnBottom)
    Q_PROPERTY(qreal columnTrailing MEMBER columnTrailing)
    Q_PROPERTY(qreal signInGap MEMBER signInGap)
    Q_PROPERTY(qreal joinGap MEMBER joinGap)
    Q_PROPERTY(qreal accountGap MEMBER accountGap)
    Q_PROPERTY(qreal noticeGap MEMBER noticeGap)
    Q_PROPERTY(qreal cardMinHeight MEMBER cardMinHeight)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius)
    Q_PROPERTY(qreal decoWidth MEMBER decoWidth)
    Q_PROPERTY(qreal decoHeight MEMBER decoHeight)
    Q_PROPERTY(qreal largeX MEMBER largeX)
    Q_PROPERTY(qreal largeY MEMBER largeY)
    Q_PROPERTY(qreal largeD MEMBER largeD)
    Q_PROPERTY(qreal middleX MEMBER middleX)
    Q_PROPERTY(qreal middleY MEMBER middleY)
    Q_PROPERTY(qreal middleD MEMBER middleD)
    Q_PROPERTY(qreal smallX MEMBER smallX)
    Q_PROPERTY(qreal smallY MEMBER smallY)
    Q_PROPERTY(qreal smallD MEMBER smallD)
    Q_PROPERTY(qreal cardInset MEMBER cardInset)
    Q_PROPERTY(qreal logo MEMBER logo)
    Q_PROPERTY(qreal titleSize MEMBER titleSize)
    Q_PROPERTY(qreal titleGap MEMBER titleGap)
    Q_PROPERTY(qreal lineSize MEMBER lineSize)
    Q_PROPERTY(qreal lineGap MEMBER lineGap)
    Q_PROPERTY(qreal buttonHeight MEMBER buttonHeight)
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius)
    Q_PROPERTY(qreal buttonText MEMBER buttonText)
    Q_PROPERTY(qreal joinEdge MEMBER joinEdge)
    Q_PROPERTY(qreal rowSpacing MEMBER rowSpacing)
    Q_PROPERTY(qreal rowText MEMBER rowText)
    Q_PROPERTY(qreal versionSize MEMBER versionSize)
    Q_PROPERTY(qreal versionBottom MEMBER versionBottom)
    Q_PROPERTY(qreal versionTrailing MEMBER versionTrailing)
    Q_PROPERTY(qreal hover MEMBER hover)
    Q_PROPERTY(qreal press MEMBER press)
    Q_PROPERTY(qreal disabledOpacity MEMBER disabledOpacity)

public:
    qreal panelRadius = 28;
    qreal panelTop = 8;
    qreal panelBottom = 8;
    qreal panelLeading = 0;
    qreal panelTrailing = 16;
    qreal columnMax = 480;
    qreal columnTop = 8;
    qreal columnLeading = 24;
    qreal columnBottom = 62;
    qreal columnTrailing = 40;
    qreal signInGap = 36;
    qreal joinGap = 14;
    qreal accountGap = 26;
    qreal noticeGap = 16;
    qreal cardMinHeight = 250;
    qreal cardRadius = 26;
    qreal decoWidth = 200;
    qreal decoHeight = 250;
    // Circles by centre and diameter, in the decoration box.
    qreal largeX = 164;
    qreal largeY = 30;
    qreal largeD = 220;
    qreal middleX = 128;
    qreal middleY = 204;
    qreal middleD = 52;
    qreal smallX = 90;
    qreal smallY = 224;
    qreal smallD = 22;
    qreal cardInset = 34;
    qreal logo = 58;
    qreal titleSize = 32;
    qreal titleGap = 22;
    qreal lineSize = 15;
    qreal lineGap = 8;
    qreal buttonHeight = 58;
    qreal buttonRadius = 29;
    qreal buttonText = 17;
    qreal joinEdge = 1.5;
    qreal rowSpacing = 8;
    qreal rowText = 14;
    qreal versionSize = 12;
    qreal versionBottom = 28;
    qreal versionTrailing = 16;
    qreal hover = 0.07;
    qreal press = 0.14;
    qreal disabledOpacity = 0.4;
};

// The sign-in pane, in points; hover, press and disabled are opacities.
struct ShSignInPaneSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shSignInPaneSizes)
    Q_PROPERTY(qreal columnMax MEMBER columnMax)
    Q_PROPERTY(qreal top MEMBER top)
    Q_PROPERTY(qreal side MEMBER side)
    Q_PROPERTY(qreal bottom MEMBER bottom)
    Q_PROPERTY(qreal footerSpacing MEMBER footerSpacing)
    Q_PROPERTY(qreal footerBottom MEMBER footerBottom)
    Q_PROPERTY(qreal footerText MEMBER footerText)
    Q_PROPERTY(qreal headerSpacing MEMBER headerSpacing)
    Q_PROPERTY(qreal logo MEMBER logo)
    Q_PROPERTY(qreal titleSize MEMBER titleSize)
    Q_PROPERTY(qreal hostSize MEMBER hostSize)
    Q_PROPERTY(qreal hostGap MEMBER hostGap)
    Q_PROPERTY(qreal errorGap MEMBER errorGap)
    Q_PROPERTY(qreal stepGap MEMBER stepGap)
    Q_PROPERTY(qreal waitGap MEMBER waitGap)
    Q_PROPERTY(qreal spinner MEMBER spinner)
    Q_PROPERTY(qreal spinnerGap MEMBER spinnerGap)
    Q_PROPERTY(qreal signUpGap MEMBER signUpGap)
    Q_PROPERTY(qreal helpGap MEMBER helpGap)
    Q_PROPERTY(qreal lineSpacing MEMBER lineSpacing)
    Q_PROPERTY(qreal text MEMBER text)
    Q_PROPERTY(qreal helpGlyph MEMBER helpGlyph)
    Q_PROPERTY(qreal helpGlyphGap MEMBER helpGlyphGap)
    Q_PROPERTY(qreal fieldHeight MEMBER fieldHeight)
    Q_PROPERTY(qreal fieldInset MEMBER fieldInset)
    Q_PROPERTY(qreal fieldRadius MEMBER fieldRadius)
    Q_PROPERTY(qreal buttonHeight MEMBER buttonHeight)
    Q_PROPERTY(qreal buttonText MEMBER buttonText)
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius)
    Q_PROPERTY(qreal backGlyph MEMBER backGlyph)
    Q_PROPERTY(qreal backSpacing MEMBER backSpacing)
    Q_PROPERTY(qreal backLead MEMBER backLead)
    Q_PROPERTY(qreal emailGap MEMBER emailGap)
    Q_PROPERTY(qreal nextGap MEMBER nextGap)
    Q_PROPERTY(qreal providersGap MEMBER providersGap)
    Q_PROPERTY(qreal dividerSpacing MEMBER dividerSpacing)
    Q_PROPERTY(qreal dividerText MEMBER dividerText)
    Q_PROPERTY(qreal dividerOverhang MEMBER dividerOverhang)
    Q_PROPERTY(qreal tilesGap MEMBER tilesGap)
    Q_PROPERTY(qreal tileSpacing MEMBER tileSpacing)
    Q_PROPERTY(qreal signingGap MEMBER signingGap)
    Q_PROPERTY(qreal signingLead MEMBER signingLead)
    Q_PROPERTY(qreal passwordGap MEMBER passwordGap)
    Q_PROPERTY(qreal forgotGap MEMBER forgotGap)
    Q_PROPERTY(qreal forgotSize MEMBER forgotSize)
    Q_PROPERTY(qreal signInGap MEMBER signInGap)
    Q_PROPERTY(qreal waitCircle MEMBER waitCircle)
    Q_PROPERTY(qreal waitTitle MEMBER waitTitle)
    Q_PROPERTY(qreal waitTitleGap MEMBER waitTitleGap)
    Q_PROPERTY(qreal waitText MEMBER waitText)
    Q_PROPERTY(qreal waitTextGap MEMBER waitTextGap)
    Q_PROPERTY(qreal cancelHeight MEMBER cancelHeight)
    Q_PROPERTY(qreal cancelRadius MEMBER cancelRadius)
    Q_PROPERTY(qreal cancelEdge MEMBER cancelEdge)
    Q_PROPERTY(qreal cancelGap MEMBER cancelGap)
    Q_PROPERTY(qreal reopenSize MEMBER reopenSize)
    Q_PROPERTY(qreal reopenGap MEMBER reopenGap)
    Q_PROPERTY(qreal hover MEMBER hover)
    Q_PROPERTY(qreal press MEMBER press)
    Q_PROPERTY(qreal disabledOpacity MEMBER disabledOpacity)
    Q_PROPERTY(int focusDelayMs MEMBER focusDelayMs)

public:
    qreal columnMax = 357;
    qreal top = 40;
    qreal side = 24;
    qreal bottom = 72;
    qreal footerSpacing = 16;
    qreal footerBottom = 30;
    qreal footerText = 14;
    qreal headerSpacing = 9;
    qreal logo = 36;
    qreal titleSize = 30;
    qreal hostSize = 12.5;
    qreal hostGap = 8;
    qreal errorGap = 16;
    qreal stepGap = 30;
    qreal waitGap = 34;
    qreal spinner = 21.5;
    qreal spinnerGap = 13.5;
    qreal signUpGap = 24;
    qreal helpGap = 20;
    qreal lineSpacing = 4;
    qreal text = 14;
    qreal helpGlyph = 14;
    qreal helpGlyphGap = 4;
    qreal fieldHeight = 40;
    qreal fieldInset = 12;
    qreal fieldRadius = 8;
    qreal buttonHeight = 39;
    qreal buttonText = 15;
    qreal buttonRadius = 8;
    qreal backGlyph = 10;
    qreal backSpacing = 5;
    qreal backLead = 3;
    qreal emailGap = 16;
    qreal nextGap = 17;
    qreal providersGap = 26;
    qreal dividerSpacing = 12;
    qreal dividerText = 13;
    qreal dividerOverhang = 70;
    qreal tilesGap = 20;
    qreal tileSpacing = 7;
    qreal signingGap = 14;
    qreal signingLead = 3;
    qreal passwordGap = 10;
    qreal forgotGap = 10;
    qreal forgotSize = 13;
    qreal signInGap = 12;
    qreal waitCircle = 28;
    qreal waitTitle = 16;
    qreal waitTitleGap = 16;
    qreal waitText = 13;
    qreal waitTextGap = 8;
    qreal cancelHeight = 48;
    qreal cancelRadius = 10;
    qreal cancelEdge = 1.3;
    qreal cancelGap = 20;
    qreal reopenSize = 12.5;
    qreal reopenGap = 12;
    qreal hover = 0.07;
    qreal press = 0.14;
    qreal disabledOpacity = 0.4;
    int focusDelayMs = 50;
};

// A provider tile, in points; hover, press and disabled are opacities.
struct ShProviderTileSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shProviderTileSizes)
    Q_PROPERTY(qreal width MEMBER width)
    Q_PROPERTY(qreal spacing MEMBER spacing)
    Q_PROPERTY(qreal face MEMBER face)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal edge MEMBER edge)
    Q_PROPERTY(qreal label MEMBER label)
    Q_PROPERTY(qreal hover MEMBER hover)
    Q_PROPERTY(qreal press MEMBER press)
    Q_PROPERTY(qreal disabledOpacity MEMBER disabledOpacity)

public:
    qreal width = 64;
    qreal spacing = 11;
    qreal face = 47;
    qreal radius = 10;
    qreal edge = 1;
    qreal label = 13;
    qreal hover = 0.07;
    qreal press = 0.14;
    qreal disabledOpacity = 0.4;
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
