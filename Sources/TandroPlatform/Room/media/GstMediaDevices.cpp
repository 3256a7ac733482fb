#include "GstMediaDevices.h"

#include "GstAudioOutput.h"
#include "GstAudioSource.h"
#include "GstEchoReference.h"
#include "GstVideoSource.h"
#include "GstSupport.h"

#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace tandro::room {

namespace {

// A stable id for a device: the name its backend addresses it by.
QString deviceId(GstDevice *device)
{
    QString id;
    GstStructure *props = gst_device_get_properties(device);
    if (props) {
        for (const char *key : {"node.name", "api.v4l2.path", "device.path", "udev.id", "device.string"}) {
            if (const gchar *value = gst_structure_get_string(props, key)) {
                id = QString::fromUtf8(value);
                break;
            }
        }
    }
    if (id.isEmpty() && g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) {
        gchar *name = nullptr;
        g_object_get(device, "internal-name", &name, nullptr);
        id = QString::fromUtf8(name ? name : "");
        g_free(name);
    }
    if (id.isEmpty()) {
        gchar *name = gst_device_get_display_name(device);
        id = QString::fromUtf8(name ? name : "");
        g_free(name);
    }
    if (props)
        gst_structure_free(props);
    return id;
}

bool isDefault(GstDevice *device)
{
    GstStructure *props = gst_device_get_properties(device);
    gboolean value = FALSE;
    if (props) {
        gst_structure_get_boolean(props, "is-default", &value);
        gst_structure_free(props);
    }
    return value;
}

} // namespace

GstMediaDevices::GstMediaDevices(Mode mode, QObject *parent)
    : MediaDevices(parent)
    , m_mode(mode)
{
    gst::ensureInitialised();
    if (m_mode == Mode::Generated) {
        m_inputs = {{QString::fromLatin1(kTestToneId), QStringLiteral("Test Tone")}};
        m_outputs = {{QString::fromLatin1(kTestSpeakerId), QStringLiteral("Test Speaker")}};
        m_cameras = {{QString::fromLatin1(kTestCameraId), QStringLiteral("Test Camera"), CameraPosition::Front}};
        m_defaultInput = m_inputs.front().deviceId;
        m_defaultOutput = m_outputs.front().deviceId;
        return;
    }
    m_echo = GstEchoReference::create();
    if (!m_echo)
        qInfo("room: webrtcdsp is not installed; microphones go without echo cancellation and gain control");
    m_monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(m_monitor, "Audio/Source", nullptr);
    gst_device_monitor_add_filter(m_monitor, "Audio/Sink", nullptr);
    GstCaps *video = gst_caps_new_empty_simple("video/x-raw");
    gst_device_monitor_add_filter(m_monitor, "Video/Source", video);
    gst_caps_unref(video);
    GstBus *bus = gst_device_monitor_get_bus(m_monitor);
    gst_bus_set_sync_handler(bus, &GstMediaDevices::onBusMessage, this, nullptr);
    gst_object_unref(bus);
    if (!gst_device_monitor_start(m_monitor))
        qInfo("room: no device monitor could start; device lists stay empty");
    refresh();
}

GstMediaDevices::~GstMediaDevices()
{
    if (m_monitor) {
        GstBus *bus = gst_device_monitor_get_bus(m_monitor);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_device_monitor_stop(m_monitor);
        gst_object_unref(m_monitor);
    }
    clearDevices();
}

GstBusSyncReply GstMediaDevices::onBusMessage(GstBus *, GstMessage *message, gpointer self)
{
    const auto type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED || type == GST_MESSAGE_DEVICE_CHANGED) {
        auto *devices = static_cast<GstMediaDevices *>(self);
        QMetaObject::invokeMethod(
            devices, [devices] { devices->refresh(); }, Qt::QueuedConnection);
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void GstMediaDevices::clearDevices()
{
    for (GstDevice *d : std::as_const(m_devices))
        gst_object_unref(d);
    m_devices.clear();
}

void GstMediaDevices::refresh()
{
    if (!m_monitor)
        return;
    clearDevices();
    std::vector<AudioDevice> inputs, outputs;
    std::vector<CameraDevice> cameras;
    QString defaultInput, defaultOutput;
    GList *list = gst_device_monitor_get_devices(m_monitor);
    for (GList *it = list; it; it = it->next) {
        auto *device = GST_DEVICE(it->data);
        const QString id = deviceId(device);
        gchar *display = gst_device_get_display_name(device);
        const QString name = QString::fromUtf8(display ? display : "");
        g_free(display);
        if (id.isEmpty() || m_devices.contains(id)) {
            gst_object_unref(device);
            continue;
        }
        if (gst_device_has_classes(device, "Audio/Source")) {
            inputs.push_back({id, name});
            if (isDefault(device) || defaultInput.isEmpty())
                defaultInput = id;
        } else if (gst_device_has_classes(device, "Audio/Sink")) {
            outputs.push_back({id, name});
            if (isDefault(device) || defaultOutput.isEmpty())
                defaultOutput = id;
        } else if (gst_device_has_classes(device, "Video/Source")) {
            cameras.push_back({id, name, CameraPosition::Unspecified});
        } else {
            gst_object_unref(device);
            continue;
        }
        m_devices.insert(id, device);
    }
    g_list_free(list);
    // A new system default is a change too: what follows the default moves to it.
    const bool changed = inputs != m_inputs || outputs != m_outputs || cameras != m_cameras ||
                         defaultInput != m_defaultInput || defaultOutput != m_defaultOutput;
    m_inputs = std::move(inputs);
    m_outputs = std::move(outputs);
    m_cameras = std::move(cameras);
    m_defaultInput = defaultInput;
    m_defaultOutput = defaultOutput;
    if (changed)
        emit devicesChanged();
}

GstDevice *GstMediaDevices::device(const QString &id) const
{
    return m_devices.value(id, nullptr);
}

RoomResult<std::unique_ptr<VideoSource>> GstMediaDevices::createCamera(const QString &uniqueId)
{
    if (m_mode == Mode::Generated) {
        if (!uniqueId.isEmpty() && uniqueId != QLatin1String(kTestCameraId))
            return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("That camera is not connected."));
        // TANDRO_FAKE_CAMERA=picture:FILE: the test camera shows that still picture (PNG or JPEG);
        // clip:FILE.y4m plays that clip in a loop.
        const QString fake = qEnvironmentVariable("TANDRO_FAKE_CAMERA");
        if (fake.startsWith(QLatin1String("picture:")))
            return pictureCamera(fake.mid(8));
        if (fake.startsWith(QLatin1String("clip:")) && fake.endsWith(QLatin1String(".y4m"), Qt::CaseInsensitive))
            return pictureCamera(fake.mid(5));
        GstElement *source = gst_element_factory_make("videotestsrc", nullptr);
        if (!source)
            return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("The test camera is not installed."));
        g_object_set(source, "is-live", TRUE, nullptr);
        // TANDRO_FAKE_CAMERA=textured: fine moving rings, which an encoder must work at as at a
        // real camera's picture (a ball on black costs it almost nothing).
        if (fake == QLatin1String("textured")) {
            gst_util_set_object_arg(G_OBJECT(source), "pattern", "zone-plate");
            g_object_set(source, "kx2", 20, "ky2", 20, "kt", 1, nullptr);
            return std::make_unique<GstVideoSource>(source, true);
        }
        // Black, with the ball (or the sample face over all of it) drawn by the source itself.
        gst_util_set_object_arg(G_OBJECT(source), "pattern", "black");
        return std::make_unique<GstVideoSource>(source, true, fake != QLatin1String("face"));
    }
    const QString id = uniqueId.isEmpty() && !m_cameras.empty() ? m_cameras.front().uniqueId : uniqueId;
    GstDevice *d = id.isEmpty() ? nullptr : device(id);
    if (!d)
        return roomError(RoomErrorKind::DeviceNotFound, id.isEmpty() ? QStringLiteral("No camera was found.")
                                                                     : QStringLiteral("That camera is not connected."));
    GstElement *source = gst_device_create_element(d, nullptr);
    if (!source)
        return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("The camera could not be opened."));
    return std::make_unique<GstVideoSource>(source, false);
}

RoomResult<std::unique_ptr<VideoSource>> GstMediaDevices::pictureCamera(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("The test camera's picture is missing."));
    // The source feeds the picture itself, paced at the camera's rate, into buffers it reuses.
    GstElement *source = gst_element_factory_make("appsrc", nullptr);
    if (!source)
        return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("The test camera is not installed."));
    return std::make_unique<GstVideoSource>(source, true, false, path);
}

RoomResult<std::unique_ptr<AudioSource>> GstMediaDevices::createMicrophone(const QString &deviceId)
{
    if (m_mode == Mode::Generated) {
        if (!deviceId.isEmpty() && deviceId != QLatin1String(kTestToneId))
            return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("That microphone is not connected."));
        GstElement *source = gst_element_factory_make("audiotestsrc", nullptr);
        if (!source)
            return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("The test tone is not installed."));
        g_object_set(source, "is-live", TRUE, "freq", 440.0, "volume", 0.3, nullptr);
        auto mic = std::make_unique<GstAudioSource>(source, true);
        // TANDRO_FAKE_NOISE=0.01 mixes white noise of that RMS into the tone, to hear suppression work.
        bool ok = false;
        const double noise = qEnvironmentVariable("TANDRO_FAKE_NOISE").toDouble(&ok);
        if (ok && std::isfinite(noise) && noise > 0)
            mic->setNoiseLevel(std::min(noise, 1.0));
        return mic;
    }
    const QString id = deviceId.isEmpty() ? m_defaultInput : deviceId;
    GstDevice *d = id.isEmpty() ? nullptr : device(id);
    if (!d)
        return roomError(RoomErrorKind::DeviceNotFound, id.isEmpty()
                                                            ? QStringLiteral("No microphone was found.")
                                                            : QStringLiteral("That microphone is not connected."));
    GstElement *source = gst_device_create_element(d, nullptr);
    if (!source)
        return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("The microphone could not be opened."));
    return std::make_unique<GstAudioSource>(source, false, m_echo);
}

RoomResult<std::unique_ptr<AudioOutput>> GstMediaDevices::createSpeaker(const QString &deviceId)
{
    if (m_mode == Mode::Generated) {
        GstElement *sink = gst_element_factory_make("fakesink", nullptr);
        if (!sink)
            return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("GStreamer is not installed."));
        g_object_set(sink, "sync", TRUE, nullptr);
        return std::make_unique<GstAudioOutput>(sink);
    }
    const QString id = deviceId.isEmpty() ? m_defaultOutput : deviceId;
    GstDevice *d = id.isEmpty() ? nullptr : device(id);
    if (!d)
        return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("No speaker was found."));
    GstElement *sink = gst_device_create_element(d, nullptr);
    if (!sink)
        return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("The speaker could not be opened."));
    return std::make_unique<GstAudioOutput>(sink, m_echo);
}

} // namespace tandro::room
