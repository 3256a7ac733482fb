#include "PgWbCanvasItem.h"

#include "PgWb.h"
#include "PgWbMeeting.h"
#include "PgWbStore.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor colour(quint32 rgb, double opacity)
{
    QColor c = QColor::fromRgb(QRgb(rgb & 0xFFFFFF));
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

void drawElement(QPainter &p, const PgWbElement &e)
{
    QPen pen(colour(e.stroke, e.opacity), std::max(e.width, 0.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush fill = e.hasFill ? QBrush(colour(e.fill, e.opacity)) : QBrush(Qt::NoBrush);
    const PgWbBox b = PgWb::geomBox(e);
    const QRectF r(b.x, b.y, b.w, b.h);
    if (PgWbKinds::isPts(e.kind)) {
        QPolygonF line;
        for (const PgWbPt &pt : e.pts)
            line << QPointF(pt.x, pt.y);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        if (e.kind == PgWbKind::arrow && line.size() >= 2) {
            const QPointF tip = line.last(), from = line[line.size() - 2];
            const double a = std::atan2(tip.y() - from.y(), tip.x() - from.x()), len = 10 + e.width * 2;
            p.drawLine(tip, tip - QPointF(len * std::cos(a - 0.5), len * std::sin(a - 0.5)));
            p.drawLine(tip, tip - QPointF(len * std::cos(a + 0.5), len * std::sin(a + 0.5)));
        }
        return;
    }
    p.setPen(e.width > 0 ? pen : QPen(Qt::NoPen));
    p.setBrush(fill);
    if (e.kind == PgWbKind::ellipse)
        p.drawEllipse(r);
    else if (e.kind != PgWbKind::text)
        p.drawRoundedRect(r, e.radius, e.radius);
    if ((e.kind == PgWbKind::sticky || e.kind == PgWbKind::text) && !e.text.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(std::max(1, int(e.fontSize)));
        p.setFont(font);
        p.setPen(colour(e.stroke, e.opacity));
        const double inset = e.kind == PgWbKind::sticky ? 12 : 0;
        p.drawText(r.adjusted(inset, inset, -inset, -inset), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, e.text);
    }
}

} // namespace

PgWbCanvasItem::PgWbCanvasItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    setFlag(ItemIsFocusScope);
    setActiveFocusOnTab(true);
}

PgWbCanvasItem::~PgWbCanvasItem()
{
    if (PgWbStore *s = store(); s && s->surface == this)
        s->surface = nullptr;
}

PgWbStore *PgWbCanvasItem::store() const
{
    return m_live ? &m_live->store() : nullptr;
}

void PgWbCanvasItem::setLive(PgWbMeeting *live)
{
    if (m_live == live)
        return;
    if (PgWbStore *s = store(); s && s->surface == this)
        s->surface = nullptr;
    m_live = live;
    if (PgWbStore *s = store()) {
        s->surface = this;
        s->viewSize = size();
    }
    emit liveChanged();
    update();
}

int PgWbCanvasItem::elementCount() const
{
    const PgWbStore *s = store();
    return s ? int(s->wb.elements.size()) : 0;
}

QPointF PgWbCanvasItem::toBoard(QPointF view) const
{
    const PgWbStore *s = store();
    const double z = s && s->zoom > 0.05 ? s->zoom : 0.05;
    return s ? QPointF(view.x() / z + s->panX, view.y() / z + s->panY) : view;
}

QPointF PgWbCanvasItem::toView(QPointF board) const
{
    const PgWbStore *s = store();
    const double z = s && s->zoom > 0.05 ? s->zoom : 0.05;
    return s ? QPointF((board.x() - s->panX) * z, (board.y() - s->panY) * z) : board;
}

void PgWbCanvasItem::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickPaintedItem::geometryChange(now, before);
    PgWbStore *s = store();
    if (!s)
        return;
    s->viewSize = now.size();
    if (s->fitPending && now.width() > 0 && now.height() > 0) {
        s->fitPending = false;
        s->zoomFit();
    }
}

void PgWbCanvasItem::paint(QPainter *painter)
{
    PgWbStore *s = store();
    if (!s)
        return;
    if (s->fitPending && width() > 0 && height() > 0) {
        s->fitPending = false;
        s->viewSize = size();
        s->zoomFit();
    }
    painter->fillRect(boundingRect(), colour(s->wb.background, 1));
    painter->setRenderHint(QPainter::Antialiasing);
    const double z = s->zoom > 0.05 ? s->zoom : 0.05;
    painter->scale(z, z);
    painter->translate(-s->panX, -s->panY);
    const QString hidden = s->previewOn ? s->draft.id : QString();
    for (int i : PgWb::drawOrder(s->wb)) {
        const PgWbElement &e = s->wb.elements[i];
        if (e.id != hidden)
            drawElement(*painter, e);
    }
    if (s->previewOn)
        drawElement(*painter, s->draft);
    painter->setPen(QPen(QColor(0x0B, 0x5C, 0xFF), 1 / z, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    for (const QString &id : std::as_const(s->sel)) {
        for (const PgWbElement &e : std::as_const(s->wb.elements)) {
            if (e.id != id)
                continue;
            const PgWbBox b = PgWb::geomBox(e);
            painter->drawRect(QRectF(b.x, b.y, b.w, b.h).adjusted(-4 / z, -4 / z, 4 / z, 4 / z));
        }
    }
    emit painted();
}

void PgWbCanvasItem::pointer(int phase, QMouseEvent *event)
{
    PgWbStore *s = store();
    if (!s || !m_live || !m_live->active()) {
        event->ignore();
        return;
    }
    if (phase == 0)
        forceActiveFocus(Qt::MouseFocusReason);
    const QPointF b = toBoard(event->position());
    s->toolPointer(phase, b.x(), b.y(), event->modifiers().testFlag(Qt::ShiftModifier));
    event->accept();
    emit painted();
}

void PgWbCanvasItem::mousePressEvent(QMouseEvent *event)
{
    pointer(0, event);
}

void PgWbCanvasItem::mouseMoveEvent(QMouseEvent *event)
{
    pointer(1, event);
}

void PgWbCanvasItem::mouseReleaseEvent(QMouseEvent *event)
{
    pointer(2, event);
}

void PgWbCanvasItem::keyPressEvent(QKeyEvent *event)
{
    static const QHash<int, PgWbKey> kKeys = {
        {Qt::Key_Z, PgWbKey::letterZ},           {Qt::Key_Y, PgWbKey::letterY},
        {Qt::Key_A, PgWbKey::letterA},           {Qt::Key_C, PgWbKey::letterC},
        {Qt::Key_X, PgWbKey::letterX},           {Qt::Key_V, PgWbKey::letterV},
        {Qt::Key_D, PgWbKey::letterD},           {Qt::Key_H, PgWbKey::letterH},
        {Qt::Key_N, PgWbKey::letterN},           {Qt::Key_P, PgWbKey::letterP},
        {Qt::Key_E, PgWbKey::letterE},           {Qt::Key_T, PgWbKey::letterT},
        {Qt::Key_Escape, PgWbKey::escape},       {Qt::Key_Delete, PgWbKey::deleteKey},
        {Qt::Key_Backspace, PgWbKey::deleteKey}, {Qt::Key_Left, PgWbKey::arrowLeft},
        {Qt::Key_Right, PgWbKey::arrowRight},    {Qt::Key_Up, PgWbKey::arrowUp},
        {Qt::Key_Down, PgWbKey::arrowDown}};
    PgWbStore *s = store();
    const auto key = kKeys.constFind(event->key());
    if (!s || !m_live || !m_live->active() || key == kKeys.constEnd()) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (s->toolKey(*key, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier))) {
        event->accept();
        emit painted();
    } else {
        event->ignore();
    }
}
