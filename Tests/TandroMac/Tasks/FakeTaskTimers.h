#pragma once
// Timers that fire only when the test moves time on.

#include "PgTaskTimers.h"

#include <QList>

#include <functional>

class FakeTaskTimers final : public PgTaskTimers
{
public:
    void after(int ms, std::function<void()> fire) override { m_due.append({m_now + ms, std::move(fire)}); }

    // Moves the clock on, firing what falls due in order.
    void advance(int ms)
    {
        const qint64 until = m_now + ms;
        for (;;) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < m_due.size(); ++i) {
                if (m_due.at(i).at <= until && (next < 0 || m_due.at(i).at < m_due.at(next).at))
                    next = i;
            }
            if (next < 0)
                break;
            Due d = m_due.takeAt(next);
            m_now = d.at;
            d.fire();
        }
        m_now = until;
    }

private:
    struct Due
    {
        qint64 at;
        std::function<void()> fire;
    };
    qint64 m_now = 0;
    QList<Due> m_due;
};
