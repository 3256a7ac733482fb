#pragma once
// The rows of the whiteboard menus that PgWbMenuList shows: every entry carries the same roles,
// keyed by its id, so an open menu keeps its entries as their marks change.

#include <QString>
#include <QVariantMap>

class QObject;
class ShListModel;

namespace PgWbMenuRows {

// An empty menu model with the entries' roles.
ShListModel *model(QObject *parent);

QVariantMap entry(int id, const QString &title, const QString &symbol, bool danger = false, bool disabled = false);
QVariantMap separator(int id);
// An entry that keeps a check mark's place, shown while `checked`.
QVariantMap checkable(int id, const QString &title, bool checked);

} // namespace PgWbMenuRows
