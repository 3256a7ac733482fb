/*
 * Keeps the state of a docked floating button and turns pointer events into a tap, a drag or a new
 * corner. The corner number is the source of the layout: the circle's place in the panel, the
 * chevrons, their targets and the panel's origin are computed from it. Docking resets the hover
 * and drag state, moves the panel and saves the corner; a drop picks the nearest corner and then
 * docks the same way. The window is registered with the share state as a helper and, without
 * compositing, is masked to the visible parts whenever the state changes.
 */
#include "ScPencil.h"

#include "RecordingSettings.h"
#include "ScShareState.h"

#include "InkSurface.h"
#include "SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdlib>

namespace {

bool isLeft(int corner)
{
    return corner == 0 || corner == 3;
}

bool isBottom(int corner)
{
    return corner == 0 || corner == 1;
}

} // namespace

// The panel is 85 by 84 and the circle sits on its docked side, leaving room for the chevrons
// towards the middle of the screen. Corner 0 gives (2, 34), corner 1 gives (35, 34).
QPoint ScPencil::circleOffset(int corner)
{
    return {isLeft(corner) ? kPad : kWidth - kPad - kD, isBottom(corner) ? kHeight - kPad - kD : kPad};
}

// Keeps the row and swaps the side: 0 with 1, 3 with 2.
ScPencil::Chevron ScPencil::horizontal(int corner)
{
    const QPoint c = circleOffset(corner);
    const int y = c.y() + (kD - kB) / 2;
    if (isLeft(corner))
        return {{c.x() + kD + kGapH, y}, {1, 0}, QStringLiteral("Dock to Right"), corner == 0 ? 1 : 2};
    return {{c.x() - kGapH - kB, y}, {-1, 0}, QStringLiteral("Dock to Left"), corner == 1 ? 0 : 3};
}

ScPencil::Chevron ScPencil::vertical(int corner)
{
    const QPoint c = circleOffset(corner);
    const int x = c.x() + (kD - kB) / 2;
    if (isBottom(corner))
        return {{x, c.y() - kGapV - kB}, {0, -1}, QStringLiteral("Dock to Top"), corner == 0 ? 3 : 2};
    return {{x, c.y() + kD + kGapV}, {0, 1}, QStringLiteral("Dock to Bottom"), corner == 3 ? 0 : 1};
}

QString ScPencil::chevronPath(QPoint dir)
{
    // w is u turned a quarter. For direction (1, 0) the strokes run (8, 15.5), (11.5, 12), (8,
    // 8.5) and (12.5, 15.5), (16, 12), (12.5, 8.5).
    const QPointF c(12, 12), u(dir), w(-dir.y(), dir.x());
    auto pt = [](QPointF p) {
        return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    };
    return QStringLiteral("M%1 L%2 L%3 M%4 L%5 L%6")
        .arg(pt(c - 4 * u + 3.5 * w), pt(c - 0.5 * u), pt(c - 4 * u - 3.5 * w), pt(c + 0.5 * u + 3.5 * w),
             pt(c + 4 * u), pt(c + 0.5 * u - 3.5 * w));
}

QPoint ScPencil::originFor(int corner, const QRect &a)
{
    const int x = isLeft(corner) ? a.x() + 14 : a.x() + a.width() - 14 - kD;
    const int y = isBottom(corner) ? a.y() + a.height() - 26 - kD : a.y() + 58;
    // The margins apply to the circle, not the panel. In a 1440 by 900 area at the origin, corner
    // 1 puts the circle at (1378, 826) and the panel at (1343, 792).
    return QPoint(x, y) - circleOffset(corner);
}

int ScPencil::cornerAt(QPointF centre, const QRect &a)
{
    const bool left = centre.x() < a.x() + a.width() / 2.0;
    const bool bottom = centre.y() > a.y() + a.height() / 2.0;
    if (bottom)
        return left ? 0 : 1;
    return left ? 3 : 2;
}

QRect ScPencil::workArea(const QRect &display)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (!screen->geometry().intersects(display))
            continue;
        const QRect visible = screen->availableGeometry() & display;
        if (!visible.isEmpty())
            return visible;
    }
    return display;
}

void ScPencil::sync(bool want, const QRect &display)
{
    if (want && !AnnotateSettings::read(m_settings).hidePencil) {
        if (m_shown)
            return;
        m_display = display;
        reset(validCorner(AnnotateSettings::read(m_settings).pencilCorner));
        // Must come before place, which does nothing while the button is hidden.
        m_shown = true;
        place();
        emit shownChanged();
        return;
    }
    if (!m_shown)
        return;
    m_shown = false;
    m_dragOrigin.reset();
    emit shownChanged();
    emit changed();
}

void ScPencil::reset(int corner)
{
    m_corner = validCorner(corner);
    m_hover = false;
    m_hot = 0;
    m_dragging = false;
    emit changed();
}

void ScPencil::moveTo(QPoint origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    emit moved();
}

void ScPencil::place()
{
    if (m_shown)
        moveTo(originFor(m_corner, workArea(m_display)));
}

void ScPencil::dock(int corner)
{
    reset(corner);
    place();
    m_settings.setValue(AnnotateSettings::kPencilCorner, m_corner);
}

void ScPencil::dropped()
{
    if (!m_shown)
        return;
    // Measured from the circle's centre under the old corner, so it has to be computed before dock
    // changes m_corner.
    const QPointF centre = QPointF(m_origin + circleOffset(m_corner)) + QPointF(kD / 2.0, kD / 2.0);
    dock(cornerAt(centre, workArea(m_display)));
}

void ScPencil::dragChanged(QPoint mouse)
{
    if (!m_dragOrigin) {
        m_dragOrigin = m_shown ? m_origin : QPoint();
        m_dragMouse = mouse;
    }
    // Once past the slop the press stays a drag, even if the pointer returns to where it began.
    if (!m_dragging &&
        (std::abs(mouse.x() - m_dragMouse.x()) > kSlop || std::abs(mouse.y() - m_dragMouse.y()) > kSlop)) {
        m_dragging = true;
        emit changed();
    }
    if (m_dragging && m_shown)
        moveTo(*m_dragOrigin + (mouse - m_dragMouse));
}

void ScPencil::dragEnded()
{
    const bool was = m_dragging;
    m_dragOrigin.reset();
    if (was)
        dropped();
    else if (onClick)
        onClick();
}

void ScPencil::setHover(bool inside)
{
    if (m_dragging)
        return;
    m_hover = inside;
    if (!inside)
        m_hot = 0;
    emit changed();
}

void ScPencil::setHot(int part, bool inside)
{
    // Entering one part can be reported before leaving another, so a leave clears only its own
    // part.
    if (inside)
        m_hot = part;
    else if (m_hot == part)
        m_hot = 0;
    emit changed();
}

void ScPencil::attachWindow(QWindow *window)
{
    if (!window)
        return;
    m_state.addHelper(quint32(window->winId()));
    m_window = window;
    // The window is the connection's context, so the connection ends when the window is destroyed.
    connect(this, &ScPencil::changed, window, [this] { reshape(); });
    reshape();
}

void ScPencil::reshape()
{
    if (!m_window)
        return;
    if (m_ink.compositing()) {
        m_window->setMask(QRegion());
        return;
    }
    QRegion shape(QRect(circleAt(), QSize(48, 48)), QRegion::Ellipse);
    if (chevronsShown())
        shape += QRegion(QRect(hAt(), QSize(24, 24))) + QRegion(QRect(vAt(), QSize(24, 24)));
    // Skips setting an unchanged mask, since changed also fires for things that do not alter the
    // shape.
    if (shape != m_window->mask())
        m_window->setMask(shape);
}

void ScPencil::detachWindow(QWindow *window)
{
    if (window)
        m_state.removeHelper(quint32(window->winId()));
}
