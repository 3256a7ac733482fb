#pragma once
// The Activity Center's two empty-state drawings, the party popper and the gift box, drawn from
// fixed paths in a 100-unit square scaled to the item. The same colours in light and dark.

#include <QQmlEngine>
#include <QQuickPaintedItem>

class PgActivityArt : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString art READ art WRITE setArt NOTIFY artChanged)

public:
    explicit PgActivityArt(QQuickItem *parent = nullptr);

    QString art() const { return m_art; }
    void setArt(const QString &art);
    void paint(QPainter *painter) override;

signals:
    void artChanged();

private:
    QString m_art;
};
