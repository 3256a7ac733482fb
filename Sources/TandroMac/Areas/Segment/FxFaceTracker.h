#pragma once
// The face tracking front: takes camera frames on the camera thread and gives them to the mesh
// tracker when it runs; otherwise runs the face detector on its own thread "tandro.fx.face" at a
// paced rate. Hands out the newest face record and box. Without the 468-point mesh model the
// record carries the box's measures (centre, eye line, eye distance) and no mesh. Any thread.

#include "FxFace.h"
#include "MtFaceSource.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FxOnnxFace;

class FxFaceTracker final : public MtFaceSource
{
public:
    static FxFaceTracker &shared();
    // The mesh tracker is asked first for every frame.
    explicit FxFaceTracker(FxOnnxFace &mesh);
    ~FxFaceTracker() override;

    // A face is handed out for this long after it was last seen.
    static constexpr double kFreshMs = 500;

    std::optional<MtFaceBox> face(const uint8_t *bgra, int width, int height, int stride) override;
    // The newest face while it is fresh.
    bool current(tandro::fx::Face &out) const;
    // Milliseconds on a steady clock; tests drive their own.
    void setClock(std::function<double()> clock);
    // Waits until no detection is queued or running (tests and shutdown).
    void waitIdle();
    int detections() const;
    // Ends the detection thread; later frames are no longer looked at.
    void stop();
    bool stopped() const;

    struct SelfTest
    {
        bool found = false;
        float eyeDistance = 0, roll = 0; // in pixels and radians, from the detected eyes
        double ms = 0;                   // per detector run
    };
    // The face detector `runs` times (at least once) on one NV12 picture, apart from the live
    // face; none when the detector model is not loaded, the bytes are too few or a run fails.
    static std::optional<SelfTest> selfTest(const uint8_t *nv12, size_t bytes, int width, int height, int runs);

private:
    void loop();
    void detectOn(const std::vector<uint8_t> &nv12, int width, int height, double stamp);

    FxOnnxFace &m_mesh;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::function<double()> m_clock;
    bool m_busy = false, m_job = false, m_quit = false;
    std::vector<uint8_t> m_bgra;
    int m_w = 0, m_h = 0;
    double m_jobStamp = 0;
    long m_frameNo = 0;
    int m_failures = 0;
    int m_detections = 0;
    double m_lastFace = -1e12;
    tandro::fx::Face m_face;
    MtFaceBox m_box;
    std::thread m_thread;
};
