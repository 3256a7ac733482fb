/*
 * Loads the ONNX effect models in the background, keeps the accepted ones by id and runs them for
 * the core through one C callback. The want calls move a state to Loading and post a job; a single
 * load thread checks files, installs each model with a trial run, times the mask models against a
 * budget and records On or Off with a reason. Model lookup, model runs, the load queue and the
 * states each have their own lock, and the slow work of a load happens with neither the model map
 * nor the states locked.
 */
#include "FxOnnx.h"

#include "FxInferModule.h"
#include "FaceTracker.h"
#include "FxOnnxNet.h"
#include "OnnxRunner.h"
#include "OnnxSeg.h"
#include "SegBudget.h"
#include "SteadyClock.h"
#include "TdxLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

// Held by shared_ptr, so a run that has looked up its model keeps the net alive even if the id is
// removed or replaced meanwhile.
struct Model
{
    std::unique_ptr<FxOnnxNet> net;
    std::vector<int> shape;
    int count = 0;
    QString path;
    // One run at a time per model: the engine keeps its input between calls.
    std::mutex runLock;
    // The last run's outputs, under runLock: kept so that each run reuses their buffers.
    std::vector<std::vector<float>> outs;
};

// Output sizes a model of each id must give, for its input shape.
std::vector<long> neededOutputs(int id, const std::vector<int> &shape)
{
    // The counts are in floats and double as the number of outputs required. A 1x3x144x256 input
    // needs one output of 144 * 256 = 36864 values. An unknown id gives an empty list, which
    // install refuses.
    switch (id) {
    case FxOnnx::Segmentation:
    case FxOnnx::Veto:
    case FxOnnx::Edge:
        return {long(shape[2]) * shape[3]};
    case FxOnnx::FaceMesh:
        return {1, 1404};
    case FxOnnx::FaceDetector:
        // One record of 16 values and one single value for each of 896 rows, so 14336 and 896
        // floats.
        return {896L * 16, 896};
    }
    return {};
}

// The detector takes its channels last, unlike the others. Segmentation has no entry because its
// size depends on which candidate file is loaded.
std::vector<int> expectedShape(int id)
{
    switch (id) {
    case FxOnnx::Veto:
        return {1, 3, 144, 256};
    case FxOnnx::Edge:
        return {1, 3, 288, 512};
    case FxOnnx::FaceMesh:
        return {1, 3, 192, 192};
    case FxOnnx::FaceDetector:
        return {1, 128, 128, 3};
    }
    return {};
}

std::mutex g_modelLock;
std::map<int, std::shared_ptr<Model>> g_models;

// Hands back a counted reference, not a pointer into the map, so the map's lock need not be held
// while the model runs.
std::shared_ptr<Model> modelOf(int id)
{
    std::lock_guard guard(g_modelLock);
    auto it = g_models.find(id);
    return it == g_models.end() ? nullptr : it->second;
}

// Fills `first` and `second` from `outs` by size; false unless every asked buffer was filled.
bool matchOutputs(const std::vector<std::vector<float>> &outs, float *first, int firstCount, float *second,
                  int secondCount)
{
    // Outputs are told apart by size, not by position, so their order in the file does not matter.
    // Without a second buffer that half counts as done from the start.
    bool gotFirst = false, gotSecond = !second;
    for (const auto &o : outs) {
        // An output fills one buffer at most. If both sizes were equal, the first match would go
        // to `first` and the next one to `second`.
        if (!gotFirst && long(o.size()) == firstCount) {
            std::copy(o.begin(), o.end(), first);
            gotFirst = true;
        } else if (!gotSecond && long(o.size()) == secondCount) {
            std::copy(o.begin(), o.end(), second);
            gotSecond = true;
        }
    }
    return gotFirst && gotSecond;
}

// The size is checked before the lock is taken. The lock then covers both the run and the copying
// out, since the next run overwrites the same output buffers.
bool runOn(Model &m, const float *input, int inputCount, float *first, int firstCount, float *second, int secondCount,
           std::string &error)
{
    if (inputCount != m.count) {
        error = "input of the wrong size";
        return false;
    }
    std::lock_guard guard(m.runLock);
    if (!m.net->run(input, m.shape, m.outs, error))
        return false;
    if (!matchOutputs(m.outs, first, firstCount, second, secondCount)) {
        error = "outputs of unexpected sizes";
        return false;
    }
    return true;
}

// The C callback handed to the core. It turns the result into 1 or 0 and rejects null buffers;
// `second` may be null for a model with one output.
int32_t storeRunner(void *, int32_t id, const float *input, int32_t inputCount, float *first, int32_t firstCount,
                    float *second, int32_t secondCount)
{
    if (!input || !first)
        return 0;
    return FxOnnx::runModel(id, input, inputCount, first, firstCount, second, secondCount) ? 1 : 0;
}

// The load thread: one job at a time, in order.
struct LoadQueue
{
    std::mutex lock;
    // Two conditions, as the waiters differ: `wake` tells the load thread of new jobs, `idle`
    // tells waitIdle that a job has ended.
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> jobs;
    bool running = false;
    // One thread for the queue's life: a detached thread is no longer joinable, so a flag says
    // whether it exists.
    bool started = false;

    void post(std::function<void()> job)
    {
        std::lock_guard guard(lock);
        jobs.push_back(std::move(job));
        if (!started) {
            started = true;
            // The new thread blocks on the lock until post returns, and then finds the job already
            // queued.
            std::thread([this] { loop(); }).detach();
        }
        wake.notify_all();
    }
    void loop()
    {
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [this] { return !jobs.empty(); });
            auto job = std::move(jobs.front());
            jobs.pop_front();
            // Set before unlocking: the queue may be empty by now, and without the flag waitIdle
            // would return in the middle of the job.
            running = true;
            // The job runs unlocked, so other threads can post meanwhile and the job itself may
            // take other locks.
            guard.unlock();
            job();
            guard.lock();
            running = false;
            idle.notify_all();
        }
    }
    void waitIdle()
    {
        std::unique_lock guard(lock);
        idle.wait(guard, [this] { return jobs.empty() && !running; });
    }
};

LoadQueue &loadQueue()
{
    // Never destroyed: a load may still run while the program exits.
    static auto *q = new LoadQueue;
    return *q;
}

// Guards the load states, the reasons and the retry values below. It is held for short reads and
// writes, not during a load.
std::mutex g_stateLock;
// A state goes from NotRequested to Loading and ends at On or Off. The mask alone can go from Off
// back to Loading, through askSegAgain.
int g_segState = FxOnnx::NotRequested, g_faceState = FxOnnx::NotRequested;
QString g_segWhy, g_faceWhy;
// The mask was refused as too slow; when, on the monotonic clock (ms).
bool g_segTooSlow = false;
qint64 g_segTriedAt = 0;
constexpr qint64 kSegRetryMs = 5000;
qint64 g_segRetryMs = kSegRetryMs;

// The time a trial run is taken to have lasted (tests); negative measures.
std::atomic<double> g_trialTimeForTests{-1.0};

// Tests that run the app itself fix the trial time through TANDRO_FX_TRIAL_MS: timed on a loaded
// test machine, the trial would turn the effects off for the whole run.
void trialTimeFromEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        bool ok = false;
        const double ms = qEnvironmentVariable("TANDRO_FX_TRIAL_MS").toDouble(&ok);
        if (ok && ms >= 0)
            FxOnnx::setTrialTimeForTests(ms);
    });
}

bool isFile(const QString &path)
{
    const QFileInfo f(path);
    return f.exists() && !f.isDir();
}

// Ends a mask load. The time is noted when the load finishes, so the pause before a retry does not
// include the load itself. Logging waits until the lock is released.
void finishSeg(bool on, const QString &text, bool tooSlow = false)
{
    {
        std::lock_guard guard(g_stateLock);
        g_segState = on ? FxOnnx::On : FxOnnx::Off;
        if (!on)
            g_segWhy = text;
        g_segTooSlow = tooSlow;
        g_segTriedAt = qint64(tandro::steadyMs());
    }
    TdxLog::line(on ? QStringLiteral("effects: person mask - ONNX models, ") + text
                    : QStringLiteral("effects: person mask - off (") + text + QLatin1Char(')'));
}

void finishFace(bool on, const QString &text)
{
    {
        std::lock_guard guard(g_stateLock);
        g_faceState = on ? FxOnnx::On : FxOnnx::Off;
        if (!on)
            g_faceWhy = text;
    }
    TdxLog::line(on ? QStringLiteral("effects: face - ONNX models (BlazeFace + Face Mesh, 468 points), ") + text
                    : QStringLiteral("effects: face - off (") + text + QLatin1Char(')'));
}

const QString kNoFolder = QStringLiteral("no models folder - ./tandro.sh build converts the models into build/bin/models");
const QString kSwitchedOff = QStringLiteral("switched off: TANDRO_FX_ONNX=0");

// The notes are filled in whether or not the model is used, and travel with the flags into the
// core's ready call.
struct Extras
{
    bool veto = false, edge = false;
    QByteArray vetoNote, edgeNote;
};

// The optional veto and edge models beside an accepted segmentation model taking `segMs`.
Extras loadVetoAndEdge(const QString &dir, double segMs)
{
    Extras x;
    // The lowest tier skips both extras without looking for their files.
    if (tandro::segTier() == 0) {
        x.vetoNote = "veto off (Low tier)";
        x.edgeNote = "edge off (Low tier)";
        return x;
    }
    // A fixed test time replaces a measured one, but a negative value passes through, so a model
    // that failed to run is not turned into a fast one.
    const auto trial = [](double ms) { return ms >= 0 && g_trialTimeForTests.load() >= 0 ? g_trialTimeForTests.load() : ms; };
    x.vetoNote = "veto off (no model file)";
    double vetoMs = 0;
    const QString vetoPath = dir + QStringLiteral("/pphumanseg_v2_lite_256x144.onnx");
    if (isFile(vetoPath)) {
        // install replaces an entry only on success, so the old model is removed first; otherwise
        // it could stay under this id after a refusal.
        FxOnnx::remove(FxOnnx::Veto);
        vetoMs = FxOnnx::install(FxOnnx::Veto, vetoPath, {1, 3, 144, 256}, 2) ? trial(tdx_fx_oseg_measure(1, 256, 144, "CPU"))
                                                                               : -1;
        if (vetoMs < 0) {
            // The budget is for the models together. With 8 ms for the mask and 5 ms for the veto,
            // 13 ms is compared with the limit for slot 1.
            x.vetoNote = "veto off (the model does not run)";
        } else if (segMs + vetoMs <= tdx_fx_oseg_budget(1)) {
            x.veto = true;
            x.vetoNote = QStringLiteral("veto CPU, %1 ms").arg(vetoMs, 0, 'f', 1).toUtf8();
        } else {
            x.vetoNote = QStringLiteral("veto off (%1 + %2 ms over the %3 ms budget)")
                             .arg(segMs, 0, 'f', 1)
                             .arg(vetoMs, 0, 'f', 1)
                             .arg(tdx_fx_oseg_budget(1), 0, 'f', 0)
                             .toUtf8();
            // Over budget, the model leaves the store and the core is told to drop its slot as
            // well.
            FxOnnx::remove(FxOnnx::Veto);
            tdx_fx_oseg_drop(1);
        }
    }
    x.edgeNote = "edge off (no model file)";
    QString edgeFailures;
    // The fp16 file is tried first and the plain one only if that fails or is absent. Each failure
    // is collected, so the final note explains both.
    for (const char *file : {"ppmattingv2_512x288_fp16.onnx", "ppmattingv2_512x288.onnx"}) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(file);
        if (!isFile(path))
            continue;
        // The edge is used only together with the veto. The return comes at the first edge file
        // present, so with no such file the note still says that the file is missing.
        if (!x.veto) {
            x.edgeNote = "edge off (needs the veto)";
            return x;
        }
        FxOnnx::remove(FxOnnx::Edge);
        const double edgeMs =
            FxOnnx::install(FxOnnx::Edge, path, {1, 3, 288, 512}, 1) ? trial(tdx_fx_oseg_measure(2, 512, 288, "CPU")) : -1;
        if (edgeMs >= 0 && tdx_fx_oseg_edge_fits(segMs, vetoMs, edgeMs)) {
            x.edge = true;
            x.edgeNote = QStringLiteral("edge %1 CPU, %2 ms").arg(QLatin1String(file)).arg(edgeMs, 0, 'f', 1).toUtf8();
            return x;
        }
        if (!edgeFailures.isEmpty())
            edgeFailures += QStringLiteral("; ");
        edgeFailures += edgeMs < 0 ? QLatin1String(file) + QStringLiteral(": the model does not run")
                                   : QStringLiteral("%1: %2 + %3 + %4 ms over the %5 ms budget")
                                         .arg(QLatin1String(file))
                                         .arg(segMs, 0, 'f', 1)
                                         .arg(vetoMs, 0, 'f', 1)
                                         .arg(edgeMs, 0, 'f', 1)
                                         .arg(tdx_fx_oseg_budget(2), 0, 'f', 0);
        // Clears the store and the core's slot before the next file is tried, or before returning
        // without an edge.
        FxOnnx::remove(FxOnnx::Edge);
        tdx_fx_oseg_drop(2);
    }
    if (!edgeFailures.isEmpty())
        x.edgeNote = (QStringLiteral("edge off (") + edgeFailures + QLatin1Char(')')).toUtf8();
    return x;
}

// Runs on the load thread. Every way out goes through finishSeg; a return without it would leave
// the state at Loading, and neither wantSeg nor askSegAgain would start another load.
void loadSeg()
{
    trialTimeFromEnvironment();
    if (FxOnnx::switchedOff())
        return finishSeg(false, kSwitchedOff);
    const QString dir = FxOnnx::modelsDir();
    if (dir.isEmpty())
        return finishSeg(false, kNoFolder);
    // Asked before any model is opened, so that a missing or mismatched module is reported as
    // itself and not as models that do not run.
    if (std::string why; !FxInferModule::api(why))
        return finishSeg(false, QString::fromStdString(why));
    FxOnnx::installRunner();
    struct Candidate
    {
        const char *file;
        int w, h;
    };
    // Listed in order of preference: the first one that runs within the budget is taken, even if a
    // later one would be faster.
    const Candidate all[] = {{"selfie_segmentation_dml.onnx", 256, 256},
                             {"selfie_segmentation.onnx", 256, 256},
                             {"selfie_segmentation_landscape.onnx", 256, 144}};
    std::vector<Candidate> found;
    for (const auto &c : all)
        if (isFile(dir + QLatin1Char('/') + QLatin1String(c.file)))
            found.push_back(c);
    if (found.empty())
        return finishSeg(false, QStringLiteral("model missing: selfie_segmentation_landscape.onnx in ") + dir);
    const double budget = tdx_fx_oseg_budget(0);
    // Slot 4 of the budget call is read as a thread count, not as milliseconds.
    const int threads = int(tdx_fx_oseg_budget(4));
    QString failures;
    double slowest = -1;
    tandro::osegSetLog([](const char *text) { TdxLog::line(QString::fromUtf8(text)); });
    tdx_fx_oseg_begin_load();
    for (const auto &c : found) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.file);
        // The measurement finds the model by id through the runner, so the id must hold this
        // candidate or nothing. A retry may still find an earlier one there.
        FxOnnx::remove(FxOnnx::Segmentation);
        // The core times the model through the runner, on its own buffers.
        double ms = FxOnnx::install(FxOnnx::Segmentation, path, {1, 3, c.h, c.w}, threads)
                              ? tdx_fx_oseg_measure(0, c.w, c.h, "CPU")
                              : -1;
        if (ms >= 0 && g_trialTimeForTests.load() >= 0)
            ms = g_trialTimeForTests.load();
        if (ms < 0) {
            failures += QLatin1String(c.file) + QStringLiteral(": the model does not run; ");
        } else if (ms <= budget) {
            // The binding follows the order of the members in Extras. The bound byte arrays must
            // outlive the ready call below, which gets pointers into them.
            const auto [veto, edge, vetoNote, edgeNote] = loadVetoAndEdge(dir, ms);
            char ready[1024] = {};
            if (tdx_fx_oseg_ready(c.file, veto, edge, vetoNote.constData(), edgeNote.constData(), ready,
                                  int(sizeof ready), ms) &&
                tdx_fx_oseg_is_ready())
                return finishSeg(true, QString::fromUtf8(ready) + QStringLiteral(", ") +
                                           QString::fromStdString(FxOnnxNet::engineVersion()));
            // The remaining candidates are not tried here, and the result is not marked too slow,
            // so askSegAgain will not repeat it.
            return finishSeg(false, QStringLiteral("the segmentation path could not start"));
        } else {
            // Keeps the shortest of the times that were over the budget: after 40 ms and 25 ms it
            // holds 25, the closest any candidate came. Negative means none was timed.
            slowest = slowest < 0 ? ms : std::min(slowest, ms);
            failures += QLatin1String(c.file) + QStringLiteral(": %1 ms; ").arg(ms, 0, 'f', 1);
        }
        FxOnnx::remove(FxOnnx::Segmentation);
        tdx_fx_oseg_drop(0);
    }
    // One candidate that ran but was too slow is enough for this result, even if others did not
    // run at all. The final `true` is what allows a later retry.
    if (slowest >= 0)
        return finishSeg(false,
                         QStringLiteral("too slow on this computer: %1 ms, the budget is %2 ms (%3 tier)")
                             .arg(slowest, 0, 'f', 1)
                             .arg(budget, 0, 'f', 0)
                             .arg(QStringLiteral("low,mid,high").split(QLatin1Char(',')).value(tandro::segTier())),
                         true);
    finishSeg(false, QStringLiteral("the segmentation models could not run: ") + failures);
}

// Like loadSeg, it must reach finishFace on every path. Here a failed load is final, since nothing
// but the test reset leads out of Off.
void loadFace()
{
    trialTimeFromEnvironment();
    if (FxOnnx::switchedOff())
        return finishFace(false, kSwitchedOff);
    const QString dir = FxOnnx::modelsDir();
    if (dir.isEmpty())
        return finishFace(false, kNoFolder);
    if (std::string why; !FxInferModule::api(why))
        return finishFace(false, QString::fromStdString(why));
    FxOnnx::installRunner();
    const int threads = tandro::segTier() == 0 ? 1 : 2;
    // The detector comes first: without the mesh its boxes stand in for the platform's faces.
    const QString detector = dir + QStringLiteral("/face_detection_short_range.onnx");
    // A missing or refused detector does not end the load. The mesh is still tried, and the core
    // is told whether a detector is there.
    const bool haveDetector = isFile(detector) && FxOnnx::install(FxOnnx::FaceDetector, detector,
                                                                  expectedShape(FxOnnx::FaceDetector), threads);
    // Every failure from here on leaves an installed detector in the store, and the reason then
    // says that face boxes still work.
    const auto off = [&](const QString &why) {
        finishFace(false, haveDetector ? why + QStringLiteral("; face boxes from the detector") : why);
    };
    const QString mesh = QStringLiteral("face_landmark_detector.onnx"),
                  data = QStringLiteral("face_landmark_detector.data");
    if (!isFile(dir + QLatin1Char('/') + mesh))
        return off(QStringLiteral("face model missing: ") + mesh);
    // The model comes as two files. Each is checked by name, so the reason says which one is
    // missing.
    if (!isFile(dir + QLatin1Char('/') + data))
        return off(QStringLiteral("face model missing: ") + data);
    FxOnnx::Refusal refusal = FxOnnx::Refusal::None;
    if (!FxOnnx::install(FxOnnx::FaceMesh, dir + QLatin1Char('/') + mesh, expectedShape(FxOnnx::FaceMesh), threads,
                         &refusal))
        return off(refusal == FxOnnx::Refusal::Ports ? QStringLiteral("unexpected landmark model inputs / outputs")
                                                     : QStringLiteral("the face mesh model could not be opened"));
    char status[1024] = {};
    if (tdx_fx_oface_start(haveDetector ? 1 : 0, status, int(sizeof status)) != 1) {
        // Only the mesh is taken back; the detector stays usable by id.
        FxOnnx::remove(FxOnnx::FaceMesh);
        const QString text = QString::fromUtf8(status);
        return off(text.isEmpty() ? QStringLiteral("the face models could not start") : text);
    }
    QString text = QString::fromUtf8(status);
    // The core's status carries a placeholder for the engine version, filled in here with the one
    // the module reports.
    text.replace(QStringLiteral("ORT ") + QLatin1String(tandro::FaceTracker::kVersionPlaceholder),
                 QString::fromStdString(FxOnnxNet::engineVersion()));
    finishFace(true, text);
}

} // namespace

// Unlike the module's folder variable, TANDRO_MODELS_DIR is just the first try: if it names no
// folder, the program's and the working directory's are still looked at. Empty means none exists.
QString FxOnnx::modelsDir()
{
    QStringList tries;
    const QString env = qEnvironmentVariable("TANDRO_MODELS_DIR");
    if (!env.isEmpty())
        tries << env;
    if (QCoreApplication::instance())
        tries << QCoreApplication::applicationDirPath() + QStringLiteral("/models");
    tries << QDir::currentPath() + QStringLiteral("/Resources/models");
    for (const QString &t : tries)
        if (QFileInfo(t).isDir())
            return QDir(t).absolutePath();
    return {};
}

bool FxOnnx::switchedOff()
{
    // Only the exact text "0" switches off; unset or any other value leaves the models on.
    return qEnvironmentVariable("TANDRO_FX_ONNX") == QLatin1String("0");
}

// Opens a model, checks its ports and runs it once before storing it, so other threads cannot see
// a model that has not passed. On failure the map is left as it was.
bool FxOnnx::install(int id, const QString &path, const std::vector<int> &shape, int threads, Refusal *refusal)
{
    const QString file = QFileInfo(path).fileName();
    // Names the stage reached, moving from Unreadable to Ports to Run. The lambda reads it when
    // called, so it has to be updated before the checks it describes.
    Refusal kind = Refusal::Unreadable;
    auto refuse = [&](const std::string &why) {
        if (refusal)
            *refusal = kind;
        TdxLog::line(QStringLiteral("effects: model refused: %1 (%2)").arg(file, QString::fromStdString(why)));
        return false;
    };
    // Must come before neededOutputs, which reads shape[2] and shape[3] unchecked.
    if (shape.size() != 4 || std::any_of(shape.begin(), shape.end(), [](int d) { return d < 1; }))
        return refuse("no input shape for it");
    const auto needs = neededOutputs(id, shape);
    if (needs.empty())
        return refuse("unknown model id");
    FxOnnxNet::setThreads(threads);
    std::string error;
    auto net = FxOnnxNet::open(path.toStdString(), error);
    if (!net)
        return refuse(error);
    kind = Refusal::Ports;
    if (net->inputs().size() != 1)
        return refuse(std::to_string(net->inputs().size()) + " inputs, 1 expected");
    const auto &dims = net->inputs().front().dims;
    bool shapeOk = dims.size() == shape.size();
    for (size_t i = 0; shapeOk && i < dims.size(); ++i)
        shapeOk = dims[i] < 0 || dims[i] == shape[i];
    if (!shapeOk)
        return refuse("input " + net->inputs().front().name + " has another shape");
    // More outputs than needed are accepted. Their sizes are checked by the trial run below, which
    // looks for the needed ones among all of them.
    if (net->outputs().size() < needs.size())
        return refuse(std::to_string(net->outputs().size()) + " outputs, " + std::to_string(needs.size()) +
                      " expected");
    auto m = std::make_shared<Model>();
    m->net = std::move(net);
    m->shape = shape;
    // The input length in floats, against which each run is checked: 1 * 3 * 192 * 192 = 110592
    // for the mesh.
    m->count = std::accumulate(shape.begin(), shape.end(), 1, std::multiplies<int>());
    m->path = path;
    kind = Refusal::Run;
    // One run on a blank input: a model the engine opens but cannot run is refused here.
    std::vector<float> in(size_t(m->count), 0.0f), first(static_cast<size_t>(needs[0])),
        second(needs.size() > 1 ? size_t(needs[1]) : 0);
    if (!runOn(*m, in.data(), m->count, first.data(), int(first.size()), second.empty() ? nullptr : second.data(),
               int(second.size()), error))
        return refuse(error);
    TdxLog::line(QStringLiteral("effects: %1 runs on %2").arg(file, QString::fromStdString(m->net->engine())));
    std::lock_guard guard(g_modelLock);
    // Replaces an earlier model with this id. A run under way on the old one finishes on its own
    // reference.
    g_models[id] = std::move(m);
    return true;
}

// Later lookups fail at once, but the net is closed only when the last run holding it has ended.
// Removing an absent id does nothing.
void FxOnnx::remove(int id)
{
    std::lock_guard guard(g_modelLock);
    g_models.erase(id);
}

bool FxOnnx::has(int id)
{
    return modelOf(id) != nullptr;
}

std::vector<int> FxOnnx::shapeOf(int id)
{
    const auto m = modelOf(id);
    return m ? m->shape : std::vector<int>{};
}

// May be called from several threads: runs of one model wait for each other, runs of different
// models do not share a lock here. The reason for a failure is dropped; the caller gets just
// false.
bool FxOnnx::runModel(int id, const float *input, int inputCount, float *first, int firstCount, float *second,
                      int secondCount)
{
    const auto m = modelOf(id);
    if (!m || !input || !first)
        return false;
    std::string error;
    return runOn(*m, input, inputCount, first, firstCount, second, secondCount, error);
}

void FxOnnx::installRunner()
{
    // Both loads call this, and the core is given the callback once per process.
    static std::once_flag once;
    std::call_once(once, [] { tdx_fx_onnx_set_runner(&storeRunner, nullptr); });
}

void FxOnnx::wantSeg()
{
    {
        std::lock_guard guard(g_stateLock);
        if (g_segState != NotRequested)
            return;
        // Set under the same lock as the check, so that two callers at once queue one load.
        // Posting happens after the lock is released.
        g_segState = Loading;
    }
    loadQueue().post(loadSeg);
}

void FxOnnx::askSegAgain()
{
    {
        std::lock_guard guard(g_stateLock);
        // A model that does not run stays off; one found too slow is timed again, at most every
        // few seconds, since the first trial may have met a busy moment.
        if (g_segState != Off || !g_segTooSlow ||
            qint64(tandro::steadyMs()) - g_segTriedAt < g_segRetryMs)
            return;
        g_segState = Loading;
    }
    loadQueue().post(loadSeg);
}

// Queues the face load once. Calls while it is loading, or after it has ended On or Off, do
// nothing.
void FxOnnx::wantFace()
{
    {
        std::lock_guard guard(g_stateLock);
        if (g_faceState != NotRequested)
            return;
        g_faceState = Loading;
    }
    loadQueue().post(loadFace);
}

int FxOnnx::segState()
{
    std::lock_guard guard(g_stateLock);
    return g_segState;
}

int FxOnnx::faceState()
{
    std::lock_guard guard(g_stateLock);
    return g_faceState;
}

QString FxOnnx::segWhy()
{
    std::lock_guard guard(g_stateLock);
    return g_segWhy;
}

QString FxOnnx::faceWhy()
{
    std::lock_guard guard(g_stateLock);
    return g_faceWhy;
}

// Gives two lines, mask then face. The core's readiness wins over the stored state, and the stored
// reason is used when the core is not ready and has no "off (" text of its own after a successful
// load.
QStringList FxOnnx::report()
{
    // The core's live status, read before the state lock: its own lock is held around model runs.
    char status[1024] = {};
    const bool ready = tdx_fx_oseg_is_ready() != 0;
    tdx_fx_oseg_status(status, int(sizeof status));
    const QString live = QString::fromUtf8(status);
    std::lock_guard guard(g_stateLock);
    // A core that gave up after loading says so itself ("off (gave up ...)").
    const QString seg = ready ? QStringLiteral("person mask: ONNX models - ") + live
                        : g_segState == On && live.startsWith(QStringLiteral("off ("))
                            ? QStringLiteral("person mask: ") + live
                            : QStringLiteral("person mask: off (") + g_segWhy + QLatin1Char(')');
    const QString face =
        tdx_fx_oface_ready()
            ? QStringLiteral("face: ONNX models (BlazeFace + Face Mesh, 468 points) - ") +
                  QString::asprintf("%.1f ms per mesh run, %.2f ms per frame on the camera queue, ",
                                    tdx_fx_oface_mesh_ms(), tdx_fx_oface_ms()) +
                  (tdx_fx_oface_same_frame() ? QStringLiteral("same-frame") : QStringLiteral("async + prediction"))
            : QStringLiteral("face: off (") + g_faceWhy + QLatin1Char(')');
    return {seg, face};
}

// Blocks until both loads are done; they share one thread, so the mask goes first. What was
// requested earlier is waited for, not loaded again.
void FxOnnx::loadNow()
{
    wantSeg();
    wantFace();
    waitIdle();
}

// Must not be called from a load job, which would wait for its own end.
void FxOnnx::waitIdle()
{
    loadQueue().waitIdle();
}

void FxOnnx::setTrialTimeForTests(double ms)
{
    // The same time goes to the face tracker, so both trials are fixed together.
    g_trialTimeForTests.store(ms);
    tandro::FaceTracker::setTrialTimeForTests(ms);
}

void FxOnnx::resetForTests()
{
    // Comes first, so that no load still running can store a model or a state after the clearing
    // below. The fixed trial time is not reset.
    waitIdle();
    tandro::FaceTracker::instance().unstartForTests();
    tdx_fx_oseg_begin_load();
    {
        std::lock_guard guard(g_modelLock);
        g_models.clear();
    }
    std::lock_guard guard(g_stateLock);
    g_segState = g_faceState = NotRequested;
    g_segWhy.clear();
    g_faceWhy.clear();
    g_segTooSlow = false;
    g_segTriedAt = 0;
    g_segRetryMs = kSegRetryMs;
}

void FxOnnx::setSegRetryForTests(qint64 ms)
{
    std::lock_guard guard(g_stateLock);
    g_segRetryMs = ms;
}
