#pragma once
// A list that a view shows: rows of named values, one of which is the row's key. setRows()
// compares the new rows with the shown ones by key and reports the difference as removals,
// moves, insertions and changed rows, so a view redraws only what changed and keeps its
// selection and scroll position. Main thread only.

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QVariantMap>

class ShListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `roles` name the values a row carries; `key` is the one that tells rows apart.
    ShListModel(QList<QByteArray> roles, QByteArray key, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    const QList<QVariantMap> &rows() const { return m_rows; }
    Q_INVOKABLE QVariantMap get(int row) const;

    // Rows with the same key keep their identity; a repeated key counts as a new row each time.
    void setRows(QList<QVariantMap> rows);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QString keyOf(const QVariantMap &row, QHash<QString, int> &seen) const;

    QList<QByteArray> m_roles;
    QByteArray m_key;
    QList<QVariantMap> m_rows;
    QList<QString> m_keys;
};
