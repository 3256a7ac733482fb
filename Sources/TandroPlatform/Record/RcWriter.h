#pragma once
// Writes one local recording: RGBA frames and mono float sound encoded to H.264 and AAC into an
// MP4 written in fragments, each with its own index, so a cut-off file plays up to its last
// whole fragment and the index takes only the room the media needs. Appends may come from any thread; one lock serialises them with pause,
// resume and stop.

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

typedef struct _GstElement GstElement;

class RcWriter
{
public:
    struct Settings
    {
        int width = 1280;
        int height = 720;
        int fps = 15;
        int sampleRate = 48000;
        int fragmentMs = 1000;
        int videoKbps = 2000;
        int audioKbps = 128;
    };

    // A writer that is running, or null with the reason in error.
    static std::unique_ptr<RcWriter> start(const QString &path, const Settings &settings, QString *error);
    ~RcWriter();

    // One frame of width x height RGBA, stride width * 4. False once the writer has failed.
    bool appendVideo(const uint8_t *rgba, size_t bytes);
    // The same for a frame whose pictures were taken at `slot` (from frameSlot() then): it keeps
    // that time however long composing it took.
    bool appendVideo(const uint8_t *rgba, size_t bytes, uint64_t slot);
    // The frame-grid slot (1/fps s on the sound's clock) of a frame taken now.
    uint64_t frameSlot() const;
    // Frames appended and not yet taken by the encoder. Never more than a few: when the encoder
    // falls behind, new frames are dropped rather than held.
    int videoBacklog() const;
    // Mono samples at the sample rate, full scale 1.0.
    bool appendAudio(const float *samples, int count);
    void pause();
    void resume();
    // Ends the file and waits for it to be complete, at most timeoutMs; true when it is.
    bool stop(int timeoutMs = 20000);

    QString path() const { return m_path; }
    const Settings &settings() const { return m_settings; }
    bool isPaused() const;
    bool failed() const;
    QString error() const;
    // Seconds of media appended so far (the sound's length once sound has come).
    double seconds() const;

private:
    RcWriter(const QString &path, const Settings &settings);
    bool checkBus();
    uint64_t dueSlot() const;

    mutable std::mutex m_lock;
    QString m_path;
    Settings m_settings;
    GstElement *m_pipeline = nullptr;
    GstElement *m_video = nullptr;
    GstElement *m_audio = nullptr;
    uint64_t m_frames = 0;
    uint64_t m_samples = 0;
    // The frame-grid slot (1/fps s) of the last frame.
    uint64_t m_lastSlot = 0;
    bool m_paused = false;
    bool m_stopped = false;
    QString m_error;
};
