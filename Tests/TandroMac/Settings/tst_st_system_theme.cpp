// "System setting" as a person uses it: with the colour mode following the system, a live switch
// of the desktop's colour scheme (the settings portal's SettingChanged, from a stand-in portal on
// a private session bus) turns the open settings window and the main window's theme dark and back,
// without a restart.
#include "FakePortal.h"
#include "UiDriver.h"
#include "XvfbMain.h"

#include "SettingsStore.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "StC.h"
#include "StWindowController.h"
#include "TdxTheme.h"

#include <QQuickView>

namespace {

// The window's drawn colour at a point of its page, away from any text.
QColor drawnAt(QQuickWindow *window, QPoint at)
{
    return window->grabWindow().pixelColor(at);
}

} // namespace

class TestStSystemTheme : public QObject
{
    Q_OBJECT

    FakePortal m_portal;

private slots:
    void initTestCase() { QVERIFY(m_portal.start()); }

    void followsTheDesktopLive()
    {
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QStringLiteral("system")));
        ShThemeCenter::shared().start();
        QVERIFY(!ShThemeCenter::shared().isDark());
        StWindowController::shared().open(QStringLiteral("General"));
        QQuickView *window = nullptr;
        QTRY_VERIFY((window = StWindowController::shared().window()) && window->isExposed());
        // Low on the page, right of the navigation: the page's own background.
        const QPoint page(StC::kWindowWidth - 12, StC::kWindowHeight - 12);
        QTRY_VERIFY(drawnAt(window, page).lightness() > 200);

        QVERIFY(m_portal.announceScheme(1));
        QTRY_VERIFY(ShThemeCenter::shared().isDark());
        QVERIFY(ShThemeState::dark());
        QTRY_VERIFY(StC::shared().isDark());
        QTRY_VERIFY2(drawnAt(window, page).lightness() < 80, qPrintable(drawnAt(window, page).name()));

        QVERIFY(m_portal.announceScheme(2));
        QTRY_VERIFY(!ShThemeCenter::shared().isDark());
        QTRY_VERIFY2(drawnAt(window, page).lightness() > 200, qPrintable(drawnAt(window, page).name()));

        // A fixed colour mode no longer follows the desktop.
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QStringLiteral("light")));
        QVERIFY(m_portal.announceScheme(1));
        QTest::qWait(ShThemeCenter::kSystemDelayMs * 3);
        QVERIFY(!ShThemeCenter::shared().isDark());
        StWindowController::shared().close();
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--portal") == 0)
        return runFakePortal(1, argv);
    PrivateSessionBus bus;
    return runOnXvfb<TestStSystemTheme>(argc, argv);
}
#include "tst_st_system_theme.moc"
