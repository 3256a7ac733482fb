#pragma once
// The rows of the whiteboard menus that PgWbMenuList shows: every entry carries the same roles,
// keyed by its id, so an open menu keeps its entries as their marks change.

#include "ShRowModel.h"

#include <QString>
#include <QVariant>

class QObject;

struct PgWbMenuRow
{
    enum Role { Id = Qt::UserRole, Title, Symbol, Danger, Separator, Disabled, Checkable, Checked, Key };
    static constexpr const char *roles[] = {"id",       "title",     "symbol",  "danger", "separator",
                                            "disabled", "checkable", "checked", "key"};

    int id = 0;
    QString title;
    QString symbol;
    bool danger = false;
    bool separator = false;
    bool disabled = false;
    bool checkable = false;
    bool checked = false;
    // The template a "new from template" entry makes.
    QString templateKey;

    QString key() const { return QString::number(id); }
    QVariant value(int role) const;
    bool operator==(const PgWbMenuRow &) const = default;
};

namespace PgWbMenuRows {

using Model = ShRowModel<PgWbMenuRow>;

PgWbMenuRow entry(int id, const QString &title, const QString &symbol, bool danger = false, bool disabled = false);
PgWbMenuRow separator(int id);
// An entry that keeps a check mark's place, shown while `checked`.
PgWbMenuRow checkable(int id, const QString &title, bool checked);

} // namespace PgWbMenuRows
