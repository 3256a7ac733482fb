#pragma once
// The colours and sizes of the join dialog and its dialog bar. Colours follow the shell's dark
// flag when a view is built (the root view rebuilds its layers on a theme change).

#include "ShJoinSizes.h"
#include "TdxField.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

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
