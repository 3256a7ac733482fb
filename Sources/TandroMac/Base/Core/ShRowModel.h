#pragma once
// A list that a view shows, over rows of one struct type. Each row type lists its roles in one
// table (`Row::fields`: a name and a member or getter per role, the first at Qt::UserRole),
// tells itself apart by `key()` and compares with ==. setRows() compares new rows with the shown
// ones by key and reports the difference as removals, moves, insertions and changed rows, so a
// view redraws only what changed and keeps its selection and scroll position; append(),
// change() and remove() report one row when a source gives one change. Main thread only.

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "ShRowFields.h"

class ShRowModelBase : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    int count() const { return rowCount(); }
    // The row's values by role name, for QML that reads one row outside a delegate.
    Q_INVOKABLE QVariantMap get(int row) const;
    QHash<int, QByteArray> roleNames() const override { return m_names; }

signals:
    void countChanged();

protected:
    ShRowModelBase(const QList<QByteArray> &roles, QObject *parent);

    // The nth repeat of a key gets its own key, so a repeated key counts as a new row each time.
    static QString uniqueKey(const QString &key, QHash<QString, int> &seen);

private:
    QHash<int, QByteArray> m_names;
};

template <typename Row>
class ShRowModel : public ShRowModelBase
{
public:
    explicit ShRowModel(QObject *parent = nullptr)
        : ShRowModelBase(Row::fields.names(), parent)
    {
    }

    const QList<Row> &rows() const { return m_rows; }
    int indexOfKey(const QString &key) const
    {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].key() == key)
                return i;
        return -1;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return Row::fields.value(m_rows[index.row()], role);
    }

    void append(Row row)
    {
        const int at = int(m_rows.size());
        beginInsertRows(QModelIndex(), at, at);
        m_rows.append(std::move(row));
        endInsertRows();
        emit countChanged();
    }

    // Returns whether the row differed.
    bool change(int at, Row row)
    {
        if (at < 0 || at >= m_rows.size() || m_rows[at] == row)
            return false;
        m_rows[at] = std::move(row);
        emit dataChanged(index(at), index(at));
        return true;
    }

    void remove(int at)
    {
        if (at < 0 || at >= m_rows.size())
            return;
        beginRemoveRows(QModelIndex(), at, at);
        m_rows.removeAt(at);
        endRemoveRows();
        emit countChanged();
    }

    void setRows(QList<Row> rows)
    {
        // Keys of both lists, a repeat numbered by its place among its equals.
        const QList<QString> keys = keysOf(rows);
        QList<QString> shown = keysOf(m_rows);
        const QSet<QString> wanted(keys.cbegin(), keys.cend());
        const int before = count();

        // Rows that went away, from the end so the indexes ahead stay put.
        for (int i = int(shown.size()) - 1; i >= 0; --i) {
            if (wanted.contains(shown[i]))
                continue;
            beginRemoveRows(QModelIndex(), i, i);
            m_rows.removeAt(i);
            shown.removeAt(i);
            endRemoveRows();
        }
        // Then each place in turn: the row already there, one moved up from further down, or a new one.
        for (int i = 0; i < rows.size(); ++i) {
            if (i >= shown.size() || shown[i] != keys[i]) {
                const qsizetype from = shown.indexOf(keys[i], i);
                if (from < 0) {
                    beginInsertRows(QModelIndex(), i, i);
                    m_rows.insert(i, std::move(rows[i]));
                    shown.insert(i, keys[i]);
                    endInsertRows();
                    continue;
                }
                beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), i);
                m_rows.move(from, i);
                shown.move(from, i);
                endMoveRows();
            }
            if (!(m_rows[i] == rows[i])) {
                m_rows[i] = std::move(rows[i]);
                emit dataChanged(index(i), index(i));
            }
        }
        if (count() != before)
            emit countChanged();
    }

private:
    static QList<QString> keysOf(const QList<Row> &rows)
    {
        QHash<QString, int> seen;
        QList<QString> keys;
        keys.reserve(rows.size());
        for (const Row &row : rows)
            keys.append(uniqueKey(row.key(), seen));
        return keys;
    }

    QList<Row> m_rows;
};
