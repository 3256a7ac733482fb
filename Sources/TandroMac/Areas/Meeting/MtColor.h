/*
 * Generates one inline function per colour from a single macro. Each builds its QColor on the
 * first call and then returns a reference to that same object, which the whole program shares.
 */
#pragma once
// The meeting window's palette. Names that share a value stay separate so each use can change
// on its own.

#include <QColor>

namespace MtColor {

// The static sits inside the function so that another static initializer can ask for a colour and
// find it built. The channels are red, green and blue from 0 to 255, and the alpha is left opaque.
#define MT_COLOR(name, r, g, b)                                                                                        \
    inline const QColor &name()                                                                                        \
    {                                                                                                                  \
        static const QColor c = QColor::fromRgb(r, g, b);                                                              \
        return c;                                                                                                      \
    }

// A new colour is one more line before the #undef, and is then read as a call such as
// `MtColor::bar()`.
MT_COLOR(roomBack, 11, 11, 13)
MT_COLOR(bar, 20, 20, 22)
MT_COLOR(stage, 26, 26, 28)
MT_COLOR(tile, 45, 45, 45)
MT_COLOR(chip, 45, 45, 45)
MT_COLOR(chipMic, 255, 170, 163)
MT_COLOR(avatar, 74, 53, 255)
MT_COLOR(speaking, 43, 232, 200)
MT_COLOR(strike, 255, 59, 78)
MT_COLOR(panel, 26, 26, 26)
MT_COLOR(panelEdge, 49, 50, 53)
MT_COLOR(menu, 45, 45, 45)
MT_COLOR(menuEdge, 48, 49, 52)
MT_COLOR(menuHover, 61, 61, 61)
MT_COLOR(menuSep, 50, 49, 52)
MT_COLOR(quiet, 156, 161, 168)
MT_COLOR(brand, 74, 53, 255)
MT_COLOR(brandSoft, 194, 184, 255)
MT_COLOR(endRed, 229, 72, 77)
MT_COLOR(endInk, 255, 138, 147)
MT_COLOR(endEdge, 255, 107, 118)
MT_COLOR(shield, 46, 160, 90)
MT_COLOR(danger, 255, 170, 163)
MT_COLOR(recRed, 194, 40, 38)

#undef MT_COLOR

} // namespace MtColor
