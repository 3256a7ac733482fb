/*
 * Builds the join dialog's full colour set for a dark or light theme. A table pairs each listed
 * colour field with the function that supplies it, and colorsFor walks the table to fill a fresh
 * set; colors() does the same for the current theme.
 */
#include "ShJoinLook.h"

#include "ShThemeState.h"
#include "TdxRoles.h"

namespace {

// A pointer to a member of ShJoinColors and the function giving its colour, so one loop can serve
// fields of different names.
struct Named
{
    QColor ShJoinColors::*field;
    QColor (*of)(bool dark);
};

// A field without a row here is never assigned by colorsFor, so a new colour needs its row as well
// as its member.
const Named kColors[] = {
    {&ShJoinColors::backdrop, &TdxRoles::joinDialogBackdropFor},
    {&ShJoinColors::card, &TdxRoles::joinDialogCardFor},
    {&ShJoinColors::cardEdge, &TdxRoles::joinDialogCardEdgeFor},
    {&ShJoinColors::shadow, &TdxRoles::joinDialogShadowFor},
    {&ShJoinColors::title, &TdxRoles::joinDialogTitleFor},
    {&ShJoinColors::label, &TdxRoles::joinDialogLabelFor},
    {&ShJoinColors::field, &TdxRoles::joinDialogFieldFor},
    {&ShJoinColors::fieldInk, &TdxRoles::joinDialogFieldInkFor},
    {&ShJoinColors::placeholder, &TdxRoles::joinDialogPlaceholderFor},
    {&ShJoinColors::edgeFocus, &TdxRoles::joinDialogEdgeFocusFor},
    {&ShJoinColors::edgeIdle, &TdxRoles::joinDialogEdgeIdleFor},
    {&ShJoinColors::chevron, &TdxRoles::joinDialogChevronFor},
    {&ShJoinColors::joinBase, &TdxRoles::joinDialogJoinBaseFor},
    {&ShJoinColors::joinInk, &TdxRoles::joinDialogJoinInkFor},
    {&ShJoinColors::joinInkOff, &TdxRoles::joinDialogJoinInkOffFor},
    {&ShJoinColors::veil, &TdxRoles::joinDialogVeilFor},
    {&ShJoinColors::cancelFill, &TdxRoles::joinDialogCancelFillFor},
    {&ShJoinColors::cancelInk, &TdxRoles::joinDialogCancelInkFor},
    {&ShJoinColors::cancelEdge, &TdxRoles::joinDialogCancelEdgeFor},
    {&ShJoinColors::warnInk, &TdxRoles::joinDialogWarnInkFor},
    {&ShJoinColors::menu, &TdxRoles::joinDialogMenuFor},
    {&ShJoinColors::menuEdge, &TdxRoles::joinDialogMenuEdgeFor},
    {&ShJoinColors::barFill, &TdxRoles::joinDialogBarFillFor},
    {&ShJoinColors::barInk, &TdxRoles::joinDialogBarInkFor},
    {&ShJoinColors::barCross, &TdxRoles::joinDialogBarCrossFor},
};

} // namespace

ShJoinLook::ShJoinLook(QObject *parent)
    : QObject(parent)
{
}

ShJoinColors ShJoinLook::colorsFor(bool dark)
{
    // Each row writes its own field, so the order of the table has no effect on the result.
    ShJoinColors out;
    for (const Named &c : kColors)
        out.*c.field = c.of(dark);
    return out;
}

ShJoinColors ShJoinLook::colors()
{
    // The theme is read on each call and nothing is cached, so after a theme change the caller has
    // to ask again.
    return colorsFor(ShThemeState::dark());
}
