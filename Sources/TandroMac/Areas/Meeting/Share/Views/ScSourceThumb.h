#pragma once
// A share source's still picture in the picker, letterboxed on black; redrawn when the
// picker's preview sequence moves on. Without a picture it says why.

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>

class ScPicker;

class ScSourceThumb : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScPicker *picker READ picker WRITE setPicker NOTIFY changed)
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY changed)
    Q_PROPERTY(int seq READ seq WRITE setSeq NOTIFY changed)
    // The widest picture asked of the capture: a card's thumbnail, or the preview at its own width.
    Q_PROPERTY(int maxWidth READ maxWidth WRITE setMaxWidth NOTIFY changed)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    // The picture's size, from which marks over it are fitted as the picture is.
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureChanged)

public:
    explicit ScSourceThumb(QQuickItem *parent = nullptr);
    ScPicker *picker() const { return m_picker; }
    void setPicker(ScPicker *picker);
    QString sourceId() const { return m_id; }
    void setSourceId(const QString &id);
    int seq() const { return m_seq; }
    void setSeq(int seq);
    int maxWidth() const { return m_maxWidth; }
    void setMaxWidth(int width);
    bool hasPicture() const { return !m_image.isNull(); }
    QSize pictureSize() const { return m_image.size(); }
    void paint(QPainter *painter) override;
    // What stands in for a picture that cannot be read.
    static QString placeholder(const QString &id);

signals:
    void changed();
    void pictureChanged();

private:
    void reload();

    QPointer<ScPicker> m_picker;
    QString m_id;
    int m_seq = 0;
    int m_maxWidth = 400;
    QImage m_image;
};
