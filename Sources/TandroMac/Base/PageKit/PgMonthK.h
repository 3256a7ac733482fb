#pragma once
// Calendar arithmetic and the day cells of the mini month calendar: a fixed grid of six weeks
// starting on Sunday, in the Gregorian calendar and the computer's time zone.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

class PgPal;

class PgMonthK : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(QVariantMap sizes READ sizes CONSTANT)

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

    // 42 cells {id, y, m, d}: day 1 in its weekday's column of the first row.
    static QList<Ymd> gridDays(int calY, int calM);
    Q_INVOKABLE static QVariantList grid(int calY, int calM);
    // The shown month moved by years and months, carried back into 1 to 12: {y, m}.
    Q_INVOKABLE static QVariantMap step(int calY, int calM, int years, int months);
    // A day before the start of minDate's day (null: no limit) cannot be picked.
    static bool disabled(const Ymd &day, const QVariant &minDate);
    // {today, selected, disabled, color, bold, label} of one cell, today read from the clock.
    Q_INVOKABLE QVariantMap cell(int y, int m, int d, int calM, int selY, int selM, int selD,
                                 const QVariant &minDate) const;
    QVariantMap cellFor(const Ymd &day, int calM, const Ymd &selected, const QVariant &minDate,
                        const Ymd &today) const;
    Q_INVOKABLE static QString title(int calY, int calM);

    static QStringList weekdays();
    static QVariantMap sizes();
    Q_INVOKABLE QColor todayFill() const;
    Q_INVOKABLE QColor selectedEdge() const;
    Q_INVOKABLE QColor navInk() const;
    Q_INVOKABLE QColor titleInk() const;
    Q_INVOKABLE QColor weekdayInk() const;

private:
    const PgPal &m_pal;
};
