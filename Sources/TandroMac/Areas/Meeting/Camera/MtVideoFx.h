#pragma once
// The camera frame processor that every local camera track runs its frames through, on the
// capture thread: user rotation, low light, background blur behind the person mask, portrait
// lighting, touch-up, colour filter and auto-framing, composed on the CPU into BGRA frames.
// process() may be called from any thread; one processor's calls are serialised, and processors
// take turns only for their calls into the shared effects engine, so one never waits for another's
// whole frame. A frame over the budget is counted late but still finished: none leaves without
// its effects.

#include "MediaHooks.h"
#include "MtFaceSource.h"
#include "MtFxPrefs.h"
#include "MtMaskSource.h"
#include "MtVideoGrade.h"

#include "ColourCube.h"
#include "PictureOps.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class FxEngine;
class SettingsStore;

class MtVideoFx final : public tandro::room::VideoProcessor
{
public:
    // The meeting's processor: every camera track a meeting sends runs through it.
    static MtVideoFx &shared();
    // The settings page's own processor for its camera preview: the meeting's mask, framing and
    // picture state never see the preview's frames.
    static MtVideoFx &preview();
    MtVideoFx(FxEngine &engine, SettingsStore &settings);
    FxEngine &engine() const { return m_engine; }
    ~MtVideoFx() override;

    // Whether blur and auto-framing can be switched on.
    static constexpr bool kEffectsBuilt = true;
    // One frame interval at 30 fps.
    static constexpr double kDefaultBudgetMs = 33.0;

    std::optional<tandro::room::VideoFrame> process(const tandro::room::VideoFrame &frame) override;
    // Reloads the effect settings; backgrounds only where the meeting allows them.
    void sync(bool allowBackground);
    bool backgroundAllowed() const;
    MtFxPrefs prefs() const;
    // Degrees of user rotation baked into the pixels of the last returned frame.
    int turnedNow() const;

    void setMaskSource(MtMaskSource *source);
    bool hasMaskSource() const;
    // Why no person mask can be made for a background (empty while one can): the background is
    // then left out rather than blurring the person with the room.
    QString noMaskReason() const;
    // The user chose a mask effect while none can be made: the source may try once more.
    void askMaskAgain();
    // Auto-framing follows this source's face while it sees one, else the person mask.
    void setFaceSource(MtFaceSource *source);
    // Milliseconds on a steady clock; tests drive their own.
    void setClock(std::function<double()> clock);
    // The time one frame should take; a frame over it counts as late.
    void setBudgetMs(double ms);
    // The effects tier the mask cadence follows (0 Low); the machine's own unless set.
    void setTier(int tier);
    // Waits until no mask request is in flight (tests and shutdown).
    void waitForMaskIdle();

    struct Window
    {
        double l = 0, t = 0, w = 1;
    };
    // Turns a person mask into the framing goal (smoothed, with a dead band).
    void measureMask(const uint8_t *mask, int mw, int mh, int stride);
    // Turns a face box (pixels of a w x h frame) into the framing goal: head and shoulders.
    void measureFace(const MtFaceBox &face, int w, int h);
    Window framingGoal() const;
    Window framingApplied() const;
    // Frames that took longer than the budget; they still went out processed.
    int lateFrames() const;

private:
    FxEngine &m_engine;
    SettingsStore &m_settings;
    struct Work;
    std::optional<tandro::room::VideoFrame> effects(const tandro::room::VideoFrame &frame, const MtFxPrefs &prefs,
                                                    tandro::room::VideoRotation outRotation, double t0);
    // Low light and touch-up alone on an NV12 camera frame, worked in its own planes so that
    // it goes out as NV12; none when the frame is not NV12 at even sides.
    std::optional<tandro::room::VideoFrame> plainLook(const tandro::room::VideoFrame &frame, const MtFxPrefs &prefs,
                                                      tandro::room::VideoRotation outRotation, double t0);
    // A frame's cost since t0: counted late over the budget, and told to the engine.
    void noteCost(double t0);
    std::shared_ptr<tandro::room::MemoryVideoBuffer> pooled(tandro::room::PixelFormat format, int width, int height);
    void requestMask(const uint8_t *bgra, int width, int height, int stride, const MtMaskWant &want);
    // `bgra`: the frame the mask belongs to, to refine it against; none keeps the mask as it is.
    void storeMask(MtPersonMask mask, bool measure, const uint8_t *bgra, int width, int height);
    // Framing measures the source's own mask grid, unless it follows a face.
    void measureGrid(const MtMaskSource &source);
    void takeFraming(const Window &next);
    void segLoop();
    const tandro::video::ColourCube *lowCube(int key);
    const tandro::video::ColourCube *gradeCube(int filter);
    // The skin weight by (Cb, Cr) for a touch-up level.
    const uint8_t *skinTable(int level);
    void touchUp(int level, uint8_t *bgra, int w, int h, int stride);
    void frameStep(const Window &goal, int w, int h, std::vector<uint8_t> &pic, std::vector<uint8_t> &spare);

    // Guards the settings, the mask, the framing measurement and the request slot.
    mutable std::mutex m_lock;
    MtFxPrefs m_prefs;
    bool m_allowBackground = true;
    bool m_synced = false;
    std::shared_ptr<const MtPersonMask> m_mask;
    bool m_segBusy = false;
    bool m_afHaveRaw = false;
    Window m_afRaw, m_afGoal;
    int m_turnedNow = 0;
    int m_late = 0;
    MtMaskSource *m_maskSource = nullptr;
    MtFaceSource *m_faceSource = nullptr;
    bool m_framedOnFace = false;
    std::function<double()> m_clock;
    double m_budgetMs = kDefaultBudgetMs;
    int m_tier = -1;

    // Held for the whole of one process() call; owns everything below.
    mutable std::mutex m_procLock;
    std::vector<std::shared_ptr<tandro::room::MemoryVideoBuffer>> m_pool;
    int m_poolW = 0, m_poolH = 0;
    tandro::room::PixelFormat m_poolFormat = tandro::room::PixelFormat::Bgra;
    int m_liftKey = 0;
    MtVideoGrade::LumaLift m_lift{};
    std::vector<uint8_t> m_lookWeights, m_lookSkinRows;
    std::vector<uint16_t> m_lookSums;
    std::vector<uint32_t> m_lookColumn;
    std::vector<uint8_t> m_pic, m_back, m_front, m_matte, m_blurWork;
    long m_frameNo = 0;
    int m_gradeFilter = 0;
    std::optional<tandro::video::ColourCube> m_gradeCube;
    int m_lowKey = 0;
    std::optional<tandro::video::ColourCube> m_lowCube;
    int m_skinLevel = 0;
    std::vector<uint8_t> m_skinTable; // weight by (Cb, Cr)
    tandro::video::ChromaSpan m_skinSpan; // where the table's weights above 0 lie
    double m_lowMean = -1;
    float m_lowAutoG = 0;
    Window m_af;
    bool m_afWasOn = false;

    // The segmentation thread: one job at a time.
    std::condition_variable m_segWake;
    std::vector<uint8_t> m_segFrame;
    int m_segW = 0, m_segH = 0;
    MtMaskWant m_segWant;
    bool m_segJob = false;
    bool m_segStop = false;
    std::thread m_segThread;
};
