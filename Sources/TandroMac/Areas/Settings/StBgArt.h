#pragma once
// The picture on a background tile: the file's thumbnail scaled to fill the face and cut to
// it, asked for again whenever a video's first frame arrives.

#include "StBgThumbs.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>

class StBgArt : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    // Set by the view; no picture until it is.
    Q_PROPERTY(StBgThumbs *thumbs READ thumbs WRITE setThumbs NOTIFY thumbsChanged)

public:
    explicit StBgArt(QQuickItem *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool hasPicture() const { return !m_picture.isNull(); }
    StBgThumbs *thumbs() const { return m_thumbs; }
    void setThumbs(StBgThumbs *thumbs);

    void paint(QPainter *painter) override;

signals:
    void pathChanged();
    void pictureChanged();
    void thumbsChanged();

private:
    void fetch();

    QPointer<StBgThumbs> m_thumbs;

    QString m_path;
    QImage m_picture;
};
