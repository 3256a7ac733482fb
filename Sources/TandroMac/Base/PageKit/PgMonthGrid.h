#pragma once
// The 42 day cells of the month a calendar shows, as a list model: {id, year, month, date}
// (date: the day of the month). The cells keep their ids across months, so turning the month
// updates the shown cells in place instead of making new ones.

#include "ShListModel.h"

#include <QObject>
#include <QQmlEngine>

class PgMonthGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int calY READ calY WRITE setCalY NOTIFY shownChanged)
    Q_PROPERTY(int calM READ calM WRITE setCalM NOTIFY shownChanged)
    Q_PROPERTY(ShListModel *days READ days CONSTANT)

public:
    explicit PgMonthGrid(QObject *parent = nullptr);

    int calY() const { return m_calY; }
    void setCalY(int calY);
    int calM() const { return m_calM; }
    void setCalM(int calM);
    ShListModel *days() const { return m_days; }

    static QList<QVariantMap> rowsFor(int calY, int calM);

signals:
    void shownChanged();

private:
    void rebuild();

    int m_calY = 1970;
    int m_calM = 1;
    ShListModel *m_days;
};
