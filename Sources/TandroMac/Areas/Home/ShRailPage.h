#pragma once
// One page of the signed-in window as the rail, the menus, the history and the search show it.

#include <QString>

struct ShRailPage
{
    int id = 0;
    QString label;
    quint32 glyph = 0; // a code of the shell's icon set

    bool operator==(const ShRailPage &) const = default;
};
