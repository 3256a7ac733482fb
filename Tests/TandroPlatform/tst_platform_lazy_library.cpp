#include "LazyLibrary.h"

#include <pulse/volume.h>

#include <QRegularExpression>
#include <QTest>

#include <dlfcn.h>

using tandro::platform::LazyLibrary;

// Libraries opened on first use: the sound server's client is not mapped until the app's first
// call, which then reaches the real library; a missing library or symbol answers null and says why.
class TestPlatformLazyLibrary : public QObject
{
    Q_OBJECT

private slots:
    // First: any other case here opens libpulse.
    void pulseOpensOnTheFirstCall()
    {
        QVERIFY2(!dlopen("libpulse.so.0", RTLD_NOW | RTLD_NOLOAD), "libpulse was mapped before any call");
        pa_cvolume volume{};
        QVERIFY(pa_cvolume_set(&volume, 2, 12345) == &volume);
        QCOMPARE(volume.channels, uint8_t(2));
        QCOMPARE(pa_cvolume_avg(&volume), pa_volume_t(12345));
        QVERIFY(dlopen("libpulse.so.0", RTLD_NOW | RTLD_NOLOAD));
    }

    void symbols_data()
    {
        QTest::addColumn<QByteArray>("soname");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("opens");
        QTest::newRow("present") << QByteArray("libpulse.so.0") << QByteArray("pa_cvolume_avg") << true << true;
        QTest::newRow("no such symbol") << QByteArray("libpulse.so.0") << QByteArray("tandro_no_such_call") << false
                                        << true;
        QTest::newRow("no such library") << QByteArray("libtandro-no-such-library.so.0") << QByteArray("pa_cvolume_avg")
                                         << false << false;
    }
    void symbols()
    {
        QFETCH(QByteArray, soname);
        QFETCH(QByteArray, name);
        QFETCH(bool, found);
        QFETCH(bool, opens);
        LazyLibrary lib(soname.toStdString());
        if (!opens)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^platform: %1 is not available: .+")
                                                        .arg(QRegularExpression::escape(QString::fromLatin1(soname)))));
        QCOMPARE(lib.symbol(name.constData()) != nullptr, found);
        QCOMPARE(lib.error().empty(), opens);
        // Asked again, the answer holds and a failure is not logged twice.
        QCOMPARE(lib.symbol(name.constData()) != nullptr, found);
    }
};

QTEST_GUILESS_MAIN(TestPlatformLazyLibrary)
#include "tst_platform_lazy_library.moc"
