// The stand-in service's recording media: a reply reads from disk only what it sends, its
// digest is the one taken when the file was stored, and a download counts once however many
// requests fetch it.
#include "DemoService.h"
#include "ProcessReads.h"
#include "RawHttp.h"
#include "ServiceRecordingsCloud.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString kRecording = QStringLiteral("rec-staff-0412"); // the owner's

} // namespace

class TestServiceRecordingsMedia : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    QTemporaryDir dir;
    QString owner;
    QString clip;
    QByteArray whole;

    quint16 port() const { return s->port(); }

    // A fresh link's path and query, as a player fetches it.
    QByteArray link()
    {
        const RawHttp::Answer a =
            RawHttp::json(port(), "POST", ("/v1/recordings/" + kRecording + "/media-link").toUtf8(), {}, owner);
        const QUrl url(a.json().value(QStringLiteral("url")).toString());
        return (url.path(QUrl::FullyEncoded) + u'?' + url.query(QUrl::FullyEncoded)).toUtf8();
    }

    int downloads()
    {
        return RawHttp::request(port(), "GET", ("/v1/recordings/" + kRecording + "/stats").toUtf8(),
                                "Authorization: Bearer " + owner.toUtf8() + "\r\n")
            .json()
            .value(QStringLiteral("totals"))
            .toObject()
            .value(QStringLiteral("downloads"))
            .toInt(-1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        clip = dir.filePath(QStringLiteral("lesson.mp4"));
        whole.resize(48 * 1024 * 1024);
        for (qsizetype i = 0; i < whole.size(); ++i)
            whole[i] = char((i * 2654435761u) >> 24);
        QFile f(clip);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(whole) == whole.size());
    }

    void init()
    {
        QString error;
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
        QVERIFY(ServiceRecordingsCloud::setMedia(*s, kRecording, clip));
        owner = loginToken(port(), QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        QVERIFY(!owner.isEmpty());
    }
    void cleanup() { s.reset(); }

    // Small ranges of a large file cost a little each: the file is not read again for its
    // digest, and the digest is still the whole file's.
    void aRangeReadsOnlyWhatItSends()
    {
        const QByteArray path = link();
        const QByteArray digest = QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex();
        const qint64 before = bytesRead();
        QVERIFY(before >= 0);
        for (int i = 0; i < 10; ++i) {
            const RawHttp::Answer a = RawHttp::request(port(), "GET", path, "Range: bytes=0-0\r\n");
            QCOMPARE(a.status, 206);
            QCOMPARE(a.body, whole.left(1));
            QCOMPARE(a.header("X-Checksum-Sha256"), digest);
        }
        const RawHttp::Answer mid = RawHttp::request(port(), "GET", path, "Range: bytes=40000000-40000099\r\n");
        QCOMPARE(mid.status, 206);
        QCOMPARE(mid.body, whole.mid(40000000, 100));
        QCOMPARE(mid.header("Content-Range"), "bytes 40000000-40000099/" + QByteArray::number(whole.size()));
        const qint64 read = bytesRead() - before;
        QVERIFY2(read < 4 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read for 11 small ranges").arg(read)));
    }

    // A reply without a range is the first piece, streamed from disk in full.
    void aWholeReplyIsTheFirstPiece()
    {
        const RawHttp::Answer a = RawHttp::request(port(), "GET", link());
        QCOMPARE(a.status, 206);
        QCOMPARE(a.body.size(), 8 * 1024 * 1024);
        QVERIFY(a.body == whole.left(a.body.size()));
        // A file gone since it was stored is not promised.
        QVERIFY(QFile::rename(clip, clip + QStringLiteral(".away")));
        const RawHttp::Answer gone = RawHttp::request(port(), "GET", link(), "Range: bytes=0-9\r\n");
        QVERIFY(QFile::rename(clip + QStringLiteral(".away"), clip));
        QCOMPARE(gone.status, 404);
    }

    // Asking for byte 0 again and again, with one link or several, is one download; a viewer
    // counts again once a link's lifetime has passed.
    void aDownloadCountsOnce()
    {
        QCOMPARE(downloads(), 0);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(RawHttp::request(port(), "GET", link() + "&dl=1", "Range: bytes=0-0\r\n").status, 206);
            QCOMPARE(RawHttp::request(port(), "GET", link() + "&dl=1", "Range: bytes=0-\r\n").status, 206);
        }
        QCOMPARE(downloads(), 1);
        // The rest of the file, and playing it, count nothing.
        QCOMPARE(RawHttp::request(port(), "GET", link() + "&dl=1", "Range: bytes=100-\r\n").status, 206);
        QCOMPARE(RawHttp::request(port(), "GET", link(), "Range: bytes=0-\r\n").status, 206);
        QCOMPARE(downloads(), 1);

        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(301);
        s->setClock([later] { return later; });
        QCOMPARE(RawHttp::request(port(), "GET", link() + "&dl=1", "Range: bytes=0-0\r\n").status, 206);
        QCOMPARE(downloads(), 2);
    }
};

TANDRO_TEST_MAIN(TestServiceRecordingsMedia)
#include "tst_service_recordings_media.moc"
