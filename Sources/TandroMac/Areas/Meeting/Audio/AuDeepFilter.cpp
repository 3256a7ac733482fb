/*
 * Runs the DeepFilterNet model on a worker thread and exchanges audio frames with it through
 * m_link. prepare() decides from the chosen engine, the performance tier, the core count and the
 * model files whether to start that thread. workerMain() loads and times the model, marks the link
 * ready only if it is fast enough, then handles frames until m_quit is set or the model fails.
 * m_lock guards the notes and the start, load and reset flags, and setNote() takes it itself, so
 * callers must have released it. selfTest() stands apart with a pipeline of its own.
 */
#include "AuDeepFilter.h"

#include "AudioSettings.h"
#include "DfPipeline.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "tdxdf.h"
#include "tdxnoise.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <time.h>

#include <cstdlib>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// CPU time of the calling thread, so both readings of a duration must come from the same thread; 2
// s and 500000 ns give 2000.5.
double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Counts distinct pairs of package and core id, so hyper-threads of one core count once: 0/0, 0/0,
// 0/1, 0/1 gives 2. A "physical id" line has to come before the "core id" it belongs to.
int physicalCores()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return int(std::thread::hardware_concurrency());
    QSet<QString> cores;
    QString physical;
    for (const QByteArray &raw : info.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith(QLatin1String("physical id")))
            physical = line.section(u':', 1).trimmed();
        else if (line.startsWith(QLatin1String("core id")))
            cores.insert(physical + u'/' + line.section(u':', 1).trimmed());
    }
    // Without core ids the logical processors are counted. That count may be 0 when unknown, which
    // prepare() does not treat as a small computer.
    return cores.isEmpty() ? int(std::thread::hardware_concurrency()) : int(cores.size());
}

} // namespace

AuDeepFilter::AuDeepFilter(SettingsStore &settings)
    : m_settings(settings)
    , m_link(tdxdf_link_create())
{
}

AuDeepFilter &AuDeepFilter::shared()
{
    // Never deleted, so the worker thread and the exit handler can still use it while statics are
    // being destroyed.
    static AuDeepFilter *worker = new AuDeepFilter(SettingsStore::shared());
    return *worker;
}

// The environment variable wins over the saved setting; its text is returned unchecked, and
// prepare() compares it exactly.
QString AuDeepFilter::choice() const
{
    const QString env = qEnvironmentVariable("TANDRO_NS_ENGINE");
    if (!env.isEmpty())
        return env;
    return AudioSettings::read(m_settings).noiseEngine;
}

// The first folder holding a complete model wins, the environment's before the program's own and
// the current directory's. An incomplete folder is passed over, even the environment's; an empty
// result means none was found.
QString AuDeepFilter::modelFolder()
{
    QStringList candidates;
    if (const QString env = qEnvironmentVariable("TANDRO_NOISE_MODELS_DIR"); !env.isEmpty())
        candidates << env;
    const QString exe = QCoreApplication::applicationDirPath();
    candidates << exe + QStringLiteral("/models") << exe + QStringLiteral("/../Resources/models")
               << QDir::currentPath() + QStringLiteral("/Resources/models");
    for (const QString &dir : candidates)
        if (tandro::noise::DfPipeline::complete(dir.toStdString()))
            return dir;
    return {};
}

QString AuDeepFilter::selfTest()
{
    const QString dir = modelFolder();
    if (dir.isEmpty())
        return QStringLiteral("noise self-test: deepfilternet not loaded (model files missing - put the three model "
                              "files in the models folder or TANDRO_NOISE_MODELS_DIR)\n");
    // 288000 / 480 = 600 blocks, with no remainder left unprocessed.
    constexpr int kSamples = 288000, kBlock = 480, kBlocks = kSamples / kBlock;
    std::vector<float> input(kSamples), output(kSamples);
    tdxnoise_test_signal(input.data(), kSamples, -36.0);
    QString text;
    // Starts with the text gathered so far, so if "high" fails, the line for "medium" is still
    // reported.
    auto failed = [&text](const std::string &why) {
        // One line, however many the engine's message has.
        return text + QStringLiteral("noise self-test: deepfilternet FAILED (%1)\n")
                          .arg(QString::fromStdString(why).simplified());
    };
    auto pipeline = tandro::noise::DfPipeline::open(dir.toStdString());
    if (!pipeline)
        return failed(pipeline.error());
    struct Variant
    {
        const char *name;
        float attenDb, pfBeta;
    };
    for (const Variant v : {Variant{"medium", 24, 0}, Variant{"high", 100, 0.02f}}) {
        // Both variants share one pipeline; without this the second would start from the state the
        // first left behind.
        if (const auto reset = (*pipeline)->reset(); !reset)
            return failed(reset.error());
        QElapsedTimer clock;
        clock.start();
        for (int b = 0; b < kBlocks; ++b) {
            const size_t at = size_t(b) * kBlock;
            if (const auto ran = (*pipeline)->process(input.data() + at, output.data() + at, v.attenDb, v.pfBeta); !ran)
                return failed(ran.error());
        }
        // Elapsed time and not CPU time as in the worker's calibration, so a busy computer raises
        // this figure.
        const double ms = double(clock.nsecsElapsed()) / 1e6 / kBlocks;
        // The pipeline gives each block back one block later.
        const double cut = tdxnoise_test_noise_cut(input.data(), output.data(), kSamples, kBlock);
        text += QStringLiteral("noise self-test: deepfilternet %1 - noise cut %2 dB, %3 ms/frame, latency 10 ms (+20 ms "
                               "hand-off when live)\n")
                    .arg(QLatin1String(v.name))
                    .arg(cut, 0, 'f', 1)
                    .arg(ms, 0, 'f', 3);
    }
    return text;
}

// Stores and logs a note only when it differs from the last one. The lock is dropped before
// logging, so readers of the note do not wait for the log.
void AuDeepFilter::setNote(const QString &text)
{
    {
        std::lock_guard guard(m_lock);
        if (text == m_note)
            return;
        m_note = text;
    }
    TdxLog::line(QStringLiteral("ns: deepfilternet ") + text);
}

QString AuDeepFilter::whyNot() const
{
    std::lock_guard guard(m_lock);
    return m_whyNot;
}

QString AuDeepFilter::note() const
{
    std::lock_guard guard(m_lock);
    return m_note;
}

bool AuDeepFilter::loaded() const
{
    std::lock_guard guard(m_lock);
    return m_loaded;
}

// Only sets a flag, because the pipeline is local to workerMain(); several requests before the
// worker looks become one reset.
void AuDeepFilter::wantReset()
{
    std::lock_guard guard(m_lock);
    m_resetWanted = true;
}

// Empty until calibration has passed, and again after the worker has stopped on an error.
QString AuDeepFilter::statsText() const
{
    if (!m_link || !loaded())
        return {};
    tdxdf_link_stats st;
    tdxdf_link_get_stats(m_link, &st);
    return QStringLiteral("dfn late %1, dfn max run %2 ms, dfn slow runs %3")
        .arg(st.late)
        .arg(st.maxRunMs, 0, 'f', 1)
        .arg(st.slowRuns);
}

void AuDeepFilter::prepare(bool lowTier, bool highTier)
{
    const QString chosen = choice();
    const bool forced = chosen == u"deepfilternet";
    {
        // Check and set happen under one lock, so of two simultaneous calls only one goes on to
        // start the thread.
        std::lock_guard guard(m_lock);
        // Kept away by the tier or the core count: choosing the deep filter tries it after all.
        if (m_started && !(m_smallComputer && forced))
            return;
        m_started = true;
        m_smallComputer = false;
    }
    if (!m_link) {
        setNote(QStringLiteral("no memory for the hand-off"));
        return;
    }
    if (chosen == u"rnnoise" || chosen == u"webrtc") {
        // Only this keeps the deep filter away: choosing it later in this run tries it then.
        setNote(QStringLiteral("disabled by ") +
                (qEnvironmentVariableIsEmpty("TANDRO_NS_ENGINE") ? QStringLiteral("the setting audio.noiseEngine=")
                                                                   : QStringLiteral("TANDRO_NS_ENGINE=")) +
                chosen);
        std::lock_guard guard(m_lock);
        m_started = false;
        return;
    }
    const int cores = physicalCores();
    const bool lowTierSkip = lowTier && !forced;
    // One or two cores rule the deep filter out unless the tier is high or it was chosen by name.
    // Two cores in a middle tier are skipped; an unknown count of 0 goes on and is left to the
    // calibration.
    const bool coresSkip = (cores == 1 || cores == 2) && !highTier && !forced;
    if (lowTierSkip || coresSkip) {
        {
            std::lock_guard guard(m_lock);
            m_smallComputer = true;
        }
        if (lowTierSkip)
            setNote(QStringLiteral("skipped - perf tier low: RNNoise is the engine (DeepFilterNet chosen in Settings or "
                                   "TANDRO_NS_ENGINE=deepfilternet forces it)"));
        else
            setNote(QStringLiteral("skipped - %1 physical cores: RNNoise is the engine (no calibration; DeepFilterNet "
                                   "chosen in Settings or TANDRO_NS_ENGINE=deepfilternet forces it)")
                        .arg(cores));
        return;
    }
    const QString dir = modelFolder();
    if (dir.isEmpty()) {
        {
            std::lock_guard guard(m_lock);
            m_whyNot = QStringLiteral("DeepFilterNet's model files are not installed");
        }
        setNote(QStringLiteral("models/dfn3_ll_enc.onnx missing (optional - put the three model files in the "
                               "models folder or TANDRO_NOISE_MODELS_DIR)"));
        return;
    }
    // Must be set before the thread is created, since threadMain() reads it.
    m_dir = dir.toStdString();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The model import parses files on this thread: 8 MiB, as a process's main thread has.
    pthread_attr_setstacksize(&attr, 8u << 20);
    if (pthread_create(&m_thread, &attr, &AuDeepFilter::threadMain, this) != 0) {
        {
            std::lock_guard guard(m_lock);
            m_whyNot = QStringLiteral("DeepFilterNet could not start");
        }
        setNote(QStringLiteral("the worker could not start"));
    } else {
        // Set only once a thread exists, because shutdown() joins m_thread on the strength of it.
        m_running = true;
        std::atexit([] { shared().shutdown(); });
    }
    pthread_attr_destroy(&attr);
}

// Does nothing if no thread was started or it was already joined. m_quit has to be set before the
// join, or the worker's loop would not end and the join would wait forever.
void AuDeepFilter::shutdown()
{
    if (!m_running)
        return;
    m_running = false;
    m_quit = true;
    pthread_join(m_thread, nullptr);
}

void *AuDeepFilter::threadMain(void *self)
{
    // Linux allows 15 characters in a thread name and refuses longer ones; this has 14.
    pthread_setname_np(pthread_self(), "tandro.deepfil");
    auto *worker = static_cast<AuDeepFilter *>(self);
    worker->workerMain(worker->m_dir);
    return nullptr;
}

// Load, calibrate, then serve. A return before the link is marked ready leaves m_loaded false and
// a note with the reason; the pipeline lives and dies on this thread.
void AuDeepFilter::workerMain(const std::string &dir)
{
    std::vector<float> in(480), out(480);
    QElapsedTimer clock;
    clock.start();
    auto pipeline = tandro::noise::DfPipeline::open(dir);
    if (!pipeline) {
        setNote(QStringLiteral("the model could not load (%1)").arg(QString::fromStdString(pipeline.error())));
        return;
    }
    const double initMs = double(clock.nsecsElapsed()) / 1e6;
    // Calibration on quiet noise; the worker's own CPU time, so other programs' load does not count.
    uint32_t seed = 12345;
    double timed = 0;
    for (int b = 0; b < 60; ++b) {
        if (m_quit)
            return;
        for (float &v : in) {
            seed = seed * 1664525u + 1013904223u;
            // seed >> 9 has 23 bits, so scaling by 1/4194304 gives 0 up to just under 2; the
            // sample ends up between -0.01 and 0.01.
            v = float((double(seed >> 9) * (1.0 / 4194304.0) - 1.0) * 0.01);
        }
        const double t0 = threadMs();
        const auto ran = (*pipeline)->process(in.data(), out.data(), 100, 0);
        if (!ran) {
            setNote(QStringLiteral("the model could not run (%1)").arg(QString::fromStdString(ran.error())));
            return;
        }
        // The first 10 blocks are warm-up and not counted, which leaves the 50 that the mean
        // divides by.
        if (b >= 10)
            timed += threadMs() - t0;
    }
    // Clears the calibration noise from the model's state before real audio arrives.
    if (const auto reset = (*pipeline)->reset(); !reset) {
        setNote(QStringLiteral("the model could not run (%1)").arg(QString::fromStdString(reset.error())));
        return;
    }
    const double mean = timed / 50;
    // A frame lasts 10 ms, so a mean above 6 ms would leave too little room; 6.0 exactly still
    // passes.
    if (mean > 6.0) {
        setNote(QStringLiteral("CPU too slow for DeepFilterNet (%1 ms per 10 ms frame)").arg(mean, 0, 'f', 2));
        return;
    }
    {
        std::lock_guard guard(m_lock);
        m_loaded = true;
    }
    setNote(QStringLiteral("ok - DeepFilterNet3 LL (OpenCV DNN), init %1 ms, cost %2 ms/frame")
                .arg(initMs, 0, 'f', 1)
                .arg(mean, 0, 'f', 2));
    tdxdf_link_set_ready(m_link, 1);

    // Undoes the start in reverse: the link stops being ready first, then m_loaded falls. Every
    // failure after the start must go through here, or the link would stay marked ready with no
    // worker behind it.
    auto stop = [this](const QString &why) {
        tdxdf_link_set_ready(m_link, 0);
        {
            std::lock_guard guard(m_lock);
            m_loaded = false;
        }
        setNote(why);
    };
    while (!m_quit) {
        tdxdf_link_wait(m_link, 50);
        bool reset = false;
        {
            std::lock_guard guard(m_lock);
            // Reads and clears the request in one step under the lock, so one made during the
            // reset is kept for the next round.
            std::swap(reset, m_resetWanted);
        }
        if (reset) {
            if (const auto done = (*pipeline)->reset(); !done) {
                stop(QStringLiteral("stopped - the model could not restart (%1); RNNoise takes over")
                         .arg(QString::fromStdString(done.error())));
                return;
            }
        }
        int64_t seq = 0;
        float atten = 100, pf = 0;
        // Empties the queue before waiting again, with m_quit checked between frames so that
        // shutdown() waits for one frame at most here.
        while (!m_quit && tdxdf_link_take(m_link, &seq, in.data(), &atten, &pf)) {
            const double t0 = threadMs();
            const auto ran = (*pipeline)->process(in.data(), out.data(), atten, pf);
            if (!ran) {
                stop(QStringLiteral("stopped - the model failed while running (%1); RNNoise takes over")
                         .arg(QString::fromStdString(ran.error())));
                return;
            }
            const double ms = threadMs() - t0;
            // `seq` goes back as it came, tying the result to the frame it was made from; the time
            // covers only the model's run.
            tdxdf_link_give(m_link, seq, out.data(), ms);
            atten = 100;
            pf = 0;
        }
    }
}
