#pragma once
// What the echo canceller hears the far end by: one webrtcechoprobe element, carried by the
// far-end playback and read by one microphone's webrtcdsp, which finds it by name. The element
// outlives the pipelines that carry it, so a new speaker does not cut the canceller off, and a
// microphone that opens before any far end plays still finds it (it reads nothing from it then).
// The canceller lines the two streams up by their running times: both pipelines run on the
// system clock from one base time. Any thread.

#include <QString>

#include <atomic>
#include <memory>

#include <gst/gst.h>

namespace tandro::room {

class GstEchoReference
{
public:
    // Null when this GStreamer has no webrtcdsp.
    static std::shared_ptr<GstEchoReference> create();
    ~GstEchoReference();
    GstEchoReference(const GstEchoReference &) = delete;
    GstEchoReference &operator=(const GstEchoReference &) = delete;

    QString name() const { return m_name; }
    // The probe for one playback pipeline to link in; null while another one carries it.
    GstElement *carry();
    void dropCarry();
    // One canceller reads a probe at a time; false while another microphone does.
    bool read();
    void dropRead();

    // Puts a pipeline on the shared clock and base time; before it starts.
    static void shareClock(GstElement *pipeline);
    // The running time of a pipeline on the shared clock, now.
    static GstClockTime runningTimeNow();

private:
    explicit GstEchoReference(GstElement *probe, QString name);

    GstElement *m_probe;
    QString m_name;
    std::atomic<bool> m_carried{false};
    std::atomic<bool> m_read{false};
};

} // namespace tandro::room
