/*
 * Turns each camera frame into the picture that is sent or previewed. process() picks the cheapest
 * path: the frame nearly as it came, plainLook() on the NV12 planes, or effects() on a BGRA copy.
 * Person masks are made within the frame or by segLoop() on its own thread, which leaves the
 * newest one in m_mask for later frames. m_procLock covers a whole frame and its scratch buffers,
 * m_lock the fields shared between threads, and engineLock() the engine calls it wraps. m_procLock
 * is taken before the other two, and those two are not held together.
 */
#include "MtVideoFx.h"
#include "MtShared.h"

#include "FxEngine.h"
#include "FxTier.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "PictureOps.h"
#include "SegRefine.h"
#include "TdxLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

using tandro::room::MemoryVideoBuffer;
using tandro::room::PixelFormat;
using tandro::room::VideoFrame;
using tandro::room::VideoRotation;
namespace video = tandro::video;

namespace {

VideoRotation rotated(VideoRotation r, int user)
{
    // The turn is taken off the carried rotation, and the 360 keeps the sum from going negative:
    // 90 with a user turn of 180 gives 270.
    if (user == 0)
        return r;
    return VideoRotation((int(r) + 360 - user) % 360);
}

using MtShared::steadyMs;

// The effects engine's camera-side state and the cores behind it are one per process: each
// processor holds this only around its calls into the engine, so the settings preview never
// waits for a whole meeting frame (its mask, blur and touch-up) nor the meeting for the preview's.
std::mutex &engineLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<MemoryVideoBuffer> preppedCamera(FxEngine &fx, const tandro::room::VideoBuffer &buffer,
                                                               bool alone)
{
    // A null result means that the caller goes on with the camera's own buffer.
    std::lock_guard engine(engineLock());
    return fx.cameraPrep(buffer, alone);
}

video::Bgra packed(std::vector<uint8_t> &pic, int w, int h)
{
    // The view points into `pic` and is good only until that vector is resized or swapped; old
    // pixels are not cleared.
    pic.resize(size_t(w) * size_t(h) * 4);
    return {pic.data(), w, h, w * 4};
}

// The picture of a camera buffer as packed BGRA; false for a buffer it cannot read.
bool toBgra(const tandro::room::VideoBuffer &in, std::vector<uint8_t> &pic)
{
    const int w = in.width(), h = in.height();
    video::Bgra dst = packed(pic, w, h);
    if (in.format() == PixelFormat::Nv12) {
        video::nv12PlanesToBgra(in.plane(0), in.stride(0), in.plane(1), in.stride(1), w, h, dst.data, dst.stride);
        return true;
    }
    // Anything but NV12 is read as 4-byte pixels, so a 640-wide picture needs rows of at least
    // 2560 bytes. Rows are copied one by one because the source may pad them.
    if (in.stride(0) < 4 * w)
        return false;
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.data + size_t(y) * size_t(dst.stride), in.plane(0) + size_t(y) * size_t(in.stride(0)),
                    size_t(w) * 4);
    return true;
}

} // namespace

MtVideoFx &MtVideoFx::shared()
{
    // Never destroyed: camera threads may still hand frames over while the program exits.
    static MtVideoFx *fx = new MtVideoFx(FxEngine::shared(), SettingsStore::shared());
    return *fx;
}

MtVideoFx &MtVideoFx::preview()
{
    // A processor of its own keeps the preview's settings, masks and smoothing apart from the
    // meeting's; only the engine and the settings store are shared.
    static MtVideoFx *fx = new MtVideoFx(FxEngine::shared(), SettingsStore::shared());
    return *fx;
}

MtVideoFx::MtVideoFx(FxEngine &engine, SettingsStore &settings)
    : m_engine(engine)
    , m_settings(settings)
    , m_clock(steadyMs)
{
}

MtVideoFx::~MtVideoFx()
{
    {
        std::lock_guard guard(m_lock);
        // Set under the lock so that segLoop() cannot miss it between its check and its wait. The
        // join then waits for a mask still being made.
        m_segStop = true;
    }
    m_segWake.notify_all();
    if (m_segThread.joinable())
        m_segThread.join();
}

void MtVideoFx::sync(bool allowBackground)
{
    const MtFxPrefs next = MtFxPrefs::load(m_settings, allowBackground);
    MtFxPrefs old;
    bool first = false;
    {
        std::lock_guard guard(m_lock);
        old = m_prefs;
        first = !m_synced;
        m_synced = true;
        m_prefs = next;
        m_allowBackground = allowBackground;
        if (!next.maskWanted())
            m_mask.reset();
        // Framing starts afresh when it is switched, so that an old measurement does not pull the
        // first new one.
        if (old.autoFrame != next.autoFrame) {
            m_afHaveRaw = false;
            m_afGoal = {};
        }
    }
    // A background or light chosen while no mask can be made: the source may try once more.
    const bool chosen = (next.backgroundWanted() && (!old.backgroundWanted() || next.bgMode != old.bgMode ||
                                                     next.bgImage != old.bgImage)) ||
                        (next.portrait && !old.portrait);
    // Settings merely loaded by the first sync are not a new choice of the user and do not wake a
    // source that refused.
    if (chosen && !first)
        askMaskAgain();
    // No stale person matte is used again once nothing needs one.
    if (old.maskWanted() && !next.maskWanted()) {
        tdx_fx_seg_reset();
        tdx_fx_oseg_reset();
        m_engine.clearMatte();
    }
    // The preview syncs several times a second, so a line is written only for a change, or at the
    // first sync if something differs from the defaults.
    if (next != old || (first && next != MtFxPrefs{}))
        TdxLog::line(QStringLiteral("effects: ") + next.summary());
    m_engine.sync(next.enabled, next.bgMode, next.bgImage);
}

bool MtVideoFx::backgroundAllowed() const
{
    std::lock_guard guard(m_lock);
    return m_allowBackground;
}

MtFxPrefs MtVideoFx::prefs() const
{
    std::lock_guard guard(m_lock);
    return m_prefs;
}

int MtVideoFx::turnedNow() const
{
    std::lock_guard guard(m_lock);
    return m_turnedNow;
}

void MtVideoFx::setMaskSource(MtMaskSource *source)
{
    // The order matters: m_procLock keeps new frames from asking for a mask, then the running job
    // is waited out, and only then does the pointer change. After this returns the old source is
    // no longer in use here. A call from inside process() or from a mask source would wait for
    // itself.
    std::lock_guard proc(m_procLock);
    waitForMaskIdle();
    std::lock_guard guard(m_lock);
    m_maskSource = source;
    m_mask.reset();
}

void MtVideoFx::setTier(int tier)
{
    std::lock_guard guard(m_lock);
    m_tier = tier;
}

QString MtVideoFx::noMaskReason() const
{
    MtMaskSource *source = nullptr;
    {
        std::lock_guard guard(m_lock);
        source = m_maskSource;
    }
    // The source is called with m_lock free, as its answer may take its own time; the pointer is
    // only copied under the lock.
    return source ? QString::fromStdString(source->noMask()) : QString();
}

void MtVideoFx::askMaskAgain()
{
    MtMaskSource *source = nullptr;
    {
        std::lock_guard guard(m_lock);
        source = m_maskSource;
    }
    if (source && !source->noMask().empty())
        source->askAgain();
}

bool MtVideoFx::hasMaskSource() const
{
    std::lock_guard guard(m_lock);
    return m_maskSource != nullptr;
}

void MtVideoFx::setFaceSource(MtFaceSource *source)
{
    // face() is called only within process(), so holding m_procLock means that no call to the old
    // source is running.
    std::lock_guard proc(m_procLock);
    std::lock_guard guard(m_lock);
    m_faceSource = source;
    m_framedOnFace = false;
}

void MtVideoFx::setClock(std::function<double()> clock)
{
    std::lock_guard guard(m_lock);
    m_clock = clock ? std::move(clock) : std::function<double()>(steadyMs);
}

void MtVideoFx::setBudgetMs(double ms)
{
    std::lock_guard guard(m_lock);
    m_budgetMs = ms;
}

int MtVideoFx::lateFrames() const
{
    std::lock_guard guard(m_lock);
    return m_late;
}

MtVideoFx::Window MtVideoFx::framingGoal() const
{
    std::lock_guard guard(m_lock);
    return m_afGoal;
}

MtVideoFx::Window MtVideoFx::framingApplied() const
{
    // m_af is touched only while a frame is processed, hence m_procLock here; the call waits for a
    // frame in progress.
    std::lock_guard guard(m_procLock);
    return m_af;
}


std::optional<VideoFrame> MtVideoFx::process(const VideoFrame &frame)
{
    // One frame at a time: the scratch pictures, the pool and the smoothing state have no other
    // protection.
    std::lock_guard proc(m_procLock);
    MtFxPrefs p;
    double t0 = 0;
    {
        std::lock_guard guard(m_lock);
        p = m_prefs;
        // Cleared at the start so that each early return below reports an unturned picture.
        m_turnedNow = 0;
        t0 = m_clock();
    }
    const int user = p.enabled ? p.rotation : 0;
    const VideoRotation outRotation = rotated(frame.rotation, user);
    // A user turn is always put into the pixels: neither the encoder nor the views honour a
    // rotation carried on the frame, so carried alone it would reach nobody.
    if (p.idle() && user == 0 && !m_engine.choice().drawsSomething()) {
        // Even with no effect chosen, the engine may prepare the camera picture; `true` tells it
        // that nothing else follows.
        if (p.enabled && !frame.isNull())
            if (auto prepped = preppedCamera(m_engine, *frame.buffer, true)) {
                VideoFrame out = frame;
                out.buffer = std::move(prepped);
                return out;
            }
        return frame;
    }
    // A missing or tiny picture passes through untouched.
    if (frame.isNull() || frame.width() < 32 || frame.height() < 32)
        return frame;
    // The default look alone needs no BGRA picture: converting there and back would cost more
    // than the look itself.
    const bool lookOnly =
        p.enabled && user == 0 && !p.maskWanted() && p.filter == 0 && !m_engine.choice().drawsSomething();
    // plainLook() refuses what it cannot handle, such as an odd width, and the frame then takes
    // the full path below.
    if (lookOnly)
        if (auto done = plainLook(frame, p, outRotation, t0))
            return done;
    if (auto done = effects(frame, p, outRotation, t0))
        return done;
    // A picture it cannot read is dropped rather than sent without the effects.
    std::lock_guard guard(m_lock);
    m_turnedNow = 0;
    return std::nullopt;
}

// The stages run in a fixed order: denoise, turn, face and mask, low light, background or portrait
// light, touch-up, filter, engine, framing. `pic` is the view of the current picture and moves
// between m_pic and the outgoing buffer; each swap of the vectors must point it anew.
std::optional<VideoFrame> MtVideoFx::effects(const VideoFrame &frame, const MtFxPrefs &prefs,
                                             VideoRotation outRotation, double t0)
{
    MtFxPrefs p = prefs;
    int w = frame.width(), h = frame.height();
    const FxChoice choice = m_engine.choice();
    // The camera denoise comes first; an avatar hides the camera picture anyway.
    std::shared_ptr<const tandro::room::VideoBuffer> prepped;
    if (p.enabled && choice.avatar < 0)
        prepped = preppedCamera(m_engine, *frame.buffer, false);
    if (!toBgra(prepped ? *prepped : *frame.buffer, m_pic))
        return std::nullopt;
    VideoRotation rotation = outRotation;
    const int user = p.enabled ? p.rotation : 0;
    if (user != 0) {
        // A quarter turn swaps the sides: 1280 × 720 becomes 720 × 1280, and all the later stages
        // work with the new size.
        const int tw = (user == 180) ? w : h, th = (user == 180) ? h : w;
        if (video::turn({m_pic.data(), w, h, w * 4}, user, packed(m_back, tw, th))) {
            std::swap(m_pic, m_back);
            w = tw;
            h = th;
            // With the turn in the pixels, the frame carries the camera's rotation again. If
            // turning fails, the combined rotation stays on the frame instead.
            rotation = frame.rotation;
            std::lock_guard guard(m_lock);
            m_turnedNow = user;
        }
    }
    // Paces the mask requests and the brightness readings below.
    ++m_frameNo;
    std::shared_ptr<const MtPersonMask> mask;
    Window goal;
    MtMaskSource *source = nullptr;
    MtFaceSource *faces = nullptr;
    int tier = 1;
    {
        std::lock_guard guard(m_lock);
        // The shared pointer keeps this mask alive while the segmentation thread puts a newer one
        // in its place.
        mask = m_mask;
        source = m_maskSource;
        faces = m_faceSource;
        tier = m_tier;
    }
    // A negative tier means that none was set here, so the settings decide.
    if (tier < 0)
        tier = FxTier::value(m_settings);
    // Without any mask to come, a background would blur or hide the person with the room.
    if (p.backgroundWanted() && source && !source->noMask().empty())
        p.bgMode = 0;
    // Auto-framing and the face effects both follow the tracker's face.
    if ((p.autoFrame || (p.enabled && choice.usesFace())) && faces) {
        std::optional<MtFaceBox> face;
        {
            std::lock_guard engine(engineLock());
            face = faces->face(m_pic.data(), w, h, w * 4);
        }
        if (p.autoFrame) {
            if (face)
                measureFace(*face, w, h);
            // While a face is found, framing follows it and the mask measurements are skipped; the
            // first frame without a face hands framing back to the mask.
            std::lock_guard guard(m_lock);
            m_framedOnFace = face.has_value();
        }
    }
    {
        std::lock_guard guard(m_lock);
        // Read after the face was measured, so that this frame already moves toward the new goal.
        goal = m_afGoal;
    }
    bool noteScaled = false;
    if (p.maskWanted() && source) {
        const MtMaskWant want{p.backgroundWanted(), p.portrait, p.autoFrame};
        if (source->sameFrame()) {
            if (auto m = source->runFor(m_pic.data(), w, h, w * 4, want)) {
                // A fresh grid is measured instead of the mask, never both for one result, or one
                // frame would count twice in the smoothing.
                const bool grid = p.autoFrame && m->gridNew;
                if (grid)
                    measureGrid(*source);
                // Refining here would cost the frame itself; the engine gets the scaled matte.
                noteScaled = !m->bytes.empty();
                if (noteScaled)
                    storeMask(std::move(*m), p.autoFrame && !grid, nullptr, w, h);
                // Both may have changed just above: the mask then belongs to this very frame. If
                // only a grid came, the last stored mask is used again.
                std::lock_guard guard(m_lock);
                mask = m_mask;
                goal = m_afGoal;
            }
        } else {
            // The Low tier asks for a mask every few frames and keeps the last one between.
            long period = 3;
            // Framing alone is content with every third frame. A background or light asks on each
            // frame, except on tier 0 with a source that does not pace itself: a lowEvery() of 4
            // then asks on frames 4, 8 and 12. The lower bound of 1 keeps the remainder below from
            // dividing by zero.
            if (p.backgroundWanted() || p.portrait)
                period = (tier == 0 && !source->pacesItself()) ? std::max(m_engine.lowEvery(), 1) : 1;
            if (m_frameNo % period == 0)
                requestMask(m_pic.data(), w, h, w * 4, want);
        }
    }
    video::Bgra pic{m_pic.data(), w, h, w * 4};

    if (p.lowMode != 0) {
        float gain = float(p.lowLevel) / 100.0f;
        if (p.lowMode == 1) {
            // Automatic mode measures on frames 1, 9, 17 and so on, or at once while there is no
            // mean yet, which a negative value marks.
            if (m_frameNo % 8 == 1 || m_lowMean < 0) {
                const double m = video::meanLuma(pic);
                if (m >= 0) {
                    // Smoothed so that a passing bright object does not make the picture pump: a
                    // mean of 100 followed by a reading of 50 gives 80.
                    m_lowMean = m_lowMean < 0 ? m : 0.4 * m + 0.6 * m_lowMean;
                    m_lowAutoG = MtVideoGrade::autoLowLight(m_lowMean);
                }
            }
            gain = m_lowAutoG;
        }
        // The gain is rounded to steps of 1/80, so that small changes reuse the same cube: a
        // manual level of 50 gives key 40. Key 0 changes nothing and is skipped.
        const int key = int(gain * 80.0f + 0.5f);
        if (key > 0)
            if (const auto *cube = lowCube(key))
                cube->apply(pic.data, pic.stride, w, h);
    }
    // The outgoing buffer: a blend that nothing moves afterwards is written straight into it.
    auto out = pooled(PixelFormat::Bgra, w, h);
    const video::Bgra outPic{out->mutablePlane(0), w, h, out->stride(0)};
    // Framing still has to crop the picture afterwards and works on m_pic, so with it the blend
    // stays out of the outgoing buffer.
    const bool blendOut = !p.autoFrame && outPic.valid();
    bool matteUsed = false, clipUsed = false;
    // The engine's background picture is read in place, so it is held until the blend is done.
    std::unique_lock scene(engineLock(), std::defer_lock);
    if (p.backgroundWanted() || p.portrait) {
        bool matte = false;
        // The mask may be of any size, or from before a change of the picture's size; it is scaled
        // to the current one here.
        if (mask && mask->width > 0 && mask->height > 0) {
            m_matte.resize(size_t(w) * size_t(h));
            matte = video::scaleMatte(mask->bytes.data(), mask->width, mask->height, mask->width, m_matte.data(), w, h);
            if (matte && noteScaled)
                m_engine.noteMatte(m_matte.data(), w, h);
        }
        if (p.backgroundWanted()) {
            // Mode 2 puts the picture or video outside the person; the blur shows until it is there.
            // The chosen picture is read where it is kept, not copied for each frame.
            if (p.bgMode == 2 && matte)
                scene.lock();
            const uint8_t *picture = scene.owns_lock() ? m_engine.backgroundView(w, h, &clipUsed) : nullptr;
            clipUsed = clipUsed && picture;
            // The strength follows the picture's height, 36 at 720 lines and 54 at 1080, so the
            // blur looks alike at each size.
            const double sigma = h * 36.0 / 720.0;
            // The short way is barred with portrait light, which needs a brightened copy of the
            // person for the blend.
            if (!picture && matte && !p.portrait) {
                // The blur is blended behind the person as it is made.
                video::blurBehind(pic, sigma, m_matte.data(), w, m_blurWork);
            } else {
                video::Bgra blurred = packed(m_back, w, h);
                if (!picture)
                    video::blurQuarter(pic, sigma, blurred, m_blurWork);
                const video::ConstBgra back =
                    picture ? video::ConstBgra(picture, w, h, w * 4) : video::ConstBgra(blurred);
                if (matte) {
                    video::ConstBgra front = pic;
                    if (p.portrait) {
                        video::Bgra lit = packed(m_front, w, h);
                        video::scaleChannels(pic, 1.14f, lit);
                        front = lit;
                    }
                    const video::Bgra into = blendOut ? outPic : pic;
                    video::blendMatte(front, back, m_matte.data(), w, into);
                    pic = into;
                } else {
                    // Without a matte nobody can be told from the room, so the whole picture goes
                    // out blurred. `pic` must follow the swap.
                    std::swap(m_pic, m_back);
                    pic.data = m_pic.data();
                }
            }
            matteUsed = matte;
        } else if (matte) {
            matteUsed = true;
            video::Bgra lit = packed(m_front, w, h);
            video::Bgra dim = packed(m_back, w, h);
            // The person is brightened and the surroundings dimmed: a value of 100 becomes 114
            // inside the matte and 78 outside. Without a matte the light is left out.
            video::scaleChannels(pic, 1.14f, lit);
            video::scaleChannels(pic, 0.78f, dim);
            pic = blendOut ? outPic : pic;
            video::blendMatte(lit, dim, m_matte.data(), w, pic);
        }
    }
    // The lock is not recursive, and the engine calls further down take it again.
    if (scene.owns_lock())
        scene.unlock();
    if (p.touchUp > 0)
        touchUp(p.touchUp, pic.data, w, h, pic.stride);
    if (p.filter > 0)
        if (const auto *cube = gradeCube(p.filter))
            cube->apply(pic.data, pic.stride, w, h);
    // The engine's last conversion writes the outgoing buffer itself when nothing comes after it.
    bool written = pic.data == outPic.data;
    if (p.enabled) {
        std::lock_guard engine(engineLock());
        // The engine gets the outgoing plane only when no crop follows. If it does not write
        // there, an earlier blend still counts as written.
        written = m_engine.finish(pic.data, w, h, pic.stride, choice, matteUsed, clipUsed,
                                  p.autoFrame ? nullptr : out->mutablePlane(0)) ||
                  written;
    }
    if (p.autoFrame) {
        // The crop comes last so that it moves the finished picture with its background. It may
        // swap the two vectors, hence the new pointer.
        frameStep(goal, w, h, m_pic, m_back);
        pic.data = m_pic.data();
    } else {
        // The next framed picture starts again from the default window, not from where framing
        // stopped.
        m_afWasOn = false;
    }
    // A frame over the budget is still finished: the raw picture would show what the effects
    // hide (the room behind a background). It only costs the frame rate.
    noteCost(t0);
    // Reached only with the picture still in a packed scratch vector; it goes row by row since the
    // outgoing rows may be wider.
    for (int y = 0; y < h && !written; ++y)
        std::memcpy(out->mutablePlane(0) + size_t(y) * size_t(out->stride(0)), pic.data + size_t(y) * size_t(w) * 4,
                    size_t(w) * 4);
    VideoFrame result;
    result.buffer = std::move(out);
    result.timestampNs = frame.timestampNs;
    result.rotation = rotation;
    return result;
}

// Hands out a buffer held by the pool alone; the returned pointer raises its count, so it is not
// given out twice. The content is left from an earlier frame, so the caller must write the whole
// picture. On a new size or format the pool lets go of its buffers, and those still in use live on
// with their holders.
std::shared_ptr<MemoryVideoBuffer> MtVideoFx::pooled(PixelFormat format, int width, int height)
{
    if (width != m_poolW || height != m_poolH || format != m_poolFormat) {
        m_pool.clear();
        m_poolW = width;
        m_poolH = height;
        m_poolFormat = format;
    }
    // A buffer the encoder or a renderer still holds is not reused.
    for (const auto &b : m_pool)
        if (b.use_count() == 1)
            return b;
    auto b = std::make_shared<MemoryVideoBuffer>(format, width, height);
    // At most four are kept. If all are in use, a further buffer serves one frame and is freed by
    // its last holder.
    if (m_pool.size() < 4)
        m_pool.push_back(b);
    return b;
}

const video::ColourCube *MtVideoFx::lowCube(int key)
{
    // Only the last key is kept, so the returned pointer holds until a call with another key. Null
    // means the cube could not be built, and the stage is skipped.
    if (key != m_lowKey || !m_lowCube) {
        const auto data = MtVideoGrade::lowLightCube(key);
        m_lowCube =
            video::ColourCube::fromRgbaFloats(data.data(), data.size() * sizeof(float), MtVideoGrade::kCubeDimension);
        m_lowKey = key;
    }
    return m_lowCube ? &*m_lowCube : nullptr;
}

const video::ColourCube *MtVideoFx::gradeCube(int filter)
{
    if (filter != m_gradeFilter || !m_gradeCube) {
        // Cleared first, so that a filter without data does not go on with the previous filter's
        // cube.
        m_gradeCube.reset();
        if (const auto data = MtVideoGrade::gradeCube(filter))
            m_gradeCube = video::ColourCube::fromRgbaFloats(data->data(), data->size() * sizeof(float),
                                                            MtVideoGrade::kCubeDimension);
        m_gradeFilter = filter;
    }
    return m_gradeCube ? &*m_gradeCube : nullptr;
}

const uint8_t *MtVideoFx::skinTable(int level)
{
    // The skin weight depends on the chroma alone, so it is read from a Cb × Cr table built
    // from the same formula as the skin cube.
    if (level != m_skinLevel || m_skinTable.empty()) {
        // The strongest weight runs from about 0.45 at level 1 to 0.92 at level 100; where
        // skinWeight() gives 1, level 100 stores 235.
        const float peak = float(std::clamp(level, 1, 100)) / 100.0f * 0.47f + 0.45f;
        m_skinTable.resize(256 * 256);
        for (int cb = 0; cb < 256; ++cb)
            for (int cr = 0; cr < 256; ++cr)
                m_skinTable[size_t(cb) * 256 + size_t(cr)] =
                    uint8_t(std::lround(255.0f * peak * MtVideoGrade::skinWeight(float(cb - 128), float(cr - 128))));
        // Derived from the table and used beside it in plainLook(), so the two must change
        // together.
        m_skinSpan = video::chromaSpan(m_skinTable.data());
        m_skinLevel = level;
    }
    return m_skinTable.data();
}

void MtVideoFx::touchUp(int level, uint8_t *bgra, int w, int h, int stride)
{
    const uint8_t *weights = skinTable(level);
    video::Bgra smooth = packed(m_front, w, h);
    // The radius is 1 up to level 49, 2 from 50 and 3 at 100. m_front is free again here, as the
    // portrait blend has finished with it.
    video::boxBlur(video::ConstBgra(bgra, w, h, stride), smooth, 1 + level / 50);
    video::blendByChroma({bgra, w, h, stride}, smooth, weights);
}

std::optional<VideoFrame> MtVideoFx::plainLook(const VideoFrame &frame, const MtFxPrefs &p, VideoRotation outRotation,
                                               double t0)
{
    const int w = frame.width(), h = frame.height();
    // One chroma pair covers 2 × 2 pixels, so both sides must be even; other pictures go back to
    // process() for the full path.
    if (frame.buffer->format() != PixelFormat::Nv12 || w < 64 || h < 64 || w % 2 || h % 2)
        return std::nullopt;
    const FxChoice choice = m_engine.choice();
    auto prepped = preppedCamera(m_engine, *frame.buffer, false);
    const tandro::room::VideoBuffer &in = prepped ? *prepped : *frame.buffer;
    const uint8_t *inY = in.plane(0), *inUv = in.plane(1);
    const int inYs = in.stride(0), inUvs = in.stride(1);
    if (!inY || !inUv)
        return std::nullopt;
    // Nothing below refuses the frame any more, so effects() does not count it a second time.
    ++m_frameNo;

    int key = 0;
    if (p.lowMode != 0) {
        float gain = float(p.lowLevel) / 100.0f;
        if (p.lowMode == 1) {
            if (m_frameNo % 8 == 1 || m_lowMean < 0) {
                // The mean of the Y plane stands in for the BGRA measurement. It feeds the same
                // m_lowMean as effects(), so the smoothing carries on when the path changes.
                const double m = double(video::planeSum(inY, inYs, w, h)) / (double(w) * h);
                m_lowMean = m_lowMean < 0 ? m : 0.4 * m + 0.6 * m_lowMean;
                m_lowAutoG = MtVideoGrade::autoLowLight(m_lowMean);
            }
            gain = m_lowAutoG;
        }
        key = int(gain * 80.0f + 0.5f);
    }
    // The denoised frame is this processor's own: without a lift the look works in it, uncopied.
    auto out = prepped && key <= 0 ? std::move(prepped) : pooled(PixelFormat::Nv12, w, h);
    // If the denoised buffer was moved into `out`, it is still the same memory: inY stays valid
    // and equals outY, and the copy below is skipped.
    uint8_t *outY = out->mutablePlane(0), *outUv = out->mutablePlane(1);
    const int ys = out->stride(0), uvs = out->stride(1);
    if (key > 0) {
        // The lift is worked out again only when the rounded key changes.
        if (key != m_liftKey) {
            m_lift = MtVideoGrade::lowLightLift(key);
            m_liftKey = key;
        }
        // The chroma of a block grows with the lift at its mean luma.
        video::liftNv12(inY, inYs, inUv, inUvs, w, h, m_lift.luma, m_lift.chroma, outY, ys, outUv, uvs);
    } else if (outY != inY) {
        // Copied by rows because the strides may differ. The chroma plane has half the rows but
        // the same bytes per row, as Cb and Cr alternate.
        for (int y = 0; y < h; ++y)
            std::memcpy(outY + size_t(y) * size_t(ys), inY + size_t(y) * size_t(inYs), size_t(w));
        for (int y = 0; y < h / 2; ++y)
            std::memcpy(outUv + size_t(y) * size_t(uvs), inUv + size_t(y) * size_t(inUvs), size_t(w));
    }

    if (p.touchUp > 0) {
        // One skin weight per chroma block; rows of blocks without skin stay as they are.
        const uint8_t *table = skinTable(p.touchUp);
        const int bw = w / 2, bh = h / 2;
        // A 1280 × 720 picture has 640 × 360 weights, one for each chroma pair.
        m_lookWeights.resize(size_t(bw) * size_t(bh));
        m_lookSkinRows.assign(size_t(bh), 0);
        bool any = false;
        for (int y = 0; y < bh; ++y) {
            const bool seen = video::pairWeights(outUv + size_t(y) * size_t(uvs), bw, table, m_skinSpan,
                                                 m_lookWeights.data() + size_t(y) * size_t(bw));
            m_lookSkinRows[size_t(y)] = seen;
            // A picture without any skin skips both blurs.
            any = any || seen;
        }
        if (any) {
            // The same radius as in touchUp(). The chroma plane is half as large, so it gets about
            // half of it, rounded up: 1, 1 and 2 for radii 1, 2 and 3.
            const int r = 1 + p.touchUp / 50;
            video::blendPlaneBlur(outY, ys, w, h, 1, r, m_lookWeights.data(), bw, 2, m_lookSkinRows.data(), m_lookSums,
                                  m_lookColumn);
            video::blendPlaneBlur(outUv, uvs, w, bh, 2, (r + 1) / 2, m_lookWeights.data(), bw, 1,
                                  m_lookSkinRows.data(), m_lookSums,
                                  m_lookColumn);
        }
    }
    m_afWasOn = false;
    // finishNv12() gets a single pointer and no strides, so it is called only if the rows are
    // unpadded and the chroma follows the luma directly.
    if (ys == w && uvs == w && outUv == outY + size_t(w) * size_t(h)) {
        std::lock_guard engine(engineLock());
        m_engine.finishNv12(outY, w, h, choice);
    }
    noteCost(t0);
    VideoFrame result;
    result.buffer = std::move(out);
    result.timestampNs = frame.timestampNs;
    result.rotation = outRotation;
    return result;
}

void MtVideoFx::noteCost(double t0)
{
    double now = 0;
    {
        // A frame over the budget is only counted. m_lock is released before the engine's lock is
        // taken, so the two are not nested.
        std::lock_guard guard(m_lock);
        now = m_clock();
        if (now - t0 > m_budgetMs)
            ++m_late;
    }
    std::lock_guard engine(engineLock());
    m_engine.noteFrameCost(now - t0);
}

void MtVideoFx::frameStep(const Window &goal, int w, int h, std::vector<uint8_t> &pic, std::vector<uint8_t> &spare)
{
    if (!m_afWasOn) {
        m_af = {};
        m_afWasOn = true;
    }
    Window a = m_af;
    // Each frame covers 6 % of the way left: from a width of 1.0 toward 0.7 the first step gives
    // 0.982, so the picture glides.
    a.l += (goal.l - a.l) * 0.06;
    a.t += (goal.t - a.t) * 0.06;
    a.w += (goal.w - a.w) * 0.06;
    // The steps alone would never quite arrive. The window snaps to the goal once it is within
    // about a fifth of a pixel at 1280 × 720.
    if (std::fabs(goal.l - a.l) < 0.00016 && std::fabs(goal.t - a.t) < 0.00028 && std::fabs(goal.w - a.w) < 0.00016)
        a = goal;
    // The width is limited first because the other two limits depend on it: together they keep the
    // window inside the picture. 0.625 allows a zoom of 1.6 at most.
    a.w = std::clamp(a.w, 0.625, 1.0);
    a.l = std::clamp(a.l, 0.0, 1.0 - a.w);
    a.t = std::clamp(a.t, 0.0, 1.0 - a.w);
    m_af = a;
    // Practically the whole picture is shown, so the costly scaling is left out.
    if (a.w >= 0.9996)
        return;
    video::Bgra dst = packed(spare, w, h);
    // The same fraction is used for width and height, which keeps the proportions.
    video::cropScale({pic.data(), w, h, w * 4}, w * a.l, h * a.t, w * a.w, h * a.w, dst);
    std::swap(pic, spare);
}

void MtVideoFx::measureMask(const uint8_t *mask, int mw, int mh, int stride)
{
    if (!mask || mw < 16 || mh < 16 || stride < mw)
        return;
    // Every second pixel in both directions is enough for a rough outline and costs a quarter of
    // the reads.
    const int cw = mw / 2, ch = mh / 2;
    std::vector<int> cols(size_t(cw), 0), rows(size_t(ch), 0);
    long total = 0;
    for (int j = 0; j < ch; ++j) {
        const uint8_t *row = mask + size_t(2 * j) * size_t(stride);
        for (int k = 0; k < cw; ++k) {
            if (row[2 * k] >= 128) {
                ++cols[size_t(k)];
                ++rows[size_t(j)];
                ++total;
            }
        }
    }
    Window next;
    // Less than 1.5 % of the samples showing a person is taken as nobody there, and the default
    // window is passed on.
    if (total * 1000 >= long(cw) * long(ch) * 15) {
        int f = -1, l = cw - 1;
        long cum = 0;
        for (int k = 0; k < cw; ++k) {
            // The edges are the columns where 5 % and 95 % of the person's samples are reached, so
            // stray specks or an outstretched hand hardly widen the window.
            cum += cols[size_t(k)];
            if (f < 0 && cum * 20 >= total)
                f = k;
            if (cum * 20 >= 19 * total) {
                l = k;
                break;
            }
        }
        int top = 0;
        cum = 0;
        for (int j = 0; j < ch; ++j) {
            cum += rows[size_t(j)];
            // The top of the head is the row where the first 1 % of the samples is reached, which
            // skips single specks above it.
            if (cum * 100 >= total) {
                top = j;
                break;
            }
        }
        // The person is to fill 55 % of the window. Columns 30 to 69 of 100 are 0.40 wide, which
        // gives a width of 0.727 and, centred on 0.5, a left edge of 0.136.
        next.w = std::clamp((l - f + 1) / double(cw) / 0.55, 0.625, 1.0);
        next.l = std::clamp(((l + f + 1) / 2.0) / cw - next.w / 2, 0.0, 1.0 - next.w);
        // Leaves 12 % of the window free above the head, but never reaches past the picture's
        // edges.
        const double t = double(top) / ch - 0.12 * next.w;
        next.t = t <= 0 ? 0 : std::min(t, 1.0 - next.w);
    }
    takeFraming(next);
}

void MtVideoFx::measureFace(const MtFaceBox &face, int w, int h)
{
    // Written as negated comparisons so that a size that is not a number is refused too.
    if (w <= 0 || h <= 0 || !(face.h > 0) || !(face.w > 0))
        return;
    // The face takes a little under half the picture's height, a bit above its middle.
    Window next;
    // A face 216 high in 720 lines gives 2.2 × 0.3 = 0.66 of the picture.
    next.w = std::clamp(2.2 * face.h / h, 0.625, 1.0);
    next.l = std::clamp(face.cx / w - next.w / 2, 0.0, 1.0 - next.w);
    next.t = std::clamp(face.cy / h - 0.45 * next.w, 0.0, 1.0 - next.w);
    takeFraming(next);
}

void MtVideoFx::takeFraming(const Window &next)
{
    // Measurements arrive from the camera thread and from the segmentation thread.
    std::lock_guard guard(m_lock);
    // Each measurement moves the smoothed window by 30 %; the first one after a reset is taken
    // whole.
    if (m_afHaveRaw) {
        m_afRaw.l += (next.l - m_afRaw.l) * 0.3;
        m_afRaw.t += (next.t - m_afRaw.t) * 0.3;
        m_afRaw.w += (next.w - m_afRaw.w) * 0.3;
    } else {
        m_afRaw = next;
        m_afHaveRaw = true;
    }
    // The goal stays put until the smoothed window has drifted far enough, so small movements of
    // the head do not move the picture. With both left edges at 0.10, a measurement of 0.30 moves
    // the smoothed one to 0.16, past the 0.04 allowed, and the goal follows.
    if (std::fabs(m_afRaw.l - m_afGoal.l) > 0.04 || std::fabs(m_afRaw.t - m_afGoal.t) > 0.05 ||
        std::fabs(m_afRaw.w - m_afGoal.w) > 0.06)
        m_afGoal = m_afRaw;
}

void MtVideoFx::storeMask(MtPersonMask mask, bool measure, const uint8_t *bgra, int width, int height)
{
    // A mask with fewer bytes than its size claims would be read past its end, so it is dropped
    // and the last one stays.
    if (mask.width <= 0 || mask.height <= 0 || mask.bytes.size() < size_t(mask.width) * size_t(mask.height))
        return;
    bool onFace = false;
    {
        std::lock_guard guard(m_lock);
        onFace = m_framedOnFace;
    }
    // Measured before the refined matte takes the place of the source's own mask.
    if (measure && !onFace)
        measureMask(mask.bytes.data(), mask.width, mask.height, mask.width);
    // On the segmentation thread the coarse mask becomes a matte at frame size, soft along the
    // outline and steady in time; the engine keeps it for the background denoiser.
    std::vector<uint8_t> matte;
    // A matte at frame size was refined by the segmentation itself.
    if (bgra && mask.width == width && mask.height == height)
        m_engine.noteMatte(mask.bytes.data(), width, height);
    else if (bgra && m_engine.refineMask({mask.bytes.data(), mask.width, mask.height, mask.width}, bgra, width, height,
                                         width * 4, nullptr, matte)) {
        mask.bytes = std::move(matte);
        mask.width = width;
        mask.height = height;
    }
    // Stored as a new constant object: a frame using the old mask keeps it undisturbed. If
    // refining failed, the coarse mask is stored and scaled in effects().
    auto stored = std::make_shared<const MtPersonMask>(std::move(mask));
    std::lock_guard guard(m_lock);
    m_mask = std::move(stored);
}

void MtVideoFx::measureGrid(const MtMaskSource &source)
{
    {
        std::lock_guard guard(m_lock);
        if (m_framedOnFace)
            return;
    }
    if (const auto grid = source.maskGrid())
        measureMask(grid->bytes.data(), grid->width, grid->height, grid->width);
}

void MtVideoFx::requestMask(const uint8_t *bgra, int width, int height, int stride, const MtMaskWant &want)
{
    std::lock_guard guard(m_lock);
    // One job at a time: while a mask is being made, further requests are dropped, not queued, so
    // the camera thread does not wait and masks do not fall ever further behind.
    if (m_segBusy)
        return;
    m_segBusy = true;
    // The picture is copied because effects() goes on changing m_pic while the mask is made.
    m_segFrame.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(m_segFrame.data() + size_t(y) * size_t(width) * 4, bgra + size_t(y) * size_t(stride),
                    size_t(width) * 4);
    m_segW = width;
    m_segH = height;
    m_segWant = want;
    m_segJob = true;
    // The segmentation thread starts with the first picture: the app starts with none.
    if (!m_segThread.joinable())
        m_segThread = std::thread([this] { segLoop(); });
    m_segWake.notify_all();
}

void MtVideoFx::segLoop()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_segWake.wait(guard, [this] { return m_segJob || m_segStop; });
        if (m_segStop)
            return;
        m_segJob = false;
        // The frame is moved out to be read without the lock. m_segBusy stays set, which keeps
        // requestMask() from touching m_segFrame meanwhile.
        std::vector<uint8_t> frame = std::move(m_segFrame);
        const int w = m_segW, h = m_segH;
        const MtMaskWant want = m_segWant;
        const bool measure = want.autoFrame;
        MtMaskSource *source = m_maskSource;
        // The mask is made with the lock free, so frames keep flowing with the last one. The
        // source stays in place because setMaskSource() waits for m_segBusy to clear.
        guard.unlock();
        std::optional<MtPersonMask> mask;
        if (source)
            mask = source->runFor(frame.data(), w, h, w * 4, want);
        const bool grid = mask && measure && mask->gridNew;
        if (grid)
            measureGrid(*source);
        if (mask && !mask->bytes.empty())
            storeMask(std::move(*mask), measure && !grid, frame.data(), w, h);
        guard.lock();
        // Handing the vector back saves an allocation for the next request. The notification also
        // wakes waitForMaskIdle(), which waits on the same condition.
        m_segFrame = std::move(frame);
        m_segBusy = false;
        m_segWake.notify_all();
    }
}

void MtVideoFx::waitForMaskIdle()
{
    // Must be called without m_lock held. It rules out later jobs only if the caller also holds
    // m_procLock, as setMaskSource() does.
    std::unique_lock guard(m_lock);
    m_segWake.wait(guard, [this] { return !m_segBusy; });
}
