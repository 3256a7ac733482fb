#pragma once
// The one list of light-to-dark colour pairs that the shell's theme and the pages' palette
// both remap through. Keys are 24-bit 0xRRGGBB; the map is not transitive.

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <optional>

class TdxDarkMap
{
public:
    // The pairs (light, dark) in their fixed order.
    static const QList<QPair<quint32, quint32>> &pairs();
    // The dark partner of a 24-bit colour, when it has one.
    static std::optional<quint32> dark(quint32 rgb);
    // The colour for the mode: masked to 24 bits, then one lookup when dark.
    static quint32 remap(quint32 rgb, bool dark);
};
