#pragma once
// The tool strip's icons: small vector drawings given as path strings (a subset of the SVG path
// syntax), drawn by an item that knows each tool's pieces and the colours in use.

#include "TdxArt.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>

namespace PgWbPathData {
// M, L, h, v, C, Q, A and Z; a command that lacks a number ends the path there.
QPainterPath path(const QString &d);
} // namespace PgWbPathData

class PgWbToolIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // A tool slot (0 to 8), or 100 + n for the small icon of shape kind n.
    Q_PROPERTY(int slot MEMBER m_slot NOTIFY changed)
    Q_PROPERTY(QColor ink MEMBER m_ink NOTIFY changed)
    Q_PROPERTY(int pen MEMBER m_pen NOTIFY changed)
    Q_PROPERTY(int hl MEMBER m_hl NOTIFY changed)
    Q_PROPERTY(int paper MEMBER m_paper NOTIFY changed)

public:
    explicit PgWbToolIcon(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    int m_slot = 0;
    QColor m_ink;
    int m_pen = int(TdxArt::kBoardInk);
    int m_hl = int(TdxArt::kBoardHighlighter);
    int m_paper = int(TdxArt::kBoardSticky);
};
