// Memory of the real app over ten meetings: two copies of `tandro`, each on a display of its own
// with the scene drawn as on a desktop (OpenGL, asked for: without a GPU the app would choose the
// software renderer), meeting through the stand-in service and tandro-room. The teacher, signed
// in, starts the class from the Meetings page; a guest joins it from the Join window and is let
// in; both are on camera until pictures flow both ways, then both leave. A second series, with
// copies started afresh, does the same with the teacher sharing the screen in each meeting until
// the guest has received a few seconds of it. After each meeting the bench waits until the
// meeting window is gone and the app's resident memory has settled, as each app's probe reports
// them. Target: after the tenth, within 10 % of after the first. An optional argument gives the
// number of meetings; a second, "camera" or "share", runs that series alone.

#include "BenchLoad.h"
#include "BenchSeatStats.h"
#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using SeatClass::kClassId;
constexpr auto kMeetingTitle = "Tandro Meeting";

struct Memory
{
    qint64 residentKb = -1;
    int meetingWindows = 0; // meeting windows still alive, shown or not
    int quickWindows = 0;
};

Memory memoryOf(Seat &seat)
{
    const QJsonObject a = seat.ask({{QStringLiteral("op"), QStringLiteral("memory")}});
    Memory m;
    m.residentKb = qint64(a.value(QStringLiteral("residentKb")).toDouble(-1));
    for (const QJsonValue &w : a.value(QStringLiteral("quickWindows")).toArray()) {
        ++m.quickWindows;
        if (w.toObject().value(QStringLiteral("title")).toString() == QLatin1String(kMeetingTitle))
            ++m.meetingWindows;
    }
    return m;
}

// The guest, signed out, joins from the Join window; the teacher lets them in.
bool guestJoins(Seat &guest, Seat &teacher)
{
    if (!(guest.click(QStringLiteral("landingJoin"), 30000) && guest.click(QStringLiteral("idField")) &&
          guest.key(QStringLiteral("ctrl+a")) && guest.typeText(QString::fromLatin1(kClassId)) &&
          guest.click(QStringLiteral("nameField")) && guest.key(QStringLiteral("ctrl+a")) &&
          guest.typeText(QStringLiteral("Sam Guest")) &&
          guest.click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")) &&
          SeatClass::passPrejoin(guest)))
        return false;
    QStringList waiting;
    const auto someoneWaits = [&] {
        return !(waiting = teacher.names(QStringLiteral("waiter:"))).isEmpty();
    };
    if (!TestEnv::waitFor(someoneWaits, 3000)) {
        if (!teacher.click(QStringLiteral("tool:participants")) || !TestEnv::waitFor(someoneWaits, 20000))
            return false;
    }
    return teacher.click(QStringLiteral("admit"), 15000, waiting.first()) &&
           guest.waitReachable(QStringLiteral("tool:audio"), 30000);
}

// The camera on from the meeting's toolbar, when it is off.
bool cameraOn(Seat &seat)
{
    const auto tip = [&] {
        return seat.read(QStringLiteral("tool:video"), QStringLiteral("tip")).toString();
    };
    if (!TestEnv::waitFor([&] { return !tip().isEmpty(); }, 15000))
        return false;
    if (tip() == QLatin1String("Start my video") && !seat.click(QStringLiteral("tool:video")))
        return false;
    return seat.waitValue(QStringLiteral("tool:video"), QStringLiteral("tip"),
                          [](const QJsonValue &v) { return v.toString() == QLatin1String("Stop my video"); });
}


// Pictures both ways: each seat receives a few seconds' video packets (a busy machine sends
// fewer frames a second).
bool picturesFlow(Seat &a, Seat &b)
{
    const double fromA = videoPacketsIn(b);
    const double fromB = videoPacketsIn(a);
    return TestEnv::waitFor([&] { return videoPacketsIn(a) > fromB + 60 && videoPacketsIn(b) > fromA + 60; }, 45000);
}

// The teacher shares the first screen the picker offers; the guest's stage shows it and a few
// seconds of its picture arrive.
bool shareReceived(Seat &teacher, Seat &guest)
{
    QStringList screens;
    if (!teacher.click(QStringLiteral("tool:share")) ||
        !TestEnv::waitFor([&] { return !(screens = teacher.names(QStringLiteral("pickerSource:screen:"))).isEmpty(); },
                          20000) ||
        !teacher.click(screens.first()) || !teacher.click(QStringLiteral("pickerShare")))
        return false;
    const auto shown = [&] {
        for (const QString &tile : guest.names(QStringLiteral("tile:")))
            if (tile.endsWith(QLatin1String("|screen")))
                return true;
        return false;
    };
    if (!TestEnv::waitFor(shown, 30000))
        return false;
    const double before = videoPacketsIn(guest);
    return TestEnv::waitFor([&] { return videoPacketsIn(guest) > before + 120; }, 45000);
}

bool leaves(Seat &seat)
{
    return seat.click(QStringLiteral("toolEnd")) && seat.click(QStringLiteral("endButton:Leave meeting"));
}

// Once the meeting window is gone (or a long wait has passed), resident memory read until it
// holds still over two seconds.
Memory settled(Seat &seat)
{
    TestEnv::waitFor([&] { return memoryOf(seat).meetingWindows == 0; }, 30000);
    Memory last = memoryOf(seat);
    QElapsedTimer since;
    since.start();
    QElapsedTimer all;
    all.start();
    while (all.elapsed() < 20000) {
        TestEnv::waitFor([] { return false; }, 500);
        const Memory now = memoryOf(seat);
        if (std::abs(now.residentKb - last.residentKb) > 1024) {
            since.restart();
            last = now;
        } else if (since.elapsed() >= 2000) {
            return now;
        }
    }
    return last;
}

struct Track
{
    QString who;
    std::vector<Memory> after;
};

void printGrowth(const Track &t)
{
    if (t.after.empty())
        return;
    const double first = double(t.after.front().residentKb);
    const double last = double(t.after.back().residentKb);
    const double growth = first > 0 ? 100.0 * (last - first) / first : 0;
    std::printf("%s: resident after meeting %zu %.1f MiB, after meeting 1 %.1f MiB, growth %.1f %% (target 10 %%) %s\n",
                qPrintable(t.who), t.after.size(), last / 1024.0, first / 1024.0, growth,
                growth <= 10.0 ? "met" : "MISSED");
}

} // namespace

// One series of meetings with copies of the app started for it; false when one did not come up.
bool runSeries(const SeatWorld &world, bool share, int meetings)
{
    const char *what = share ? "camera and a received screen share" : "camera only";
    std::printf("\n%s, %d meetings\n", what, meetings);
    Seat teacher(QStringLiteral("teacher"));
    Seat guest(QStringLiteral("guest"));
    // TANDRO_BENCH_RENDERER=software: the software renderer a computer without a GPU gets, which
    // tells the app's own memory from the OpenGL driver's.
    const bool software = qEnvironmentVariable("TANDRO_BENCH_RENDERER") == QLatin1String("software");
    for (Seat *seat : {&teacher, &guest}) {
        seat->setEnv(QStringLiteral("QT_QUICK_BACKEND"), software ? QStringLiteral("software") : QString());
        seat->setEnv(QStringLiteral("QSG_RHI_BACKEND"), software ? QString() : QStringLiteral("opengl"));
    }
    std::printf("drawn by %s\n", software ? "Qt Quick's software renderer" : "OpenGL");
    if (!teacher.start(world) || !guest.start(world) ||
        !SeatClass::signIn(teacher, QString::fromLatin1(SeatClass::kTeacherEmail),
                           QString::fromLatin1(SeatClass::kTeacherPassword))) {
        std::printf("meeting memory: the apps did not start: %s%s\n", qPrintable(teacher.error()),
                    qPrintable(guest.error()));
        return false;
    }
    Track teacherTrack{QStringLiteral("teacher"), {}};
    Track guestTrack{QStringLiteral("guest"), {}};
    for (int meeting = 1; meeting <= meetings; ++meeting) {
        Seat *failed = nullptr;
        if (!SeatClass::startClass(teacher))
            failed = &teacher;
        else if (!guestJoins(guest, teacher))
            failed = &guest;
        else if (!cameraOn(teacher))
            failed = &teacher;
        else if (!cameraOn(guest))
            failed = &guest;
        else if (!picturesFlow(teacher, guest)) {
            std::printf("meeting %d: pictures do not flow: the teacher received %.0f video packets, the guest %.0f\n",
                        meeting, videoPacketsIn(teacher), videoPacketsIn(guest));
            return false;
        } else if (share && !shareReceived(teacher, guest))
            failed = &guest;
        else if (share && !teacher.click(QStringLiteral("barStop")))
            failed = &teacher;
        else if (!leaves(guest))
            failed = &guest;
        else if (!leaves(teacher))
            failed = &teacher;
        if (failed) {
            std::printf("meeting %d did not come up or end (%s): %s\n", meeting, qPrintable(failed->name()),
                        qPrintable(failed->error()));
            return false;
        }
        const Memory t = settled(teacher);
        const Memory g = settled(guest);
        teacherTrack.after.push_back(t);
        guestTrack.after.push_back(g);
        std::printf("after meeting %2d: teacher %.1f MiB, guest %.1f MiB; Qt Quick windows alive (meeting windows): "
                    "teacher %d (%d), guest %d (%d)\n",
                    meeting, double(t.residentKb) / 1024.0, double(g.residentKb) / 1024.0, t.quickWindows,
                    t.meetingWindows, g.quickWindows, g.meetingWindows);
        std::fflush(stdout);
    }
    std::printf("%s:\n", what);
    printGrowth(teacherTrack);
    printGrowth(guestTrack);
    return true;
}

int main(int argc, char *argv[])
{
    tandro::bench::printLoad("before the runs");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    const int kMeetings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();

    SeatWorld world;
    if (!world.start()) {
        std::printf("meeting memory: the servers did not start: %s\n", qPrintable(world.error()));
        return 1;
    }
    for (const bool share : {false, true}) {
        if (!only.isEmpty() && only != (share ? QLatin1String("share") : QLatin1String("camera")))
            continue;
        if (!runSeries(world, share, kMeetings))
            return 1;
    }
    tandro::bench::printLoad("after the runs");
    return 0;
}
