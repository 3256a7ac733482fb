// Recording a class beside a busy machine: a generated 1280x720 camera at 30 fps comes through
// the loopback room while this seat shares a whiteboard, and the recorder's own path (the tap
// and the writer) records 12 s of it; 4 s in, ink goes on the board. stress-ng keeps the other
// half of this program's cores busy meanwhile. Prints the load, the frame rate in the file and
// how much later than it was drawn the ink shows in the file.
// Targets: the recorder's 15 frames a second, and the ink within 0.5 s.

#include "AudioDeviceManager.h"
#include "BenchBusy.h"
#include "BenchLoad.h"
#include "LocalParticipant.h"
#include "MeetingBridge.h"
#include "PgWb.h"
#include "PgWbMeeting.h"
#include "PgWbStore.h"
#include "RcTap.h"
#include "RcWriter.h"
#include "RoomToken.h"
#include "TestEnv.h"
#include "loopback/LoopbackRoom.h"
#include "media/GstMediaDevices.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cstdio>
#include <vector>

using namespace tandro::room;

namespace {

constexpr int kRecordMs = 12000;
constexpr int kInkAtMs = 4000;
constexpr quint32 kInk = 0xE01010;

// The recorder's meeting door over a bare loopback room.
class Bridge : public QObject, public MeetingBridge
{
public:
    explicit Bridge(RoomClient &room)
        : m_room(room)
    {
    }
    RoomClient *room() const override { return &m_room; }
    MeetingJoin join() const override
    {
        MeetingJoin j;
        j.displayName = QStringLiteral("Recorder");
        return j;
    }
    bool isE2EE() const override { return false; }
    void onData(DataHandler) override {}
    void send(const QString &topic, const QByteArray &payload, bool reliable) override
    {
        DataPublishOptions options;
        options.topic = topic;
        options.reliable = reliable;
        m_room.localParticipant().publishData(payload, options);
    }
    QObject *bridgeObject() override { return this; }

private:
    RoomClient &m_room;
};

bool connectAs(LoopbackRoom &room, const QString &who)
{
    RoomGrants grants;
    grants.room = QStringLiteral("bench");
    const QString token = RoomToken::mint(QStringLiteral("APIbench"), "bench-secret", who, who, grants, {}, 3600);
    return QCoro::waitFor(room.connect(QStringLiteral("wss://bench.test"), token)).has_value();
}

struct FileFigures
{
    int frames = 0;
    double seconds = 0;
    // Where the ink first shows in the file; -1 when it never does.
    double inkAt = -1;
};

bool isInk(const uint8_t *px)
{
    return px[0] > 170 && px[1] < 80 && px[2] < 80;
}

// Reads the file's pictures back: how many, over how long, and the first that shows the ink.
FileFigures readBack(const QString &path)
{
    FileFigures out;
    const QString desc = QStringLiteral("filesrc location=\"%1\" ! qtdemux ! h264parse ! avdec_h264 ! videoconvert "
                                        "! video/x-raw,format=RGBA ! appsink name=out sync=false")
                             .arg(path);
    GstElement *p = gst_parse_launch(desc.toUtf8().constData(), nullptr);
    if (!p)
        return out;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(p), "out");
    gst_element_set_state(p, GST_STATE_PLAYING);
    while (GstSample *s = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstBuffer *b = gst_sample_get_buffer(s);
        GstStructure *caps = gst_caps_get_structure(gst_sample_get_caps(s), 0);
        int w = 0, h = 0;
        gst_structure_get_int(caps, "width", &w);
        gst_structure_get_int(caps, "height", &h);
        const double at = double(GST_BUFFER_PTS(b)) / GST_SECOND;
        ++out.frames;
        out.seconds = at + double(GST_BUFFER_DURATION(b)) / GST_SECOND;
        GstMapInfo map;
        if (out.inkAt < 0 && w > 0 && h > 0 && gst_buffer_map(b, &map, GST_MAP_READ)) {
            qint64 ink = 0;
            for (int y = 0; y < h; y += 4)
                for (int x = 0; x < w; x += 4)
                    ink += isInk(map.data + (size_t(y) * size_t(w) + size_t(x)) * 4);
            // The ink fills a good part of the board's picture.
            if (ink * 16 > qint64(w) * h / 50)
                out.inkAt = at;
            gst_buffer_unmap(b, &map);
        }
        gst_sample_unref(s);
    }
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(p);
    return out;
}

PgWbDoc classBoard()
{
    // Grey marks at the corners set the board's extent; the ink lands between them.
    PgWbDoc doc;
    doc.id = QStringLiteral("bench-board");
    doc.title = QStringLiteral("Class");
    for (int i = 0; i < 4; ++i) {
        PgWbElement e;
        e.id = QStringLiteral("corner%1").arg(i);
        e.kind = PgWbKind::rect;
        e.x = (i % 2) * 1560.0;
        e.y = (i / 2) * 860.0;
        e.w = e.h = 40;
        e.stroke = e.fill = 0x808080;
        e.hasFill = true;
        e.z = quint64(i + 1);
        doc.elements.append(e);
    }
    return doc;
}

PgWbElement ink()
{
    PgWbElement e;
    e.id = QStringLiteral("ink");
    e.kind = PgWbKind::rect;
    e.x = 500;
    e.y = 250;
    e.w = 600;
    e.h = 400;
    e.stroke = e.fill = kInk;
    e.hasFill = true;
    e.z = 10;
    return e;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(&argc, &argv);
    tandro::bench::printLoad("before the runs");

    const tandro::bench::Cores cores = tandro::bench::splitCores();
    tandro::bench::BusyMachine busy(cores, 120);

    LoopbackHub hub;
    hub.addKey(QStringLiteral("APIbench"), "bench-secret");
    GstMediaDevices generated(GstMediaDevices::Mode::Generated);
    // The recording taps the process's audio manager: the rooms play through it.
    AudioDeviceManager &audio = AudioDeviceManager::shared();
    LoopbackRoom teacher(hub, generated, audio), recorder(hub, generated, audio);
    if (!connectAs(teacher, QStringLiteral("teacher")) || !connectAs(recorder, QStringLiteral("recorder")))
        return 1;
    CameraCaptureOptions camera;
    camera.dimensions = {1280, 720};
    camera.fps = 30;
    if (!QCoro::waitFor(teacher.localParticipant().setCameraEnabled(true, camera)))
        return 1;

    Bridge bridge(recorder);
    PgWbMeeting &live = PgWbMeeting::shared();
    live.attach(&bridge, QStringLiteral("bench"));
    live.shareBoard(classBoard(), QStringLiteral("owner"));

    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("class.mp4"));
    auto writer = RcWriter::start(path, {}, &error);
    if (!writer) {
        std::fprintf(stderr, "writer: %s\n", qPrintable(error));
        return 1;
    }
    RcTap tap(&bridge, *writer, tandro::room::AudioDeviceManager::shared(), live);
    QElapsedTimer clock;
    clock.start();
    tap.start();
    TestEnv::waitFor([&] { return clock.elapsed() >= kInkAtMs; }, kInkAtMs + 1000);
    const double drawnAt = clock.elapsed() / 1000.0;
    live.store().localOp(PgWbOp::Add{{ink()}});
    TestEnv::waitFor([&] { return clock.elapsed() >= kRecordMs; }, kRecordMs);
    tap.stop();
    const bool finished = writer->stop();
    tandro::bench::printLoad("while recording");
    busy.stop();
    live.stop();
    QCoro::waitFor(recorder.disconnect());
    QCoro::waitFor(teacher.disconnect());
    if (!finished)
        return 1;

    const FileFigures file = readBack(path);
    std::printf("Recording a shared whiteboard and a 30 fps camera for %d s beside stress-ng (%zu workers on %zu "
                "cores; the recorder on %zu)\n",
                kRecordMs / 1000, size_t(busy.workers()), cores.busy.size(), cores.mine.size());
    std::printf("  frames in the file: %d over %.2f s, %.1f a second   (target 15)\n", file.frames, file.seconds,
                file.seconds > 0 ? file.frames / file.seconds : 0.0);
    std::printf("  ink drawn at %.2f s shows in the file at %.2f s: %.2f s late   (target <= 0.5 s; -1: never)\n",
                drawnAt, file.inkAt, file.inkAt < 0 ? -1.0 : file.inkAt - drawnAt);
    tandro::bench::printLoad("after the runs");
    return file.frames > 0 && file.inkAt >= 0 ? 0 : 1;
}
