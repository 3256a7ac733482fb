// The recording player against the stand-in on loopback with a 720p recording it serves: from
// opening to the first picture (target 500 ms) and a seek to the middle until its picture shows
// (target 300 ms).

#include "BenchHome.h"
#include "PgRecHub.h"
#include "SettingsStore.h"
#include "BenchLoad.h"
#include "BenchRuns.h"
#include "Api.h"
#include "AppState.h"
#include "MediaPlayer.h"
#include "Pasteboard.h"
#include "PgRecPlayerState.h"
#include "ServiceRecordingsCloud.h"
#include "TandroService.h"
#include "Workspace.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

struct World
{
    QTemporaryDir dir;
    TandroService service;
    bool ready = false;

    World()
    {
        QString error;
        const QString clip = dir.filePath(QStringLiteral("clip-720p.mp4"));
        if (!service.open(QStringLiteral(":memory:"), &error) ||
            !service.seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), &error) || service.listen() == 0 ||
            !tandro::playback::writeTestClip(clip, 10, 1280, 720, &error) ||
            !ServiceRecordingsCloud::setMedia(service, QStringLiteral("rec-staff-0412"), clip)) {
            qWarning() << "bench:" << error;
            return;
        }
        Api::setBase(service.baseUrl());
        const Api::Result r =
            QCoro::waitFor(Api::call(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                                     QJsonObject{{QStringLiteral("email"), QStringLiteral("owner@northfield.test")},
                                                 {QStringLiteral("password"), QStringLiteral("owner-demo-2026")}},
                                     QString()));
        if (!r)
            return;
        AppState::shared().setToken(
            QJsonDocument::fromJson(*r).object().value(QStringLiteral("accessToken")).toString());
        ready = true;
    }
};

World *g_world = nullptr;

PgRecRow row()
{
    PgRecRow r;
    r.id = QStringLiteral("rec-staff-0412");
    r.topic = QStringLiteral("Staff briefing");
    r.status = QStringLiteral("ready");
    r.mine = true;
    return r;
}

std::unique_ptr<PgRecPlayerState> makePlayer()
{
    tandro::playback::PlayerOptions options;
    options.silent = true;
    return std::make_unique<PgRecPlayerState>(row(), false, tandro::playback::makeGstPlayer(options),
                                              PgRecHub::shared(), SettingsStore::shared(), Workspace::shared(),
                                              Pasteboard::shared());
}

// Runs the event loop, ticking the player as its view does, until done or 10 s.
bool spin(PgRecPlayerState &st, const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        st.tick();
    }
    return true;
}

void OpenToFirstPicture(benchmark::State &state)
{
    for (auto _ : state) {
        auto st = makePlayer();
        bool pictured = false;
        QObject::connect(st.get(), &PgRecPlayerState::frameChanged, [&] { pictured = true; });
        const auto start = std::chrono::steady_clock::now();
        st->start();
        if (!spin(*st, [&] { return pictured; })) {
            state.SkipWithError("no picture");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        st->release();
    }
    state.counters["target_ms"] = 500;
}

void SeekToMiddle(benchmark::State &state)
{
    auto st = makePlayer();
    st->start();
    if (!spin(*st, [&] { return st->playing() && st->dur() > 0 && st->pos() > 0.2; })) {
        state.SkipWithError("did not play");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        const double target = st->dur() / 2 + (flip ? 1.0 : 0.0);
        flip = !flip;
        int pictures = 0;
        auto c = QObject::connect(st.get(), &PgRecPlayerState::frameChanged, [&] { ++pictures; });
        const auto start = std::chrono::steady_clock::now();
        st->seek(target);
        if (!spin(*st, [&] { return pictures > 0 && std::abs(st->pos() - target) < 0.5; })) {
            state.SkipWithError("seek did not land");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QObject::disconnect(c);
    }
    state.counters["target_ms"] = 300;
}

BENCHMARK(OpenToFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SeekToMiddle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    tandro::bench::useHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    World world;
    if (!world.ready)
        return 1;
    g_world = &world;
    return tandro::bench::runBenchmarks(argc, argv);
}
