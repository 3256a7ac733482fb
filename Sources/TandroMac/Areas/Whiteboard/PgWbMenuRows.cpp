#include "PgWbMenuRows.h"

#include "ShListModel.h"

namespace PgWbMenuRows {

ShListModel *model(QObject *parent)
{
    return new ShListModel(
        {"id", "title", "symbol", "danger", "separator", "disabled", "checkable", "checked", "key"}, "id", parent);
}

QVariantMap entry(int id, const QString &title, const QString &symbol, bool danger, bool disabled)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("danger"), danger},
            {QStringLiteral("separator"), false},
            {QStringLiteral("disabled"), disabled},
            {QStringLiteral("checkable"), false},
            {QStringLiteral("checked"), false},
            {QStringLiteral("key"), QString()}};
}

QVariantMap separator(int id)
{
    QVariantMap row = entry(id, QString(), QString());
    row.insert(QStringLiteral("separator"), true);
    return row;
}

QVariantMap checkable(int id, const QString &title, bool checked)
{
    QVariantMap row = entry(id, title, QString());
    row.insert(QStringLiteral("checkable"), true);
    row.insert(QStringLiteral("checked"), checked);
    return row;
}

} // namespace PgWbMenuRows
