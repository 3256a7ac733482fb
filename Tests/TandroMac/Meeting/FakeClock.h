#pragma once
// A clock the test moves by hand: timers fire in time order when it advances.

#include "MtClock.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

class FakeClock : public MtClock
{
public:
    QDateTime at = QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC);

    QDateTime now() const override { return at; }

    std::unique_ptr<MtTimer> schedule(int ms, bool repeat, std::function<void()> work) override
    {
        auto slot = std::make_shared<Slot>(Slot{at.addMSecs(ms), ms, repeat, std::move(work), true});
        m_slots.push_back(slot);
        return std::make_unique<Handle>(slot);
    }

    // Moves time on in steps of 100 ms with the event loop turning, until `done` or `ms` have gone
    // by; whether `done` came.
    bool advanceUntil(const std::function<bool()> &done, int ms = 30000)
    {
        for (int t = 0; t < ms; t += 100) {
            if (done())
                return true;
            advance(100);
            QTest::qWait(2);
        }
        return done();
    }

    // Moves time on, firing what falls due in order, with the event loop turned between fires.
    void advance(qint64 ms)
    {
        const QDateTime end = at.addMSecs(ms);
        for (;;) {
            std::shared_ptr<Slot> next;
            for (const auto &s : m_slots) {
                if (s->live && s->due <= end && (!next || s->due < next->due))
                    next = s;
            }
            if (!next)
                break;
            at = next->due;
            if (next->repeat)
                next->due = next->due.addMSecs(next->period);
            else
                next->live = false;
            auto work = next->work;
            work();
            QCoreApplication::processEvents();
        }
        at = end;
        std::erase_if(m_slots, [](const auto &s) { return !s->live; });
    }

    int pending() const
    {
        int n = 0;
        for (const auto &s : m_slots)
            n += s->live ? 1 : 0;
        return n;
    }

private:
    struct Slot
    {
        QDateTime due;
        int period;
        bool repeat;
        std::function<void()> work;
        bool live;
    };
    struct Handle : MtTimer
    {
        explicit Handle(std::shared_ptr<Slot> s)
            : slot(std::move(s))
        {
        }
        ~Handle() override { slot->live = false; }
        void cancel() override { slot->live = false; }
        std::shared_ptr<Slot> slot;
    };
    std::vector<std::shared_ptr<Slot>> m_slots;
};
