// The stage in a gallery of 26 tiles, drawn offscreen: 25 generated cameras at 320 x 180 and
// 15 fps and one at 1280 x 720 and 30 fps, all NV12 from their own threads. Prints the main
// thread's busy time per second and the frames drawn per second against those generated.
// Usage: bench_stage_render [seconds]

#include "BenchClock.h"
#include "BenchLoad.h"
#include "MtVideoView.h"
#include "SettingsStore.h"
#include "StageFixture.h"
#include "TestEnv.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QElapsedTimer>
#include <QTimer>

#include <QQmlEngineExtensionPlugin>
// Builds the real stage QML around 26 generated cameras and measures how much of their output
// reaches the screen and what that costs the main thread. Camera sources go into tiles, the tiles
// into the view as an initial property, and the finished item tree is searched for its video
// views. Two single-shot timers on the main thread then bracket the measured span: the first takes
// baselines, the second subtracts them, prints the rates and quits the event loop.
Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingStagePlugin)

#include <cstdio>
#include <ctime>

namespace {

using tandro::bench::threadCpuMs;

// Walks the item tree depth first and appends each video view to the list without clearing it. The
// pointers stay owned by the scene.
void collect(QQuickItem *item, std::vector<MtVideoView *> &out)
{
    if (auto *v = qobject_cast<MtVideoView *>(item))
        out.push_back(v);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

} // namespace

int main(int argc, char *argv[])
{
    tandro::bench::printLoad("before the runs");
    TestEnv::isolateHome();
    // Qt reads the platform when the application object is built, so this must come before it; a
    // value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // Views run as the app runs them.
    TdxViewEngine::tuneScripts();
    QGuiApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi, which is raised to 1, so the span is never
    // zero.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    SettingsStore::shared().setValue(QStringLiteral("meetings.galleryMax"), 49);

    // Tiles hold plain pointers into these cameras. Declared before the tiles and the view, the
    // cameras are destroyed after them.
    std::vector<std::unique_ptr<GeneratedCamera>> cams;
    FixtureTiles tiles;
    std::vector<FixtureTile> list;
    for (int i = 0; i < 26; ++i) {
        const bool big = i == 1;
        cams.push_back(std::make_unique<GeneratedCamera>(big ? 1280 : 320, big ? 720 : 180, big ? 30 : 15,
                                                         QColor::fromHsv((i * 37) % 360, 150, 210)));
        FixtureTile t;
        t.id = i == 0 ? QStringLiteral("__self__") : QStringLiteral("p%1").arg(i);
        t.isSelf = i == 0;
        t.name = QStringLiteral("Participant %1").arg(i);
        t.hasVideo = true;
        t.quality = 3;
        t.track = cams.back()->source.get();
        list.push_back(t);
    }
    tiles.set(list);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Initial properties take effect only when set before the source is loaded.
    view.setInitialProperties({{"tiles", QVariant::fromValue<QObject *>(&tiles)}, {"namesVisible", true}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 800);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/MeetingStage/qml/MtStageView.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "bench_stage_render: the stage did not load\n");
        return 1;
    }
    view.show();

    int swaps = 0;
    // With the application as context, the count is raised on the main thread even if a render
    // thread emits the signal, so a plain int is enough.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&swaps] { ++swaps; });
    for (auto &c : cams)
        c->start();

    std::vector<MtVideoView *> views;
    quint64 drawn0 = 0, pushed0 = 0;
    double cpu0 = 0;
    int swaps0 = 0;
    QElapsedTimer wall;
    // Sums running counters since start; only the difference between two calls is meaningful, and
    // both must use the same list of views.
    auto totals = [&](quint64 &drawn, quint64 &pushed) {
        drawn = 0;
        pushed = 0;
        for (MtVideoView *v : views)
            drawn += v->framesDrawn();
        for (auto &c : cams)
            pushed += c->pushed.load();
    };
    // One second to settle, then the measured span.
    QTimer::singleShot(1000, &app, [&] {
        collect(view.contentItem(), views);
        totals(drawn0, pushed0);
        cpu0 = threadCpuMs();
        swaps0 = swaps;
        wall.start();
    });
    QTimer::singleShot(1000 + seconds * 1000, &app, [&] {
        const double cpu = threadCpuMs() - cpu0;
        // Rates divide by the time really elapsed, since the timer can fire late on a busy main
        // thread.
        const double span = double(wall.elapsed()) / 1000.0;
        quint64 drawn = 0, pushed = 0;
        totals(drawn, pushed);
        for (auto &c : cams)
            c->stop();
        const double drawnPerS = double(drawn - drawn0) / span;
        // At the nominal rates this comes to 25 x 15 + 30 = 405 frames per second.
        const double pushedPerS = double(pushed - pushed0) / span;
        std::printf("stage render: %zu video tiles (25 x 320x180 @15 fps, 1 x 1280x720 @30 fps), %s backend, %s loop\n",
                    views.size(), qPrintable(qEnvironmentVariable("QT_QUICK_BACKEND")),
                    qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP") ? "default"
                                                                    : qPrintable(qEnvironmentVariable("QSG_RENDER_LOOP")));
        // 250 ms of CPU per second prints as 25 % of a core, hence the division by 10.
        std::printf("  main thread busy: %.1f ms per second (%.1f %% of one core)\n", cpu / span, cpu / span / 10.0);
        std::printf("  frames drawn: %.1f per second of %.1f generated (%.1f %%)\n", drawnPerS, pushedPerS,
                    pushedPerS > 0 ? 100.0 * drawnPerS / pushedPerS : 0.0);
        std::printf("  window repaints: %.1f per second\n", double(swaps - swaps0) / span);
        app.quit();
    });
    tandro::bench::printLoad("after the runs");
    return app.exec();
}
