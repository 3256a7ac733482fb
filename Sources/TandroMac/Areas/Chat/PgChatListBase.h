#pragma once
// A list model that takes each new rendering whole and tells its views only what changed: the
// rows kept at both ends stay, changed ones are redrawn, the rest inserted or removed, so an
// appended message never resets the list.

#include <QAbstractListModel>
#include <QList>

template <typename T> class PgChatListBase : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    const QList<T> &rows() const { return m_rows; }

    void apply(const QList<T> &next)
    {
        const qsizetype oldSize = m_rows.size();
        const qsizetype newSize = next.size();
        qsizetype head = 0;
        while (head < oldSize && head < newSize && idOf(m_rows.at(head)) == idOf(next.at(head)))
            ++head;
        qsizetype tail = 0;
        while (tail < oldSize - head && tail < newSize - head &&
               idOf(m_rows.at(oldSize - 1 - tail)) == idOf(next.at(newSize - 1 - tail)))
            ++tail;
        QList<int> changed;
        for (qsizetype i = 0; i < head; ++i)
            if (!(m_rows.at(i) == next.at(i)))
                changed << int(i);
        const qsizetype removeCount = oldSize - head - tail;
        const qsizetype insertCount = newSize - head - tail;
        if (removeCount > 0) {
            beginRemoveRows({}, int(head), int(head + removeCount - 1));
            m_rows.remove(head, removeCount);
            endRemoveRows();
        }
        if (insertCount > 0) {
            beginInsertRows({}, int(head), int(head + insertCount - 1));
            for (qsizetype i = 0; i < insertCount; ++i)
                m_rows.insert(head + i, next.at(head + i));
            endInsertRows();
        }
        for (qsizetype i = 0; i < tail; ++i) {
            const qsizetype at = newSize - tail + i;
            if (!(m_rows.at(at) == next.at(at)))
                changed << int(at);
        }
        for (const int i : std::as_const(changed)) {
            m_rows[i] = next.at(i);
            emit dataChanged(index(i), index(i));
        }
    }

protected:
    virtual QString idOf(const T &row) const = 0;

    QList<T> m_rows;
};
