#include "TdxRoles.h"

#include "ShThemeState.h"

TdxRoles::TdxRoles(QObject *parent)
    : QObject(parent)
{
    connect(&ShThemeState::notifier(), &ShThemeState::changed, this, &TdxRoles::changed);
}

QColor TdxRoles::of(quint32 light, quint32 dark)
{
    // A fixed role never asks for the mode, so it reads the same off the main thread too.
    if (light == dark)
        return colour(light);
    return colour(ShThemeState::dark() ? dark : light);
}

QColor TdxRoles::colour(quint32 value)
{
    if (value <= 0xFFFFFFu)
        return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return QColor::fromRgba(value);
}
