// The background library: its table and keys, which files count as present, the settings a
// choice writes, the one fill from the stand-in service, downloads that must leave nothing
// behind, the grid's sections, and the camera path taking a library picture.
#include "FxEngine.h"
#include "MtBgLibrary.h"
#include "MtBgLibraryModel.h"
#include "SettingsStore.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// The tiles of the library grid's shown section at `at`.
QList<QVariantMap> tilesAt(const MtBgLibraryModel &model, int at)
{
    // Each section row carries its tiles as a QObject pointer inside a QVariant. When the cast
    // gives null the loop does not run and the caller gets an empty list, so the waits below can
    // use value(0) on the result without checking its size.
    const auto *tiles = qobject_cast<ShRowModelBase *>(model.sections()->get(at).value("tiles").value<QObject *>());
    QList<QVariantMap> out;
    for (int i = 0; tiles && i < tiles->count(); ++i)
        out << tiles->get(i);
    return out;
}

} // namespace

// The tests work on process-wide state: the library folder, MtBgLibrary's own state, SettingsStore
// and the Api base address. init() puts back the folder, the library and the two background
// settings before each data row, but not the Api base, so a test that reaches the network sets up
// its own server or address first.
class TestBgLibrary : public QObject
{
    Q_OBJECT

    static void writeBytes(const QString &path, qint64 size)
    {
        // The folder may be gone after clearFolder(), so it is made again. The bytes are no JPEG,
        // and the tests still expect such a file to count as present: size decides, not content. A
        // failed QVERIFY leaves only this helper, so the calling test runs on.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }

    static void clearFolder() { QDir(MtBgLibrary::dir()).removeRecursively(); }

    static QString pic(const QString &id) { return MtBgLibrary::dir() + u'/' + id + QStringLiteral(".jpg"); }
    static QString thumb(const QString &id) { return MtBgLibrary::dir() + u'/' + id + QStringLiteral(".thumb.jpg"); }

private slots:
    void init()
    {
        clearFolder();
        MtBgLibrary::resetForTests();
        SettingsStore::shared().setValue(QStringLiteral("bgMode"), 0);
        SettingsStore::shared().setValue(QStringLiteral("bgImage"), QString());
    }

    void find_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("section");
        QTest::newRow("a picture") << "lib:ad-beach"
                                   << "Beach" << int(MtBgSection::adventure);
        QTest::newRow("the first row") << "lib:in-living"
                                       << "Living room" << int(MtBgSection::indoors);
        QTest::newRow("the last row") << "lib:ar-tiles"
                                      << "Blue tiles" << int(MtBgSection::artistic);
        // From here on the keys must fail: the prefix has to stand at the very start, and what
        // follows must equal an id exactly, case included.
        QTest::newRow("no prefix") << "ad-beach"
                                   << "" << -1;
        QTest::newRow("prefix alone") << "lib:"
                                      << "" << -1;
        QTest::newRow("other case") << "lib:AD-BEACH"
                                    << "" << -1;
        QTest::newRow("prefix inside") << "builtin:lib:ad-beach"
                                       << "" << -1;
        QTest::newRow("a path") << "lib:../ad-beach"
                                << "" << -1;
    }
    void find()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(int, section);
        const auto e = MtBgLibrary::find(key);
        QCOMPARE(e.has_value(), section >= 0);
        if (e) {
            QCOMPARE(e->name, name);
            QCOMPARE(int(e->section), section);
        }
    }

    void tableAndSections()
    {
        // Other expected numbers follow from this one: the fill test counts 20 changed signals,
        // one picture being there already, and 42 files, which is 21 pictures and 21 thumbnails. A
        // new table row moves all three.
        QCOMPARE(MtBgLibrary::entries().size(), 21);
        QVERIFY(MtBgLibrary::sectionOf(3).has_value());
        QVERIFY(!MtBgLibrary::sectionOf(4).has_value());
        QVERIFY(!MtBgLibrary::sectionOf(-1).has_value());
    }

    void presence_data()
    {
        QTest::addColumn<qint64>("thumbBytes");
        QTest::addColumn<qint64>("pictureBytes");
        QTest::addColumn<QString>("forThumb");   // "thumb", "picture" or ""
        QTest::addColumn<QString>("forPicture");
        // Both limits are exclusive: 1025 and 51201 bytes are the smallest sizes that count, while
        // files of 1024 and 51200 bytes are treated as missing.
        QTest::newRow("both present") << qint64(1025) << qint64(51201) << "thumb"
                                      << "picture";
        // Asking for the thumbnail falls back to the picture when only the picture counts. The
        // reverse does not hold: in the next row a missing picture is not replaced by the
        // thumbnail.
        QTest::newRow("thumbnail of exactly 1024 bytes") << qint64(1024) << qint64(51201) << "picture"
                                                         << "picture";
        QTest::newRow("picture of exactly 51200 bytes") << qint64(1025) << qint64(51200) << "thumb"
                                                        << "";
        QTest::newRow("both missing") << qint64(0) << qint64(0) << ""
                                      << "";
    }
    void presence()
    {
        QFETCH(qint64, thumbBytes);
        QFETCH(qint64, pictureBytes);
        QFETCH(QString, forThumb);
        QFETCH(QString, forPicture);
        if (thumbBytes)
            writeBytes(thumb("ar-waves"), thumbBytes);
        if (pictureBytes)
            writeBytes(pic("ar-waves"), pictureBytes);
        const auto path = [](const QString &which) {
            return which == QLatin1String("thumb")     ? thumb("ar-waves")
                   : which == QLatin1String("picture") ? pic("ar-waves")
                                                       : QString();
        };
        QCOMPARE(MtBgLibrary::fileFor("lib:ar-waves", true), path(forThumb));
        QCOMPARE(MtBgLibrary::fileFor("lib:ar-waves", false), path(forPicture));
        QCOMPARE(MtBgLibrary::fileFor("ar-waves", true), QString());
    }

    void choose_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("bgMode");
        QTest::addColumn<QString>("bgImage");
        // choose() starts each row from mode 1 and picture "old", so "old" in the last column
        // means the picture setting was left alone. Only mode 2 with a picture writes it; mode 2
        // without one ends as 0, and so do modes 7 and 0.
        QTest::newRow("blur keeps the picture") << 1 << "lib:ad-beach" << 1 << "old";
        QTest::newRow("a picture") << 2 << "lib:ad-beach" << 2 << "lib:ad-beach";
        QTest::newRow("picture mode without one") << 2 << "" << 0 << "old";
        QTest::newRow("another mode") << 7 << "lib:ad-beach" << 0 << "old";
        QTest::newRow("off") << 0 << "lib:ad-beach" << 0 << "old";
    }
    void choose()
    {
        QFETCH(int, mode);
        QFETCH(QString, image);
        SettingsStore &s = SettingsStore::shared();
        s.setValue(QStringLiteral("bgMode"), 1);
        s.setValue(QStringLiteral("bgImage"), QStringLiteral("old"));
        MtBgLibrary::chooseBackground(SettingsStore::shared(), mode, image);
        // The fallback of -1 keeps a missing setting from passing as mode 0.
        QTEST(int(s.intValue(QStringLiteral("bgMode"), -1)), "bgMode");
        QTEST(s.stringValue(QStringLiteral("bgImage"), QString()), "bgImage");
    }

    void fillFromTheService()
    {
        ShellService service;
        QVERIFY(service.start());
        // One picture is there already: it is kept, and only its thumbnail is fetched.
        writeBytes(pic("in-city"), 60000);
        QSignalSpy changed(&MtBgLibrary::notifier(), &MtBgLibrary::changed);
        QSignalSpy finished(&MtBgLibrary::notifier(), &MtBgLibrary::fillFinished);
        // The second call comes straight after the first and must not start a second fill: the
        // beach picture is requested once and fillFinished comes once.
        MtBgLibrary::fetchMissing();
        MtBgLibrary::fetchMissing();
        QVERIFY(finished.wait(60000));
        QCOMPARE(changed.size(), 20);
        for (const MtBgEntry &e : MtBgLibrary::entries()) {
            QVERIFY2(MtBgLibrary::picturePresent(e), qPrintable(e.id));
            QCOMPARE(MtBgLibrary::fileFor("lib:" + e.id, true), thumb(e.id));
        }
        QCOMPARE(QFileInfo(pic("in-city")).size(), qint64(60000));
        QImage beach(pic("ad-beach"));
        QCOMPARE(beach.size(), QSize(1280, 720));
        QCOMPARE(service.count("GET", "/v1/backgrounds/in-city.jpg"), 0);
        QCOMPARE(service.count("GET", "/v1/backgrounds/ad-beach.jpg"), 1);
        // Once per process: a later call starts nothing.
        const int before = int(service.service().requests().size());
        MtBgLibrary::fetchMissing();
        // A stray fetch would go out through the event loop, so it gets a moment to show up before
        // the requests are counted again.
        QTest::qWait(50);
        QCOMPARE(int(service.service().requests().size()), before);
        QCOMPARE(finished.size(), 1);
        // Nothing but the pictures and thumbnails was written to the folder.
        QCOMPARE(QDir(MtBgLibrary::dir()).entryList(QDir::Files).size(), 42);
    }

    void serviceRefusesNamesOutsideTheTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown id") << "xx-nothing.jpg";
        QTest::newRow("other type") << "ad-beach.png";
        QTest::newRow("bare id") << "ad-beach";
        QTest::newRow("traversal") << "..%2Fdemo.json";
        QTest::newRow("shorter than a suffix") << "0";
        QTest::newRow("suffix cut short") << "jpg";
    }
    void serviceRefusesNamesOutsideTheTable()
    {
        ShellService service;
        QVERIFY(service.start());
        QFETCH(QString, name);
        const Api::Result r = QCoro::waitFor(Api::call("GET", "/backgrounds/" + name, std::nullopt, QString()));
        QVERIFY(!r);
        QCOMPARE(r.error().failure.status, 404);
    }

    // A good status with too few bytes, or an error status, leaves no file behind and keeps the old one.
    void badDownloadsLeaveNothing_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("bytes");
        // The two rows fail for different reasons: 1000 bytes is under the picture limit despite
        // the good status, while 80000 bytes would be enough, so only the status can refuse it.
        QTest::newRow("200 with 1000 bytes") << QByteArray("200 OK") << 1000;
        QTest::newRow("500 with a big body") << QByteArray("500 Internal Server Error") << 80000;
    }
    void badDownloadsLeaveNothing()
    {
        QFETCH(QByteArray, status);
        QFETCH(int, bytes);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket *c = server.nextPendingConnection();
            connect(c, &QTcpSocket::readyRead, c, [c, status, bytes] {
                // The request is read and dropped, as every path gets the same answer.
                // disconnectFromHost() still sends what is waiting to be written before it closes.
                c->readAll();
                c->write("HTTP/1.1 " + status + "\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                         QByteArray::number(bytes) + "\r\nConnection: close\r\n\r\n" + QByteArray(bytes, 'j'));
                c->disconnectFromHost();
            });
        });
        Api::setBase(QStringLiteral("http://127.0.0.1:%1/v1").arg(server.serverPort()));
        // At 100 bytes the old file does not count as present, so fetchOne() has to go to the
        // network instead of returning early, and the unchanged size afterwards shows that a
        // failed download did not touch it.
        writeBytes(pic("ad-lake"), 100);
        const auto e = MtBgLibrary::find("lib:ad-lake");
        QVERIFY(!QCoro::waitFor(MtBgLibrary::fetchOne(*e)));
        QCOMPARE(QFileInfo(pic("ad-lake")).size(), qint64(100));
        // The full listing is compared so that a leftover partial or temporary file fails the test
        // too.
        QCOMPARE(QDir(MtBgLibrary::dir()).entryList(QDir::Files), QStringList{"ad-lake.jpg"});
    }

    // An answer past the size cap is refused, whether its length is declared or it simply
    // streams on until the connection closes; nothing is written.
    void oversizedDownloadIsRefused_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("declared length") << true;
        QTest::newRow("no length, streamed until closed") << false;
    }
    void oversizedDownloadIsRefused()
    {
        QFETCH(bool, declared);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const qint64 size = MtBgLibrary::kMaxBytes + 1;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket *c = server.nextPendingConnection();
            connect(c, &QTcpSocket::readyRead, c, [c, size, declared] {
                c->readAll();
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n";
                // Without a declared length the close marks the end of the body, so the cap can
                // only be enforced by counting the bytes as they come in.
                if (declared)
                    head += "Content-Length: " + QByteArray::number(size) + "\r\n";
                c->write(head + "\r\n");
                c->write(QByteArray(size, 'j'));
                c->disconnectFromHost();
            });
        });
        Api::setBase(QStringLiteral("http://127.0.0.1:%1/v1").arg(server.serverPort()));
        const auto e = MtBgLibrary::find("lib:ad-lake");
        QVERIFY(!QCoro::waitFor(MtBgLibrary::fetchOne(*e)));
        QVERIFY(!QFileInfo::exists(pic("ad-lake")));
    }

    void presentPictureNeedsNoNetwork()
    {
        Api::setBase(QStringLiteral("http://127.0.0.1:9/v1"));
        // 51201 bytes just counts as present, and this test starts no server at the address above,
        // so success has to come from the file alone.
        writeBytes(pic("ad-lake"), 51201);
        QVERIFY(QCoro::waitFor(MtBgLibrary::fetchOne(*MtBgLibrary::find("lib:ad-lake"))));
    }

    void gridShowsSectionsWithPictures()
    {
        MtBgLibraryModel model;
        model.setSettings(&SettingsStore::shared());
        QCOMPARE(model.sections()->count(), 0);
        // Of these two files only the first passes the size limit, so one Artistic section with
        // one tile is expected; sections with no picture are left out.
        writeBytes(pic("ar-waves"), 51201);
        writeBytes(pic("ar-tiles"), 51200);
        QSignalSpy rebuilt(&model, &MtBgLibraryModel::sectionsChanged);
        // The files were written behind the library's back, so the signal the model listens to is
        // sent by hand.
        emit MtBgLibrary::notifier().changed();
        QCOMPARE(rebuilt.size(), 1);
        QCOMPARE(model.tick(), 1);
        QCOMPARE(model.sections()->count(), 1);
        QCOMPARE(model.sections()->get(0).value("title").toString(), QStringLiteral("Artistic"));
        const QList<QVariantMap> tiles = tilesAt(model, 0);
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(tiles.at(0).value("tileId").toString(), QStringLiteral("ar-waves"));
        QVERIFY(!tiles.at(0).value("selected").toBool());

        // The model takes the bare tile id and stores it with the lib: prefix, together with mode
        // 2.
        model.choose("ar-waves");
        QCOMPARE(SettingsStore::shared().intValue("bgMode", 0), 2);
        QCOMPARE(SettingsStore::shared().stringValue("bgImage", {}), QStringLiteral("lib:ar-waves"));
        QVERIFY(TestEnv::waitFor([&] { return tilesAt(model, 0).value(0).value("selected").toBool(); }));
        // Blur elsewhere takes the ring away.
        MtBgLibrary::chooseBackground(SettingsStore::shared(), 1, "lib:ar-waves");
        QVERIFY(TestEnv::waitFor([&] { return !tilesAt(model, 0).value(0).value("selected").toBool(); }));
        model.choose("not-there");
        QCOMPARE(SettingsStore::shared().intValue("bgMode", 0), 1);
    }

    // The camera path fetches a chosen library picture and shows it; one it cannot get turns
    // the background off while it is still the choice.
    void cameraTakesALibraryPicture()
    {
        ShellService service;
        QVERIFY(service.start());
        FxEngine engine(SettingsStore::shared());
        std::vector<uint8_t> out;
        MtBgLibrary::chooseBackground(SettingsStore::shared(), 2, "lib:ad-beach");
        // The same choice goes into the settings and to the engine; background() is then polled,
        // since the picture has to be downloaded first. The polling must not cause further
        // requests, hence the count of 1.
        engine.sync(true, 2, "lib:ad-beach");
        QVERIFY(TestEnv::waitFor([&] { return engine.background(320, 180, out); }, 20000));
        QVERIFY(MtBgLibrary::picturePresent(*MtBgLibrary::find("lib:ad-beach")));
        QCOMPARE(service.count("GET", "/v1/backgrounds/ad-beach.jpg"), 1);

        // ad-forest is not in the folder, as init() emptied it, and the test starts no server at
        // this address, so the fetch has to fail.
        Api::setBase(QStringLiteral("http://127.0.0.1:9/v1"));
        MtBgLibrary::chooseBackground(SettingsStore::shared(), 2, "lib:ad-forest");
        engine.sync(true, 2, "lib:ad-forest");
        // The fallback of 2 keeps a missing setting from passing as off. Only the mode is
        // switched; the picture's name stays stored.
        QVERIFY(TestEnv::waitFor([] { return SettingsStore::shared().intValue("bgMode", 2) == 0; }, 20000));
        QCOMPARE(SettingsStore::shared().stringValue("bgImage", {}), QStringLiteral("lib:ad-forest"));
    }
};

TANDRO_TEST_MAIN(TestBgLibrary)
#include "tst_bg_library.moc"
