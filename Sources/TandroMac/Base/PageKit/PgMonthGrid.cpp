/*
 * Feeds the days worked out by PgMonthK::gridDays into a row model, again after each change of
 * year or month. Changing both takes two setter calls, so the model briefly holds the month in
 * between.
 */
#include "PgMonthGrid.h"

#include "PgMonthK.h"

PgMonthGrid::PgMonthGrid(QObject *parent)
    : QObject(parent)
    , m_days(new ShRowModel<DayCell>(this))
{
    // Fills the model for the default month, so it has rows before either property is set.
    rebuild();
}

void PgMonthGrid::setCalY(int calY)
{
    if (calY == m_calY)
        return;
    m_calY = calY;
    rebuild();
    emit shownChanged();
}

void PgMonthGrid::setCalM(int calM)
{
    if (calM == m_calM)
        return;
    m_calM = calM;
    rebuild();
    emit shownChanged();
}

QList<PgMonthGrid::DayCell> PgMonthGrid::rowsFor(int calY, int calM)
{
    QList<DayCell> rows;
    const QList<PgMonthK::Ymd> days = PgMonthK::gridDays(calY, calM);
    // The position serves as the id, not the date.
    for (int i = 0; i < days.size(); ++i)
        rows.append({i, days[i].y, days[i].m, days[i].d});
    return rows;
}

void PgMonthGrid::rebuild()
{
    m_days->setRows(rowsFor(m_calY, m_calM));
}
