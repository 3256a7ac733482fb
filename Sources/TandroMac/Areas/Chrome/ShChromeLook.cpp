#include "ShChromeLook.h"

#include "ShThemeState.h"
#include "TdxTheme.h"

ShChromeLook::ShChromeLook(QObject *parent)
    : QObject(parent)
{
}

ShChromeLook::Look ShChromeLook::lookFor(bool dark, int theme)
{
    if (dark)
        return Dark;
    return theme == 0 ? LightDefault : LightThemed;
}

QColor ShChromeLook::colorFor(Role role, Look look)
{
    // dark, light default theme, light other theme
    struct Row
    {
        quint32 v[3];
    };
    static const Row rows[] = {
        {{0xFFFFFFFF, 0xFF4B4860, 0xFFFFFFFF}}, // ChromeInk
        {{0x1FFFFFFF, 0x12000000, 0x1FFFFFFF}}, // ChromeVeil
        {{0x2EFFFFFF, 0x24000000, 0x2EFFFFFF}}, // ChromePressedVeil
        {{0xFFFFFFFF, 0xFF16141F, 0xFFFFFFFF}}, // ProductInk
        {{0x1AFFFFFF, 0xFFD6D3F4, 0x2EFFFFFF}}, // PillIdle
        {{0x26FFFFFF, 0x80F9F9F9, 0x3DFFFFFF}}, // PillHot
        {{0xFFFFFFFF, 0xE4000000, 0xFFFFFFFF}}, // SearchInk
        {{0xFFD0D0D0, 0xFF4B4860, 0xFFFFFFFF}}, // PlaceholderInk
        {{0xFFFFFFFF, 0xFF16141F, 0xFFFFFFFF}}, // RailInk
        {{0xFF0E0F2E, 0xFFFFFFFF, 0x38FFFFFF}}, // RailSelectedFill
        {{0x1FFFFFFF, 0x12000000, 0x1FFFFFFF}}, // RailHoverVeil
        {{0x2EFFFFFF, 0x24000000, 0x2EFFFFFF}}, // RailPressedVeil
    };
    return TdxTheme::argb(rows[role].v[look]);
}

QColor ShChromeLook::signedOutFor(OutRole role, bool light, Look look)
{
    const int i = int(look);
    auto pick = [i](QColor dark, QColor lightDefault, QColor themed) {
        return i == Dark ? dark : (i == LightDefault ? lightDefault : themed);
    };
    const QColor white(255, 255, 255);
    switch (role) {
    case OutInk:
        return light ? QColor(85, 91, 126) : pick(white, QColor(22, 20, 31), white);
    case OutSelectedFill:
        return pick(QColor(14, 15, 46), white, TdxTheme::argb(0x38FFFFFF));
    case OutHomeFill:
        return light ? white : pick(QColor(14, 15, 46), white, TdxTheme::argb(0x38FFFFFF));
    case OutHomeIcon:
        return light ? QColor(74, 53, 255) : pick(QColor(194, 184, 255), QColor(74, 53, 255), QColor(74, 53, 255));
    case OutHomeLabel:
        return light ? QColor(18, 20, 58) : pick(white, QColor(22, 20, 31), white);
    case OutHomeHover:
        return pick(TdxTheme::argb(0x1FFFFFFF), TdxTheme::argb(0x12000000), TdxTheme::argb(0x1FFFFFFF));
    case OutHomePressed:
        return pick(TdxTheme::argb(0x2EFFFFFF), TdxTheme::argb(0x24000000), TdxTheme::argb(0x2EFFFFFF));
    }
    return white;
}

int ShChromeLook::look()
{
    return lookFor(ShThemeState::dark(), ShThemeState::theme());
}

QColor ShChromeLook::color(int role)
{
    if (role < ChromeInk || role > RailPressedVeil)
        return QColor();
    return colorFor(Role(role), Look(look()));
}

QColor ShChromeLook::fixed(int which)
{
    switch (which) {
    case DropLine:
        return TdxTheme::rgb(0x5B21B6);
    case DropBorder:
        return TdxTheme::rgb(0x6D28D9);
    case NewText:
        return TdxTheme::rgb(0x3826D6);
    case NewFill:
        return TdxTheme::rgb(0xECEBFF);
    case NewEdge:
        return TdxTheme::rgb(0xC2B8FF);
    case CountFill:
        return TdxTheme::rgb(0xC22826);
    case MoreNewText:
        return TdxTheme::rgb(0x5B21B6);
    case MoreNewFill:
        return TdxTheme::rgb(0xEDE9FE);
    case MoreNewEdge:
        return TdxTheme::rgb(0xC4B5FD);
    }
    return QColor();
}

QColor ShChromeLook::signedOut(int role, bool light)
{
    if (role < OutInk || role > OutHomePressed)
        return QColor();
    return signedOutFor(OutRole(role), light, Look(look()));
}

QColor ShChromeLook::menuFill()
{
    return ShThemeState::dark() ? QColor(45, 45, 45) : QColor(255, 255, 255);
}

QColor ShChromeLook::groupLine()
{
    return ShThemeState::dark() ? QColor(56, 56, 56) : QColor(236, 237, 240);
}

QColor ShChromeLook::listRule()
{
    return ShThemeState::dark() ? QColor(71, 71, 71) : QColor(230, 231, 235);
}

QColor ShChromeLook::nameInk()
{
    return ShThemeState::dark() ? QColor(245, 245, 245) : QColor(22, 20, 31);
}

QColor ShChromeLook::popEdge()
{
    return ShThemeState::dark() ? QColor(71, 71, 71) : QColor(201, 206, 214);
}

QColor ShChromeLook::panelOutline()
{
    return ShThemeState::dark() ? QColor(58, 58, 58) : QColor(230, 228, 238);
}

QColor ShChromeLook::moreFill()
{
    return ShThemeState::dark() ? TdxTheme::rgb(0x2D2D2D) : QColor(255, 255, 255);
}

QColor ShChromeLook::plainVeil()
{
    return ShThemeState::dark() ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QColor ShChromeLook::helpOnFill()
{
    return ShThemeState::dark() ? QColor(57, 44, 89) : QColor(220, 230, 251);
}

QColor ShChromeLook::helpStar(bool large, bool light)
{
    if (!light && ShThemeState::dark())
        return large ? QColor(194, 184, 255) : QColor(157, 139, 255);
    return large ? QColor(74, 53, 255) : QColor(123, 97, 255);
}

QColor ShChromeLook::selectedRow()
{
    return ShThemeState::dark() ? TdxTheme::argb(0x24FFFFFF) : TdxTheme::mode(0xEEEDF0);
}

