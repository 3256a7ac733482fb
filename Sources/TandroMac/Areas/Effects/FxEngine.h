#pragma once
// The effect state of the camera path: the effect choice, the picture or video that replaces
// the background outside the person mask, and the effects library's log. sync() runs on the main thread; the frame
// calls on the camera thread. Still pictures are drawn or decoded on a worker of the engine's
// own, so a new background choice never stalls the caller; the previous picture shows meanwhile.

#include "FxCatalog.h"
#include "MtBgLibrary.h"

#include <QCoroTask>

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class FxVideoBg;
namespace tandro::room {
class VideoBuffer;
class MemoryVideoBuffer;
} // namespace tandro::room

class FxModelLoader;
class SettingsStore;

class FxEngine final : public QObject
{
    Q_OBJECT

public:
    static FxEngine &shared();
    explicit FxEngine(SettingsStore &settings);
    ~FxEngine() override;

    // The effect settings: `enabled`, background mode (0 none, 1 blur, 2 picture) and picture key.
    void sync(bool enabled, int bgMode, const QString &bgImage);
    // Who loads the models when effects come on outside the Low tier; none in a bare engine.
    void setModelLoader(FxModelLoader *loader) { m_modelLoader.store(loader); }
    FxChoice choice() const;

    // The picture that replaces the outside of the person mask, packed BGRA at width x height;
    // false when there is none now (the camera path then shows the blur). `clip` tells whether
    // it came from a video.
    bool background(int width, int height, std::vector<uint8_t> &out, bool *clip = nullptr);
    // The same picture without a copy (rows 4 × width apart), or null; valid until the next call.
    const uint8_t *backgroundView(int width, int height, bool *clip = nullptr);
    // Draws the chosen stickers, overlay, looks or avatar into a BGRA frame and smooths its still
    // background; true when changed. `matte`: the shared matte lines up with this frame; `clip`:
    // its background came from a video (never denoised). With `into` (rows 4 × width apart) a
    // changed frame is written there instead, and `bgra` is left as it was.
    bool finish(uint8_t *bgra, int width, int height, int stride, const FxChoice &choice, bool matte = false,
                bool clip = false, uint8_t *into = nullptr);
    // The same for a frame kept as packed NV12 that nothing draws on (no matte, no clip): only the
    // still background's smoothing can apply. True when changed.
    bool finishNv12(uint8_t *nv12, int width, int height, const FxChoice &choice);

    // The camera frame denoised (NV12, even sides of at least 64), or none when the camera frame
    // itself stays in use. `alone`: nothing else runs on this frame, so the background denoiser
    // may run here too. The buffer is the caller's to change: the pool takes it back only once
    // nothing holds it. Camera thread.
    std::shared_ptr<tandro::room::MemoryVideoBuffer> cameraPrep(const tandro::room::VideoBuffer &buffer, bool alone);
    // An 8-bit plane: a person mask, an edge mask or a matte.
    struct Plane
    {
        const uint8_t *data = nullptr;
        int width = 0, height = 0, stride = 0;
    };
    // Refines a coarse person mask against its BGRA camera frame (even sides of at least 64),
    // with the edge model's mask fused in first when one is given; the matte at frame size goes
    // into `matte` and becomes the shared matte. False, with nothing kept, when refused.
    // Segmentation side.
    bool refineMask(const Plane &mask, const uint8_t *bgra, int width, int height, int stride, const Plane *edge,
                    std::vector<uint8_t> &matte);
    // Keeps a finished matte of width x height bytes as the shared matte.
    void noteMatte(const uint8_t *bytes, int width, int height);
    // Forgets the shared matte (the background effect ended).
    void clearMatte();
    // The whole processing time of one camera frame: frames that stay slow switch the edge
    // model, then the background denoiser, off for the rest of the run.
    void noteFrameCost(double ms);

    // Governor level: 0 nothing off, 1 edge model off, 2 background denoise off; it only rises.
    int floorLevel() const;
    // The smoothed noise level of the camera picture; negative before the first estimate.
    float cameraSigma() const { return m_sigma; }
    // The edge model's state as its runner keeps it: 0 not running, 1 on, 2 switched off.
    std::atomic<int> &edgeModelState() { return m_edgeState; }
    // Low tier: frames between two person mask requests.
    int lowEvery() const;
    // Sequence number of the shared matte; it advances with each new or cleared matte.
    quint64 matteSeq() const;

    // The last sentence for the user about a background that could not be used; empty when none.
    QString notice() const;
    // The key of the still picture shown now; empty before the first one is ready.
    QString pictureKey() const;
    // The running video background, or none.
    std::shared_ptr<FxVideoBg> clip() const;

signals:
    // Main thread: a background the user chose could not be used.
    void noticeRaised(const QString &text);

private:
    SettingsStore &m_settings;

    void drainLog();
    void usePicture(const QString &key);
    // Prepares the picture for `key` on the worker; the result comes back to the engine's thread.
    void loadPicture(const QString &key, const QString &path);
    void pictureLoaded(quint64 ticket, const QString &key, const std::expected<QImage, QString> &result);
    void fallBack(const QString &failedPath);
    // Starts or ends the background clip as the newest sync() asked; main thread only.
    void applyClip();
    void raise(const QString &text);
    QCoro::Task<void> fetchLibraryPicture(MtBgEntry entry, QString key);
    void pictureFailed(const QString &key);

    mutable std::mutex m_lock;
    FxChoice m_choice;
    std::shared_ptr<FxVideoBg> m_clip;
    QString m_clipPath;
    // What the newest sync() asked of the clip (a sync may come from the camera thread, while
    // the clip's timers and bus belong to the main thread).
    bool m_clipWanted = false;
    QString m_clipWantedPath;
    bool m_clipLow = false;
    bool m_startAsked = false;
    std::atomic<FxModelLoader *> m_modelLoader{nullptr};
    QStringList m_unknownLogged;
    QString m_notice;

    // The picture background, under m_lock: the key it came from and its source picture, the
    // key being prepared and its ticket (a result with an older ticket is dropped).
    QString m_pictureKey, m_refusedKey, m_fetchingKey, m_loadingKey;
    QImage m_picture;
    quint64 m_pictureSeq = 0;
    quint64 m_pictureTicket = 0;
    // One worker: a newer choice drops the queued ones.
    QThreadPool m_loader;

    // The shared matte and the governor's switches, under m_lock.
    std::vector<uint8_t> m_alphaShared;
    int m_alphaW = 0, m_alphaH = 0;
    quint64 m_alphaSeq = 0;
    int m_lowEvery = 2;
    int m_floorLevel = 0;
    std::atomic<int> m_edgeState{0};

    // Camera-thread only: denoise state, the matte copy for the background denoiser, the cost.
    std::vector<uint8_t> m_alphaCopy;
    quint64 m_alphaCopySeq = ~quint64(0);
    bool m_alphaCopyOk = false;
    std::atomic<float> m_sigma{-1.0f};
    // The picture is grainy enough for the denoisers; the camera side decides it, the last
    // step reads it.
    std::atomic<bool> m_grainy{false};
    long m_prepFrame = 0;
    bool m_prepOn = false, m_bgDnOn = false;
    std::vector<std::shared_ptr<tandro::room::MemoryVideoBuffer>> m_prepPool;
    double m_costAvg = -1;
    int m_slowRun = 0;
    // refineMask's scratch planes: each processor's segmentation thread reaches them.
    std::mutex m_segLock;
    std::vector<uint8_t> m_segNv12, m_segMask;

    // Camera-thread only: the background scaled to the frame.
    std::vector<uint8_t> m_nv12;
    QImage m_scaled;
    quint64 m_scaledSeq = 0;
    const void *m_scaledFrom = nullptr;
    int m_scaledW = 0, m_scaledH = 0;
};
