#include "ShSignInLook.h"

#include "ShThemeState.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

ShSignInLook::ShSignInLook(QObject *parent)
    : QObject(parent)
{
}

QColor ShSignInLook::colorFor(Role role, bool dark)
{
    switch (role) {
    case PrimaryText:
        return TdxRoles::signInPrimaryTextFor(dark);
    case SecondaryText:
        return TdxRoles::signInSecondaryTextFor(dark);
    case Link:
        return TdxRoles::signInLinkFor(dark);
    case FieldFill:
        return TdxRoles::signInFieldFillFor(dark);
    case CancelEdge:
        return TdxRoles::signInCancelEdgeFor(dark);
    case Veil:
        return TdxRoles::signInVeilFor(dark);
    case TileVeil:
        return TdxRoles::signInTileVeilFor(dark);
    case Divider:
        return TdxRoles::signInDividerFor(dark);
    case PaneBackground:
        return TdxRoles::signInPaneBackgroundFor(dark);
    case TileFace:
        return TdxRoles::signInTileFaceFor(dark);
    case TileEdge:
        return TdxRoles::signInTileEdgeFor(dark);
    case TileLabel:
        return TdxRoles::signInTileLabelFor(dark);
    case LandingPanel:
        return TdxRoles::signInLandingPanelFor(dark);
    case WelcomeTitle:
        return TdxRoles::signInWelcomeTitleFor(dark);
    case SignInInk:
        return TdxRoles::signInSignInInkFor(dark);
    case JoinFill:
        return TdxRoles::signInJoinFillFor(dark);
    case WelcomeLine:
        return TdxRoles::signInWelcomeLineFor(dark);
    case DecoLarge:
        return TdxRoles::signInDecoLargeFor(dark);
    case DecoMiddle:
        return TdxRoles::signInDecoMiddleFor(dark);
    case DecoSmall:
        return TdxRoles::signInDecoSmallFor(dark);
    case JoinInk:
        return TdxRoles::signInJoinInkFor(dark);
    case CreateAccount:
        return TdxRoles::signInCreateAccountFor(dark);
    case JoinEdge:
        return TdxRoles::signInJoinEdgeFor(dark);
    case NewHere:
        return TdxRoles::signInNewHereFor(dark);
    case VersionInk:
        return TdxRoles::signInVersionInkFor(dark);
    case LandingVeil:
        return TdxRoles::signInLandingVeilFor(dark);
    }
    return TdxRoles::artDefaultInkFor(dark);
}

QColor ShSignInLook::color(int role)
{
    return colorFor(static_cast<Role>(role), ShThemeState::dark());
}

QColor ShSignInLook::stepFillFor(bool ready, bool dark)
{
    return ready ? TdxRoles::signInStepReadyFor(dark) : TdxRoles::signInStepWaitingFor(dark);
}

QColor ShSignInLook::stepTextFor(bool ready, bool dark)
{
    return ready ? TdxRoles::signInStepReadyInkFor(dark) : TdxRoles::signInStepWaitingInkFor(dark);
}

QColor ShSignInLook::stepFill(bool ready)
{
    return stepFillFor(ready, ShThemeState::dark());
}

QColor ShSignInLook::stepText(bool ready)
{
    return stepTextFor(ready, ShThemeState::dark());
}

QColor ShSignInLook::fieldEdgeFor(bool focused, bool dark)
{
    if (focused)
        return TdxTheme::skBlue();
    return TdxRoles::signInFieldEdgeFor(dark);
}

QColor ShSignInLook::fieldEdge(bool focused)
{
    return fieldEdgeFor(focused, ShThemeState::dark());
}

QFont ShSignInLook::linkFont(qreal size, int weight, bool over)
{
    QFont font = TdxTheme::font(size, weight);
    font.setUnderline(over);
    return font;
}

QVariantMap ShSignInLook::landing()
{
    return {
        {QStringLiteral("panelRadius"), 28},
        {QStringLiteral("panelTop"), 8},
        {QStringLiteral("panelBottom"), 8},
        {QStringLiteral("panelLeading"), 0},
        {QStringLiteral("panelTrailing"), 16},
        {QStringLiteral("columnMax"), 480},
        {QStringLiteral("columnTop"), 8},
        {QStringLiteral("columnLeading"), 24},
        {QStringLiteral("columnBottom"), 62},
        {QStringLiteral("columnTrailing"), 40},
        {QStringLiteral("signInGap"), 36},
        {QStringLiteral("joinGap"), 14},
        {QStringLiteral("accountGap"), 26},
        {QStringLiteral("noticeGap"), 16},
        {QStringLiteral("cardMinHeight"), 250},
        {QStringLiteral("cardRadius"), 26},
        {QStringLiteral("decoWidth"), 200},
        {QStringLiteral("decoHeight"), 250},
        // Circles by centre and diameter, in the decoration box.
        {QStringLiteral("largeX"), 164},
        {QStringLiteral("largeY"), 30},
        {QStringLiteral("largeD"), 220},
        {QStringLiteral("middleX"), 128},
        {QStringLiteral("middleY"), 204},
        {QStringLiteral("middleD"), 52},
        {QStringLiteral("smallX"), 90},
        {QStringLiteral("smallY"), 224},
        {QStringLiteral("smallD"), 22},
        {QStringLiteral("cardInset"), 34},
        {QStringLiteral("logo"), 58},
        {QStringLiteral("titleSize"), 32},
        {QStringLiteral("titleGap"), 22},
        {QStringLiteral("lineSize"), 15},
        {QStringLiteral("lineGap"), 8},
        {QStringLiteral("buttonHeight"), 58},
        {QStringLiteral("buttonRadius"), 29},
        {QStringLiteral("buttonText"), 17},
        {QStringLiteral("joinEdge"), 1.5},
        {QStringLiteral("rowSpacing"), 8},
        {QStringLiteral("rowText"), 14},
        {QStringLiteral("versionSize"), 12},
        {QStringLiteral("versionBottom"), 28},
        {QStringLiteral("versionTrailing"), 16},
        {QStringLiteral("hover"), 0.07},
        {QStringLiteral("press"), 0.14},
        {QStringLiteral("disabledOpacity"), 0.4},
    };
}

QVariantMap ShSignInLook::pane()
{
    return {
        {QStringLiteral("columnMax"), 357},    {QStringLiteral("top"), 40},
        {QStringLiteral("side"), 24},          {QStringLiteral("bottom"), 72},
        {QStringLiteral("footerSpacing"), 16}, {QStringLiteral("footerBottom"), 30},
        {QStringLiteral("footerText"), 14},    {QStringLiteral("headerSpacing"), 9},
        {QStringLiteral("logo"), 36},          {QStringLiteral("titleSize"), 30},
        {QStringLiteral("hostSize"), 12.5},    {QStringLiteral("hostGap"), 8},
        {QStringLiteral("errorGap"), 16},      {QStringLiteral("stepGap"), 30},
        {QStringLiteral("waitGap"), 34},       {QStringLiteral("spinner"), 21.5},
        {QStringLiteral("spinnerGap"), 13.5},  {QStringLiteral("signUpGap"), 24},
        {QStringLiteral("helpGap"), 20},       {QStringLiteral("lineSpacing"), 4},
        {QStringLiteral("text"), 14},          {QStringLiteral("helpGlyph"), 14},
        {QStringLiteral("helpGlyphGap"), 4},   {QStringLiteral("fieldHeight"), 40},
        {QStringLiteral("fieldInset"), 12},    {QStringLiteral("fieldRadius"), 8},
        {QStringLiteral("buttonHeight"), 39},  {QStringLiteral("buttonText"), 15},
        {QStringLiteral("buttonRadius"), 8},   {QStringLiteral("backGlyph"), 10},
        {QStringLiteral("backSpacing"), 5},    {QStringLiteral("backLead"), 3},
        {QStringLiteral("emailGap"), 16},      {QStringLiteral("nextGap"), 17},
        {QStringLiteral("providersGap"), 26},  {QStringLiteral("dividerSpacing"), 12},
        {QStringLiteral("dividerText"), 13},   {QStringLiteral("dividerOverhang"), 70},
        {QStringLiteral("tilesGap"), 20},      {QStringLiteral("tileSpacing"), 7},
        {QStringLiteral("signingGap"), 14},    {QStringLiteral("signingLead"), 3},
        {QStringLiteral("passwordGap"), 10},   {QStringLiteral("forgotGap"), 10},
        {QStringLiteral("forgotSize"), 13},    {QStringLiteral("signInGap"), 12},
        {QStringLiteral("waitCircle"), 28},    {QStringLiteral("waitTitle"), 16},
        {QStringLiteral("waitTitleGap"), 16},  {QStringLiteral("waitText"), 13},
        {QStringLiteral("waitTextGap"), 8},    {QStringLiteral("cancelHeight"), 48},
        {QStringLiteral("cancelRadius"), 10},  {QStringLiteral("cancelEdge"), 1.3},
        {QStringLiteral("cancelGap"), 20},     {QStringLiteral("reopenSize"), 12.5},
        {QStringLiteral("reopenGap"), 12},     {QStringLiteral("hover"), 0.07},
        {QStringLiteral("press"), 0.14},       {QStringLiteral("disabledOpacity"), 0.4},
        {QStringLiteral("focusDelayMs"), 50},
    };
}

QVariantMap ShSignInLook::tile()
{
    return {
        {QStringLiteral("width"), 64},   {QStringLiteral("spacing"), 11}, {QStringLiteral("face"), 47},
        {QStringLiteral("radius"), 10},  {QStringLiteral("edge"), 1},     {QStringLiteral("label"), 13},
        {QStringLiteral("hover"), 0.07}, {QStringLiteral("press"), 0.14}, {QStringLiteral("disabledOpacity"), 0.4},
    };
}
