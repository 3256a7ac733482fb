// 50 clients, each sending 200 requests (sign-ins and agenda calls in turn) over kept-alive
// loopback connections to a tandro-service started for the run. Prints requests per second, the
// 50th and 99th percentile answer times, and the service's resident memory before the run (after
// a short warm-up) and after it (its connections closed). Targets: p99 under 100 ms, memory back
// within 10%.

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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kClients = 50;
constexpr int kRequestsEach = 200;
constexpr int kWarmUpEach = 20;

struct Figures
{
    double seconds = 0;
    int requests = 0;
    int failures = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    long rssBeforeKb = 0;
    long rssAfterKb = 0;
};

Figures g_figures;

long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression rss(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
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

// Runs the clients to the end; the answer times of every request, sorted.
std::vector<double> drive(quint16 port, int requestsEach, int *failures)
{
    static const LoadClient::Account accounts[] = {
        {"owner@northfield.test", "owner-demo-2026"},     {"admin@northfield.test", "admin-demo-2026"},
        {"teacher@northfield.test", "teacher-demo-2026"}, {"mei.lin@northfield.test", "teacher-demo-2026"},
        {"student@northfield.test", "student-demo-2026"},
    };
    std::vector<std::unique_ptr<LoadClient>> clients;
    int running = kClients;
    QEventLoop loop;
    for (int i = 0; i < kClients; ++i) {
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
    std::vector<double> all;
    for (const auto &c : clients) {
        all.insert(all.end(), c->latenciesMs().begin(), c->latenciesMs().end());
        *failures += c->failures();
    }
    std::sort(all.begin(), all.end());
    return all;
}

bool runLoad(Figures &out)
{
    QTemporaryDir dir;
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral(TANDRO_SERVICE_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                   dir.filePath(QStringLiteral("load.sqlite")), QStringLiteral("--seed"), QStringLiteral("demo")});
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
    drive(port, kWarmUpEach, &warmFailures);
    settle(1000);
    out.rssBeforeKb = residentKb(service.processId());

    QElapsedTimer clock;
    clock.start();
    std::vector<double> all = drive(port, kRequestsEach, &out.failures);
    out.seconds = double(clock.nsecsElapsed()) / 1e9;
    out.requests = int(all.size());
    out.p50Ms = percentile(all, 0.50);
    out.p99Ms = percentile(all, 0.99);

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
    for (auto _ : state) {
        Figures f;
        if (!runLoad(f)) {
            state.SkipWithError("the service did not start");
            return;
        }
        state.SetIterationTime(f.seconds);
        g_figures = f;
    }
    state.counters["req_per_s"] = double(g_figures.requests) / g_figures.seconds;
    state.counters["p50_ms"] = g_figures.p50Ms;
    state.counters["p99_ms"] = g_figures.p99Ms;
    state.counters["rss_before_kb"] = double(g_figures.rssBeforeKb);
    state.counters["rss_after_kb"] = double(g_figures.rssAfterKb);
    state.counters["failures"] = g_figures.failures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("Service/login_and_agenda_50x200", serviceLoad)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Figures &f = g_figures;
    if (f.requests == 0)
        return 1;
    const double growth = f.rssBeforeKb > 0 ? double(f.rssAfterKb - f.rssBeforeKb) / double(f.rssBeforeKb) : 0;
    std::printf("\n%d clients x %d requests (sign-in and agenda in turn): %d answered, %d failed, %.0f requests/s\n",
                kClients, kRequestsEach, f.requests, f.failures, double(f.requests) / f.seconds);
    std::printf("answer time: p50 %.2f ms, p99 %.2f ms (target p99 < 100 ms)\n", f.p50Ms, f.p99Ms);
    std::printf("service resident memory: %.1f MiB before (after a warm-up of %d x %d), %.1f MiB after, %+.1f%% "
                "(target within 10%%)\n",
                double(f.rssBeforeKb) / 1024.0, kClients, kWarmUpEach, double(f.rssAfterKb) / 1024.0, growth * 100.0);
    return 0;
}
