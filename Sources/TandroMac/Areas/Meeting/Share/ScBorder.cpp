/*
 * Keeps the rectangle, visibility and colour of a border made of four edge windows around a shared
 * area. show and follow set the rectangle, edge derives each strip from it, and changed tells the
 * listeners to read again. Attached windows are registered as helpers in the share state and are
 * put back when something moves them, within a limit.
 */
#include "ScBorder.h"

#include "ScShareState.h"
#include "TdxRoles.h"

#include <QWindow>

#include <algorithm>
#include <iterator>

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
    // A new rectangle gives each edge a fresh set of correction attempts; showing the same one
    // again does not.
    if (around != m_around)
        std::fill(std::begin(m_asked), std::end(m_asked), 0);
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
    // Cleared even when nothing is shown, so the next border starts in the unpaused colour.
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
        // The strips lie outside the area, and top and bottom cover the corners. With t = 4 and an
        // area of 200 by 50 at (100, 100), the top is 208 by 4 at (96, 96) and the left 4 by 50 at
        // (96, 100).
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

void ScBorder::attachWindow(QWindow *window, int index)
{
    if (!window)
        return;
    m_state.addHelper(quint32(window->winId()));
    // A window with another index is registered as a helper but not held in place.
    if (index < 0 || index > 3)
        return;
    QPointer<QWindow> w(window);
    const auto check = [this, w, index] {
        if (w)
            keepInPlace(w, index);
    };
    connect(window, &QWindow::xChanged, this, check);
    connect(window, &QWindow::yChanged, this, check);
    connect(window, &QWindow::widthChanged, this, check);
    connect(window, &QWindow::heightChanged, this, check);
}

void ScBorder::keepInPlace(QWindow *window, int index)
{
    const QRect want = edge(index);
    if (!m_shown || want.isEmpty() || !window->isVisible() || window->geometry() == want)
        return;
    // A manager that keeps moving it has the last word.
    if (m_asked[index] >= 3)
        return;
    // Counted before the move, because setGeometry can trigger the geometry signals that lead back
    // here.
    ++m_asked[index];
    window->setGeometry(want);
}

void ScBorder::detachWindow(QWindow *window)
{
    if (window)
        m_state.removeHelper(quint32(window->winId()));
}
