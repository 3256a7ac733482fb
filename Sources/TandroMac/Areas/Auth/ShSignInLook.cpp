/*
 * Turns the roles of the signed-out views into theme colours, and builds the font of their links.
 * The functions ending in For take the dark flag as an argument and so do not depend on the
 * current mode; the variants for QML read the flag from the theme state and pass it on. No colour
 * is kept between calls.
 */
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
    // There is no default case, so a compiler that checks enum switches can warn when a new role
    // is left out.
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
    // Reached when the number matches no role, which color() allows because it takes a plain int:
    // 26, one past LandingVeil, gets this ink.
    return TdxRoles::artDefaultInkFor(dark);
}

QColor ShSignInLook::color(int role)
{
    // The mode is read on each call, but the call carries no change signal, so a QML binding does
    // not follow a later mode switch through it alone.
    return colorFor(static_cast<Role>(role), ShThemeState::dark());
}

QColor ShSignInLook::stepFillFor(bool ready, bool dark)
{
    // Fill and text are looked up separately, so a button must pass the same ready value to both
    // or it mixes the two states.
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
    // Focus wins over the mode: the dark flag is used only for the idle edge.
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
    // Only the underline differs between the two states; size and weight stay the same, so
    // hovering does not change the letters themselves.
    font.setUnderline(over);
    return font;
}
