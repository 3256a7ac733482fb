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
        QTest::newRow("debian") << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                                              "VERSION_ID=\"12\"\nID=debian\n")
                                << "Debian GNU/Linux" << "12";
        QTest::newRow("unquoted, comments") << QByteArray("# c\nNAME=Fedora\nVERSION_ID=40\n") << "Fedora" << "40";
        QTest::newRow("single quotes") << QByteArray("NAME='Ubuntu'\nVERSION_ID='24.04'") << "Ubuntu" << "24.04";
        QTest::newRow("no version") << QByteArray("NAME=\"Arch Linux\"\n") << "Arch Linux" << "";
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

    void runningSystemHasName()
    {
        LinuxSystemInfo info;
        QVERIFY(!info.osName().isEmpty());
        QVERIFY(!info.osName().contains(QLatin1String("macOS")));
    }
};

TANDRO_TEST_MAIN_CORE(TestPlatformSystem)
#include "tst_platform_system.moc"
