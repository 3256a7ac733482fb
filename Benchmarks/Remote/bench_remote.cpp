// A viewer's pointer move to its injection on the presenter, through a real tandro-room on
// loopback: two meeting seats, the presenter sharing a screen (a scripted capture) and the viewer
// controlling it. Each move is sent by the viewer's side as the input surface sends it and timed
// until the presenter's side hands it to the injector. 95th percentile; target at most 50 ms.

#include "BenchLoad.h"
#include "BenchRoom.h"
#include "LiveRoomWorld.h"

#include "InputInjector.h"
#include "RmHost.h"
#include "Pasteboard.h"
#include "RmViewer.h"
#include "ScPickerChoice.h"
#include "ShareController.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"
#include "tdx_rm_core.h"

#include "LocalParticipant.h"
#include "fake/FakeScreenCapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Times a pointer move from RmViewer::move on the viewer's seat until TimedInjector::moveTo stamps
// its arrival on the presenter's seat. Both seats live in this one process, so a single steady
// clock serves both ends. main builds the chain in a fixed order, since each step needs the one
// before: service, room server, presenter, viewer, share, request, approval. A step that times out
// ends the run through fail(). After that the moves go out one at a time, and their sorted delays
// give the printed figures.
constexpr int kMoves = 300;

// Notes when each move reaches it; injects nothing.
class TimedInjector final : public InputInjector
{
public:
    QString refusal() const override { return {}; }
    bool moveTo(QPoint at) override
    {
        last = at;
        // Stamped here and not in the waiting loop, so the time that loop takes to notice the move
        // is not part of the result.
        arrived = Clock::now();
        // Raised after the stamp is written: main waits for this count to grow and then reads
        // arrived, which by then belongs to the new move.
        ++moves;
        return true;
    }
    bool button(Button, bool) override { return true; }
    bool wheel(int) override { return true; }
    bool key(int, bool) override { return true; }
    std::optional<QPoint> pointer() const override { return last; }
    bool controlHeld() const override { return false; }
    bool altHeld() const override { return false; }

    QPoint last;
    Clock::time_point arrived;
    int moves = 0;
};

// Both seats parse the same meeting id, so they meet in one room; only the name and the host flag
// differ.
std::unique_ptr<MeetingSession> seat(MeetingWorld &world, bool host, const QString &name)
{
    MeetingJoin join;
    join.id = MeetingId::parse(kOpenMeeting);
    join.title = QStringLiteral("Bench class");
    join.displayName = name;
    join.asHost = host;
    return world.ownDevicesSession(join);
}

// Returns 1 so that main can leave with "return fail(...)". The last 3000 bytes of the log follow
// the message; if the log cannot be opened, the message stands alone.
int fail(const char *what)
{
    // Flushed before the file is read back, or the newest lines, which tell most about the
    // failure, could be absent.
    TdxLog::flush();
    std::fprintf(stderr, "bench_remote: %s\n", what);
    QFile log(TdxPaths::logFile());
    if (log.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "%s\n", log.readAll().right(3000).constData());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes before the application object, because Qt picks its platform plugin while that object
    // is built.
    tandro::bench::beforeOffscreenRoomApp();
    QGuiApplication app(argc, argv);

    MeetingWorld world;
    if (!world.start())
        return fail("the stand-in service did not start");
    LiveRoomServer roomServer;
    if (!roomServer.link(world))
        return fail("tandro-room did not start");
    LiveKitRooms live;
    // Set before seat() makes the first session. The world holds only a pointer to it.
    world.rooms = &live;
    if (world.signInTeacher().isEmpty())
        return fail("no sign-in");
    auto host = seat(world, true, QStringLiteral("Teacher"));
    host->start();
    if (!TestEnv::waitFor([&] { return host->inRoom() && connected(*host); }, 20000))
        return fail("the presenter did not join");
    // The teacher's sign-in is dropped before the second seat is made, so Ada joins without it.
    MeetingWorld::signOut();
    auto viewer = seat(world, false, QStringLiteral("Ada"));
    viewer->start();
    if (!TestEnv::waitFor([&] { return viewer->inRoom() && connected(*viewer); }, 20000))
        return fail("the viewer did not join");

    // A picture every 66 ms, so the published track carries media.
    FakeScreenCapture capture;
    QTimer pictures;
    QObject::connect(&pictures, &QTimer::timeout, [&capture] { capture.pictureAll(); });
    pictures.start(66);
    auto timed = std::make_unique<TimedInjector>();
    // Taken before the unique_ptr moves into the ShareController. The controller owns the injector
    // from then on, so this pointer is good only until share.reset().
    TimedInjector *injector = timed.get();
    auto share = std::make_unique<ShareController>(host->features()->dataChannel, ScShareHubs::process(capture),
                                                   nullptr, std::move(timed));
    host->setShareController(share.get());
    RmHost *rm = share->remote();
    // None of this process's windows is under the injected pointer or takes the keys.
    class NoOwnWindows final : public RmHost::Desk
    {
    public:
        double now() const override { return double(m_started.elapsed()) / 1000.0; }
        bool ownWindowAt(QPoint) const override { return false; }
        bool ownWindowHasKeys() const override { return false; }

    private:
        // Started as the member is initialised, since a QElapsedTimer gives no meaningful time
        // until start() has run.
        QElapsedTimer m_started = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
    } desk;
    rm->setDesk(&desk);
    ScPickerChoice choice;
    choice.source = capture.screens.first();
    share->start(choice);
    if (!TestEnv::waitFor([&] { return share->isSharing(); }, 20000))
        return fail(qPrintable(QStringLiteral("the share did not start: ") + share->lastNote()));

    RmViewer *rv = RmViewer::shared(viewer->features()->dataChannel, Pasteboard::shared());
    quint64 fakeMs = 1000;
    // Each move is a new point past the throttle's interval, so every one is sent.
    rv->nowMs = [&] {
        // Read by reference, so the loop below moves the viewer's clock on just by adding to
        // fakeMs.
        return fakeMs;
    };
    const QString tile = host->room()->localParticipant().identity() + QStringLiteral("|screen");
    rv->viewed(tile, true);
    if (!TestEnv::waitFor([&] { return rv->canOffer(tile); }, 20000))
        return fail("the shared screen did not reach the viewer");
    rv->request(tile);
    if (!TestEnv::waitFor([&] { return !rm->askName().isEmpty(); }, 10000))
        return fail("the request did not arrive");
    rm->approve(true);
    if (!TestEnv::waitFor([&] { return rv->state() == 2; }, 10000))
        return fail("control was not granted");

    const QSizeF surface(1280, 720);
    std::vector<double> ms;
    ms.reserve(kMoves);
    // 320 moves are sent and the first 20 are left out, which leaves kMoves = 300 samples.
    for (int i = 0; i < kMoves + 20; ++i) {
        // The step has to stay above TDX_RM_MOVE_INTERVAL_MS; with a smaller one the throttle
        // could hold a move back and the wait below would time out.
        fakeMs += 40;
        // Read before the move is sent, so an arrival is noticed however soon it comes.
        const int before = injector->moves;
        const auto t0 = Clock::now();
        // With i up to 319, x runs from 100 to 419 and y from 100 to 399 before starting again at
        // 100, so no two moves in a row share a point and all lie inside the surface.
        rv->move(QPointF(100 + (i % 500), 100 + (i % 300)), surface);
        // Just one move is under way at a time, so the next arrival can be matched to t0.
        if (!TestEnv::waitFor([&] { return injector->moves > before; }, 5000))
            return fail(qPrintable(QStringLiteral("a move did not arrive (move %1, refused %2, paused %3, state %4)")
                                       .arg(i)
                                       .arg(rm->refusedPackets())
                                       .arg(rm->paused())
                                       .arg(rv->state()) +
                                   QStringLiteral(" drops %1").arg(host->features()->dataChannel->drops().total())));
        if (i >= 20) // the first ones warm the data channel up
            ms.push_back(std::chrono::duration<double, std::milli>(injector->arrived - t0).count());
        // The viewer sends at most one move per 33 ms.
        const auto next = t0 + std::chrono::milliseconds(TDX_RM_MOVE_INTERVAL_MS);
        TestEnv::waitFor([&] { return Clock::now() >= next; }, TDX_RM_MOVE_INTERVAL_MS + 5);
    }
    share->stop();
    // The host lets go of the controller before share.reset() deletes it, or it would keep a
    // pointer to a dead object.
    host->setShareController(nullptr);
    share.reset();

    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        // Of 300 sorted samples, 0.95 picks index 285 and 0.5 picks index 150. The min keeps q = 1
        // on the last sample.
        return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
    };
    std::printf("Remote control: viewer pointer move to its injection on the presenter, through tandro-room "
                "(loopback), %d moves\n",
                kMoves);
    std::printf("  median %.1f ms | 95th percentile %.1f ms | max %.1f ms   (target: 95th percentile <= 50 ms)\n",
                at(0.5), at(0.95), ms.back());
    tandro::bench::printLoad("after the runs");
    return 0;
}
