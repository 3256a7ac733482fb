#pragma once
// The whisper engine as the on-device runner uses it: one loaded model at a time, one phrase per
// call, and a stop request turned into the engine's abort flag by a watcher that asks every 20 ms.
// open, transcribe and close come from one thread at a time.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct tdxw_handle;

struct CcSpeechResult
{
    QString text;
    QString language;
    float confidence = 0; // mean probability of the text's tokens
    int milliseconds = 0; // the engine's own time for the phrase
};

class CcWhisperEngine
{
public:
    // Null when the engine linked in speaks another interface version.
    static std::unique_ptr<CcWhisperEngine> create();
    ~CcWhisperEngine();
    CcWhisperEngine(const CcWhisperEngine &) = delete;
    CcWhisperEngine &operator=(const CcWhisperEngine &) = delete;

    // Replaces the loaded model; false (and a log line with the engine's code) when it cannot load.
    bool open(const QString &modelPath);
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    // 16 kHz mono samples; an empty language detects. Nothing when the engine fails, finds no room
    // for the text, or shouldAbort (asked from the watcher's thread) answers true.
    std::optional<CcSpeechResult> transcribe(const float *pcm, qint64 samples, const QString &language, int threads,
                                             const std::function<bool()> &shouldAbort);

    static QString variant();

private:
    CcWhisperEngine();
    void watch();

    tdxw_handle *m_handle = nullptr;
    int64_t m_abort = 0; // read by the engine's abort callback, set by the watcher

    std::mutex m_watchLock;
    std::condition_variable m_watchWake;
    std::function<bool()> m_check; // armed during one transcription; called under m_watchLock
    std::chrono::steady_clock::time_point m_due;
    bool m_quit = false;
    std::thread m_watcher;
};

namespace CcSpeech {
// The process's one engine, made on first use; null when it cannot be made.
CcWhisperEngine *engine();
} // namespace CcSpeech
