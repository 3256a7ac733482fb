/*
 * Keeps the rows and their derived keys in two lists that change in step, so an index means the
 * same row in both. setRows() first removes vanished rows, then walks the new list from the top
 * and settles one place at a time. Roles are numbered from Qt::UserRole in constructor order,
 * which data() and roleNames() both rely on.
 */
#include "ShListModel.h"

ShListModel::ShListModel(QList<QByteArray> roles, QByteArray key, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
    , m_key(std::move(key))
{
}

QVariantMap ShListModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : QVariantMap();
}

int ShListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int at = role - Qt::UserRole;
    if (at < 0 || at >= m_roles.size())
        return {};
    return m_rows[index.row()].value(QString::fromUtf8(m_roles[at]));
}

QHash<int, QByteArray> ShListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + i, m_roles[i]);
    return names;
}

QString ShListModel::keyOf(const QVariantMap &row, QHash<QString, int> &seen) const
{
    const QString key = row.value(QString::fromUtf8(m_key)).toString();
    // A new key starts at 0, so rows keyed a, b, a yield "a", "b" and "a" followed by U+001F and
    // "1". The numbering keeps the derived keys distinct, which the search by key in setRows()
    // needs.
    const int n = seen[key]++;
    return n == 0 ? key : key + u'\x1f' + QString::number(n);
}

void ShListModel::setRows(QList<QVariantMap> rows)
{
    QHash<QString, int> seen;
    QList<QString> keys;
    keys.reserve(rows.size());
    for (const QVariantMap &row : rows)
        keys.append(keyOf(row, seen));
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    const int before = count();

    // Rows that went away, from the end so the indexes ahead stay put.
    for (int i = int(m_keys.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_keys[i]))
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        m_keys.removeAt(i);
        endRemoveRows();
    }
    // Then each place in turn: the row already there, one moved up from further down, or a new one.
    for (int i = 0; i < rows.size(); ++i) {
        if (i < m_keys.size() && m_keys[i] == keys[i]) {
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        // Places before i are settled, so the search starts at i. Example: shown a, b, c and new
        // c, a, d: b is already removed, c moves from 1 to 0, a then matches at 1, and d is
        // inserted at 2.
        const qsizetype from = m_keys.indexOf(keys[i], i);
        if (from > i) {
            beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), i);
            m_rows.move(from, i);
            m_keys.move(from, i);
            endMoveRows();
            // A row that moved may carry new values as well, which the move alone does not tell
            // the view.
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        beginInsertRows(QModelIndex(), i, i);
        m_rows.insert(i, rows[i]);
        m_keys.insert(i, keys[i]);
        endInsertRows();
    }
    // Moves, or as many insertions as removals, leave the count unchanged and send no signal.
    if (count() != before)
        emit countChanged();
}
