#include "ShVeil.h"

#include "ShThemeState.h"
#include "TdxTheme.h"

#include <QVariantMap>

ShVeil::ShVeil(QObject *parent)
    : QObject(parent)
{
}

QColor ShVeil::color(bool pressed, const QColor &veil, const QVariant &pressedVeil)
{
    if (pressed && pressedVeil.isValid() && !pressedVeil.isNull() && pressedVeil.canConvert<QColor>())
        return pressedVeil.value<QColor>();
    return veil;
}

qreal ShVeil::opacity(bool enabled, bool pressed, bool over, qreal hover, qreal press)
{
    if (!enabled)
        return 0;
    if (pressed)
        return press;
    return over ? hover : 0;
}

ShVeil::Look ShVeil::header(bool chrome, bool dark, int theme)
{
    if (chrome) {
        // On the light classic chrome the veil darkens; on every other chrome it lightens.
        if (!dark && theme == 0)
            return {TdxTheme::argb(0x12000000), TdxTheme::argb(0x24000000), 1, 1, 0.4};
        return {TdxTheme::argb(0x1FFFFFFF), TdxTheme::argb(0x2EFFFFFF), 1, 1, 0.4};
    }
    return {dark ? QColor(Qt::white) : QColor(Qt::black), std::nullopt, 0.07, 0.14, 0.4};
}

QVariantMap ShVeil::headerVeil(bool chrome)
{
    const Look s = header(chrome, ShThemeState::dark(), ShThemeState::theme());
    return {{QStringLiteral("veil"), s.veil},
            {QStringLiteral("pressedVeil"), s.pressedVeil ? QVariant(*s.pressedVeil) : QVariant::fromValue(nullptr)},
            {QStringLiteral("hover"), s.hover},
            {QStringLiteral("press"), s.press},
            {QStringLiteral("disabledOpacity"), s.disabledOpacity}};
}
