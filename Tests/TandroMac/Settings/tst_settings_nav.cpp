/*
 * Checks the settings window's navigation without opening a window: turning text into a page
 * number, filtering the page list, reading a screenshot id, and keeping a request for a page and a
 * place on it. Most checks are data driven: a slot ending in _data fills rows, and the slot of the
 * same name runs once for each row. Navigation models are built locally over the shared AppState,
 * so a check that depends on who is signed in sets the user itself. The last checks cover the
 * registry of stop callbacks and the arithmetic that places the window beside the main one.
 */
#include "AppState.h"
#include "StLive.h"
#include "StNavModel.h"
#include "StPages.h"
#include "StWindowController.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Keeps the order of the given numbers, so comparing the names checks the order of a result as
// well as its content. Each number must be a valid page, as at() does not accept others.
QStringList names(const QList<int> &pages)
{
    QStringList out;
    for (int p : pages)
        out.append(StPages::all().at(p).name);
    return out;
}

} // namespace

// The page lookup, the search over names and words, screenshot mode's page and the
// navigation state's requests.
class TestSettingsNav : public QObject
{
    Q_OBJECT

private slots:
    // Both lists are indexed by page number, so a page added to one must be added to the other and
    // to the enum.
    void table()
    {
        QCOMPARE(StPages::all().size(), int(StPages::Count));
        QCOMPARE(StPages::keys().size(), int(StPages::Count));
    }

    void index_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("blank") << " " << -1;
        QTest::newRow("name") << "General" << 0;
        QTest::newRow("name in capitals, blanks") << "  AUDIO " << 2;
        QTest::newRow("key any case") << "ViDeO" << 1;
        QTest::newRow("share") << "share" << 6;
        QTest::newRow("share screen") << "SHARE SCREEN" << 6;
        QTest::newRow("keyboard") << "keyboard" << 9;
        // An exact key wins over a name's beginning: "account" is page 11, while the shorter "acc"
        // goes to page 8, the page whose name starts with it.
        QTest::newRow("account key") << "account" << 11;
        QTest::newRow("prefix acc") << "acc" << 8;
        QTest::newRow("prefix my") << "my" << 11;
        QTest::newRow("prefix stat") << "stat" << 10;
        // A name that starts with the text wins over an earlier one that merely contains it: "s"
        // gives 6, though page 3, which "sounds" finds, comes before it.
        QTest::newRow("prefix s") << "s" << 6;
        QTest::newRow("contains sounds") << "sounds" << 3;
        QTest::newRow("contains webinars") << "webinars" << 4;
        QTest::newRow("contains e") << "e" << 0;
        QTest::newRow("ampersand") << "&" << 1;
        QTest::newRow("nothing") << "qqq" << -1;
    }

    void index()
    {
        QFETCH(QString, text);
        QFETCH(int, page);
        QCOMPARE(StPages::index(text), page);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("listed");
        // The full list in page order. The signed-out row below takes its first 11 names, which
        // drops page 11, the account page.
        const QStringList all = names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        QTest::newRow("empty") << "" << true << all;
        QTest::newRow("blanks only") << "   " << true << all;
        QTest::newRow("mic") << "MiC" << true << QStringList{"Audio", "Meetings & webinars", "Statistics"};
        // The search also looks at words tied to a page, since "dark" is no part of the name
        // General.
        QTest::newRow("dark") << "dark" << true << QStringList{"General"};
        QTest::newRow("chat") << "chat" << true
                              << QStringList{"Notifications & sounds", "Meetings & webinars", "Chat", "Accessibility",
                                             "Keyboard shortcuts"};
        QTest::newRow("audio with blanks") << " audio " << true << QStringList{"Audio", "Meetings & webinars"};
        QTest::newRow("version") << "version" << true << QStringList{"General", "Statistics", "My account"};
        QTest::newRow("nothing") << "zzzz" << true << QStringList{};
        QTest::newRow("signed out, empty") << "" << false << all.mid(0, 11);
        QTest::newRow("signed out, sign out") << "sign out" << false << QStringList{};
        QTest::newRow("signed out, version") << "version" << false << QStringList{"General", "Statistics"};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, listed);
        QCOMPARE(names(StPages::listed(query, signedIn, false)), listed);
    }

    void searchNoResults()
    {
        // The shared state outlasts a single test, so the user is cleared here to make the "sign
        // out" search come up empty.
        AppState::shared().setUser(std::nullopt);
        StNavModel nav(AppState::shared(), nullptr);
        nav.setSearch(QStringLiteral("   "));
        QVERIFY(!nav.noResults());
        nav.setSearch(QStringLiteral("sign out"));
        QVERIFY(nav.noResults());
        // Return with nothing listed does nothing.
        const int tick = nav.anchorTick();
        nav.submitSearch();
        QCOMPARE(nav.anchorTick(), tick);
        // Return goes to the first page listed, and these words belong to the Meetings page
        // without being in its name.
        nav.setSearch(QStringLiteral("push to talk"));
        nav.submitSearch();
        QCOMPARE(nav.page(), int(StPages::Meetings));
    }

    void shotPage_data()
    {
        // -1 means that the id does not ask for settings at all. An id that does, but with an
        // unknown page word, falls back to page 0.
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("page");
        QTest::newRow("unset") << "" << -1;
        QTest::newRow("settings") << "settings" << 0;
        QTest::newRow("audio, blanks, case") << "  Settings:Audio " << 2;
        QTest::newRow("unknown word") << "settings:zzz" << 0;
        QTest::newRow("a name") << "settings:my account" << 11;
        QTest::newRow("other screen") << "home" << -1;
    }

    void shotPage()
    {
        QFETCH(QString, id);
        QFETCH(int, page);
        QCOMPARE(StShot::pageFor(id), page);
    }

    void show()
    {
        StNavModel nav(AppState::shared(), nullptr);
        nav.show(3, QStringLiteral("x"));
        QCOMPARE(nav.page(), 3);
        QCOMPARE(nav.anchor(), QStringLiteral("x"));
        const int tick = nav.anchorTick();
        // Pages run from 0 to 11, so 12 is refused and page 3 stays, yet the anchor and the tick
        // still change.
        nav.show(12, QStringLiteral("y"));
        QCOMPARE(nav.page(), 3);
        QCOMPARE(nav.anchor(), QStringLiteral("y"));
        QCOMPARE(nav.anchorTick(), tick + 1);
        // Leaving the anchor out clears the old one. The tick rises although the page is the same,
        // which lets a repeated request be noticed.
        nav.show(3);
        QCOMPARE(nav.anchor(), QString());
        QCOMPARE(nav.anchorTick(), tick + 2);
    }

    void stopAll()
    {
        int calls = 0;
        QUuid self;
        StLive::add([&] { ++calls; });
        StLive::add([&] { ++calls; });
        // The callback removes itself while stopAll is running, which must neither skip nor repeat
        // another one. It captures self by reference because the id is known only after add
        // returns.
        self = StLive::add([&] {
            ++calls;
            StLive::remove(self);
        });
        StLive::stopAll();
        QCOMPARE(calls, 3);
        QCOMPARE(StLive::count(), 0);
        // The first run emptied the registry, so a second one calls nothing.
        StLive::stopAll();
        QCOMPARE(calls, 3);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 1920, 1080);
        // The window is 813 by 680: x is 100 + (1213 - 813) / 2 = 300 and y is 100 + (880 - 680) /
        // 2 = 200.
        QTest::newRow("centred over the main window") << QRect(100, 100, 1213, 880) << screen << QPoint(300, 200);
        // Centring gives x = 1500 + 93 = 1593, but the right edge allows at most 1920 - 813 =
        // 1107.
        QTest::newRow("pulled in from the right") << QRect(1500, 100, 1000, 800) << screen << QPoint(1107, 160);
        QTest::newRow("pulled down from above") << QRect(100, -600, 1000, 800) << screen << QPoint(193, 0);
        // When the window does not fit, the top left corner stays on the screen and the overflow
        // goes right and down.
        QTest::newRow("larger than the screen") << QRect(0, 0, 600, 500) << QRect(0, 0, 700, 500) << QPoint(0, 0);
    }

    void placement()
    {
        QFETCH(QRect, main);
        QFETCH(QRect, visible);
        QFETCH(QPoint, at);
        QCOMPARE(StWindowController::placement(QSize(813, 680), main, visible).topLeft(), at);
    }
};

TANDRO_TEST_MAIN(TestSettingsNav)
#include "tst_settings_nav.moc"
