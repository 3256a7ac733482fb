/*
 * Loads a GIF and plays it frame by frame in a Qt Quick item. start() resets the state and awaits
 * the load, schedule() decides whether the timer runs, and advance() steps one frame and schedules
 * the next. Every change that affects motion goes through schedule(), so playing, status, frame
 * count and the accessibility setting are weighed in one place. A generation number ties each load
 * to the source that asked for it.
 */
#include "MtGifImage.h"

#include "MtChatRich.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>

MtGifImage::MtGifImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Single shot because each frame has its own delay; schedule() arms it again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MtGifImage::advance);
    // The MEMBER properties have no setter to ask for a repaint, so their shared signal does it.
    connect(this, &MtGifImage::lookChanged, this, [this] { update(); });
}

void MtGifImage::setSettings(SettingsStore *settings)
{
    if (m_settings == settings)
        return;
    // Otherwise the previous store would go on triggering schedule().
    disconnect(m_settingsLink);
    m_settings = settings;
    if (settings)
        m_settingsLink = connect(settings, &SettingsStore::changed, this, &MtGifImage::schedule);
    emit settingsChanged();
    schedule();
}

void MtGifImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    // Before completion the load is left to componentComplete(), so a source set during creation
    // is fetched once.
    if (isComponentComplete())
        start();
}

void MtGifImage::setPlaying(bool on)
{
    if (m_playing == on)
        return;
    m_playing = on;
    emit playingChanged();
    schedule();
}

void MtGifImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    start();
}

QCoro::Task<> MtGifImage::start()
{
    const int gen = ++m_gen;
    m_timer.stop();
    m_frames = {};
    m_frame = 0;
    m_status = m_source.isEmpty() ? Status::Empty : Status::Loading;
    emit statusChanged();
    update();
    if (m_source.isEmpty())
        co_return;
    // Twice the chat's GIF box, enough for a high-density screen; the item may not have its
    // size yet.
    const QSize box(440, 330);
    QPointer<MtGifImage> self(this);
    const QUrl url = m_source;
    auto outcome = co_await MtGifFetch::load(url, box);
    // The item may be gone after the wait, so self is tested before any member is touched. If
    // source B replaced A meanwhile, A's load holds 1 while m_gen is 2, and its result is dropped.
    if (!self || self->m_gen != gen)
        co_return;
    if (!outcome) {
        TdxLog::line(QStringLiteral("chat: GIF not shown (%1): %2")
                         .arg(int(outcome.error()))
                         .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        m_status = Status::Failed;
    } else {
        m_frames = std::move(*outcome);
        m_status = Status::Ready;
    }
    emit statusChanged();
    update();
    schedule();
}

void MtGifImage::schedule()
{
    const bool was = m_timer.isActive();
    if (!m_playing || m_status != Status::Ready || m_frames.frames.size() < 2 ||
        (m_settings && MtChatRich::gifStill(*m_settings)))
        m_timer.stop();
    else if (!was || !m_settings || sender() != m_settings.data())
        m_timer.start(m_frames.delays.value(m_frame, MtGifFetch::kSlowDelayMs));
    // animating has no signal of its own and is announced through frameChanged.
    if (was != m_timer.isActive())
        emit frameChanged();
}

void MtGifImage::advance()
{
    if (m_frames.frames.isEmpty())
        return;
    m_frame = (m_frame + 1) % int(m_frames.frames.size());
    emit frameChanged();
    update();
    schedule();
}

void MtGifImage::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_radius > 0) {
        QPainterPath path;
        path.addRoundedRect(box, m_radius, m_radius);
        painter->setClipPath(path);
    }
    if (m_status != Status::Ready) {
        if (m_placeholder.alpha() > 0)
            painter->fillRect(box, m_placeholder);
        return;
    }
    // Ready implies at least one frame, since decode() fails on none, and start() resets m_frame
    // to 0.
    const QImage &image = m_frames.frames.at(m_frame);
    QSizeF drawn =
        QSizeF(image.size()).scaled(box.size(), m_crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Centred on the box: a 200 x 100 image in a 100 x 100 box is drawn 100 x 50 at y 25, or with
    // crop 200 x 100 at x -50.
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    // Intersecting keeps the rounded corners set above; replacing the clip would lose them.
    if (m_crop)
        painter->setClipRect(box, Qt::IntersectClip);
    painter->drawImage(target, image);
}
