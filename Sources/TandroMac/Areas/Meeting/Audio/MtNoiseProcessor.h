#pragma once
// The app's capture post-processing hook: runs the noise engine on every 10 ms microphone block
// on the room client's audio thread. The audio thread never waits for the main thread: a block
// that meets the lock held passes unprocessed.

#include "MediaHooks.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

struct tdxnoise_state;

namespace tandro::room {
class AudioDeviceManager;
}

struct MtAudioPrefs;

class AuDeepFilter;
class SettingsStore;

class MtNoiseProcessor : public tandro::room::AudioPostProcessor
{
public:
    // `settings` decides the effects tier if this is its first reader.
    MtNoiseProcessor(AuDeepFilter &deepFilter, const SettingsStore &settings);
    ~MtNoiseProcessor() override;
    MtNoiseProcessor(const MtNoiseProcessor &) = delete;
    MtNoiseProcessor &operator=(const MtNoiseProcessor &) = delete;

    static MtNoiseProcessor &shared();
    // Offline: the engines on a synthetic recording, as report lines. Touches no live state.
    static QString selfTest(const AuDeepFilter &deepFilter);

    // Main thread.
    void newSession();
    // Takes the level and the on/off decision and installs or removes the hook on `audio`.
    void apply(const MtAudioPrefs &prefs, tandro::room::AudioDeviceManager &audio);
    // Once a second: posts the engine's status line and writes the audio thread's pending
    // notes to the log.
    void drainNotes();
    bool failed() const;
    bool wrongRate() const;
    bool steppedDown() const;
    bool installed() const;
    // The effects tier the engines follow (0 Low); the machine's own unless set.
    void setTier(int tier);
    // The last engine seen running: 1 RNNoise, 2 DeepFilterNet.
    int lastEngine() const;
    // Blocks processed by the engines since the meeting or the capture started.
    qint64 frames() const;
    // Holds the lock as the main thread does, for as long as the caller keeps the guard.
    std::unique_lock<std::mutex> holdLock() { return std::unique_lock(m_lock); }

    // Audio thread.
    void initialize(int sampleRate, int channels) override;
    void process(tandro::room::AudioBuffer &buffer) override;
    void release() override;

private:
    void destroyStates();

    AuDeepFilter &m_dfn;
    const SettingsStore &m_settings;
    mutable std::mutex m_lock;
    std::vector<tdxnoise_state *> m_states;
    int m_sampleRate = 0;
    bool m_installed = false;
    bool m_wantOn = false;
    int m_level = 4;
    bool m_lowTier = false;
    // The deep filter's ring goes to a mono engine unless RNNoise was chosen.
    bool m_deepFilter = true;
    QString m_choice;
    int m_tier = -1;
    bool m_failed = false;
    bool m_wrongRate = false;
    bool m_steppedDown = false;
    qint64 m_frames = 0;
    QStringList m_notes;
    // The engine line written last (without its cost), kept across meetings.
    QString m_lastNoted;
    int m_lastEngine = 1;
    // The engine's step-down count already reported in this meeting.
    int m_lastFallbacks = 0;
    // Why the system's processing is used instead, for the status line.
    QString m_whyStandard;
};
