/*
 * Polls the pasteboard's change counter every half second while listening and calls onChanged once
 * for a poll that finds a new count.
 */
#include "RmClipWatch.h"

#include "Pasteboard.h"

RmClipWatch::RmClipWatch(Pasteboard &pasteboard, QObject *parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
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
    m_lastCount = m_pasteboard.changeCount();
    m_timer.start();
}

void RmClipWatch::ownWrite()
{
    m_lastCount = m_pasteboard.changeCount();
}

void RmClipWatch::tick()
{
    const quint64 count = m_pasteboard.changeCount();
    if (count == m_lastCount)
        return;
    // Stored before the callback runs, so a newer count that ownWrite() records inside it is not
    // overwritten.
    m_lastCount = count;
    if (onChanged)
        onChanged();
}
