#pragma once
// One page of the signed-in window as the rail, the menus, the history and the search show it.

#include "ShRowFields.h"

#include <QString>
#include <QVariant>

struct ShRailPage
{
    int id = 0;
    QString label;
    quint32 glyph = 0; // a code of the shell's icon set

    QString key() const { return QString::number(id); }
    static inline const ShRowFields<ShRailPage> fields{
        {"pageId", &ShRailPage::id},
        {"label", &ShRailPage::label}, {"glyph", &ShRailPage::glyph}
    };
    bool operator==(const ShRailPage &) const = default;
};
