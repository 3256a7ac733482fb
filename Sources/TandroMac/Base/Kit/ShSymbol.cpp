/*
 * Turns a named outline into a filled picture for one square item. The setters drop unchanged
 * values, then signal and ask for a repaint, which leads to updatePaintNode; there ShSceneArt
 * either reuses a texture or calls back into drawIn, which fills the path from shapeIn.
 */
#include "ShSymbol.h"

#include "ShSceneArt.h"
#include "TdxSymbols.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

ShSymbol::ShSymbol(QQuickItem *parent)
    : ShArtItem(parent)
{
    setImplicitSize(boxFor(m_size), boxFor(m_size));
}

qreal ShSymbol::boxFor(qreal pointSize)
{
    // Rounded up to a whole unit: the default size 13 gives 15.6, so a box of 16. A negative size
    // gives 0.
    return std::ceil(std::max<qreal>(pointSize, 0) * kBoxPerPoint);
}

void ShSymbol::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    update();
}

void ShSymbol::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(boxFor(size), boxFor(size));
    emit sizeChanged();
    update();
}

void ShSymbol::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void ShSymbol::setBold(bool bold)
{
    if (bold == m_bold)
        return;
    m_bold = bold;
    emit boldChanged();
    update();
}

QPainterPath ShSymbol::shapeIn(const QString &name, const QRectF &box, bool bold)
{
    const qreal edge = std::min(box.width(), box.height());
    if (edge <= 0)
        return {};
    const qreal scale = edge / TdxSymbols::kGrid;
    // Widths are in grid units, so 1 / scale is one unit of the box once scaled.
    const qreal width = std::max(bold ? TdxSymbols::kBold : TdxSymbols::kRegular, 1.0 / scale);
    // Round the width so nearby sizes share one cached outline.
    const qreal rounded = std::round(width * 20) / 20;
    // Points are scaled first and then moved, which centres the square drawing in an oblong box.
    QTransform t;
    t.translate(box.center().x() - edge / 2, box.center().y() - edge / 2);
    t.scale(scale, scale);
    return t.map(TdxSymbols::outline(name, rounded));
}

void ShSymbol::drawIn(QPainter *painter, const QRectF &bounds) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shapeIn(m_name, bounds, m_bold), m_color);
}

QSGNode *ShSymbol::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_name.isEmpty() || m_color.alpha() == 0)
        return ShSceneArt::nothing(old, this);
    // Identical symbols of a window share one picture.
    const QString key =
        QStringLiteral("symbol|%1|%2|").arg(ShSceneArt::colourKey(m_color)).arg(m_bold ? 1 : 0) + m_name;
    // The key leaves out the size, which whole adds. The drawing runs before whole returns, so it
    // can borrow this item.
    return ShSceneArt::whole(old, this, key,
                             [this](QPainter *painter, const QRectF &bounds) { drawIn(painter, bounds); });
}

