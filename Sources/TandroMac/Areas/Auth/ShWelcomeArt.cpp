#include "ShWelcomeArt.h"

#include "ShRoundFill.h"
#include "ShSignInLook.h"
#include "TdxTheme.h"

#include <QPainter>

ShWelcomeArt::ShWelcomeArt(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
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

void ShWelcomeArt::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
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
