// A lesson as a school holds one, and what it costs each seat over its length: copies of `tandro`,
// each on a display of its own, meeting through the stand-in service and tandro-room. The teacher,
// signed in, starts the class from the Meetings page and turns the camera on; the students follow
// the class's link and are let in. Then, every period, the teacher shares the screen until every
// student's stage shows it and a few seconds of it have arrived, stops, shares the lesson's board
// and draws a stroke on it until every student's canvas holds it, stops that, and one student
// (each in turn) leaves the meeting and joins it again. The teacher records the lesson on this
// computer from its start to its end. Each seat's threads and memory (resident and
// proportional set, from /proc) are printed every few minutes, and once a period at a quiet
// moment (no share, everyone in); at the end everyone leaves and the figures are read once more.
// Targets: every quiet moment's threads at the first quiet moment's level, memory within 5 % of it.
// Where a seat's threads changed, the summary names them, and counts them without Qt's pooled
// workers, which come and go with the drawing.
//
// bench_lesson [minutes=60] [period minutes=10] [students=3] [print every minutes=5]
// Minutes may have a fraction. TANDRO_BENCH_RENDERER=software draws the teacher's window as the
// students' are drawn (Qt Quick's software renderer); otherwise the teacher's is OpenGL.

#include "BenchLoad.h"
#include "BenchSeatStats.h"
#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char kBoardTitle[] = "Lesson board";

struct Figures
{
    int threads = -1;
    double rssMiB = -1;
    double pssMiB = -1;
    QMap<QString, int> names; // threads by name without its numbers, to tell which a rejoin leaves behind
};

// "Threads:" and "VmRSS:" of /proc/<pid>/status, "Pss:" of smaps_rollup.
Figures figuresOf(const Seat &seat)
{
    Figures f;
    const qint64 pid = seat.appProcessId();
    if (pid <= 0)
        return f;
    const auto field = [](const QByteArray &text, const QByteArray &name) -> double {
        for (const QByteArray &line : text.split('\n'))
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').value(0).toDouble();
        return -1;
    };
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        f.threads = int(field(text, "Threads:"));
        f.rssMiB = field(text, "VmRSS:") / 1024.0;
    }
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly))
        f.pssMiB = field(rollup.readAll(), "Pss:") / 1024.0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + u'/' + tid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            ++f.names[QString::fromUtf8(comm.readAll().trimmed()).remove(QRegularExpression(QStringLiteral("[0-9]+")))];
    }
    return f;
}


// The camera on from the meeting's toolbar; a click before the room is up does nothing, so it is
// clicked again until the button says the camera is on.
bool cameraOn(Seat &seat)
{
    const auto tip = [&] { return seat.read(QStringLiteral("tool:video"), QStringLiteral("tip")).toString(); };
    const auto on = [&] { return tip() == QLatin1String("Stop my video"); };
    for (int attempt = 0; attempt < 6 && !on(); ++attempt) {
        if (!TestEnv::waitFor([&] { return !tip().isEmpty(); }, 15000))
            return false;
        if (tip() == QLatin1String("Start my video") && !seat.click(QStringLiteral("tool:video")))
            return false;
        TestEnv::waitFor(on, 5000);
    }
    return on();
}

bool showsShare(Seat &seat)
{
    for (const QString &tile : seat.names(QStringLiteral("tile:")))
        if (tile.endsWith(QLatin1String("|screen")))
            return true;
    return false;
}

// The teacher's participants list open, the one waiting let in, and the student in the meeting.
bool admit(Seat &teacher, Seat &student)
{
    QStringList waiting;
    const auto someoneWaits = [&] { return !(waiting = teacher.names(QStringLiteral("waiter:"))).isEmpty(); };
    if (!TestEnv::waitFor(someoneWaits, 3000) &&
        (!teacher.click(QStringLiteral("tool:participants")) || !TestEnv::waitFor(someoneWaits, 20000)))
        return false;
    return teacher.click(QStringLiteral("admit"), 15000, waiting.first()) &&
           student.waitReachable(QStringLiteral("tool:audio"), 30000);
}

// A student who left joins again from the Join window, as a person does.
bool joinAgain(Seat &student, Seat &teacher, const QString &name)
{
    return student.click(QStringLiteral("landingJoin"), 30000) && student.click(QStringLiteral("idField")) &&
           student.key(QStringLiteral("ctrl+a")) && student.typeText(QString::fromLatin1(SeatClass::kClassId)) &&
           student.click(QStringLiteral("nameField")) && student.key(QStringLiteral("ctrl+a")) &&
           student.typeText(name) && student.click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")) &&
           SeatClass::passPrejoin(student) && admit(teacher, student);
}

bool leaves(Seat &seat)
{
    return seat.click(QStringLiteral("toolEnd")) && seat.click(QStringLiteral("endButton:Leave meeting"));
}

struct Lesson
{
    SeatWorld &world;
    std::unique_ptr<Seat> teacher;
    std::vector<std::unique_ptr<Seat>> students;
    QElapsedTimer clock;
    double printEveryMs = 0;
    qint64 printed = -1;
    std::vector<std::vector<Figures>> quiet; // per seat, one a period

    std::vector<Seat *> seats() const
    {
        std::vector<Seat *> all{teacher.get()};
        for (const auto &s : students)
            all.push_back(s.get());
        return all;
    }

    void print(const char *what)
    {
        const qint64 s = clock.elapsed() / 1000;
        std::printf("%3lld:%02lld %-13s", s / 60, s % 60, what);
        for (Seat *seat : seats()) {
            const Figures f = figuresOf(*seat);
            std::printf("  %s %3d thr %6.1f/%6.1f MiB", qPrintable(seat->name()), f.threads, f.rssMiB, f.pssMiB);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // The event loop runs until `ms` on the lesson's clock, printing when a print is due.
    void until(double ms)
    {
        while (clock.elapsed() < ms) {
            const qint64 due = qint64(clock.elapsed() / printEveryMs);
            if (due > printed) {
                printed = due;
                print("");
            }
            TestEnv::waitFor([] { return false; }, int(std::clamp(ms - double(clock.elapsed()), 1.0, 1000.0)));
        }
    }

    bool fail(Seat &seat, const char *step)
    {
        std::printf("lesson: %s: %s: %s\n", qPrintable(seat.name()), step, qPrintable(seat.error()));
        return false;
    }

    bool share()
    {
        QStringList screens;
        if (!teacher->click(QStringLiteral("tool:share")) ||
            !TestEnv::waitFor(
                [&] { return !(screens = teacher->names(QStringLiteral("pickerSource:screen:"))).isEmpty(); }, 20000) ||
            !teacher->click(screens.first()) || !teacher->click(QStringLiteral("pickerShare")))
            return fail(*teacher, "sharing the screen");
        for (const auto &s : students) {
            if (!TestEnv::waitFor([&] { return showsShare(*s); }, 30000))
                return fail(*s, "the share on the stage");
            const double before = videoPacketsIn(*s);
            if (!TestEnv::waitFor([&] { return videoPacketsIn(*s) > before + 120; }, 45000))
                return fail(*s, "the share's pictures");
        }
        return true;
    }

    // The lesson's board shared, one stroke more drawn on it with the pen, every student's canvas
    // holding it, and the share stopped: the board grows a stroke a period.
    bool board(int period)
    {
        const auto count = [](Seat &seat) {
            return seat.read(QStringLiteral("wbCanvas"), QStringLiteral("elementCount")).toInt(-1);
        };
        if (!teacher->click(QStringLiteral("caret:share")) ||
            !teacher->click(QStringLiteral("menuRow:Share whiteboard"), 15000, QStringLiteral("rowMenu")) ||
            !teacher->click(QStringLiteral("wbPick:") + QLatin1String(kBoardTitle), 30000) ||
            !teacher->click(QStringLiteral("wbTool:Pen")))
            return fail(*teacher, "sharing the board");
        // The board opens with every stroke of the periods before: a stroke drawn while it is
        // still loading would be counted against a board not yet whole.
        const int before = period;
        if (!TestEnv::waitFor([&] { return count(*teacher) == before; }, 30000)) {
            std::printf("lesson: the board opened with %d strokes of %d\n", count(*teacher), before);
            return false;
        }
        const QRect canvas = teacher->screenRect(QStringLiteral("wbCanvas"));
        QList<QPoint> path;
        for (int i = 0; i <= 12; ++i)
            path.append(canvas.topLeft() + QPoint(100 + i * 12, 100 + 30 * (period % 12) + (i % 3) * 8));
        if (canvas.isEmpty() || !teacher->drag(path) ||
            !TestEnv::waitFor([&] { return count(*teacher) == before + 1; }, 15000))
            return fail(*teacher, "drawing on the board");
        for (const auto &s : students)
            if (!TestEnv::waitFor([&] { return count(*s) == before + 1; }, 45000))
                return fail(*s, "the board's stroke");
        if (!teacher->click(QStringLiteral("wbStop")))
            return fail(*teacher, "stopping the board's share");
        for (const auto &s : students)
            if (!s->waitHidden(QStringLiteral("wbCanvas"), 30000))
                return fail(*s, "the board leaving the stage");
        return true;
    }

    bool record(bool on)
    {
        if (!teacher->click(QStringLiteral("tool:more")) ||
            !teacher->click(on ? QStringLiteral("moreTile:Record") : QStringLiteral("moreTile:Recording")) ||
            !teacher->click(on ? QStringLiteral("menuRow:Record on this computer") : QStringLiteral("menuRow:Stop recording")))
            return fail(*teacher, on ? "starting the recording" : "stopping the recording");
        const QString told = on ? QStringLiteral("Daniel Okafor is recording this meeting.")
                                : QStringLiteral("Daniel Okafor stopped recording.");
        for (const auto &s : students)
            if (!s->waitSees(told, 30000))
                return fail(*s, "the recording's notice");
        return true;
    }

    bool stopShare()
    {
        if (!teacher->click(QStringLiteral("barStop")) || !teacher->waitHidden(QStringLiteral("barStop")))
            return fail(*teacher, "stopping the share");
        for (const auto &s : students)
            if (!TestEnv::waitFor([&] { return !showsShare(*s); }, 30000))
                return fail(*s, "the share leaving the stage");
        return true;
    }
};

QString studentName(size_t i)
{
    return QStringLiteral("Student %1").arg(i + 1);
}

void printSummary(const Lesson &lesson)
{
    const std::vector<Seat *> seats = lesson.seats();
    for (size_t i = 0; i < seats.size(); ++i) {
        const auto &rows = lesson.quiet[i];
        if (rows.size() < 2)
            continue;
        const Figures &first = rows.front(), &last = rows.back();
        int most = first.threads;
        for (const Figures &f : rows)
            most = std::max(most, f.threads);
        const double growth = first.pssMiB > 0 ? 100.0 * (last.pssMiB - first.pssMiB) / first.pssMiB : 0;
        std::printf("%s over %zu quiet moments: threads %d → %d (most %d), PSS %.1f → %.1f MiB (%+.1f %%, target "
                    "5 %%), RSS %.1f → %.1f MiB: %s\n",
                    qPrintable(seats[i]->name()), rows.size(), first.threads, last.threads, most, first.pssMiB,
                    last.pssMiB, growth, first.rssMiB, last.rssMiB,
                    last.threads <= first.threads && growth <= 5.0 ? "met" : "MISSED");
        QStringList changed;
        QStringList names = first.names.keys() + last.names.keys();
        names.removeDuplicates();
        for (const QString &n : names)
            if (first.names.value(n) != last.names.value(n))
                changed << QStringLiteral("%1 %2 → %3").arg(n).arg(first.names.value(n)).arg(last.names.value(n));
        if (!changed.isEmpty())
            std::printf("  threads by name that changed: %s\n", qPrintable(changed.join(QStringLiteral(", "))));
        // Qt's shared pool: the software renderer's picture drawing splits its work over it, and
        // it keeps as many workers as were busy at once lately, at most one per core.
        const QString pooled = QStringLiteral("Thread (pooled)");
        const int poolFirst = first.names.value(pooled), poolLast = last.names.value(pooled);
        std::printf("  without Qt's pooled workers (%d → %d, at most %d): threads %d → %d: %s\n", poolFirst, poolLast,
                    QThread::idealThreadCount(), first.threads - poolFirst, last.threads - poolLast,
                    last.threads - poolLast <= first.threads - poolFirst ? "met" : "MISSED");
    }
}

bool run(Lesson &lesson, double lengthMs, double periodMs)
{
    Seat &teacher = *lesson.teacher;
    SeatApi api(lesson.world.apiBase());
    if (!api.signInAsTeacher() ||
        api.call("POST", QStringLiteral("/whiteboards"),
                 {{"title", kBoardTitle}, {"data", QJsonObject{{"v", 1}, {"title", kBoardTitle}, {"bg", "#F2F2F2"}, {"els", QJsonArray()}}}})
                    .first / 100 != 2) {
        std::printf("lesson: the lesson's board could not be made\n");
        return false;
    }
    if (!SeatClass::startAsTeacher(teacher, lesson.world) || !SeatClass::startClass(teacher))
        return lesson.fail(teacher, "starting the class");
    if (!cameraOn(teacher))
        return lesson.fail(teacher, "the camera");
    for (size_t i = 0; i < lesson.students.size(); ++i) {
        Seat &s = *lesson.students[i];
        if (!SeatClass::joinByLink(s, lesson.world, studentName(i)) || !admit(teacher, s))
            return lesson.fail(s, "joining");
    }
    // The lesson is recorded from its start to its end, so that every quiet moment holds it.
    if (!lesson.record(true))
        return false;
    lesson.quiet.resize(lesson.seats().size());
    lesson.clock.start();
    lesson.print("all in");
    const int periods = std::max(1, int(lengthMs / periodMs));
    for (int k = 0; k < periods; ++k) {
        const double at = k * periodMs;
        lesson.until(at + 0.1 * periodMs);
        lesson.print("share");
        if (!lesson.share())
            return false;
        lesson.until(at + 0.4 * periodMs);
        if (!lesson.stopShare())
            return false;
        lesson.print("share ended");
        lesson.until(at + 0.45 * periodMs);
        if (!lesson.board(k))
            return false;
        lesson.print("board shared");
        lesson.until(at + 0.6 * periodMs);
        const size_t who = size_t(k) % lesson.students.size();
        Seat &s = *lesson.students[who];
        if (!leaves(s) || !joinAgain(s, teacher, studentName(who)))
            return lesson.fail(s, "leaving and joining again");
        lesson.print("rejoined");
        lesson.until(at + 0.95 * periodMs);
        lesson.print("quiet");
        const std::vector<Seat *> seats = lesson.seats();
        for (size_t i = 0; i < seats.size(); ++i)
            lesson.quiet[i].push_back(figuresOf(*seats[i]));
    }
    printSummary(lesson);
    if (!lesson.record(false))
        return false;
    for (const auto &s : lesson.students)
        if (!leaves(*s))
            return lesson.fail(*s, "leaving");
    if (!leaves(teacher))
        return lesson.fail(teacher, "leaving");
    // What the meeting took, given back: the figures once they hold still.
    TestEnv::waitFor([] { return false; }, 20000);
    lesson.print("all left");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    tandro::bench::printLoad("before the lesson");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    const auto arg = [&](int i, double fallback) { return argc > i ? std::max(0.05, std::atof(argv[i])) : fallback; };
    const double minutes = arg(1, 60), period = arg(2, 10), every = arg(4, 5);
    const int students = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::printf("a lesson of %.1f minutes, a share and a rejoin every %.1f, %d students; figures: threads, "
                "RSS/PSS\n",
                minutes, period, students);

    SeatWorld world;
    if (!world.start()) {
        std::printf("lesson: the servers did not start: %s\n", qPrintable(world.error()));
        return 1;
    }
    Lesson lesson{world, std::make_unique<Seat>(QStringLiteral("teacher")), {}, {}, every * 60000.0, -1, {}};
    const bool software = qEnvironmentVariable("TANDRO_BENCH_RENDERER") == QLatin1String("software");
    lesson.teacher->setEnv(QStringLiteral("QT_QUICK_BACKEND"), software ? QStringLiteral("software") : QString());
    lesson.teacher->setEnv(QStringLiteral("QSG_RHI_BACKEND"), software ? QString() : QStringLiteral("opengl"));
    for (int i = 0; i < students; ++i)
        lesson.students.push_back(std::make_unique<Seat>(QStringLiteral("student%1").arg(i + 1)));
    const bool ok = run(lesson, minutes * 60000.0, period * 60000.0);
    tandro::bench::printLoad("after the lesson");
    return ok ? 0 : 1;
}
