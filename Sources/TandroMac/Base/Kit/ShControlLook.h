#pragma once
// The colours, symbols and texts of the shell's message bars, alert, warning card, check box
// and menu row, chosen by the shell's dark flag when a view is built.

#include "ShControlSizes.h"

#include "ShSeverity.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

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
