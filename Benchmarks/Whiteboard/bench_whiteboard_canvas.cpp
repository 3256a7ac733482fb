// The whiteboard canvas on the software renderer: a frame of a 10,000-element board while
// panning (target <= 16 ms), the same for a hostile participant's bounded board of 1,000 to
// 100,000 elements (target <= 16 ms), a stroke's input to pixels (target <= one frame, 16 ms), and the
// pictures of 100 boards drawn off the main thread (target <= 2 s).
#include "BenchLoad.h"
#include "BenchRuns.h"
#include "TestEnv.h"

#include "AppState.h"
#include "PgWbBounds.h"
#include "PgWbCanvasItem.h"
#include "PgWbLayer.h"
#include "PgWbRender.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"
#include "PgWbThumbs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

namespace {

constexpr QSize kView(1280, 800);

PgWbDoc board(int count, double spread)
{
    PgWbDoc doc;
    for (int i = 0; i < count; ++i) {
        PgWbElement e;
        e.id = QStringLiteral("e%1").arg(i);
        const int kind = i % 5;
        e.kind = kind == 0   ? PgWbKind::pen
                 : kind == 1 ? PgWbKind::rect
                 : kind == 2 ? PgWbKind::sticky
                 : kind == 3 ? PgWbKind::arrow
                             : PgWbKind::ellipse;
        e.x = (i % 100) * spread;
        e.y = (i / 100) * spread * 0.8;
        e.w = 120;
        e.h = 80;
        e.hasFill = kind == 1;
        e.fill = 0xDDE6FF;
        if (e.kind == PgWbKind::pen || e.kind == PgWbKind::arrow) {
            for (int p = 0; p < (e.kind == PgWbKind::pen ? 24 : 2); ++p)
                e.pts.append({e.x + p * 5.0, e.y + (p % 4) * 6.0});
        }
        if (e.kind == PgWbKind::sticky)
            e.text = QStringLiteral("Note %1").arg(i);
        e.z = quint64(i + 1);
        doc.elements.append(e);
    }
    return doc;
}

constexpr double kFrameTargetMs = 16;

// A frame with every element in view drawn afresh (the canvas's laid-out note texts kept): what
// a zoom step or an edit costs.
void panFramePainted(benchmark::State &state)
{
    const double zoom = double(state.range(0)) / 100;
    const PgWbDoc doc = board(10000, 160);
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    PgWbFrameCache kept;
    PgWbRender::Frame f;
    f.kept = &kept;
    f.doc = &doc;
    f.zoom = zoom;
    f.size = kView;
    int drawn = 0;
    for (auto _ : state) {
        f.panX += 7 / zoom;
        f.panY += 3 / zoom;
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawn = PgWbRender::paintFrame(p, f);
    }
    state.counters["elementsDrawn"] = drawn;
    state.counters["targetMs"] = kFrameTargetMs;
}
BENCHMARK(panFramePainted)->Arg(100)->Arg(25)->Arg(10)->Unit(benchmark::kMillisecond);

// A pan frame as the canvas item makes it: the kept picture moved, the uncovered strips drawn.
void panFrameLayer(benchmark::State &state)
{
    const double zoom = double(state.range(0)) / 100;
    const PgWbDoc doc = board(10000, 160);
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    PgWbRender::Frame f;
    f.doc = &doc;
    f.zoom = zoom;
    f.size = kView;
    PgWbLayer layer;
    {
        QPainter p(&image);
        layer.paint(p, f);
    }
    int drawn = 0, reused = 0, frames = 0;
    for (auto _ : state) {
        f.panX += 7 / zoom;
        f.panY += 3 / zoom;
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawn += layer.paint(p, f);
        reused += layer.reused();
        ++frames;
    }
    state.counters["elementsDrawnPerFrame"] = double(drawn) / std::max(frames, 1);
    state.counters["reusedFrames"] = double(reused) / std::max(frames, 1);
    state.counters["targetMs"] = kFrameTargetMs;
}
BENCHMARK(panFrameLayer)->Arg(100)->Arg(25)->Arg(10)->Unit(benchmark::kMillisecond);

// A board as a hostile participant's bulk leaves it once the live board has bounded it: most
// elements far out at the edge of the range, texts of the longest length allowed, strokes of the
// most points, and a few hundred marks in view. Pan frames as the canvas item makes them, at
// 1,000, 10,000 and 100,000 elements; every frame stays under the target.
PgWbDoc hostileBoard(int count)
{
    // Shared by every element until bounding cuts each one's copy.
    const QString longText(1000000, u'w');
    QList<PgWbPt> longStroke;
    for (int p = 0; p < 20000; ++p)
        longStroke.append({double(p % 997), double(p % 331)});
    PgWbDoc doc;
    doc.elements.reserve(count);
    for (int i = 0; i < count; ++i) {
        PgWbElement e;
        e.id = QStringLiteral("h%1").arg(i);
        e.w = 120;
        e.h = 80;
        e.z = quint64(i + 1);
        if (i % 50 == 0) {
            // In view: the longest texts and strokes allowed.
            e.kind = i % 100 == 0 ? PgWbKind::text : PgWbKind::pen;
            e.x = (i / 50 % 40) * 30.0;
            e.y = (i / 2000 % 25) * 30.0;
            if (e.kind == PgWbKind::text)
                e.text = longText;
            else
                e.pts = longStroke;
        } else {
            e.kind = i % 2 ? PgWbKind::rect : PgWbKind::text;
            e.x = i % 3 ? -1e308 : 1e308;
            e.y = -e.x;
            e.text = QStringLiteral("Sign in again");
        }
        doc.elements.append(e);
    }
    PgWbBounds::Trimmed trimmed;
    PgWbBounds::bound(doc, trimmed);
    return doc;
}

void panHostileBoard(benchmark::State &state)
{
    const PgWbDoc doc = hostileBoard(int(state.range(0)));
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    PgWbRender::Frame f;
    f.doc = &doc;
    f.zoom = 1;
    f.size = kView;
    PgWbLayer layer;
    {
        QPainter p(&image);
        layer.paint(p, f);
    }
    int drawn = 0, frames = 0;
    double worst = 0;
    for (auto _ : state) {
        f.panX += 7;
        f.panY += 3;
        QElapsedTimer t;
        t.start();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawn += layer.paint(p, f);
        p.end();
        worst = std::max(worst, double(t.nsecsElapsed()) / 1e6);
        ++frames;
    }
    state.counters["elementsDrawnPerFrame"] = double(drawn) / std::max(frames, 1);
    state.counters["worstFrameMs"] = worst;
    state.counters["targetMs"] = kFrameTargetMs;
}
BENCHMARK(panHostileBoard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same through the real item in a software-rendered window: pan, render, read back.
void panFrameWindow(benchmark::State &state)
{
    PgWbStore store(AppState::shared());
    PgWbStoreProbe{store}.open() = true;
    PgWbStoreProbe{store}.wb() = board(10000, 160);
    PgWbStoreProbe{store}.zoom() = double(state.range(0)) / 100;
    QQuickWindow window;
    window.resize(kView);
    PgWbCanvasItem canvas(window.contentItem());
    canvas.setSize(kView);
    canvas.setStore(&store);
    window.show();
    for (auto _ : state) {
        PgWbStoreProbe{store}.panX() += 7 / store.zoom();
        canvas.update();
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["targetMs"] = kFrameTargetMs;
}
BENCHMARK(panFrameWindow)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

// A pointer move of a pen stroke on a 10,000-element board, and the frame that shows it.
void strokeToPixels(benchmark::State &state)
{
    PgWbStore store(AppState::shared());
    PgWbStoreProbe{store}.open() = true;
    PgWbStoreProbe{store}.wb() = board(10000, 160);
    store.setTool(3);
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    double x = 100;
    store.toolPointer(0, x, 300, false);
    int moves = 0;
    for (auto _ : state) {
        x += 2;
        store.toolPointer(1, x, 300 + (moves++ % 10) * 3, false);
        PgWbRender::Frame f;
        f.doc = &store.wb();
        f.size = kView;
        f.zoom = store.zoom();
        f.previewOn = store.previewOn();
        f.draft = &store.draft();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        PgWbRender::paintFrame(p, f);
        if (moves % 400 == 0) {
            store.toolPointer(2, x, 300, false);
            store.toolPointer(0, x = 100, 300, false);
        }
    }
    state.counters["targetMs"] = kFrameTargetMs;
}
BENCHMARK(strokeToPixels)->Unit(benchmark::kMillisecond);

// 100 boards of 300 elements each, drawn on the pool while the main thread waits for them.
void thumbnails(benchmark::State &state)
{
    QList<PgWbDoc> docs;
    for (int i = 0; i < 100; ++i)
        docs << board(300, 40 + i);
    int round = 0;
    for (auto _ : state) {
        PgWbThumbs thumbs;
        int ready = 0;
        QObject::connect(&thumbs, &PgWbThumbs::ready, [&ready] { ++ready; });
        for (int i = 0; i < docs.size(); ++i)
            thumbs.render(QStringLiteral("b%1").arg(i), QString::number(round), docs[i]);
        while (ready < docs.size())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ++round;
    }
    state.counters["targetMs"] = 2000;
}
BENCHMARK(thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    return tandro::bench::runBenchmarks(argc, argv);
}
