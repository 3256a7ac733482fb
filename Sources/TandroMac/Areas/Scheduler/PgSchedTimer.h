#pragma once
// The one-shot timer of the delayed save. The model owns one; tests hand it a timer on their
// own clock so a debounce is checked without waiting.

#include <QTimer>

#include <functional>

class PgSchedTimer
{
public:
    virtual ~PgSchedTimer() = default;
    // (Re)starts: `fire` runs once, `ms` from now, unless stop() or start() comes first.
    virtual void start(int ms, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool armed() const = 0;
};

class PgSchedQtTimer final : public PgSchedTimer
{
public:
    PgSchedQtTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fire)
                m_fire();
        });
    }
    void start(int ms, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.start(ms);
    }
    void stop() override { m_timer.stop(); }
    bool armed() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};
