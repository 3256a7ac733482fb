// The status item seen as a desktop's status area sees it, on a private session bus: a fake
// watcher on a thread of its own records the items registered with it, and the test reads the
// item's properties and menu and clicks it over D-Bus. Its menu popup is tried on the offscreen
// screen. A plain QGuiApplication runs it all: the item needs no widgets.
#include "FakePortal.h"
#include "linux/LinuxStatusItem.h"
#include "linux/StatusMenuPopup.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QWindow>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemIface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuIface = QStringLiteral("com.canonical.dbusmenu");
const QStringList kMenu{QStringLiteral("Open Tandro"), QString(), QStringLiteral("Settings_x"), QString(),
                        QStringLiteral("Quit")};
} // namespace

class FakeWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    bool hostRegistered() const { return true; }

    QStringList registered() const
    {
        QMutexLocker lock(&m_lock);
        return m_registered;
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        QMutexLocker lock(&m_lock);
        m_registered.append(service);
    }

private:
    mutable QMutex m_lock;
    QStringList m_registered;
};

// The watcher's process: a connection of its own, answering on its own thread as a separate
// process would, so the item's blocking questions to it get answers.
class WatcherSide
{
public:
    explicit WatcherSide(const QString &address) : m_address(address)
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
    }
    ~WatcherSide()
    {
        stop();
        QMetaObject::invokeMethod(&m_anchor, [this] { m_anchor.moveToThread(QThread::currentThread()->thread()); },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Connects as a new process would (a new unique name) and takes the watcher's name.
    bool start()
    {
        bool ok = false;
        QMetaObject::invokeMethod(
            &m_anchor,
            [&] {
                m_name = QStringLiteral("watcher-%1").arg(++m_starts);
                QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_name);
                m_watcher = std::make_unique<FakeWatcher>();
                ok = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher.get(),
                                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
                     bus.registerService(kWatcher);
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    void stop()
    {
        QMetaObject::invokeMethod(
            &m_anchor,
            [&] {
                if (m_name.isEmpty())
                    return;
                QDBusConnection::disconnectFromBus(m_name);
                m_name.clear();
                m_watcher.reset();
            },
            Qt::BlockingQueuedConnection);
    }
    QStringList registered() const { return m_watcher ? m_watcher->registered() : QStringList(); }

private:
    QString m_address;
    QThread m_thread;
    QObject m_anchor;
    QString m_name;
    int m_starts = 0;
    std::unique_ptr<FakeWatcher> m_watcher;
};

class SignalLog : public QObject
{
    Q_OBJECT
public:
    QList<QDBusMessage> caught;
public slots:
    void catchSignal(const QDBusMessage &message) { caught.append(message); }
};

// One menu node read from the wire by hand, as a host reads it.
Q_DECLARE_METATYPE(StatusItem::Click)

struct Node {
    int id = -1;
    QVariantMap properties;
    QList<Node> children;
};

static Node readNode(const QDBusArgument &arg)
{
    Node node;
    arg.beginStructure();
    arg >> node.id >> node.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        node.children.append(readNode(child.variant().value<QDBusArgument>()));
    }
    arg.endArray();
    arg.endStructure();
    return node;
}

class TestLinuxStatusItem : public QObject
{
    Q_OBJECT

    QString m_address;
    std::unique_ptr<WatcherSide> m_watcher;
    std::unique_ptr<LinuxStatusItem> m_item;
    QList<StatusItem::Click> m_clicks;
    QList<int> m_chosen;

    QDBusConnection host() const { return QDBusConnection(QStringLiteral("host")); }

    // A host's call; the event loop runs while it waits, since the item answers on this thread.
    QDBusMessage call(const QString &path, const QString &iface, const QString &method, const QVariantList &args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_item->service(), path, iface, method);
        message.setArguments(args);
        return host().call(message, QDBus::BlockWithGui, 5000);
    }
    QVariant property(const QString &name)
    {
        const QDBusMessage reply = call(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {kItemIface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return QStringLiteral("error: ") + reply.errorMessage();
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    QString signatureOf(const QString &name)
    {
        const QVariant value = property(name);
        return value.canConvert<QDBusArgument>() ? value.value<QDBusArgument>().currentSignature() : QString();
    }
    Node layout()
    {
        const QDBusMessage reply = call(QStringLiteral("/MenuBar"), kMenuIface, QStringLiteral("GetLayout"),
                                        {0, -1, QStringList()});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("u(ia{sv}av)"))
            return {};
        return readNode(reply.arguments().at(1).value<QDBusArgument>());
    }
    int idOfEntry(int entry)
    {
        const Node root = layout();
        return entry < root.children.size() ? root.children[entry].id : -1;
    }

private slots:
    void initTestCase()
    {
        m_address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY2(!m_address.isEmpty(), "no private session bus");
        QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("host")).isConnected());
        QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("item")).isConnected());
        m_watcher = std::make_unique<WatcherSide>(m_address);
        QVERIFY(m_watcher->start());
    }

    void cleanupTestCase()
    {
        m_item.reset();
        m_watcher.reset();
    }

    // The app's own item on the offscreen screen: nothing shown, and the bus not even joined.
    void defaultItemOffscreen()
    {
        const int names = int(host().interface()->registeredServiceNames().value().size());
        LinuxStatusItem item;
        QVERIFY(!item.available());
        item.add(QIcon(), QStringLiteral("Tandro"), kMenu);
        QVERIFY(!item.exists());
        QCOMPARE(int(host().interface()->registeredServiceNames().value().size()), names);
    }

    void init()
    {
        m_clicks.clear();
        m_chosen.clear();
        m_item = std::make_unique<LinuxStatusItem>(QStringLiteral("item"));
        m_item->setHandlers([this](StatusItem::Click how) { m_clicks.append(how); },
                            [this](int entry) { m_chosen.append(entry); });
        QPixmap picture(22, 22);
        picture.fill(QColor(0x11, 0x22, 0x33));
        m_item->add(QIcon(picture), QStringLiteral("Tandro tip"), kMenu);
        QVERIFY(m_item->exists());
    }

    void cleanup() { m_item.reset(); }

    void registersWithTheWatcher()
    {
        QVERIFY(QRegularExpression(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$")
                                       .arg(QCoreApplication::applicationPid()))
                    .match(m_item->service())
                    .hasMatch());
        QTRY_VERIFY(m_watcher->registered().contains(m_item->service()));
        QVERIFY(host().interface()->isServiceRegistered(m_item->service()));
        QVERIFY(m_item->available());
    }

    void properties_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("Category") << "Category" << QVariant(QStringLiteral("ApplicationStatus"));
        QTest::newRow("Id") << "Id" << QVariant(QStringLiteral("tandro"));
        QTest::newRow("Title") << "Title" << QVariant(QStringLiteral("Tandro"));
        QTest::newRow("Status") << "Status" << QVariant(QStringLiteral("Active"));
        QTest::newRow("WindowId") << "WindowId" << QVariant(0);
        QTest::newRow("ItemIsMenu") << "ItemIsMenu" << QVariant(false);
        QTest::newRow("Menu") << "Menu" << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/MenuBar")));
        QTest::newRow("AttentionIconName") << "AttentionIconName" << QVariant(QString());
    }

    void properties()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        const QVariant value = property(name);
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }

    void toolTipAndPixmaps()
    {
        QCOMPARE(signatureOf(QStringLiteral("ToolTip")), QStringLiteral("(sa(iiay)ss)"));
        const QDBusArgument tip = property(QStringLiteral("ToolTip")).value<QDBusArgument>();
        QString iconName, title, text;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            tip.beginStructure();
            int w = 0, h = 0;
            QByteArray bytes;
            tip >> w >> h >> bytes;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        QCOMPARE(title, QStringLiteral("Tandro tip"));

        QCOMPARE(signatureOf(QStringLiteral("IconPixmap")), QStringLiteral("a(iiay)"));
        const QDBusArgument pixmaps = property(QStringLiteral("IconPixmap")).value<QDBusArgument>();
        int count = 0;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int w = 0, h = 0;
            QByteArray bytes;
            pixmaps.beginStructure();
            pixmaps >> w >> h >> bytes;
            pixmaps.endStructure();
            ++count;
            QVERIFY(w > 0 && h > 0);
            QCOMPARE(bytes.size(), w * h * 4);
            // ARGB, most significant byte first, whatever the machine's byte order.
            QCOMPARE(bytes.left(4), QByteArray("\xff\x11\x22\x33", 4));
        }
        pixmaps.endArray();
        QVERIFY(count > 0);
    }

    void layoutListsTheEntries()
    {
        const Node root = layout();
        QCOMPARE(root.id, 0);
        QCOMPARE(root.children.size(), kMenu.size());
        QSet<int> ids{0};
        for (int i = 0; i < kMenu.size(); ++i) {
            const Node &child = root.children[i];
            ids.insert(child.id);
            QVERIFY(child.children.isEmpty());
            if (kMenu[i].isEmpty()) {
                QCOMPARE(child.properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));
                QVERIFY(!child.properties.contains(QStringLiteral("label")));
            } else {
                QString label = child.properties.value(QStringLiteral("label")).toString();
                label.replace(QStringLiteral("__"), QStringLiteral("_"));
                QCOMPARE(label, kMenu[i]);
                QCOMPARE(child.properties.value(QStringLiteral("enabled"), true).toBool(), true);
            }
        }
        QCOMPARE(ids.size(), kMenu.size() + 1);
    }

    void clickedEntry_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<int>("chosen");
        QTest::newRow("first") << 0 << false << 0;
        QTest::newRow("after a separator") << 2 << false << 2;
        QTest::newRow("last") << 4 << false << 4;
        QTest::newRow("separator") << 1 << false << -1;
        QTest::newRow("disabled") << 2 << true << -1;
    }

    void clickedEntry()
    {
        QFETCH(int, entry);
        QFETCH(bool, disable);
        QFETCH(int, chosen);
        if (disable)
            m_item->setEntryEnabled(entry, false, QStringLiteral("not now"));
        const int id = idOfEntry(entry);
        QVERIFY(id > 0);
        const QDBusMessage reply = call(QStringLiteral("/MenuBar"), kMenuIface, QStringLiteral("Event"),
                                        {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        if (chosen >= 0) {
            QTRY_COMPARE(m_chosen, QList<int>{chosen});
        } else {
            // A choice is handed over on the next turn of the event loop: give it several.
            QTest::qWait(50);
            QVERIFY(m_chosen.isEmpty());
        }
    }

    void disabledEntry()
    {
        SignalLog log;
        QVERIFY(host().connect(m_item->service(), QStringLiteral("/MenuBar"), kMenuIface,
                               QStringLiteral("ItemsPropertiesUpdated"), &log, SLOT(catchSignal(QDBusMessage))));
        QVERIFY(host().connect(m_item->service(), QStringLiteral("/MenuBar"), kMenuIface, QStringLiteral("LayoutUpdated"),
                               &log, SLOT(catchSignal(QDBusMessage))));
        const int id = idOfEntry(2);
        auto enabledInGroup = [&]() -> QVariant {
            const QDBusMessage reply = call(QStringLiteral("/MenuBar"), kMenuIface, QStringLiteral("GetGroupProperties"),
                                            {QVariant::fromValue(QList<int>{id}), QStringList()});
            if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a(ia{sv})"))
                return {};
            const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
            QVariant enabled;
            arg.beginArray();
            while (!arg.atEnd()) {
                int at = 0;
                QVariantMap properties;
                arg.beginStructure();
                arg >> at >> properties;
                arg.endStructure();
                if (at == id)
                    enabled = properties.value(QStringLiteral("enabled"), true);
            }
            arg.endArray();
            return enabled;
        };
        QCOMPARE(enabledInGroup(), QVariant(true));

        m_item->setEntryEnabled(2, false, QStringLiteral("not while in a meeting"));
        QTRY_VERIFY(!log.caught.isEmpty());
        QCOMPARE(layout().children.value(2).properties.value(QStringLiteral("enabled"), true), QVariant(false));
        QCOMPARE(enabledInGroup(), QVariant(false));
        // The others are left as they were.
        QCOMPARE(layout().children.value(0).properties.value(QStringLiteral("enabled"), true), QVariant(true));

        log.caught.clear();
        m_item->setEntryEnabled(2, true, QString());
        QTRY_VERIFY(!log.caught.isEmpty());
        QCOMPARE(enabledInGroup(), QVariant(true));
    }

    void activateClicks_data()
    {
        QTest::addColumn<bool>("control");
        QTest::addColumn<StatusItem::Click>("click");
        QTest::newRow("plain") << false << StatusItem::Click::Primary;
        QTest::newRow("with Control") << true << StatusItem::Click::Menu;
    }

    void activateClicks()
    {
        QFETCH(bool, control);
        QFETCH(StatusItem::Click, click);
        // The keyboard's state as the application knows it, from a key held in a window of its own.
        QWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (control)
            QTest::keyPress(&window, Qt::Key_Control, Qt::ControlModifier);
        const QDBusMessage reply = call(QStringLiteral("/StatusNotifierItem"), kItemIface, QStringLiteral("Activate"), {10, 10});
        if (control)
            QTest::keyRelease(&window, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(m_clicks, QList<StatusItem::Click>{click});
        QVERIFY(m_chosen.isEmpty());
    }

    void contextMenuOpensThePopup()
    {
        auto popups = [] {
            int shown = 0;
            for (QWindow *window : QGuiApplication::topLevelWindows())
                shown += window->isVisible() && window->type() == Qt::Popup;
            return shown;
        };
        QCOMPARE(popups(), 0);
        const QDBusMessage reply =
            call(QStringLiteral("/StatusNotifierItem"), kItemIface, QStringLiteral("ContextMenu"), {20, 30});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(popups(), 1);
        m_item->remove();
        QCOMPARE(popups(), 0);
    }

    void watcherRestartRegistersAgain()
    {
        const QString service = m_item->service();
        QTRY_VERIFY(m_watcher->registered().contains(service));
        m_watcher->stop();
        // Time for the item to see the name go: a call then would find no watcher to answer.
        QTest::qWait(100);
        QVERIFY(m_watcher->start());
        QTRY_VERIFY(m_watcher->registered().contains(service));
    }

    void removeDropsTheName()
    {
        const QString service = m_item->service();
        QVERIFY(host().interface()->isServiceRegistered(service));
        m_item->remove();
        QVERIFY(!m_item->exists());
        QVERIFY(!host().interface()->isServiceRegistered(service));
        QVERIFY(!QDBusConnection(QStringLiteral("item")).objectRegisteredAt(QStringLiteral("/StatusNotifierItem")));
        QVERIFY(!QDBusConnection(QStringLiteral("item")).objectRegisteredAt(QStringLiteral("/MenuBar")));
    }

    // Shown, clicked and its menu popped up, the item has not brought the widgets library in.
    void noWidgetsLibrary()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Gui"));
        QVERIFY(!mapped.contains("libQt6Widgets"));
    }

    // The popup drawn by the app: rows in the palette's colours, a disabled row that cannot be
    // chosen and tells why, Escape and a press outside that close it.
    void popup_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("chosen");
        QTest::newRow("click an entry") << "click 2" << 2;
        QTest::newRow("click a disabled entry") << "click 4" << -1;
        QTest::newRow("click a separator") << "click 1" << -1;
        QTest::newRow("down, enter") << "down enter" << 0;
        QTest::newRow("escape") << "escape" << -1;
        QTest::newRow("press outside") << "outside" << -1;
    }

    void popup()
    {
        QFETCH(QString, action);
        QFETCH(int, chosen);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x99, 0x99, 0x99));
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0xcc));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
        QGuiApplication::setPalette(palette);

        QList<int> picked;
        StatusMenuPopup popup({{QStringLiteral("Open Tandro"), true, {}},
                               {{}, true, {}},
                               {QStringLiteral("Settings"), true, {}},
                               {{}, true, {}},
                               {QStringLiteral("Quit"), false, QStringLiteral("not in a meeting")}},
                              [&](int entry) { picked.append(entry); });
        popup.popUp(QPoint(5000, 5000));
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // Opened far off the screen, it is moved back onto it.
        QVERIFY(popup.screen()->availableGeometry().contains(popup.geometry()));

        // The colours drawn in an entry's row, or (-1) below the last row, where a why is told.
        auto colours = [&](int entry) {
            QImage image(popup.size(), QImage::Format_RGB32);
            QPainter painter(&image);
            popup.draw(painter);
            painter.end();
            QSet<QRgb> seen;
            const QRect last = popup.rowRect(4);
            const QRect row = entry >= 0 ? popup.rowRect(entry)
                                         : QRect(last.left(), last.bottom() + 1, last.width(),
                                                 popup.height() - last.bottom() - 3);
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= row.right(); ++x)
                    seen.insert(image.pixel(x, y) & 0xffffff);
            return seen;
        };
        QVERIFY(colours(0).contains(0x000000));
        QVERIFY(colours(1).contains(0x555555));
        QVERIFY(!colours(4).contains(0x000000));
        QVERIFY(colours(4).contains(0x999999));

        // Hover highlights a row it could choose, never a disabled one. (A move to where the
        // pointer already is would be dropped: the last popup opened at the same place.)
        QTest::mouseMove(&popup, QPoint(1, 1));
        QTRY_COMPARE(popup.current(), -1);
        QTest::mouseMove(&popup, popup.rowRect(2).center());
        QTRY_COMPARE(popup.current(), 2);
        QVERIFY(colours(2).contains(0x0000cc));
        QVERIFY(!colours(-1).contains(0x999999));
        QTest::mouseMove(&popup, popup.rowRect(4).center());
        QTRY_COMPARE(popup.current(), 4);
        QVERIFY(!colours(4).contains(0x0000cc));
        // Under the pointer, the disabled entry tells why.
        QVERIFY(colours(-1).contains(0x999999));

        const QStringList steps = action.split(u' ');
        if (steps[0] == QLatin1String("click")) {
            QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.rowRect(steps[1].toInt()).center());
        } else if (steps[0] == QLatin1String("down")) {
            // From the last entry a step down wraps round to the first.
            QTest::keyClick(&popup, Qt::Key_Down);
            QCOMPARE(popup.current(), 0);
            QTest::keyClick(&popup, Qt::Key_Return);
        } else if (steps[0] == QLatin1String("escape")) {
            QTest::keyClick(&popup, Qt::Key_Escape);
        } else {
            QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(-10, -10));
        }
        QTest::qWait(20);
        if (chosen >= 0) {
            QTRY_COMPARE(picked, QList<int>{chosen});
            QVERIFY(!popup.isVisible());
        } else {
            QVERIFY(picked.isEmpty());
            // A choice that cannot be made leaves the popup open; a way out closes it.
            QCOMPARE(popup.isVisible(), steps[0] == QLatin1String("click"));
        }
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PrivateSessionBus bus;
    QGuiApplication app(argc, argv);
    TestLinuxStatusItem test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_linux_status_item.moc"
