#pragma once
// The sharer's annotation toolbar: its fixed dark colours, its cells in order, and which cell is
// lit for a tool.

#include "TdxRoles.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>


class ScAnnotateBarLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background MEMBER m_background CONSTANT)
    Q_PROPERTY(QColor border MEMBER m_border CONSTANT)
    Q_PROPERTY(QColor highlight MEMBER m_highlight CONSTANT)
    Q_PROPERTY(QColor hover MEMBER m_hover CONSTANT)
    Q_PROPERTY(QColor closeFill MEMBER m_closeFill CONSTANT)
    Q_PROPERTY(QColor separator MEMBER m_separator CONSTANT)
    // Each cell: name (its tooltip), action, the panel it opens (empty for none), and why it
    // cannot act yet (empty when it can).
    Q_PROPERTY(QAbstractItemModel *cells READ cells CONSTANT)
    // The panels' choices: tool and name of pens and shapes (shapes four to a row), lineWidth,
    // sample and name of line widths, color and name of swatches, key, name, icon and text of
    // stamps.
    Q_PROPERTY(QAbstractItemModel *pens READ pens CONSTANT)
    Q_PROPERTY(QAbstractItemModel *widths READ widths CONSTANT)
    Q_PROPERTY(QList<int> fontSizes READ fontSizes CONSTANT)
    Q_PROPERTY(QAbstractItemModel *shapes READ shapes CONSTANT)
    Q_PROPERTY(QAbstractItemModel *swatches READ swatches CONSTANT)
    Q_PROPERTY(QAbstractItemModel *stamps READ stamps CONSTANT)

public:
    explicit ScAnnotateBarLook(QObject *parent = nullptr);

    QAbstractItemModel *cells() const;
    QAbstractItemModel *pens() const;
    QAbstractItemModel *widths() const;
    static QList<int> fontSizes() { return {16, 24, 32, 48}; }
    QAbstractItemModel *shapes() const;
    QAbstractItemModel *swatches() const;
    QAbstractItemModel *stamps() const;
    // A cell's icon layers; the Draw cell shows the last drawing tool's.
    Q_INVOKABLE static QVariantList icon(const QString &name, int lastDraw = 1);
    Q_INVOKABLE static QVariantList toolIcon(int tool);
    // The S-curve sample of a line width chip.
    Q_INVOKABLE static QVariantList widthIcon(double sample);
    // The tile and icon sizes of a cell for the pitch.
    Q_INVOKABLE static double tileSize(int pitch, bool close);
    Q_INVOKABLE static double iconSize(int pitch, bool close);
    // The format panel shows its font rows for the text tool, or a selection led by a text.
    Q_INVOKABLE static bool fontRows(int tool, int selectionKind);
    // Whether a cell's tile is lit while `tool` is the current tool.
    Q_INVOKABLE static bool lit(const QString &action, int tool, bool allowViewers);
    // The tile's colour: the close cell's own red, else lit, else hovered, else none.
    Q_INVOKABLE QColor tile(const QString &action, bool on, bool hovered) const;
    // Cells are this long along the bar: the strip fits the length of the shared screen's side.
    Q_INVOKABLE static int pitch(double screenLength);

private:
    QAbstractItemModel *m_cells, *m_pens, *m_widths;
    QAbstractItemModel *m_shapes, *m_swatches, *m_stamps;
    QColor m_background = TdxRoles::mtToolbar();
    QColor m_border = TdxRoles::annBarEdge();
    QColor m_highlight = TdxRoles::annBarLit();
    QColor m_hover = TdxRoles::annBarHover();
    QColor m_closeFill = TdxRoles::mtAlert();
    QColor m_separator = TdxRoles::mtToolbarLine();
};
