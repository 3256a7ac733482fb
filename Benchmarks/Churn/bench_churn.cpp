// A churning class at a school's size, run again and again: real `tandro` seats (a teacher and
// students) beside light LiveKit guests publishing their cameras, a third of them on one starved
// core, all behind one loopback address, through slow guests that miss their pings, a frozen room
// server (25 s), a network gone for everyone (20 s) and a room server restarted with SIGTERM (back
// after 15 s). After each event every seat is read as its person sees it (a tile with moving video
// for every peer, the tracks its statistics count, every raised hand in the teacher's list, a
// student's reaction on the teacher's stage); the run converges when, after every event, every
// seat did within 15 s of the room's last rejoin. Prints each run's events, then "converged R of N
// runs" and the machine's load.
// Once the class is open, and again after each event, ten students raise a hand one after
// another: the time from each press to the hand drawn in the teacher's list.
//   bench_churn [--seats 16] [--guests 12] [--runs 10] [--events slow-guests,freeze,link-cut,restart]
//               [--student-tier low|mid|high]
// --student-tier: the students' computers as the app tiers a machine (low: a small laptop's, one
// lighter camera picture), where this one cannot carry every seat as a desktop.
// --seats counts the teacher's; a third of the guests (rounded down) are the starved ones. Runs
// in a network namespace of its own, where it may cut the links.

#include "BenchLoad.h"
#include "OwnNetwork.h"
#include "SeatChurn.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Each student's hand, from the press to the teacher's drawn list: the median and the slowest.
void sayHands(SeatChurn::Class &churn, const QString &when)
{
    QList<qint64> ms = churn.handDelays(10);
    if (ms.isEmpty())
        return;
    const qsizetype lost = std::count(ms.begin(), ms.end(), -1);
    ms.removeAll(-1);
    std::sort(ms.begin(), ms.end());
    QString line = QStringLiteral("    hands %1: %2 of %3 reached the teacher").arg(when).arg(ms.size()).arg(ms.size() + lost);
    if (!ms.isEmpty())
        line += QStringLiteral(", median %1 ms, slowest %2 ms (aim under 1000 ms): %3")
                    .arg(ms.at(ms.size() / 2))
                    .arg(ms.last())
                    .arg(lost == 0 && ms.last() < 1000 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    say(line);
}

int usage(const char *why)
{
    std::fprintf(stderr,
                 "bench_churn: %s\nusage: bench_churn [--seats N] [--guests N] [--runs N] [--events %s] "
                 "[--student-tier low|mid|high]\n",
                 why,
                 qPrintable([] {
                     QStringList all;
                     for (auto e : SeatChurn::allEvents())
                         all << SeatChurn::eventName(e);
                     return all.join(u',');
                 }()));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    OwnNetwork::enter(TANDRO_NETNS_RUN, argc, argv);
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    int seats = 16;
    int guests = 12;
    int runs = 10;
    QString studentTier;
    QList<SeatChurn::Event> events = SeatChurn::allEvents();
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (i + 1 >= args.size())
            return usage("each option takes a value");
        const QString value = args.at(++i);
        bool ok = true;
        if (a == QLatin1String("--seats"))
            seats = value.toInt(&ok);
        else if (a == QLatin1String("--guests"))
            guests = value.toInt(&ok);
        else if (a == QLatin1String("--runs"))
            runs = value.toInt(&ok);
        else if (a == QLatin1String("--student-tier")) {
            studentTier = value;
            ok = QStringList{QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high")}.contains(value);
        }
        else if (a == QLatin1String("--events")) {
            events.clear();
            for (const QString &name : value.split(u',', Qt::SkipEmptyParts)) {
                const auto e = SeatChurn::eventNamed(name);
                if (!e)
                    return usage("unknown event");
                events << *e;
            }
        } else
            return usage("unknown option");
        if (!ok)
            return usage("not a number");
    }
    if (seats < 2 || guests < 0 || runs < 1 || events.isEmpty())
        return usage("at least two seats, one run and one event");

    SeatChurn::Options options;
    options.students = seats - 1;
    options.starvedGuests = guests / 3;
    options.guests = guests - options.starvedGuests;
    options.studentTier = studentTier;
    tandro::bench::printLoad("before the runs");
    say(QStringLiteral("churning class: %1 seats (a teacher, %2 students), %3 light guests (%4 on a starved core), "
                       "%5 runs; converged: every seat within %6 s of the room's last rejoin")
            .arg(seats)
            .arg(options.students)
            .arg(guests)
            .arg(options.starvedGuests)
            .arg(runs)
            .arg(options.convergeMs / 1000));
    if (!studentTier.isEmpty())
        say(QStringLiteral("the students' computers tiered %1 (TANDRO_TIER)").arg(studentTier));
    int converged = 0;
    // New servers and a new class on them, as `why` says when it did not open whole.
    std::unique_ptr<SeatWorld> world;
    std::unique_ptr<SeatChurn::Class> churn;
    const auto openClass = [&](QString *why) {
        churn.reset();
        world = std::make_unique<SeatWorld>();
        if (!world->start()) {
            *why = QStringLiteral("the servers did not start: ") + world->error();
            return false;
        }
        churn = std::make_unique<SeatChurn::Class>(*world, options);
        // A class of many seats takes its time to be let in, one student after another.
        return churn->open(why, 60000 + 5000 * churn->participants());
    };
    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer opening;
        opening.start();
        QString why;
        if (!openClass(&why)) {
            say(QStringLiteral("run %1: the class did not open: %2").arg(run).arg(why.left(2000)));
            continue;
        }
        say(QStringLiteral("run %1: class open in %2 s").arg(run).arg(double(opening.elapsed()) / 1000, 0, 'f', 1));
        sayHands(*churn, QStringLiteral("once open"));
        bool whole = true;
        for (SeatChurn::Event e : events) {
            // Each event is judged on a class that was whole before it: one an earlier event left
            // broken is opened again (the run has failed already).
            SeatChurn::Look before;
            if (!TestEnv::waitFor([&] { return (before = churn->look()).converged(); }, 15000)) {
                say(QStringLiteral("run %1  the class is opened again before %2: %3")
                        .arg(run)
                        .arg(SeatChurn::eventName(e))
                        .arg(before.missing.join(QStringLiteral("; ")).left(2000)));
                if (!openClass(&why)) {
                    say(QStringLiteral("run %1: the class did not open again: %2").arg(run).arg(why.left(2000)));
                    whole = false;
                    break;
                }
            }
            const SeatChurn::Outcome out = churn->run(e);
            QString line = QStringLiteral("run %1  %2  %3 rejoins, the last %4 s after it;  ")
                               .arg(run)
                               .arg(SeatChurn::eventName(e), -11)
                               .arg(out.rejoins, 3)
                               .arg(double(out.lastRejoinMs) / 1000, 5, 'f', 1);
            if (out.converged)
                line += QStringLiteral("converged %1 s after the last rejoin (the look that found it so began at %2 s)")
                            .arg(double(out.convergedMs) / 1000, 0, 'f', 1)
                            .arg(double(out.lookBeganMs) / 1000, 0, 'f', 1);
            else {
                line += QStringLiteral("NOT converged: ") + out.missing.join(QStringLiteral("; ")).left(3000);
                // The room client's own lines of the seats that missed something, to stderr.
                std::fprintf(stderr, "--- %s, run %d\n%s\n", qPrintable(SeatChurn::eventName(e)), run,
                             qPrintable(churn->roomLogsOf(out.missing)));
            }
            if (!out.away.isEmpty())
                line += QStringLiteral(" (read without %1 guests the room let go, whose own process never asked "
                                       "back in: %2)")
                            .arg(out.away.size())
                            .arg(out.away.join(QStringLiteral(", ")));
            say(line);
            if (out.converged)
                sayHands(*churn, QStringLiteral("after ") + SeatChurn::eventName(e));
            whole = whole && out.converged;
        }
        churn.reset();
        world.reset();
        converged += whole ? 1 : 0;
        tandro::bench::printLoad(qPrintable(QStringLiteral("after run %1").arg(run)));
    }
    say(QStringLiteral("converged %1 of %2 runs").arg(converged).arg(runs));
    tandro::bench::printLoad("after the runs");
    return 0;
}
