#pragma once
// The stage's own small symbols that the shell's icon set lacks (muted microphone, smiling
// face, info and exclamation marks, and the status and security card symbols), drawn as vector
// outlines in a 24-point design box scaled to the item.

#include "TdxRoles.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>

class MtStageIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY changed)

public:
    explicit MtStageIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal size() const { return m_size; }
    void setSize(qreal size);

    // The outline in the 24 x 24 box; stroked parts come back as outlines too. Empty for an
    // unknown name.
    static QPainterPath path(const QString &name);
    static bool known(const QString &name) { return !path(name).isEmpty(); }

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_name;
    QColor m_color = TdxRoles::stageArtDefaultInk();
    qreal m_size = 12;
};
