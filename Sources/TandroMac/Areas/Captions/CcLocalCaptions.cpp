#include "CcLocalCaptions.h"

#include "AudioBuffer.h"
#include "AudioDeviceManager.h"
#include "TdxLog.h"
#include "tdx_cc_core.h"
#include "tdxwhisper.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kRingSamples = 1 << 20; // about 22 s at 48 kHz

struct PhraseContext
{
    tdxw_handle *engine;
    const std::string *language;
    int threads;
    const int64_t *abort;
    QPointer<CcLocalCaptions> owner;
    void (*deliver)(QPointer<CcLocalCaptions>, QString, QString);
};

void onPhrase(void *user, const float *samples, size_t count, int32_t)
{
    auto *c = static_cast<PhraseContext *>(user);
    char text[4096];
    tdxw_result result{};
    const int32_t rc = tdxw_transcribe(c->engine, samples, static_cast<int32_t>(std::min<size_t>(count, INT32_MAX)),
                                       c->language->c_str(), c->threads, c->abort, text, sizeof text, &result);
    if (rc != TDXW_OK || result.textLength <= 0)
        return;
    text[sizeof text - 1] = 0;
    c->deliver(c->owner, QString::fromUtf8(text), QString::fromUtf8(result.language));
}

} // namespace

CcLocalCaptions::CcLocalCaptions(tandro::room::AudioDeviceManager &audio, QObject *parent)
    : QObject(parent)
    , m_audio(audio)
    , m_ring(tdx_cc_ring_new(kRingSamples))
{
    m_block.reserve(tandro::room::AudioBuffer::kFrames);
}

CcLocalCaptions::~CcLocalCaptions()
{
    stop();
    tdx_cc_ring_free(m_ring);
}

bool CcLocalCaptions::start(const QString &modelPath, const QString &language)
{
    if (running())
        return true;
    m_error.clear();
    if (!m_ring) {
        m_error = QStringLiteral("On-device captions could not start: out of memory.");
        return false;
    }
    int32_t code = 0;
    tdxw_handle *engine = tdxw_open(modelPath.toUtf8().constData(), &code);
    if (!engine) {
        TdxLog::line(QStringLiteral("local captions: the engine could not open the model (error %1)").arg(code));
        m_error = QStringLiteral("On-device captions could not load the speech model.");
        return false;
    }
    tdx_cc_ring_clear(m_ring);
    m_stop = false;
    m_abort = 0;
    const int threads = tdx_cc_threads_for(static_cast<int32_t>(std::thread::hardware_concurrency()));
    m_worker = std::thread(&CcLocalCaptions::work, this, engine, language.toStdString(), threads);
    m_audio.addLocalAudioRenderer(this);
    TdxLog::line(QStringLiteral("local captions: running (%1, %2 threads)").arg(QString::fromLatin1(tdxw_variant())).arg(threads));
    return true;
}

void CcLocalCaptions::stop()
{
    if (!running())
        return;
    m_audio.removeLocalAudioRenderer(this);
    {
        std::lock_guard guard(m_wake);
        m_stop = true;
        __atomic_store_n(&m_abort, 1, __ATOMIC_RELAXED);
    }
    m_wakeUp.notify_all();
    m_worker.join();
}

void CcLocalCaptions::render(const tandro::room::AudioBuffer &buffer)
{
    if (buffer.sampleRate != 48000 || buffer.frames <= 0 || !buffer.channel(0))
        return;
    m_block.resize(static_cast<std::size_t>(buffer.frames));
    const float *in = buffer.channel(0);
    for (int i = 0; i < buffer.frames; ++i)
        m_block[std::size_t(i)] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    tdx_cc_ring_write(m_ring, m_block.data(), m_block.size());
}

void CcLocalCaptions::work(void *engineHandle, std::string language, int threads)
{
    auto *engine = static_cast<tdxw_handle *>(engineHandle);
    tdx_cc_cutter *cutter = tdx_cc_cutter_new();
    PhraseContext context{engine, &language, threads, &m_abort, QPointer<CcLocalCaptions>(this),
                          [](QPointer<CcLocalCaptions> owner, QString text, QString lang) {
                              QMetaObject::invokeMethod(
                                  owner.data(),
                                  [owner, text, lang] {
                                      if (owner)
                                          emit owner->phrase(text, lang);
                                  },
                                  Qt::QueuedConnection);
                          }};
    std::vector<int16_t> chunk(4800);
    uint64_t dropped = tdx_cc_ring_dropped(m_ring);
    while (cutter) {
        {
            std::unique_lock lock(m_wake);
            // Phrases are cut every 20 ms of audio.
            m_wakeUp.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop.load(); });
        }
        if (m_stop)
            break;
        // A gap in the audio would glue two phrases together: start afresh after it.
        if (const uint64_t now = tdx_cc_ring_dropped(m_ring); now != dropped) {
            dropped = now;
            tdx_cc_cutter_reset(cutter);
        }
        while (!m_stop) {
            const size_t n = tdx_cc_ring_read(m_ring, chunk.data(), chunk.size());
            if (n == 0)
                break;
            tdx_cc_cutter_feed48k(cutter, chunk.data(), n, onPhrase, &context);
        }
    }
    tdx_cc_cutter_free(cutter);
    tdxw_close(engine);
}
