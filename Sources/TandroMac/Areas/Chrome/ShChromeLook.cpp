/*
 * Picks chrome colours in two steps: lookFor() turns the dark flag and theme number into one of
 * three looks, then colorFor() or signedOutFor() chooses the TdxRoles colour for a role in that
 * look. The int-taking entry points check the role's range, read the current look from
 * ShThemeState and pass both on. Nothing is stored per object. The functions after signedOut()
 * take no look and forward to one TdxRoles colour, except helpStar(), which asks ShThemeState for
 * the dark flag itself.
 */
#include "ShChromeLook.h"

#include "ShThemeState.h"
#include "TdxRoles.h"

ShChromeLook::ShChromeLook(QObject *parent)
    : QObject(parent)
{
}

// Dark mode wins over the theme, so lookFor(true, 5) is Dark while lookFor(false, 5) is
// LightThemed. Only theme 0 gives LightDefault; a negative or unknown number counts as themed.
ShChromeLook::Look ShChromeLook::lookFor(bool dark, int theme)
{
    if (dark)
        return Dark;
    return theme == 0 ? LightDefault : LightThemed;
}

// The table is indexed by the enums' own numbers, with no range check here, so callers must pass a
// valid role and look.
QColor ShChromeLook::colorFor(Role role, Look look)
{
    // dark, light default theme, light other theme
    struct Row
    {
        // Indexed by Look: 0 is Dark, 1 LightDefault, 2 LightThemed. Reordering that enum would
        // swap the columns without a compile error.
        QColor v[3];
    };
    static const QColor onDark = TdxRoles::chromeInkOnDark();
    // One row per Role, in the enum's order. A role added in the middle of the enum needs its row
    // at the same place, or the roles after it take their neighbour's colours. The table is built
    // on the first call and kept, so TdxRoles is not asked again for these values.
    static const Row rows[] = {
        {{onDark, TdxRoles::chromeInkOnLight(), onDark}},                                              // ChromeInk
        {{TdxRoles::veilOnDarkChrome(), TdxRoles::veilOnLightChrome(), TdxRoles::veilOnDarkChrome()}}, // ChromeVeil
        {{TdxRoles::veilOnDarkChromePressed(), TdxRoles::veilOnLightChromePressed(),
          TdxRoles::veilOnDarkChromePressed()}},                // ChromePressedVeil
        {{onDark, TdxRoles::chromeStrongInkOnLight(), onDark}}, // ProductInk
        {{TdxRoles::chromePillOnDark(), TdxRoles::chromePillOnLight(), TdxRoles::chromePillOnThemed()}}, // PillIdle
        {{TdxRoles::chromePillHotOnDark(), TdxRoles::chromePillHotOnLight(),
          TdxRoles::chromePillHotOnThemed()}},                                         // PillHot
        {{onDark, TdxRoles::chromeSearchInkOnLight(), onDark}},                        // SearchInk
        {{TdxRoles::chromePlaceholderOnDark(), TdxRoles::chromeInkOnLight(), onDark}}, // PlaceholderInk
        {{onDark, TdxRoles::chromeStrongInkOnLight(), onDark}},                        // RailInk
        {{TdxRoles::chromePickedOnDark(), TdxRoles::chromePickedOnLight(),
          TdxRoles::chromePickedOnThemed()}}, // RailSelectedFill
        {{TdxRoles::veilOnDarkChrome(), TdxRoles::veilOnLightChrome(), TdxRoles::veilOnDarkChrome()}}, // RailHoverVeil
        {{TdxRoles::veilOnDarkChromePressed(), TdxRoles::veilOnLightChromePressed(),
          TdxRoles::veilOnDarkChromePressed()}}, // RailPressedVeil
        {{TdxRoles::chromePillEdgeOnDark(), TdxRoles::chromePillEdgeOnLight(),
          TdxRoles::chromePillEdgeOnThemed()}}, // PillEdge
    };
    // For example PillIdle is 4 and LightThemed is 2, so rows[4].v[2] gives chromePillOnThemed().
    return rows[role].v[look];
}

// The light flag stands apart from the look: it overrides the look for the ink and for Home's
// fill, icon and label, while the selected fill, hover and pressed colours follow the look alone.
QColor ShChromeLook::signedOutFor(OutRole role, bool light, Look look)
{
    const int i = int(look);
    // Same column order as the table in colorFor(). All three arguments are evaluated at each
    // call; only one is returned.
    auto pick = [i](QColor dark, QColor lightDefault, QColor themed) {
        return i == Dark ? dark : (i == LightDefault ? lightDefault : themed);
    };
    const QColor white = TdxRoles::chromeInkOnDark();
    const QColor picked =
        pick(TdxRoles::chromePickedOnDark(), TdxRoles::chromePickedOnLight(), TdxRoles::chromePickedOnThemed());
    switch (role) {
    case OutInk:
        return light ? TdxRoles::chromeOutInkOnLightPage() : pick(white, TdxRoles::chromeStrongInkOnLight(), white);
    case OutSelectedFill:
        return picked;
    case OutHomeFill:
        return light ? white : picked;
    case OutHomeIcon:
        // The on-dark icon needs both light off and the Dark look; any other pairing takes the
        // common icon colour.
        return light || i != Dark ? TdxRoles::chromeOutHomeIcon() : TdxRoles::chromeOutHomeIconOnDark();
    case OutHomeLabel:
        return light ? TdxRoles::chromeOutHomeLabelOnLightPage()
                     : pick(white, TdxRoles::chromeStrongInkOnLight(), white);
    case OutHomeHover:
        return pick(TdxRoles::veilOnDarkChrome(), TdxRoles::veilOnLightChrome(), TdxRoles::veilOnDarkChrome());
    case OutHomePressed:
        return pick(TdxRoles::veilOnDarkChromePressed(), TdxRoles::veilOnLightChromePressed(),
                    TdxRoles::veilOnDarkChromePressed());
    }
    // Reached only by a value outside the enum, which signedOut() has already turned away.
    return white;
}

// Read afresh on each call, so a theme change shows the next time a view asks. This class sends no
// change signal, so a binding needs some other dependency to be evaluated again.
int ShChromeLook::look()
{
    return lookFor(ShThemeState::dark(), ShThemeState::theme());
}

QColor ShChromeLook::color(int role)
{
    // The bounds are the enum's first and last names, which keeps the table index in range. A role
    // added after PillEdge is refused until this bound moves too. The refusal is an invalid
    // QColor, not black.
    if (role < ChromeInk || role > PillEdge)
        return QColor();
    return colorFor(Role(role), Look(look()));
}

// These colours take no look, so ShThemeState is not read here. An unknown number gives an invalid
// QColor.
QColor ShChromeLook::fixed(int which)
{
    switch (which) {
    case DropLine:
        return TdxRoles::chromeDropLine();
    case DropBorder:
        return TdxRoles::chromeDropBorder();
    case NewText:
        return TdxRoles::chromeNewInk();
    case NewFill:
        return TdxRoles::chromeNewFill();
    case NewEdge:
        return TdxRoles::chromeNewEdge();
    case CountFill:
        return TdxRoles::chromeCountFill();
    case MoreNewText:
        return TdxRoles::chromeMoreNewInk();
    case MoreNewFill:
        return TdxRoles::chromeMoreNewFill();
    case MoreNewEdge:
        return TdxRoles::chromeMoreNewEdge();
    }
    return QColor();
}

QColor ShChromeLook::signedOut(int role, bool light)
{
    // Same guard as in color(): OutInk and OutHomePressed must stay the first and last of OutRole.
    if (role < OutInk || role > OutHomePressed)
        return QColor();
    return signedOutFor(OutRole(role), light, Look(look()));
}

QColor ShChromeLook::menuFill()
{
    return TdxRoles::chromeMenuFill();
}

QColor ShChromeLook::groupLine()
{
    return TdxRoles::chromeGroupLine();
}

QColor ShChromeLook::listRule()
{
    return TdxRoles::chromeListRule();
}

QColor ShChromeLook::nameInk()
{
    return TdxRoles::pageInk();
}

QColor ShChromeLook::popEdge()
{
    return TdxRoles::chromePopEdge();
}

QColor ShChromeLook::panelOutline()
{
    return TdxRoles::shellMenuEdge();
}

// Takes the same role as menuFill(), so the two backgrounds match as long as both lines do.
QColor ShChromeLook::moreFill()
{
    return TdxRoles::chromeMenuFill();
}

QColor ShChromeLook::plainVeil()
{
    return TdxRoles::hoverVeil();
}

QColor ShChromeLook::helpOnFill()
{
    return TdxRoles::chromeHelpOnFill();
}

QColor ShChromeLook::helpStar(bool large, bool light)
{
    // A true light flag forces the light star even in dark mode: helpStar(true, true) asks for
    // chromeHelpStarLargeFor(false) whatever the theme state says.
    const bool dark = !light && ShThemeState::dark();
    return large ? TdxRoles::chromeHelpStarLargeFor(dark) : TdxRoles::chromeHelpStarSmallFor(dark);
}

QColor ShChromeLook::selectedRow()
{
    return TdxRoles::chromePickedRow();
}
