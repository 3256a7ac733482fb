// 50 and then 200 clients, each sending 200 requests (sign-ins and agenda calls in turn, every
// one of them a request the account may make) over kept-alive loopback connections to a
// tandro-service started for each run. Prints requests per second, the 50th and 99th percentile
// answer times of the answered requests (all of them, then sign-ins and agenda calls apart), the
// refused ones, and the service's resident memory before the run (after a short warm-up) and
// after it (its connections closed), beside the machine's load average as the run began (the
// targets hold on a quiet machine). Targets: p99 under 100 ms at 50 clients and under 250 ms at
// 200, sign-ins alone as well, nothing refused, memory back within 10%.
// TANDRO_BENCH_SERVICE_CORES (a taskset list, e.g. 0-2) holds the service to those cores; run the
// benchmark itself under taskset on others to keep the clients apart from it. TANDRO_BENCH_SERVICE
// names another tandro-service to run, an earlier build's say, for a figure beside this one's.

#include "BenchLoad.h"
#include "LoadClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRequestsEach = 200;
constexpr int kWarmUpEach = 20;

struct Answers
{
    int count = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

struct Figures
{
    double seconds = 0;
    int requests = 0;
    int failures = 0;
    Answers all;
    Answers signIns;
    Answers others;
    int serviceCores = 0;
    long rssBeforeKb = 0;
    long rssAfterKb = 0;
    double load[3] = {0, 0, 0}; // the machine's 1, 5 and 15 minute load averages as the run began
};

struct Case
{
    int clients;
    double p99TargetMs;
};
constexpr Case kCases[] = {{50, 100}, {200, 250}};
Figures g_figures[std::size(kCases)];

long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression rss(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
}

// /proc/loadavg's first three figures.
void loadAverage(double (&out)[3])
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> parts = file.readAll().split(' ');
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        out[i] = parts.at(i).toDouble();
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t at = std::min(sorted.size() - 1, size_t(p * double(sorted.size())));
    return sorted[at];
}

Answers answers(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {int(times.size()), percentile(times, 0.50), percentile(times, 0.99)};
}

struct Times
{
    std::vector<double> signIns;
    std::vector<double> others;
};

// The cores a process may run on.
int coresOf(qint64 pid)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(pid_t(pid), sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Runs the clients to the end; the answer times of every request.
Times drive(quint16 port, int clientCount, int requestsEach, int *failures)
{
    // The academy's agenda only for its owner and admin; the others ask for their own.
    static const LoadClient::Account accounts[] = {
        {"owner@northfield.test", "owner-demo-2026", "all"},
        {"admin@northfield.test", "admin-demo-2026", "all"},
        {"teacher@northfield.test", "teacher-demo-2026", "mine"},
        {"mei.lin@northfield.test", "teacher-demo-2026", "mine"},
        {"student@northfield.test", "student-demo-2026", "mine"},
    };
    std::vector<std::unique_ptr<LoadClient>> clients;
    int running = clientCount;
    QEventLoop loop;
    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(std::make_unique<LoadClient>(port, accounts[i % std::size(accounts)], requestsEach));
        QObject::connect(clients.back().get(), &LoadClient::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
    }
    for (auto &c : clients)
        c->start();
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    Times times;
    for (const auto &c : clients) {
        times.signIns.insert(times.signIns.end(), c->signInMs().begin(), c->signInMs().end());
        times.others.insert(times.others.end(), c->otherMs().begin(), c->otherMs().end());
        *failures += c->failures();
    }
    return times;
}

bool runLoad(int clients, Figures &out)
{
    QTemporaryDir dir;
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                     dir.filePath(QStringLiteral("load.sqlite")), QStringLiteral("--seed"), QStringLiteral("demo")};
    const QString program = qEnvironmentVariable("TANDRO_BENCH_SERVICE", QStringLiteral(TANDRO_SERVICE_PATH));
    const QString cores = qEnvironmentVariable("TANDRO_BENCH_SERVICE_CORES");
    if (cores.isEmpty()) {
        service.start(program, args);
    } else {
        args.prepend(program);
        args.prepend(cores);
        args.prepend(QStringLiteral("-c"));
        service.start(QStringLiteral("taskset"), args);
    }
    if (!service.waitForStarted(5000))
        return false;
    QByteArray printed;
    quint16 port = 0;
    const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    QElapsedTimer waited;
    waited.start();
    while (port == 0 && waited.elapsed() < 15000 && service.waitForReadyRead(15000)) {
        printed += service.readAll();
        port = quint16(listening.match(QString::fromUtf8(printed)).captured(1).toUInt());
    }
    if (port == 0) {
        std::fprintf(stderr, "tandro-service did not start: %s\n", printed.constData());
        return false;
    }
    // A short warm-up first: the worker threads, the database's page cache and the allocator's
    // pools then hold what they keep, and the run shows what requests themselves leave behind.
    int warmFailures = 0;
    drive(port, clients, kWarmUpEach, &warmFailures);
    settle(1000);
    out.rssBeforeKb = residentKb(service.processId());

    loadAverage(out.load);
    QElapsedTimer clock;
    clock.start();
    Times times = drive(port, clients, kRequestsEach, &out.failures);
    out.seconds = double(clock.nsecsElapsed()) / 1e9;
    out.serviceCores = coresOf(service.processId());
    std::vector<double> all = times.signIns;
    all.insert(all.end(), times.others.begin(), times.others.end());
    out.all = answers(std::move(all));
    out.signIns = answers(std::move(times.signIns));
    out.others = answers(std::move(times.others));
    out.requests = out.all.count;

    // The service has seen every connection close and freed what it held for them.
    settle(1000);
    out.rssAfterKb = residentKb(service.processId());
    service.terminate();
    if (!service.waitForFinished(5000))
        service.kill();
    return true;
}

void serviceLoad(benchmark::State &state)
{
    const size_t which = size_t(state.range(0));
    Figures &f = g_figures[which];
    for (auto _ : state) {
        if (!runLoad(kCases[which].clients, f)) {
            state.SkipWithError("the service did not start");
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["req_per_s"] = double(f.requests) / f.seconds;
    state.counters["p50_ms"] = f.all.p50Ms;
    state.counters["p99_ms"] = f.all.p99Ms;
    state.counters["sign_in_p99_ms"] = f.signIns.p99Ms;
    state.counters["agenda_p99_ms"] = f.others.p99Ms;
    state.counters["rss_before_kb"] = double(f.rssBeforeKb);
    state.counters["rss_after_kb"] = double(f.rssAfterKb);
    state.counters["failures"] = f.failures;
    state.counters["load_1min"] = f.load[0];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const std::string name = "Service/login_and_agenda_" + std::to_string(kCases[i].clients) + "x" +
                                 std::to_string(kRequestsEach);
        benchmark::RegisterBenchmark(name.c_str(), serviceLoad)
            ->Arg(int64_t(i))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    tandro::bench::printLoad("before the runs");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tandro::bench::printLoad("after the runs");

    bool any = false;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Figures &f = g_figures[i];
        if (f.requests == 0 && f.failures == 0)
            continue;
        any = true;
        const double growth =
            f.rssBeforeKb > 0 ? double(f.rssAfterKb - f.rssBeforeKb) / double(f.rssBeforeKb) : 0;
        std::printf("\n%d clients x %d requests (sign-in and agenda in turn): %d answered, %d refused or failed "
                    "(target 0), %.0f requests/s\n",
                    kCases[i].clients, kRequestsEach, f.requests, f.failures, double(f.requests) / f.seconds);
        const auto line = [&](const char *what, const Answers &a) {
            std::printf("%s: %d answered, p50 %.2f ms, p99 %.2f ms (target p99 < %.0f ms on a quiet machine)\n", what,
                        a.count, a.p50Ms, a.p99Ms, kCases[i].p99TargetMs);
        };
        line("answer time, all requests", f.all);
        line("answer time, sign-ins", f.signIns);
        line("answer time, agenda calls", f.others);
        std::printf("machine load as the run began: %.2f %.2f %.2f (1, 5, 15 min) on %d cores; the service on %d "
                    "cores\n",
                    f.load[0], f.load[1], f.load[2], QThread::idealThreadCount(), f.serviceCores);
        std::printf("service resident memory: %.1f MiB before (after a warm-up of %d x %d), %.1f MiB after, %+.1f%% "
                    "(target within 10%%)\n",
                    double(f.rssBeforeKb) / 1024.0, kCases[i].clients, kWarmUpEach, double(f.rssAfterKb) / 1024.0,
                    growth * 100.0);
    }
    return any ? 0 : 1;
}
