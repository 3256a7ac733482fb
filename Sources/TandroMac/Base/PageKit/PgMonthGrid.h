#pragma once
// The 42 day cells of the month a calendar shows, as a list model: {id, year, month, date}
// (date: the day of the month). The cells keep their ids across months, so turning the month
// updates the shown cells in place instead of making new ones.

#include "ShRowModel.h"

#include <QObject>
#include <QQmlEngine>

class PgMonthGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int calY READ calY WRITE setCalY NOTIFY shownChanged)
    Q_PROPERTY(int calM READ calM WRITE setCalM NOTIFY shownChanged)
    Q_PROPERTY(ShRowModelBase *days READ days CONSTANT)

public:
    // A cell, keyed by its place in the grid.
    struct DayCell
    {
        int id = 0;
        int year = 0;
        int month = 0;
        int date = 0;
        QString key() const { return QString::number(id); }
        static inline const ShRowFields<DayCell> fields{
            {"id", &DayCell::id}, {"year", &DayCell::year}, {"month", &DayCell::month},
            {"date", &DayCell::date}
        };
        bool operator==(const DayCell &) const = default;
    };

    explicit PgMonthGrid(QObject *parent = nullptr);

    int calY() const { return m_calY; }
    void setCalY(int calY);
    int calM() const { return m_calM; }
    void setCalM(int calM);
    ShRowModel<DayCell> *days() const { return m_days; }

    static QList<DayCell> rowsFor(int calY, int calM);

signals:
    void shownChanged();

private:
    void rebuild();

    int m_calY = 1970;
    int m_calM = 1;
    ShRowModel<DayCell> *m_days;
};
