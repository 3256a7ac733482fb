/*
 * Supplies tile pictures from a cache kept by path. Picture files are read at once on the calling
 * thread, while videos go through startVideo() to the thread pool and return to the main thread in
 * videoDone(), which fills the cache and announces the change. Adding a video takes the same
 * route, with a flag that also stores it as a background or reports the refusal.
 */
#include "StBgThumbs.h"

#include "FxVideoBg.h"
#include "SettingsStore.h"
#include "StVideo.h"
#include "TdxLog.h"
#include "FirstFrame.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

StBgThumbs::StBgThumbs(SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , decode(tandro::playback::firstVideoFrame)
    , m_settings(settings)
{
}

StBgThumbs &StBgThumbs::shared()
{
    static StBgThumbs *thumbs = new StBgThumbs(SettingsStore::shared(), QCoreApplication::instance());
    return *thumbs;
}

StBgThumbs *StBgThumbs::create(QQmlEngine *, QJSEngine *)
{
    StBgThumbs *t = &shared();
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

QImage StBgThumbs::image(const QString &path)
{
    if (const auto hit = m_cache.constFind(path); hit != m_cache.cend())
        return *hit;
    // A video skipped because backgrounds are disabled is not marked pending, so a later call can
    // still start it.
    if (FxVideoBg::isVideoPath(path)) {
        // Asked once per run: a frame that does not decode is not tried again.
        if (!m_pending.contains(path) && FxVideoBg::enabled(m_settings))
            startVideo(path, false);
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // An unreadable picture is not cached, so the next call tries the file again.
    if (!picture.isNull())
        m_cache.insert(path, picture);
    return picture;
}

void StBgThumbs::addVideo(const QString &path)
{
    if (const auto hit = m_cache.constFind(path); hit != m_cache.cend()) {
        videoDone(path, *hit, {}, true);
        return;
    }
    // Pending paths are not checked here: adding a video again decodes it anew even after an
    // earlier failure.
    startVideo(path, true);
}

void StBgThumbs::startVideo(const QString &path, bool adding)
{
    m_pending.insert(path);
    QPointer<StBgThumbs> self(this);
    // Copied on the calling thread so the worker never reads a member of this object.
    const auto read = decode;
    QThreadPool::globalInstance()->start([self, read, path, adding] {
        QString error;
        const QImage frame = read ? read(path, kVideoEdge, &error) : QImage();
        // Ending with the program: nobody is left to take the frame.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // Posted to the application object rather than to this one, which may be gone by then;
        // self is tested only once back on the main thread.
        QMetaObject::invokeMethod(
            app,
            [self, path, frame, error, adding] {
                if (self)
                    self->videoDone(path, frame, error, adding);
            },
            Qt::QueuedConnection);
    });
}

void StBgThumbs::videoDone(const QString &path, const QImage &frame, const QString &error, bool adding)
{
    const QString name = QFileInfo(path).fileName();
    if (frame.isNull()) {
        TdxLog::line(QStringLiteral("settings: Video > no first frame of ") + name + QStringLiteral(": ") + error);
        if (adding)
            emit refused(QStringLiteral("\"%1\" is not a video Tandro can play. Choose an MP4 or MOV file.").arg(name));
        return;
    }
    // A tile's request and an add can both decode the same path; only the first to arrive emits
    // changed.
    const bool fresh = !m_cache.contains(path);
    m_cache.insert(path, frame);
    if (adding)
        StVideo::keepBackground(m_settings, path);
    if (fresh)
        emit changed();
}
