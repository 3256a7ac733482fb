#pragma once
// A video file as the camera's background: decoded muted in an endless gapless loop, its newest
// picture handed to the camera path on demand. It pauses when nobody asks for 0.6 s. Made and
// stopped on the main thread; frame() is called on the camera thread.

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <mutex>
#include <vector>

class SettingsStore;

typedef struct _GstElement GstElement;
typedef struct _GstAppSink GstAppSink;

class FxVideoBg final : public QObject
{
public:
    // Clips above this many pixels are refused (1920 x 1088).
    static constexpr qint64 kMaxArea = 2'088'960;

    // `onFail` gets the log reason on the main thread when the file cannot be played.
    FxVideoBg(const QString &path, bool low, std::function<void(const QString &reason)> onFail);
    ~FxVideoBg() override;

    static bool isVideoPath(const QString &key);
    static bool enabled(const SettingsStore &settings);

    QString path() const { return m_path; }
    // The newest picture (BGRA), null before the first one, after a failure and after stop().
    QImage frame();
    // Each new picture advances it.
    quint64 frameSeq() const;
    // Running times in ns of the pictures decoded lately (up to 240), oldest first.
    std::vector<qint64> decodedTimes() const;
    bool playing() const;
    // Ends the clip for good.
    void stop();

private:
    static int onSample(GstAppSink *sink, void *self);
    void pollBus();
    void fail(const QString &reason);
    void loopFromStart(bool flush);

    const QString m_path;
    const double m_gapMs;
    std::function<void(const QString &)> m_onFail;
    GstElement *m_pipeline = nullptr;
    QTimer m_busTimer;
    QTimer m_idleTimer;
    bool m_started = false;
    bool m_failed = false;

    mutable std::mutex m_lock;
    QImage m_last, m_handed;
    std::vector<QImage> m_spares; // pictures no one holds any more, filled again by the next frames
    quint64 m_seq = 0;
    std::vector<qint64> m_times;
    bool m_playing = false;
    bool m_stopped = false;
    double m_lastWant = 0, m_lastPull = -1e9;
};
