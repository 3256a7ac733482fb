// The desktop's colour scheme through the settings portal, on a private session bus: a second
// run of this program stands in for the desktop portal (it owns the portal's name, answers Read
// and announces each switch), and the appearance follows every live switch it announces.
#include "linux/LinuxAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>

#include <cstdio>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

QString g_busAddress;

} // namespace

QString kPortalGroup();

// The settings interface of the stand-in portal, answering Read for the colour scheme.
class PortalSettings : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 2;

public slots:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        Q_UNUSED(group);
        Q_UNUSED(key);
        // Read() answers the value wrapped in one variant more than ReadOne().
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

// The portal's side: each line "group key scheme" on stdin is announced, then "sent" printed.
int runPortal(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PortalSettings settings;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(kPath, &settings, QDBusConnection::ExportAllSlots) || !bus.registerService(kService))
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        const QStringList parts = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
        if (parts.size() != 3)
            return;
        const uint scheme = parts[2].trimmed().toUInt();
        if (parts[0] == kPortalGroup() && parts[1] == QLatin1String("color-scheme"))
            settings.scheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << parts[0] << parts[1] << QVariant::fromValue(QDBusVariant(scheme));
        bus.send(signal);
        std::printf("sent\n");
        std::fflush(stdout);
    });
    return app.exec();
}

class TestLinuxAppearance : public QObject
{
    Q_OBJECT

    QProcess m_portal;

    bool announce(const QString &group, const QString &key, uint scheme)
    {
        m_portal.write(QStringLiteral("%1 %2 %3\n").arg(group, key).arg(scheme).toUtf8());
        return m_portal.waitForReadyRead(5000) && m_portal.readLine().trimmed() == "sent";
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!g_busAddress.isEmpty(), "no private session bus");
        m_portal.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--portal")});
        QVERIFY(m_portal.waitForStarted(5000));
        QVERIFY(m_portal.waitForReadyRead(5000));
        QCOMPARE(m_portal.readLine().trimmed(), QByteArray("ready"));
    }

    void cleanupTestCase()
    {
        m_portal.closeWriteChannel();
        if (!m_portal.waitForFinished(3000))
            m_portal.kill();
    }

    void followsLiveSwitches()
    {
        LinuxAppearance appearance;
        QVERIFY(!appearance.isDark());
        int told = 0;
        appearance.watch([&] { ++told; });

        QVERIFY(announce(kPortalGroup(), QStringLiteral("color-scheme"), 1));
        QTRY_COMPARE(told, 1);
        QVERIFY(appearance.isDark());

        // Another key of the namespace, or another namespace, changes nothing.
        QVERIFY(announce(kPortalGroup(), QStringLiteral("accent-color"), 2));
        QVERIFY(announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2));
        QVERIFY(announce(kPortalGroup(), QStringLiteral("color-scheme"), 2));
        QTRY_COMPARE(told, 2);
        QVERIFY(!appearance.isDark());
    }

public:
    static QString kPortalGroup() { return QStringLiteral("org.freedesktop.appearance"); }
};

QString kPortalGroup()
{
    return TestLinuxAppearance::kPortalGroup();
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--portal") == 0)
        return runPortal(1, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A session bus of the test's own, so that the desktop's portal plays no part.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address=1")});
    if (bus.waitForStarted(5000) && bus.waitForReadyRead(5000))
        g_busAddress = QString::fromUtf8(bus.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", g_busAddress.toUtf8());
    int rc = 1;
    {
        QGuiApplication app(argc, argv);
        TestLinuxAppearance test;
        rc = QTest::qExec(&test, argc, argv);
    }
    bus.terminate();
    bus.waitForFinished(3000);
    return rc;
}
#include "tst_linux_appearance.moc"
