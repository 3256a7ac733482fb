// The face detector through the model store next to the same model run straight on the engine;
// then, pinned to one core, the CPU time of one 720p camera frame's person matte with the shipped
// segmentation model (the model's share timed inside it) and of the face mesh tracker with the
// shipped mesh model (all its threads) on the still sample face, whose mesh the tracker carries
// between model runs, and on the face moving, beside the machine's load. Prints its figures and
// their targets.
#include "BenchClock.h"
#include "FaceDetect.h"
#include "FaceMeshRun.h"
#include "FaceSmooth.h"
#include "FaceTracker.h"
#include "FxOnnx.h"
#include "FxOnnxSeg.h"
#include "OnnxRunner.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "SampleFace.h"
#include "SegRefine.h"

#include <QCoreApplication>
#include <QFile>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using tandro::bench::threadCpuMs;

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// All threads of the process: on the one pinned core, the camera thread and the tracker's worker.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Thread CPU time of the model runs by id, whichever thread ran them.
std::mutex g_partLock;
std::map<int, double> g_partMs;
// Each mesh run's thread CPU time, in order; runs made while `g_alone` is set go to `g_aloneRuns`.
std::vector<double> g_meshRuns, g_aloneRuns;
bool g_alone = false;

int32_t timedRunner(void *, int32_t id, const float *input, int32_t inputCount, float *first, int32_t firstCount,
                    float *second, int32_t secondCount)
{
    const double t0 = threadCpuMs();
    const bool ok = FxOnnx::runModel(id, input, inputCount, first, firstCount, second, secondCount);
    const double spent = threadCpuMs() - t0;
    std::lock_guard guard(g_partLock);
    g_partMs[id] += spent;
    if (id == FxOnnx::FaceMesh)
        (g_alone ? g_aloneRuns : g_meshRuns).push_back(spent);
    return ok ? 1 : 0;
}

struct Cost
{
    double whole = 0;   // the calling thread's CPU ms per call
    double process = 0; // every thread's CPU ms per call
    std::map<int, double> parts;
    std::vector<double> meshRuns;
    double part(int id) const
    {
        const auto it = parts.find(id);
        return it == parts.end() ? 0 : it->second;
    }
};

// Mean thread CPU time per call over `runs` calls after a few untimed ones, with the model runs
// made meanwhile per call. Model runs on the calling thread are inside `whole`; with
// `otherThreads` they ran on a worker and are counted apart.
Cost cpuPerCall(int runs, const std::function<void()> &call, bool otherThreads = false)
{
    for (int i = 0; i < 5; ++i)
        call();
    {
        std::lock_guard guard(g_partLock);
        g_partMs.clear();
        g_meshRuns.clear();
    }
    const double t0 = threadCpuMs(), p0 = processCpuMs();
    for (int i = 0; i < runs; ++i)
        call();
    Cost c;
    c.whole = (threadCpuMs() - t0) / runs;
    c.process = (processCpuMs() - p0) / runs;
    std::lock_guard guard(g_partLock);
    for (const auto &[id, ms] : g_partMs)
        c.parts[id] = ms / runs;
    c.meshRuns = g_meshRuns;
    (void)otherThreads;
    return c;
}

// Least, median and mean of a set of times.
struct Spread
{
    double least = 0, median = 0, mean = 0;
};

Spread spreadOf(std::vector<double> t)
{
    Spread s;
    if (t.empty())
        return s;
    std::sort(t.begin(), t.end());
    s.least = t.front();
    s.median = t[t.size() / 2];
    for (const double v : t)
        s.mean += v / double(t.size());
    return s;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line;
}

// Median of `runs` timed calls after a few untimed ones.
double medianMs(int runs, const std::function<void()> &call)
{
    for (int i = 0; i < 5; ++i)
        call();
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double t0 = nowMs();
        call();
        t.push_back(nowMs() - t0);
    }
    std::nth_element(t.begin(), t.begin() + runs / 2, t.end());
    return t[size_t(runs / 2)];
}

// The NV12 picture moved `dx` (even) pixels to the right, the edge column repeated.
std::vector<uint8_t> shiftedNv12(const std::vector<uint8_t> &nv12, int w, int h, int dx)
{
    std::vector<uint8_t> out(nv12.size());
    for (int y = 0; y < h + h / 2; ++y) {
        const uint8_t *src = nv12.data() + size_t(y) * size_t(w);
        uint8_t *dst = out.data() + size_t(y) * size_t(w);
        const bool chroma = y >= h;
        for (int x = 0; x < w; ++x) {
            int from = x - dx;
            if (chroma)
                from = std::clamp(from, x & 1, w - 2 + (x & 1));
            else
                from = std::clamp(from, 0, w - 1);
            dst[x] = src[from];
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    cv::setNumThreads(1);
    const int w = 1280, h = 720;
    std::vector<uint8_t> nv12(size_t(w) * h * 3 / 2), bgra(size_t(w) * h * 4);
    tdx_fx_sample_face(nv12.data(), w, h);
    tandro::video::nv12PlanesToBgra(nv12.data(), w, nv12.data() + size_t(w) * h, w, w, h, bgra.data(), w * 4);

    FxOnnx::installRunner();
    if (!FxOnnx::install(FxOnnx::FaceDetector, QStringLiteral(TANDRO_FACE_DETECTOR), {1, 128, 128, 3}, 1)) {
        std::fprintf(stderr, "the face detector model did not load\n");
        return 1;
    }
    cv::setNumThreads(1);
    tandro::face::Detector detector;
    detector.fill(nv12.data(), w, nv12.data() + size_t(w) * h, w, w, h);
    const double adapter = medianMs(200, [&] { (void)detector.detect(nullptr); });

    cv::dnn::Net net = cv::dnn::readNetFromONNX(TANDRO_FACE_DETECTOR);
    const int shape[] = {1, 128, 128, 3};
    const std::vector<cv::String> outs = net.getUnconnectedOutLayersNames();
    const double direct = medianMs(200, [&] {
        net.setInput(cv::Mat(4, shape, CV_32F, const_cast<float *>(detector.input().data())));
        std::vector<cv::Mat> results;
        net.forward(results, outs);
    });
    std::printf(
        "face detector 128: %.3f ms through the store, %.3f ms on the engine directly: %.2fx (target <= 1.10)\n",
        adapter, direct, adapter / direct);

    // From here on one core: the process is pinned to the core it runs on and the engine runs in
    // the calling thread, so each part's thread CPU time is its whole cost.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    // The shipped models, as the build converted them; the loading picks the one the app would.
    qputenv("TANDRO_MODELS_DIR", TANDRO_APP_MODELS);
    FxOnnx::resetForTests();
    FxOnnx::loadNow();
    if (FxOnnx::segState() != FxOnnx::On || !tdx_fx_oface_ready()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(FxOnnx::report().value(0)), qPrintable(FxOnnx::report().value(1)));
        return 1;
    }
    cv::setNumThreads(1);
    tdx_fx_onnx_set_runner(&timedRunner, nullptr);

    // The whole front on a 720p camera frame: packed as NV12, then the driver (model, mask update
    // with motion, stabilisation, guided refinement, matte and fine pass); the model's runs are
    // timed inside it.
    // `--repeat matte` or `--repeat tracker` runs that part alone for a profiler, prints nothing.
    const QString repeat = argc >= 3 && QByteArray(argv[1]) == "--repeat" ? QString::fromLatin1(argv[2]) : QString();
    if (repeat == QLatin1String("matte")) {
        tdx_fx_oseg_reset();
        for (int i = 0; i < 1000; ++i)
            (void)FxOnnxSeg::shared().run(bgra.data(), w, h, w * 4);
        return 0;
    }
    tdx_fx_oseg_reset();
    const auto matte = cpuPerCall(100, [&] { (void)FxOnnxSeg::shared().run(bgra.data(), w, h, w * 4); });
    const double interval = 1000.0 / 30.0;
    std::printf("%s\n", qPrintable(FxOnnx::report().value(0)));
    std::printf("person matte per 720p frame, CPU on one core: %.2f ms = %.2f of the %.1f ms frame interval "
                "(target <= 0.35)\n",
                matte.whole, matte.whole / interval, interval);
    std::printf("  of which the segmentation model %.2f ms, the rest of the driver and the packing %.2f ms\n",
                matte.part(FxOnnx::Segmentation), matte.whole - matte.part(FxOnnx::Segmentation));

    // The face tracker following the sample face with the real mesh model: the camera thread's
    // call and the tracker thread's model runs (on the same core) per camera frame.
    const uint8_t *chroma = nv12.data() + size_t(w) * h;
    for (int i = 0; i < 30 && tdx_fx_oface_track(nv12.data(), w, chroma, w, w, h, 0, 0, 1) != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    if (repeat == QLatin1String("tracker")) {
        for (int i = 0; i < 1000; ++i) {
            (void)tdx_fx_oface_track(nv12.data(), w, chroma, w, w, h, 0, 0, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
    const auto track = cpuPerCall(
        100,
        [&] {
            (void)tdx_fx_oface_track(nv12.data(), w, chroma, w, w, h, 0, 0, 1);
            // The camera's frame interval, less what the call itself took, passes between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        },
        true);
    // The same with the face moving side to side 4 px a frame, more than the still gate carries:
    // the model runs on every frame.
    std::vector<std::vector<uint8_t>> moving;
    for (int k = 0; k < 8; ++k)
        moving.push_back(shiftedNv12(nv12, w, h, 4 * (k < 4 ? k : 8 - k)));
    int frame = 0;
    const auto moved = cpuPerCall(
        100,
        [&] {
            const auto &f = moving[size_t(frame++ % 8)];
            (void)tdx_fx_oface_track(f.data(), w, f.data() + size_t(w) * h, w, w, h, 0, 0, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        },
        true);
    // Every thread of the process on the one core: the camera thread's calls and the worker's
    // input sampling, model runs and hand-off.
    const double tracker = track.process;
    const double models = track.part(FxOnnx::FaceMesh) + track.part(FxOnnx::FaceDetector);
    std::printf("%s\n", qPrintable(FxOnnx::report().value(1)));
    std::printf("face mesh tracker per 720p frame, CPU on one core: %.2f ms = %.2f of the frame interval "
                "(target <= 0.1)\n",
                tracker, tracker / interval);
    std::printf("  of which the camera thread %.2f ms, the mesh model %.2f ms (%zu runs in 100 frames: the face is "
                "still), the detector %.2f ms, the worker's sampling and the rest %.2f ms\n",
                track.whole, track.part(FxOnnx::FaceMesh), track.meshRuns.size(), track.part(FxOnnx::FaceDetector),
                std::max(0.0, tracker - track.whole - models));
    std::printf(
        "  the face moving 4 px a frame: %.2f ms = %.2f of the frame interval, the mesh model %.2f ms (%zu runs "
        "in 100 frames)\n",
        moved.process, moved.process / interval, moved.part(FxOnnx::FaceMesh), moved.meshRuns.size());
    // The tracker's mesh runs next to the same model run alone on the tracker's own input, paired
    // frame by frame in the same seconds on the same core: each frame is tracked, the worker is
    // let finish, then the model runs once by itself. What the tracker's runs cost beyond the
    // model alone is the difference; the load of the machine moves both alike.
    tandro::fx::Face face;
    tandro::onnxFaceCurrent(face);
    std::vector<double> paired, alone;
    {
        tandro::face::MeshRun run;
        tandro::face::Mesh points;
        const tandro::face::Nv12View view{nv12.data(), w, chroma, w, w, h};
        (void)run.landmarks(view, tandro::face::roiFromPoints(face.x, face.y, face.roll), points);
        {
            std::lock_guard guard(g_partLock);
            g_meshRuns.clear();
            g_aloneRuns.clear();
        }
        for (int i = 0; i < 100; ++i) {
            (void)tdx_fx_oface_track(nv12.data(), w, chroma, w, w, h, 0, 0, 1);
            tandro::FaceTracker::instance().waitIdleForTests();
            {
                std::lock_guard guard(g_partLock);
                g_alone = true;
            }
            (void)run.runAsIs();
            {
                std::lock_guard guard(g_partLock);
                g_alone = false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::lock_guard guard(g_partLock);
        paired = g_meshRuns;
        alone = g_aloneRuns;
    }
    const Spread inTracker = spreadOf(track.meshRuns), side = spreadOf(paired), byItself = spreadOf(alone);
    std::printf("  mesh model per run, CPU: %zu runs in %d frames, least %.2f, median %.2f, mean %.2f ms\n",
                track.meshRuns.size(), 100, inTracker.least, inTracker.median, inTracker.mean);
    std::printf("  paired frame by frame: the tracker's runs median %.2f (least %.2f) ms, the model alone on its "
                "input median %.2f (least %.2f) ms\n",
                side.median, side.least, byItself.median, byItself.least);
    tandro::face::Smoother smoother;
    double t = 0;
    const double smooth = medianMs(200, [&] {
        t += 33;
        smoother.ingest(face.x, face.y, face.z, t);
        smoother.output(t + 10);
    });
    std::printf("  smoothing, prediction and measures %.3f ms\n", smooth);
    std::printf("machine load (/proc/loadavg): %s\n", loadAverage().c_str());
    return 0;
}
