#include "RcDiscover.h"
#include "RcRemux.h"
#include "RcSampleTable.h"
#include "RcWriter.h"
#include "TestEnv.h"
#include <gst/gst.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

// The recording file as GStreamer reads it back: after a normal stop, after the writing
// process is killed, and after a file size limit stops the writer.

namespace {

constexpr double kFragment = 1.0;
// What a file may hold besides its samples: the boxes of its index, never a reservation.
constexpr uint64_t kIndexBytesPerSecond = 4096;
constexpr uint64_t kHeaderBytes = 16384;

// Every time at least `gap` after the one before it; the first offender otherwise.
QString firstRepeat(const std::vector<int64_t> &times, bool sorted, int64_t gap = 1)
{
    std::vector<int64_t> t = times;
    if (sorted)
        std::sort(t.begin(), t.end());
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i] - t[i - 1] < gap)
            return QStringLiteral("sample %1 at %2 after %3 (%4 samples)").arg(i).arg(t[i]).arg(t[i - 1]).arg(t.size());
    return {};
}

// `cut`: the writer was killed, and the fragment it was writing has no index yet.
QString tableFaults(const RcFileTables &tables, double seconds, bool cut = false, int fps = 15)
{
    if (!tables.ok)
        return QStringLiteral("no sample tables");
    const RcTrackTable *video = tables.track("vide");
    const RcTrackTable *audio = tables.track("soun");
    if (!video || !audio || video->dts.empty() || audio->dts.empty())
        return QStringLiteral("a track is missing");
    if (QString e = firstRepeat(video->dts, false); !e.isEmpty())
        return QStringLiteral("video decode times: ") + e;
    // No two pictures closer than a frame apart: a player would take them for one.
    if (QString e = firstRepeat(video->pts, true, int64_t(video->timescale) * 9 / (10 * fps)); !e.isEmpty())
        return QStringLiteral("video presentation times: ") + e;
    if (QString e = firstRepeat(audio->dts, false); !e.isEmpty())
        return QStringLiteral("audio decode times: ") + e;
    const uint64_t allowed = kHeaderBytes + uint64_t(std::ceil(seconds)) * kIndexBytesPerSecond;
    const uint64_t held = cut ? tables.indexEnd : tables.fileBytes;
    if (held > tables.mediaBytes() + allowed)
        return QStringLiteral("%1 bytes on disk for %2 bytes of samples").arg(held).arg(tables.mediaBytes());
    return {};
}

// Frames small enough that the encoder never holds a test up.
RcWriter::Settings smallFrames()
{
    RcWriter::Settings s;
    s.width = 320;
    s.height = 180;
    return s;
}

// Runs the child writer until it has written at least `seconds` (then kills it) or ends.
struct Child
{
    QProcess proc;
    double written = 0;
    QByteArray lastLine;

    bool run(const QString &path, double seconds, const QStringList &extra = {})
    {
        proc.start(QStringLiteral(RC_WRITER_CHILD), QStringList{path} + extra);
        if (!proc.waitForStarted())
            return false;
        const bool done = TestEnv::waitFor(
            [&] {
                while (proc.canReadLine()) {
                    lastLine = proc.readLine().trimmed();
                    if (lastLine.startsWith("t "))
                        written = lastLine.mid(2).toDouble();
                }
                return written >= seconds || proc.state() == QProcess::NotRunning;
            },
            60000);
        return done;
    }
    ~Child()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished();
        }
    }
};

} // namespace

class TstRcWriter : public QObject
{
    Q_OBJECT

private slots:
    void stopFinishes()
    {
        const QString path = QDir::homePath() + "/stop.mp4";
        QString error;
        const RcWriter::Settings s = smallFrames();
        auto w = RcWriter::start(path, s, &error);
        QVERIFY2(w, qPrintable(error));
        std::vector<uint8_t> frame(size_t(s.width * s.height * 4), 90);
        std::vector<float> block(480);
        // Two seconds, written as fast as the encoders take them.
        int frames = 0;
        for (int tick = 0; tick < 200; ++tick) {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = 0.2f * float(std::sin(double(tick * 480 + int(i)) * 0.05));
            QVERIFY(w->appendAudio(block.data(), int(block.size())));
            for (; frames < (tick + 1) * 15 / 100; ++frames)
                QVERIFY(w->appendVideo(frame.data(), frame.size()));
        }
        QVERIFY(w->stop());
        QVERIFY(!w->failed());
        const RcDiscovered d = rcDiscover(path);
        QVERIFY(d.ok);
        QVERIFY(d.h264);
        QVERIFY(d.aac);
        QCOMPARE(d.videoStreams, 1);
        QCOMPARE(d.audioStreams, 1);
        QCOMPARE(d.width, 320);
        QCOMPARE(d.height, 180);
        QVERIFY2(std::abs(d.seconds - 2.0) < 0.3, qPrintable(QString::number(d.seconds)));
    }

    // The tap's rhythm: sound in 10 ms blocks on its own thread, frames from a timer that
    // wanders. Every video frame gets its own time, the sound's times only grow, and the file
    // takes the room its samples need, before and after the converter's copy.
    void realTimeStreamsKeepTheirTimes()
    {
        const QString path = QDir::homePath() + "/live.mp4";
        const RcWriter::Settings s = smallFrames();
        QString error;
        auto w = RcWriter::start(path, s, &error);
        QVERIFY2(w, qPrintable(error));
        std::atomic<bool> run{true};
        std::thread sound([&] {
            std::vector<float> block;
            const auto t0 = std::chrono::steady_clock::now();
            int64_t written = 0;
            for (int tick = 1; run; ++tick) {
                // Now and then the sound thread is held up and then writes what is due at once.
                const int held = tick % 150 == 0 ? 180 : 0;
                std::this_thread::sleep_until(t0 + std::chrono::milliseconds(10 * tick + held));
                const auto elapsed = std::chrono::steady_clock::now() - t0;
                const int64_t due = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * 48 / 1000;
                block.assign(size_t(std::max<int64_t>(due - written, 0)), 0.0f);
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = 0.2f * float(std::sin(double(written + int64_t(i)) * 0.05));
                if (!block.empty())
                    w->appendAudio(block.data(), int(block.size()));
                written += int64_t(block.size());
            }
        });
        std::vector<uint8_t> frame(size_t(s.width * s.height * 4), 60);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> late(0, 40);
        const auto t0 = std::chrono::steady_clock::now();
        for (int n = 0; std::chrono::steady_clock::now() - t0 < std::chrono::seconds(6); ++n) {
            // Due every 1/15 s, each one up to 40 ms late: two may come within one sound block.
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(n * 1000 / 15 + late(random)));
            frame[size_t(n) % frame.size()] = uint8_t(n);
            w->appendVideo(frame.data(), frame.size());
        }
        run = false;
        sound.join();
        QVERIFY(w->stop());
        const RcFileTables raw = rcSampleTables(path);
        QVERIFY2(tableFaults(raw, 6).isEmpty(), qPrintable(tableFaults(raw, 6)));
        QVERIFY(raw.track("vide")->dts.size() > 60);

        const QString converted = QDir::homePath() + "/live-converted.mp4";
        RcRemux::Control control;
        QCOMPARE(RcRemux::copy(path, converted, true, true, control), RcRemux::Outcome::Done);
        const RcFileTables copy = rcSampleTables(converted);
        QVERIFY2(tableFaults(copy, 6).isEmpty(), qPrintable(tableFaults(copy, 6)));
        QCOMPARE(copy.track("vide")->dts.size(), raw.track("vide")->dts.size());
    }

    // A frame keeps the time its pictures were taken however long composing it took, so what
    // was drawn shows in the file when it was drawn.
    void framesKeepTheTimeTheyWereTaken_data()
    {
        QTest::addColumn<int>("takenMs");
        QTest::addColumn<int>("composingMs");
        QTest::newRow("appended at once") << 1000 << 0;
        QTest::newRow("composed for half a second") << 600 << 500;
        QTest::newRow("composed for two seconds") << 1000 << 2000;
    }
    void framesKeepTheTimeTheyWereTaken()
    {
        QFETCH(int, takenMs);
        QFETCH(int, composingMs);
        const QString path = QDir::homePath() + "/taken.mp4";
        QFile::remove(path);
        const RcWriter::Settings s = smallFrames();
        QString error;
        auto w = RcWriter::start(path, s, &error);
        QVERIFY2(w, qPrintable(error));
        const std::vector<uint8_t> frame(size_t(s.width * s.height * 4), 120);
        const std::vector<float> block(480, 0.0f);
        QVERIFY(w->appendVideo(frame.data(), frame.size()));
        for (int ms = 0; ms < takenMs; ms += 10)
            QVERIFY(w->appendAudio(block.data(), int(block.size())));
        const uint64_t taken = w->frameSlot();
        for (int ms = 0; ms < composingMs; ms += 10)
            QVERIFY(w->appendAudio(block.data(), int(block.size())));
        QVERIFY(w->appendVideo(frame.data(), frame.size(), taken));
        for (int ms = 0; ms < 500; ms += 10)
            QVERIFY(w->appendAudio(block.data(), int(block.size())));
        QVERIFY(w->stop());
        const RcFileTables tables = rcSampleTables(path);
        const RcTrackTable *video = tables.track("vide");
        QVERIFY(video);
        QCOMPARE(video->pts.size(), size_t(2));
        const double gap = double(video->pts[1] - video->pts[0]) / video->timescale;
        QVERIFY2(std::abs(gap - takenMs / 1000.0) < 0.5 / s.fps, qPrintable(QString::number(gap)));
    }

    // An encoder that cannot keep up is not handed a growing pile of frames: the writer drops
    // what it cannot take, and the file stays in step with the sound.
    void starvedEncoderHoldsFewFrames()
    {
        const QString path = QDir::homePath() + "/starved.mp4";
        RcWriter::Settings s;
        QString error;
        auto w = RcWriter::start(path, s, &error);
        QVERIFY2(w, qPrintable(error));
        // Noise: the encoder's slowest picture.
        std::mt19937 random(3);
        std::vector<std::vector<uint8_t>> frames(4, std::vector<uint8_t>(size_t(s.width * s.height * 4)));
        for (auto &f : frames)
            for (uint8_t &b : f)
                b = uint8_t(random());
        const std::vector<float> block(size_t(s.sampleRate / s.fps), 0.0f);
        int most = 0;
        for (int n = 0; n < 90; ++n) {
            QVERIFY(w->appendAudio(block.data(), int(block.size())));
            QVERIFY(w->appendVideo(frames[size_t(n) % frames.size()].data(), frames[0].size()));
            most = std::max(most, w->videoBacklog());
        }
        QVERIFY2(most <= 4, qPrintable(QStringLiteral("%1 frames held").arg(most)));
        QVERIFY(w->stop());
    }

    void killedKeepsFragments()
    {
        const QString path = QDir::homePath() + "/killed.mp4";
        Child child;
        QVERIFY(child.run(path, 4.0));
        QVERIFY2(child.proc.state() == QProcess::Running, child.lastLine.constData());
        child.proc.kill();
        QVERIFY(child.proc.waitForFinished());
        // What is on disk is the fragments written so far, their indexes with them.
        const RcFileTables cut = rcSampleTables(path);
        QVERIFY2(tableFaults(cut, child.written, true).isEmpty(), qPrintable(tableFaults(cut, child.written, true)));
        // The converter's copy of it holds all but the fragment that was being written.
        const QString converted = QDir::homePath() + "/killed-converted.mp4";
        RcRemux::Control control;
        QCOMPARE(RcRemux::copy(path, converted, true, true, control), RcRemux::Outcome::Done);
        const RcDiscovered d = rcDiscover(converted);
        QVERIFY(d.ok);
        QVERIFY(d.h264 && d.aac);
        QVERIFY2(d.seconds <= child.written + 0.1 && d.seconds >= child.written - kFragment - 0.2,
                 qPrintable(QStringLiteral("%1 of %2").arg(d.seconds).arg(child.written)));
    }

    void sizeLimitStops()
    {
        // The file size limit stands in for a full disk: the writer reports the failure and the
        // bytes already on disk still play.
        const QString path = QDir::homePath() + "/limited.mp4";
        Child child;
        QVERIFY(child.run(path, 60.0, {QStringLiteral("2500000")}));
        QCOMPARE(child.proc.state(), QProcess::NotRunning);
        QCOMPARE(child.proc.exitCode(), 3);
        QVERIFY2(child.lastLine.startsWith("failed"), child.lastLine.constData());
        QVERIFY(QFileInfo(path).size() <= 2500000);
        const RcDiscovered d = rcDiscover(path);
        QVERIFY(d.ok);
        QVERIFY(d.seconds > 0.5);
    }

    void unwritableFolder_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only folder") << "locked" << true;
        QTest::newRow("below a file") << "plainfile/sub" << false;
    }
    void unwritableFolder()
    {
        QFETCH(QString, dir);
        QFETCH(bool, readOnly);
        const QString full = QDir::homePath() + "/" + dir;
        if (readOnly) {
            QDir().mkpath(full);
            QFile::setPermissions(full, QFile::ReadOwner | QFile::ExeOwner);
            if (QFile probe(full + "/probe"); probe.open(QIODevice::WriteOnly))
                QSKIP("folder permissions do not bind this user");
        } else {
            QFile f(QDir::homePath() + "/plainfile");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QString error;
        auto w = RcWriter::start(full + "/x.mp4", {}, &error);
        QVERIFY(!w);
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(full + "/x.mp4"));
    }

    // Without an encoder the writer says so in words a person reads, and leaves no file. Last:
    // the encoder stays out of this process's registry.
    void noEncoderIsSaidSo()
    {
        gst_init(nullptr, nullptr);
        GstRegistry *registry = gst_registry_get();
        GstPluginFeature *encoder = gst_registry_lookup_feature(registry, "x264enc");
        QVERIFY(encoder);
        gst_registry_remove_feature(registry, encoder);
        gst_object_unref(encoder);
        const QString path = QDir::homePath() + "/no-encoder.mp4";
        QString error;
        auto w = RcWriter::start(path, {}, &error);
        QVERIFY(!w);
        QCOMPARE(error, QStringLiteral("This computer has no encoder for the recording."));
        QVERIFY(!QFile::exists(path));
    }
};

TANDRO_TEST_MAIN_CORE(TstRcWriter)
#include "tst_rc_writer.moc"
