/*
 * Builds the role table, numbered from Qt::UserRole in list order, and reads single rows through
 * the derived model's data().
 */
#include "ShRowModel.h"

ShRowModelBase::ShRowModelBase(const QList<QByteArray> &roles, QObject *parent)
    : QAbstractListModel(parent)
{
    for (int i = 0; i < int(roles.size()); ++i)
        m_names.insert(Qt::UserRole + i, roles[i]);
}

QVariantMap ShRowModelBase::get(int row) const
{
    QVariantMap values;
    // rowCount() is virtual, so the derived model sets the range; outside it the map stays empty.
    if (row < 0 || row >= rowCount())
        return values;
    const QModelIndex at = index(row);
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        values.insert(QString::fromUtf8(it.value()), at.data(it.key()));
    return values;
}

QString ShRowModelBase::uniqueKey(const QString &key, QHash<QString, int> &seen)
{
    const int n = seen[key]++;
    return n == 0 ? key : key + u'\x1f' + QString::number(n);
}
