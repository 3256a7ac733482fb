/*
 * Keeps the state of the tool strip as a Qt list model. The owner hands over the full list through
 * update, which compares it with the stored one and notifies the views of the cells that differ.
 * The strip's width is computed from the same list, so it follows whatever was set last.
 */
#include "ScBarTools.h"

#include "ScBarIcons.h"

// Null for an unknown key. The pointer leads into m_tools, so do not keep it across an update.
const ScBarTool *ScBarTools::tool(const QString &key) const
{
    for (const ScBarTool &t : m_tools)
        if (t.key == key)
            return &t;
    return nullptr;
}

void ScBarTools::update(const QList<ScBarTool> &tools)
{
    // A different count, as on the first fill, resets the model; with equal counts the tools are
    // compared by position, not by key.
    if (tools.size() != m_tools.size()) {
        beginResetModel();
        m_tools = tools;
        endResetModel();
        return;
    }
    for (int i = 0; i < tools.size(); ++i) {
        if (tools[i] == m_tools[i])
            continue;
        m_tools[i] = tools[i];
        emit dataChanged(index(i), index(i));
    }
}

qreal ScBarTools::stripWidth() const
{
    // Two shown tools of width 80 give 8 + 84 + 84 = 176; a hidden tool adds neither its width nor
    // its gap.
    qreal w = 8;
    for (const ScBarTool &t : m_tools)
        if (t.shown)
            w += t.width + 4;
    return w;
}

int ScBarTools::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tools.size());
}

QVariant ScBarTools::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tools.size())
        return {};
    const ScBarTool &t = m_tools[index.row()];
    switch (role) {
    case KeyRole:
        return t.key;
    case LabelRole:
        return t.label;
    case CellWidthRole:
        return t.width;
    case StruckRole:
        return t.struck;
    case TipRole:
        // A disabled tool appends its reason, so the tip "Chat" with the reason "Not available"
        // reads "Chat: Not available".
        return t.enabled ? t.tip : t.tip + QStringLiteral(": ") + t.reason;
    case CaretRole:
        return t.caret;
    case IconRole:
        return ScBarIcons::forQml(t.icon);
    case ShownRole:
        return t.shown;
    case EnabledRole:
        return t.enabled;
    case ReasonRole:
        return t.reason;
    }
    return {};
}

QHash<int, QByteArray> ScBarTools::roleNames() const
{
    return {{KeyRole, "key"},      {LabelRole, "label"},  {CellWidthRole, "cellWidth"}, {StruckRole, "struck"},
            {TipRole, "tip"},      {CaretRole, "caret"},  {IconRole, "iconLayers"},     {ShownRole, "shown"},
            {EnabledRole, "able"}, {ReasonRole, "reason"}};
}
