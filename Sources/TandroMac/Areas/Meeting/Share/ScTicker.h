/*
 * Couples a QTimer with one stored action, which the timeout calls if there is one.
 */
#pragma once
// A repeating main-thread timer that runs one action; starting a running ticker changes nothing.

#include <QObject>
#include <QTimer>

#include <functional>

class ScTicker : public QObject
{
public:
    explicit ScTicker(QObject *parent = nullptr)
        : QObject(parent)
    {
        m_timer.callOnTimeout(this, [this] {
            if (m_action)
                m_action();
        });
    }
    // A new action or period needs a stop() first. Seconds are cut to whole milliseconds, so 0.5
    // gives 500, and the first run comes one interval after the start.
    void start(double seconds, std::function<void()> action)
    {
        if (m_timer.isActive())
            return;
        m_action = std::move(action);
        m_timer.setInterval(int(seconds * 1000));
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        m_action = {};
    }
    bool isRunning() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};
