#pragma once
// Calendar arithmetic and the day cells of the mini month calendar: a fixed grid of six weeks
// starting on Sunday, in the Gregorian calendar and the computer's time zone.

#include "PgMonthSizes.h"
#include "TdxField.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

class PgPal;
// One day cell as the calendar draws it, today read from the clock.
struct PgMonthCell
{
    Q_GADGET
    QML_VALUE_TYPE(pgMonthCell)
    TDX_FIELD(bool, today, false)
    TDX_FIELD(bool, selected, false)
    TDX_FIELD(bool, disabled, false)
    TDX_FIELD(QColor, color, {})
    TDX_FIELD(bool, bold, false)
    // the spoken date
    TDX_FIELD(QString, label, {})
};

// A shown month: its year, and its month from 1 to 12.
struct PgMonthShown
{
    Q_GADGET
    QML_VALUE_TYPE(pgMonthShown)
    Q_PROPERTY(int y MEMBER y)
    Q_PROPERTY(int m MEMBER m)

public:
    int y = 1970;
    int m = 1;
};

class PgMonthK : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(PgMonthSizes sizes READ sizes CONSTANT)

public:
    struct Ymd
    {
        int y = 1970;
        int m = 1;
        int d = 1;
        bool operator==(const Ymd &) const = default;
    };

    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    PgMonthK(const PgPal &pal, QObject *parent);
    static PgMonthK *create(QQmlEngine *, QJSEngine *);

    // Noon of the day, with out-of-range parts carried over; now when no date results.
    static QDateTime date(int y, int m, int d);
    // 0 for Sunday to 6 for Saturday.
    Q_INVOKABLE static int dow(int y, int m, int d);
    static Ymd ymd(const QDateTime &date);

    // The 42 days of the grid: day 1 in its weekday's column of the first row.
    static QList<Ymd> gridDays(int calY, int calM);
    // The shown month moved by years and months, carried back into 1 to 12.
    Q_INVOKABLE static PgMonthShown step(int calY, int calM, int years, int months);
    // A day before the start of minDate's day (null: no limit) cannot be picked.
    static bool disabled(const Ymd &day, const QVariant &minDate);
    // One cell, today read from the clock.
    Q_INVOKABLE PgMonthCell cell(int y, int m, int d, int calM, int selY, int selM, int selD,
                                 const QVariant &minDate) const;
    PgMonthCell cellFor(const Ymd &day, int calM, const Ymd &selected, const QVariant &minDate,
                        const Ymd &today) const;
    Q_INVOKABLE static QString title(int calY, int calM);

    static QStringList weekdays();
    static PgMonthSizes sizes() { return {}; }
    Q_INVOKABLE QColor todayFill() const;
    Q_INVOKABLE QColor selectedEdge() const;
    Q_INVOKABLE QColor navInk() const;
    Q_INVOKABLE QColor titleInk() const;
    Q_INVOKABLE QColor weekdayInk() const;

private:
    const PgPal &m_pal;
};
