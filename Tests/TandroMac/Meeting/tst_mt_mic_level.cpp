// The microphone level tap on known signals, and how long a level lasts without new blocks.
#include "MtMicLevel.h"
#include "TestEnv.h"

#include "AudioBuffer.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

using tandro::room::AudioBlock;

// Synthetic blocks go into a tap whose clock is a lambda reading a local variable, so a test moves
// time by changing that variable and never has to wait. Levels are RMS in dB relative to full
// scale, with -100 standing for silence. The meter's path test is separate: it needs no tap and
// compares drawn outlines as text.
class TstMtMicLevel : public QObject
{
    Q_OBJECT

private slots:
    void levelOfKnownSignals_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("dbfs");
        QTest::newRow("digital silence") << "sine" << 0.0 << -100.0;
        // The RMS of about 0.0000035 would be -109 dBFS; the reading is held at -100.
        QTest::newRow("below the floor") << "sine" << 0.000005 << -100.0;
        QTest::newRow("full-scale square") << "square" << 1.0 << 0.0;
        // A sine's RMS is its peak divided by the square root of 2: 0.5 gives 0.354, and 20 *
        // log10(0.354) is -9.03.
        QTest::newRow("half-scale sine") << "sine" << 0.5 << -9.03;
        QTest::newRow("quiet sine") << "sine" << 0.01 << -43.01;
        QTest::newRow("not a number") << "nan" << 1.0 << -100.0;
    }

    void levelOfKnownSignals()
    {
        QFETCH(QString, signal);
        QFETCH(double, amplitude);
        QFETCH(double, dbfs);
        double now = 10.0;
        MtMicTap tap([&] { return now; });
        AudioBlock block;
        auto &b = block.buffer();
        for (int i = 0; i < b.frames; ++i) {
            const double phase = 2.0 * std::numbers::pi * 1000.0 * i / 48000.0;
            double v = signal == QLatin1String("square") ? (i % 48 < 24 ? 1.0 : -1.0) : std::sin(phase);
            if (signal == QLatin1String("nan"))
                v = std::numeric_limits<double>::quiet_NaN();
            // Samples are floats in 16-bit scale, so amplitude 1.0 peaks at 32768. A NaN stays NaN
            // through the product and fills the whole block.
            b.channel(0)[i] = float(v * amplitude * 32768.0);
        }
        tap.render(b);
        // A NaN level would fail here too, since comparing NaN with < is false.
        QVERIFY2(std::abs(tap.liveDbfs() - dbfs) < 0.05, qPrintable(QString::number(tap.liveDbfs())));
    }

    // No block yet, and half a second after the last one, read as silence.
    void levelGoesStale()
    {
        double now = 100.0;
        MtMicTap tap([&] { return now; });
        QCOMPARE(tap.liveDbfs(), -100.0f);
        AudioBlock block;
        for (int i = 0; i < block.buffer().frames; ++i)
            block.buffer().channel(0)[i] = 16384.0f;
        tap.render(block.buffer());
        // A constant 16384 is half of full scale, -6.02 dBFS. It still counts at 0.49 s, and the
        // next step to 0.5 s drops it.
        now += 0.49;
        QVERIFY(std::abs(tap.liveDbfs() - -6.02f) < 0.05f);
        now += 0.01;
        QCOMPARE(tap.liveDbfs(), -100.0f);
    }

    // The glyph's fill: nothing below height 1, the capsule's bottom cap just above it, a dome
    // as wide as the capsule when full.
    void fillPath_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << 0 << QString();
        QTest::newRow("full")
            << 104
            << "M9.809,2.400 A2.900,2.900 0 0 1 14.191,2.400 A2.900,2.900 0 0 1 14.900,4.300 L14.900,11.800 A2.900,2.900 0 0 1 "
               "9.100,11.800 L9.100,4.300 A2.900,2.900 0 0 1 9.809,2.400 Z";
        QTest::newRow("half") << 52
                              << "M9.100,8.900 A4.705,4.705 0 0 1 14.900,8.900 L14.900,11.800 A2.900,2.900 0 0 1 9.100,11.800 Z";
        // From 104 to 52 the fill's edge moves from y 2.400 to 8.900, 0.125 a step. At that rate
        // height 1 would land at 15.275, below the capsule's bottom at 14.700, so the edge is held
        // at 14.650.
        QTest::newRow("lowest") << 1
                                << "M11.464,14.650 A0.571,0.571 0 0 1 12.536,14.650 A2.900,2.900 0 0 1 11.464,14.650 Z";
    }

    void fillPath()
    {
        QFETCH(int, height);
        QFETCH(QString, path);
        // The comparison is exact, so the three decimals and the spacing of the path count as
        // well.
        QCOMPARE(MtMicMeter::fillPath(height), path);
    }
};

TANDRO_TEST_MAIN_CORE(TstMtMicLevel)
#include "tst_mt_mic_level.moc"
