/*
 * Turns pointer, wheel, pinch and key events in view coordinates into calls on a PgWbStore, which
 * holds pan, zoom and the current tool. A drag runs from press() through move() to release() and
 * is either a pan or a tool stroke; a stroke reaches the store as phases 0, 1 and 2 in board
 * coordinates. Kept here are only the drag in progress and whether Space is held, which makes the
 * left button pan. The results tell the caller whether an event was used.
 */
#include "PgWbCanvasInput.h"

#include "PgWbStore.h"

#include <QHash>

#include <algorithm>
#include <cmath>

void PgWbCanvasInput::setStore(PgWbStore *store)
{
    m_store = store;
    // Cleared so that a drag begun on the old store is not carried on in the new one.
    m_toolDown = m_panning = m_spaceDown = false;
}

QPointF PgWbCanvasInput::toBoard(QPointF view) const
{
    if (!m_store)
        return view;
    // The floor keeps the division finite. Pan is the board point at the view's origin: with panX
    // 100 and zoom 2, view x 50 is board x 125.
    const double z = std::max(m_store->zoom(), 0.01);
    return {m_store->panX() + view.x() / z, m_store->panY() + view.y() / z};
}

bool PgWbCanvasInput::beginPan(QPointF view)
{
    // A pan and a tool stroke exclude each other, which lets move() and release() tell from the
    // flags what is going on. The callers have already checked m_store.
    if (m_panning || m_toolDown)
        return false;
    m_panning = true;
    m_panS = view;
    m_panX0 = m_store->panX();
    m_panY0 = m_store->panY();
    return true;
}

bool PgWbCanvasInput::press(Button b, QPointF view, bool shift)
{
    if (!m_store)
        return false;
    if (b == middle)
        return beginPan(view);
    if (b != left)
        return false;
    // Asked before the tool gets anything, so a press that pans leaves no trace in the tool.
    if (m_spaceDown || m_store->tool() == 1)
        return beginPan(view);
    if (m_toolDown || m_panning)
        return false;
    m_toolDown = true;
    m_lastB = toBoard(view);
    m_store->toolPointer(0, m_lastB.x(), m_lastB.y(), shift);
    return true;
}

bool PgWbCanvasInput::move(QPointF view, bool shift)
{
    if (!m_store)
        return false;
    if (m_panning) {
        const double z = std::max(m_store->zoom(), 0.01);
        // Pan runs against the drag: 50 to the right at zoom 2 lowers panX by 25, which keeps the
        // same board point under the pointer. Working from the values at the press avoids adding
        // up rounding errors.
        m_store->setPan(m_panX0 - (view.x() - m_panS.x()) / z, m_panY0 - (view.y() - m_panS.y()) / z);
        m_store->canvasRedraw();
        return true;
    }
    if (!m_toolDown)
        return false;
    m_lastB = toBoard(view);
    m_store->toolPointer(1, m_lastB.x(), m_lastB.y(), shift);
    return true;
}

bool PgWbCanvasInput::release(Button b, QPointF view, bool shift)
{
    if (!m_store)
        return false;
    if (b == middle) {
        const bool was = m_panning;
        m_panning = false;
        return was;
    }
    if (b != left)
        return false;
    // The tool was not told of the press that began a pan, so it is not told of the release
    // either.
    if (m_panning) {
        m_panning = false;
        return true;
    }
    if (!m_toolDown)
        return false;
    m_toolDown = false;
    const QPointF at = toBoard(view);
    m_store->toolPointer(2, at.x(), at.y(), shift);
    return true;
}

bool PgWbCanvasInput::wheel(double dx, double dy, bool precise, bool zoomMod, QPointF view)
{
    if (!m_store || (dx == 0 && dy == 0))
        return false;
    const double z = std::max(m_store->zoom(), 0.01);
    if (zoomMod) {
        // A purely sideways scroll with the modifier held counts as used, rather than falling
        // through to a pan.
        if (dy == 0)
            return true;
        // As a power, equal turns up and down cancel out. With dy 1, a coarse wheel zooms by
        // 1.0015^120, about 1.2, and a precise one by about 1.006.
        m_store->zoomTo(z * std::pow(1.0015, dy * (precise ? 4 : 120)), view.x(), view.y());
        return true;
    }
    // Coarse steps count as 40 view units each, precise ones as they come. Dividing by zoom gives
    // board units: a coarse dy of -1 at zoom 2 raises panY by 20.
    const double factor = precise ? 1 : 40;
    m_store->setPan(m_store->panX() - dx * factor / z, m_store->panY() - dy * factor / z);
    m_store->canvasRedraw();
    return true;
}

bool PgWbCanvasInput::pinch(double magnification, QPointF view)
{
    if (!m_store)
        return false;
    // The magnification is a relative change: 0.1 zooms to 1.1 times the current value, and 0
    // leaves it.
    m_store->zoomTo(m_store->zoom() * (magnification + 1), view.x(), view.y());
    return true;
}

bool PgWbCanvasInput::keyDown(int qtKey, bool ctrl, bool shift, const QString &text, QSizeF viewSize)
{
    if (!m_store)
        return false;
    // Keys carry no pointer position, so zooming by key uses the middle of the view.
    const double cx = viewSize.width() / 2, cy = viewSize.height() / 2;
    if (ctrl) {
        if (qtKey == Qt::Key_Equal || qtKey == Qt::Key_Plus) {
            m_store->zoomTo(m_store->zoom() * 1.25, cx, cy);
            return true;
        }
        if (qtKey == Qt::Key_Minus) {
            m_store->zoomTo(m_store->zoom() / 1.25, cx, cy);
            return true;
        }
        if (qtKey == Qt::Key_0) {
            m_store->zoomTo(1, cx, cy);
            return true;
        }
        if (qtKey == Qt::Key_Space) {
            m_spaceDown = true;
            return true;
        }
    } else {
        if (qtKey == Qt::Key_Space) {
            m_spaceDown = true;
            return true;
        }
        // Shift+1 arrives as "!" on a US layout.
        if (shift && (qtKey == Qt::Key_Exclam || (qtKey == Qt::Key_1))) {
            m_store->zoomFit();
            return true;
        }
    }
    // Only keys that are not view shortcuts get here. One without a PgWbKey is declined without
    // asking the store.
    const std::optional<PgWbKey> k = key(qtKey, text);
    return k && m_store->toolKey(*k, ctrl, shift);
}

bool PgWbCanvasInput::keyUp(int qtKey)
{
    // Needs no store, so releasing Space is noticed even when none is set.
    if (qtKey != Qt::Key_Space)
        return false;
    m_spaceDown = false;
    return true;
}

// Named keys go by their code, letters by the text they produce, so letters follow the keyboard
// layout. Anything else gives nullopt.
std::optional<PgWbKey> PgWbCanvasInput::key(int qtKey, const QString &text)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return PgWbKey::deleteKey;
    case Qt::Key_Escape:
        return PgWbKey::escape;
    case Qt::Key_Left:
        return PgWbKey::arrowLeft;
    case Qt::Key_Right:
        return PgWbKey::arrowRight;
    case Qt::Key_Down:
        return PgWbKey::arrowDown;
    case Qt::Key_Up:
        return PgWbKey::arrowUp;
    default:
        break;
    }
    static const QHash<QString, PgWbKey> letters = {
        {QStringLiteral("z"), PgWbKey::letterZ}, {QStringLiteral("y"), PgWbKey::letterY},
        {QStringLiteral("a"), PgWbKey::letterA}, {QStringLiteral("c"), PgWbKey::letterC},
        {QStringLiteral("x"), PgWbKey::letterX}, {QStringLiteral("v"), PgWbKey::letterV},
        {QStringLiteral("d"), PgWbKey::letterD}, {QStringLiteral("h"), PgWbKey::letterH},
        {QStringLiteral("n"), PgWbKey::letterN}, {QStringLiteral("p"), PgWbKey::letterP},
        {QStringLiteral("e"), PgWbKey::letterE}, {QStringLiteral("t"), PgWbKey::letterT}};
    // With Ctrl held the event's text is a control character; the key code still names the letter.
    QString t = text.toLower();
    // For Ctrl+Z the text is U+001A, so the letter comes from the code: Key_Z - Key_A is 25, which
    // gives "z".
    if ((t.isEmpty() || t.at(0).unicode() < 0x20) && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        t = QString(QChar(u'a' + (qtKey - Qt::Key_A)));
    const auto it = letters.constFind(t);
    if (it == letters.constEnd())
        return std::nullopt;
    return *it;
}
