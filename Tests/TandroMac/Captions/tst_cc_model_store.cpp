/*
 * Drives CcModelStore over real HTTP on the loopback address and checks the files it leaves, the
 * signals it sends and the log lines it writes. initTestCase() reads the model, starts one service
 * for the whole run and publishes the same bytes under four names; each test then builds its own
 * store from row(), threeRows() or the catalogue. The model folder and the service's faults and
 * request log outlive a store, so init() clears them before each test and each data row. Single
 * downloads mostly end in the string runDownload() returns, while the background fetch is judged
 * by the lines AutoLog reads, which needs its mark set before autoFetch() is called.
 */
#include "CcModelStore.h"
#include "ServiceCaptionModels.h"
#include "TandroService.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// The speech model store against the stand-in service serving a generated model file: a whole
// download, a cut one resumed, the server's refusals, a wrong digest, removal, and the
// background fetch with its order, retries, stops and the user's wish.

namespace {

// Empty when the file cannot be opened; the size check in initTestCase() turns that into a failure
// before any test uses the bytes.
QByteArray served()
{
    QFile f(QStringLiteral(CC_SERVED_MODEL));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// toHex() writes lower case, the form the catalogue test also demands of the published digests.
QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The background fetch's log lines from a mark on, each from "auto download: " on.
class AutoLog
{
public:
    // Flushes first, so that lines still waiting to be written land before the mark and are not
    // counted as new. A log file that does not exist yet has size 0, which makes the mark its
    // beginning.
    void mark()
    {
        TdxLog::flush();
        m_start = QFileInfo(TdxPaths::logFile()).size();
    }
    // Reads the file again from the mark at each call, so it can be polled while the fetch runs.
    // Whatever stands before the key in a line is dropped, and lines without the key are passed
    // over. An unreadable log gives an empty list.
    QStringList lines() const
    {
        TdxLog::flush();
        QFile log(TdxPaths::logFile());
        QStringList out;
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_start))
            return out;
        const QString key = QStringLiteral("local captions: auto download: ");
        for (const QByteArray &raw : log.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const qsizetype at = line.indexOf(key);
            if (at >= 0)
                out.append(line.mid(at + key.size()));
        }
        return out;
    }
    // Matches both "ended" and "ended (stopped by the user)". The empty check comes first because
    // last() must not be called on an empty list.
    bool ended() const
    {
        const QStringList all = lines();
        return !all.isEmpty() && all.last().startsWith(u"ended");
    }

private:
    // Byte offset into the log file; 0 reads it from the start.
    qint64 m_start = 0;
};

} // namespace

class TstCcModelStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> m_service;
    // The served bytes, kept in memory as the reference for every size and digest the tests
    // expect.
    QByteArray m_model;
    QUrl m_deadSource;
    QTemporaryDir m_served;

    // Usable once initTestCase() has created the service and made it listen, as the port comes
    // from there.
    QUrl serviceRoot() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port())); }

    // Describes the served file under one of its four names. The copies differ in name alone, so
    // one digest and one size hold for every prefix; an unknown prefix would name a file the
    // service does not have.
    CcModelInfo row(const QString &prefix = {}) const
    {
        const QString file = prefix + QFileInfo(QStringLiteral(CC_SERVED_MODEL)).fileName();
        return {QStringLiteral("test"), QStringLiteral("Test"), file, QStringLiteral("/downloads/models/") + file,
                digestOf(m_model), m_model.size()};
    }

    // Three models the service serves under their own names, as the catalogue's three.
    QList<CcModelInfo> threeRows() const
    {
        // The order fixes the indexes the tests use: 0 base, 1 small, 2 turbo.
        QList<CcModelInfo> rows;
        for (const char *id : {"base", "small", "turbo"}) {
            CcModelInfo r = row(QString::fromLatin1(id) + u'-');
            r.id = QString::fromLatin1(id);
            rows.append(r);
        }
        return rows;
    }

    // Runs one download to its end; the error it ended with.
    static QString runDownload(CcModelStore &store, int index)
    {
        // The spy is attached before the download starts, and isEmpty() is looked at before
        // waiting: if finished came during download() itself, wait() would sit out its 20 s for a
        // second signal.
        QSignalSpy done(&store, &CcModelStore::finished);
        store.download(index);
        if (done.isEmpty() && !done.wait(20000))
            return QStringLiteral("(no end)");
        // An empty string means success. The "(no end)" above equals no expected message, so a
        // timeout shows up in the caller's comparison.
        return done.first().at(1).toString();
    }

private slots:
    void initTestCase()
    {
        m_model = served();
        QVERIFY(m_model.size() > 1000000);
        m_service = std::make_unique<TandroService>();
        QVERIFY(m_service->open(QStringLiteral(":memory:")));
        // The resume, skip and "sends nothing" checks read the requests recorded from here on.
        m_service->keepRequestLog();
        QVERIFY(m_service->listen() != 0);
        const QString name = QFileInfo(QStringLiteral(CC_SERVED_MODEL)).fileName();
        // The bare name is for row() without a prefix, the other three for threeRows().
        for (const QString &prefix : {QString(), QStringLiteral("base-"), QStringLiteral("small-"), QStringLiteral("turbo-")})
            QVERIFY(QFile::copy(QStringLiteral(CC_SERVED_MODEL), m_served.filePath(prefix + name)));
        ServiceCaptionModels::setFolder(*m_service, m_served.path());
        // A second of the background fetch's waiting lasts a millisecond here.
        qputenv("TANDRO_MODEL_WAIT_MS", "1");
        // Listening reserves a free port; the server object closes when this function returns, so
        // connections to that address are then refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_deadSource = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    }

    // Qt Test runs this before every test function and every data row, so a fault, a partial or an
    // installed model from one case cannot change the next.
    void init()
    {
        m_service->clearFaults();
        m_service->clearRequests();
        QDir(CcModelStore::modelDir()).removeRecursively();
    }

    void wholeDownload()
    {
        CcModelStore store({row()}, {serviceRoot(), m_deadSource});
        QSignalSpy progress(&store, &CcModelStore::progress);
        QCOMPARE(runDownload(store, 0), QString());
        QVERIFY(progress.size() >= 2);
        // Argument 1 of progress is the number of bytes so far, which must reach the full size by
        // the last signal.
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(m_model.size()));
        QVERIFY(store.modelOnDisk(0));
        QVERIFY(store.isVerified(0));
        QVERIFY(!QFile::exists(store.modelPath(0, true)));
        QCOMPARE(store.downloadingModel(), -1);
        QVERIFY(store.modelPath(0, false).startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        // Asking again for a model that is there sends nothing.
        m_service->clearRequests();
        // No finished signal is awaited here: the store must be idle as soon as the call returns.
        store.download(0);
        QCOMPARE(store.downloadingModel(), -1);
        QVERIFY(m_service->requests().isEmpty());
    }

    void cutHalfwayThenResumed()
    {
        CcModelStore store({row()}, {serviceRoot(), m_deadSource});
        const qint64 half = m_model.size() / 2;
        // Half the file is sent before the connection is cut, so the partial's exact size is known
        // in advance.
        ServiceCaptionModels::cutNextAfter(*m_service, half);
        QCOMPARE(runDownload(store, 0), QStringLiteral("The download stopped. Try again - it continues where it stopped."));
        QVERIFY(!store.modelOnDisk(0));
        QCOMPARE(CcModelStore::fileSize(store.modelPath(0, true)), half);
        QCOMPARE(store.downloadError(), QStringLiteral("The download stopped. Try again - it continues where it stopped."));
        QCOMPARE(store.downloadErrorModel(), 0);

        // Forgets the first, cut request, so that lastRequest() below can only find the one that
        // resumes.
        m_service->clearRequests();
        QCOMPARE(runDownload(store, 0), QString());
        const auto asked = m_service->lastRequest(QStringLiteral("GET"), QStringLiteral("/downloads/models/") + row().file);
        QVERIFY(asked);
        // Byte offsets start at 0, so the bytes held are 0 to half - 1 and the next one wanted is
        // half. With 1000 bytes held the header is "bytes=1000-".
        QCOMPARE(asked->header("range"), "bytes=" + QByteArray::number(half) + '-');
        QVERIFY(store.modelOnDisk(0));
        QFile installed(store.modelPath(0, false));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        // The digest of the whole file shows that the second part was joined at the right place;
        // the size alone would not.
        QCOMPARE(digestOf(installed.readAll()), row().sha256);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        // Compared with CcModelStore::fileSize(), which gives -1 for a file that is not there.
        // Each row expects that: the partial is either deleted or has become the installed model.
        QTest::addColumn<qint64>("partAfter"); // -1 none
        QTest::newRow("wrong digest: deleted, user told")
            << "digest" << "The downloaded speech model was damaged and has been deleted. Try again." << qint64(-1);
        QTest::newRow("server error on both sources")
            << "500" << "The speech model could not be downloaded (the server answered 500)." << qint64(-1);
        QTest::newRow("announced length differs")
            << "longer" << "That server answered with something else than the speech model." << qint64(-1);
        // The first source deletes the partial and the second starts from zero.
        QTest::newRow("resume point past the server's end")
            << "416" << "That server answered with something else than the speech model." << qint64(-1);
        // An empty error means the download must succeed, here after the useless partial has been
        // thrown away.
        QTest::newRow("partial larger than the model is dropped") << "oversized part" << "" << qint64(-1);
        QTest::newRow("complete partial is only verified") << "complete part" << "" << qint64(-1);
        QTest::newRow("no digest known") << "no digest" << "The speech model could not be downloaded." << qint64(-1);
    }
    void refused()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        QFETCH(qint64, partAfter);
        CcModelInfo info = row();
        // init() has removed the folder, and the partial has to be written before the store
        // exists.
        QDir().mkpath(CcModelStore::modelDir());
        // Built by hand because there is no store to ask yet; it must stay the same path as
        // modelPath(0, true) or the prepared partials go unnoticed.
        const QString part = CcModelStore::modelDir() + QLatin1Char('/') + info.file + QStringLiteral(".part");
        // QVERIFY leaves just the lambda here, though the test is still marked as failed. The file
        // closes on return, so the bytes are on disk before the store looks.
        auto writePart = [&](const QByteArray &bytes) {
            QFile f(part);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (setup == u"digest")
            info.sha256 = QString(64, u'0');
        if (setup == u"no digest")
            info.sha256.clear();
        if (setup == u"500")
            m_service->injectFault(QStringLiteral("GET"), QStringLiteral("/downloads/models/") + info.file, {500, "{}", 0, -1});
        if (setup == u"longer")
            info.bytes -= 1; // the server announces one byte more than the model has
        // With a model of 1000 bytes the row claims 1010 and the partial holds 1000, so the store
        // asks from byte 1000 while the server's last is 999. The second source then starts from
        // zero and announces 1000 instead of 1010, which gives the expected error.
        if (setup == u"416") {
            info.bytes += 10; // the partial holds all the server has
            writePart(m_model);
        }
        if (setup == u"oversized part")
            writePart(m_model + QByteArray(5, 'x'));
        // The partial has exactly the size in the row, so nothing is left to fetch and the digest
        // check alone decides.
        if (setup == u"complete part")
            writePart(m_model);
        // Both sources are the stand-in, so the second one's answer is the one reported.
        CcModelStore store({info}, {serviceRoot(), serviceRoot()});
        m_service->clearRequests();
        const QString got = runDownload(store, 0);
        QCOMPARE(got, error);
        // The model may be installed only when no error was reported; the two must agree in every
        // row.
        QCOMPARE(store.modelOnDisk(0), error.isEmpty());
        QCOMPARE(CcModelStore::fileSize(part), partAfter);
        if (setup == u"complete part")
            QVERIFY(m_service->requests().isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(store.downloadError(), error);
            QVERIFY(!QFile::exists(store.modelPath(0, false)));
        }
    }

    void removal()
    {
        CcModelStore store({row()}, {serviceRoot(), m_deadSource});
        QCOMPARE(runDownload(store, 0), QString());
        // A finished download leaves no partial, so one is made by hand to show that removal takes
        // both files.
        QFile part(store.modelPath(0, true));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write("x");
        part.close();
        // The store has one row, so index 5 is out of range and must be refused.
        QVERIFY(!store.removeModel(5));
        QVERIFY(store.removeModel(0));
        QVERIFY(!QFile::exists(store.modelPath(0, false)));
        QVERIFY(!QFile::exists(store.modelPath(0, true)));
        QVERIFY(!store.isVerified(0));

        // Not while that very model downloads.
        QSignalSpy done(&store, &CcModelStore::finished);
        store.download(0);
        // The download counts as running as soon as download() returns, before the event loop has
        // turned, so the removal below is refused without waiting for data.
        QCOMPARE(store.downloadingModel(), 0);
        QVERIFY(!store.removeModel(0));
        QVERIFY(done.wait(20000));
        QVERIFY(store.modelOnDisk(0));
    }

    void stopKeepsThePartial()
    {
        CcModelStore store({row()}, {serviceRoot(), m_deadSource});
        QSignalSpy done(&store, &CcModelStore::finished);
        // Stops from inside the store's own progress signal, when some bytes have already arrived;
        // that is why the partial must be larger than zero afterwards.
        connect(&store, &CcModelStore::progress, &store, [&store] { store.stop(); });
        store.download(0);
        QVERIFY(done.wait(20000));
        // A stop is reported through finished as "cancelled", but it is not an error to show, so
        // downloadError() stays empty.
        QCOMPARE(done.first().at(1).toString(), QStringLiteral("cancelled"));
        QCOMPARE(store.downloadError(), QString());
        QVERIFY(!store.modelOnDisk(0));
        QVERIFY(CcModelStore::fileSize(store.modelPath(0, true)) > 0);
    }

    void autoFetch_data()
    {
        // Two cores leave turbo out and four include it; the rows do not test three.
        QTest::addColumn<int>("cores");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("expected"); // b, s, t: the three files; m: their size in MB
        QTest::newRow("two cores: base and small, in order") << 2 << "" << QStringList{
            "b (m MB)", "b is ready (sha256 verified)", "s (m MB)", "s is ready (sha256 verified)", "ended"};
        QTest::newRow("four cores: turbo too") << 4 << "" << QStringList{
            "b (m MB)", "b is ready (sha256 verified)", "s (m MB)", "s is ready (sha256 verified)",
            "t (m MB)", "t is ready (sha256 verified)", "ended"};
        QTest::newRow("a present model is skipped") << 4 << "small present" << QStringList{
            "b (m MB)", "b is ready (sha256 verified)", "t (m MB)", "t is ready (sha256 verified)", "ended"};
        QTest::newRow("the user's wish is served next") << 4 << "wish turbo" << QStringList{
            "b (m MB)", "b is ready (sha256 verified)", "t (m MB)", "t is ready (sha256 verified)",
            "s (m MB)", "s is ready (sha256 verified)", "ended"};
        QTest::newRow("a user's stop ends the fetch") << 4 << "stop" << QStringList{
            "b (m MB)", "stopped by the user (the partial file is kept)", "ended (stopped by the user)"};
        QTest::newRow("a failure is tried again after its pause") << 2 << "fails once" << QStringList{
            "b (m MB)",
            "b failed: The speech model could not be downloaded (the server answered 500). - next try in 30 s",
            "b (m MB), try 2", "b is ready (sha256 verified)", "s (m MB)", "s is ready (sha256 verified)", "ended"};
        const QString offline = QStringLiteral(
            "failed: The speech model could not be downloaded. Check the internet connection and try again.");
        // The pauses add up to 30 + 120 + 600 + 1800 = 2550 s a model, about 2.6 s at a
        // millisecond each, so both models fit in the 60 s the test waits.
        QTest::newRow("four tries each, then the next model") << 2 << "offline" << QStringList{
            "b (m MB)", "b " + offline + " - next try in 30 s", "b (m MB), try 2", "b " + offline + " - next try in 120 s",
            "b (m MB), try 3", "b " + offline + " - next try in 600 s", "b (m MB), try 4",
            "b " + offline + " - next try in 1800 s", "s (m MB)", "s " + offline + " - next try in 30 s",
            "s (m MB), try 2", "s " + offline + " - next try in 120 s", "s (m MB), try 3",
            "s " + offline + " - next try in 600 s", "s (m MB), try 4", "s " + offline + " - next try in 1800 s",
            "ended"};
    }
    void autoFetch()
    {
        QFETCH(int, cores);
        QFETCH(QString, setup);
        QFETCH(QStringList, expected);
        const QList<CcModelInfo> rows = threeRows();
        const QList<QUrl> sources = setup == u"offline" ? QList<QUrl>{m_deadSource, m_deadSource}
                                                         : QList<QUrl>{serviceRoot(), serviceRoot()};
        CcModelStore store(rows, sources);
        // Set before autoFetch(), so the list of models follows from the data row and not from the
        // machine the test runs on.
        store.setActiveCores(cores);
        if (setup == u"small present") {
            QVERIFY(QDir().mkpath(CcModelStore::modelDir()));
            // Placed under its final name with the right content, as an earlier download would
            // have left it.
            QVERIFY(QFile::copy(QStringLiteral(CC_SERVED_MODEL), store.modelPath(1, false)));
        }
        // The count of 2 is used up by the first try, one request to each source, so the second
        // try gets the real file.
        if (setup == u"fails once") // both sources of the first try
            m_service->injectFault(QStringLiteral("GET"), QStringLiteral("/downloads/models/") + rows.at(0).file,
                                   {500, "{}", 0, 2});
        // progress comes several times in a download; these flags make the stop or the wish happen
        // once.
        bool stopped = false;
        bool wished = false;
        connect(&store, &CcModelStore::progress, &store, [&](int index) {
            if (setup == u"stop" && !stopped) {
                stopped = true;
                store.stop();
            }
            // Asks for turbo while base is still downloading. The running download goes on and
            // turbo moves ahead of small.
            if (setup == u"wish turbo" && index == 0 && !wished) {
                wished = true;
                store.download(2);
            }
        });
        // Failures of the background fetch belong in the log alone. Any error visible at a changed
        // signal is collected, and the list must stay empty even in the offline row.
        QStringList shownErrors;
        connect(&store, &CcModelStore::changed, &store, [&] {
            if (!store.downloadError().isEmpty() || store.downloadErrorModel() != -1)
                shownErrors.append(store.downloadError());
        });
        AutoLog log;
        log.mark();
        m_service->clearRequests();
        store.autoFetch();
        store.autoFetch(); // once a run
        QVERIFY(store.autoRunning());
        QVERIFY2(TestEnv::waitFor([&] { return log.ended(); }, 60000), qPrintable(log.lines().join(u'\n')));

        QStringList want;
        // Adding half a megabyte (524288) before the division rounds to the nearest: 1500000 bytes
        // give 1, 1600000 give 2.
        const QString mb = QString::number((m_model.size() + 524288) / 1048576);
        for (QString line : expected) {
            line.replace(QStringLiteral("m MB"), mb + QStringLiteral(" MB"));
            // The space in each key keeps "stopped by the user" from being taken for the small
            // model. mid(1) drops the letter and keeps that space, so "b is ready" becomes the
            // file name followed by " is ready".
            for (const auto &[key, index] : {std::pair{u"b ", 0}, std::pair{u"s ", 1}, std::pair{u"t ", 2}})
                if (line.startsWith(key))
                    line = rows.at(index).file + line.mid(1);
            want.append(line);
        }
        // Compares the whole list in order, so an extra line, such as one from the second
        // autoFetch() call, fails too.
        QCOMPARE(log.lines(), want);
        QVERIFY2(shownErrors.isEmpty(), qPrintable(shownErrors.join(u'\n')));
        // Still true after "ended": it tells that the fetch was started in this run, not that it
        // is at work.
        QVERIFY(store.autoRunning());
        for (int i = 0; i < rows.size(); ++i) {
            const QString ready = rows.at(i).file + QStringLiteral(" is ready (sha256 verified)");
            QCOMPARE(store.modelOnDisk(i), want.contains(ready) || (setup == u"small present" && i == 1));
        }
        if (setup == u"small present")
            QVERIFY(!m_service->lastRequest(QStringLiteral("GET"), QStringLiteral("/downloads/models/") + rows.at(1).file));
        if (setup == u"stop")
            QVERIFY(CcModelStore::fileSize(store.modelPath(0, true)) > 0);
        // Skipped for the stop and offline rows, where base was never installed and there is
        // nothing to remove.
        if (store.modelOnDisk(0)) {
            // Once a run: a later start would fetch the removed model as soon as its first
            // 20 s (20 ms here) had passed, before a timer started after it fires.
            QVERIFY(store.removeModel(0));
            log.mark();
            store.autoFetch();
            QTimer after;
            after.setSingleShot(true);
            QSignalSpy passed(&after, &QTimer::timeout);
            after.start(21);
            QVERIFY(passed.wait(5000));
            QCOMPARE(log.lines(), QStringList());
            QCOMPARE(store.downloadingModel(), -1);
        }
    }

    // Before the background fetch has started, a request made during a download is dropped,
    // so the fetch started later does not serve it.
    void wishDroppedWithoutTheFetch()
    {
        CcModelStore store(threeRows(), {serviceRoot(), serviceRoot()});
        // With two cores the fetch leaves turbo out by itself, so turbo on disk at the end could
        // only come from a remembered wish.
        store.setActiveCores(2);
        QSignalSpy done(&store, &CcModelStore::finished);
        store.download(0);
        // Made while base is downloading; unlike the "wish turbo" row of autoFetch(), no fetch is
        // there to take it up.
        store.download(2);
        QVERIFY(done.wait(20000));
        QVERIFY(store.modelOnDisk(0));
        AutoLog log;
        log.mark();
        store.autoFetch();
        QVERIFY2(TestEnv::waitFor([&] { return log.ended(); }, 60000), qPrintable(log.lines().join(u'\n')));
        QVERIFY(store.modelOnDisk(1));
        QVERIFY(!store.modelOnDisk(2));
    }

    void catalogue()
    {
        const auto rows = CcModelStore::catalogue();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(2).file, QStringLiteral("ggml-large-v3-turbo-q5_0.bin"));
        CcModelStore store(rows, CcModelStore::catalogueSources());
        QCOMPARE(store.indexOf(QStringLiteral("small")), 1);
        // An unknown id falls back to the first row instead of giving -1.
        QCOMPARE(store.indexOf(QStringLiteral("nothing")), 0);
        // A path for an index out of range also falls back to the first row, whereas removeModel()
        // refuses such an index.
        QVERIFY(store.modelPath(9, false).endsWith(u"/Tandro/models/ggml-base-q5_1.bin"));
        // Every row carries the published digest of its file, so each can be fetched and checked.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        QStringList digests;
        for (const CcModelInfo &r : rows) {
            QVERIFY2(hex.match(r.sha256).hasMatch(), qPrintable(r.file));
            digests.append(r.sha256);
        }
        // A digest copied into two rows by mistake would shorten the list and fail the size check.
        digests.removeDuplicates();
        QCOMPARE(digests.size(), rows.size());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
TANDRO_TEST_MAIN_CORE(TstCcModelStore)
#include "tst_cc_model_store.moc"
