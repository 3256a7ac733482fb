/*
 * Holds the current effect choice and background, and applies them to camera pictures. sync()
 * turns the settings into a choice and a wanted clip, and applyClip() then starts or stops that
 * clip on the main thread. For each picture, backgroundView() supplies the scaled background and
 * finish() or finishNv12() draws or denoises. What the threads share sits behind m_lock; the
 * scaled image, the NV12 buffer and the denoiser flag are used without it, so calls that touch
 * them must not overlap.
 */
#include "FxEngine.h"

#include "FxModelLoader.h"
#include "MtBgLibrary.h"

#include "FxEffect.h"
#include "FxLib.h"
#include "FxPicture.h"
#include "FxThumbCache.h"
#include "FxTier.h"
#include "FxVideoBg.h"
#include "PictureConvert.h"
#include "Denoise.h"

#include <cstring>
#include "CameraSettings.h"
#include "SettingsFields.h"
#include "TdxLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

namespace {

std::shared_ptr<FxVideoBg> makeClip(const QString &path, bool low, std::function<void(const QString &)> onFail)
{
    // The camera thread may hold the last reference; the clip's timers belong to the main thread.
    return std::shared_ptr<FxVideoBg>(new FxVideoBg(path, low, std::move(onFail)),
                                      [](FxVideoBg *c) { c->deleteLater(); });
}

} // namespace

FxEngine &FxEngine::shared()
{
    // Created on first use and never deleted, so the reference stays valid until the process ends.
    static FxEngine *engine = new FxEngine(SettingsStore::shared());
    return *engine;
}

FxEngine::FxEngine(SettingsStore &settings)
    : m_settings(settings)
{
    m_loader.setMaxThreadCount(1);
}

FxEngine::~FxEngine()
{
    // A picture still being prepared posts back to this engine.
    m_loader.clear();
    // clear() drops only the jobs that have not started; this waits for one already running.
    m_loader.waitForDone();
    if (m_clip)
        m_clip->stop();
}

void FxEngine::sync(bool enabled, int bgMode, const QString &bgImage)
{
    const int tier = FxTier::value(m_settings);
    if (FxModelLoader *loader = m_modelLoader.load(); loader && enabled && tier != 0)
        loader->wantModels();
    QStringList unknown;
    // When disabled, the default choice replaces the old one, so effects end through the same path
    // as a change of settings.
    FxChoice next = enabled ? FxChoice::load(m_settings, &unknown) : FxChoice{};
    int floor = 0;
    {
        std::lock_guard guard(m_lock);
        floor = m_floorLevel;
    }
    // The level is copied out under a short lock so that the library is called without it. At
    // level 2 the denoiser is off even if the setting is on.
    tdx_fx_bg_denoise_enable(next.bgDenoise && floor < 2 ? 1 : 0);
    const bool videoWanted = enabled && bgMode == 2 && FxVideoBg::isVideoPath(bgImage);
    // Wanted means the settings name a clip; on means it may also play. The difference between the
    // two leads to fallBack() below.
    const bool videoOn = videoWanted && next.bgVideo && FxVideoBg::enabled(m_settings);
    FxChoice old;
    bool first = false;
    {
        std::lock_guard guard(m_lock);
        first = !m_startAsked;
        m_startAsked = true;
        // The old choice is taken in the same locked step that stores the new one, so the
        // comparisons below see exactly what this call replaced.
        old = m_choice;
        // Once the governor has switched the background denoiser off it stays off.
        if (m_floorLevel >= 2)
            next.bgDenoise = false;
        m_choice = next;
        m_clipWanted = videoOn;
        m_clipWantedPath = bgImage;
        m_clipLow = tier == 0;
    }
    // The camera's preview syncs from its own thread, where a clip's timers would never run.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = QPointer<FxEngine>(this)] {
                // The call is queued on the application object, so Qt does not cancel it when the
                // engine goes; this check does. applyClip() reads the wanted path when it runs, so
                // the newest sync() wins.
                if (self)
                    self->applyClip();
            },
            Qt::QueuedConnection);
    else
        applyClip();
    if (first)
        QMetaObject::invokeMethod(
            this, [] { FxStart::install(); }, Qt::QueuedConnection);
    // Queued, so the settings are written on the engine's thread and not in the middle of a sync()
    // running there.
    if (videoWanted && !videoOn) {
        TdxLog::line(QStringLiteral("effects: video backgrounds are switched off - None"));
        QMetaObject::invokeMethod(
            this, [this, bgImage] { fallBack(bgImage); }, Qt::QueuedConnection);
    }
    if (enabled && bgMode == 2 && !videoWanted)
        usePicture(bgImage);
    // Only the change from a face effect to none resets the library's face state; repeated syncs
    // without one leave it alone.
    if (old.usesFace() && !next.usesFace())
        tdx_fx_face_reset();
    if (next != old)
        TdxLog::line(QStringLiteral("effects: avatar %1, sticker %2/%3, frame %4, studio %5/%6/%7")
                         .arg(next.avatar)
                         .arg(next.stickerKind)
                         .arg(next.stickerIndex)
                         .arg(next.frame)
                         .arg(next.brow.index)
                         .arg(next.moustache.index)
                         .arg(next.lip.index));
    // The list remembers what was logged, since each sync() would find the same unknown id again.
    for (const QString &id : unknown)
        if (!m_unknownLogged.contains(id)) {
            m_unknownLogged.append(id);
            TdxLog::line(QStringLiteral("effects: unknown effect ") + id + QStringLiteral(" - ignored"));
        }
    drainLog();
}

void FxEngine::raise(const QString &text)
{
    {
        std::lock_guard guard(m_lock);
        m_notice = text;
    }
    // Emitted after the lock is released, because a directly connected slot may call notice(),
    // which takes the same lock.
    emit noticeRaised(text);
}

void FxEngine::applyClip()
{
    std::shared_ptr<FxVideoBg> stopped;
    bool started = false;
    {
        std::lock_guard guard(m_lock);
        const QString path = m_clipWantedPath;
        // With the wanted path unchanged neither branch runs, so a playing clip continues across
        // syncs. Going from a.mov to b.mov moves the old clip out and creates the new one in one
        // locked step.
        if (m_clipWanted && m_clipPath != path) {
            stopped = std::move(m_clip);
            m_clipPath = path;
            QPointer<FxEngine> self(this);
            m_clip = makeClip(path, m_clipLow, [self, path](const QString &) {
                if (self)
                    self->fallBack(path);
            });
            started = true;
        } else if (!m_clipWanted) {
            stopped = std::move(m_clip);
            m_clipPath.clear();
        }
    }
    // Stopped outside the lock so that the camera thread is not held up. Dropping the reference
    // would not be enough, as that thread may still hold its own.
    if (stopped)
        stopped->stop();
    if (started)
        TdxLog::line(QStringLiteral("effects: video background on"));
}

void FxEngine::fallBack(const QString &failedPath)
{
    SettingsStore &s = m_settings;
    const CameraSettings camera = CameraSettings::read(s);
    // After the first report the mode is 0, so a second failure of the same path raises no further
    // notice.
    if (camera.bgMode == 2 && camera.bgImage == failedPath) {
        // The background goes back to none; a newer choice is left alone.
        CameraSettings::fields().write(s, &CameraSettings::bgMode, 0);
        raise(QStringLiteral("The background video \u201c%1\u201d could not be used.")
                  .arg(QFileInfo(failedPath).fileName()));
    }
}

FxChoice FxEngine::choice() const
{
    std::lock_guard guard(m_lock);
    return m_choice;
}

QString FxEngine::notice() const
{
    std::lock_guard guard(m_lock);
    return m_notice;
}

QString FxEngine::pictureKey() const
{
    std::lock_guard guard(m_lock);
    return m_pictureKey;
}

std::shared_ptr<FxVideoBg> FxEngine::clip() const
{
    std::lock_guard guard(m_lock);
    return m_clip;
}

// Copying form of backgroundView() for callers that keep the pixels; on false, out is left as it
// was.
bool FxEngine::background(int width, int height, std::vector<uint8_t> &out, bool *fromClip)
{
    const uint8_t *view = backgroundView(width, height, fromClip);
    if (!view)
        return false;
    out.assign(view, view + size_t(width) * size_t(height) * 4);
    return true;
}

// The returned pointer belongs to m_scaled and holds only until a later call rescales it. A clip
// takes precedence over the still picture, even while it has no frame yet; the result is then
// null.
const uint8_t *FxEngine::backgroundView(int width, int height, bool *fromClip)
{
    std::shared_ptr<FxVideoBg> clip;
    QImage source;
    quint64 seq = 0;
    {
        std::lock_guard guard(m_lock);
        // These copies only share the data, so the lock is short, and the reference keeps the clip
        // alive if applyClip() replaces it meanwhile.
        clip = m_clip;
        source = m_picture;
        seq = m_pictureSeq;
    }
    const void *from = nullptr;
    if (clip) {
        source = clip->frame();
        if (source.isNull())
            return nullptr;
        from = clip.get();
        // A clip's key and a picture's number come from different counters and could be equal;
        // m_scaledFrom, null for a picture, tells them apart.
        seq = source.cacheKey();
    } else if (source.isNull()) {
        return nullptr;
    }
    if (fromClip)
        *fromClip = clip != nullptr;
    if (m_scaled.isNull() || seq != m_scaledSeq || from != m_scaledFrom || width != m_scaledW || height != m_scaledH) {
        // Video pictures come at the clip's rate: the fast scaler keeps them cheap.
        if (clip && source.size() == QSize(width, height))
            m_scaled = source;
        else if (clip)
            m_scaled = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                           .convertToFormat(QImage::Format_RGB32);
        else
            m_scaled = FxPicture::cover(source, width, height);
        m_scaledSeq = seq;
        m_scaledFrom = from;
        m_scaledW = width;
        m_scaledH = height;
    }
    // Format_RGB32 rows of a width this size carry no padding.
    if (m_scaled.width() != width || m_scaled.height() != height || m_scaled.bytesPerLine() != qsizetype(width) * 4)
        return nullptr;
    return m_scaled.constBits();
}

// Works on an NV12 copy and writes back only at the end, so on false neither bgra nor into has
// been changed. The output goes to into with rows of width * 4 bytes if given, else over bgra with
// its own stride.
bool FxEngine::finish(uint8_t *bgra, int width, int height, int stride, const FxChoice &c, bool matte, bool clip,
                      uint8_t *into)
{
    const bool draw = c.drawsSomething();
    const float sigma = m_sigma;
    const bool denoise = c.avatar < 0 && c.bgDenoise && FxTier::value(m_settings) != 0 && m_grainy && !clip;
    // Comes before the early return so that the denoiser's history is also dropped when nothing is
    // left to draw. The flag limits this to one reset per stop.
    if (!denoise && m_bgDnOn) {
        m_bgDnOn = false;
        tdx_fx_bg_denoise_reset();
    }
    // NV12 keeps one colour sample for each 2 x 2 block, so both sides must be even: 641 x 480 is
    // refused.
    if ((!draw && !denoise) || !bgra || width < 64 || height < 64 || width % 2 || height % 2)
        return false;
    m_nv12.resize(size_t(tandro::video::nv12Size(width, height)));
    if (c.avatar >= 0) {
        // An avatar replaces the whole picture, so the camera's pixels are not converted at all.
        tdx_fx_nv12_fill(m_nv12.data(), width, height, tdx_fx_avatar_background(c.avatar));
        if (!tandro::fx::process(c, true, {m_nv12.data(), width, height}))
            return false;
    } else {
        tdx_fx_bgra_to_nv12(bgra, stride, width, height, m_nv12.data());
        const bool drawn = draw && tandro::fx::process(c, true, {m_nv12.data(), width, height});
        // A failed draw ends the call only when there is no denoising to do either.
        if (!drawn && !denoise)
            return false;
        if (denoise) {
            m_bgDnOn = true;
            const uint8_t *alpha = nullptr;
            if (matte) {
                std::lock_guard guard(m_lock);
                m_alphaCopyOk = m_alphaW == width && m_alphaH == height;
                // The matte is copied only when its number has changed, and the denoiser then
                // reads the private copy without the lock. A matte of another size is not used,
                // and alpha stays null.
                if (m_alphaCopyOk && m_alphaCopySeq != m_alphaSeq) {
                    m_alphaCopy = m_alphaShared;
                    m_alphaCopySeq = m_alphaSeq;
                }
                alpha = m_alphaCopyOk ? m_alphaCopy.data() : nullptr;
            }
            tdx_fx_bg_denoise(m_nv12.data(), width, height, alpha, sigma);
        }
    }
    if (into)
        tdx_fx_nv12_to_bgra(m_nv12.data(), width, height, into, width * 4);
    else
        tdx_fx_nv12_to_bgra(m_nv12.data(), width, height, bgra, stride);
    return true;
}

// Denoises in place, for pictures that are already NV12. It declines when the choice draws
// something, and shares m_bgDnOn with finish(), so either one resets what the other started.
bool FxEngine::finishNv12(uint8_t *nv12, int width, int height, const FxChoice &c)
{
    const bool denoise = c.avatar < 0 && c.bgDenoise && FxTier::value(m_settings) != 0 && m_grainy;
    if (!denoise && m_bgDnOn) {
        m_bgDnOn = false;
        tdx_fx_bg_denoise_reset();
    }
    if (!denoise || c.drawsSomething() || !nv12 || width < 64 || height < 64 || width % 2 || height % 2)
        return false;
    m_bgDnOn = true;
    return tdx_fx_bg_denoise(nv12, width, height, nullptr, m_sigma) != 0;
}

void FxEngine::drainLog()
{
    char buf[512];
    // Takes at most 16 lines per call, so a busy library cannot hold up sync().
    for (int i = 0; i < 16 && tdx_fx_log_pop(buf, sizeof buf); ++i)
        TdxLog::line(QString::fromUtf8(buf));
}
