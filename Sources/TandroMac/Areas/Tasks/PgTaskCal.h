#pragma once
// The due-date panel's month calendar: six weeks of day cells from the locale's first weekday,
// with today marked, and the day and month steps of its keys. Day arithmetic is on day numbers.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct PgTaskCalCell
{
    qint64 day = 0;
    int y = 0;
    int m = 0;
    int d = 0;
    bool inMonth = false;
    bool today = false;
    bool past = false;
    bool selected = false;
    bool operator==(const PgTaskCalCell &) const = default;
};

class PgTaskCal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)

public:
    explicit PgTaskCal(QObject *parent = nullptr);

    // 42 cells; the first row starts on `firstWeekday` (1 Monday … 7 Sunday) on or before day 1.
    static QList<PgTaskCalCell> cells(int y, int m, int firstWeekday, qint64 today, std::optional<qint64> selected);
    // The month `months` away, carried across years.
    static std::pair<int, int> stepMonth(int y, int m, int months);
    // The same day of the month `months` away, cut to that month's last day.
    static qint64 stepDayByMonths(qint64 day, int months);
    static int firstWeekday();

    QStringList weekdays() const;
    Q_INVOKABLE static QString todayText();
    // Cells as maps {text, d, inMonth, today, past, selected, label} for the month on screen.
    Q_INVOKABLE QVariantList grid(int y, int m, const QString &selectedDay) const;
    Q_INVOKABLE QString title(int y, int m) const;
    // {y, m} of the month `months` away.
    Q_INVOKABLE QVariantMap step(int y, int m, int months) const;
    // The day a key moves to: `days` on, or the same day `months` on; {text, y, m}.
    Q_INVOKABLE QVariantMap move(const QString &day, int days, int months) const;
    // The day first given the keys: the selected one when shown, else today or day 1.
    Q_INVOKABLE QString keyStart(int y, int m, const QString &selectedDay) const;
};
