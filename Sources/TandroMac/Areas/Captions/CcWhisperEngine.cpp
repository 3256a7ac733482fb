/*
 * Runs one phrase at a time through the tdxw library while a second thread polls the caller's stop
 * test. transcribe() arms the test under m_watchLock, watch() turns a true answer into m_abort,
 * and the library call holds a pointer to that flag. The test is disarmed before transcribe()
 * returns, so it is not called after that.
 */
#include "CcWhisperEngine.h"

#include "TdxLog.h"
#include "tdxwhisper.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr auto kWatchEvery = std::chrono::milliseconds(20);
constexpr int32_t kTextCapacity = 4096;

} // namespace

// The thread starts here and reads the other fields at once, so m_watcher has to stay the last
// member declared.
CcWhisperEngine::CcWhisperEngine()
    : m_watcher([this] { watch(); })
{
    pthread_setname_np(m_watcher.native_handle(), "tandro.cc.abort");
}

std::unique_ptr<CcWhisperEngine> CcWhisperEngine::create()
{
    // The watcher comes first so that a refused engine also tears one down.
    std::unique_ptr<CcWhisperEngine> engine(new CcWhisperEngine);
    if (tdxw_abi() != 1)
        return nullptr;
    return engine;
}

CcWhisperEngine::~CcWhisperEngine()
{
    close();
    {
        // Setting m_quit under the lock keeps the watcher from missing the wake between its test
        // of the flag and its wait.
        std::lock_guard guard(m_watchLock);
        m_quit = true;
    }
    m_watchWake.notify_all();
    m_watcher.join();
}

QString CcWhisperEngine::variant()
{
    return QString::fromLatin1(tdxw_variant());
}

bool CcWhisperEngine::open(const QString &modelPath)
{
    // The old model goes first, so a failed load leaves no model open.
    close();
    int32_t code = 0;
    m_handle = tdxw_open(modelPath.toUtf8().constData(), &code);
    if (!m_handle)
        TdxLog::line(QStringLiteral("local captions: the engine could not open the model (error %1)").arg(code));
    return m_handle != nullptr;
}

void CcWhisperEngine::close()
{
    tdxw_close(m_handle);
    m_handle = nullptr;
}

void CcWhisperEngine::watch()
{
    std::unique_lock lock(m_watchLock);
    while (!m_quit) {
        if (!m_check) {
            m_watchWake.wait(lock);
            continue;
        }
        // Only a timeout with a test still armed goes on to ask. Any other wake starts the loop
        // again and reads the new state.
        if (m_watchWake.wait_until(lock, m_due) != std::cv_status::timeout || !m_check)
            continue;
        if (m_check())
            __atomic_store_n(&m_abort, 1, __ATOMIC_RELEASE);
        // Counted from the last due time, not from now, so a slow test does not stretch the
        // interval: 20, 40, 60 ms after arming.
        m_due += kWatchEvery;
    }
}

std::optional<CcSpeechResult> CcWhisperEngine::transcribe(const float *pcm, qint64 samples, const QString &language,
                                                          int threads, const std::function<bool()> &shouldAbort)
{
    if (!m_handle || samples <= 0 || !pcm || (shouldAbort && shouldAbort()))
        return std::nullopt;
    // Cleared before the test is armed. The other way round could wipe out a stop the watcher has
    // just set.
    __atomic_store_n(&m_abort, 0, __ATOMIC_RELEASE);
    if (shouldAbort) {
        std::lock_guard guard(m_watchLock);
        m_check = shouldAbort;
        m_due = std::chrono::steady_clock::now() + kWatchEvery;
    }
    m_watchWake.notify_all();
    std::vector<char> out(kTextCapacity, 0);
    tdxw_result result{};
    const int32_t code =
        tdxw_transcribe(m_handle, pcm, int32_t(std::min<qint64>(samples, INT32_MAX)), language.toUtf8().constData(),
                        std::clamp(threads, 1, INT32_MAX), &m_abort, out.data(), kTextCapacity, &result);
    {
        // Once disarmed under the lock, no check runs or will run for this call.
        std::lock_guard guard(m_watchLock);
        m_check = nullptr;
    }
    m_watchWake.notify_all();
    // A stop that comes in as the engine finishes still discards the text.
    if (code != TDXW_OK || __atomic_load_n(&m_abort, __ATOMIC_ACQUIRE) != 0)
        return std::nullopt;
    out.back() = 0;
    result.language[sizeof result.language - 1] = 0;
    return CcSpeechResult{QString::fromUtf8(out.data()), QString::fromUtf8(result.language), result.confidence,
                          result.elapsedMs};
}

CcWhisperEngine *CcSpeech::engine()
{
    // A null result is kept too, so a refused engine is not tried again.
    static const std::unique_ptr<CcWhisperEngine> engine = CcWhisperEngine::create();
    return engine.get();
}
