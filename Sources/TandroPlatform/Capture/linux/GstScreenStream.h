#pragma once
// A capture source element into a buffer-fed track: scaled to a fixed size, at a fixed rate,
// NV12. The source element is the backend's (ximagesrc, pipewiresrc); the rest is shared.

#include "../ScreenCapture.h"

#include <QObject>
#include <QTimer>

#include <atomic>

typedef struct _GstElement GstElement;

class GstScreenStream final : public QObject, public ScreenCaptureStream
{
public:
    using Ended = std::function<void(const QString &why)>;

    // Takes the source element; `ended` runs on the main thread when the pipeline fails or ends.
    static std::expected<std::unique_ptr<GstScreenStream>, QString>
    start(GstElement *source, QSize size, int fps, std::shared_ptr<tandro::room::LocalVideoTrack> track, Ended ended);
    ~GstScreenStream() override;

    bool hasFrame() const override { return m_frames.load() > 0; }
    void stop() override;
    int framesSent() const { return m_frames.load(); }

private:
    GstScreenStream() = default;
    void pollBus();

    GstElement *m_pipeline = nullptr;
    std::shared_ptr<tandro::room::LocalVideoTrack> m_track;
    Ended m_ended;
    QTimer m_bus;
    std::atomic<int> m_frames{0};
};
