#include "MtClock.h"

#include <QTimer>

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

MtClock &MtClock::system()
{
    static SystemClock clock;
    return clock;
}
