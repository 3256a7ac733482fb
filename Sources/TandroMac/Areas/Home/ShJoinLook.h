#pragma once
// The colours and sizes of the join dialog and its dialog bar. Colours follow the shell's dark
// flag when a view is built (the root view rebuilds its layers on a theme change).

#include "TdxField.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The join dialog and its dialog bar, in points.
struct ShJoinSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shJoinSizes)
    TDX_FIELD(qreal, cardWidth, 396)
    TDX_FIELD(qreal, cardRadius, 28)
    TDX_FIELD(qreal, shadowBlur, 24)
    TDX_FIELD(qreal, shadowY, 12)
    TDX_FIELD(qreal, barHeight, 34)
    TDX_FIELD(qreal, barLogo, 15)
    TDX_FIELD(qreal, barLeft, 18)
    TDX_FIELD(qreal, barGap, 6.5)
    TDX_FIELD(qreal, barFont, 11.5)
    TDX_FIELD(qreal, barCross, 10)
    TDX_FIELD(qreal, barClose, 44)
    TDX_FIELD(qreal, padTop, 26)
    TDX_FIELD(qreal, padLeading, 32)
    TDX_FIELD(qreal, padBottom, 28)
    TDX_FIELD(qreal, padTrailing, 32)
    TDX_FIELD(qreal, titleFont, 24)
    TDX_FIELD(qreal, titleGap, 18)
    TDX_FIELD(qreal, labelFont, 13)
    TDX_FIELD(qreal, labelGap, 6)
    TDX_FIELD(qreal, nameGap, 14)
    TDX_FIELD(qreal, fieldHeight, 44)
    TDX_FIELD(qreal, fieldRadius, 14)
    TDX_FIELD(qreal, idFont, 16)
    TDX_FIELD(qreal, nameFont, 14)
    TDX_FIELD(qreal, insetV, 4)
    TDX_FIELD(qreal, insetLeading, 14)
    TDX_FIELD(qreal, idTrailing, 3.5)
    TDX_FIELD(qreal, nameTrailing, 10)
    TDX_FIELD(qreal, edgeFocus, 2)
    TDX_FIELD(qreal, edgeIdle, 1.5)
    TDX_FIELD(qreal, menuButton, 28)
    TDX_FIELD(qreal, menuTrailing, 6.5)
    TDX_FIELD(qreal, chevron, 12.5)
    TDX_FIELD(qreal, checkFont, 13.5)
    TDX_FIELD(qreal, checkHeight, 32)
    TDX_FIELD(qreal, checkGap, 12)
    TDX_FIELD(qreal, warnGap, 10)
    TDX_FIELD(qreal, buttonsGap, 20)
    TDX_FIELD(qreal, buttonWidth, 112)
    TDX_FIELD(qreal, buttonHeight, 40)
    TDX_FIELD(qreal, buttonRadius, 20)
    TDX_FIELD(qreal, buttonFont, 14)
    TDX_FIELD(qreal, buttonSpacing, 12)
    TDX_FIELD(qreal, menuWidth, 220)
    TDX_FIELD(qreal, menuRadius, 8)
    TDX_FIELD(qreal, menuPad, 5)
};

// The colours of the join dialog and its dialog bar in one mode.
struct ShJoinColors
{
    Q_GADGET
    QML_VALUE_TYPE(shJoinColors)
    TDX_FIELD(QColor, backdrop, {})
    TDX_FIELD(QColor, card, {})
    TDX_FIELD(QColor, cardEdge, {})
    TDX_FIELD(QColor, shadow, {})
    TDX_FIELD(QColor, title, {})
    TDX_FIELD(QColor, label, {})
    TDX_FIELD(QColor, field, {})
    TDX_FIELD(QColor, fieldInk, {})
    TDX_FIELD(QColor, placeholder, {})
    TDX_FIELD(QColor, edgeFocus, {})
    TDX_FIELD(QColor, edgeIdle, {})
    TDX_FIELD(QColor, chevron, {})
    TDX_FIELD(QColor, joinBase, {})
    TDX_FIELD(QColor, joinInk, {})
    TDX_FIELD(QColor, joinInkOff, {})
    TDX_FIELD(QColor, veil, {})
    TDX_FIELD(QColor, cancelFill, {})
    TDX_FIELD(QColor, cancelInk, {})
    TDX_FIELD(QColor, cancelEdge, {})
    TDX_FIELD(QColor, warnInk, {})
    TDX_FIELD(QColor, menu, {})
    TDX_FIELD(QColor, menuEdge, {})
    TDX_FIELD(QColor, barFill, {})
    TDX_FIELD(QColor, barInk, {})
    TDX_FIELD(QColor, barCross, {})
};

class ShJoinLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Sizes in points.
    Q_PROPERTY(ShJoinSizes sizes READ sizes CONSTANT)

public:
    explicit ShJoinLook(QObject *parent = nullptr);

    static ShJoinSizes sizes() { return {}; }
    // The colours of the current mode.
    Q_INVOKABLE static ShJoinColors colors();
    static ShJoinColors colorsFor(bool dark);
};
