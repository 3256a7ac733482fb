/*
 * Turns the current time into the clock's texts and tells when the local date moves on. The timer
 * only raises second(); the owner answers with tick(), which compares each value with the stored
 * one and emits signals just for those that differ.
 */
#include "ShHomeClock.h"
#include "PgDate.h"

#include "ShDates.h"

#include <QLocale>
#include <QTimer>

ShHomeClock::ShHomeClock(std::function<QDateTime()> now, QObject *parent)
    : QObject(parent)
    , m_now(std::move(now))
{
}

QString ShHomeClock::shortTime(const QDateTime &when)
{
    return PgDate::shortTime(when.toLocalTime().time());
}

void ShHomeClock::start()
{
    // A zero key makes the next tick count as a first one, even when the timer is running already.
    m_dayKey = 0;
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &ShHomeClock::second);
    m_timer->start();
}

bool ShHomeClock::tick()
{
    const QDateTime now = m_now();
    const QString time = shortTime(now);
    if (time != m_time) {
        m_time = time;
        emit timeChanged();
    }
    const QString date = ShDates::format(now, QStringLiteral("dddd, MMMM d"));
    if (date != m_date) {
        m_date = date;
        emit dateChanged();
    }
    const QDate today = now.toLocalTime().date();
    const int day = today.isValid() ? today.day() : 0;
    if (day != m_todayDay) {
        m_todayDay = day;
        emit todayDayChanged();
    }
    const int key = today.isValid() ? today.year() * 10000 + today.month() * 100 + today.day() : 0;
    const int previous = m_dayKey;
    m_dayKey = key;
    return previous != 0 && key != previous;
}
