/*
 * Owns one echo probe element and hands out two independent claims on it, one to carry it and one
 * to read it. Each claim is won by an atomic exchange and lasts until the matching drop call.
 * Pipelines on both sides take the same clock and base time, so their running times can be
 * compared.
 */
#include "GstEchoReference.h"

#include "GstSupport.h"

namespace tandro::room {

namespace {

struct SharedClock
{
    // Declared before base, whose initialiser reads it.
    GstClock *clock = gst_system_clock_obtain();
    GstClockTime base = gst_clock_get_time(clock);
};

SharedClock &sharedClock()
{
    // The base time is fixed on first use and then shared by later pipelines.
    static SharedClock shared;
    return shared;
}

} // namespace

std::shared_ptr<GstEchoReference> GstEchoReference::create()
{
    static std::atomic<int> made{0};
    gst::ensureInitialised();
    if (!gst::hasElement("webrtcdsp") || !gst::hasElement("webrtcechoprobe"))
        return nullptr;
    // The counter keeps names distinct, since the canceller finds its probe by name.
    const QByteArray name = "tandro-echo-" + QByteArray::number(made.fetch_add(1));
    GstElement *probe = gst_element_factory_make("webrtcechoprobe", name.constData());
    if (!probe)
        return nullptr;
    return std::shared_ptr<GstEchoReference>(
        new GstEchoReference(GST_ELEMENT(gst_object_ref_sink(probe)), QString::fromLatin1(name)));
}

GstEchoReference::GstEchoReference(GstElement *probe, QString name)
    : m_probe(probe)
    , m_name(std::move(name))
{
}

GstEchoReference::~GstEchoReference()
{
    gst_object_unref(m_probe);
}

GstElement *GstEchoReference::carry()
{
    bool expected = false;
    // Lends the element without adding a reference.
    return m_carried.compare_exchange_strong(expected, true) ? m_probe : nullptr;
}

void GstEchoReference::dropCarry()
{
    m_carried.store(false);
}

bool GstEchoReference::read()
{
    bool expected = false;
    return m_read.compare_exchange_strong(expected, true);
}

void GstEchoReference::dropRead()
{
    m_read.store(false);
}

void GstEchoReference::shareClock(GstElement *pipeline)
{
    SharedClock &shared = sharedClock();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), shared.clock);
    // Without a start time the pipeline keeps the base time it is given across state changes.
    gst_element_set_start_time(pipeline, GST_CLOCK_TIME_NONE);
    gst_element_set_base_time(pipeline, shared.base);
}

GstClockTime GstEchoReference::runningTimeNow()
{
    SharedClock &shared = sharedClock();
    return gst_clock_get_time(shared.clock) - shared.base;
}

} // namespace tandro::room
