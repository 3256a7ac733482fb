#pragma once
// The picture of one board or template on the whiteboards page: the picture the service carries,
// or else the drawn document once the pool has it; until then a dot grid with the title's first
// letter.

#include "PgWbThumbs.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>

class PgWbThumb : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // Where the drawn pictures come from; the views set the shared pool.
    Q_PROPERTY(PgWbThumbs *pool READ pool WRITE setPool NOTIFY poolChanged)
    Q_PROPERTY(QString boardId MEMBER m_boardId NOTIFY sourceChanged)
    Q_PROPERTY(QString stamp MEMBER m_stamp NOTIFY sourceChanged)
    // The picture the service carries for the board, a data URL; empty for none.
    Q_PROPERTY(QString thumb MEMBER m_thumb NOTIFY sourceChanged)
    Q_PROPERTY(QString templateKey MEMBER m_templateKey NOTIFY sourceChanged)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY sourceChanged)
    Q_PROPERTY(double letterSize MEMBER m_letterSize NOTIFY sourceChanged)
    Q_PROPERTY(bool dark MEMBER m_dark NOTIFY sourceChanged)
    // Corner radius the picture is clipped to.
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY sourceChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)

public:
    explicit PgWbThumb(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    bool drawn() const { return m_drawn; }
    PgWbThumbs *pool() const { return m_pool; }
    void setPool(PgWbThumbs *pool);
    static QString firstLetter(const QString &title);

signals:
    void sourceChanged();
    void drawnChanged();
    void poolChanged();

private:
    void refresh();

    QPointer<PgWbThumbs> m_pool;
    QImage m_image;
    QString m_boardId, m_stamp, m_thumb, m_templateKey, m_title;
    double m_letterSize = 44;
    double m_radius = 0;
    bool m_dark = false;
    bool m_drawn = false;
};
