#include "AppState.h"
#include "MenuBarClicks.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "SignedInUser.h"
#include "TestEnv.h"
#include "ShAppWiring.h"
#include "ShCommands.h"
#include "ShHomeModel.h"
#include "ShIdle.h"
#include "ShMenuGate.h"
#include "ShPresenceFeed.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "ShTray.h"
#include "StC.h"
#include "StNavModel.h"
#include "StPages.h"
#include "StWindowController.h"
#include "XvfbMain.h"
#include "fake/FakeStatusItem.h"
#include "StatusItem.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <memory>

#include <X11/Xlib.h>

namespace {

QQuickItem *settingsItem(const QString &name)
{
    QQuickView *view = StWindowController::shared().window();
    return view ? findItem(view->contentItem(), name) : nullptr;
}

// Waits until the page host has scrolled the item wholly into the window.
bool inView(QQuickView *view, QQuickItem *item)
{
    return TestEnv::waitFor([&] {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return r.top() >= 0 && r.left() >= 0 && r.bottom() <= view->height() && r.right() <= view->width();
    });
}

// Opens the settings window at a page's section and finds the named control there, shown
// wholly inside the window.
bool openAt(const QString &page, const QString &anchor, const QString &name, QQuickView *&view, QQuickItem *&item)
{
    StWindowController::openLater(page, anchor);
    if (!TestEnv::waitFor([] { return StWindowController::shared().window() != nullptr; }))
        return false;
    view = StWindowController::shared().window();
    if (!QTest::qWaitForWindowExposed(view))
        return false;
    item = waitShown(view->contentItem(), name);
    return item && inView(view, item);
}

// What a window's close box asks of it: WM_DELETE_WINDOW, as a window manager sends it.
bool askToClose(WId id)
{
    ::Display *x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = ::Window(id);
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, ::Window(id), False, NoEventMask, &e);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

void closeSettings()
{
    StWindowController::shared().close();
    QTRY_VERIFY(!StWindowController::shared().window());
}

} // namespace

// The settings window as the app wires it, on a private X server: it opens from the main
// menu, its Ctrl+, key and the status-area menu; a colour mode chosen there re-themes the
// app at once; and the settings its pages edit are the ones the features read.
class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        annSignedInAtHome();
        m_item = TestEnv::installFake<FakeStatusItem>();
        ShAppWiring::install();
        ShTray::shared().start();
        ShThemeCenter::shared().start();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                          "ApplicationWindow { width: 900; height: 600; visible: true; menuBar: ShMenuBar {} }",
                          QUrl(QStringLiteral("qrc:/test/main.qml")));
        m_main.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_main, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }

    void cleanup()
    {
        if (StWindowController::shared().window())
            closeSettings();
    }

    void opensFromEachEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("page");
        QTest::newRow("main menu") << "menu" << int(StPages::General);
        QTest::newRow("Ctrl+,") << "key" << int(StPages::General);
        QTest::newRow("status-area menu") << "tray" << int(StPages::General);
        QTest::newRow("a page named by the pre-join screen") << "host" << int(StPages::Video);
    }

    void opensFromEachEntry()
    {
        QFETCH(QString, entry);
        QFETCH(int, page);
        StNavModel::shared().show(StPages::Chat);
        QVERIFY(ShMenuGate::whyNot(QStringLiteral("settings")).isEmpty());
        QVERIFY(ShTray::shared().canOpenSettings());
        if (entry == u"menu") {
            QVERIFY(makeMenus(m_main.get()));
            QObject *action = nullptr;
            for (QObject *a : m_main->findChildren<QObject *>()) {
                if (a->inherits("QQuickAction") && a->property("text").toString() == u"Settings…")
                    action = a;
            }
            QVERIFY(action);
            QVERIFY(action->property("enabled").toBool());
            QMetaObject::invokeMethod(action, "trigger");
            // The menu keeps the page last shown; a new window opens on General.
        } else if (entry == u"key") {
            m_main->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
            QTest::keyClick(m_main.get(), Qt::Key_Comma, Qt::ControlModifier);
        } else if (entry == u"tray") {
            QVERIFY(m_item->exists());
            QVERIFY(!m_item->disabled.contains(ShTray::SettingsEntry));
            m_item->choose(ShTray::SettingsEntry);
        } else {
            ShTray::shared().openSettings(QStringLiteral("Video & effects"), QStringLiteral("backgrounds"));
        }
        QTRY_VERIFY(StWindowController::shared().window());
        QVERIFY(QTest::qWaitForWindowExposed(StWindowController::shared().window()));
        QCOMPARE(StNavModel::shared().page(), page);
        QCOMPARE(StWindowController::shared().window()->title(), QStringLiteral("Settings"));
    }

    // Choosing Dark on the General page changes the main window's colours at once, and
    // Light brings them back.
    void colourModeRethemesTheApp()
    {
        SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
        ShThemeCenter::shared().refresh();
        QVERIFY(!ShThemeState::dark());
        ShCommands::shared().settings();
        QTRY_VERIFY(StWindowController::shared().window());
        QQuickView *view = StWindowController::shared().window();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        const int stamp = ShThemeCenter::shared().stamp();
        for (const auto &[tile, dark] : {std::pair{"tile:Dark", true}, std::pair{"tile:Light", false}}) {
            QQuickItem *face = settingsItem(QString::fromLatin1(tile));
            QVERIFY2(face, tile);
            QTest::mouseClick(view, Qt::LeftButton, {},
                              face->mapToScene(QPointF(face->width() / 2, face->height() / 2)).toPoint());
            QTRY_COMPARE(ShThemeState::dark(), dark);
            QCOMPARE(ShThemeCenter::shared().isDark(), dark);
            QTRY_VERIFY(settingsItem(dark ? QStringLiteral("st-dark") : QStringLiteral("st-light")));
            // The window's own background follows too, not only the content built again.
            QCOMPARE(view->rootObject()->property("color").value<QColor>(), StC::shared().pal(0xFFFFFE));
        }
        QCOMPARE(ShThemeCenter::shared().stamp(), stamp + 2);
    }

    // The away controls of the General page are what the idle check reads.
    void awaySettingsReachTheIdleCheck()
    {
        StWindowController::openLater(QStringLiteral("general"), QStringLiteral("presence"));
        QTRY_VERIFY(settingsItem(QStringLiteral("awayMinutes")));
        ShHomeModel::shared().setPresence(ShIdle::kAvailable);
        double idle = 6 * 60;
        // 5 minutes from the drop-down: six idle minutes turn the status to Away.
        QMetaObject::invokeMethod(settingsItem(QStringLiteral("awayMinutes")), "chosen", Q_ARG(int, 1));
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("general.awayMinutes"), 0), 5);
        ShIdle early(AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(), ShPresenceFeed::shared(),
                     [&] { return idle; });
        early.tick();
        QVERIFY(early.autoAway());
        // The switch off: the same idle time leaves the status alone.
        ShHomeModel::shared().setPresence(ShIdle::kAvailable);
        QQuickItem *away = settingsItem(QStringLiteral("switch:general.awayWhenIdle"));
        QVERIFY(away);
        QMetaObject::invokeMethod(away, "clicked");
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("general.awayWhenIdle"), true), false);
        QTRY_VERIFY(!settingsItem(QStringLiteral("awayMinutes"))->isEnabled());
        ShIdle off(AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(), ShPresenceFeed::shared(),
                   [&] { return idle; });
        off.tick();
        QVERIFY(!off.autoAway());
        QCOMPARE(ShHomeModel::shared().presence(), ShIdle::kAvailable);
    }

    // Clearing the local data asks first, over the settings window: Cancel leaves it, Clear
    // clears it.
    void clearingLocalDataAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("cancel") << "Cancel" << false;
        QTest::newRow("clear") << "Clear" << true;
    }
    void clearingLocalDataAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cleared);
        SettingsStore::shared().remove(QStringLiteral("general.lastCleared"));
        QQuickView *view = nullptr;
        QQuickItem *button = nullptr;
        QVERIFY(openAt(QStringLiteral("general"), QStringLiteral("appdata"), QStringLiteral("clearDataButton"), view,
                       button));
        clickMiddle(view, button);
        QTRY_VERIFY(drawnInPopupLayer(view, QStringLiteral("Clear local app data")));
        QQuickItem *choice = nullptr;
        QTRY_VERIFY((choice = drawnInPopupLayer(view, answer)));
        // The label's button takes the click.
        while (choice && choice->objectName().isEmpty())
            choice = choice->parentItem();
        QVERIFY(choice && choice->objectName().startsWith(u"alertButton-"));
        // Clicked once the row has placed its buttons side by side.
        const auto rect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QTRY_VERIFY(!rect(findItem(view->contentItem(), QStringLiteral("alertButton-0")))
                         .intersects(rect(findItem(view->contentItem(), QStringLiteral("alertButton-1")))));
        clickMiddle(view, choice);
        QTRY_VERIFY(!drawnInPopupLayer(view, QStringLiteral("Clear local app data")));
        if (cleared)
            QTRY_VERIFY(!SettingsStore::shared().stringValue(QStringLiteral("general.lastCleared"), {}).isEmpty());
        else
            QVERIFY(SettingsStore::shared().stringValue(QStringLiteral("general.lastCleared"), {}).isEmpty());
    }

    // The recording folder's chooser opens over the settings window under its own title, with no
    // widgets in the app, and closing it with Escape keeps the folder.
    // The chooser opens over the window and answers later: Escape closes it and keeps the
    // folder; the window's close box while it is up takes the chooser with it and the app goes on.
    void folderChooserOpensOverTheWindow_data()
    {
        QTest::addColumn<bool>("closeTheWindow");
        QTest::newRow("Escape") << false;
        QTest::newRow("window closed under it") << true;
    }

    void folderChooserOpensOverTheWindow()
    {
        QFETCH(bool, closeTheWindow);
        const QString before = SettingsStore::shared().stringValue(QStringLiteral("lrec.folder"), {});
        QQuickView *view = nullptr;
        QQuickItem *button = nullptr;
        QVERIFY(openAt(QStringLiteral("recording"), QString(), QStringLiteral("recordingFolderChange"), view, button));
        const auto chooserShown = [&view] {
            QQuickItem *list = findItem(view->contentItem(), QStringLiteral("folderDialogListView"));
            return list && list->isVisible() &&
                   drawnInPopupLayer(view, QStringLiteral("Choose where to store your recordings"));
        };
        clickMiddle(view, button);
        QTRY_VERIFY_WITH_TIMEOUT(chooserShown(), 10000);
        if (closeTheWindow) {
            QVERIFY(askToClose(view->winId()));
            QTRY_VERIFY(!StWindowController::shared().window());
            // The settings open again, at the same place, with the folder as it was.
            QVERIFY(openAt(QStringLiteral("recording"), QString(), QStringLiteral("recordingFolderChange"), view,
                           button));
            QVERIFY(!chooserShown());
        } else {
            QTest::keyClick(view, Qt::Key_Escape);
            QTRY_VERIFY(!chooserShown());
            QCOMPARE(StWindowController::shared().window(), view);
        }
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("lrec.folder"), {}), before);
        closeSettings();
    }

private:
    FakeStatusItem *m_item = nullptr;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_main;
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppSettings>(argc, argv);
}
#include "tst_app_settings.moc"
