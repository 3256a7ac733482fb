#pragma once
// One page of the signed-in window as the rail, the menus, the history and the search show it.

#include <QString>
#include <QVariant>

struct ShRailPage
{
    enum Role { PageId = Qt::UserRole, Label, Glyph };
    static constexpr const char *roles[] = {"pageId", "label", "glyph"};

    int id = 0;
    QString label;
    quint32 glyph = 0; // a code of the shell's icon set

    QString key() const { return QString::number(id); }
    QVariant value(int role) const { return role == PageId ? QVariant(id) : role == Label ? QVariant(label) : glyph; }
    bool operator==(const ShRailPage &) const = default;
};
