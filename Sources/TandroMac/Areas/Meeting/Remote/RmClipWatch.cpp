#include "RmClipWatch.h"

#include "Pasteboard.h"

RmClipWatch::RmClipWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &RmClipWatch::tick);
}

void RmClipWatch::listen(bool on)
{
    if (!on) {
        m_timer.stop();
        return;
    }
    if (m_timer.isActive())
        return;
    m_lastCount = Pasteboard::shared().changeCount();
    m_timer.start();
}

void RmClipWatch::ownWrite()
{
    m_lastCount = Pasteboard::shared().changeCount();
}

void RmClipWatch::tick()
{
    const quint64 count = Pasteboard::shared().changeCount();
    if (count == m_lastCount)
        return;
    m_lastCount = count;
    if (onChanged)
        onChanged();
}
