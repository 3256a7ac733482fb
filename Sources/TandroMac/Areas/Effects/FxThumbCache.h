#pragma once
// Effect thumbnails for the settings pages: rendered one at a time on the queue
// "tandro.fx.thumbs", handed out on the main thread, `changed` emitted (coalesced) when new
// ones are ready. Entries live for the run.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

class FxThumbCache final : public QObject
{
    Q_OBJECT

public:
    static FxThumbCache &shared();
    FxThumbCache();
    ~FxThumbCache() override;

    // Main thread. The finished picture, or null while it renders or for a bad request.
    QImage image(const QString &kind, const QString &id, quint32 rgb, int px);
    // Blocks until every queued render has finished (tests and shutdown).
    void waitForIdle();

signals:
    // New pictures are ready, or the provider was installed: views ask again.
    void changed();

private:
    void finish(const QString &key, const QImage &picture);

    QHash<QString, QImage> m_images;
    QSet<QString> m_pending;
    bool m_notifyQueued = false;
    QThreadPool m_queue;
};

// Installs the thumbnail provider once (main thread); the shared cache announces it (`changed`).
namespace FxStart {
void install();
}
