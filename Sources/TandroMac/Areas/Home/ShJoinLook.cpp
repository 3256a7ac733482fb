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

QVariantMap ShJoinLook::sizes()
{
    return {
        {QStringLiteral("cardWidth"), 396},    {QStringLiteral("cardRadius"), 28},
        {QStringLiteral("shadowBlur"), 24},    {QStringLiteral("shadowY"), 12},
        {QStringLiteral("barHeight"), 34},     {QStringLiteral("barLogo"), 15},
        {QStringLiteral("barLeft"), 18},       {QStringLiteral("barGap"), 6.5},
        {QStringLiteral("barFont"), 11.5},     {QStringLiteral("barCross"), 10},
        {QStringLiteral("barClose"), 44},      {QStringLiteral("padTop"), 26},
        {QStringLiteral("padLeading"), 32},    {QStringLiteral("padBottom"), 28},
        {QStringLiteral("padTrailing"), 32},   {QStringLiteral("titleFont"), 24},
        {QStringLiteral("titleGap"), 18},      {QStringLiteral("labelFont"), 13},
        {QStringLiteral("labelGap"), 6},       {QStringLiteral("nameGap"), 14},
        {QStringLiteral("fieldHeight"), 44},   {QStringLiteral("fieldRadius"), 14},
        {QStringLiteral("idFont"), 16},        {QStringLiteral("nameFont"), 14},
        {QStringLiteral("insetV"), 4},         {QStringLiteral("insetLeading"), 14},
        {QStringLiteral("idTrailing"), 3.5},   {QStringLiteral("nameTrailing"), 10},
        {QStringLiteral("edgeFocus"), 2},      {QStringLiteral("edgeIdle"), 1.5},
        {QStringLiteral("menuButton"), 28},    {QStringLiteral("menuTrailing"), 6.5},
        {QStringLiteral("chevron"), 12.5},     {QStringLiteral("checkFont"), 13.5},
        {QStringLiteral("checkHeight"), 32},   {QStringLiteral("checkGap"), 12},
        {QStringLiteral("warnGap"), 10},       {QStringLiteral("buttonsGap"), 20},
        {QStringLiteral("buttonWidth"), 112},  {QStringLiteral("buttonHeight"), 40},
        {QStringLiteral("buttonRadius"), 20},  {QStringLiteral("buttonFont"), 14},
        {QStringLiteral("buttonSpacing"), 12}, {QStringLiteral("menuWidth"), 220},
        {QStringLiteral("menuRadius"), 8},     {QStringLiteral("menuPad"), 5},
    };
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
