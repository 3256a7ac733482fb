/*
 * Binds one board store at a time to a Qt Quick item and feeds it the item's mouse, wheel, pinch
 * and key events through m_input. store() picks the current source on each call, while m_attached
 * remembers the store that has this item as its surface, so a change of source has to go through
 * attach(). Painting gathers the view state and selection into a frame for the layer or the
 * renderer. Inline editing runs from wbOpenEditor(), which fills the editor properties, to
 * wbCloseEditor(), which returns the typed text.
 */
#include "PgWbCanvasItem.h"
#include "PgWb.h"

#include "PgWbEditor.h"
#include "PgWbMeeting.h"
#include "PgWbRender.h"
#include "PgWbStore.h"
#include "TdxArt.h"
#include "TdxRoles.h"

#include <QCryptographicHash>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>

#include <algorithm>

PgWbCanvasItem::PgWbCanvasItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setAntialiasing(true);
    setOpaquePainting(true);
    setFlag(ItemIsFocusScope);
    // Keys on the board itself are shortcuts and tool keys; text is typed into the inline editor,
    // a separate view in QML.
    setFlag(ItemAcceptsInputMethod, false);
    setActiveFocusOnTab(true);
    // A big board's picture drawn on the layer's thread is shown on the next frame.
    m_layer.onReady(this, [this] { update(); });
}

PgWbCanvasItem::~PgWbCanvasItem()
{
    // Takes this item off the store, which would otherwise keep a destroyed item as its surface.
    detach();
}

// A live board wins over an editor, and an editor over a directly set store. An editor that has no
// store yet gives null and does not fall back to m_store.
PgWbStore *PgWbCanvasItem::store() const
{
    if (m_live)
        return &m_live->store();
    if (m_editor)
        return m_editor->store();
    return m_store;
}

// A live board takes input only while it runs; an editor's board while it is open.
bool PgWbCanvasItem::acting() const
{
    const PgWbStore *s = store();
    if (!s)
        return false;
    return m_live ? m_live->active() : s->open();
}

void PgWbCanvasItem::detach()
{
    m_layer.clear();
    // Another canvas may have become the store's surface since; that one must stay in place.
    if (m_attached && m_attached->surface() == this)
        m_attached->setSurface(nullptr);
    m_attached = nullptr;
}

void PgWbCanvasItem::attach(PgWbStore *s)
{
    // Runs even when the store is the same one, so the layer's kept picture is dropped each time.
    detach();
    m_input.setStore(s);
    if (s) {
        s->setSurface(this);
        // The view size goes in before fitIfDue(), the same order geometryChange() keeps.
        s->setViewSize(size());
        m_attached = s;
        s->fitIfDue();
    }
    // The editor property uses this signal as its notifier too, so it goes out for every kind of
    // source.
    emit liveChanged();
    update();
}

void PgWbCanvasItem::setLive(PgWbMeeting *live)
{
    if (m_live == live)
        return;
    m_live = live;
    // Attaches whatever store() now picks, so setting live to null falls back to the editor's
    // store or the direct one.
    attach(store());
}

void PgWbCanvasItem::setEditor(PgWbEditor *editor)
{
    if (m_editor == editor)
        return;
    // Without this the former editor would go on repainting and re-attaching this canvas.
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) {
        connect(m_editor, &PgWbEditor::changed, this, [this] { update(); });
        // The view may hand the editor its store after the canvas took the editor.
        for (auto signal : {&PgWbEditor::storeChanged, &PgWbEditor::liveChanged})
            connect(m_editor, signal, this, [this] {
                // Either signal can arrive with the store unchanged; attaching again would throw
                // away the kept picture for nothing.
                if (store() != m_attached)
                    attach(store());
            });
    }
    attach(store());
}

void PgWbCanvasItem::setStore(PgWbStore *s)
{
    m_store = s;
    attach(store());
}

void PgWbCanvasItem::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
    update();
}

int PgWbCanvasItem::elementCount() const
{
    const PgWbStore *s = store();
    return s ? int(s->wb().elements.size()) : 0;
}

QString PgWbCanvasItem::boardDigest() const
{
    const PgWbStore *s = store();
    if (!s)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Elements are hashed in list order, so the same elements in another order give another
    // digest. Title and background do not count.
    for (const PgWbElement &e : s->wb().elements)
        hash.addData(PgWbOp::encode(PgWbOp::Add{{e}}).toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QPointF PgWbCanvasItem::toBoard(QPointF view) const
{
    return m_input.toBoard(view);
}

QPointF PgWbCanvasItem::toView(QPointF board) const
{
    const PgWbStore *s = store();
    if (!s)
        return board;
    // The floor keeps a zoom of 0 from collapsing every point onto the origin. With pan 100 and
    // zoom 2, board x 150 lands at view x 100.
    const double z = std::max(s->zoom(), 0.01);
    return {(board.x() - s->panX()) * z, (board.y() - s->panY()) * z};
}

void PgWbCanvasItem::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickPaintedItem::geometryChange(now, before);
    PgWbStore *s = store();
    if (!s)
        return;
    s->setViewSize(now.size());
    s->fitIfDue();
    update();
}

void PgWbCanvasItem::paint(QPainter *painter)
{
    PgWbStore *s = store();
    if (!s)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The document and the draft are passed as pointers into the store, so the frame is good for
    // this call only.
    PgWbRender::Frame f;
    f.doc = &s->wb();
    f.zoom = s->zoom();
    f.panX = s->panX();
    f.panY = s->panY();
    f.size = size();
    f.dark = m_dark;
    f.readOnly = s->readOnly();
    f.sel = s->sel();
    f.previewOn = s->previewOn();
    f.draft = &s->draft();
    // A sticky note stays drawn under its editor; a text element is replaced by it.
    if (s->editing() && m_editorOpen && !m_editorSticky && !s->sel().isEmpty())
        f.hiddenId = s->sel().first();
    // The kept picture only moves by whole pixels; any other transform draws the frame afresh.
    if (painter->worldTransform().type() <= QTransform::TxTranslate)
        m_layer.paint(*painter, f);
    else
        PgWbRender::paintFrame(*painter, f);
}

void PgWbCanvasItem::wbOpenEditor(const PgWbElement &el)
{
    const PgWbStore *s = store();
    if (!s)
        return;
    // The floors on zoom and font size keep the editor usable on a far zoomed-out board, where its
    // text is then larger than the drawn one.
    const double z = std::max(s->zoom(), 0.05);
    const double f = std::max(z * el.fontSize, 6.0);
    m_editorSticky = el.kind == PgWbKind::sticky;
    const QPointF at((el.x - s->panX()) * z, (el.y - s->panY()) * z);
    // A sticky's editor covers the note, at least 20 by 20. A text editor is one line high and at
    // least 120 board units wide: zoom 1.5, font size 16 and width 80 give a 24 px font and a box
    // of 180 by 37.4.
    m_editorRect = m_editorSticky ? QRectF(at, QSizeF(std::max(z * el.w, 20.0), std::max(z * el.h, 20.0)))
                                  : QRectF(at, QSizeF(z * std::max(el.w, 120.0), 2 * z + 1.35 * f + 2));
    m_editorFontPx = f;
    m_editorZoom = z;
    m_editorInk = QColor::fromRgb(QRgb(m_editorSticky ? TdxArt::kBoardInk : el.stroke & 0xFFFFFF));
    // A sticky with fill 0 counts as having no colour of its own and gets the standard one.
    m_editorFill = m_editorSticky ? QColor::fromRgb(QRgb((el.fill ? el.fill : TdxArt::kBoardSticky) & 0xFFFFFF))
                                  : TdxRoles::wbTextEditorFill();
    m_editorStart = el.text;
    // Starts equal to the element's text, so closing without typing returns it unchanged.
    m_editorText = el.text;
    m_editorId = el.id;
    m_editorOpen = true;
    emit editorChanged();
    update();
}

QString PgWbCanvasItem::wbCloseEditor()
{
    if (!m_editorOpen)
        return {};
    // Cleared before the signal and the focus change: the editor losing its focus calls
    // commitEdit(), which must find it closed by then.
    m_editorOpen = false;
    const QString text = m_editorText;
    m_editorText.clear();
    m_editorStart.clear();
    emit editorChanged();
    forceActiveFocus(Qt::OtherFocusReason);
    update();
    return text;
}

void PgWbCanvasItem::commitEdit()
{
    if (PgWbStore *s = store(); s && m_editorOpen) {
        s->commitEdit();
        s->publish();
    }
}

PgWbCanvasInput::Button PgWbCanvasItem::button(Qt::MouseButton b)
{
    return b == Qt::LeftButton     ? PgWbCanvasInput::left
           : b == Qt::MiddleButton ? PgWbCanvasInput::middle
                                   : PgWbCanvasInput::other;
}

void PgWbCanvasItem::mousePressEvent(QMouseEvent *event)
{
    // An ignored press is offered to the items below, and its moves and release do not come here.
    if (!acting()) {
        event->ignore();
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    m_input.press(button(event->button()), event->position(), event->modifiers().testFlag(Qt::ShiftModifier));
    event->accept();
    // Notifies elementCount and boardDigest, which input may have changed; paint() does not emit
    // it.
    emit painted();
}

// Qt turns the second press of a double click into this event; the tool engine finds the
// double click from its own clock.
void PgWbCanvasItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void PgWbCanvasItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!acting()) {
        event->ignore();
        return;
    }
    m_input.move(event->position(), event->modifiers().testFlag(Qt::ShiftModifier));
    event->accept();
    emit painted();
}

void PgWbCanvasItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!acting()) {
        event->ignore();
        return;
    }
    m_input.release(button(event->button()), event->position(), event->modifiers().testFlag(Qt::ShiftModifier));
    event->accept();
    emit painted();
}

void PgWbCanvasItem::wheelEvent(QWheelEvent *event)
{
    if (!acting()) {
        event->ignore();
        return;
    }
    const bool precise = !event->pixelDelta().isNull();
    // A wheel notch is 120 angle units, so a delta of 240 becomes 2 steps. Devices that report
    // pixels are passed on in pixels.
    const QPointF d = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    // On macOS Qt reports Command as Control and the Control key as Meta, so either key zooms.
    const bool zoom = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (m_input.wheel(d.x(), d.y(), precise, zoom, event->position()))
        event->accept();
    else
        event->ignore();
}

bool PgWbCanvasItem::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && acting()) {
        auto *g = static_cast<QNativeGestureEvent *>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's position is in scene coordinates, while the input rules expect view
            // points.
            m_input.pinch(g->value(), mapFromScene(g->scenePosition()));
            event->accept();
            return true;
        }
    }
    return QQuickPaintedItem::event(event);
}

void PgWbCanvasItem::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // acting() is asked first, so a board that takes no input never sees the key.
    if (!acting() || !m_input.keyDown(event->key(), mods & (Qt::ControlModifier | Qt::MetaModifier),
                                      mods.testFlag(Qt::ShiftModifier), event->text(), size())) {
        event->ignore();
        return;
    }
    event->accept();
    emit painted();
}

void PgWbCanvasItem::keyReleaseEvent(QKeyEvent *event)
{
    // A held key sends repeated releases, which would make a held Space look let go. acting() is
    // not asked, so a key let go after the board stopped is still noticed.
    if (!event->isAutoRepeat() && m_input.keyUp(event->key()))
        event->accept();
    else
        event->ignore();
}

void PgWbCanvasItem::focusOutEvent(QFocusEvent *event)
{
    // The release of a held Space would go to whatever has the focus next, leaving it set here.
    m_input.focusLost();
    QQuickPaintedItem::focusOutEvent(event);
}
