/*
 * Paints the welcome card: a gradient with decorative circles in one corner. Everything the
 * drawing needs is first gathered into a self-contained value with a key describing it. That value
 * is used twice, once to draw ahead when the item is complete and again when the scene graph asks
 * for the node, both under the same key while the theme is unchanged.
 */
#include "ShWelcomeArt.h"

#include "ShRoundFill.h"
#include "ShSceneArt.h"
#include "ShSignInLook.h"
#include "TdxTheme.h"

#include <QPainter>

ShWelcomeArt::ShWelcomeArt(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

ShWelcomeArt::~ShWelcomeArt()
{
    ShSceneArt::dropAhead(this);
}

QList<ShWelcomeArt::Circle> ShWelcomeArt::circles()
{
    const ShLandingSizes m = ShSignInLook::landing();
    return {{{m.largeX, m.largeY}, m.largeD, ShSignInLook::DecoLarge},
            {{m.middleX, m.middleY}, m.middleD, ShSignInLook::DecoMiddle},
            {{m.smallX, m.smallY}, m.smallD, ShSignInLook::DecoSmall}};
}

QRectF ShWelcomeArt::box(const QRectF &bounds)
{
    const ShLandingSizes m = ShSignInLook::landing();
    // Anchored to the right edge: on a card 600 wide with a box 200 wide, the box starts at x 400.
    return QRectF(bounds.right() - m.decoWidth, bounds.top(), m.decoWidth, m.decoHeight);
}

void ShWelcomeArt::drawIn(QPainter *painter, const QRectF &bounds) const
{
    look().draw(painter, bounds);
}

ShWelcomeArt::Look ShWelcomeArt::look()
{
    Look look;
    look.radius = ShSignInLook::landing().cardRadius;
    look.gradient = TdxTheme::gradient(TdxTheme::WelcomeCard);
    // The picture follows the theme's gradient and circle colours.
    look.key = QStringLiteral("welcome|%1").arg(look.radius);
    // Each gradient stop and circle colour joins the key, so a theme change gives a different one.
    // Any new input that varies the drawing has to be added too.
    for (const QGradientStop &stop : look.gradient.stops)
        look.key += QStringLiteral("|%1:%2").arg(stop.first).arg(ShSceneArt::colourKey(stop.second));
    for (const Circle &c : circles()) {
        // The mode is fixed to false because the landing looks the same in light and dark.
        const QColor colour = ShSignInLook::colorFor(static_cast<ShSignInLook::Role>(c.role), false);
        look.circles.append({c, colour});
        look.key += QLatin1Char('|') + ShSceneArt::colourKey(colour);
    }
    return look;
}

void ShWelcomeArt::Look::draw(QPainter *painter, const QRectF &bounds) const
{
    const QPainterPath card = ShRoundFill::shape(bounds, radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient.over(bounds));
    painter->drawPath(card);

    const QRectF deco = box(bounds);
    QPainterPath clip;
    clip.addRect(deco);
    // Set after the card is filled, so the clip cuts only the circles.
    painter->setClipPath(card.intersected(clip));
    for (const auto &[c, colour] : circles) {
        painter->setBrush(colour);
        const qreal r = c.diameter / 2;
        painter->drawEllipse(deco.topLeft() + c.centre, r, r);
    }
}

void ShWelcomeArt::drawAhead()
{
    const Look now = look();
    // The look is captured by copy because the drawing may run after this function has returned;
    // updatePaintNode() can capture by reference.
    ShSceneArt::drawAhead(this, now.key, [now](QPainter *painter, const QRectF &bounds) { now.draw(painter, bounds); });
}

void ShWelcomeArt::componentComplete()
{
    QQuickItem::componentComplete();
    drawAhead();
}

QSGNode *ShWelcomeArt::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const Look now = look();
    return ShSceneArt::whole(old, this, now.key,
                             [&now](QPainter *painter, const QRectF &bounds) { now.draw(painter, bounds); });
}

void ShWelcomeArt::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A pure move keeps the picture; only a new size needs a repaint.
    if (newGeometry.size() != oldGeometry.size())
        update();
}
