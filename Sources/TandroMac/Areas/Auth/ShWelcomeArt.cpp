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

QList<ShWelcomeArt::Circle> ShWelcomeArt::circles()
{
    const QVariantMap m = ShSignInLook::landing();
    auto at = [&](const char *name) {
        return m.value(QLatin1String(name)).toReal();
    };
    return {{{at("largeX"), at("largeY")}, at("largeD"), ShSignInLook::DecoLarge},
            {{at("middleX"), at("middleY")}, at("middleD"), ShSignInLook::DecoMiddle},
            {{at("smallX"), at("smallY")}, at("smallD"), ShSignInLook::DecoSmall}};
}

QRectF ShWelcomeArt::box(const QRectF &bounds)
{
    const QVariantMap m = ShSignInLook::landing();
    const qreal w = m.value(QStringLiteral("decoWidth")).toReal();
    const qreal h = m.value(QStringLiteral("decoHeight")).toReal();
    return QRectF(bounds.right() - w, bounds.top(), w, h);
}

void ShWelcomeArt::drawIn(QPainter *painter, const QRectF &bounds) const
{
    const qreal radius = ShSignInLook::landing().value(QStringLiteral("cardRadius")).toReal();
    const QPainterPath card = ShRoundFill::shape(bounds, radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(TdxTheme::gradient(TdxTheme::WelcomeCard).over(bounds));
    painter->drawPath(card);

    const QRectF deco = box(bounds);
    QPainterPath clip;
    clip.addRect(deco);
    painter->setClipPath(card.intersected(clip));
    for (const Circle &c : circles()) {
        painter->setBrush(ShSignInLook::colorFor(static_cast<ShSignInLook::Role>(c.role), false));
        const qreal r = c.diameter / 2;
        painter->drawEllipse(deco.topLeft() + c.centre, r, r);
    }
}

QSGNode *ShWelcomeArt::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The picture follows the theme's gradient and circle colours.
    const TdxGradient gradient = TdxTheme::gradient(TdxTheme::WelcomeCard);
    QString key =
        QStringLiteral("welcome|%1").arg(ShSignInLook::landing().value(QStringLiteral("cardRadius")).toReal());
    for (const QGradientStop &stop : gradient.stops)
        key += QStringLiteral("|%1:%2").arg(stop.first).arg(ShSceneArt::colourKey(stop.second));
    for (const Circle &c : circles())
        key += QLatin1Char('|') +
               ShSceneArt::colourKey(ShSignInLook::colorFor(static_cast<ShSignInLook::Role>(c.role), false));
    return ShSceneArt::whole(old, this, key,
                             [this](QPainter *painter, const QRectF &bounds) { drawIn(painter, bounds); });
}

void ShWelcomeArt::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}
