/*
 * Builds menu rows by value; separators and checkable rows start as a plain entry and then set
 * their own flags.
 */
#include "PgWbMenuRows.h"

namespace PgWbMenuRows {

PgWbMenuRow entry(int id, const QString &title, const QString &symbol, bool danger, bool disabled)
{
    return {.id = id, .title = title, .symbol = symbol, .danger = danger, .disabled = disabled, .templateKey = {}};
}

// A separator is keyed by its id too, so give it one unused in its menu.
PgWbMenuRow separator(int id)
{
    PgWbMenuRow row = entry(id, QString(), QString());
    row.separator = true;
    return row;
}

PgWbMenuRow checkable(int id, const QString &title, bool checked)
{
    PgWbMenuRow row = entry(id, title, QString());
    row.checkable = true;
    row.checked = checked;
    return row;
}

} // namespace PgWbMenuRows
