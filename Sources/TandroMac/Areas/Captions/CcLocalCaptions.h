#pragma once
// This user's own speech turned into caption phrases: a tap on the microphone after its
// processing writes 48 kHz samples into a lock-free ring; one worker thread per run cuts them
// into phrases and has the whisper engine transcribe each. `phrase` arrives on the main thread.
// render() runs on the audio thread; everything else is main-thread.

#include "MediaHooks.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct tdx_cc_ring;

namespace tandro::room {
class AudioDeviceManager;
}

class CcLocalCaptions : public QObject, public tandro::room::AudioRenderer
{
    Q_OBJECT

public:
    explicit CcLocalCaptions(tandro::room::AudioDeviceManager &audio, QObject *parent = nullptr);
    ~CcLocalCaptions() override;

    // Opens the model and starts listening; false with the reason in error() when it cannot.
    bool start(const QString &modelPath, const QString &language);
    void stop();
    bool running() const { return m_worker.joinable(); }
    QString error() const { return m_error; }

    void render(const tandro::room::AudioBuffer &buffer) override;

signals:
    void phrase(const QString &text, const QString &language);

private:
    void work(void *engine, std::string language, int threads);

    tandro::room::AudioDeviceManager &m_audio;
    tdx_cc_ring *m_ring = nullptr;
    std::thread m_worker;
    std::mutex m_wake;
    std::condition_variable m_wakeUp;
    std::atomic<bool> m_stop{false};
    int64_t m_abort = 0;
    QString m_error;
    std::vector<int16_t> m_block; // audio thread only
};
