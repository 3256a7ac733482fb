#include "ScBorder.h"

#include "ScShareState.h"
#include "TdxRoles.h"

#include <QWindow>

QColor ScBorder::color() const
{
    return m_paused ? TdxRoles::shareBorderPaused() : TdxRoles::shareBorder();
}

void ScBorder::show(const QRect &around)
{
    if (around.isEmpty()) {
        close();
        return;
    }
    m_around = around;
    m_shown = true;
    emit changed();
}

void ScBorder::follow(const QRect &around)
{
    if (!m_shown || around == m_around)
        return;
    show(around);
}

void ScBorder::setPaused(bool on)
{
    if (m_paused == on)
        return;
    m_paused = on;
    emit changed();
}

void ScBorder::close()
{
    m_paused = false;
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

QRect ScBorder::edge(int index) const
{
    const QRect r = m_around;
    const int t = kThickness;
    switch (index) {
    case 0:
        return QRect(r.x() - t, r.y() - t, r.width() + 2 * t, t);
    case 1:
        return QRect(r.x() - t, r.y() + r.height(), r.width() + 2 * t, t);
    case 2:
        return QRect(r.x() - t, r.y(), t, r.height());
    case 3:
        return QRect(r.x() + r.width(), r.y(), t, r.height());
    }
    return {};
}

void ScBorder::attachWindow(QWindow *window)
{
    if (window)
        m_state.addHelper(quint32(window->winId()));
}

void ScBorder::detachWindow(QWindow *window)
{
    if (window)
        m_state.removeHelper(quint32(window->winId()));
}
