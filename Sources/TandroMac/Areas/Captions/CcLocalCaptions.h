#pragma once
// This user's own speech turned into caption phrases: a tap on the microphone after its
// processing writes 48 kHz samples into a lock-free ring; one worker thread per run cuts them
// into phrases and has the whisper engine transcribe each. `phrase` arrives on the main thread.
// render() runs on the audio thread, status() anywhere; everything else is main-thread.

#include "MediaHooks.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct tdx_cc_ring;
class CcWhisperEngine;

namespace tandro::room {
class AudioDeviceManager;
}

// Where the current run stands; all defaults once stopped.
struct CcRunStatus
{
    bool wanted = false;  // started and not stopped
    bool ready = false;   // the model is loaded and the microphone is heard
    bool tooSlow = false; // stopped itself because this computer fell behind
    QString runError;     // the sentence of a failed run
    int phrases = 0;      // texts delivered
    int skipped = 0;      // phrases skipped because too much audio waited behind them
    double lastAudioSec = 0;
    qint64 lastMs = 0;
    bool operator==(const CcRunStatus &) const = default;
};

class CcLocalCaptions : public QObject, public tandro::room::AudioRenderer
{
    Q_OBJECT

public:
    // Seconds of a steady clock; the worker's silence watch reads it.
    using Clock = std::function<double()>;

    explicit CcLocalCaptions(tandro::room::AudioDeviceManager &audio, QObject *parent = nullptr);
    CcLocalCaptions(tandro::room::AudioDeviceManager &audio, Clock clock, QObject *parent = nullptr);
    ~CcLocalCaptions() override;

    // Opens the model and starts listening; false with the reason in error() when it cannot.
    // While a run exists only the language changes.
    bool start(const QString &modelPath, const QString &language);
    void stop();
    bool running() const { return m_worker.joinable(); }
    QString error() const { return status().runError; }
    CcRunStatus status() const;

    void render(const tandro::room::AudioBuffer &buffer) override;

signals:
    void phrase(const QString &text, const QString &language);

private:
    struct Worker;
    static void onPhrase(void *user, const float *samples, size_t count, int32_t forced);
    void work(int threads);
    void fail(const QString &sentence);
    void handlePhrase(Worker &w, const float *samples, size_t count);

    tandro::room::AudioDeviceManager &m_audio;
    Clock m_clock;
    tdx_cc_ring *m_ring = nullptr;
    CcWhisperEngine *m_engine = nullptr;
    QString m_file; // the model's file name, for the log
    std::thread m_worker;
    std::mutex m_wake;
    std::condition_variable m_wakeUp;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_lock; // m_language, m_status
    QString m_language;
    CcRunStatus m_status;

    std::vector<int16_t> m_block; // audio thread only
};
