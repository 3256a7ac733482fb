// A live whiteboard stroke from one seat to its arrival on the other: the sharer's operation goes
// out as a whiteboard message through a real tandro-room on loopback, is read by the other
// seat's room client and applied to its board; 200 strokes, 20 ms apart.
// Target: 95th percentile <= 100 ms.
// Then a select-all-and-duplicate on a shared board of 10,000 elements, one operation sent in
// parts within the room's pace. Target: every copy on the other seat in under 2 s.

#include "AppState.h"
#include "AudioDeviceManager.h"
#include "BenchLoad.h"
#include "BenchRoom.h"
#include "BenchStats.h"
#include "LiveKitRoom.h"
#include "LkPeer.h"
#include "LkTestServer.h"
#include "LocalParticipant.h"
#include "MediaDevices.h"
#include "PgWb.h"
#include "PgWbMeeting.h"
#include "PgWbStore.h"
#include "RemoteParticipant.h"
#include "RoomDelegate.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QGuiApplication>

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using tandro::bench::percentile;
using Clock = std::chrono::steady_clock;

namespace {

// A seat's meeting door over a bare room client.
class RoomBridge : public QObject, public MeetingBridge, public tandro::room::RoomDelegate
{
public:
    tandro::room::LiveKitRoom client{{&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    std::vector<DataHandler> handlers;

    RoomBridge() { client.addDelegate(this); }
    ~RoomBridge() override { client.removeDelegate(this); }
    tandro::room::RoomClient *room() const override { return const_cast<tandro::room::LiveKitRoom *>(&client); }
    MeetingJoin join() const override { return {}; }
    bool isE2EE() const override { return false; }
    void onData(DataHandler handler) override { handlers.push_back(std::move(handler)); }
    void send(const QString &topic, const QByteArray &payload, bool reliable) override
    {
        tandro::room::DataPublishOptions options;
        options.topic = topic;
        options.reliable = reliable;
        client.localParticipant().publishData(payload, options);
    }
    QObject *bridgeObject() override { return this; }
    void dataReceived(tandro::room::RoomClient &, tandro::room::RemoteParticipant *from, const QByteArray &payload,
                      const QString &topic, tandro::room::EncryptionType) override
    {
        const std::optional<QString> sender = from ? std::optional<QString>(from->identity()) : std::nullopt;
        for (const DataHandler &h : handlers)
            h(topic, payload, sender);
    }
};

// A sharer and a viewer of one board in one room.
struct Pair
{
    RoomBridge sharerRoom, viewerRoom;
    PgWbStore sharerStore{AppState::shared()}, viewerStore{AppState::shared()};
    PgWbMeeting sharer{sharerStore}, viewer{viewerStore};

    // True once the viewer shows the shared `board`.
    bool share(LkTestServer &server, PgWbDoc board)
    {
        if (!QCoro::waitFor(
                sharerRoom.client.connect(server.url().toString(), LkTestServer::token(QStringLiteral("sharer")))) ||
            !QCoro::waitFor(
                viewerRoom.client.connect(server.url().toString(), LkTestServer::token(QStringLiteral("viewer")))))
            return false;
        sharer.attach(&sharerRoom, QStringLiteral("bench"));
        viewer.attach(&viewerRoom, QStringLiteral("bench"));
        TestEnv::waitFor([] { return false; }, 1000);
        board.id = QStringLiteral("bench-board");
        const qsizetype n = board.elements.size();
        sharer.shareBoard(board, QStringLiteral("owner"));
        return TestEnv::waitFor([&] { return viewer.active() && viewerStore.wb().elements.size() == n; }, 30000);
    }
    void leave()
    {
        sharer.stop();
        QCoro::waitFor(viewerRoom.client.disconnect());
        QCoro::waitFor(sharerRoom.client.disconnect());
    }
};

std::vector<double> strokeLatencies(LkTestServer &server)
{
    Pair pair;
    std::vector<double> out;
    if (!pair.share(server, PgWbDoc{}))
        return out;
    PgWbStore &sharerStore = pair.sharerStore, &viewerStore = pair.viewerStore;
    PgWbMeeting &viewer = pair.viewer;
    std::map<QString, Clock::time_point> sent, arrived;
    QObject::connect(&viewer, &PgWbMeeting::changed, [&] {
        for (const PgWbElement &e : std::as_const(viewerStore.wb().elements))
            arrived.emplace(e.id, Clock::now());
    });
    for (int i = 0; i < 200; ++i) {
        PgWbElement e;
        e.id = QStringLiteral("stroke-%1").arg(i);
        for (int k = 0; k < 40; ++k)
            e.pts.append({100.0 + k * 3, 50.0 + i});
        e.z = quint64(i + 1);
        sent[e.id] = Clock::now();
        sharerStore.localOp(PgWbOp::Add{{e}});
        TestEnv::waitFor([] { return false; }, 20);
    }
    TestEnv::waitFor([&] { return arrived.size() >= sent.size(); }, 10000);
    for (const auto &[id, t0] : sent) {
        const auto it = arrived.find(id);
        out.push_back(it == arrived.end() ? 1e9 : std::chrono::duration<double, std::milli>(it->second - t0).count());
    }
    pair.leave();
    return out;
}

struct Bulk
{
    double busyMs = -1;
    double arrivedMs = -1;
};

// Select all and duplicate on a shared board of `n` pen marks: how long the sharer's app is
// busy with the keys, and when the viewer holds every copy.
Bulk bulkDuplicate(LkTestServer &server, int n)
{
    Pair pair;
    PgWbDoc board;
    for (int i = 0; i < n; ++i) {
        PgWbElement e;
        e.id = QStringLiteral("m%1").arg(i);
        const double x = (i % 100) * 12.0, y = (i / 100) * 9.0;
        e.pts = {{x, y}, {x + 6, y + 4}};
        e.z = quint64(i + 1);
        board.elements.append(e);
    }
    Bulk out;
    if (!pair.share(server, board))
        return out;
    const auto t0 = Clock::now();
    pair.sharerStore.toolKey(PgWbKey::letterA, true, false);
    pair.sharerStore.toolKey(PgWbKey::letterD, true, false);
    out.busyMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (TestEnv::waitFor([&] { return pair.viewerStore.wb().elements.size() == 2 * n; }, 60000))
        out.arrivedMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    pair.leave();
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    tandro::bench::beforeOffscreenRoomApp();
    QGuiApplication app(argc, argv);
    tandro::bench::warmUpRoomMedia();
    LkTestServer server;
    if (!tandro::bench::roomServerUp(server))
        return 1;
    const std::vector<double> strokes = strokeLatencies(server);
    std::printf("Live whiteboard\n");
    std::printf("  a stroke from one seat to the other's board through tandro-room (loopback), %zu strokes: median"
                " %.1f ms, 95th percentile %.1f ms   (target <= 100 ms)\n",
                strokes.size(), percentile(strokes, 0.5), percentile(strokes, 0.95));
    const Bulk bulk = bulkDuplicate(server, 10000);
    std::printf("  select all and duplicate on a shared board of 10,000 elements: the sharer busy %.0f ms,"
                " all 10,000 copies on the viewer's board after %.0f ms   (target < 2000 ms; -1: never)\n",
                bulk.busyMs, bulk.arrivedMs);
    tandro::bench::printLoad("after the runs");
    return strokes.empty() || bulk.arrivedMs < 0 ? 1 : 0;
}
