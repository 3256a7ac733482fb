#pragma once
// The picture of one effect tile: the engine's thumbnail cut to a rounded square, fetched again
// whenever its kind, id or colour changes and whenever the engine has new thumbnails.

#include "StVideoStudio.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>

class StFxArt : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind WRITE setKind NOTIFY sourceChanged)
    Q_PROPERTY(QString itemId MEMBER m_id WRITE setItemId NOTIFY sourceChanged)
    Q_PROPERTY(int rgb MEMBER m_rgb WRITE setRgb NOTIFY sourceChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    // Set by the view: a new batch of the studio's thumbnails fetches the picture again.
    Q_PROPERTY(StVideoStudio *studio READ studio WRITE setStudio NOTIFY studioChanged)

public:
    explicit StFxArt(QQuickItem *parent = nullptr);

    void setKind(const QString &kind);
    void setItemId(const QString &id);
    void setRgb(int rgb);
    StVideoStudio *studio() const { return m_studio; }
    void setStudio(StVideoStudio *studio);
    bool hasPicture() const { return !m_picture.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void pictureChanged();
    void studioChanged();

private:
    void fetch();

    QString m_kind, m_id;
    int m_rgb = 0;
    QImage m_picture;
    QPointer<StVideoStudio> m_studio;
};
