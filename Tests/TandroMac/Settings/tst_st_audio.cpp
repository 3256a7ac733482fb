#include "StAudio.h"
#include "StAudioModel.h"
#include "StAudioVolumes.h"
#include "StC.h"
#include "StLive.h"
#include "StNoiseStatus.h"

#include "LogTail.h"
#include "SettingsStore.h"
#include "fake/FakeMediaDevices.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using tandro::room::AudioDevice;
using tandro::room::FakeMediaDevices;

namespace {

// Volumes a test sets and reads back, with what was written.
class FakeVolumes : public StAudioVolumes
{
public:
    QHash<QString, double> levels; // "in:id" or "out:id"; the empty id is the default
    QStringList writes;
    std::optional<double> volume(bool input, const QString &id) const override
    {
        const QString key = (input ? QStringLiteral("in:") : QStringLiteral("out:")) + id;
        return levels.contains(key) ? std::optional<double>(levels.value(key)) : std::nullopt;
    }
    bool setVolume(bool input, const QString &id, double level) override
    {
        const QString key = (input ? QStringLiteral("in:") : QStringLiteral("out:")) + id;
        writes.append(key + u'=' + QString::number(level));
        if (!levels.contains(key))
            return false;
        levels[key] = level;
        return true;
    }
};

struct Rig
{
    FakeMediaDevices devices;
    FakeVolumes volumes;
    double now = 10;
    StAudioModel model;
    Rig()
    {
        devices.inputs = {{"mic-1", "Desk Microphone"}, {"mic-2", "Headset Microphone"}};
        devices.outputs = {{"spk-1", "Desk Speakers"}, {"spk-2", ""}};
        devices.playback = true;
        model.setHubs(&StMediaHubs::shared());
        model.setDevices(&devices);
        model.setVolumes(&volumes);
        model.setClock([this] { return now; });
    }
};

void forget()
{
    for (const char *k : {"mic", "speaker", "audio.nsLevel"})
        SettingsStore::shared().remove(QString::fromLatin1(k));
}

} // namespace

// The Audio page's device model and rules against fake devices, volumes and clock.
class TestStAudio : public QObject
{
    Q_OBJECT

private slots:
    void init() { forget(); }
    void cleanup()
    {
        StLive::stopAll();
        forget();
    }

    void cells_data()
    {
        QTest::addColumn<double>("db");
        QTest::addColumn<int>("lit");
        QTest::newRow("-50 dB") << -50.0 << 0;
        QTest::newRow("-45 dB") << -45.0 << 0;
        QTest::newRow("-42 dB") << -42.0 << 1;
        QTest::newRow("-27 dB") << -27.0 << 4;
        QTest::newRow("-1 dB") << -1.0 << 9;
        QTest::newRow("0 dB") << 0.0 << 9;
        QTest::newRow("above full") << 30.0 << 9;
    }
    void cells()
    {
        QFETCH(double, db);
        QFETCH(int, lit);
        QCOMPARE(StAudioModel::cellsFor((db + 60) / 60), lit);
    }

    void meterColours_data()
    {
        QTest::addColumn<int>("lit");
        QTest::addColumn<int>("cell");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("3 lit, amber") << 3 << 2 << 0xFDC357u;
        QTest::newRow("4 lit, violet") << 4 << 0 << 0x6D28D9u;
        QTest::newRow("unlit") << 4 << 4 << 0xF7F7FAu;
    }
    void meterColours()
    {
        QFETCH(int, lit);
        QFETCH(int, cell);
        QFETCH(uint, rgb);
        QCOMPARE(StAudio(SettingsStore::shared()).cellColor(cell, lit).rgb() & 0xFFFFFF, rgb);
    }

    void noiseLevels_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("unset reads as high") << 3 << 3;
        QTest::newRow("auto") << 4 << 0;
        QTest::newRow("medium") << 2 << 2;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("large") << 9 << 0;
    }
    void noiseLevels()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QCOMPARE(StAudio::nsShown(stored), shown);
    }

    void pickingAutoStoresFourAndLogs()
    {
        LogTail log;
        StAudio audio(SettingsStore::shared());
        audio.pickNoise(0);
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("audio.nsLevel"), 3), 4);
        QVERIFY(log.lines().contains(QStringLiteral("settings audio: background noise suppression = auto")));
        audio.pickNoise(1);
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("audio.nsLevel"), 3), 1);
    }

    void items_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("default") << "" << 2;
        QTest::newRow("second") << "mic-2" << 1;
        QTest::newRow("gone") << "mic-9" << 2;
    }
    void items()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        Rig rig;
        SettingsStore::shared().setValue(QStringLiteral("mic"), stored);
        rig.model.refreshLists();
        QCOMPARE(rig.model.items(true),
                 QStringList({"Desk Microphone", "Headset Microphone", "Same as system (Desk Microphone)"}));
        QCOMPARE(rig.model.selectedIndex(true), selected);
        // A device without a name shows its id.
        QCOMPARE(rig.model.items(false).at(1), QStringLiteral("spk-2"));
    }

    void pickStoresTheDevice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");
        QTest::newRow("first") << 0 << "spk-1";
        QTest::newRow("same as system") << 2 << "";
        QTest::newRow("out of range") << 7 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void pickStoresTheDevice()
    {
        QFETCH(int, index);
        QFETCH(QString, stored);
        Rig rig;
        rig.model.refreshLists();
        SettingsStore::shared().setValue(QStringLiteral("speaker"), QStringLiteral("spk-2"));
        rig.model.pick(false, index);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("speaker"), QStringLiteral("?")), stored);
    }

    void noDevices()
    {
        Rig rig;
        rig.devices.inputs.clear();
        rig.model.refreshLists();
        QCOMPARE(rig.model.items(true), QStringList{QStringLiteral("Same as system")});
        QCOMPARE(rig.model.selectedIndex(true), 0);
    }

    void volumes()
    {
        Rig rig;
        rig.volumes.levels = {{"out:", 0.5}, {"out:spk-2", 0.8}};
        rig.model.start();
        QCOMPARE(rig.model.outVolume(), 50.0);
        // No readable input volume: the page hides that row.
        QCOMPARE(rig.model.inVolume(), -1.0);
        rig.model.setOutVolume(150);
        QCOMPARE(rig.volumes.writes.last(), QStringLiteral("out:=1"));
        rig.model.setOutVolume(-10);
        QCOMPARE(rig.volumes.writes.last(), QStringLiteral("out:=0"));
        rig.model.setOutVolume(30);
        // Someone else moves the volume: the re-read waits 0.8 s after the user's last touch.
        rig.volumes.levels["out:"] = 0.7;
        for (int i = 0; i < 10; ++i)
            rig.model.tick();
        QCOMPARE(rig.model.outVolume(), 30.0);
        rig.now += 1;
        for (int i = 0; i < 10; ++i)
            rig.model.tick();
        QCOMPARE(rig.model.outVolume(), 70.0);
        // A picked device shows its volume at once.
        rig.model.pick(false, 1);
        QCOMPARE(rig.model.outVolume(), 80.0);
    }

    void startTwiceStopWithoutStart()
    {
        LogTail log;
        Rig rig;
        rig.model.stop();
        QVERIFY(!log.lines().join(u'\n').contains(QStringLiteral("settings audio: page closed")));
        rig.model.start();
        rig.model.start();
        QCOMPARE(StLive::count(), 1);
        QVERIFY(rig.devices.microphone && rig.devices.microphone->running());
        StLive::stopAll();
        QVERIFY(!rig.model.started());
        QVERIFY(!rig.devices.microphone);
        QVERIFY(log.lines().contains(QStringLiteral("settings audio: page closed - microphone meter off")));
    }

    // The meter follows the picked microphone and its level.
    void meter()
    {
        Rig rig;
        rig.model.start();
        QCOMPARE(rig.devices.microphone->id(), QStringLiteral("mic-1"));
        rig.devices.microphone->setToneLevel(0.5);
        rig.devices.microphone->pushBlocks(1);
        rig.model.tick();
        // A sine at half scale is about -9 dBFS: 8 cells.
        QCOMPARE(rig.model.micLit(), 8);
        rig.model.pick(true, 1);
        QCOMPARE(rig.devices.microphone->id(), QStringLiteral("mic-2"));
        rig.model.tick();
        QCOMPARE(rig.model.micLit(), 0);
    }

    void microphoneTest()
    {
        Rig rig;
        SettingsStore::shared().setValue(QStringLiteral("speaker"), QStringLiteral("spk-2"));
        rig.model.start();
        rig.model.toggleMicTest();
        QCOMPARE(rig.model.micButton(), QStringLiteral("Recording\u2026"));
        for (int i = 0; i < 41; ++i) {
            rig.devices.microphone->pushBlocks(10);
            rig.now += 0.1;
            rig.model.tick();
        }
        QCOMPARE(rig.model.micButton(), QStringLiteral("Recording\u2026"));
        rig.now += 0.05;
        rig.model.tick();
        QCOMPARE(rig.model.micButton(), QStringLiteral("Playing\u2026"));
        QCOMPARE(rig.devices.speakersOpened.last(), QStringLiteral("spk-2"));
        QVERIFY(QFileInfo(StAudioModel::testFilePath()).size() > 44 + 48000 * 2 * 3);
        QVERIFY(rig.devices.playedPeak.load() > 1000);
        rig.now += 4.5;
        rig.model.tick();
        QCOMPARE(rig.model.micButton(), QStringLiteral("Test microphone"));
        // Four seconds fed ahead of the clock, all of it played.
        QCOMPARE(rig.devices.playedBlocks.load(), 400);
    }

    void testsStopEachOther()
    {
        Rig rig;
        rig.model.start();
        rig.model.toggleSpeakerTest();
        QVERIFY(rig.model.spkTesting());
        rig.now += 0.3;
        rig.model.tick();
        QVERIFY(rig.model.spkLit() > 0);
        rig.model.toggleMicTest();
        QVERIFY(!rig.model.spkTesting());
        QCOMPARE(rig.model.spkLit(), 0);
        QCOMPARE(rig.model.micButton(), QStringLiteral("Recording\u2026"));
        rig.model.toggleSpeakerTest();
        QCOMPARE(rig.model.micButton(), QStringLiteral("Test microphone"));
        QVERIFY(rig.model.spkTesting());
        // The chime ends by itself.
        rig.now += 2;
        rig.model.tick();
        QVERIFY(!rig.model.spkTesting());
    }

    void noSpeaker()
    {
        Rig rig;
        rig.devices.playback = false;
        rig.model.start();
        rig.model.toggleSpeakerTest();
        QVERIFY(!rig.model.spkTesting());
    }

    void noMicrophone()
    {
        Rig rig;
        rig.devices.microphoneFailure = tandro::room::RoomErrorKind::DeviceNotFound;
        LogTail log;
        rig.model.start();
        QVERIFY(log.lines().contains(QStringLiteral("settings audio: the microphone meter could not start")));
        rig.model.toggleMicTest();
        QCOMPARE(rig.model.micButton(), QStringLiteral("Test microphone"));
    }

    // The engine's lines, trimmed; the same line again changes nothing.
    void noiseStatusFollowsTheEngine()
    {
        StNoiseStatus status(nullptr);
        QSignalSpy changed(&status, &StNoiseStatus::textChanged);
        status.take(QStringLiteral("  Active: level high \n"));
        QCOMPARE(status.text(), QStringLiteral("Active: level high"));
        status.take(QStringLiteral("Active: level high"));
        QCOMPARE(changed.size(), 1);
        status.take(QString());
        QCOMPARE(status.text(), QString());
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStAudio)
#include "tst_st_audio.moc"
