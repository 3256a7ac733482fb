#pragma once
// The deep-filter noise engine's worker: decides once per run whether the engine may run on this
// computer, finds its three model files, loads and calibrates them on a thread of its own
// ("tandro.deepfilter"), marks the hand-off ring ready and then serves blocks until a failure.
// Its state is one line, logged on every change as "ns: deepfilternet <text>".

#include <QString>

#include <atomic>
#include <mutex>
#include <pthread.h>
#include <string>

struct tdxdf_link;

class SettingsStore;

class AuDeepFilter
{
public:
    // The one worker of the run (never destroyed: its thread runs to the end of the process).
    static AuDeepFilter &shared();

    tdxdf_link *link() const { return m_link; }
    // Main thread; acts once per run, except after the engine choice kept it away.
    void prepare(bool lowTier, bool highTier);
    // The next meeting starts from clean model states.
    void wantReset();
    QString note() const;
    // Why the deep filter is not the engine, in a person's words; empty while it may run.
    QString whyNot() const;
    bool loaded() const;
    // "dfn late …, dfn max run … ms, dfn slow runs …" while it serves blocks; empty otherwise.
    QString statsText() const;

    // What may run: TANDRO_NS_ENGINE, else the setting audio.noiseEngine ("" automatic,
    // "deepfilternet" even on a small computer, "rnnoise" never the deep filter).
    QString choice() const;
    // The first folder that holds all three model files, or empty.
    static QString modelFolder();
    // Offline, on the six-second test recording with a pipeline of its own (the live worker is
    // not touched): the noise cut and cost of the "medium" and "high" settings, one line each, or
    // why it could not run.
    static QString selfTest();

private:
    explicit AuDeepFilter(SettingsStore &settings);
    void setNote(const QString &text);
    void workerMain(const std::string &dir);
    static void *threadMain(void *self);
    // At exit: the worker ends before the libraries it runs on are torn down.
    void shutdown();

    SettingsStore &m_settings;
    tdxdf_link *m_link = nullptr;
    mutable std::mutex m_lock;
    bool m_started = false;
    bool m_smallComputer = false; // skipped for the tier or the core count

    bool m_resetWanted = false;
    bool m_loaded = false;
    QString m_note = QStringLiteral("not tried yet");
    QString m_whyNot;
    std::string m_dir;
    std::atomic<bool> m_quit{false};
    bool m_running = false;
    pthread_t m_thread{};
};
