#pragma once
// The picture on a background tile: the file's thumbnail scaled to fill the face and cut to
// it, asked for again whenever a video's first frame arrives.

#include <QImage>
#include <QQuickPaintedItem>

class StBgThumbs;

class StBgArt : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)

public:
    explicit StBgArt(QQuickItem *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool hasPicture() const { return !m_picture.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void pathChanged();
    void pictureChanged();

private:
    // The view makes this item itself, so it takes the app's thumbnails.
    StBgThumbs &m_thumbs;
    void fetch();

    QString m_path;
    QImage m_picture;
};
