#pragma once
// The month grid's days: six weeks from the Sunday on or before the first of the shown month,
// each the start of its day in the Gregorian calendar and the given time zone, whatever the
// locale's first weekday. QML reads the cells of one month and moves the month.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QTimeZone>
#include <QVariantList>

class ShMonthDays : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kCells = 42;

    explicit ShMonthDays(QObject *parent = nullptr);

    // The 42 day starts of the month that `shown` lies in; empty when no date results.
    static QList<QDateTime> days(const QDateTime &shown, const QTimeZone &zone);
    // `shown` moved by whole months, the day clamped to the month's length.
    Q_INVOKABLE static QDateTime shift(const QDateTime &shown, int months);
    // "March 2025".
    Q_INVOKABLE static QString title(const QDateTime &shown);
    // {date, day, inMonth, today, selected, label} for each cell, in the system zone.
    Q_INVOKABLE static QVariantList cells(const QDateTime &shown, const QDateTime &selected);
    static QVariantList cellsAt(const QDateTime &shown, const QDateTime &selected, const QDateTime &now,
                                const QTimeZone &zone);
    // The start of the date's day in the system zone.
    Q_INVOKABLE static QDateTime dayStart(const QDateTime &date);
};
