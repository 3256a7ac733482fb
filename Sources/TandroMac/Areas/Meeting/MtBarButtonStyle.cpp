/*
 * Holds a button's corner and plate colour, announcing changes of either through one shared
 * signal, and maps pointer and enabled state to opacities without any stored state.
 */
#include "MtBarButtonStyle.h"

MtBarButtonStyle::MtBarButtonStyle(QObject *parent)
    : QObject(parent)
{
}

MtBarButtonStyle::MtBarButtonStyle(double corner, const QColor &background, QObject *parent)
    : QObject(parent)
    , m_corner(corner)
    , m_background(background)
{
}

void MtBarButtonStyle::setCorner(double corner)
{
    // qFuzzyCompare does not work against 0, the default corner, so both sides are shifted by 1.
    if (qFuzzyCompare(m_corner + 1, corner + 1))
        return;
    m_corner = corner;
    emit changed();
}

void MtBarButtonStyle::setBackground(const QColor &background)
{
    if (m_background == background)
        return;
    m_background = background;
    emit changed();
}

double MtBarButtonStyle::washOpacity(bool pressed, bool hovered)
{
    if (pressed)
        return kPressedWash;
    return hovered ? kHoverWash : 0.0;
}

double MtBarButtonStyle::opacity(bool enabled)
{
    return enabled ? 1.0 : kDisabledOpacity;
}
