#pragma once
// A remote picture drawn to fill a rounded square: loaded in the background, scaled to cover
// the item with its aspect kept, the overflow cut off. Transparent while it loads and when
// loading fails, so whatever lies under it shows.

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>

class QNetworkReply;

class ShAvatarPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit ShAvatarPicture(QQuickItem *parent = nullptr);
    ~ShAvatarPicture() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool loaded() const { return !m_image.isNull(); }

    // The part of an image of `size` that covers `box` with the aspect kept, centred.
    static QRectF coverSource(const QSizeF &size, const QSizeF &box);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void radiusChanged();
    void loadedChanged();

private:
    void load();

    QUrl m_source;
    qreal m_radius = 0;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
};
