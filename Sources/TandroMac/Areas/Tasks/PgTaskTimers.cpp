/*
 * Runs delayed work on Qt's single-shot timers, with a cancel flag read only when the timer fires,
 * so cancelled work still lets its timer expire but then does nothing.
 */
#include "PgTaskTimers.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class SystemTimers final : public PgTaskTimers
{
public:
    void after(int ms, std::function<void()> fire) override
    {
        QTimer::singleShot(std::max(ms, 0), QCoreApplication::instance(), std::move(fire));
    }
};

} // namespace

std::shared_ptr<PgTaskWork> PgTaskTimers::schedule(int ms, std::function<void()> work)
{
    auto item = std::make_shared<PgTaskWork>();
    after(ms, [item, w = std::move(work)] {
        if (!item->cancelled())
            w();
    });
    return item;
}

PgTaskTimers &PgTaskTimers::system()
{
    static SystemTimers timers;
    return timers;
}
