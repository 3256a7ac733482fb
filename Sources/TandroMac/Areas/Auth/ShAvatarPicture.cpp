/*
 * Fetches a picture over the network and paints it inside a rounded shape. A changed source
 * cancels the running download, drops the old picture and starts the next one. Only a download
 * that succeeds and decodes fills the image, which signals the loaded state and asks for a
 * repaint.
 */
#include "ShAvatarPicture.h"

#include "ShRoundFill.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTimeoutMs = 20000;

QNetworkAccessManager &pictureNetwork()
{
    static QNetworkAccessManager *manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

ShAvatarPicture::ShAvatarPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

ShAvatarPicture::~ShAvatarPicture()
{
    if (m_reply)
        m_reply->abort();
}

void ShAvatarPicture::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    load();
}

void ShAvatarPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void ShAvatarPicture::load()
{
    // abort() emits finished at once, while m_reply still names this reply, so it is the handler's
    // error check that turns the cancelled download away.
    if (m_reply)
        m_reply->abort();
    const bool hadImage = !m_image.isNull();
    m_image = QImage();
    if (hadImage) {
        emit loadedChanged();
        update();
    }
    if (!m_source.isValid() || m_source.isEmpty())
        return;
    QNetworkRequest request(m_source);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = pictureNetwork().get(request);
    m_reply = reply;
    QPointer<ShAvatarPicture> self(this);
    // The reply is the context object, not the item, so deleteLater() runs even after the item is
    // gone. The m_reply test drops an answer that a newer request has overtaken.
    connect(reply, &QNetworkReply::finished, reply, [self, reply] {
        reply->deleteLater();
        if (!self || self->m_reply != reply || reply->error() != QNetworkReply::NoError)
            return;
        QImage image;
        if (!image.loadFromData(reply->readAll()))
            return;
        self->m_image = image;
        emit self->loadedChanged();
        self->update();
    });
}

QRectF ShAvatarPicture::coverSource(const QSizeF &size, const QSizeF &box)
{
    if (size.isEmpty() || box.isEmpty())
        return {};
    // The larger ratio makes both sides cover. A 200 x 100 image in a 50 x 50 box gives scale 0.5,
    // a 100 x 100 part and its corner at (50, 0).
    const qreal scale = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF part(box.width() / scale, box.height() / scale);
    return QRectF(QPointF((size.width() - part.width()) / 2, (size.height() - part.height()) / 2), part);
}

void ShAvatarPicture::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QRectF bounds = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(ShRoundFill::shape(bounds, m_radius));
    painter->drawImage(bounds, m_image, coverSource(m_image.size(), bounds.size()));
}
