/*
 * Runs one transcription session over the local microphone. start() opens the engine, empties the
 * ring and starts the worker before it attaches the audio tap; stop() detaches the tap, then wakes
 * and joins the worker and clears the status. Samples go from render() through the ring into
 * work(), whose cutter hands phrases to onPhrase() and handlePhrase() on the worker thread. m_stop
 * tells the worker and the engine to quit, and m_lock guards what both threads share.
 */
#include "CcLocalCaptions.h"

#include "AudioBuffer.h"
#include "AudioDeviceManager.h"
#include "CcRunRules.h"
#include "CcWhisperEngine.h"
#include "TdxLog.h"
#include "tdx_cc_core.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr std::size_t kRingSamples = 1 << 20; // about 22 s at 48 kHz

// Phrases transcribed since the process started; it only thins out the log.
std::atomic<int> phrasesSeen{0};

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Lives on the stack of work() and reaches the cutter's callback as a plain pointer. Only the
// worker thread touches it, so its rules need no lock.
struct CcLocalCaptions::Worker
{
    CcLocalCaptions *owner;
    int threads;
    CcRunRules rules;
};

CcLocalCaptions::CcLocalCaptions(tandro::room::AudioDeviceManager &audio, QObject *parent)
    : CcLocalCaptions(audio, steadySeconds, parent)
{
}

CcLocalCaptions::CcLocalCaptions(tandro::room::AudioDeviceManager &audio, Clock clock, QObject *parent)
    : QObject(parent)
    , m_audio(audio)
    , m_clock(std::move(clock))
    , m_ring(tdx_cc_ring_new(kRingSamples))
{
    // Reserved up front so that the resize in render() does not allocate on the audio thread while
    // blocks stay within this size.
    m_block.reserve(tandro::room::AudioBuffer::kFrames);
}

CcLocalCaptions::~CcLocalCaptions()
{
    // The tap and the worker both use the ring, so the run must be over before it is freed.
    stop();
    tdx_cc_ring_free(m_ring);
}

CcRunStatus CcLocalCaptions::status() const
{
    std::lock_guard guard(m_lock);
    return m_status;
}

// Called from the main thread and from the worker. The mutex is not recursive, so a caller must
// not hold m_lock.
void CcLocalCaptions::fail(const QString &sentence)
{
    std::lock_guard guard(m_lock);
    m_status.runError = sentence;
    m_status.ready = false;
}

bool CcLocalCaptions::start(const QString &modelPath, const QString &language)
{
    {
        std::lock_guard guard(m_lock);
        // Set before the check for a run: handlePhrase() reads the language anew for each phrase,
        // so a change takes effect without a restart.
        m_language = language;
        if (running())
            return true;
        m_status = CcRunStatus{};
        m_status.wanted = true;
    }
    m_file = QFileInfo(modelPath).fileName();
    m_engine = CcSpeech::engine();
    if (!m_engine) {
        fail(QStringLiteral("On-device captions are not available on this computer."));
        return false;
    }
    QElapsedTimer loading;
    loading.start();
    if (!m_engine->open(modelPath)) {
        TdxLog::line(QStringLiteral("local captions: %1 could not be loaded").arg(m_file));
        fail(QStringLiteral("The speech model could not be loaded."));
        return false;
    }
    const int threads = tdx_cc_threads_for(static_cast<int32_t>(std::thread::hardware_concurrency()));
    TdxLog::line(QStringLiteral("local captions: %1 loaded in %2 ms, %3 compute thread(s), engine %4")
                     .arg(m_file)
                     .arg(loading.elapsed())
                     .arg(threads)
                     .arg(CcWhisperEngine::variant()));
    // The engine is open by now and no worker exists to close it, so this exit has to.
    if (!m_ring) {
        m_engine->close();
        fail(QStringLiteral("On-device captions stopped unexpectedly."));
        return false;
    }
    tdx_cc_ring_clear(m_ring); // stale audio of an earlier run
    // Cleared before the thread exists, or the worker would see the last run's flag and leave at
    // once.
    m_stop = false;
    m_worker = std::thread(&CcLocalCaptions::work, this, threads);
    m_audio.addLocalAudioRenderer(this);
    return true;
}

void CcLocalCaptions::stop()
{
    // Also true for a worker that ended by itself: its thread stays joinable until it is joined
    // here.
    if (running()) {
        m_audio.removeLocalAudioRenderer(this);
        {
            // Set under m_wake so that the worker cannot miss the wake-up between testing the flag
            // and going to sleep.
            std::lock_guard guard(m_wake);
            m_stop = true;
        }
        m_wakeUp.notify_all();
        m_worker.join();
    }
    // Only once the worker is gone, so that nothing of the ended run is left in the record.
    std::lock_guard guard(m_lock);
    m_status = CcRunStatus{};
}

void CcLocalCaptions::render(const tandro::room::AudioBuffer &buffer)
{
    if (buffer.sampleRate != 48000 || buffer.frames <= 0 || !buffer.channel(0))
        return;
    m_block.resize(static_cast<std::size_t>(buffer.frames));
    const float *in = buffer.channel(0);
    // Clamped before scaling so that loud samples do not overflow 16 bits: 1.5 becomes 32767, and
    // 0.5 becomes 16384.
    for (int i = 0; i < buffer.frames; ++i)
        m_block[std::size_t(i)] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    tdx_cc_ring_write(m_ring, m_block.data(), m_block.size());
}

void CcLocalCaptions::onPhrase(void *user, const float *samples, size_t count, int32_t)
{
    auto &w = *static_cast<Worker *>(user);
    if (!w.owner->m_stop)
        w.owner->handlePhrase(w, samples, count);
}

void CcLocalCaptions::handlePhrase(Worker &w, const float *samples, size_t count)
{
    // The thread that transcribes is also the one that reads the ring, so what has piled up there
    // shows how far behind it is.
    switch (w.rules.atPhraseEnd(tdx_cc_ring_size(m_ring))) {
    case CcRunRules::Backlog::Transcribe:
        break;
    case CcRunRules::Backlog::Skip: {
        std::lock_guard guard(m_lock);
        ++m_status.skipped;
        return;
    }
    case CcRunRules::Backlog::Stop: {
        // The worker ends itself here: work() leaves its loops and closes the engine, and stop()
        // still has to join the thread.
        m_stop = true;
        TdxLog::line(QStringLiteral("local captions: this computer cannot keep up with %1 - on-device captions stopped")
                         .arg(m_file));
        std::lock_guard guard(m_lock);
        ++m_status.skipped;
        m_status.runError = QStringLiteral(
            "This computer cannot keep up with the selected speech model. Choose a faster one in Settings > "
            "Accessibility.");
        m_status.ready = false;
        m_status.tooSlow = true;
        return;
    }
    }
    QString configured;
    {
        std::lock_guard guard(m_lock);
        configured = m_language;
    }
    const std::optional<CcSpeechResult> result = m_engine->transcribe(
        samples, qint64(count), w.rules.language(configured), w.threads, [this] { return m_stop.load(); });
    // A result that comes in after a stop is dropped, so an ended run delivers no late text.
    if (!result || m_stop)
        return;
    w.rules.transcribed();
    const int seen = phrasesSeen.fetch_add(1);
    if (CcRunRules::logged(seen))
        TdxLog::line(CcRunRules::phraseLine(qint64(count), result->text, result->confidence, result->milliseconds));
    w.rules.follow(configured, result->language, result->confidence);
    const bool shown = CcRunRules::shown(result->text, result->confidence);
    {
        std::lock_guard guard(m_lock);
        // Phrases come at 16 kHz, so 48000 samples are 3 seconds.
        m_status.lastAudioSec = double(count) / 16000.0;
        m_status.lastMs = result->milliseconds;
        if (shown)
            ++m_status.phrases;
    }
    if (!shown)
        return;
    // Queued to the object's own thread. The text is captured by value because the result is gone
    // by the time the call runs.
    QMetaObject::invokeMethod(
        this,
        [owner = QPointer<CcLocalCaptions>(this), text = result->text, lang = result->language] {
            if (owner)
                emit owner->phrase(text, lang);
        },
        Qt::QueuedConnection);
}

void CcLocalCaptions::work(int threads)
{
    Worker w{this, threads, {}};
    tdx_cc_cutter *cutter = tdx_cc_cutter_new();
    std::vector<int16_t> chunk(9600); // 200 ms
    uint64_t dropped = tdx_cc_ring_dropped(m_ring);
    w.rules.startListening(m_clock());
    if (!cutter)
        fail(QStringLiteral("On-device captions stopped unexpectedly."));
    else {
        std::lock_guard guard(m_lock);
        m_status.ready = true;
    }
    while (cutter && !m_stop) {
        {
            std::unique_lock lock(m_wake);
            // render() does not signal, so the 20 ms timeout is what polls the ring; the condition
            // only shortens a stop.
            m_wakeUp.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop.load(); });
        }
        if (m_stop)
            break;
        // A gap in the audio would glue two phrases together: start afresh after it.
        if (const uint64_t now = tdx_cc_ring_dropped(m_ring); now != dropped) {
            dropped = now;
            tdx_cc_cutter_reset(cutter);
        }
        bool heard = false;
        while (!m_stop) {
            const size_t n = tdx_cc_ring_read(m_ring, chunk.data(), chunk.size());
            if (n == 0)
                break;
            heard = true;
            tdx_cc_cutter_feed48k(cutter, chunk.data(), n, onPhrase, &w);
        }
        if (w.rules.silentTooLong(heard, m_clock()))
            TdxLog::line(
                QStringLiteral("local captions: no microphone audio has reached the on-device engine for 8 seconds"));
    }
    tdx_cc_cutter_free(cutter);
    // Closed after the last transcription. stop() waits for this thread, so a later run cannot
    // open the engine before it is closed.
    m_engine->close();
}
