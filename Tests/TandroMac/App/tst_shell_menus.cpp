/*
 * Loads small windows that hold the shell's menu bar and inspects the menus from outside: entry
 * counts, texts, keys, enabled state, tips, widths and pixels. Menus are found by walking the
 * window's object tree, after makeMenus or a click on a title, since the bar does not make them
 * with the window. Tests that depend on the signed-in user, the route or the theme set that shared
 * state before building their window and put it back at the end. QML warnings gather in one list,
 * and each test finishes by requiring it to be empty.
 */
#include "AppState.h"
#include "HostDoubles.h"
#include "MenuBarClicks.h"
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "ShMenuGate.h"
#include "ShMenuLook.h"
#include "ShThemeState.h"
#include "TestEnv.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>


namespace {

// Bound once to the list that QmlWarnings hands out, so a check reads whatever has been gathered
// up to that moment.
QStringList &g_warnings = QmlWarnings::collected();

// One menu entry as drawn.
struct Entry
{
    QString menu;
    QString text;
    QString keys;
    bool enabled = false;
    // Why the entry cannot act; the table below expects it empty for enabled entries.
    QString tip;
    // The width the menu gave the entry, to be held against the implicit width its content asks
    // for. If needed is the larger, the entry is cut off.
    qreal width = 0;
    qreal needed = 0;
};

// Looks the shortcut label up by object name. An entry without the label and one whose label is
// hidden both give an empty string, so the result is what a user can see, not what is merely set.
QString keysOf(QQuickItem *item)
{
    auto *keys = item->findChild<QQuickItem *>(QStringLiteral("menuKeys"));
    return keys && keys->isVisible() ? keys->property("text").toString() : QString();
}

} // namespace

// The shell's menu bar and menus: the entries from the shortcut table, the entries of areas not
// built, and the dark look. With TANDRO_GRAB_DIR set, the
// menus are also saved there as pictures.
class TestShellMenus : public QObject
{
    Q_OBJECT

    void grab(QQuickWindow *window, const QString &name) { QVERIFY(QmlWarnings::grabIfAsked(window, name)); }

private slots:
    // Runs before every data row, not just once per test, and is paired with cleanup in the same
    // way.
    void init() { QmlWarnings::install(); }

    void cleanup() { QmlWarnings::uninstall(); }

    // The menu bar carries the Meeting menu and the View group from the shortcut table; their
    // entries are made when the menu first opens, not with the window.
    void menus()
    {
        QmlWindow qml("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Services\nimport Tandro.Shell\n"
                      "ApplicationWindow { width: 800; height: 400; menuBar: ShMenuBar {} }",
                      QStringLiteral("menus.qml"));
        QQuickWindow *window = qml.window();
        QVERIFY2(window, qPrintable(qml.errorString()));
        QVERIFY(qml.show());
        QVERIFY(makeMenus(window));
        QStringList titles;
        // No menu can have -1 entries, so a Meeting or View menu that is not found fails the
        // comparisons at the end.
        int meetingItems = -1;
        int viewItems = -1;
        for (QObject *menu : window->findChildren<QObject *>()) {
            // Qt keeps this class out of its public headers, so it is recognised by name instead
            // of by a cast.
            if (!menu->inherits("QQuickMenu"))
                continue;
            const QString title = menu->property("title").toString();
            titles.append(title);
            if (title != u"Meeting" && title != u"View")
                continue;
            // Taken before opening, to show what exists without it: nothing in Meeting, and two
            // entries in View, the search and the separator.
            const int closed = menu->property("count").toInt();
            QVERIFY(QMetaObject::invokeMethod(menu, "open"));
            // The opened property turns true once the enter transition has finished, so the count
            // that follows is that of a menu fully open.
            QTRY_VERIFY(menu->property("opened").toBool());
            (title == u"Meeting" ? meetingItems : viewItems) = menu->property("count").toInt();
            QCOMPARE(closed, title == u"Meeting" ? 0 : 2);
            QVERIFY(QMetaObject::invokeMethod(menu, "close"));
            // Waits for the exit transition as well; a menu still fading out counts as visible.
            QTRY_VERIFY(!menu->property("visible").toBool());
            // Made once, kept.
            QCOMPARE(menu->property("count").toInt(), title == u"Meeting" ? meetingItems : viewItems);
        }
        QVERIFY2(titles.contains(QStringLiteral("Meeting")), qPrintable(titles.join(u',')));
        QCOMPARE(meetingItems, 19);
        QCOMPARE(viewItems, 1 + 1 + 9); // Search, a separator, the group
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Entries that lead to areas not built yet are disabled; they act once the area is there.
    void menuEntriesOfAreasNotBuilt_data()
    {
        QTest::addColumn<bool>("built");
        QTest::newRow("areas not built") << false;
        QTest::newRow("areas built") << true;
    }

    void menuEntriesOfAreasNotBuilt()
    {
        QFETCH(bool, built);
        QStringList calls;
        // Declared before the window, so the targets and the list they point to are destroyed
        // after it.
        LaterAreasDouble::Menu targets;
        targets.calls = &calls;
        if (built)
            targets.install();
        QmlWindow qml("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                      "ApplicationWindow { width: 800; height: 400; menuBar: ShMenuBar {} }",
                      QStringLiteral("entries.qml"));
        QQuickWindow *window = qml.window();
        QVERIFY2(window, qPrintable(qml.errorString()));
        QVERIFY(qml.show());
        QVERIFY(makeMenus(window));
        // These are the texts of the actions, with a single ampersand. The drawn item carries it
        // doubled, as the ampersand row of menuEntries_data has it.
        const QStringList targetsOf = {"Give feedback...", "Tandro Assistant",
                                       "Report problem...", "Test checklist",     "Test speaker & microphone",
                                       "Check for updates", "Discover what's new"};
        const QStringList own = {"Settings…", "Quit Tandro", "Join a meeting…", "Tandro Support", "Privacy"};
        QStringList enabled;
        QStringList disabled;
        QStringList ownDisabled;
        // The text is read from every object before its class is checked; an object without such a
        // property yields an empty string, which matches neither list.
        for (QObject *action : window->findChildren<QObject *>()) {
            const QString text = action->property("text").toString();
            if (!action->inherits("QQuickAction"))
                continue;
            if (own.contains(text) && !action->property("enabled").toBool())
                ownDisabled.append(text);
            if (targetsOf.contains(text))
                (action->property("enabled").toBool() ? enabled : disabled).append(text);
        }
        // An entry that was not found makes the sum fall short, so the emptiness checks below
        // cannot succeed on a menu that lacks the entries.
        QCOMPARE(enabled.size() + disabled.size(), targetsOf.size());
        // The help assistant opens through the menu targets, like the rest.
        QCOMPARE(ShMenuGate::whyNot(QStringLiteral("assistant")).isEmpty(), built);
        // Together with the next line this demands all or none: a mix of enabled and disabled
        // entries fails in both rows.
        QCOMPARE(disabled.isEmpty(), built);
        QCOMPARE(enabled.isEmpty(), !built);
        // The app's own entries stay usable either way.
        QCOMPARE(ownDisabled, QStringList());
        // The settings window is the app's own.
        QCOMPARE(ShMenuGate::whyNot(QStringLiteral("settings")), QString());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Every entry of every menu, opened: whole (the menu is as wide as its widest entry), its
    // ampersands kept, its keys shown, and disabled with a reason while it cannot act.
    void menuEntries_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        QTest::newRow("settings") << false << "Settings…"
                                  << "Ctrl+," << true << "";
        QTest::newRow("quit") << false << "Quit Tandro"
                              << "Ctrl+Q" << true << "";
        QTest::newRow("join") << false << "Join a meeting…"
                              << "" << true << "";
        // The same entry appears signed out and signed in, so the reason is shown to come and go
        // with the user.
        QTest::newRow("new meeting, signed out") << false << "New meeting"
                                                 << "" << false << ShMenuGate::kNeedsSignIn;
        QTest::newRow("new meeting, signed in") << true << "New meeting"
                                                << "" << true << "";
        QTest::newRow("share screen, signed in") << true << "Share screen"
                                                 << "" << true << "";
        QTest::newRow("share screen, signed out") << false << "Share screen"
                                                  << "" << false << ShMenuGate::kNeedsSignIn;
        // Being signed in is not enough here; with no meeting running the tip names that instead
        // of the sign-in.
        QTest::newRow("return, no meeting") << true << "Return to meeting"
                                            << "" << false << ShMenuGate::kNoMeeting;
        QTest::newRow("search") << false << "Search"
                                << "Ctrl+E" << true << "";
        // The keys are expected even though the entry is disabled.
        QTest::newRow("calendar") << true << "Show/hide Calendar side panel"
                                  << "Ctrl+Shift+J" << false << ShMenuGate::kNotBuilt;
        QTest::newRow("previous tab") << true << "Move to the previous tab"
                                      << "Ctrl+Shift+Tab" << false << ShMenuGate::kNotBuilt;
        QTest::newRow("meeting entry outside a meeting") << true << "Mute/unmute my audio"
                                                         << "Alt+A" << false << ShMenuGate::kNeedsMeeting;
        // A single ampersand in a control's text marks a mnemonic and is not drawn; doubled, it
        // shows as one.
        QTest::newRow("ampersand") << false << "Test speaker && microphone"
                                   << "" << false << ShMenuGate::kNotBuilt;
        QTest::newRow("support") << false << "Tandro Support"
                                 << "" << true << "";
    }

    void menuEntries()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(bool, enabled);
        QFETCH(QString, tip);
        AppState &app = AppState::shared();
        // Route and user are in place before the window is built, so the entries start out in the
        // state under test.
        app.setRoute(signedIn ? AppRoute::home() : AppRoute::signIn());
        // One branch is spelled out as an optional because the conditional operator needs a common
        // type with std::nullopt.
        app.setUser(signedIn ? std::optional<TdxUser>(TdxUser{QStringLiteral("u-1"),
                                                              QStringLiteral("Daniel Okafor"),
                                                              QStringLiteral("teacher@northfield.test"),
                                                              {}})
                             : std::nullopt);

        QmlWindow qml("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                      "ApplicationWindow { width: 900; height: 760; menuBar: ShMenuBar {} }",
                      QStringLiteral("menus.qml"));
        QVERIFY2(qml.window(), qPrintable(qml.errorString()));
        QVERIFY(qml.show());
        QQuickWindow *window = qml.window();
        QVERIFY(makeMenus(window));

        QList<Entry> entries;
        for (QObject *menu : window->findChildren<QObject *>()) {
            if (!menu->inherits("QQuickMenu"))
                continue;
            const QString title = menu->property("title").toString();
            QMetaObject::invokeMethod(menu, "open");
            QVERIFY(TestEnv::waitFor([&] { return menu->property("opened").toBool(); }));
            // Read after opening, because a menu such as Meeting has no entries until then.
            const int count = menu->property("count").toInt();
            for (int i = 0; i < count; ++i) {
                // Stays null if the call cannot deliver an item, which the next check skips.
                QQuickItem *item = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
                // Separators are items of the menu too, but carry no text, keys or tip to compare.
                if (!item || !item->inherits("QQuickMenuItem"))
                    continue;
                // The values fill Entry by position, so their order has to follow the order of its
                // fields.
                entries.append({title, item->property("text").toString(), keysOf(item), item->isEnabled(),
                                item->property("tip").toString(), item->width(), item->implicitWidth()});
            }
            // The rows all walk the same menus; saving in one row avoids writing the same file
            // names again for each. The signed-in row shows more entries enabled.
            if (QTest::currentDataTag() == QLatin1String("new meeting, signed in"))
                grab(window, QStringLiteral("menu-") + title);
            // Closed before the loop goes on, so that two menus are not open at once.
            QMetaObject::invokeMethod(menu, "close");
            QVERIFY(TestEnv::waitFor([&] { return !menu->property("visible").toBool(); }));
        }
        // Keeps the width loop below from passing on a nearly empty list.
        QVERIFY(entries.size() > 30);
        for (const Entry &e : std::as_const(entries))
            QVERIFY2(e.width >= e.needed, qPrintable(e.menu + QStringLiteral(": ") + e.text));

        // Searches by text alone, across the menus; the first match is the one compared.
        const auto it = std::find_if(entries.cbegin(), entries.cend(), [&](const Entry &e) { return e.text == text; });
        QVERIFY2(it != entries.cend(), qPrintable(text));
        QCOMPARE(it->keys, keys);
        QCOMPARE(it->enabled, enabled);
        QCOMPARE(it->tip, tip);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        // This state is shared by the whole process, and the next tests build their windows
        // without setting it.
        app.setUser(std::nullopt);
        app.setRoute(AppRoute::signIn());
    }

    // In dark mode the bar and an open menu are drawn dark.
    // A menu closed under the pointer, by Escape or by a click on its title, opens again with
    // the next click on the title.
    void titleReopensItsMenu_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("closed by Escape") << true;
        QTest::newRow("closed by a click on the title") << false;
    }
    void titleReopensItsMenu()
    {
        QFETCH(bool, escape);
        QmlWindow qml("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                      "ApplicationWindow { width: 800; height: 400; menuBar: ShMenuBar {} }",
                      QStringLiteral("reopen.qml"));
        QVERIFY2(qml.window(), qPrintable(qml.errorString()));
        QVERIFY(qml.show());
        QQuickWindow *window = qml.window();
        QQuickItem *title = menuTitle(window, QStringLiteral("Help"));
        QVERIFY(title);
        // As on a desktop with a mouse; the offscreen platform has no hover by default.
        title->setProperty("hoverEnabled", true);
        // The middle of the title in scene coordinates, which are those the simulated mouse events
        // take.
        const QPoint at = title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint();
        // Starts 150 pixels below the title so that the second move enters it; hover begins with
        // that crossing.
        QTest::mouseMove(window, at + QPoint(0, 150));
        QTest::mouseMove(window, at);
        QVERIFY(TestEnv::waitFor([&] { return title->property("hovered").toBool(); }));
        // The bar makes its menus on the first click.
        const auto opened = [&] {
            // Null until the first click has made the menus, hence the check before its property
            // is read.
            QObject *help = barMenu(window, QStringLiteral("Help"));
            return help && help->property("opened").toBool();
        };
        // Called after opened has succeeded, so the menu exists and needs no null check.
        const auto closed = [&] { return !barMenu(window, QStringLiteral("Help"))->property("visible").toBool(); };
        // The second round is the point of the test: its click comes right after the menu was
        // closed, with the pointer not moved in between.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            QVERIFY2(TestEnv::waitFor(opened), qPrintable(QStringLiteral("round %1: not opened").arg(round)));
            // The title must still count as hovered with its menu open; otherwise the closing
            // would not happen under the pointer.
            QVERIFY(title->property("hovered").toBool());
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
            QVERIFY2(TestEnv::waitFor(closed), qPrintable(QStringLiteral("round %1: not closed").arg(round)));
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // While a menu is open, pointing at another title opens that one in its place.
    void pointingSwitchesMenus()
    {
        QmlWindow qml("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                      "ApplicationWindow { width: 800; height: 400; menuBar: ShMenuBar {} }",
                      QStringLiteral("switch.qml"));
        QVERIFY2(qml.window(), qPrintable(qml.errorString()));
        QVERIFY(qml.show());
        QQuickWindow *window = qml.window();
        QObject *file = clickMenuTitle(window, QStringLiteral("File"));
        QVERIFY(file);
        QQuickItem *view = menuTitle(window, QStringLiteral("View"));
        QVERIFY(view);
        // A move without a button press, so hovering alone has to bring about the switch.
        QTest::mouseMove(window, view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint());
        QVERIFY(TestEnv::waitFor([&] { return barMenu(window, QStringLiteral("View"))->property("opened").toBool(); }));
        // Checked without waiting: by the time View is fully open, File must already be gone.
        QVERIFY(!file->property("visible").toBool());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void menusInDark()
    {
        // Set before the window exists, so the bar and the menu are built with the dark colours
        // and not recoloured later.
        ShThemeState::set(true, 0);
        AppState::shared().setRoute(AppRoute::home());
        AppState::shared().setUser(TdxUser{
            QStringLiteral("u-1"), QStringLiteral("Daniel Okafor"), QStringLiteral("teacher@northfield.test"), {}});
        QmlWindow qml("import QtQuick\nimport QtQuick.Controls\nimport Tandro.ShellKit\nimport Tandro.Shell\n"
                      "ApplicationWindow { width: 900; height: 500; color: TdxTheme.card; menuBar: ShMenuBar {} }",
                      QStringLiteral("dark.qml"));
        QVERIFY2(qml.window(), qPrintable(qml.errorString()));
        QVERIFY(qml.show());
        QQuickWindow *window = qml.window();
        QObject *view = clickMenuTitle(window, QStringLiteral("View"));
        QVERIFY(view);
        grab(window, QStringLiteral("menu-View-dark"));
        // Taken while the menu is open, so one picture serves both colour checks.
        const QImage shot = window->grabWindow();
        // Four pixels from the right edge and eight down is on the bar, away from the titles at
        // its left, so the pixel is plain background.
        QCOMPARE(shot.pixel(shot.width() - 4, 8), ShMenuLook::bar().rgb());
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
        QVERIFY(first);
        // Just inside the menu's edge, beside its first entry.
        const QPointF inside = first->mapToScene(QPointF(first->width() - 2, first->height() / 2));
        QCOMPARE(shot.pixel(inside.toPoint()), ShMenuLook::fill().rgb());
        // Guards the comparison above, which would also hold if the look returned a light colour
        // and the menu drew it. On a scale of 0 to 255, below 64 is clearly dark.
        QVERIFY(qGray(ShMenuLook::fill().rgb()) < 64);
        ShThemeState::set(false, 0);
        AppState::shared().setUser(std::nullopt);
        AppState::shared().setRoute(AppRoute::signIn());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestShellMenus)
#include "tst_shell_menus.moc"
