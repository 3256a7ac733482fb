// The board codec's round trip of a 10,000-element board (target: 50 ms on one core) and one
// remote operation applied to such a board through the store (target: 1 ms).

#include "BenchLoad.h"
#include "BenchRuns.h"
#include "AppState.h"
#include "PgWb.h"
#include "PgWbStore.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds the same board for a given count on every run, so the timings compare like with like.
// Kinds take turns by i % 3 and places fill rows of 100: element 250 is a rect at x = 50 * 20.5 =
// 1025, y = 2 * 20.25 = 40.5.
PgWbDoc board(int count)
{
    PgWbDoc doc;
    doc.title = QStringLiteral("Benchmark");
    for (int i = 0; i < count; ++i) {
        PgWbElement e;
        e.id = QStringLiteral("e%1").arg(i);
        e.kind = i % 3 == 0 ? PgWbKind::pen : i % 3 == 1 ? PgWbKind::rect : PgWbKind::sticky;
        e.x = i % 100 * 20.5;
        // The integer division comes first, so y changes only once every 100 elements.
        e.y = i / 100 * 20.25;
        e.w = 120;
        e.h = 80;
        if (e.kind == PgWbKind::pen) {
            for (int p = 0; p < 12; ++p)
                e.pts.append({e.x + p * 3.125, e.y + (p % 4) * 1.5});
        }
        e.text = e.kind == PgWbKind::sticky ? QStringLiteral("Note %1").arg(i) : QString();
        // Starts at 1 and rises with the list, so no two elements share a z.
        e.z = quint64(i + 1);
        e.author = QStringLiteral("user-1");
        doc.elements.append(e);
    }
    return doc;
}

void codecRoundTrip(benchmark::State &state)
{
    // Built before the loop, so making the board is not timed.
    const PgWbDoc doc = board(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QString text = PgWb::toJson(doc);
        PgWbDoc back;
        const bool ok = PgWb::fromJson(text, back);
        benchmark::DoNotOptimize(ok);
        // QString::size() counts UTF-16 units, not bytes, hence the counter's name "chars".
        bytes = text.size();
    }
    state.counters["chars"] = double(bytes);
}
// The Arg value reaches the function as state.range(0), here the element count.
BENCHMARK(codecRoundTrip)->Arg(10000)->Unit(benchmark::kMillisecond);

// The two halves, to see where the round trip's time goes.
void codecWrite(benchmark::State &state)
{
    const PgWbDoc doc = board(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PgWb::toJson(doc));
}
BENCHMARK(codecWrite)->Arg(10000)->Unit(benchmark::kMillisecond);

void codecRead(benchmark::State &state)
{
    // Encoded once ahead of the loop, which leaves only the reading in the figure.
    const QString text = PgWb::toJson(board(int(state.range(0))));
    for (auto _ : state) {
        PgWbDoc back;
        benchmark::DoNotOptimize(PgWb::fromJson(text, back));
    }
}
BENCHMARK(codecRead)->Arg(10000)->Unit(benchmark::kMillisecond);

// Reads the same text as codecRead but fills no PgWbDoc.
void codecParseOnly(benchmark::State &state)
{
    const QString text = PgWb::toJson(board(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(PgWb::parse(text));
}
BENCHMARK(codecParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each pass times encoding and decoding the operation as well as applying it.
void remoteOperation(benchmark::State &state)
{
    PgWbStore store(AppState::shared());
    store.adopt(board(int(state.range(0))), false, QString());
    // A copy of the element at index 10000 / 2 = 5000; changing it leaves the store's board alone
    // until remoteOp runs.
    PgWbElement moved = store.wb().elements[store.wb().elements.size() / 2];
    int n = 0;
    for (auto _ : state) {
        // A new x each pass (1, 2, 3, ...), so no update repeats the one before.
        moved.x = ++n;
        // As it comes from another seat: read from its text.
        store.remoteOp(*PgWbOp::decode(PgWbOp::encode(PgWbOp::Update{{moved}})));
    }
}
BENCHMARK(remoteOperation)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return tandro::bench::runBenchmarks(argc, argv);
}
