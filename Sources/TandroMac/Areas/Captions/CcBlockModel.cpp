/*
 * Rebuilds the joined blocks whenever a different list of caption lines comes in and serves them
 * to QML as rows. setLines() replaces lines and blocks together inside one model reset, so the two
 * always match outside it. data() reads the blocks, while tail() reads the raw lines.
 */
#include "CcBlockModel.h"

#include "CcStyle.h"

QList<CcBlock> CcBlockModel::blocks(const QList<CcShownLine> &lines)
{
    QList<CcBlock> out;
    for (const CcShownLine &l : lines) {
        const int script = int(CcStyle::scriptOf(l.text));
        // Only neighbours join: speakers A, A, B, A in one script give three blocks. A change of
        // script splits one speaker's run, because the reading direction is worked out per block.
        if (!out.isEmpty() && out.last().who == l.who && out.last().script == script) {
            out.last().text += u' ' + l.text;
            continue;
        }
        out.append({l.who, l.text, script});
    }
    return out;
}

void CcBlockModel::setLines(const QList<CcShownLine> &lines)
{
    if (lines == m_lines)
        return;
    const int before = int(m_blocks.size());
    beginResetModel();
    m_lines = lines;
    m_blocks = blocks(lines);
    endResetModel();
    ++m_revision;
    if (before != m_blocks.size())
        emit countChanged();
    emit linesChanged();
}

QVariantList CcBlockModel::tail() const
{
    QVariantList out;
    // With five lines the loop covers positions 3 and 4; with one or none the start is held at 0.
    for (qsizetype i = std::max<qsizetype>(0, m_lines.size() - 2); i < m_lines.size(); ++i)
        out.append(QVariantMap{{QStringLiteral("who"), m_lines[i].who},
                               {QStringLiteral("text"), m_lines[i].text},
                               {QStringLiteral("newest"), i + 1 == m_lines.size()},
                               {QStringLiteral("rightToLeft"), CcStyle::rightToLeft(m_lines[i].text)}});
    return out;
}

int CcBlockModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the root has rows, never an item.
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant CcBlockModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_blocks.size())
        return {};
    const CcBlock &b = m_blocks.at(index.row());
    switch (role) {
    case WhoRole:
        return b.who;
    case TextRole:
        return b.text;
    case RightToLeftRole:
        return CcStyle::rightToLeft(CcScript(b.script));
    case NewestRole:
        return index.row() + 1 == m_blocks.size();
    default:
        return {};
    }
}

QHash<int, QByteArray> CcBlockModel::roleNames() const
{
    return {{WhoRole, "who"}, {TextRole, "line"}, {RightToLeftRole, "rightToLeft"}, {NewestRole, "newest"}};
}
