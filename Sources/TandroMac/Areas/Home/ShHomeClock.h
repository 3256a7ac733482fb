#pragma once
// The home clock's texts: the time in the user's short style, the long date, today's day of
// the month and a key for the local date. Ticks once a second from start() on; a tick reports
// whether the local date moved on since the one before. The home model shows it.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

class ShHomeClock : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;

    ShHomeClock(std::function<QDateTime()> now, QObject *parent);

    QString time() const { return m_time; }
    QString date() const { return m_date; }
    int todayDay() const { return m_todayDay; }
    // year * 10000 + month * 100 + day of the local date; 0 before the first tick.
    int dayKey() const { return m_dayKey; }

    // The next tick is no date change; ticks now, then every second.
    void start();
    // True when the local date changed since the previous tick (never on the first one).
    bool tick();

    // The user's short time style (the default locale is the system's unless the app sets one).
    static QString shortTime(const QDateTime &when);

signals:
    void timeChanged();
    void dateChanged();
    void todayDayChanged();
    // The timer's second; the owner ticks on it.
    void second();

private:
    std::function<QDateTime()> m_now;
    QString m_time = QStringLiteral("\u2014");
    QString m_date;
    int m_todayDay = 0;
    int m_dayKey = 0;
    QTimer *m_timer = nullptr;
};
