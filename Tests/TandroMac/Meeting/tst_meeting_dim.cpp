// The flashing-video dimmer's detector on generated frames: flashes, stripes and the pictures
// that must not dim.
#include "MtDimWatch.h"
#include "TestEnv.h"

#include <QTest>

namespace {

// A grey frame of one brightness, as the luma plane of a video frame.
struct Picture
{
    int width;
    int height;
    std::vector<uchar> luma;

    Picture(int w, int h, uchar value)
        : width(w)
        , height(h)
        , luma(size_t(w) * h, value)
    {
    }
    // Vertical bars: `widths` repeats across the picture, alternating black and white.
    static Picture bars(int w, int h, const std::vector<int> &widths)
    {
        Picture p(w, h, 0);
        int x = 0;
        bool white = false;
        size_t i = 0;
        while (x < w) {
            const int bw = widths[i++ % widths.size()];
            for (int c = x; c < std::min(w, x + bw); ++c) {
                for (int r = 0; r < h; ++r)
                    p.luma[size_t(r) * w + c] = white ? 255 : 0;
            }
            x += bw;
            white = !white;
        }
        return p;
    }
    MtFlashDetect::Frame frame() const
    {
        return MtFlashDetect::Frame{luma.data(), width, height, width, MtFlashDetect::Format::Luma8};
    }
};

} // namespace

class TstMeetingDim : public QObject
{
    Q_OBJECT

private slots:
    // Black and white alternating ten times a second: dims once six reversals fall within a
    // second, and undims two seconds after the last one.
    void flashingDims()
    {
        MtFlashDetect detect;
        const Picture black(320, 180, 0);
        const Picture white(320, 180, 255);
        quint64 t = 1000;
        quint64 dimmedAt = 0;
        for (int i = 0; i < 20; ++i, t += 100) {
            const auto change = detect.check((i % 2 ? white : black).frame(), t);
            if (change == MtFlashDetect::Change::On && dimmedAt == 0)
                dimmedAt = t;
        }
        QVERIFY(dimmedAt != 0);
        // The first frame primes, the second takes up a trend, reversals start at the third.
        QCOMPARE(dimmedAt, quint64(1000 + 7 * 100));
        QVERIFY(detect.dimmed());
        // Once the flashing stops it takes a second for the reversals to age out, then the
        // tile stays dimmed for two seconds more.
        const quint64 last = t - 100;
        quint64 offAt = 0;
        for (; t < last + 5000 && offAt == 0; t += 100) {
            if (detect.check(black.frame(), t) == MtFlashDetect::Change::Off)
                offAt = t;
        }
        QVERIFY(offAt >= last + 2000);
        QVERIFY(offAt <= last + 3100);
        QVERIFY(!detect.dimmed());
    }

    void steadyPictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("steady grey") << "steady";
        QTest::newRow("a single cut to bright") << "cut";
        QTest::newRow("slow fade") << "fade";
        QTest::newRow("unequal bars") << "unequal";
        QTest::newRow("too small to analyse") << "tiny";
    }

    void steadyPictures()
    {
        QFETCH(QString, kind);
        MtFlashDetect detect;
        const Picture dark(320, 180, 20);
        const Picture bright(320, 180, 230);
        const Picture unequal = Picture::bars(320, 180, {6, 20});
        const Picture tiny(24, 24, 0);
        const Picture tinyBright(24, 24, 255);
        for (int i = 0; i < 40; ++i) {
            const quint64 t = 1000 + quint64(i) * 50;
            MtFlashDetect::Change change = MtFlashDetect::Change::None;
            if (kind == QLatin1String("steady")) {
                change = detect.check(dark.frame(), t);
            } else if (kind == QLatin1String("cut")) {
                change = detect.check((i < 10 ? dark : bright).frame(), t);
            } else if (kind == QLatin1String("fade")) {
                const Picture p(320, 180, uchar(20 + i * 5));
                change = detect.check(p.frame(), t);
            } else if (kind == QLatin1String("unequal")) {
                change = detect.check(unequal.frame(), t);
            } else {
                change = detect.check((i % 2 ? tiny : tinyBright).frame(), t);
            }
            QCOMPARE(change, MtFlashDetect::Change::None);
        }
        QVERIFY(!detect.dimmed());
    }

    // Sixteen equal bars across the picture: striped from the first frame, dimmed once the
    // stripes have held for half a second.
    void stripesDimAfterHalfASecond()
    {
        MtFlashDetect detect;
        const Picture stripes = Picture::bars(320, 180, {20});
        quint64 t = 1000;
        QCOMPARE(detect.check(stripes.frame(), t), MtFlashDetect::Change::None);
        for (t = 1100; t < 1500; t += 100)
            QCOMPARE(detect.check(stripes.frame(), t), MtFlashDetect::Change::None);
        QCOMPARE(detect.check(stripes.frame(), 1500), MtFlashDetect::Change::On);
    }

    // Frames closer than 30 ms are not analysed; a detached watcher ignores frames.
    void watcherThrottlesAndDetaches()
    {
        QStringList reports;
        MtDimWatcher watcher(QStringLiteral("bea"), [&](const QString &id, bool dim) {
            reports.append(id + (dim ? QStringLiteral(" on") : QStringLiteral(" off")));
        });
        const Picture black(320, 180, 0);
        const Picture white(320, 180, 255);
        quint64 t = 1000;
        // Every other frame comes 10 ms after the previous one and is skipped, so the picture
        // the detector sees stays black and nothing dims.
        for (int i = 0; i < 20; ++i) {
            watcher.render(black.frame(), t);
            watcher.render(white.frame(), t + 10);
            t += 100;
        }
        QVERIFY(reports.isEmpty());
        for (int i = 0; i < 20; ++i, t += 100)
            watcher.render((i % 2 ? white : black).frame(), t);
        QCOMPARE(reports, QStringList{QStringLiteral("bea on")});
        watcher.detach();
        for (int i = 0; i < 40; ++i, t += 100)
            watcher.render(black.frame(), t);
        QCOMPARE(reports.size(), 1);
    }
};

TANDRO_TEST_MAIN(TstMeetingDim)
#include "tst_meeting_dim.moc"
