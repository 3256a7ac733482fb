/*
 * Downloads one recording from the local service with PgRecDownload and compares what lies on disk
 * afterwards with the clip the service was given. link() asks for a new media link, run() starts
 * the download under a fixed base name and waits for its end, and the tests look at the final file
 * and the ".part" file beside it. Service, sign-in and clip are set up once in initTestCase() and
 * shared, while each download gets its own temporary folder.
 */
#include "PgApi.h"
#include "PgRecDownload.h"
#include "RecWorld.h"
#include "TestEnv.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

// Downloading a recording: the file's name from its title, numbered when taken; a part left
// by an interrupted download goes on with a range request; the result is checked against the
// service's digest; a refused link keeps the part for later; a full disk and a part that does
// not match leave nothing under the final name.
class TestRecDownload : public QObject
{
    Q_OBJECT

    RecWorld m_world;
    // The bytes of the served clip, read once: the expected result of a download and the source of
    // the first 5000 bytes for the resume tests.
    QByteArray m_clip;

    // Needs a signed-in user. The last piece is joined with "&", so the service's link must
    // already carry a query.
    QString link()
    {
        const PgEnv env =
            QCoro::waitFor(PgApi::send(QStringLiteral("POST"), QStringLiteral("/recordings/rec-staff-0412/media-link"),
                                       QJsonValue(QJsonObject())));
        return QJsonDocument::fromJson(env.body).object().value(QStringLiteral("url")).toString() +
               QStringLiteral("&dl=1");
    }

    // Runs one download; the final path, or empty with the reason in `why`.
    static QString run(const QString &url, const QString &folder, QString *why = nullptr)
    {
        // The spy is attached before start(). Its wait() counts only signals that arrive while it
        // waits, so finished() has to come from the event loop and not from inside start().
        PgRecDownload dl;
        QSignalSpy done(&dl, &PgRecDownload::finished);
        if (!dl.start(url, folder, QStringLiteral("Tandro - Staff briefing - 2026-04-12")))
            return QStringLiteral("not started");
        // This text and "not started" are not empty on purpose: failures() expects an empty path
        // and prints whatever it got instead.
        if (!done.wait(10000))
            return QStringLiteral("timed out");
        if (why)
            *why = done.first().at(1).toString();
        return done.first().at(0).toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_world.start());
        m_world.signIn(RecWorld::kOwner);
        QFile f(m_world.clip());
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_clip = f.readAll();
    }

    void names_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << "Staff briefing"
                               << "Staff briefing";
        // Each run of characters not fit for a file name ends up as one blank: the colon, blank
        // and quote before "review" become a single one, and what trails after "draft" is dropped.
        QTest::newRow("path characters") << "Term 1/2: \"review\" <draft>|*?"
                                         << "Term 1 2 review draft";
        QTest::newRow("line break") << "Open\r\nday"
                                    << "Open day";
        QTest::newRow("dots and blanks") << " . . "
                                         << "Recording";
        QTest::newRow("empty") << ""
                               << "Recording";
        QTest::newRow("long") << QString(100, u'a') << QString(80, u'a');
        // The title has 82 characters. Cutting it to 80 leaves 79 letters and a dot, and the dot
        // is then dropped too, so trimming has to come after the cut.
        QTest::newRow("cut before a dot") << QString(79, u'a') + QStringLiteral(". b") << QString(79, u'a');
        // Leading dots stay, unlike trailing ones. With the slashes gone the text is one plain
        // name and no longer a path.
        QTest::newRow("parent folder") << "../../etc/passwd"
                                       << ".. .. etc passwd";
    }

    void names()
    {
        QFETCH(QString, title);
        QFETCH(QString, part);
        QCOMPARE(PgRecDownload::namePart(title), part);
    }

    void numbering()
    {
        QTemporaryDir dir;
        const QString base = QStringLiteral("Tandro - x - 2026-01-01");
        QCOMPARE(PgRecDownload::destination(dir.path(), base), dir.filePath(base + QStringLiteral(".mp4")));
        // Opening for writing creates the empty file, and that is enough for the name to count as
        // taken. The first file has no number, so the next are (2) and then (3).
        QFile(dir.filePath(base + QStringLiteral(".mp4"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(base + QStringLiteral(" (2).mp4"))).open(QIODevice::WriteOnly);
        QCOMPARE(PgRecDownload::destination(dir.path(), base), dir.filePath(base + QStringLiteral(" (3).mp4")));
    }

    void whole()
    {
        QTemporaryDir dir;
        const QString path = run(link(), dir.path());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Tandro - Staff briefing - 2026-04-12.mp4"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), m_clip);
        // A single file shows that no part stays beside the finished recording.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    // An earlier attempt left the first bytes: only the rest is asked for.
    void resumes()
    {
        QTemporaryDir dir;
        QFile part(dir.filePath(QStringLiteral("Tandro - Staff briefing - 2026-04-12.mp4.part")));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(m_clip.left(5000));
        // Closing writes the 5000 bytes out. Without it the download could find a shorter part and
        // ask for another range.
        part.close();
        m_world.service().clearRequests();
        const QString path = run(link(), dir.path());
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(f.readAll(), m_clip);
        QVERIFY(!part.exists());
        const auto asked =
            m_world.service().lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/recordings/rec-staff-0412/media"));
        QVERIFY(asked);
        // The part holds bytes 0 to 4999, so the request starts at 5000 and leaves the end open.
        QCOMPARE(asked->header("Range"), QByteArray("bytes=5000-"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("partKept");
        QTest::addColumn<QString>("reason");
        // A part with wrong content is removed, since going on from it would fail again each time.
        // The part behind an expired link is still good and is kept for a new link.
        QTest::newRow("part does not match") << "mismatch" << false << "does not match";
        QTest::newRow("expired link") << "expired" << true << "HTTP 403";
        QTest::newRow("disk full") << "full" << false << "could not be written";
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, partKept);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString partName = QStringLiteral("Tandro - Staff briefing - 2026-04-12.mp4.part");
        const QString url = link();
        // The link stands where the part is expected. Opening /dev/full works, but each write to
        // it reports that no space is left.
        if (kind == u"full") {
            // Every write into the part fails as on a full disk.
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(partName)));
        } else {
            QFile part(dir.filePath(partName));
            QVERIFY(part.open(QIODevice::WriteOnly));
            // Both parts are 5000 bytes long, so the download resumes the same way; only the check
            // of the complete file can tell the x bytes from the real ones.
            part.write(kind == u"mismatch" ? QByteArray(5000, 'x') : m_clip.left(5000));
        }
        if (kind == u"expired") {
            // The link was made before the clock moves, so by the service's time it is an hour old
            // when it is used.
            const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
            m_world.service().setClock([later] { return later; });
        }
        QString why;
        const QString path = run(url, folder, &why);
        // Put back before the checks, because a failing check leaves the function at once and
        // later tests would run with the late clock.
        m_world.service().setClock([] { return QDateTime::currentDateTimeUtc(); });
        QVERIFY2(path.isEmpty(), qPrintable(path));
        QVERIFY2(why.contains(reason), qPrintable(why));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Tandro - Staff briefing - 2026-04-12.mp4"))));
        QCOMPARE(QFileInfo::exists(QDir(folder).filePath(partName)), partKept);
        // anyRunning() belongs to the class and not to one download, so a failed download must not
        // stay counted after it ends.
        QVERIFY(!PgRecDownload::anyRunning());
    }
};

TANDRO_TEST_MAIN(TestRecDownload)
#include "tst_rec_download.moc"
