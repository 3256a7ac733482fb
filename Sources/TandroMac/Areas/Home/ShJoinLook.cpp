#include "ShJoinLook.h"

#include "ShThemeState.h"
#include "TdxTheme.h"

namespace {

struct Pair
{
    const char *name;
    quint32 light;
    quint32 dark;
    bool alpha = false; // 0xAARRGGBB instead of opaque 0xRRGGBB
};

constexpr Pair kColors[] = {
    {"backdrop", 0x1A000000, 0x1A000000, true},
    {"card", 0xFFFFFF, 0x262626},
    {"cardEdge", 0x26000000, 0xFF474747, true},
    {"shadow", 0x38000000, 0x73000000, true}, // black at 0.22 and 0.45
    {"title", 0x12143A, 0xF5F5F5},
    {"label", 0x555B7E, 0xB8B8C4},
    {"field", 0xFFFFFF, 0x262626},
    {"fieldInk", 0x16141F, 0xF5F5F5},
    {"placeholder", 0x8A8FA8, 0x8A8A94},
    {"edgeFocus", 0x4A35FF, 0x4A35FF},
    {"edgeIdle", 0xC2B8FF, 0x4A4A4A},
    {"chevron", 0x16141F, 0xF5F5F5},
    {"joinBase", 0xE3E8EE, 0x3A3A3A},
    {"joinInk", 0xFFFFFF, 0xFFFFFF},
    {"joinInkOff", 0xA9B1BB, 0x6B6B6B},
    {"veil", 0x000000, 0xFFFFFF},
    {"cancelFill", 0xFFFFFF, 0x262626},
    {"cancelInk", 0x4A35FF, 0xC2B8FF},
    {"cancelEdge", 0xC2B8FF, 0x5E5E5E},
    {"warnInk", 0x12143A, 0xF5F5F5},
    {"menu", 0xFFFFFF, 0x2D2D2D},
    {"menuEdge", 0x26000000, 0xFF474747, true},
    {"barFill", 0xF7F7FA, 0x2D2D2D},
    {"barInk", 0x16141F, 0xF5F5F5},
    {"barCross", 0x4B4860, 0xD0D0D0},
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
    for (const Pair &p : kColors) {
        const quint32 value = dark ? p.dark : p.light;
        out.insert(QString::fromLatin1(p.name), p.alpha ? TdxTheme::argb(value) : TdxTheme::rgb(value));
    }
    return out;
}

QVariantMap ShJoinLook::colors()
{
    return colorsFor(ShThemeState::dark());
}
