#include "GeneralSettings.h"
#include "JoinSettings.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_n = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("s%1/settings.json").arg(++m_n)); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void coercions_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the JSON value on disk under "k"
        QTest::addColumn<bool>("asBool");        // fallback true
        QTest::addColumn<qint64>("asInt");       // fallback 7
        QTest::addColumn<double>("asDouble");    // fallback 2.5
        QTest::addColumn<QString>("asString");   // fallback "d"

        QTest::newRow("true") << QByteArray("true") << true << qint64(1) << 1.0 << "d";
        QTest::newRow("false") << QByteArray("false") << false << qint64(0) << 0.0 << "d";
        QTest::newRow("zero reads false") << QByteArray("0") << false << qint64(0) << 0.0 << "d";
        QTest::newRow("one reads true") << QByteArray("1") << true << qint64(1) << 1.0 << "d";
        QTest::newRow("two is no bool") << QByteArray("2") << true << qint64(2) << 2.0 << "d";
        QTest::newRow("fraction cut to zero") << QByteArray("3.9") << true << qint64(3) << 3.9 << "d";
        QTest::newRow("negative fraction") << QByteArray("-3.9") << true << qint64(-3) << -3.9 << "d";
        QTest::newRow("huge saturates") << QByteArray("1e300") << true << std::numeric_limits<qint64>::max() << 1e300
                                        << "d";
        QTest::newRow("numeric string not converted") << QByteArray("\"3.0\"") << true << qint64(7) << 2.5 << "3.0";
        QTest::newRow("string") << QByteArray("\"hello\"") << true << qint64(7) << 2.5 << "hello";
        QTest::newRow("null") << QByteArray("null") << true << qint64(7) << 2.5 << "d";
        QTest::newRow("array") << QByteArray("[1]") << true << qint64(7) << 2.5 << "d";
        QTest::newRow("object") << QByteArray("{}") << true << qint64(7) << 2.5 << "d";
    }

    void coercions()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInt);
        QFETCH(double, asDouble);
        QFETCH(QString, asString);

        const QString path = freshPath();
        writeFile(path, "{\"k\": " + stored + "}");
        SettingsStore store(path);
        QCOMPARE(store.boolValue(QStringLiteral("k"), true), asBool);
        QCOMPARE(store.intValue(QStringLiteral("k"), 7), asInt);
        QCOMPARE(store.doubleValue(QStringLiteral("k"), 2.5), asDouble);
        QCOMPARE(store.stringValue(QStringLiteral("k"), QStringLiteral("d")), asString);
        // A missing key always gives the fallback.
        QCOMPARE(store.intValue(QStringLiteral("missing"), 7), qint64(7));
    }

    // The typed records read the file's own keys, and give the app's defaults where a key is
    // missing or holds another type.
    void records_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("general"); // colorMode|theme|skinTone|awayMinutes
        QTest::addColumn<QString>("join");    // showPreview|joinMuted
        QTest::newRow("nothing stored") << QByteArray("{}") << "light|classic|0|15" << "1|0";
        QTest::newRow("every key stored")
            << QByteArray(R"({"general.colorMode": "system", "general.theme": "ocean", "general.skinTone": 3,
                             "general.awayMinutes": 30, "showPreview": false, "meetings.joinMuted": true})")
            << "system|ocean|3|30"
            << "0|1";
        QTest::newRow("other types") << QByteArray(R"({"general.awayMinutes": "30", "showPreview": "no",
                                                       "general.colorMode": 1})")
                                     << "light|classic|0|15" << "1|0";
    }

    void records()
    {
        QFETCH(QByteArray, file);
        const QString path = freshPath();
        writeFile(path, file);
        SettingsStore store(path);
        const GeneralSettings g = GeneralSettings::read(store);
        QTEST(QStringLiteral("%1|%2|%3|%4").arg(g.colorMode, g.theme).arg(g.skinTone).arg(g.awayMinutes), "general");
        const JoinSettings j = JoinSettings::read(store);
        QTEST(QStringLiteral("%1|%2").arg(int(j.showPreview)).arg(int(j.joinMuted)), "join");

        // Written back under the key the file has always had.
        JoinSettings::setShowPreview(store, !j.showPreview);
        QCOMPARE(JoinSettings::read(store).showPreview, !j.showPreview);
        QTRY_COMPARE(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("showPreview")),
                     QJsonValue(!j.showPreview));
    }

    void setValueReadsBackInMemory()
    {
        SettingsStore store(freshPath());
        store.set(QStringLiteral("x"), QJsonValue(true));
        QCOMPARE(store.intValue(QStringLiteral("x"), 7), qint64(1));
        QCOMPARE(store.stringValue(QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void writesSortedPrettyFileAndSurvivesReload()
    {
        const QString path = freshPath();
        {
            SettingsStore store(path);
            store.set(QStringLiteral("b"), QJsonValue(1));
            store.set(QStringLiteral("a"), QJsonValue(QStringLiteral("x")));
        }
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.indexOf("\"a\"") >= 0);
        QVERIFY(bytes.indexOf("\"a\"") < bytes.indexOf("\"b\""));
        QVERIFY2(bytes.count('\n') >= 3, "one member per line");
        QVERIFY(!QFile::exists(path + QStringLiteral(".corrupt")));

        SettingsStore again(path);
        QCOMPARE(again.intValue(QStringLiteral("b"), 0), qint64(1));
        QCOMPARE(again.stringValue(QStringLiteral("a"), QString()), QStringLiteral("x"));
    }

    void removingMissingKeyStillWritesAndSignalsOnce()
    {
        const QString path = freshPath();
        SettingsStore store(path);
        QSignalSpy spy(&store, &SettingsStore::changed);
        QVERIFY(!QFile::exists(path));
        store.set(QStringLiteral("showPreview"), std::nullopt);
        QVERIFY(QFile::exists(path));
        QCOMPARE(spy.count(), 0); // queued, not sent synchronously
        QVERIFY(spy.wait(1000));
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1);
    }

    void removeDeletesKey()
    {
        const QString path = freshPath();
        SettingsStore store(path);
        store.set(QStringLiteral("k"), QJsonValue(5));
        store.set(QStringLiteral("k"), std::nullopt);
        QCOMPARE(store.intValue(QStringLiteral("k"), -1), qint64(-1));
        QVERIFY(!readFile(path).contains("\"k\""));
    }

    void unreadableContentLoadsEmptyAndKeepsDamagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("array at top level") << QByteArray("[1, 2]");
        QTest::newRow("not json") << QByteArray("{\"a\": 1,");
        QTest::newRow("string at top level") << QByteArray("\"x\"");
    }

    void unreadableContentLoadsEmptyAndKeepsDamagedFile()
    {
        QFETCH(QByteArray, content);
        const QString path = freshPath();
        writeFile(path, content);
        SettingsStore store(path);
        QCOMPARE(store.intValue(QStringLiteral("a"), 9), qint64(9));
        // Loading alone changes nothing on disk.
        QCOMPARE(readFile(path), content);

        store.set(QStringLiteral("n"), QJsonValue(1));
        QCOMPARE(readFile(path + QStringLiteral(".corrupt")), content);
        const QJsonDocument doc = QJsonDocument::fromJson(readFile(path));
        QVERIFY(doc.isObject());
        QCOMPARE(doc.object().value(QStringLiteral("n")).toInt(), 1);

        // Only the first write moves the damaged file aside.
        store.set(QStringLiteral("m"), QJsonValue(2));
        QCOMPARE(readFile(path + QStringLiteral(".corrupt")), content);
    }

    void concurrentSetsLeaveNewestSnapshotOnDisk()
    {
        const QString path = freshPath();
        SettingsStore store(path);
        constexpr int kPerThread = 200;
        auto writer = [&store](const QString &key) {
            for (int i = 1; i <= kPerThread; ++i)
                store.set(key, QJsonValue(i));
        };
        std::thread a(writer, QStringLiteral("a"));
        std::thread b(writer, QStringLiteral("b"));
        a.join();
        b.join();
        const QJsonObject onDisk = QJsonDocument::fromJson(readFile(path)).object();
        QCOMPARE(onDisk.value(QStringLiteral("a")).toInt(), kPerThread);
        QCOMPARE(onDisk.value(QStringLiteral("b")).toInt(), kPerThread);
    }

    void unwritableFolderKeepsValuesInMemory()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        writeFile(blocker, "x"); // a file where the folder should be
        SettingsStore store(blocker + QStringLiteral("/settings.json"));
        store.set(QStringLiteral("k"), QJsonValue(3));
        QCOMPARE(store.intValue(QStringLiteral("k"), 0), qint64(3));
    }
};

TANDRO_TEST_MAIN_CORE(TestSettingsStore)
#include "tst_settings_store.moc"
