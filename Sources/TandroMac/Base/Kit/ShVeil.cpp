/*
 * Works out the colour and strength of a button's veil. headerVeil() passes the current mode and
 * theme to header(), which depends only on its arguments, and packs the result for QML.
 */
#include "ShVeil.h"

#include "ShThemeState.h"
#include "TdxRoles.h"

#include <QVariantMap>

ShVeil::ShVeil(QObject *parent)
    : QObject(parent)
{
}

QColor ShVeil::color(bool pressed, const QColor &veil, const QVariant &pressedVeil)
{
    // A QML null can arrive as a valid variant, so isValid() alone would not catch it.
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
            return {TdxRoles::veilOnLightChrome(), TdxRoles::veilOnLightChromePressed(), 1, 1, 0.4};
        return {TdxRoles::veilOnDarkChrome(), TdxRoles::veilOnDarkChromePressed(), 1, 1, 0.4};
    }
    // This veil is opaque black or white, so the strengths thin it. The chrome veils carry their
    // own alpha and use 1: 0x12 is 18/255, also about 0.07.
    return {TdxRoles::hoverVeilFor(dark), std::nullopt, 0.07, 0.14, 0.4};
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
