#include "Down3.h"
#include "PhraseCutter.h"
#include "tdx_cc_core.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// The sample ring, the decimator and the phrase cutter on generated 48 kHz signals: tones,
// noise bursts, clipped squares and silences, written as a compact script per table row.

namespace {

constexpr int kRate = 48000;
constexpr std::size_t kFrame48 = 960; // one 20 ms frame at the input rate

// Amplitude of a sine whose frame level is the given dBFS.
double sineAmplitude(double db) { return 32768.0 * std::sqrt(2.0) * std::pow(10.0, db / 20.0); }

// A script of segments: "S500" silence, "T-10:2000" a 1 kHz tone at -10 dBFS for 2000 ms,
// "N-30:700" white noise at -30 dBFS, "C:1000" a clipped full-scale square, "B-10:300/200x4"
// four speech-like bursts (noise-modulated tone at -10 dBFS) of 300 ms with 200 ms pauses.
std::vector<int16_t> render(const QString &script)
{
    std::vector<int16_t> out;
    QRandomGenerator rng(7);
    auto ms = [](const QString &s) { return static_cast<std::size_t>(s.toInt()) * kRate / 1000; };
    auto tone = [&](double db, std::size_t n, bool wobble) {
        const double a = sineAmplitude(db);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(out.size()) / kRate;
            const double env = wobble ? 0.7 + 0.3 * std::sin(2 * std::numbers::pi * 4 * t) : 1.0;
            out.push_back(static_cast<int16_t>(std::lround(a * env * std::sin(2 * std::numbers::pi * 1000 * t))));
        }
    };
    for (const QString &seg : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar kind = seg.front();
        const QString rest = seg.mid(1);
        if (kind == u'S') {
            out.insert(out.end(), ms(rest), 0);
        } else if (kind == u'T') {
            const auto parts = rest.split(u':');
            tone(parts[0].toDouble(), ms(parts[1]), false);
        } else if (kind == u'N') {
            const auto parts = rest.split(u':');
            // Uniform noise in [-a, a] has an RMS of a / sqrt(3).
            const double a = 32768.0 * std::sqrt(3.0) * std::pow(10.0, parts[0].toDouble() / 20.0);
            for (std::size_t i = 0, n = ms(parts[1]); i < n; ++i)
                out.push_back(static_cast<int16_t>(std::lround((rng.generateDouble() * 2 - 1) * a)));
        } else if (kind == u'C') {
            for (std::size_t i = 0, n = ms(rest.mid(1)); i < n; ++i)
                out.push_back((out.size() / 24) % 2 ? int16_t(32767) : int16_t(-32768));
        } else if (kind == u'B') {
            const auto parts = rest.split(u':');
            const auto shape = parts[1].split(u'x');
            const auto onOff = shape[0].split(u'/');
            for (int k = 0; k < shape[1].toInt(); ++k) {
                tone(parts[0].toDouble(), ms(onOff[0]), true);
                out.insert(out.end(), ms(onOff[1]), 0);
            }
        }
    }
    return out;
}

struct Phrases
{
    QStringList seen; // "<frames>/<forced>"
    std::size_t longest = 0;
};

void collect(void *user, const float *samples, size_t count, int32_t forced)
{
    auto *p = static_cast<Phrases *>(user);
    QVERIFY(samples);
    p->seen << QStringLiteral("%1/%2").arg(count / 320.0).arg(forced);
    p->longest = std::max(p->longest, count);
}

Phrases cut(const std::vector<int16_t> &signal, std::size_t block)
{
    Phrases p;
    std::unique_ptr<tdx_cc_cutter, decltype(&tdx_cc_cutter_free)> cutter(tdx_cc_cutter_new(), tdx_cc_cutter_free);
    for (std::size_t at = 0; at < signal.size(); at += block)
        tdx_cc_cutter_feed48k(cutter.get(), signal.data() + at, std::min(block, signal.size() - at), collect, &p);
    return p;
}

} // namespace

class TstCcCore : public QObject
{
    Q_OBJECT

private slots:
    void ringCapacity_data()
    {
        QTest::addColumn<qulonglong>("capacity");
        QTest::addColumn<bool>("made");
        QTest::newRow("zero") << 0ull << false;
        QTest::newRow("three") << 3ull << false;
        QTest::newRow("thousand") << 1000ull << false;
        QTest::newRow("one") << 1ull << true;
        QTest::newRow("2^20") << 1048576ull << true;
    }
    void ringCapacity()
    {
        QFETCH(qulonglong, capacity);
        QFETCH(bool, made);
        std::unique_ptr<tdx_cc_ring, decltype(&tdx_cc_ring_free)> ring(tdx_cc_ring_new(capacity), tdx_cc_ring_free);
        QCOMPARE(ring != nullptr, made);
    }

    void ringRefusesWholeChunks()
    {
        std::unique_ptr<tdx_cc_ring, decltype(&tdx_cc_ring_free)> ring(tdx_cc_ring_new(8), tdx_cc_ring_free);
        const int16_t in[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        QCOMPARE(tdx_cc_ring_write(ring.get(), in, 9), 0); // larger than the ring
        QCOMPARE(tdx_cc_ring_dropped(ring.get()), 9u);
        QCOMPARE(tdx_cc_ring_write(ring.get(), in, 5), 1);
        QCOMPARE(tdx_cc_ring_write(ring.get(), in, 4), 0); // one more than the free room
        QCOMPARE(tdx_cc_ring_size(ring.get()), 5);
        QCOMPARE(tdx_cc_ring_dropped(ring.get()), 13u);
        QCOMPARE(tdx_cc_ring_write(ring.get(), in + 5, 3), 1); // exactly the free room
        int16_t outBuf[8] = {};
        QCOMPARE(tdx_cc_ring_read(ring.get(), outBuf, 3), 3u);
        QCOMPARE(tdx_cc_ring_write(ring.get(), in, 3), 1); // crosses the end of the storage
        QCOMPARE(tdx_cc_ring_read(ring.get(), outBuf, 8), 8u);
        const int16_t expected[8] = {4, 5, 6, 7, 8, 1, 2, 3};
        QCOMPARE(std::vector<int16_t>(outBuf, outBuf + 8), std::vector<int16_t>(expected, expected + 8));
        QCOMPARE(tdx_cc_ring_read(ring.get(), outBuf, 8), 0u);
        QCOMPARE(tdx_cc_ring_write(ring.get(), in, 6), 1);
        tdx_cc_ring_clear(ring.get());
        QCOMPARE(tdx_cc_ring_size(ring.get()), 0);
        // Null handles and buffers do nothing.
        QCOMPARE(tdx_cc_ring_write(nullptr, in, 1), 0);
        QCOMPARE(tdx_cc_ring_write(ring.get(), nullptr, 1), 0);
        QCOMPARE(tdx_cc_ring_read(ring.get(), nullptr, 1), 0u);
        QCOMPARE(tdx_cc_ring_size(nullptr), 0);
        tdx_cc_cutter_feed48k(nullptr, in, 9, collect, nullptr);
    }

    void decimatorPositions()
    {
        tandro::lcc::Down3 down;
        std::vector<float> out;
        const std::vector<int16_t> dc(958, 16384);
        down.feed(dc.data(), 957, out);
        QCOMPARE(out.size(), 319u);
        out.clear();
        down.reset();
        for (std::size_t i = 0; i < 958; ++i) // one sample at a time: the phase carries over
            down.feed(dc.data() + i, 1, out);
        QCOMPARE(out.size(), 320u);
        // Unity gain at 0 Hz once the filter has filled; 16384 is half of full scale.
        QCOMPARE(std::round(out.back() * 1e4f) / 1e4f, 0.5f);
        double sum = 0;
        for (float t : down.taps())
            sum += t;
        QVERIFY(std::abs(sum * 32768.0 - 1.0) < 1e-5);
    }

    void onsetNeedsThreeLoudFrames_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("inSpeech");
        QTest::newRow("silence keeps the floor") << "S3000" << false;
        QTest::newRow("two loud frames then quiet") << "S1000 T-10:40 S20" << false;
        QTest::newRow("three loud frames") << "S1000 T-10:60" << true;
        QTest::newRow("steady -20 dBFS raises the floor") << "T-20:3000" << false;
        QTest::newRow("steady -10 dBFS after silence") << "S1000 T-10:60" << true;
    }
    void onsetNeedsThreeLoudFrames()
    {
        QFETCH(QString, script);
        QFETCH(bool, inSpeech);
        tandro::lcc::PhraseCutter cutter;
        const auto signal = render(script);
        // Frame-aligned: whole 20 ms frames plus the decimator's first-frame lead.
        std::vector<int16_t> padded(signal);
        padded.insert(padded.end(), 2, 0);
        cutter.feed48k(padded.data(), padded.size(), nullptr, nullptr);
        QCOMPARE(cutter.inSpeech(), inSpeech);
        if (script == u"S3000")
            QCOMPARE(cutter.noiseFloor(), -60.0f);
        if (script.startsWith(u"T-20"))
            QCOMPARE(cutter.noiseFloor(), -30.0f);
    }

    void phrases_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("silence") << "S10000" << QStringList{};
        QTest::newRow("tone 2 s") << "S2000 T-10:2000 S2000" << QStringList{"123/0"};
        QTest::newRow("tone 0.1 s is too short") << "S2000 T-10:100 S2000" << QStringList{};
        QTest::newRow("tone 30 s is cut at 14 s")
            << "S2000 T-10:30000 S2000" << QStringList{"700/1", "700/1", "123/0"};
        QTest::newRow("long phrase ends after a short pause")
            << "S2000 T-10:12000 S140 T-10:2000 S2000" << QStringList{"622/0", "108/0"};
        QTest::newRow("short phrase bridges the same pause")
            << "S2000 T-10:2000 S140 T-10:2000 S2000" << QStringList{"230/0"};
        // A full-scale end leaves one loud frame of filter tail; the second phrase's pre-roll holds
        // only the 14 quiet frames left after the first phrase ended.
        QTest::newRow("clipped square bursts")
            << "S1000 C:1000 S1500 C:1000 S1500" << QStringList{"74/0", "73/0"};
        QTest::newRow("speech-like bursts over noise")
            << "N-55:2000 B-15:300/200x6 N-55:2000" << QStringList{"164/0"};
    }
    void phrases()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        const auto signal = render(script);
        for (std::size_t block : {std::size_t(480), std::size_t(1), std::size_t(7919)}) {
            const Phrases p = cut(signal, block);
            QCOMPARE(p.seen, expected);
        }
    }

    // Half an hour of speech without a pause: cut every 14 s, nothing kept beyond one phrase.
    void halfHourWithoutPause()
    {
        tandro::lcc::PhraseCutter cutter;
        Phrases p;
        const auto second = render("N-10:1000");
        for (int s = 0; s < 30 * 60; ++s)
            cutter.feed48k(second.data(), second.size(), collect, &p);
        QCOMPARE(p.seen.size(), 90000 / 700);
        QCOMPARE(p.longest, std::size_t(700) * 320);
        QVERIFY(p.seen.count(u"700/1"_qs) == p.seen.size());
        QVERIFY(cutter.inSpeech());
    }

    void reset()
    {
        tandro::lcc::PhraseCutter cutter;
        Phrases p;
        const auto head = render("S1000 T-10:1000");
        cutter.feed48k(head.data(), head.size(), collect, &p);
        QVERIFY(cutter.inSpeech());
        cutter.reset();
        QVERIFY(!cutter.inSpeech());
        QCOMPARE(cutter.noiseFloor(), -60.0f);
        const auto tail = render("S2000");
        cutter.feed48k(tail.data(), tail.size(), collect, &p);
        QCOMPARE(p.seen, QStringList{}); // the phrase in progress was dropped
    }

    void threads_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("threads");
        for (auto [c, t] : {std::pair{-3, 1}, {0, 1}, {2, 1}, {4, 2}, {5, 2}, {6, 3}, {8, 3}, {11, 3}, {12, 4}, {24, 4}})
            QTest::addRow("%d", c) << c << t;
    }
    void threads()
    {
        QFETCH(int, cores);
        QFETCH(int, threads);
        QCOMPARE(tdx_cc_threads_for(cores), threads);
    }
};

QTEST_APPLESS_MAIN(TstCcCore)
#include "tst_cc_core.moc"
