#pragma once
// The agenda item card's texts and state: its day line, its time span, whether it has ended.
// Each is worked out afresh on every call, so a card that redraws follows the clock.

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>

class ShAgendaLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShAgendaLook(QObject *parent = nullptr);

    static QDateTime endOf(const QDateTime &start, int durationMin);
    // "Today, Mar 5" for today, else "Thu, Mar 6".
    Q_INVOKABLE static QString dayLine(const QDateTime &start);
    static QString dayLineAt(const QDateTime &start, const QDateTime &now);
    // "9:00 AM - 9:30 AM", or with the dates when the meeting ends on another day.
    Q_INVOKABLE static QString timeRange(const QDateTime &start, int durationMin);
    Q_INVOKABLE static bool ended(const QDateTime &start, int durationMin);
};
