#include "AppState.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "ShAppWiring.h"
#include "ShCommands.h"
#include "ShHomeModel.h"
#include "ShIdle.h"
#include "ShMenuGate.h"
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
#include <QQuickWindow>
#include <QTest>

#include <memory>


namespace {

QQuickItem *settingsItem(const QString &name)
{
    QQuickView *view = StWindowController::shared().window();
    return view ? findItem(view->contentItem(), name) : nullptr;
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
        AppState::shared().setUser(
            TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann"), QStringLiteral("a@x.test"), {}});
        AppState::shared().setRoute(AppRoute::home());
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
        ShIdle early([&] { return idle; });
        early.tick();
        QVERIFY(early.autoAway());
        // The switch off: the same idle time leaves the status alone.
        ShHomeModel::shared().setPresence(ShIdle::kAvailable);
        QQuickItem *away = settingsItem(QStringLiteral("switch:general.awayWhenIdle"));
        QVERIFY(away);
        QMetaObject::invokeMethod(away, "clicked");
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("general.awayWhenIdle"), true), false);
        QTRY_VERIFY(!settingsItem(QStringLiteral("awayMinutes"))->isEnabled());
        ShIdle off([&] { return idle; });
        off.tick();
        QVERIFY(!off.autoAway());
        QCOMPARE(ShHomeModel::shared().presence(), ShIdle::kAvailable);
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
