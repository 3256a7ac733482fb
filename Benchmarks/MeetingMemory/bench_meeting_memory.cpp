// Memory of the process over ten join-leave cycles of a two-party meeting: two room clients
// through a real tandro-room, each publishing a generated 640x360 camera and a tone and
// receiving the other's, until pictures flow both ways; then both leave. Resident memory is
// read after each leave, with freed heap handed back first, so what stays is what the
// meeting left behind. Target: after the tenth, within 10 % of after the first.

#include "LiveKitRoom.h"
#include "LocalParticipant.h"
#include "RemoteVideoTrack.h"
#include "RoomHarness.h"
#include "VideoTrack.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

using namespace tandro::room;

namespace {

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() < 2 ? 0 : fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Threads of the process: what a meeting leaves running shows here first.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

struct Frames : RoomDelegate, VideoRenderer
{
    std::atomic<int> frames{0};
    void renderFrame(const VideoFrame &) override { ++frames; }
    void trackSubscribed(RoomClient &, RemoteParticipant &, RemoteTrackPublication &, Track &track) override
    {
        if (auto *video = dynamic_cast<VideoTrack *>(&track))
            video->addRenderer(this);
    }
};

bool meetOnce(RoomHarness &h, int cycle, Frames &aliceSees, Frames &bobSees)
{
    RoomMember alice, bob;
    alice.room->addDelegate(&aliceSees);
    bob.room->addDelegate(&bobSees);
    // A room of its own each time: what the server keeps of a closed room is not the client's.
    const QString room = QStringLiteral("lesson-%1").arg(cycle);
    const QString url = h.server().url().toString();
    bool ok = bool(QCoro::waitFor(alice.room->connect(url, h.token(QStringLiteral("alice"), room)))) &&
              bool(QCoro::waitFor(bob.room->connect(url, h.token(QStringLiteral("bob"), room))));
    CameraCaptureOptions camera;
    camera.dimensions = {640, 360};
    camera.fps = 30;
    for (RoomMember *m : {&alice, &bob}) {
        ok = ok && bool(QCoro::waitFor(m->room->localParticipant().setMicrophoneEnabled(true)));
        ok = ok && bool(QCoro::waitFor(m->room->localParticipant().setCameraEnabled(true, camera)));
    }
    const int a = aliceSees.frames.load();
    const int b = bobSees.frames.load();
    // About two seconds of pictures both ways.
    const bool joined = ok;
    ok = ok && TestEnv::waitFor([&] { return aliceSees.frames.load() > a + 60 && bobSees.frames.load() > b + 60; },
                                20000);
    if (!ok)
        std::printf("joined and published: %s; pictures seen: alice %d, bob %d\n", joined ? "yes" : "no",
                    aliceSees.frames.load() - a, bobSees.frames.load() - b);
    QCoro::waitFor(alice.room->disconnect());
    QCoro::waitFor(bob.room->disconnect());
    alice.room->removeDelegate(&aliceSees);
    bob.room->removeDelegate(&bobSees);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // Generated camera and tone instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    // A shorter run when asked (looking for what stays, under a heap profiler); "one" after the
    // count: the single connection of /rtc/v1 instead of a publisher and a subscriber.
    const int kCycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const bool oneConnection = argc > 2 && qstrcmp(argv[2], "one") == 0;
    RoomHarness h(oneConnection ? QStringList{} : QStringList{QStringLiteral("--no-v1")});
    Frames aliceSees, bobSees;
    long first = 0;
    long last = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        if (!meetOnce(h, cycle, aliceSees, bobSees)) {
            std::printf("cycle %d: the meeting did not come up\n", cycle);
            return 1;
        }
        // Deferred deletions and stopped pipelines' last messages.
        for (int turn = 0; turn < 50; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        malloc_trim(0);
        last = residentKb();
        if (cycle == 1)
            first = last;
        std::printf("after meeting %2d: resident %.1f MiB, %d threads\n", cycle, double(last) / 1024.0, threadCount());
        std::fflush(stdout);
    }
    const double growth = first > 0 ? 100.0 * double(last - first) / double(first) : 0;
    std::printf("\nresident after meeting %d: %.1f MiB, after meeting 1: %.1f MiB, growth %.1f %% (target 10 %%)\n",
                kCycles, double(last) / 1024.0, double(first) / 1024.0, growth);
    return 0;
}
