/*
 * Feeds made-up system text to the static parsers of LinuxSystemInfo and compares what they
 * return, so those results do not depend on the machine running the tests. Each _data slot fills a
 * table, and Qt Test runs the slot of the same name once per row, where QFETCH reads the columns
 * by name and type. Only the last test asks the running system itself.
 */
#include "TestEnv.h"
#include "linux/LinuxSystemInfo.h"

#include <QTest>

class TestPlatformSystem : public QObject
{
    Q_OBJECT

private slots:
    void osRelease_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        // PRETTY_NAME comes first here, so a parser that looked for NAME= anywhere in a line would
        // take the wrong value. A bare literal streams as a QString, which is why the QByteArray
        // column needs its wrapper.
        QTest::newRow("debian") << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                                              "VERSION_ID=\"12\"\nID=debian\n")
                                << "Debian GNU/Linux" << "12";
        QTest::newRow("unquoted, comments") << QByteArray("# c\nNAME=Fedora\nVERSION_ID=40\n") << "Fedora" << "40";
        QTest::newRow("single quotes") << QByteArray("NAME='Ubuntu'\nVERSION_ID='24.04'") << "Ubuntu" << "24.04";
        QTest::newRow("no version") << QByteArray("NAME=\"Arch Linux\"\n") << "Arch Linux" << "";
        // Lines with no key or no equals sign give empty results, not a failure.
        QTest::newRow("junk") << QByteArray("=\n\n==x\nNAME") << "" << "";
    }

    void osRelease()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(QString, version);
        const auto [gotName, gotVersion] = LinuxSystemInfo::parseOsRelease(text);
        QCOMPARE(gotName, name);
        QCOMPARE(gotVersion, version);
    }

    // KDE keeps the desktop's proxy in kioslaverc: its type, and the addresses typed in.
    void kdeProxy_data()
    {
        using Mode = SystemInfo::Proxy::Mode;
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("script") << QByteArray("[Proxy Settings]\nProxyType=2\nProxy Config Script=http://w.test/p.pac\n")
                                << int(Mode::Auto) << "" << 0;
        QTest::newRow("found on the network") << QByteArray("[Proxy Settings]\nProxyType=3\n") << int(Mode::Auto) << "" << 0;
        // Both addresses are set and the https one wins: b.test 8443, not a.test 3128. The port
        // follows a space here and a colon in the next row.
        QTest::newRow("typed in, https first")
            << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=http://a.test 3128\nhttpsProxy=http://b.test 8443\n")
            << int(Mode::Manual) << "b.test" << 8443;
        // [$i] is KDE's mark for a locked setting; the key must still read as ProxyType.
        QTest::newRow("host and colon port") << QByteArray("[Proxy Settings]\nProxyType[$i]=1\nsocksProxy=c.test:1080\n")
                                             << int(Mode::Manual) << "c.test" << 1080;
        QTest::newRow("typed in, empty") << QByteArray("[Proxy Settings]\nProxyType=1\nhttpsProxy=\n") << int(Mode::Manual) << ""
                                         << 0;
        QTest::newRow("none") << QByteArray("[Proxy Settings]\nProxyType=0\n") << int(Mode::None) << "" << 0;
        // ProxyType=2 would mean Auto, but it stands under [Other], so the mode stays None.
        QTest::newRow("another group's type") << QByteArray("[Other]\nProxyType=2\n[Proxy Settings]\n") << int(Mode::None) << ""
                                              << 0;
    }
    void kdeProxy()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, mode);
        QFETCH(QString, host);
        QFETCH(int, port);
        const SystemInfo::Proxy got = LinuxSystemInfo::parseKioslaverc(text);
        QCOMPARE(int(got.mode), mode);
        QCOMPARE(got.host, host);
        QCOMPARE(got.port, port);
    }

    void gsettingsAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("value");
        QTest::newRow("string") << QByteArray("'auto'\n") << "auto";
        QTest::newRow("number") << QByteArray("8080\n") << "8080";
        // gsettings prints some numbers with their type in front; only the 0 is wanted.
        QTest::newRow("typed number") << QByteArray("uint32 0\n") << "0";
        QTest::newRow("empty string") << QByteArray("''\n") << "";
    }
    void gsettingsAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, value);
        QCOMPARE(LinuxSystemInfo::gsettingsValue(answer), value);
    }

    void runningSystemHasName()
    {
        // The name differs between machines, so no exact text can be expected here.
        LinuxSystemInfo info;
        QVERIFY(!info.osName().isEmpty());
        QVERIFY(!info.osName().contains(QLatin1String("macOS")));
    }
};

TANDRO_TEST_MAIN_CORE(TestPlatformSystem)
#include "tst_platform_system.moc"
