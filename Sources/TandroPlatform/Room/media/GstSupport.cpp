#include "GstSupport.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <mutex>

namespace tandro::room::gst {

namespace {

constexpr GstClockTime kStartTimeout = 3 * GST_SECOND;

RoomError fromMessage(GstMessage *message, RoomErrorKind openFailure)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    RoomErrorKind kind = openFailure;
    if (error && error->domain == GST_RESOURCE_ERROR) {
        if (error->code == GST_RESOURCE_ERROR_NOT_AUTHORIZED)
            kind = RoomErrorKind::DeviceAccessDenied;
        else if (error->code == GST_RESOURCE_ERROR_NOT_FOUND)
            kind = RoomErrorKind::DeviceNotFound;
    } else if (error && error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_NEGOTIATION) {
        kind = RoomErrorKind::CaptureFormatNotFound;
    } else if (error && error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_FORMAT) {
        kind = RoomErrorKind::CaptureFormatNotFound;
    }
    RoomError result{kind, error ? QString::fromUtf8(error->message) : QString()};
    if (debug)
        qInfo().noquote() << "room: media start failed -" << result.message << debug;
    g_clear_error(&error);
    g_free(debug);
    return result;
}

} // namespace

void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

QString registryFileIn(const QString &folder)
{
    return folder + QStringLiteral("/gstreamer-1.0-registry.bin");
}

void keepRegistryIn(const QString &folder)
{
    if (folder.isEmpty() || qEnvironmentVariableIsSet("GST_REGISTRY_1_0") || qEnvironmentVariableIsSet("GST_REGISTRY"))
        return;
    QDir().mkpath(folder);
    qputenv("GST_REGISTRY_1_0", QFile::encodeName(registryFileIn(folder)));
}

GstElement *make(const char *factory)
{
    return gst_element_factory_make(factory, nullptr);
}

bool hasElement(const char *factory)
{
    ensureInitialised();
    GstElementFactory *f = gst_element_factory_find(factory);
    if (!f)
        return false;
    gst_object_unref(f);
    return true;
}

RoomResult<void> play(GstElement *pipeline, RoomErrorKind openFailure)
{
    GstBus *bus = gst_element_get_bus(pipeline);
    const GstStateChangeReturn change = gst_element_set_state(pipeline, GST_STATE_PLAYING);
    RoomResult<void> result;
    if (change == GST_STATE_CHANGE_FAILURE || change == GST_STATE_CHANGE_ASYNC) {
        // Live sources come up quickly; an error message says why one did not.
        GstMessage *message = gst_bus_timed_pop_filtered(bus, change == GST_STATE_CHANGE_FAILURE ? 0 : kStartTimeout,
                                                         GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
        if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            result = std::unexpected(fromMessage(message, openFailure));
        else if (!message && change == GST_STATE_CHANGE_FAILURE)
            result = roomError(openFailure, QStringLiteral("The device could not be opened."));
        else if (!message)
            result = roomError(RoomErrorKind::TimedOut, QStringLiteral("The device did not start in time."));
        if (message)
            gst_message_unref(message);
    } else if (GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        result = std::unexpected(fromMessage(message, openFailure));
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    if (!result)
        gst_element_set_state(pipeline, GST_STATE_NULL);
    return result;
}

void stop(GstElement *pipeline)
{
    if (pipeline)
        gst_element_set_state(pipeline, GST_STATE_NULL);
}

void dropKeeping(GstElement *&pipeline, GstElement *source)
{
    if (!pipeline)
        return;
    stop(pipeline);
    gst_bin_remove(GST_BIN(pipeline), source);
    gst_object_unref(pipeline);
    pipeline = nullptr;
}

} // namespace tandro::room::gst
