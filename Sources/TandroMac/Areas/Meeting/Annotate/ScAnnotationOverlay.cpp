/*
 * Paints the ink into an off-screen frame and turns pointer and key input into calls on the ink
 * layer. After an edit, edited() has refreshMask() render the frame at once and then asks for a
 * repaint, for which paintEvent() copies the frame if m_fresh says it is current. Input arrives
 * either as the window's own Qt events or through the surface's hold, whose callbacks build Qt
 * events for the same handlers. holdInput() fits the hold to the window's visibility and tool, so
 * it must run after either changes.
 */
#include "ScAnnotationOverlay.h"

#include "InkLayer.h"

#include "InkSurface.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using tandro::annotation::InkTool;

ScAnnotationOverlay::ScAnnotationOverlay(tandro::annotation::InkLayer &layer, InkSurface &surface,
                                         std::function<qint64()> now)
    : m_surface(surface)
    , m_layer(layer)
    , m_now(std::move(now))
{
    setTitle(QStringLiteral("Tandro annotations"));
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::NoDropShadowWindowHint);
    QSurfaceFormat format;
    // The alpha channel has to be requested before the platform window is created; without it
    // clear pixels could not show what lies beneath.
    format.setAlphaBufferSize(8);
    setFormat(format);
    m_holdRetry.setInterval(200);
    connect(&m_holdRetry, &QTimer::timeout, this, &ScAnnotationOverlay::holdInput);
    syncInput();
}

ScAnnotationOverlay::~ScAnnotationOverlay()
{
    InkSurface &surface = m_surface;
    if (holdsInput())
        surface.release();
    // Both callbacks capture this window, so they are cleared even when nothing is held.
    surface.pointer = nullptr;
    surface.keyPressed = nullptr;
}

void ScAnnotationOverlay::place(const QRect &rect)
{
    setGeometry(rect);
    m_layer.setViewSize(rect.width(), rect.height());
    refreshMask();
    update();
}

void ScAnnotationOverlay::showLayer()
{
    // Asked at each showing and then kept until the next one; render() chooses between a mask and
    // no mask by it.
    m_cutToInk = !m_surface.compositing();
    refreshMask();
    show();
    // New windows open on top; the toolbars and panels shown before stay above the layer.
    m_surface.stack(this);
    holdInput();
}

bool ScAnnotationOverlay::passesInput() const
{
    return flags().testFlag(Qt::WindowTransparentForInput);
}

bool ScAnnotationOverlay::holdsInput() const
{
    InkSurface &surface = m_surface;
    return surface.holding() && isVisible() && !passesInput();
}

// The window flag itself records whether input passes through; passesInput() reads it back. Focus
// is accepted for Select alone, so with Text the overlay still takes none. holdInput() comes after
// the flags because it decides by them.
void ScAnnotationOverlay::syncInput()
{
    const bool pass = m_layer.tool() == InkTool::Mouse;
    if (pass != passesInput())
        setFlag(Qt::WindowTransparentForInput, pass);
    // Text entry and selection keys need the keyboard; drawing does not.
    setFlag(Qt::WindowDoesNotAcceptFocus, m_layer.tool() != InkTool::Select);
    setCursor(cursorFor(m_layer.tool()));
    refreshMask();
    holdInput();
    update();
}

void ScAnnotationOverlay::holdInput()
{
    InkSurface &surface = m_surface;
    // Held on every desktop: the layer takes no focus, so only the hold brings it the keys.
    const bool want = isVisible() && !passesInput();
    if (!want) {
        m_holdRetry.stop();
        if (surface.holding())
            surface.release();
        return;
    }
    // The callbacks are in place before the hold is taken, so its first event finds them. The
    // result tells the surface whether the key was used: keyPressEvent() ignores keys it has no
    // action for.
    surface.keyPressed = [this](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        keyPressEvent(&event);
        return event.isAccepted();
    };
    surface.pointer = [this](const InkPointer &p) {
        held(p);
    };
    // The text box takes the keys while a text is typed.
    if (surface.hold(this, m_layer.tool() != InkTool::Text))
        m_holdRetry.stop();
    else if (!m_holdRetry.isActive())
        m_holdRetry.start();
}

void ScAnnotationOverlay::held(const InkPointer &p)
{
    // The hold reports positions relative to this window; its corner is added for the global
    // position a Qt mouse event also needs.
    const QPointF global = p.at + QPointF(geometry().topLeft());
    switch (p.kind) {
    case InkPointer::Kind::Press: {
        // A second press soon after the first, close to it, is a double click.
        const bool twice = m_lastPress.isValid() &&
                           m_lastPress.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                           (p.at - m_lastPressAt).manhattanLength() < 6;
        // Restarted at every press, so a third quick press counts as a double click too. The
        // distance adds both axes: a press 3 right and 2 down of the last is 5 away and counts,
        // one 4 and 2 away is 6 and does not.
        m_lastPress.start();
        m_lastPressAt = p.at;
        QMouseEvent e(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, p.at, global, p.button, p.buttons,
                      p.modifiers);
        twice ? mouseDoubleClickEvent(&e) : mousePressEvent(&e);
        break;
    }
    case InkPointer::Kind::Move: {
        QMouseEvent e(QEvent::MouseMove, p.at, global, Qt::NoButton, p.buttons, p.modifiers);
        mouseMoveEvent(&e);
        break;
    }
    case InkPointer::Kind::Release: {
        QMouseEvent e(QEvent::MouseButtonRelease, p.at, global, p.button, p.buttons, p.modifiers);
        mouseReleaseEvent(&e);
        break;
    }
    }
}

Qt::CursorShape ScAnnotationOverlay::cursorFor(InkTool tool)
{
    switch (tool) {
    case InkTool::Mouse:
    case InkTool::Select:
        return Qt::ArrowCursor;
    case InkTool::Text:
        return Qt::IBeamCursor;
    default:
        return Qt::CrossCursor;
    }
}

// Also rewrites the image: kept pixels become opaque and the rest clear. minAlpha must be at least
// 1, since a kept pixel of alpha 0 would be divided by zero.
QRegion ScAnnotationOverlay::solidRegion(QImage &image, int minAlpha)
{
    // Each row's runs of kept pixels; a row equal to the one above extends its band.
    QList<QRect> rects;
    QList<QPair<int, int>> runs;
    QList<QPair<int, int>> previous;
    qsizetype bandStart = 0;
    int bandTop = 0;
    const auto closeBand = [&](int bottom) {
        for (qsizetype i = bandStart; i < rects.size(); ++i)
            rects[i].setBottom(bottom);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        runs.clear();
        int start = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            // With a limit of 80, alpha 79 is cleared, while alpha 128 with a stored red of 64
            // becomes opaque with red 64 * 255 / 128 = 127.
            if (a >= minAlpha) {
                // Premultiplied colour made whole: the window shows its pixels as they are.
                if (a < 255)
                    line[x] = qRgba(qRed(px) * 255 / a, qGreen(px) * 255 / a, qBlue(px) * 255 / a, 255);
                if (start < 0)
                    start = x;
            } else {
                line[x] = 0;
                if (start >= 0) {
                    runs.append({start, x - 1});
                    start = -1;
                }
            }
        }
        // A run that reaches the right edge has met no clear pixel to end it.
        if (start >= 0)
            runs.append({start, image.width() - 1});
        // The band stays open and its rectangles get their bottom only when it closes: a run from
        // x 3 to 7 on rows 5 to 9 becomes one rectangle of five rows.
        if (!runs.isEmpty() && runs == previous)
            continue;
        if (!previous.isEmpty())
            closeBand(y - 1);
        bandStart = rects.size();
        bandTop = y;
        for (const auto &r : runs)
            rects.append(QRect(QPoint(r.first, bandTop), QPoint(r.second, bandTop)));
        previous = runs;
    }
    if (!previous.isEmpty())
        closeBand(image.height() - 1);
    QRegion region;
    // setRects() needs rectangles sorted by row and then by column, without overlap, and of equal
    // height where they share a top. The bands above give exactly that.
    if (!rects.isEmpty())
        region.setRects(rects.constData(), int(rects.size()));
    return region;
}

void ScAnnotationOverlay::render()
{
    const qreal dpr = devicePixelRatio();
    const QSize size(qRound(width() * dpr), qRound(height() * dpr));
    if (m_frame.size() != size) {
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(dpr);
    }
    m_frame.fill(Qt::transparent);
    {
        // The painter's own scope ends it before solidRegion() writes to the same image.
        QPainter p(&m_frame);
        m_canvas.paint(p, m_layer, showNames, m_now(), dpr);
    }
    m_fresh = true;
    if (!m_cutToInk) {
        if (!mask().isEmpty())
            setMask(QRegion());
        return;
    }
    QRegion shape = solidRegion(m_frame, kSolidAlpha);
    // The mask is in logical pixels, the frame in device pixels. Near sides round down and far
    // sides up so that no ink is cut off: at a ratio of 2, device columns 3 to 6 become logical 1
    // to 3.
    if (dpr != 1) {
        QRegion logical;
        for (const QRect &r : shape)
            logical +=
                QRect(QPoint(int(std::floor(r.left() / dpr)), int(std::floor(r.top() / dpr))),
                      QPoint(int(std::ceil((r.right() + 1) / dpr)) - 1, int(std::ceil((r.bottom() + 1) / dpr)) - 1));
        shape = logical;
    }
    // An empty mask would mean no mask at all: one pixel stands for none.
    if (shape.isEmpty())
        shape = QRegion(0, 0, 1, 1);
    if (shape != m_shape) {
        m_shape = shape;
        setMask(shape);
    }
}

void ScAnnotationOverlay::refreshMask()
{
    if (width() > 0 && height() > 0)
        render();
}

void ScAnnotationOverlay::paintEvent(QPaintEvent *)
{
    // A repaint that no edit asked for finds the flag cleared and renders anew, which keeps ink
    // that changes with time current.
    if (!m_fresh)
        render();
    m_fresh = false;
    QPainter p(this);
    // Source mode copies clear pixels as well; blending would leave erased ink on the window.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), m_frame);
}

void ScAnnotationOverlay::resizeEvent(QResizeEvent *)
{
    m_layer.setViewSize(width(), height());
    // The frame still has the old size, so the next repaint must render again.
    m_fresh = false;
}

void ScAnnotationOverlay::exposeEvent(QExposeEvent *event)
{
    QRasterWindow::exposeEvent(event);
    if (isExposed())
        holdInput();
}

void ScAnnotationOverlay::hideEvent(QHideEvent *event)
{
    m_holdRetry.stop();
    // Asks the surface directly, because holdsInput() is false for a window that is no longer
    // visible.
    if (m_surface.holding())
        m_surface.release();
    QRasterWindow::hideEvent(event);
}

void ScAnnotationOverlay::stopDrawing()
{
    m_layer.setTool(InkTool::Mouse);
    // Tells the owner, whose toolbar would otherwise keep showing the old tool.
    if (m_layer.onToolChanged)
        m_layer.onToolChanged(0);
    syncInput();
}

void ScAnnotationOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        stopDrawing();
        return;
    }
    m_layer.press(event->position().x(), event->position().y(), event->modifiers() & Qt::ShiftModifier);
    edited();
}

void ScAnnotationOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_layer.dragTo(event->position().x(), event->position().y());
    edited();
}

void ScAnnotationOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Outside Select a double click is an ordinary press, so two quick strokes both draw.
    if (event->button() != Qt::LeftButton || m_layer.tool() != InkTool::Select) {
        mousePressEvent(event);
        return;
    }
    m_layer.doubleClick(event->position().x(), event->position().y());
    edited();
}

void ScAnnotationOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_layer.release();
    edited();
    // A window manager raises a clicked window: the toolbars go back above the layer.
    m_surface.stack(this);
    if (holdsInput())
        holdInput();
}

void ScAnnotationOverlay::keyPressEvent(QKeyEvent *event)
{
    // On macOS Qt reports the Command key as ControlModifier.
    const bool command = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        m_layer.deleteSelection();
    } else if (command && event->key() == Qt::Key_Z) {
        event->modifiers() & Qt::ShiftModifier ? m_layer.redo() : m_layer.undo();
    } else if (command && event->key() == Qt::Key_Y) {
        m_layer.redo();
    } else if (event->key() == Qt::Key_Escape) {
        // With objects selected, the first Escape only drops the selection and the next one stops
        // drawing.
        if (m_layer.tool() == InkTool::Select && !m_layer.selection().empty())
            m_layer.clearSelection();
        else
            stopDrawing();
    } else {
        event->ignore();
        QRasterWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    edited();
}

void ScAnnotationOverlay::edited()
{
    refreshMask();
    update();
    if (onEdited)
        onEdited();
}
