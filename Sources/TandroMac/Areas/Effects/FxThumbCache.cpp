/*
 * Hands out effect thumbnails without making the caller wait. The first request for a picture
 * returns null and queues a render; finish() stores the result on the application's thread and
 * announces it with changed(), after which the same request returns the picture. The maps have no
 * lock, so image() must be called on the application's thread too.
 */
#include "FxThumbCache.h"

#include "FxCatalog.h"
#include "FxLib.h"
#include "TdxFxThumbs.h"

#include <QCoreApplication>

#include <QPointer>
#include <QTimer>

// Created on first use and never deleted, so its destructor does not run during static destruction
// at exit.
FxThumbCache &FxThumbCache::shared()
{
    static FxThumbCache *cache = new FxThumbCache;
    return *cache;
}

FxThumbCache::FxThumbCache()
{
    // One render at a time, off the main thread.
    m_queue.setMaxThreadCount(1);
    m_queue.setObjectName(QStringLiteral("tandro.fx.thumbs"));
}

FxThumbCache::~FxThumbCache()
{
    m_queue.waitForDone();
}

// Waits for the renders only. Their results are posted, so the event loop must run before image()
// returns them.
void FxThumbCache::waitForIdle()
{
    m_queue.waitForDone();
}

QImage FxThumbCache::image(const QString &kind, const QString &id, quint32 rgb, int px)
{
    static const QHash<QString, FxKind> kinds = {
        {QStringLiteral("frame"), FxKind::frame},   {QStringLiteral("prop"), FxKind::prop},
        {QStringLiteral("animal"), FxKind::animal}, {QStringLiteral("avatar"), FxKind::avatar},
        {QStringLiteral("brow"), FxKind::brow},     {QStringLiteral("moustache"), FxKind::moustache},
        {QStringLiteral("lip"), FxKind::lip}};
    const auto k = kinds.constFind(kind);
    if (k == kinds.constEnd() || px < 8 || px > 1024)
        return {};
    const FxKind fk = *k;
    int index = 0;
    // Eyebrows and moustaches are identified by number and checked against the catalogue's count,
    // the other kinds by name. For lips the id is ignored and index 0 stands.
    if (fk == FxKind::brow || fk == FxKind::moustache) {
        bool ok = false;
        const qint64 n = id.toLongLong(&ok);
        if (!ok || n < 0 || n >= tdx_fx_count(int(fk)))
            return {};
        index = int(n);
    } else if (fk != FxKind::lip) {
        index = tdx_fx_find(int(fk), id.toUtf8().constData());
        if (index < 0)
            return {};
    }
    // Built from the index, not the id, for example "prop:4:0@96". Lip requests therefore share a
    // picture when colour and size agree.
    const QString key = QStringLiteral("%1:%2:%3@%4").arg(kind).arg(index).arg(rgb).arg(px);
    if (const auto done = m_images.constFind(key); done != m_images.constEnd())
        return *done;
    // A view may ask again on every repaint; the pending set keeps that from queueing the same
    // render twice.
    if (!m_pending.contains(key)) {
        m_pending.insert(key);
        QPointer<FxThumbCache> self(this);
        m_queue.start([self, key, fk, index, rgb, px] {
            const QImage picture = FxCatalog::thumb(fk, index, rgb, px, px);
            QMetaObject::invokeMethod(
                qApp ? static_cast<QObject *>(qApp) : nullptr,
                [self, key, picture] {
                    if (self)
                        self->finish(key, picture);
                },
                Qt::QueuedConnection);
        });
    }
    return {};
}

void FxThumbCache::finish(const QString &key, const QImage &picture)
{
    // Removed even when the render failed, so a later request can try again. A failure is not
    // announced.
    m_pending.remove(key);
    if (picture.isNull())
        return;
    QImage shown = picture;
    // A 96 pixel picture is thus shown 48 units wide, sharp on a high-density screen.
    shown.setDevicePixelRatio(2.0);
    m_images.insert(key, shown);
    // Pictures finished within 150 ms of the first share one signal: arrivals at 0, 40 and 120 ms
    // cause a single changed(). The flag is cleared before emitting, so later pictures start a new
    // timer.
    if (m_notifyQueued)
        return;
    m_notifyQueued = true;
    QTimer::singleShot(150, this, [this] {
        m_notifyQueued = false;
        emit changed();
    });
}

void FxStart::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The tier is decided by its first user (FxTier::value reads the processor's topology),
    // not here: the app installs this before its first frame.
    TdxFxThumbs::provider() = [](const QString &kind, const QString &id, quint32 rgb, int px) {
        return FxThumbCache::shared().image(kind, id, rgb, px);
    };
    // Lets listeners that asked before the provider was in place ask again.
    emit FxThumbCache::shared().changed();
}
