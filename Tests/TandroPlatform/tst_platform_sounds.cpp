#include "PrivatePulse.h"
#include "linux/LinuxSystemSounds.h"

#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>

// The named sounds: short, loud enough, with no click at either end; played on a sound server
// of the test's own, and refused without one.
class TestPlatformSounds : public QObject
{
    Q_OBJECT

private slots:
    void samples_data()
    {
        QTest::addColumn<int>("sound");
        QTest::newRow("tink") << int(SystemSounds::Sound::tink);
        QTest::newRow("pop") << int(SystemSounds::Sound::pop);
        QTest::newRow("ping") << int(SystemSounds::Sound::ping);
    }
    void samples()
    {
        QFETCH(int, sound);
        const std::vector<int16_t> s = LinuxSystemSounds::samples(SystemSounds::Sound(sound));
        QVERIFY(!s.empty());
        QVERIFY(s.size() < size_t(LinuxSystemSounds::kRate / 2));
        const auto peak = *std::max_element(s.begin(), s.end(),
                                            [](int16_t a, int16_t b) { return std::abs(int(a)) < std::abs(int(b)); });
        QVERIFY(std::abs(int(peak)) > 5000);
        QVERIFY(std::abs(int(s.front())) < 500);
        QVERIFY(std::abs(int(s.back())) < 2000);
    }

    void quietWithoutAServer()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/tandro-no-server");
        LinuxSystemSounds sounds;
        QVERIFY(!sounds.play(SystemSounds::Sound::tink));
    }

    void playsOnTheServer()
    {
        if (!PrivatePulse::installed())
            QSKIP("no pulseaudio here");
        PrivatePulse pulse;
        QVERIFY(pulse.start());
        QVERIFY(pulse.nullSink(QStringLiteral("out")) >= 0);
        LinuxSystemSounds sounds;
        QVERIFY(sounds.play(SystemSounds::Sound::ping));
        // The stream ends on its own; the pool's job finishes before the fixture's server goes.
        QThreadPool::globalInstance()->waitForDone();
    }
};

QTEST_GUILESS_MAIN(TestPlatformSounds)
#include "tst_platform_sounds.moc"
