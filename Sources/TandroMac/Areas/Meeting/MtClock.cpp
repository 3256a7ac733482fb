/*
 * Implements the clock on the system time and QTimer, plus a delay that works on whichever clock
 * it is given. A scheduled timer starts at once and stops when its owner cancels or drops it.
 * `mtAfter` hands out no owner, so the callback itself holds the timer until it fires.
 */
#include "MtClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace {

class QtTimer : public MtTimer
{
public:
    QtTimer(int ms, bool repeat, std::function<void()> work)
    {
        m_timer.setSingleShot(!repeat);
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, [w = std::move(work)] { w(); });
        m_timer.start();
    }
    void cancel() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

class SystemClock : public MtClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<MtTimer> schedule(int ms, bool repeat, std::function<void()> work) override
    {
        return std::make_unique<QtTimer>(ms, repeat, std::move(work));
    }
};

} // namespace

void mtAfter(MtClock &clock, int ms, std::function<void()> work)
{
    // The timer keeps itself alive until it fired; it is released on a later turn, not from
    // inside its own firing.
    auto holder = std::make_shared<std::unique_ptr<MtTimer>>();
    *holder = clock.schedule(std::max(ms, 0), false, [holder, w = std::move(work)] {
        // Emptying `holder` breaks the cycle in which the timer owns its callback and the callback
        // owns the timer; otherwise neither would be freed.
        std::shared_ptr<MtTimer> keep(std::move(*holder));
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [keep] {}, Qt::QueuedConnection);
        w();
    });
}

MtClock &MtClock::system()
{
    static SystemClock clock;
    return clock;
}
