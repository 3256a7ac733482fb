/*
 * Runs real conversions on generated sample recordings and judges them by the returned paths, by
 * what rcDiscover reads back from the written files, and by digests and folder listings taken
 * before and after. The conversion cases each work in a folder of their own under the home that
 * main() isolates first. The same binary also serves as its own child process: with the
 * kConvertAndQuit variable set, main() starts a conversion and returns instead of running the
 * tests.
 */
#include "RcConvertModel.h"
#include "RcConverter.h"
#include "RcDiscover.h"
#include "RcLibrary.h"
#include "RcSampleRecording.h"
#include "RcWriter.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// The converter on a real short recording, and on files it must refuse without touching them.

namespace {

// Set in the child of quitLeavesTheRecording: the recording it starts to convert, then quits.
constexpr char kConvertAndQuit[] = "TANDRO_TEST_CONVERT_AND_QUIT";

} // namespace

class TstRcConverter : public QObject
{
    Q_OBJECT

private slots:
    void convertsRecording()
    {
        const QString dir = QDir::homePath() + "/2026-01-02 10.00.00 Waves";
        const QString rec = rcSampleRecording(dir);
        QVERIFY(!rec.isEmpty());
        // An audio_only.m4a that is already there has to be replaced: the result must carry the
        // same name, and the discovery below must find AAC where the bytes "old" stood.
        QFile old(dir + "/audio_only.m4a");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // An empty file is enough to occupy video1.mp4, so the result must move on to video2.mp4.
        QFile taken(dir + "/video1.mp4");
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();

        RcConverter c;
        const RcConvertResult r = c.convert(rec);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.mp4, dir + "/video2.mp4");
        QCOMPARE(r.m4a, dir + "/audio_only.m4a");
        QVERIFY(r.error.isEmpty());
        // Success consumes the source and leaves no working file behind. The refusal cases check
        // the opposite, that the source keeps its bytes.
        QVERIFY(!QFile::exists(rec));
        QVERIFY(!QFile::exists(dir + "/tandro_0.converting.mp4"));
        const RcDiscovered video = rcDiscover(r.mp4);
        QVERIFY(video.ok && video.h264 && video.aac);
        // The sample's length is nominal, as streams rarely end on the exact second: 1.8 seconds
        // passes here, 2.4 does not.
        QVERIFY(std::abs(video.seconds - 2.0) < 0.3);
        const RcDiscovered audio = rcDiscover(r.m4a);
        QVERIFY(audio.ok && audio.aac);
        QCOMPARE(audio.videoStreams, 0);
        QCOMPARE(c.progress(), 1.0);
    }

    void anyInterleave_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("soundAloneMs");
        // The first number is the whole length, with the stretch of sound alone included: the row
        // with 5 and 2000 must still come out within 0.3 of five seconds.
        QTest::newRow("both streams throughout") << 4 << 0;
        QTest::newRow("two seconds of sound alone") << 5 << 2000;
        QTest::newRow("five seconds of sound alone") << 8 << 5000;
    }

    // The converter takes the streams as the file interleaves them, however long one runs alone:
    // the muxer waits for the other's next buffer while the demuxer hands out the whole run.
    void anyInterleave()
    {
        QFETCH(int, seconds);
        QFETCH(int, soundAloneMs);
        const QString dir = QDir::homePath() + "/2026-01-05 10.00.00 Alone " + QString::number(soundAloneMs);
        const QString rec = rcSampleRecording(dir, seconds, soundAloneMs);
        QVERIFY(!rec.isEmpty());
        // convert() blocks until it is finished, so it runs on a worker while this thread keeps
        // the time limit. The worker writes r before it sets done, and r is read here after
        // join(), so it needs no lock.
        auto c = std::make_shared<RcConverter>();
        std::optional<RcConvertResult> r;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            r = c->convert(rec);
            done = true;
        });
        // A conversion that stalls is stopped, so the case fails rather than hangs.
        const bool finished = TestEnv::waitFor([&] { return done.load(); }, 60000);
        if (!finished)
            c->stop();
        // Joined before the first check that can leave the function: destroying a std::thread that
        // is still joinable would terminate the whole process.
        worker.join();
        QVERIFY2(finished, "the conversion stalled");
        QVERIFY(r);
        QVERIFY2(r->ok, qPrintable(r->error));
        const RcDiscovered video = rcDiscover(r->mp4);
        QVERIFY(video.ok && video.h264 && video.aac);
        QVERIFY2(std::abs(video.seconds - seconds) < 0.3, qPrintable(QString::number(video.seconds)));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "The recording file can't be read (0x00000000).";
        // The length is given because the data starts with zero bytes; built from the bare
        // literal, the array would end at the first of them and repeat the empty row.
        QTest::newRow("eleven bytes") << QByteArray("\0\0\0\x10"
                                                    "ftypiso",
                                                    11)
                                      << "The recording file can't be read (0x00000000).";
        QTest::newRow("not mp4") << QByteArray("Topic: Waves\r\nMeeting ID: 1\r\n")
                                 << "The recording file can't be read (0x00000000).";
        // A marker, not file content: refuses() recognises it and cuts down a real sample instead
        // of writing these bytes.
        QTest::newRow("truncated") << QByteArray("<truncated>") << "The recording file can't be read (0x00000000).";
    }
    void refuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString dir = QDir::homePath() + "/refuse-" + QTest::currentDataTag();
        QString path = dir + "/tandro_0.tdxrec";
        if (bytes == "<truncated>") {
            path = rcSampleRecording(dir);
            QVERIFY(!path.isEmpty());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(600)); // past the first box, inside the index
        } else {
            QDir().mkpath(dir);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // Taken after the block above has closed its file, so the digest covers what is really on
        // disk. The listing beside it catches a leftover output that the digest of the source
        // would not show.
        const QByteArray before = rcDigest(path);
        const QStringList entries = QDir(dir).entryList(QDir::Files);
        RcConverter c;
        const RcConvertResult r = c.convert(path);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, error);
        QCOMPARE(rcDigest(path), before);
        QCOMPARE(QDir(dir).entryList(QDir::Files), entries);
    }

    void missing()
    {
        // A path that does not exist gets a message of its own, distinct from the one for a file
        // that exists but can't be read.
        RcConverter c;
        QCOMPARE(c.convert(QDir::homePath() + "/nothing/tandro_0.tdxrec").error,
                 QStringLiteral("The recording file was not found."));
    }

    void stoppedBeforeStart()
    {
        const QString dir = QDir::homePath() + "/stopped";
        const QString rec = rcSampleRecording(dir);
        QVERIFY(!rec.isEmpty());
        const QByteArray before = rcDigest(rec);
        RcConverter c;
        // The request comes before there is anything to stop and must still hold: convert() has to
        // report it as cancelled, not reset it and begin.
        c.stop();
        const RcConvertResult r = c.convert(rec);
        QVERIFY(!r.ok && r.cancelled);
        QCOMPARE(r.error, QStringLiteral("Conversion canceled."));
        QCOMPARE(rcDigest(rec), before);
        QVERIFY(!QFile::exists(dir + "/video1.mp4"));
    }

    // Quitting while a recording converts stops the conversion on the way out: the process
    // ends without finishing it, and the recording is left as it was, to convert another time.
    void quitLeavesTheRecording()
    {
        const QString dir = QDir::homePath() + "/2026-01-04 10.00.00 Quit";
        const QString rec = rcSampleRecording(dir);
        QVERIFY(!rec.isEmpty());
        const QByteArray before = rcDigest(rec);
        // The child is this same program, started with the recording's path in the variable that
        // main() looks at. It has to end within 60 seconds and report success.
        QVERIFY(rcRunChild(kConvertAndQuit, rec, 60000));
        // The exact listing rules out a working file as well as a finished video; the digest then
        // shows that the remaining recording was not altered.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("tandro_0.tdxrec")});
        QCOMPARE(rcDigest(rec), before);
    }

    void container_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("kind");
        const QByteArray size("\0\0\0\x14", 4);
        // The four letters after the size decide first, and for ftyp the brand after them as well:
        // isom gives Mp4, "qt  " gives QuickTime. The last row is 4 + 7 = 11 bytes, one short of a
        // full brand, and counts as Unknown.
        QTest::newRow("isom") << size + "ftypisom" << int(RcConverter::Container::Mp4);
        QTest::newRow("qt") << size + "ftypqt  " << int(RcConverter::Container::QuickTime);
        QTest::newRow("free") << size + "free0000" << int(RcConverter::Container::QuickTime);
        QTest::newRow("mdat") << size + "mdat0000" << int(RcConverter::Container::QuickTime);
        QTest::newRow("other") << size + "abcd0000" << int(RcConverter::Container::Unknown);
        QTest::newRow("short") << size + "ftypiso" << int(RcConverter::Container::Unknown);
    }
    void container()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, kind);
        const QString path = QDir::homePath() + "/head.bin";
        QFile f(path);
        // The rows share head.bin, so it is emptied each time; otherwise the shorter last row
        // would keep a byte of the row before. Closing it flushes the bytes before container()
        // opens the path.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(head);
        f.close();
        QCOMPARE(int(RcConverter::container(path)), kind);
    }
};

int main(int argc, char *argv[])
{
    // Decided before isolateHome(), so the child goes straight to the path it was handed and runs
    // no tests.
    if (const QString rec = qEnvironmentVariable(kConvertAndQuit); !rec.isEmpty()) {
        QCoreApplication app(argc, argv);
        // Left open, as the app leaves its conversion windows when it quits.
        (new RcConvertModel({rec}, {}, RcLibrary::shared(), SettingsStore::shared()))->startNext();
        // No event loop runs here. Returning destroys the application just after startNext(),
        // which is the moment the parent's checks are about.
        return 0;
    }
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    TstRcConverter tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_rc_converter.moc"
