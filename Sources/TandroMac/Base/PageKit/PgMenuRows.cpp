#include "PgMenuRows.h"

#include "PgLook.h"

PgMenuRows::PgMenuRows(QObject *parent)
    : QObject(parent)
    , m_rows(new ShListModel({"id", "title", "separator", "hasCheck", "checked", "checkSymbol", "checkColor",
                              "showIcons", "iconSymbol", "iconOpacity", "iconColor", "titleColor"},
                             "id", this))
{
}

void PgMenuRows::setEntries(const QJSValue &entries)
{
    m_entries = entries;
    rebuild();
    emit entriesChanged();
}

void PgMenuRows::setIcons(bool icons)
{
    if (icons == m_icons)
        return;
    m_icons = icons;
    rebuild();
    emit iconsChanged();
}

QList<PgMenuEntry> PgMenuRows::fromJs(const QJSValue &entries)
{
    QList<PgMenuEntry> list;
    const int count = entries.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i)
        list.append(PgMenuEntry::fromJs(entries.property(static_cast<quint32>(i))));
    return list;
}

QList<QVariantMap> PgMenuRows::rowsFor(const QList<PgMenuEntry> &entries, bool icons)
{
    const bool column = PgLook::iconColumn(entries, icons);
    QList<QVariantMap> rows;
    for (const PgMenuEntry &e : entries)
        rows.append(PgLook::rowLook(e, column));
    return rows;
}

void PgMenuRows::rebuild()
{
    m_rows->setRows(rowsFor(fromJs(m_entries), m_icons));
}
