/*
 * Turns a script array into finished menu rows: fromJs reads the entries, rowsFor styles them
 * through the look, and rebuild hands the result to the row model. Each setter stores its value
 * and rebuilds before it signals, so a listener already sees the new rows.
 */
#include "PgMenuRows.h"

#include "PgLook.h"

PgMenuRows::PgMenuRows(QObject *parent)
    : QObject(parent)
    , m_rows(new ShRowModel<PgMenuRowLook>(this))
{
}

void PgMenuRows::setEntries(const QJSValue &entries)
{
    // Unlike the other two setters, this one does not compare: assigning the same array again
    // still rebuilds and signals.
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

void PgMenuRows::setLook(PgLook *look)
{
    if (look == m_look)
        return;
    m_look = look;
    rebuild();
    emit lookChanged();
}

QList<PgMenuEntry> PgMenuRows::fromJs(const QJSValue &entries)
{
    QList<PgMenuEntry> list;
    // A value without a length, such as undefined, counts as 0 and gives an empty list.
    const int count = entries.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i)
        list.append(PgMenuEntry::fromJs(entries.property(static_cast<quint32>(i))));
    return list;
}

QList<PgMenuRowLook> PgMenuRows::rowsFor(const PgLook &look, const QList<PgMenuEntry> &entries, bool icons)
{
    const bool column = PgLook::iconColumn(entries, icons);
    QList<PgMenuRowLook> rows;
    for (const PgMenuEntry &e : entries)
        rows.append(look.rowLook(e, column));
    return rows;
}

void PgMenuRows::rebuild()
{
    // The look is a guarded pointer, so one that has been destroyed reads as null here and the
    // rows come out empty.
    m_rows->setRows(m_look ? rowsFor(*m_look, fromJs(m_entries), m_icons) : QList<PgMenuRowLook>{});
}
