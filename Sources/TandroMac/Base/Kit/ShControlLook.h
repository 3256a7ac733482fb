#pragma once
// The colours, symbols and texts of the shell's message bars, alert, warning card, check box
// and menu row, chosen by the shell's dark flag when a view is built.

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
    Q_PROPERTY(qreal spacing MEMBER spacing)
    Q_PROPERTY(qreal iconSize MEMBER iconSize)
    Q_PROPERTY(qreal textSize MEMBER textSize)
    Q_PROPERTY(qreal closeGlyphSize MEMBER closeGlyphSize)
    Q_PROPERTY(qreal closeSize MEMBER closeSize)
    Q_PROPERTY(qreal closeRadius MEMBER closeRadius)
    Q_PROPERTY(qreal padLeading MEMBER padLeading)
    Q_PROPERTY(qreal minHeight MEMBER minHeight)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal border MEMBER border)

public:
    qreal spacing = 12;
    qreal iconSize = 15;
    qreal textSize = 14;
    qreal closeGlyphSize = 10;
    qreal closeSize = 30;
    qreal closeRadius = 4;
    qreal padLeading = 14;
    qreal minHeight = 48;
    qreal radius = 4;
    qreal border = 1;
};

// The warning card, in points.
struct ShWarnCardSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shWarnCardSizes)
    Q_PROPERTY(qreal spacing MEMBER spacing)
    Q_PROPERTY(qreal iconSize MEMBER iconSize)
    Q_PROPERTY(qreal textSize MEMBER textSize)
    Q_PROPERTY(qreal padTop MEMBER padTop)
    Q_PROPERTY(qreal padLeading MEMBER padLeading)
    Q_PROPERTY(qreal padBottom MEMBER padBottom)
    Q_PROPERTY(qreal padTrailing MEMBER padTrailing)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal border MEMBER border)

public:
    qreal spacing = 9;
    qreal iconSize = 14;
    qreal textSize = 12.5;
    qreal padTop = 8;
    qreal padLeading = 10;
    qreal padBottom = 8;
    qreal padTrailing = 12;
    qreal radius = 12;
    qreal border = 1;
};

// The check box, in points.
struct ShCheckBoxSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shCheckBoxSizes)
    Q_PROPERTY(qreal spacing MEMBER spacing)
    Q_PROPERTY(qreal box MEMBER box)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal border MEMBER border)
    Q_PROPERTY(qreal checkSize MEMBER checkSize)

public:
    qreal spacing = 8;
    qreal box = 20;
    qreal radius = 4;
    qreal border = 1;
    qreal checkSize = 11;
};

// A menu row, in points.
struct ShMenuRowSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shMenuRowSizes)
    Q_PROPERTY(qreal spacing MEMBER spacing)
    Q_PROPERTY(qreal dot MEMBER dot)
    Q_PROPERTY(qreal textSize MEMBER textSize)
    Q_PROPERTY(qreal minGap MEMBER minGap)
    Q_PROPERTY(qreal glyphSize MEMBER glyphSize)
    Q_PROPERTY(qreal padLeading MEMBER padLeading)
    Q_PROPERTY(qreal padTrailing MEMBER padTrailing)
    Q_PROPERTY(qreal height MEMBER height)
    Q_PROPERTY(qreal focusRadius MEMBER focusRadius)

public:
    qreal spacing = 8;
    qreal dot = 8;
    qreal textSize = 13;
    qreal minGap = 8;
    qreal glyphSize = 11;
    qreal padLeading = 16;
    qreal padTrailing = 14;
    qreal height = 32;
    qreal focusRadius = 4;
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
