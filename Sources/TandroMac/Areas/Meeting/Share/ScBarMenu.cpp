/*
 * Holds the rows of one menu as a Qt list model and turns a click into the row's action.
 * Replacement and removal by id go through indexOf, so rows without an id, such as separators, can
 * only be appended or exchanged with the whole list. Each change is announced to the views, and
 * countChanged follows when a row is added or removed or the list is reset.
 */
#include "ScBarMenu.h"

ScBarMenu::ScBarMenu(const QString &owner, qreal width, QObject *parent)
    : QAbstractListModel(parent)
    , m_owner(owner)
    , m_width(width)
{
}

// append does not look for duplicates, so with two equal ids the first one wins. An empty id never
// matches.
int ScBarMenu::indexOf(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

// The pointer leads into m_rows, so use it before the next change to the list.
const ScMenuRowData *ScBarMenu::row(const QString &id) const
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_rows[i];
}

void ScBarMenu::append(ScMenuRowData row)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(std::move(row));
    endInsertRows();
    emit countChanged();
}

void ScBarMenu::appendSeparator()
{
    ScMenuRowData sep;
    sep.kind = ScMenuRowData::Separator;
    append(sep);
}

void ScBarMenu::setRow(ScMenuRowData row)
{
    const int i = indexOf(row.id);
    if (i < 0) {
        append(std::move(row));
        return;
    }
    m_rows[i] = std::move(row);
    emit dataChanged(index(i), index(i));
}

void ScBarMenu::removeRow(const QString &id)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    beginRemoveRows({}, i, i);
    m_rows.removeAt(i);
    endRemoveRows();
    emit countChanged();
}

void ScBarMenu::setRows(QList<ScMenuRowData> rows)
{
    // Same shape: changed in place, so an open menu's delegates keep their hover.
    bool sameShape = rows.size() == m_rows.size();
    // Ids and kinds must agree position by position; a new title or tick alone keeps the shape,
    // while two swapped rows cause a reset.
    for (int i = 0; sameShape && i < rows.size(); ++i)
        sameShape = rows[i].id == m_rows[i].id && rows[i].kind == m_rows[i].kind;
    if (sameShape) {
        m_rows = std::move(rows);
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit countChanged();
}

void ScBarMenu::activate(int i)
{
    if (i < 0 || i >= m_rows.size())
        return;
    const ScMenuRowData &r = m_rows[i];
    if (r.kind != ScMenuRowData::Row || !r.enabled)
        return;
    // The action may close the menu and delete this model: keep it by value.
    const auto action = r.action;
    // From here on r must not be read, because a slot of this signal may replace the rows or
    // delete the menu.
    if (!r.keepOpen)
        emit closeRequested();
    if (action)
        action();
}

int ScBarMenu::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScBarMenu::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ScMenuRowData &r = m_rows[index.row()];
    switch (role) {
    case KindRole:
        return int(r.kind);
    case TitleRole:
        return r.title;
    case CheckableRole:
        return r.checkable;
    case CheckedRole:
        return r.checked;
    case EnabledRole:
        return r.enabled;
    case ReasonRole:
        // One role serves both states: the tip of a row that can act, the reason of one that
        // cannot.
        return r.enabled ? r.tip : r.reason;
    case TrailingRole:
        return r.trailing;
    case IdRole:
        return r.id;
    }
    return {};
}

QHash<int, QByteArray> ScBarMenu::roleNames() const
{
    return {{KindRole, "kind"},     {TitleRole, "title"},       {CheckableRole, "tickable"}, {CheckedRole, "ticked"}, {EnabledRole, "able"},
            {ReasonRole, "reason"}, {TrailingRole, "trailing"}, {IdRole, "rowId"}};
}
