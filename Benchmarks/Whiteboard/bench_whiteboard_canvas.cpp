// The whiteboard canvas on the software renderer: a frame of a 10,000-element board while
// panning (target <= 16 ms), the same for a hostile participant's bounded board of 1,000 to
// 100,000 elements (target <= 16 ms), a stroke's input to pixels (target <= one frame, 16 ms), and the
// pictures of 100 boards drawn off the main thread (target <= 2 s).
// boardFrames: the window's frame times (median, p95, max) while panning and zooming mixed boards
// of 1,000 to 100,000 elements, crowded into one view or spread out (target: p95 <= 33 ms, 30
// frames a second), with how many frames showed every element in view and how long the last
// frame's picture took to complete; inputWhileAdding: a click's wait for its handler while a
// remote sender adds 100,000 elements (target <= 50 ms). The one-core figures:
//   taskset -c 3 build/bench/bench_whiteboard_canvas --benchmark_filter='boardFrames|inputWhileAdding'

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
#include <QMouseEvent>
#include <QTimer>
#include <QPainter>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr QSize kView(1280, 800);

// A board open in a shown window the size of the bench's view, drawn by a canvas of that type.
template <class Canvas = PgWbCanvasItem>
struct BoardWindow
{
    BoardWindow(PgWbDoc doc, double zoom)
        : store(AppState::shared()), canvas(window.contentItem())
    {
        PgWbStoreProbe{store}.open() = true;
        PgWbStoreProbe{store}.wb() = std::move(doc);
        PgWbStoreProbe{store}.zoom() = zoom;
        window.resize(kView);
        canvas.setSize(kView);
        canvas.setStore(&store);
        window.show();
    }
    PgWbStore store;
    QQuickWindow window;
    Canvas canvas;
};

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
    int drawn = 0, frames = 0, complete = 0;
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
        complete += layer.complete();
        ++frames;
    }
    state.counters["elementsDrawnPerFrame"] = double(drawn) / std::max(frames, 1);
    // Frames showing the whole board in view rather than a picture still drawn on the canvas's
    // own thread: these frames come back to back, so boardFrames gives the paced figure.
    state.counters["completeFrames"] = double(complete) / std::max(frames, 1);
    state.counters["worstFrameMs"] = worst;
    state.counters["targetMs"] = kFrameTargetMs;
}
BENCHMARK(panHostileBoard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same through the real item in a software-rendered window: pan, render, read back.
void panFrameWindow(benchmark::State &state)
{
    BoardWindow<> view(board(10000, 160), double(state.range(0)) / 100);
    PgWbStore &store = view.store;
    PgWbCanvasItem &canvas = view.canvas;
    QQuickWindow &window = view.window;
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


// Strokes, rectangles, ellipses, arrows, notes and texts in turn: crowded, all of them within one
// view at zoom 1; spread, on a grid 160 units apart.
PgWbElement mixedElement(int i, bool crowded, int count, const QString &prefix = QStringLiteral("m"))
{
    PgWbElement e;
    e.id = prefix + QString::number(i);
    static constexpr PgWbKind kinds[] = {PgWbKind::pen,  PgWbKind::rect,   PgWbKind::ellipse,
                                         PgWbKind::arrow, PgWbKind::sticky, PgWbKind::text};
    e.kind = kinds[i % 6];
    if (crowded) {
        // A fixed scatter, the same every run.
        const quint32 h = quint32(i) * 2654435761u;
        e.x = double(h % 1160);
        e.y = double((h >> 12) % 720);
    } else {
        const int columns = std::max(1, int(std::sqrt(double(count))));
        e.x = (i % columns) * 160.0;
        e.y = (i / columns) * 160.0;
    }
    e.w = 120;
    e.h = 80;
    e.hasFill = e.kind == PgWbKind::rect;
    e.fill = 0xDDE6FF;
    e.stroke = i % 2 ? 0x1E88E5 : 0x222222;
    if (e.kind == PgWbKind::pen || e.kind == PgWbKind::arrow) {
        for (int p = 0; p < (e.kind == PgWbKind::pen ? 24 : 2); ++p)
            e.pts.append({e.x + p * 5.0, e.y + (p % 4) * 6.0});
    }
    if (e.kind == PgWbKind::sticky)
        e.text = QStringLiteral("Note %1").arg(i);
    if (e.kind == PgWbKind::text)
        e.text = QStringLiteral("Label %1").arg(i);
    e.z = quint64(i + 1);
    return e;
}

PgWbDoc mixedBoard(int count, bool crowded)
{
    PgWbDoc doc;
    doc.elements.reserve(count);
    for (int i = 0; i < count; ++i)
        doc.elements.append(mixedElement(i, crowded, count));
    return doc;
}

struct Spread
{
    double median = 0, p95 = 0, max = 0;
};

Spread spreadOf(QList<double> ms)
{
    if (ms.isEmpty())
        return {};
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min<qsizetype>(ms.size() - 1, qsizetype(q * double(ms.size())))]; };
    return {at(0.5), at(0.95), ms.last()};
}

// Lets the event loop and the canvas's drawing thread run until `ms` after `since`, the window's
// thread waiting for events rather than spinning, so that a thread on the same core gets the time.
void idleUntil(const QElapsedTimer &since, qint64 ms)
{
    const qint64 left = ms - since.elapsed();
    if (left <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window's frames at 30 a second while the view pans 7 by 3 pixels a frame, or zooms in and
// out by 5 % a frame about the view's centre: each frame's time on the window's thread, how many
// showed the whole board in view, and how long after the last frame its picture was complete.
void boardFrames(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool crowded = state.range(1) != 0;
    const bool zooming = state.range(2) != 0;
    BoardWindow<> view(mixedBoard(count, crowded), 1);
    PgWbStore &store = view.store;
    PgWbCanvasItem &canvas = view.canvas;
    QQuickWindow &window = view.window;
    QList<double> frames;
    int complete = 0;
    double settleMs = 0;
    for (auto _ : state) {
        frames.clear();
        complete = 0;
        store.setPan(0, 0);
        PgWbStoreProbe{store}.zoom() = 1;
        canvas.update();
        benchmark::DoNotOptimize(window.grabWindow().constBits());
        for (int n = 0; n < 90; ++n) {
            QElapsedTimer t;
            t.start();
            if (zooming) {
                const double before = store.zoom();
                const double after = before * (n % 60 < 30 ? 1 / 1.05 : 1.05);
                const QPointF centre(kView.width() / 2.0, kView.height() / 2.0);
                const QPointF board(store.panX() + centre.x() / before, store.panY() + centre.y() / before);
                PgWbStoreProbe{store}.zoom() = after;
                store.setPan(board.x() - centre.x() / after, board.y() - centre.y() / after);
            } else {
                store.setPan(store.panX() + 7 / store.zoom(), store.panY() + 3 / store.zoom());
            }
            canvas.update();
            const QImage frame = window.grabWindow();
            benchmark::DoNotOptimize(frame.constBits());
            frames.append(double(t.nsecsElapsed()) / 1e6);
            complete += canvas.layerComplete();
            idleUntil(t, 33);
        }
        QElapsedTimer settle;
        settle.start();
        while (!canvas.layerComplete() && settle.elapsed() < 20000) {
            idleUntil(settle, settle.elapsed() + 5);
            canvas.update();
            benchmark::DoNotOptimize(window.grabWindow().constBits());
        }
        settleMs = double(settle.nsecsElapsed()) / 1e6;
    }
    const Spread s = spreadOf(frames);
    std::printf("boardFrames %s %6d %-8s frame ms median %6.2f p95 %6.2f max %7.2f; complete %2d/%d; "
                "last picture complete after %.0f ms\n",
                zooming ? "zoom" : "pan ", count, crowded ? "crowded" : "spread", s.median, s.p95, s.max, complete,
                int(frames.size()), settleMs);
    std::fflush(stdout);
    state.counters["medianMs"] = s.median;
    state.counters["p95Ms"] = s.p95;
    state.counters["maxMs"] = s.max;
    state.counters["completeFrames"] = complete;
    state.counters["settleMs"] = settleMs;
    state.counters["targetMs"] = 33;
}
BENCHMARK(boardFrames)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}, {0, 1}})
    ->ArgNames({"elements", "crowded", "zoom"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One whole picture of a mixed board crowded into view, as the canvas's drawing thread makes it
// after a zoom step or an edit: what a complete frame of a zoom costs.
void crowdedPicture(benchmark::State &state)
{
    const PgWbDoc doc = mixedBoard(int(state.range(0)), true);
    const double zoom = double(state.range(1)) / 100;
    const PgWbRender::Order order = PgWbRender::frameOrder(doc);
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    PgWbFrameCache kept;
    PgWbRender::Frame f;
    f.kept = &kept;
    f.doc = &doc;
    f.zoom = zoom;
    f.size = kView;
    // The view's centre on the crowd's.
    f.panX = 580 - kView.width() / 2.0 / zoom;
    f.panY = 360 - kView.height() / 2.0 / zoom;
    int drawn = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawn = PgWbRender::paintElements(p, f, order, QRectF(QPointF(0, 0), f.size));
    }
    state.counters["elementsDrawn"] = drawn;
    state.counters["targetMs"] = 33;
}
BENCHMARK(crowdedPicture)
    ->ArgsProduct({{1000, 10000, 100000}, {100, 50, 25}})
    ->ArgNames({"elements", "zoomPercent"})
    ->Unit(benchmark::kMillisecond);

// The canvas noting when a press reaches it.
class TimedCanvas : public PgWbCanvasItem
{
public:
    using PgWbCanvasItem::PgWbCanvasItem;
    std::function<void()> pressed;
    int paints = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (pressed)
            pressed();
        PgWbCanvasItem::mousePressEvent(event);
    }
    void paint(QPainter *painter) override
    {
        ++paints;
        PgWbCanvasItem::paint(painter);
    }
};

// A remote sender adds 100,000 elements crowded into the view, 1,000 an operation at 30
// operations a second, while the window draws each change and a person clicks on the board every
// 50 ms: the time from each press arriving (posted from another thread, as the window system's
// events come whatever the window's thread is doing) to the canvas handling it.
void inputWhileAdding(benchmark::State &state)
{
    BoardWindow<TimedCanvas> view(PgWbDoc{}, 1);
    PgWbStore &store = view.store;
    TimedCanvas &canvas = view.canvas;
    QQuickWindow &window = view.window;
    QList<double> waits;
    int paints = 0;
    for (auto _ : state) {
        waits.clear();
        PgWbStoreProbe{store}.wb() = PgWbDoc{};
        canvas.paints = 0;
        int added = 0;
        QTimer sender;
        sender.setInterval(33);
        QObject::connect(&sender, &QTimer::timeout, [&] {
            QList<PgWbElement> batch;
            for (int i = 0; i < 1000 && added < 100000; ++i, ++added)
                batch.append(mixedElement(added, true, 100000, QStringLiteral("r")));
            if (!batch.isEmpty())
                store.remoteOp(PgWbOp::Add{batch});
        });
        QElapsedTimer clock;
        clock.start();
        std::mutex lock;
        QList<qint64> postedAt;
        canvas.pressed = [&] {
            std::lock_guard hold(lock);
            if (!postedAt.isEmpty())
                waits.append(double(clock.nsecsElapsed() - postedAt.takeFirst()) / 1e6);
        };
        std::atomic<bool> done = false;
        std::thread person([&] {
            for (int n = 0; !done; ++n) {
                const QPointF at(200 + (n % 40) * 20, 400);
                {
                    std::lock_guard hold(lock);
                    postedAt.append(clock.nsecsElapsed());
                }
                QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton,
                                                                     Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonRelease, at, at, at,
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        sender.start();
        QElapsedTimer run;
        run.start();
        while ((added < 100000 || run.elapsed() < 4000) && run.elapsed() < 60000) {
            QElapsedTimer turn;
            turn.start();
            idleUntil(turn, 20);
        }
        sender.stop();
        done = true;
        person.join();
        // The presses still queued count too.
        QElapsedTimer drain;
        drain.start();
        idleUntil(drain, 200);
        paints = canvas.paints;
        canvas.pressed = nullptr;
    }
    const Spread s = spreadOf(waits);
    std::printf("inputWhileAdding: %d elements added, %d frames drawn; a press waited median %.2f p95 %.2f max %.2f ms "
                "(%d presses)\n",
                int(store.wb().elements.size()), paints, s.median, s.p95, s.max, int(waits.size()));
    std::fflush(stdout);
    state.counters["medianMs"] = s.median;
    state.counters["p95Ms"] = s.p95;
    state.counters["maxMs"] = s.max;
    state.counters["targetMs"] = 50;
}
BENCHMARK(inputWhileAdding)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    return tandro::bench::runBenchmarks(argc, argv);
}
