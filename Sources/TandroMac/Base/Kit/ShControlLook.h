#pragma once
// The colours, symbols and texts of the shell's message bars, alert, warning card, check box
// and menu row, chosen by the shell's dark flag when a view is built.

#include "TdxField.h"

#include "ShSeverity.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// The message bar, in points.
struct ShInfoBarSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shInfoBarSizes)
    TDX_FIELD(qreal, spacing, 12)
    TDX_FIELD(qreal, iconSize, 15)
    TDX_FIELD(qreal, textSize, 14)
    TDX_FIELD(qreal, closeGlyphSize, 10)
    TDX_FIELD(qreal, closeSize, 30)
    TDX_FIELD(qreal, closeRadius, 4)
    TDX_FIELD(qreal, padLeading, 14)
    TDX_FIELD(qreal, minHeight, 48)
    TDX_FIELD(qreal, radius, 4)
    TDX_FIELD(qreal, border, 1)
};

// The warning card, in points.
struct ShWarnCardSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shWarnCardSizes)
    TDX_FIELD(qreal, spacing, 9)
    TDX_FIELD(qreal, iconSize, 14)
    TDX_FIELD(qreal, textSize, 12.5)
    TDX_FIELD(qreal, padTop, 8)
    TDX_FIELD(qreal, padLeading, 10)
    TDX_FIELD(qreal, padBottom, 8)
    TDX_FIELD(qreal, padTrailing, 12)
    TDX_FIELD(qreal, radius, 12)
    TDX_FIELD(qreal, border, 1)
};

// The check box, in points.
struct ShCheckBoxSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shCheckBoxSizes)
    TDX_FIELD(qreal, spacing, 8)
    TDX_FIELD(qreal, box, 20)
    TDX_FIELD(qreal, radius, 4)
    TDX_FIELD(qreal, border, 1)
    TDX_FIELD(qreal, checkSize, 11)
};

// A menu row, in points.
struct ShMenuRowSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shMenuRowSizes)
    TDX_FIELD(qreal, spacing, 8)
    TDX_FIELD(qreal, dot, 8)
    TDX_FIELD(qreal, textSize, 13)
    TDX_FIELD(qreal, minGap, 8)
    TDX_FIELD(qreal, glyphSize, 11)
    TDX_FIELD(qreal, padLeading, 16)
    TDX_FIELD(qreal, padTrailing, 14)
    TDX_FIELD(qreal, height, 32)
    TDX_FIELD(qreal, focusRadius, 4)
};

class ShControlLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Sizes of each control's layout, in points.
    Q_PROPERTY(ShInfoBarSizes infoBar READ infoBar CONSTANT)
    Q_PROPERTY(ShWarnCardSizes warnCard READ warnCard CONSTANT)
    Q_PROPERTY(ShCheckBoxSizes checkBox READ checkBox CONSTANT)
    Q_PROPERTY(ShMenuRowSizes menuRow READ menuRow CONSTANT)

public:
    explicit ShControlLook(QObject *parent = nullptr);

    static ShInfoBarSizes infoBar() { return {}; }
    static ShWarnCardSizes warnCard() { return {}; }
    static ShCheckBoxSizes checkBox() { return {}; }
    static ShMenuRowSizes menuRow() { return {}; }

    // A label's extent along one axis: the fixed size when given (no padding), else the
    // content plus the padding on both sides.
    Q_INVOKABLE static qreal labelExtent(const QVariant &fixed, qreal content, qreal pad);

    Q_INVOKABLE static QString severitySymbol(int severity);
    Q_INVOKABLE static QColor severityMark(int severity);
    Q_INVOKABLE static QColor severityFill(int severity);
    static QColor severityMarkFor(int severity, bool dark);
    static QColor severityFillFor(int severity, bool dark);
    Q_INVOKABLE static QColor infoText();
    Q_INVOKABLE static QColor infoBorder();
    Q_INVOKABLE static QColor plainVeil();
    Q_INVOKABLE static qreal infoTrailingPad(bool closable);

    // The modal alert's card, its outline and its texts.
    Q_INVOKABLE static QColor alertFill();
    Q_INVOKABLE static QColor alertEdge();
    Q_INVOKABLE static QColor alertInk();

    Q_INVOKABLE static QColor warnIcon();
    Q_INVOKABLE static QColor warnFill();
    Q_INVOKABLE static QColor warnEdge();

    Q_INVOKABLE static QColor checkFill(bool on);
    Q_INVOKABLE static QColor checkEdge(bool on);
    Q_INVOKABLE static QString checkValue(bool on);

    Q_INVOKABLE static QColor menuTrailing();
    Q_INVOKABLE static QColor menuHover(bool over);
    // The spoken hint of a menu row by its trailing glyph (null for none).
    Q_INVOKABLE static QString menuHint(const QVariant &trailingGlyph);
    // Keyboard activation runs a menu row only while it is enabled.
    Q_INVOKABLE static bool menuRuns(bool enabled) { return enabled; }
};
