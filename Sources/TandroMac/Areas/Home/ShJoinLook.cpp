#include "ShJoinLook.h"

#include "ShThemeState.h"
#include "TdxRoles.h"

namespace {

struct Named
{
    const char *name;
    QColor (*of)(bool dark);
};

const Named kColors[] = {
    {"backdrop", &TdxRoles::joinDialogBackdropFor},
    {"card", &TdxRoles::joinDialogCardFor},
    {"cardEdge", &TdxRoles::joinDialogCardEdgeFor},
    {"shadow", &TdxRoles::joinDialogShadowFor},
    {"title", &TdxRoles::joinDialogTitleFor},
    {"label", &TdxRoles::joinDialogLabelFor},
    {"field", &TdxRoles::joinDialogFieldFor},
    {"fieldInk", &TdxRoles::joinDialogFieldInkFor},
    {"placeholder", &TdxRoles::joinDialogPlaceholderFor},
    {"edgeFocus", &TdxRoles::joinDialogEdgeFocusFor},
    {"edgeIdle", &TdxRoles::joinDialogEdgeIdleFor},
    {"chevron", &TdxRoles::joinDialogChevronFor},
    {"joinBase", &TdxRoles::joinDialogJoinBaseFor},
    {"joinInk", &TdxRoles::joinDialogJoinInkFor},
    {"joinInkOff", &TdxRoles::joinDialogJoinInkOffFor},
    {"veil", &TdxRoles::joinDialogVeilFor},
    {"cancelFill", &TdxRoles::joinDialogCancelFillFor},
    {"cancelInk", &TdxRoles::joinDialogCancelInkFor},
    {"cancelEdge", &TdxRoles::joinDialogCancelEdgeFor},
    {"warnInk", &TdxRoles::joinDialogWarnInkFor},
    {"menu", &TdxRoles::joinDialogMenuFor},
    {"menuEdge", &TdxRoles::joinDialogMenuEdgeFor},
    {"barFill", &TdxRoles::joinDialogBarFillFor},
    {"barInk", &TdxRoles::joinDialogBarInkFor},
    {"barCross", &TdxRoles::joinDialogBarCrossFor},
};

} // namespace

ShJoinLook::ShJoinLook(QObject *parent)
    : QObject(parent)
{
}

QVariantMap ShJoinLook::colorsFor(bool dark)
{
    QVariantMap out;
    for (const Named &c : kColors)
        out.insert(QString::fromLatin1(c.name), c.of(dark));
    return out;
}

QVariantMap ShJoinLook::colors()
{
    return colorsFor(ShThemeState::dark());
}
