#pragma once
// Default icons of menu rows by their exact title.

#include <QHash>
#include <QString>

class PgMenuIcons
{
public:
    static const QHash<QString, quint32> &byTitle();
    // The row's own glyph when not 0, else the default for its title, else 0.
    static quint32 glyph(quint32 own, const QString &title);
};
