// The portal backend against a fake GlobalShortcuts portal on a private session bus of the
// test's own: a session is made, the chords are bound with their triggers, a chord the
// desktop does not grant is reported, and an activation reaches the app.
#include "linux/PortalHotKeys.h"

#include "FakePortalBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>
#include <QTimer>

// Outside any unnamed namespace: the bus finds the slot's argument type by its name.
struct FakeShortcut
{
    QString id;
    QVariantMap options;
};

QDBusArgument &operator<<(QDBusArgument &arg, const FakeShortcut &s)
{
    arg.beginStructure();
    arg << s.id << s.options;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, FakeShortcut &s)
{
    arg.beginStructure();
    arg >> s.id >> s.options;
    arg.endStructure();
    return arg;
}

Q_DECLARE_METATYPE(FakeShortcut)

// What a desktop's portal does, with one trigger it will not give out.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakePortal(QDBusConnection bus)
        : m_bus(bus)
    {
    }
    uint version() const { return 1; }

    QString taken;
    QString session;
    QMap<QString, QString> bound;

    void activate(const QString &id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                                         QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
        m_bus.send(signal);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &msg)
    {
        session = QStringLiteral("/org/freedesktop/portal/desktop/session/x/") +
                  options.value(QStringLiteral("session_handle_token")).toString();
        return respond(msg, options, {{QStringLiteral("session_handle"), session}});
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath &, const QList<FakeShortcut> &shortcuts, const QString &,
                                  const QVariantMap &options, const QDBusMessage &msg)
    {
        bound.clear();
        QList<FakeShortcut> granted;
        for (const FakeShortcut &s : shortcuts) {
            const QString trigger = s.options.value(QStringLiteral("preferred_trigger")).toString();
            if (trigger == taken)
                continue;
            bound.insert(s.id, trigger);
            granted.append(s);
        }
        return respond(msg, options, {{QStringLiteral("shortcuts"), QVariant::fromValue(granted)}});
    }

private:
    QDBusObjectPath respond(const QDBusMessage &msg, const QVariantMap &options, const QVariantMap &results)
    {
        const QString path =
            FakePortalBus::requestPath(msg, options.value(QStringLiteral("handle_token")).toString());
        FakePortalBus::respondLater(this, m_bus, path, 0, results);
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
};

class TestPortalHotKeys : public QObject
{
    Q_OBJECT

    FakePortalBus m_bus;
    FakePortal *m_portal = nullptr;

    // Runs on the desktop's thread and waits for it.
    void onDesktop(const std::function<void()> &work)
    {
        m_bus.onDesktop([&](QDBusConnection &) { work(); });
    }
    QMap<QString, QString> bound()
    {
        QMap<QString, QString> out;
        onDesktop([&] { out = m_portal->bound; });
        return out;
    }

private slots:
    void initTestCase()
    {
        qDBusRegisterMetaType<FakeShortcut>();
        qDBusRegisterMetaType<QList<FakeShortcut>>();
        QString why;
        QVERIFY2(m_bus.start(&why), qPrintable(why));
        QVERIFY(m_bus.serve(
            [this](QDBusConnection &desktop) {
                m_portal = new FakePortal(desktop);
                return m_portal;
            },
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        m_bus.stop();
        m_portal = nullptr;
    }

    void trigger_data()
    {
        QTest::addColumn<int>("chord");
        QTest::addColumn<QString>("text");
        QTest::newRow("Alt+A") << QKeyCombination(Qt::AltModifier, Qt::Key_A).toCombined() << "ALT+A";
        QTest::newRow("Ctrl+Alt+Shift+H")
            << QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_H).toCombined()
            << "CTRL+ALT+SHIFT+H";
        QTest::newRow("F6") << QKeyCombination(Qt::Key_F6).toCombined() << "F6";
    }

    void trigger()
    {
        QFETCH(int, chord);
        QFETCH(QString, text);
        QCOMPARE(PortalHotKeys::trigger(QKeyCombination::fromCombined(chord)), text);
    }

    void bindRefuseAndActivate()
    {
        QDBusConnection app = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("app"));
        QVERIFY(PortalHotKeys::offered(app));
        onDesktop([this] { m_portal->taken = QStringLiteral("ALT+V"); });
        PortalHotKeys keys(app);
        QList<int> pressed;
        QList<int> refused;
        keys.pressed = [&](int id) {
            pressed.append(id);
        };
        keys.refused = [&](int id) {
            refused.append(id);
        };
        QVERIFY(keys.add(19, QKeyCombination(Qt::AltModifier, Qt::Key_A)));
        QVERIFY(keys.add(18, QKeyCombination(Qt::AltModifier, Qt::Key_V)));
        QTRY_COMPARE(refused, QList<int>{18});
        QCOMPARE(bound(), (QMap<QString, QString>{{"19", "ALT+A"}}));
        onDesktop([this] { m_portal->activate(QStringLiteral("19")); });
        QTRY_COMPARE(pressed, QList<int>{19});
        keys.removeAll();
        QTRY_VERIFY(bound().isEmpty());
        onDesktop([this] { m_portal->activate(QStringLiteral("19")); });
        // A sync with the portal: the activations went out before this call returns.
        QVERIFY(PortalHotKeys::offered(app));
        QCoreApplication::processEvents();
        QCOMPARE(pressed, QList<int>{19});
    }
};

QTEST_GUILESS_MAIN(TestPortalHotKeys)
#include "tst_portal_hotkeys.moc"
