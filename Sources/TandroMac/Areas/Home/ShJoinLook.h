#pragma once
// The colours and sizes of the join dialog and its dialog bar. Colours follow the shell's dark
// flag when a view is built (the root view rebuilds its layers on a theme change).

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The join dialog and its dialog bar, in points.
struct ShJoinSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shJoinSizes)
    Q_PROPERTY(qreal cardWidth MEMBER cardWidth)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius)
    Q_PROPERTY(qreal shadowBlur MEMBER shadowBlur)
    Q_PROPERTY(qreal shadowY MEMBER shadowY)
    Q_PROPERTY(qreal barHeight MEMBER barHeight)
    Q_PROPERTY(qreal barLogo MEMBER barLogo)
    Q_PROPERTY(qreal barLeft MEMBER barLeft)
    Q_PROPERTY(qreal barGap MEMBER barGap)
    Q_PROPERTY(qreal barFont MEMBER barFont)
    Q_PROPERTY(qreal barCross MEMBER barCross)
    Q_PROPERTY(qreal barClose MEMBER barClose)
    Q_PROPERTY(qreal padTop MEMBER padTop)
    Q_PROPERTY(qreal padLeading MEMBER padLeading)
    Q_PROPERTY(qreal padBottom MEMBER padBottom)
    Q_PROPERTY(qreal padTrailing MEMBER padTrailing)
    Q_PROPERTY(qreal titleFont MEMBER titleFont)
    Q_PROPERTY(qreal titleGap MEMBER titleGap)
    Q_PROPERTY(qreal labelFont MEMBER labelFont)
    Q_PROPERTY(qreal labelGap MEMBER labelGap)
    Q_PROPERTY(qreal nameGap MEMBER nameGap)
    Q_PROPERTY(qreal fieldHeight MEMBER fieldHeight)
    Q_PROPERTY(qreal fieldRadius MEMBER fieldRadius)
    Q_PROPERTY(qreal idFont MEMBER idFont)
    Q_PROPERTY(qreal nameFont MEMBER nameFont)
    Q_PROPERTY(qreal insetV MEMBER insetV)
    Q_PROPERTY(qreal insetLeading MEMBER insetLeading)
    Q_PROPERTY(qreal idTrailing MEMBER idTrailing)
    Q_PROPERTY(qreal nameTrailing MEMBER nameTrailing)
    Q_PROPERTY(qreal edgeFocus MEMBER edgeFocus)
    Q_PROPERTY(qreal edgeIdle MEMBER edgeIdle)
    Q_PROPERTY(qreal menuButton MEMBER menuButton)
    Q_PROPERTY(qreal menuTrailing MEMBER menuTrailing)
    Q_PROPERTY(qreal chevron MEMBER chevron)
    Q_PROPERTY(qreal checkFont MEMBER checkFont)
    Q_PROPERTY(qreal checkHeight MEMBER checkHeight)
    Q_PROPERTY(qreal checkGap MEMBER checkGap)
    Q_PROPERTY(qreal warnGap MEMBER warnGap)
    Q_PROPERTY(qreal buttonsGap MEMBER buttonsGap)
    Q_PROPERTY(qreal buttonWidth MEMBER buttonWidth)
    Q_PROPERTY(qreal buttonHeight MEMBER buttonHeight)
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius)
    Q_PROPERTY(qreal buttonFont MEMBER buttonFont)
    Q_PROPERTY(qreal buttonSpacing MEMBER buttonSpacing)
    Q_PROPERTY(qreal menuWidth MEMBER menuWidth)
    Q_PROPERTY(qreal menuRadius MEMBER menuRadius)
    Q_PROPERTY(qreal menuPad MEMBER menuPad)

public:
    qreal cardWidth = 396;
    qreal cardRadius = 28;
    qreal shadowBlur = 24;
    qreal shadowY = 12;
    qreal barHeight = 34;
    qreal barLogo = 15;
    qreal barLeft = 18;
    qreal barGap = 6.5;
    qreal barFont = 11.5;
    qreal barCross = 10;
    qreal barClose = 44;
    qreal padTop = 26;
    qreal padLeading = 32;
    qreal padBottom = 28;
    qreal padTrailing = 32;
    qreal titleFont = 24;
    qreal titleGap = 18;
    qreal labelFont = 13;
    qreal labelGap = 6;
    qreal nameGap = 14;
    qreal fieldHeight = 44;
    qreal fieldRadius = 14;
    qreal idFont = 16;
    qreal nameFont = 14;
    qreal insetV = 4;
    qreal insetLeading = 14;
    qreal idTrailing = 3.5;
    qreal nameTrailing = 10;
    qreal edgeFocus = 2;
    qreal edgeIdle = 1.5;
    qreal menuButton = 28;
    qreal menuTrailing = 6.5;
    qreal chevron = 12.5;
    qreal checkFont = 13.5;
    qreal checkHeight = 32;
    qreal checkGap = 12;
    qreal warnGap = 10;
    qreal buttonsGap = 20;
    qreal buttonWidth = 112;
    qreal buttonHeight = 40;
    qreal buttonRadius = 20;
    qreal buttonFont = 14;
    qreal buttonSpacing = 12;
    qreal menuWidth = 220;
    qreal menuRadius = 8;
    qreal menuPad = 5;
};

// The colours of the join dialog and its dialog bar in one mode.
struct ShJoinColors
{
    Q_GADGET
    QML_VALUE_TYPE(shJoinColors)
    Q_PROPERTY(QColor backdrop MEMBER backdrop)
    Q_PROPERTY(QColor card MEMBER card)
    Q_PROPERTY(QColor cardEdge MEMBER cardEdge)
    Q_PROPERTY(QColor shadow MEMBER shadow)
    Q_PROPERTY(QColor title MEMBER title)
    Q_PROPERTY(QColor label MEMBER label)
    Q_PROPERTY(QColor field MEMBER field)
    Q_PROPERTY(QColor fieldInk MEMBER fieldInk)
    Q_PROPERTY(QColor placeholder MEMBER placeholder)
    Q_PROPERTY(QColor edgeFocus MEMBER edgeFocus)
    Q_PROPERTY(QColor edgeIdle MEMBER edgeIdle)
    Q_PROPERTY(QColor chevron MEMBER chevron)
    Q_PROPERTY(QColor joinBase MEMBER joinBase)
    Q_PROPERTY(QColor joinInk MEMBER joinInk)
    Q_PROPERTY(QColor joinInkOff MEMBER joinInkOff)
    Q_PROPERTY(QColor veil MEMBER veil)
    Q_PROPERTY(QColor cancelFill MEMBER cancelFill)
    Q_PROPERTY(QColor cancelInk MEMBER cancelInk)
    Q_PROPERTY(QColor cancelEdge MEMBER cancelEdge)
    Q_PROPERTY(QColor warnInk MEMBER warnInk)
    Q_PROPERTY(QColor menu MEMBER menu)
    Q_PROPERTY(QColor menuEdge MEMBER menuEdge)
    Q_PROPERTY(QColor barFill MEMBER barFill)
    Q_PROPERTY(QColor barInk MEMBER barInk)
    Q_PROPERTY(QColor barCross MEMBER barCross)

public:
    QColor backdrop;
    QColor card;
    QColor cardEdge;
    QColor shadow;
    QColor title;
    QColor label;
    QColor field;
    QColor fieldInk;
    QColor placeholder;
    QColor edgeFocus;
    QColor edgeIdle;
    QColor chevron;
    QColor joinBase;
    QColor joinInk;
    QColor joinInkOff;
    QColor veil;
    QColor cancelFill;
    QColor cancelInk;
    QColor cancelEdge;
    QColor warnInk;
    QColor menu;
    QColor menuEdge;
    QColor barFill;
    QColor barInk;
    QColor barCross;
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
