/*
 * Keeps the frame around a shared portion: where its panel lies, which part a pointer grabs, and
 * the window mask that leaves the portion itself open. A drag runs press, moveTo, release; each
 * step is worked out from the rectangle at the press and goes through dragTo(), which fits it to
 * the screen and reports an accepted change. Panel, window and global points have three different
 * origins; the portion and the screen limits are kept in global ones.
 */
#include "ScRegionFrame.h"

#include "InkSurface.h"
#include "ScShareState.h"

#include <QRegion>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int kRing = ScRegionFrame::kBorder + ScRegionFrame::kGrip;
} // namespace

void ScRegionFrame::setLocked(bool on)
{
    if (m_locked == on)
        return;
    m_locked = on;
    emit changed();
    updateMask();
}

QString ScRegionFrame::label() const
{
    return m_locked ? QStringLiteral("Shared portion (locked)") : QStringLiteral("\u2725  Drag to move");
}

QRect ScRegionFrame::panelRect() const
{
    // With a ring of 10 and a tab of 24, a portion at 100,100 of 400 x 300 gives a panel at 90,66
    // of 420 x 344.
    return QRect(m_inner.x() - kRing, m_inner.y() - kRing - kTab, m_inner.width() + 2 * kRing,
                 m_inner.height() + 2 * kRing + kTab);
}

void ScRegionFrame::open(const QRect &inner, const QRect &display)
{
    m_inner = inner;
    m_limits = display;
    m_part = None;
    m_shown = !inner.isEmpty();
    // Asked once per opening, so the choice between ring and handles holds until the next open().
    m_handles = !m_surface.compositing();
    emit changed();
    updateMask();
}

void ScRegionFrame::close()
{
    m_part = None;
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

bool ScRegionFrame::dragTo(const QRect &rect, bool moving)
{
    // The portion may lie only where ring and tab still fit: on a 1920 x 1080 screen at 0,0 that
    // is 10,34 with 1900 x 1036.
    const QRect a(m_limits.x() + kRing, m_limits.y() + kRing + kTab, m_limits.width() - 2 * kRing,
                  m_limits.height() - 2 * kRing - kTab);
    QRect r;
    if (moving) {
        const int aRight = a.x() + a.width();
        const int aBottom = a.y() + a.height();
        // A 400 wide portion dragged to x 1700 there stops at 1510; one wider than the room stays
        // at its left edge.
        const int x = std::min(std::max(a.x(), aRight - rect.width()), std::max(rect.x(), a.x()));
        const int y = std::min(std::max(a.y(), aBottom - rect.height()), std::max(rect.y(), a.y()));
        r = QRect(x, y, rect.width(), rect.height());
    } else {
        r = rect.intersected(a);
    }
    if (r.width() < kMinSide || r.height() < kMinSide)
        return false;
    if (r == m_inner)
        return true;
    // Set before the signals and the mask, which read the panel's place from it.
    m_inner = r;
    emit changed();
    updateMask();
    emit portionChanged(r);
    return true;
}

QList<QRect> ScRegionFrame::handleRects() const
{
    const QRect panel = panelRect();
    const int w = panel.width();
    const int h = panel.height();
    const int top = kTab;
    const int bottom = h - kRing;
    const int right = w - kRing;
    const int midX = w / 2 - kHandleLong / 2;
    const int midY = kTab + (h - kTab) / 2 - kHandleLong / 2;
    return {QRect(0, top, kRing, kRing),           QRect(right, top, kRing, kRing),
            QRect(0, bottom, kRing, kRing),        QRect(right, bottom, kRing, kRing),
            QRect(midX, top, kHandleLong, kRing),  QRect(midX, bottom, kHandleLong, kRing),
            QRect(0, midY, kRing, kHandleLong),    QRect(right, midY, kRing, kHandleLong)};
}

QVariantList ScRegionFrame::handleAreas() const
{
    QVariantList out;
    if (m_handles && !m_locked && m_shown)
        for (const QRect &r : handleRects())
            out.append(r);
    return out;
}

int ScRegionFrame::partAt(QPoint p) const
{
    if (m_locked || !m_shown)
        return None;
    const QRect panel = panelRect();
    const int w = panel.width();
    const int h = panel.height();
    // The tab reaches 8 points down into the ring's top, so it is tested first and wins there.
    if (QRect(8, 8, std::min(w - 16, kTabWidth), kTab).contains(p))
        return Tab;
    const QRect body(0, kTab, w, h - kTab);
    const QRect in = body.adjusted(kRing, kRing, -kRing, -kRing);
    if (!body.contains(p) || in.contains(p))
        return None;
    // Corners reach 6 points past the ring's inner edge: in a 420 wide panel x below 16 counts as
    // Left and above 404 as Right.
    int part = None;
    if (p.x() < in.x() + 6)
        part |= Left;
    if (p.x() > in.x() + in.width() - 6)
        part |= Right;
    if (p.y() < in.y() + 6)
        part |= Top;
    if (p.y() > in.y() + in.height() - 6)
        part |= Bottom;
    return part;
}

int ScRegionFrame::cursorAt(QPoint point) const
{
    const int p = partAt(point);
    if (p == Tab)
        return Qt::SizeAllCursor;
    const bool side = p & (Left | Right);
    const bool edge = p & (Top | Bottom);
    if (side && edge)
        return p == (Left | Top) || p == (Right | Bottom) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    if (side)
        return Qt::SizeHorCursor;
    if (edge)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

void ScRegionFrame::press(QPoint panelPoint, QPoint global)
{
    m_part = partAt(panelPoint);
    m_downAt = global;
    m_downRect = m_inner;
}

void ScRegionFrame::moveTo(QPoint global)
{
    if (m_part == None)
        return;
    const QPoint d = global - m_downAt;
    if (m_part == Tab) {
        dragTo(m_downRect.translated(d), true);
        return;
    }
    // From the rectangle at the press, so trimmed steps do not add up. The dragged edge stops 120
    // short of the other: with 100 to 500 and a pull of 350 on the left, l is min(380, 450) = 380.
    int l = m_downRect.x();
    int r = m_downRect.x() + m_downRect.width();
    int t = m_downRect.y();
    int b = m_downRect.y() + m_downRect.height();
    if (m_part & Left)
        l = std::min(r - kMinSide, l + d.x());
    if (m_part & Right)
        r = std::max(l + kMinSide, r + d.x());
    if (m_part & Top)
        t = std::min(b - kMinSide, t + d.y());
    if (m_part & Bottom)
        b = std::max(t + kMinSide, b + d.y());
    dragTo(QRect(l, t, r - l, b - t), false);
}

void ScRegionFrame::pressAt(QPoint windowPoint)
{
    // The window starts at the screen's corner, so adding that corner gives global points.
    press(windowPoint - panelOffset(), windowPoint + m_limits.topLeft());
}

void ScRegionFrame::moveAt(QPoint windowPoint)
{
    moveTo(windowPoint + m_limits.topLeft());
}

void ScRegionFrame::release()
{
    m_part = None;
}

void ScRegionFrame::attachWindow(QWindow *window)
{
    if (!window)
        return;
    m_window = window;
    m_state.addHelper(quint32(window->winId()));
    updateMask();
}

void ScRegionFrame::detachWindow(QWindow *window)
{
    if (!window)
        return;
    m_state.removeHelper(quint32(window->winId()));
    // Another window may have been attached since; only the one leaving is dropped.
    if (m_window == window)
        m_window = nullptr;
}

void ScRegionFrame::updateMask()
{
    // Only the ring, the line and the tab are the panel's: the portion itself stays the
    // screen's, also without a compositor.
    if (!m_window || !m_shown)
        return;
    const QRect panel = panelRect();
    const int w = panel.width();
    const int h = panel.height();
    const QRegion portion(QRect(kRing, kTab + kRing, w - 2 * kRing, h - kTab - 2 * kRing));
    QRegion shape;
    if (m_locked || m_handles) {
        // Only the line: without a compositor the ring would be drawn solid over what lies there.
        shape = QRegion(QRect(kGrip, kTab + kGrip, w - 2 * kGrip, h - kTab - 2 * kGrip)) - portion;
        if (!m_locked)
            for (const QRect &r : handleRects())
                shape += r;
    } else {
        shape = QRegion(QRect(0, kTab, w, h - kTab)) - portion;
    }
    shape += QRect(8, 8, std::min(w - 16, kTabWidth), kTab);
    // The shape is built in panel points, while the window's mask counts from the screen's corner.
    m_window->setMask(shape.translated(panelOffset()));
}
