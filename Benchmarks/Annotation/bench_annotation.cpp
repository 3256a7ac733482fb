// Screen annotation's two hot paths:
// - a viewer's stroke to its object on the sharer's layer: the viewer's "add" packet published
//   reliably through a real tandro-room on loopback, read by the sharer's room client, parsed
//   and added to its drawing layer; 200 strokes, 20 ms apart. Target: 95th percentile <= 100 ms.
// - a frame of a 1920x1080 layer holding 5,000 strokes of 24 points, painted as the layer's
//   window paints it, on one thread: unchanged, and while a new stroke is drawn over them.
//   Target: <= 8 ms per frame. The full repaint an edit below the top costs is reported beside.

#include "AudioDeviceManager.h"
#include "BenchLoad.h"
#include "BenchRoom.h"
#include "BenchStats.h"
#include "AnnoPacket.h"
#include "InkLayer.h"
#include "LiveKitRoom.h"
#include "LkPeer.h"
#include "LkTestServer.h"
#include "LocalParticipant.h"
#include "MediaDevices.h"
#include "RoomDelegate.h"
#include "ScInkCanvas.h"
#include "ScInkPainter.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using tandro::bench::percentile;
using namespace tandro::annotation;
using Clock = std::chrono::steady_clock;

namespace {

int64_t uptime()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The sharer's side: every "anno" packet goes onto the layer; the arrival of each id is noted.
struct SharerSide : tandro::room::RoomDelegate
{
    InkLayer layer{uptime};
    std::map<std::string, Clock::time_point> arrived;

    SharerSide()
    {
        layer.setViewSize(1920, 1080);
        layer.open();
    }
    void dataReceived(tandro::room::RoomClient &, tandro::room::RemoteParticipant *, const QByteArray &payload,
                      const QString &, tandro::room::EncryptionType) override
    {
        const AnnoParse parsed = parseAnno(std::string_view(payload.constData(), size_t(payload.size())));
        if (!parsed || parsed.message.strokes.empty())
            return;
        const AnnoStroke &s = parsed.message.strokes.front();
        layer.remoteAdd(s.object, s.id);
        arrived.emplace(s.id, Clock::now());
    }
};

std::vector<double> strokeLatencies(LkTestServer &server)
{
    tandro::room::LiveKitRoom viewer{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    tandro::room::LiveKitRoom sharer{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    std::vector<double> out;
    if (!QCoro::waitFor(sharer.connect(server.url().toString(), LkTestServer::token(QStringLiteral("sharer")))) ||
        !QCoro::waitFor(viewer.connect(server.url().toString(), LkTestServer::token(QStringLiteral("viewer")))))
        return out;
    SharerSide side;
    sharer.addDelegate(&side);
    TestEnv::waitFor([] { return false; }, 1000);
    std::map<std::string, Clock::time_point> sent;
    for (int i = 0; i < 200; ++i) {
        ViewerMark mark;
        mark.id = (QStringLiteral("bench-") + QString::number(i)).toStdString();
        mark.by = "viewer";
        for (int k = 0; k < 40; ++k)
            mark.pts.push_back({0.1 + k * 0.01, 0.2 + 0.001 * i});
        tandro::room::DataPublishOptions options;
        options.reliable = true;
        sent[mark.id] = Clock::now();
        (void)QCoro::waitFor(viewer.localParticipant().publishData(QByteArray::fromStdString(writeAdd(mark)), options));
        TestEnv::waitFor([] { return false; }, 20);
    }
    TestEnv::waitFor([&] { return side.arrived.size() == sent.size(); }, 10000);
    for (const auto &[id, t0] : sent) {
        const auto it = side.arrived.find(id);
        out.push_back(it == side.arrived.end() ? 1e9
                                               : std::chrono::duration<double, std::milli>(it->second - t0).count());
    }
    sharer.removeDelegate(&side);
    QCoro::waitFor(viewer.disconnect());
    QCoro::waitFor(sharer.disconnect());
    return out;
}

struct Redraw
{
    double rebuild = 0;          // the first frame: every stroke painted
    std::vector<double> steady;  // nothing changed since the last frame
    std::vector<double> drawing; // a stroke being drawn over the 5,000
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

Redraw redrawTimes()
{
    InkLayer layer{uptime, ScInkPainter::measure};
    layer.setViewSize(1920, 1080);
    layer.open();
    for (int i = 0; i < 5000; ++i) {
        InkObject o;
        o.type = i % 10 == 0 ? InkTool::Rect : InkTool::Draw;
        o.style.stroke = 0xE02828 + uint32_t(i);
        const double x = (i % 100) / 100.0, y = (i / 100) / 50.0;
        for (int k = 0; k < (o.type == InkTool::Rect ? 2 : 24); ++k)
            o.pts.push_back({x + 0.0004 * k, y + 0.0003 * ((k * 7) % 11)});
        layer.remoteAdd(o, (QStringLiteral("s") + QString::number(i)).toStdString());
    }
    // Painted as the layer's window paints, a while after the strokes came in.
    const qint64 later = uptime() + 2 * ScInkCanvas::kSettleMs;
    ScInkCanvas canvas;
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    auto oneFrame = [&] {
        QElapsedTimer t;
        t.start();
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        canvas.paint(p, layer, true, later);
        p.end();
        return msSince(t);
    };
    Redraw out;
    out.rebuild = oneFrame();
    for (int f = 0; f < 60; ++f)
        out.steady.push_back(oneFrame());
    layer.setTool(InkTool::Draw);
    layer.press(200, 200);
    for (int f = 0; f < 60; ++f) {
        layer.dragTo(200 + 10 * f, 200 + 5 * (f % 7));
        out.drawing.push_back(oneFrame());
    }
    layer.release();
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    tandro::bench::beforeOffscreenRoomApp();
    QGuiApplication app(argc, argv);
    tandro::bench::warmUpRoomMedia();

    const Redraw redraw = redrawTimes();
    LkTestServer server;
    if (!tandro::bench::roomServerUp(server))
        return 1;
    const std::vector<double> strokes = strokeLatencies(server);

    std::printf("Screen annotation\n");
    std::printf("  viewer's stroke to the sharer's layer through tandro-room (loopback), %zu strokes: median %.1f ms,"
                " 95th percentile %.1f ms   (target <= 100 ms)\n",
                strokes.size(), percentile(strokes, 0.5), percentile(strokes, 0.95));
    std::printf("  a frame of a 1920x1080 layer holding 5,000 strokes, one thread: unchanged median %.2f ms,"
                " 95th percentile %.2f ms; while a stroke is drawn median %.2f ms, 95th percentile %.2f ms"
                "   (target <= 8 ms)\n",
                percentile(redraw.steady, 0.5), percentile(redraw.steady, 0.95), percentile(redraw.drawing, 0.5),
                percentile(redraw.drawing, 0.95));
    std::printf("  repainting all 5,000 after an edit below the top (undo, erase, move): %.1f ms\n", redraw.rebuild);
    tandro::bench::printLoad("after the runs");
    return strokes.empty() ? 1 : 0;
}
