#include "RcDiscover.h"
#include "RcWriter.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <vector>

// The recording file as GStreamer reads it back: after a normal stop, after the writing
// process is killed, and after a file size limit stops the writer.

namespace {

constexpr double kFragment = 1.0;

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
        RcWriter::Settings s;
        s.width = 320;
        s.height = 180;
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

    void killedKeepsFragments()
    {
        const QString path = QDir::homePath() + "/killed.mp4";
        Child child;
        QVERIFY(child.run(path, 4.0));
        QVERIFY2(child.proc.state() == QProcess::Running, child.lastLine.constData());
        child.proc.kill();
        QVERIFY(child.proc.waitForFinished());
        const RcDiscovered d = rcDiscover(path);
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
};

TANDRO_TEST_MAIN_CORE(TstRcWriter)
#include "tst_rc_writer.moc"
