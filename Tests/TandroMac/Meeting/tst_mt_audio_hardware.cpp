// The speaker's volume and mute through the sound server, against a private PulseAudio server
// with two null sinks: what the low-volume banner reads and what its button changes.
#include "MtAudioHardware.h"
#include "PrivatePulse.h"
#include "TestEnv.h"

#include <QTest>

// Each row puts a sink into a known state with pactl, then reads and changes it through
// MtAudioHardware, so one route checks the other. The private server and its two sinks serve the
// whole run and keep what the last row left in them, which is why a row sets volume and mute
// before it judges anything. Qt Test runs initTestCase first, so the sinks exist by then.
class TstMtAudioHardware : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivatePulse> pulse;

    // The && stops at a failed volume command, so true means that both commands succeeded.
    bool setSink(const QString &sink, const QString &volume, bool muted)
    {
        return pulse->pactl({QStringLiteral("set-sink-volume"), sink, volume}).first &&
               pulse->pactl({QStringLiteral("set-sink-mute"), sink, muted ? QStringLiteral("1") : QStringLiteral("0")})
                   .first;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the tests of the class as well.
        if (!PrivatePulse::installed())
            QSKIP("pulseaudio and pactl are not installed");
        qunsetenv("TANDRO_FAKE_MEDIA");
        pulse = std::make_unique<PrivatePulse>();
        QVERIFY(pulse->start());
        QVERIFY(pulse->nullSink(QStringLiteral("spkA")) >= 0);
        QVERIFY(pulse->nullSink(QStringLiteral("spkB")) >= 0);
        // The default is spkA while the first three rows name spkB, so answering with the default
        // for a named sink would fail the uid check.
        QVERIFY(pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("spkA")}).first);
    }

    void cleanupTestCase() { pulse.reset(); }

    void turnUp_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("judged");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<double>("after");
        // 0.5 is a floor, not a fixed target: 30% rises to it, while 70% in the next row stays at
        // 0.7.
        QTest::newRow("quiet and muted") << "spkB" << "spkB" << "30%" << true << 0.5;
        QTest::newRow("loud and muted: only unmuted") << "spkB" << "spkB" << "70%" << true << 0.7;
        QTest::newRow("quiet") << "spkB" << "spkB" << "10%" << false << 0.5;
        QTest::newRow("no speaker chosen: the default") << "" << "spkA" << "15%" << true << 0.5;
        QTest::newRow("an unplugged one: the default") << "gone-sink" << "spkA" << "15%" << false << 0.5;
    }

    void turnUp()
    {
        QFETCH(QString, uid);
        QFETCH(QString, judged);
        QFETCH(QString, volume);
        QFETCH(bool, muted);
        QFETCH(double, after);
        QVERIFY(setSink(judged, volume, muted));
        MtAudioHardware &hw = MtAudioHardware::system();
        const auto before = hw.output(uid);
        QVERIFY(before && before->volume);
        QCOMPARE(before->uid, judged);
        QCOMPARE(before->muted, muted);
        // "30%" loses its last character and becomes 0.30; the tolerance leaves room for the
        // server's integer volume steps.
        QVERIFY(std::abs(*before->volume - volume.chopped(1).toDouble() / 100.0) < 0.01);

        QVERIFY(hw.turnUpSpeakerVolume(uid));
        const auto now = hw.output(uid);
        QVERIFY(now && now->volume);
        QVERIFY(!now->muted);
        QVERIFY2(std::abs(*now->volume - after) < 0.01, qPrintable(QString::number(*now->volume)));
    }

    // Without a sound server there is nothing to judge and nothing to turn up.
    void noServer()
    {
        const QByteArray saved = qgetenv("PULSE_SERVER");
        // The same object is asked again, so it passes only if it heeds the address set now.
        qputenv("PULSE_SERVER", "unix:/nonexistent/tandro-test");
        MtAudioHardware &hw = MtAudioHardware::system();
        QVERIFY(!hw.output(QString()));
        QVERIFY(!hw.turnUpSpeakerVolume(QString()));
        qputenv("PULSE_SERVER", saved);
    }
};

TANDRO_TEST_MAIN_CORE(TstMtAudioHardware)
#include "tst_mt_audio_hardware.moc"
