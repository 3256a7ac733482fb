#pragma once
// The rows of the whiteboard menus that PgWbMenuList shows: every entry carries the same roles,
// keyed by its id, so an open menu keeps its entries as their marks change.

#include "ShRowModel.h"

#include <QString>
#include <QVariant>

class QObject;

struct PgWbMenuRow
{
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
    static inline const ShRowFields<PgWbMenuRow> fields{
        {"id", &PgWbMenuRow::id}, {"title", &PgWbMenuRow::title}, {"symbol", &PgWbMenuRow::symbol},
        {"danger", &PgWbMenuRow::danger}, {"separator", &PgWbMenuRow::separator},
        {"disabled", &PgWbMenuRow::disabled}, {"checkable", &PgWbMenuRow::checkable},
        {"checked", &PgWbMenuRow::checked}, {"key", &PgWbMenuRow::templateKey}
    };
    bool operator==(const PgWbMenuRow &) const = default;
};

namespace PgWbMenuRows {

using Model = ShRowModel<PgWbMenuRow>;

PgWbMenuRow entry(int id, const QString &title, const QString &symbol, bool danger = false, bool disabled = false);
PgWbMenuRow separator(int id);
// An entry that keeps a check mark's place, shown while `checked`.
PgWbMenuRow checkable(int id, const QString &title, bool checked);

} // namespace PgWbMenuRows
