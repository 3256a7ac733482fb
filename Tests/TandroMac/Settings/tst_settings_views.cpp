/*
 * Opens the real settings window through StWindowController and works it with keys, clicks, direct
 * signals and accessibility queries, then checks the navigation model, the store and the log.
 * These objects are shared by the whole run, so cleanup closes the window and drops the stored
 * colour mode after each test, and many tests remove the keys they touched. openOn gives a loaded
 * and visible window, and item finds a control in it by name. QML warnings are collected while a
 * test runs, and many tests end by requiring that none remain. Results that arrive through the
 * event loop are waited for with the QTRY macros, others are compared at once.
 */
#include "AppState.h"
#include "LogTail.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "ShThemeCenter.h"
#include "StC.h"
#include "StLive.h"
#include "StNavModel.h"
#include "StPages.h"
#include "StRecording.h"
#include "StWindowController.h"
#include "SystemSounds.h"
#include "fake/FakeSystemSounds.h"
#include "StKeysModel.h"
#include "StShortcutCenter.h"
#include "TdxShortcuts.h"
#include "TestEnv.h"

#include <QAccessible>
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace {

// A reference to the collector's own list, so warnings that come later show up here too. openOn
// adds load errors to the same list.
QStringList &g_warnings = QmlWarnings::collected();

// The offscreen platform cannot raise a window; the window asks all the same.
QStringList warnings()
{
    // Filters a copy, so the full list stays available for failure messages.
    QStringList out = g_warnings;
    out.removeAll(QStringLiteral("This plugin does not support raise()"));
    // Language names in their own scripts: a test machine's fonts may not shape every script.
    out.removeIf([](const QString &w) { return w.contains(QStringLiteral("OpenType support missing for")); });
    return out;
}

// Opens the page and returns the window once it is loaded and on screen, or null if either fails.
// Callers must check the result before they send it events.
QQuickView *openOn(const QString &page, const QString &anchor = {})
{
    StWindowController::shared().open(page, anchor);
    QQuickView *view = StWindowController::shared().window();
    // Checked before the wait below, so broken QML is reported by its own errors and not as a
    // window that never appeared.
    if (view && view->status() != QQuickView::Ready) {
        for (const QQmlError &e : view->errors())
            g_warnings.append(e.toString());
        return nullptr;
    }
    // Clicks and keys need an exposed window. A null view skips this check and is returned as it
    // is.
    if (view && !QTest::qWaitForWindowExposed(view))
        return nullptr;
    return view;
}

// The window goes away only once the event loop has run, hence the wait. A failure here returns
// from this helper alone and not from the test that called it.
void closeWindow()
{
    StWindowController::shared().close();
    QTRY_VERIFY(!StWindowController::shared().window());
}

// Looks the item up afresh in the current window, because a rebuilt window has new items and old
// pointers no longer hold. Null means there is no window or no such item, so tests also use it to
// show that something is absent.
QQuickItem *item(const QString &name)
{
    QQuickView *view = StWindowController::shared().window();
    return view ? findItem(view->contentItem(), name) : nullptr;
}

} // namespace

// The settings window and each of its pages, in light and dark, with their controls'
// effect on the settings. With TANDRO_GRAB_DIR set, each page is saved there as a picture.
class TestSettingsViews : public QObject
{
    Q_OBJECT

    FakeSystemSounds *m_sounds = nullptr;

private slots:
    void initTestCase()
    {
        // The account page is offered only to a signed-in user, so the run starts with one. A test
        // that signs out must put the user back.
        AppState::shared().setUser(
            TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann Lee"), QStringLiteral("ann.lee@x.test"), {}});
        // Stands in for the system's sounds during the whole run and records what would have been
        // played.
        m_sounds = TestEnv::installFake<FakeSystemSounds>();
        // The views' roles follow the shell's mode, which the theme center keeps, as in the app.
        ShThemeCenter::shared().start();
    }

    // Qt Test calls this before every test and every data row, so each row is judged by its own
    // warnings.
    void init() { QmlWarnings::install(); }

    // Runs after every row, also when a check has failed and the test returned early, so an open
    // window or a dark mode does not reach the next one.
    void cleanup()
    {
        QmlWarnings::uninstall();
        if (StWindowController::shared().window())
            closeWindow();
        // Tests that store no mode expect to begin in light.
        SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
    }

    void everyPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("dark");
        // Twelve pages in two modes make 24 rows, and a new page is covered as soon as it is in
        // the table.
        for (int page = 0; page < StPages::Count; ++page) {
            for (bool dark : {false, true}) {
                const QString name =
                    StPages::all().at(page).name + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"));
                QTest::newRow(qPrintable(name)) << page << dark;
            }
        }
    }

    void everyPage()
    {
        QFETCH(int, page);
        QFETCH(bool, dark);
        SettingsStore::shared().setValue(QStringLiteral("general.colorMode"), dark ? "dark" : "light");
        // The stored mode reaches the colours by way of the theme center. Opening the window
        // before that could build it in the old mode.
        QTRY_COMPARE(StC::shared().isDark(), dark);
        QQuickView *view = openOn(StPages::all().at(page).name);
        // Prints the unfiltered list, which is where openOn has put the errors of a page that did
        // not load.
        QVERIFY2(view, qPrintable(g_warnings.join(u'\n')));
        QCOMPARE(view->title(), QStringLiteral("Settings"));
        QCOMPARE(view->size(), QSize(813, 680));
        QCOMPARE(StNavModel::shared().page(), page);
        // The name of an item in the window carries the mode it was built in.
        QVERIFY(item(dark ? QStringLiteral("st-dark") : QStringLiteral("st-light")));
        QQuickItem *button = item(QStringLiteral("nav:") + StPages::all().at(page).name);
        QVERIFY(button);
        // On failure the message gives the button's index and the model's page, which shows which
        // of the two is wrong.
        QVERIFY2(button->property("selected").toBool(),
                 qPrintable(QString::number(button->property("index").toInt()) + u' ' +
                            QString::number(StNavModel::shared().page())));
        // A picture taken before the first frame would have nothing painted in it, and warnings
        // raised while painting must arrive before the last check.
        QVERIFY(QmlWarnings::waitFrame(view));
        const QString shot = QStringLiteral("settings-") + StPages::keys().at(page) +
                             (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(QmlWarnings::grabIfAsked(view, shot));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }

    // A change of colour mode while the window is open rebuilds it in the new mode.
    void colourModeRebuildsWindow()
    {
        // No mode is stored at this point, so the window comes up light.
        QVERIFY(openOn(QStringLiteral("general")));
        QVERIFY(item(QStringLiteral("st-light")));
        QQuickItem *dark = item(QStringLiteral("tile:Dark"));
        QVERIFY(dark);
        // The click goes to the middle of the tile, turned into window coordinates, so it passes
        // through the same path as a real pointer.
        QTest::mouseClick(StWindowController::shared().window(), Qt::LeftButton, {},
                          dark->mapToScene(QPointF(dark->width() / 2, dark->height() / 2)).toPoint());
        // The rebuild replaces the items, so the tile pointer from above must not be used after
        // this.
        QTRY_VERIFY(item(QStringLiteral("st-dark")));
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("general.colorMode"), {}), QStringLiteral("dark"));
        // The light items have to be gone and not merely covered by the dark ones.
        QVERIFY(!item(QStringLiteral("st-light")));
    }

    // Another window asks for the device test by opening Statistics with its anchor; the
    // page's own button opens it too, and Done closes it.
    void deviceTestSheet()
    {
        QVERIFY(openOn(QStringLiteral("Statistics"), QStringLiteral("devicetest")));
        QTRY_VERIFY(item(QStringLiteral("deviceTestSheet")));
        // The anchor is used up once the sheet is open, so the same request does not stay behind
        // in the model.
        QCOMPARE(StNavModel::shared().anchor(), QString());
        QQuickItem *done = item(QStringLiteral("deviceTestDone"));
        // Sends the button's signal directly, with no need for it to be scrolled into view. The
        // null check comes first, and invokeMethod returns false if there is no such signal.
        QVERIFY(done && QMetaObject::invokeMethod(done, "clicked"));
        QTRY_VERIFY(!item(QStringLiteral("deviceTestSheet")));
        QQuickItem *button = item(QStringLiteral("deviceTestButton"));
        // The second opening comes from the page's own button and so does not depend on an anchor.
        QVERIFY(button && QMetaObject::invokeMethod(button, "clicked"));
        QTRY_VERIFY(item(QStringLiteral("deviceTestSheet")));
        QVERIFY(item(QStringLiteral("sheetTestMicrophone")));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }

    void opening_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("shown");
        QTest::newRow("key") << "audio" << true << int(StPages::Audio);
        // With the window closed, an empty or unknown name falls back to General, and so does the
        // account page for a user who is signed out.
        QTest::newRow("none") << "" << true << int(StPages::General);
        QTest::newRow("unknown") << "qqq" << true << int(StPages::General);
        QTest::newRow("account, signed in") << "My account" << true << int(StPages::Account);
        QTest::newRow("account, signed out") << "My account" << false << int(StPages::General);
    }

    void opening()
    {
        QFETCH(QString, page);
        QFETCH(bool, signedIn);
        QFETCH(int, shown);
        // Kept so that the shared user can be put back at the end for the tests that follow.
        const std::optional<TdxUser> user = AppState::shared().user();
        if (!signedIn)
            AppState::shared().setUser(std::nullopt);
        // Leaves an old search in the model, so the empty search checked below proves that opening
        // clears it.
        StNavModel::shared().setSearch(QStringLiteral("x"));
        const int tick = StNavModel::shared().anchorTick();
        LogTail log;
        QVERIFY(openOn(page));
        QCOMPARE(StNavModel::shared().page(), shown);
        QCOMPARE(StNavModel::shared().search(), QString());
        // One opening is one request: the tick rises by exactly 1.
        QCOMPARE(StNavModel::shared().anchorTick(), tick + 1);
        QVERIFY(StNavModel::shared().windowOpen());
        QVERIFY(log.lines().contains(QStringLiteral("settings: window opened on ") + StPages::all().at(shown).name));
        AppState::shared().setUser(user);
    }

    // An open window keeps its page for a name that matches none, and shows the one named.
    void openWhileOpen()
    {
        QVERIFY(openOn(QStringLiteral("Chat")));
        // Unlike a first opening, an empty name does not fall back to General here: Chat stays.
        StWindowController::shared().open(QString());
        QCOMPARE(StNavModel::shared().page(), int(StPages::Chat));
        const int tick = StNavModel::shared().anchorTick();
        // The same request is made twice. Page and anchor look the same after the second, and only
        // the tick, up by 2 in all, shows that it was made again.
        StWindowController::shared().open(QStringLiteral("Video & effects"), QStringLiteral("backgrounds"));
        StWindowController::shared().open(QStringLiteral("Video & effects"), QStringLiteral("backgrounds"));
        QCOMPARE(StNavModel::shared().anchor(), QStringLiteral("backgrounds"));
        QCOMPARE(StNavModel::shared().anchorTick(), tick + 2);
    }

    void anchorScrolls_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<bool>("moves");
        QTest::newRow("a section far down") << "appdata" << true;
        QTest::newRow("nothing of that name") << "nowhere" << false;
    }

    void anchorScrolls()
    {
        QFETCH(QString, anchor);
        QFETCH(bool, moves);
        QVERIFY(openOn(QStringLiteral("General"), anchor));
        QQuickItem *scroll = item(QStringLiteral("pageScroll"));
        QVERIFY(scroll);
        // The scroll position moves some time after the page has loaded, so it is waited for. The
        // 100 is only a floor that shows the page has left its top; an unknown anchor leaves it at
        // 0.
        if (moves)
            QTRY_VERIFY(scroll->property("contentY").toReal() > 100);
        else
            QCOMPARE(scroll->property("contentY").toReal(), 0.0);
    }

    // Escape clears a search first, even of blanks, and closes the window next; closing stops
    // the pages' live work.
    void escapeAndClose()
    {
        QQuickView *view = openOn(QStringLiteral("General"));
        QVERIFY(view);
        int stopped = 0;
        // The callback refers to a local variable, so it has to run before this test ends. Closing
        // the window below does that.
        StLive::add([&] { ++stopped; });
        // A single blank filters nothing, yet it is text in the field, so the first Escape goes to
        // clearing it.
        StNavModel::shared().setSearch(QStringLiteral(" "));
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(StNavModel::shared().search(), QString());
        QVERIFY(StWindowController::shared().window());
        // Set up between the two Escapes, so the closing line it finds belongs to the second.
        LogTail log;
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!StWindowController::shared().window());
        QVERIFY(!StNavModel::shared().windowOpen());
        // Exactly one call: closing must not run the callbacks twice.
        QCOMPARE(stopped, 1);
        QVERIFY(log.lines().contains(QStringLiteral("settings: window closed")));
    }

    // Typing in the search field narrows the page buttons; Return shows the first.
    void searchField()
    {
        QQuickView *view = openOn(QStringLiteral("General"));
        QVERIFY(view);
        QQuickItem *field = item(QStringLiteral("settingsSearch"));
        QVERIFY(field);
        // Key events go to the item that has the focus, so the field needs it before any typing.
        field->forceActiveFocus();
        for (const QChar c : QStringLiteral("zzqq"))
            QTest::keyClick(view, c.toLatin1());
        QTRY_VERIFY(item(QStringLiteral("noResults"))->isVisible());
        // Buttons filtered out are removed and not just hidden, so the lookup finds nothing.
        QVERIFY(!item(QStringLiteral("nav:General")));
        // Takes back the four letters typed above before the next search is typed.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(view, Qt::Key_Backspace);
        for (const QChar c : QStringLiteral("link preview"))
            QTest::keyClick(view, c.toLatin1());
        QTRY_VERIFY(!item(QStringLiteral("nav:General")));
        QVERIFY(item(QStringLiteral("nav:Chat")));
        // Return is pressed while the search field still has the focus, and the page changes from
        // General to the first one listed.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(StNavModel::shared().page(), int(StPages::Chat));
    }

    // A screen reader reads each heading of a page by its words, a card's small headings too.
    void headingsAreNamed_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("meetings") << QStringLiteral("meetings")
                                  << QStringList{QStringLiteral("Join experience"),
                                                 QStringLiteral("Maximum participants per screen")};
        QTest::newRow("audio") << QStringLiteral("audio")
                               << QStringList{QStringLiteral("Background noise suppression")};
        QTest::newRow("chat") << QStringLiteral("chat")
                              << QStringList{QStringLiteral("When viewing unread messages in a channel:")};
    }

    void headingsAreNamed()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, headings);
        QQuickView *view = openOn(page);
        QVERIFY(view);
        // Accessibility is switched on before the tree is queried. The guard below switches it off
        // again even when a check returns early.
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QStringList heard;
        // A queue that starts with the window: taking from the front and adding children at the
        // back visits the tree level by level.
        QList<QAccessibleInterface *> faces{QAccessible::queryAccessibleInterface(view)};
        while (!faces.isEmpty()) {
            QAccessibleInterface *face = faces.takeFirst();
            // An entry in the tree may have no interface, and such a child is passed over.
            if (!face)
                continue;
            if (face->role() == QAccessible::Heading) {
                // Each heading met on the page must have a name, also those that the row does not
                // list.
                QVERIFY2(!face->text(QAccessible::Name).isEmpty(), "a heading without a name");
                heard << face->text(QAccessible::Name);
            }
            for (int i = 0; i < face->childCount(); ++i)
                faces << face->child(i);
        }
        // The page may have further headings; the listed ones only have to be among those heard.
        for (const QString &h : headings)
            QVERIFY2(heard.contains(h), qPrintable(h + QStringLiteral(" not among ") + heard.join(u',')));
    }

    // A screen reader that comes once the window is up hears a page's switch as a checkable
    // box with the stored state, and follows it when the store or Space changes it.
    void switchesSayTheirState()
    {
        QQuickView *view = openOn(QStringLiteral("meetings"));
        QVERIFY(view);
        QQuickItem *confirm = item(QStringLiteral("switch:meetings.confirmLeave"));
        QVERIFY(confirm);
        // Switched on only now, after the window is up, as that is the case under test: items that
        // already exist must still describe themselves.
        QAccessible::setActive(true);
        // Also removes the key, so a check that fails halfway does not leave the switch off for
        // other tests.
        const auto inactive = qScopeGuard([] {
            QAccessible::setActive(false);
            SettingsStore::shared().remove(QStringLiteral("meetings.confirmLeave"));
        });
        // Qt keeps the interface in its own cache, so it must not be deleted here.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(confirm);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QVERIFY(face->state().checkable);
        // Nothing has been stored by this test yet, so this is the default, which is on.
        QVERIFY(face->state().checked);
        // Changes the store behind the switch's back, so the state can only follow if the control
        // listens to the store.
        SettingsStore::shared().setValue(QStringLiteral("meetings.confirmLeave"), false);
        QTRY_VERIFY(!face->state().checked);
        // Space acts on the focused control. The reason given is Tab, as if a keyboard user had
        // arrived there.
        confirm->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view, Qt::Key_Space);
        // Space turns the switch from off to on, and true is now stored explicitly where at first
        // there was no value.
        QTRY_COMPARE(SettingsStore::shared().value(QStringLiteral("meetings.confirmLeave")), QJsonValue(true));
        QTRY_VERIFY(face->state().checked);
    }

    // What a screen reader says of a control whose words differ from its visible text.
    void screenReaderWords_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("described");
        QTest::newRow("link to General") << "meetings"
                                         << "generalLink"
                                         << "Open the General page"
                                         << "";
        // The row is found by its id and its label is read from the table, so reordering or
        // renaming shortcuts does not break this test.
        const int mic = TdxShortcuts::index(TdxShortcuts::Id::mic);
        QTest::newRow("chord cell") << "keyboard" << QStringLiteral("chord:%1").arg(mic)
                                    << (TdxShortcuts::rows().at(mic).label + QStringLiteral(" shortcut"))
                                    << ". Press to choose a new shortcut. Delete removes it, Escape cancels.";
    }
    void screenReaderWords()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QString, said);
        QFETCH(QString, described);
        QVERIFY(openOn(page));
        // A ListView creates items only near the visible part, so a row further down has to be
        // scrolled to before it can be found. The last argument, 0, is ListView.Beginning. Pages
        // without the list skip this.
        if (QQuickItem *list = item(QStringLiteral("shortcutList")))
            QMetaObject::invokeMethod(list, "positionViewAtIndex",
                                      Q_ARG(int, TdxShortcuts::index(TdxShortcuts::Id::mic)), Q_ARG(int, 0));
        QQuickItem *control = nullptr;
        // The assignment is inside the condition, so each try looks the item up again until it
        // exists.
        QTRY_VERIFY((control = item(name)));
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), said);
        // Only the end is compared, since the description may start with words that depend on the
        // chord. An empty expectation is not checked.
        if (!described.isEmpty())
            QVERIFY2(face->text(QAccessible::Description).endsWith(described),
                     qPrintable(face->text(QAccessible::Description)));
        // A control that a screen reader announces must also be reachable with Tab.
        QVERIFY(control->activeFocusOnTab());
    }

    // A key switch shows and stores its key; a keyword saved in the flyout is counted.
    void controlsStore()
    {
        QQuickView *view = openOn(QStringLiteral("meetings"));
        QVERIFY(view);
        QQuickItem *confirm = item(QStringLiteral("switch:meetings.confirmLeave"));
        QVERIFY(confirm);
        QVERIFY(confirm->property("isOn").toBool());
        QMetaObject::invokeMethod(confirm, "clicked");
        // Compared at once, as the click writes to the store directly. The switch itself catches
        // up through its binding, so it is waited for.
        QCOMPARE(SettingsStore::shared().value(QStringLiteral("meetings.confirmLeave")), QJsonValue(false));
        QTRY_VERIFY(!confirm->property("isOn").toBool());
        // With the key gone the switch returns to its default, on.
        SettingsStore::shared().remove(QStringLiteral("meetings.confirmLeave"));
        QTRY_VERIFY(confirm->property("isOn").toBool());

        // Changes the page through the model while the window stays open.
        StNavModel::shared().show(StPages::Notifications);
        QTRY_VERIFY(item(QStringLiteral("keywordsRow")));
        QMetaObject::invokeMethod(item(QStringLiteral("keywordsRow")), "manage");
        QTRY_VERIFY(item(QStringLiteral("keywordField")));
        QQuickItem *field = item(QStringLiteral("keywordField"));
        // Setting the text from code does not send textEdited, which is kept for typing, so the
        // next line sends it. Without it the flyout would not learn of the change.
        field->setProperty("text", QStringLiteral(" exam,, quiz "));
        QMetaObject::invokeMethod(field, "textEdited");
        QMetaObject::invokeMethod(item(QStringLiteral("keywordsDone")), "clicked");
        // Done stores the tidied form: " exam,, quiz " becomes two keywords.
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatKeywords"), {}),
                 QStringLiteral("exam, quiz"));
        QTRY_COMPARE(item(QStringLiteral("keywordsRow"))->property("count").toInt(), 2);
        SettingsStore::shared().remove(QStringLiteral("notifications.chatKeywords"));
    }

    // Without a speech engine the voice prompt's switch says the sample cannot play.
    void voicePromptSaysWhenNoVoice()
    {
        QVERIFY(openOn(QStringLiteral("recording")));
        QQuickItem *row = item(QStringLiteral("voicePrompt"));
        QVERIFY(row);
        // This machine has no speech engine installed for the tests.
        const QString why = StRecording::shared().voiceMissing();
        // Both sides come from the same source, so the test holds with or without a speech engine.
        // An empty text means that nothing is missing, and then the row has no help line.
        QCOMPARE(row->property("help").toString(), why);
        if (!why.isEmpty())
            QVERIFY(why.contains(QStringLiteral("No voice")));
    }

    // The arrow keys walk the page buttons and show each page they reach.
    void arrowKeysWalkThePages()
    {
        QQuickView *view = openOn(QStringLiteral("general"));
        QVERIFY(view);
        // The walk starts from page 0, so Down gives 1, Down gives 2 and Up goes back to 1. Focus
        // has to be on a page button for the arrows to move it.
        item(QStringLiteral("nav:General"))->forceActiveFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QTRY_COMPARE(StNavModel::shared().page(), int(StPages::Video));
        QTest::keyClick(view, Qt::Key_Down);
        QTRY_COMPARE(StNavModel::shared().page(), int(StPages::Audio));
        QTest::keyClick(view, Qt::Key_Up);
        QTRY_COMPARE(StNavModel::shared().page(), int(StPages::Video));
    }

    // The Video page's tabs: the lit one in the accent of its mode, the one under the pointer
    // on a plate with a grey underline, the others plain.
    void videoTabColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("title");
        QTest::addColumn<QColor>("bar"); // invalid: no bar
        QTest::addColumn<bool>("plate");
        // A default-made QColor is invalid, which in the bar column means that no underline is to
        // be seen.
        const QColor none;
        QTest::newRow("lit, light") << false << 0 << false << QColor(0x4A35FF) << QColor(0x4A35FF) << false;
        QTest::newRow("lit, dark") << true << 0 << false << QColor(0xC2B8FF) << QColor(0xC2B8FF) << false;
        // Being lit and being under the pointer add up: the accent stays in title and bar, and the
        // plate appears behind them.
        QTest::newRow("lit under the pointer") << false << 0 << true << QColor(0x4A35FF) << QColor(0x4A35FF) << true;
        // palFor turns a colour of the light palette into the one for the given mode, so the same
        // number serves both hover rows.
        QTest::newRow("under the pointer, light")
            << false << 1 << true << StC::palFor(0x16141F, false) << QColor(0xC4C8CF) << true;
        QTest::newRow("under the pointer, dark")
            << true << 1 << true << StC::palFor(0x16141F, true) << QColor(0x545961) << true;
        QTest::newRow("elsewhere, dark") << true << 1 << false << StC::palFor(0x16141F, true) << none << false;
    }
    void videoTabColours()
    {
        QFETCH(bool, dark);
        QFETCH(int, tab);
        QFETCH(bool, hovered);
        QFETCH(QColor, title);
        QFETCH(QColor, bar);
        QFETCH(bool, plate);
        SettingsStore::shared().setValue(QStringLiteral("general.colorMode"), dark ? "dark" : "light");
        // The strip takes its colours from the shared palette, so the mode must have arrived
        // before it is created.
        QTRY_COMPARE(StC::shared().isDark(), dark);
        // Shows the strip alone in a bare view and not in the settings window, which leaves full
        // control over where the pointer is.
        QQuickView view;
        // The application's QML modules are in its resources under this path, and without it the
        // import of Tandro.Settings would fail.
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        // The QML comes from this text; the address given with it only serves as a base for
        // relative names and in error messages.
        component.setData("import QtQuick\nimport Tandro.Settings\n"
                          "Item { width: 600; height: 200\n"
                          "  StVideoTabs { items: ['Video', 'Appearance']; selected: 0 } }",
                          QUrl(QStringLiteral("qrc:/test/tabs.qml")));
        // Holds the root until the end of the test, so a check that returns early still deletes
        // it.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *strip = qobject_cast<QQuickItem *>(root.get());
        view.setContent(QUrl(), &component, strip);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *button =
            findItem(strip, tab == 0 ? QStringLiteral("videoTab:Video") : QStringLiteral("videoTab:Appearance"));
        QVERIFY(button);
        // Parks the pointer in the corner away from the tabs. Two different points make sure that
        // at least one is a real move, wherever the pointer was before.
        QTest::mouseMove(&view, QPoint(590, 190));
        QTest::mouseMove(&view, QPoint(580, 180));
        if (hovered)
            QTest::mouseMove(&view, button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
        // The hover state follows the pointer event with a delay, and the colours below are right
        // only once it has settled.
        QTRY_COMPARE(button->property("hovered").toBool(), hovered);
        // Relies on the label being the first child of the tab's content item. value(0) gives null
        // when there is no child, which the next line catches.
        QQuickItem *label = button->property("contentItem").value<QQuickItem *>()->childItems().value(0);
        QVERIFY(label);
        QCOMPARE(label->property("color").value<QColor>(), title);
        QQuickItem *underline = findItem(button, QStringLiteral("tabBar"));
        // The underline item exists in every case; its visibility tells whether there is a bar.
        QCOMPARE(underline->isVisible(), bar.isValid());
        if (bar.isValid())
            QCOMPARE(underline->property("color").value<QColor>(), bar);
        const QColor back = button->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        // Without a plate the background is still there but transparent.
        QCOMPARE(back, plate ? StC::palFor(0xEEEDF0, dark) : QColor(Qt::transparent));
        // The view deletes its root item when it is destroyed, so the smart pointer hands it over
        // here.
        root.release();
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }

    // The kit's controls no page of this build uses yet load and report their changes.
    void kitControls()
    {
        // The controls are loaded from a small piece of QML in a view of their own, set up as for
        // the tab strip above.
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData(
            "import QtQuick\nimport Tandro.Settings\n"
            "Column { width: 400; property int picked: -1; property real level: -1\n"
            "  StTabStrip { objectName: 'tabs'; items: ['One', 'Two']; selected: 0; onChosen: i => parent.picked = i "
            "}\n"
            "  StSlider { objectName: 'slider'; from: 0; to: 100; value: 40; onPicked: v => parent.level = v } }",
            QUrl(QStringLiteral("qrc:/test/kit.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *column = qobject_cast<QQuickItem *>(root.get());
        view.setContent(QUrl(), &component, column);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *slider = findItem(column, QStringLiteral("slider"));
        QVERIFY(slider);
        // The QML sets no step, so this is the control's own default.
        QCOMPARE(slider->property("stepSize").toReal(), 1.0);
        slider->forceActiveFocus();
        QTest::keyClick(&view, Qt::Key_Right);
        // One step up from 40 is 41. The level starts at -1, so it can only be 41 if the slider
        // reported its change.
        QTRY_COMPARE(column->property("level").toReal(), 41.0);
        root.release();
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }

    // A chord cell listens for a new chord: one another entry holds is refused with its
    // name, a plain letter with the rule, a free one is kept; Delete removes it. While it
    // listens no shortcut runs.
    void keyboardPageCaptures()
    {
        QQuickView *view = openOn(QStringLiteral("keyboard"));
        QVERIFY(view);
        const int mic = TdxShortcuts::index(TdxShortcuts::Id::mic);
        QQuickItem *list = item(QStringLiteral("shortcutList"));
        QVERIFY(list);
        // The row has to be scrolled into view before its cell exists.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, mic), Q_ARG(int, 0));
        QTRY_VERIFY(item(QStringLiteral("chord:%1").arg(mic)));
        QQuickItem *cell = item(QStringLiteral("chord:%1").arg(mic));
        QTest::mouseClick(view, Qt::LeftButton, {}, cell->mapToScene(QPointF(10, 10)).toPoint());
        // Keys pressed before the cell listens would go to the page instead.
        QTRY_VERIFY(StShortcutCenter::shared().capturing());
        // The video entry holds Alt+V. The refusal does not end the listening, so the next keys
        // need no new click.
        QTest::keyClick(view, Qt::Key_V, Qt::AltModifier);
        QQuickItem *note = item(QStringLiteral("note:%1").arg(mic));
        QTRY_COMPARE(note->property("text").toString(), StKeysModel::usedBy(QStringLiteral("Start/stop video")));
        // A letter without a modifier is refused, and the note changes from the name of the other
        // entry to the rule.
        QTest::keyClick(view, Qt::Key_K);
        QTRY_COMPARE(note->property("text").toString(), StKeysModel::kNeedsModifier);
        QTest::keyClick(view, Qt::Key_J, Qt::AltModifier);
        // Accepting a chord ends the listening, which is why the cell is clicked again before
        // Delete.
        QTRY_VERIFY(!StShortcutCenter::shared().capturing());
        QCOMPARE(TdxShortcuts::binding(SettingsStore::shared(), mic), QKeyCombination(Qt::AltModifier, Qt::Key_J));
        QTest::mouseClick(view, Qt::LeftButton, {}, cell->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_VERIFY(StShortcutCenter::shared().capturing());
        QTest::keyClick(view, Qt::Key_Delete);
        // The words shown in the cell belong to its content item and not to the cell itself.
        auto *shown = cell->property("contentItem").value<QQuickItem *>();
        QVERIFY(shown);
        QTRY_COMPARE(shown->property("text").toString(), TdxShortcuts::kNotSet);
        // No value means that the entry has no chord at all. That differs from the default, which
        // comes back only with the restore button below.
        QCOMPARE(TdxShortcuts::binding(SettingsStore::shared(), mic), std::nullopt);
        QMetaObject::invokeMethod(item(QStringLiteral("restoreShortcuts")), "clicked");
        QCOMPARE(TdxShortcuts::binding(SettingsStore::shared(), mic), QKeyCombination(Qt::AltModifier, Qt::Key_A));
        // Closing the window mid-capture ends it.
        QTest::mouseClick(view, Qt::LeftButton, {}, cell->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_VERIFY(StShortcutCenter::shared().capturing());
        // Closed here and not left to cleanup, because the state right after closing is what is
        // checked. The cell and note pointers are no longer valid afterwards.
        closeWindow();
        QVERIFY(!StShortcutCenter::shared().capturing());
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }

    // Team chat's two-way choices: a click on a choice stores it under the chat record's key.
    void chatChoicesStoreTheirKeys_data()
    {
        // The anchor brings the choice's section into view, and the choice is found by its visible
        // words.
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::newRow("grouping") << "sidebar" << "Separate chats, channels, and meeting chats" << "chat.grouping" << 1;
        QTest::newRow("one section") << "sidebar" << "Open one section at a time" << "chat.sections" << 0;
        QTest::newRow("latest unread") << "unread" << "Start at the latest unread" << "chat.unreadStart" << 1;
    }
    void chatChoicesStoreTheirKeys()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, choice);
        QFETCH(QString, key);
        QFETCH(int, stored);
        // With the key gone the value is undefined, so even a stored 0 can only come from the
        // click.
        SettingsStore::shared().remove(key);
        QQuickView *view = openOn(QStringLiteral("Chat"), anchor);
        QVERIFY(view);
        // A std::function, because the lambda calls itself. It searches depth first and returns
        // the first visible item whose text is exactly the choice.
        const std::function<QQuickItem *(QQuickItem *)> labelIn = [&](QQuickItem *at) -> QQuickItem * {
            if (at->isVisible() && at->property("text").toString() == choice)
                return at;
            for (QQuickItem *child : at->childItems())
                if (QQuickItem *found = labelIn(child))
                    return found;
            return nullptr;
        };
        QQuickItem *label = nullptr;
        QTRY_VERIFY((label = labelIn(view->contentItem())));
        // The page may still be scrolling to its anchor, and a click below the window's lower edge
        // would reach nothing.
        QTRY_VERIFY(view->contentItem()->mapRectFromItem(label, label->boundingRect()).bottom() < view->height());
        // Clicks the words themselves, 4 pixels in from their left end, so the label has to be
        // part of what can be clicked.
        QTest::mouseClick(view, Qt::LeftButton, {}, label->mapToScene(QPointF(4, label->height() / 2)).toPoint());
        QTRY_COMPARE(SettingsStore::shared().value(key), QJsonValue(stored));
        SettingsStore::shared().remove(key);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }

    // A switch turned on plays the sound it stands for once; turned off it is quiet.
    void switchesPlayTheirSound_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("sound");
        QTest::newRow("chat message") << "Notifications & sounds"
                                      << "notifications.chatSound" << int(SystemSounds::Sound::tink);
        QTest::newRow("mute chime") << "Meetings & webinars"
                                    << "meetings.muteChime" << int(SystemSounds::Sound::pop);
        QTest::newRow("hand chime") << "Meetings & webinars"
                                    << "meetings.handChime" << int(SystemSounds::Sound::ping);
    }
    void switchesPlayTheirSound()
    {
        QFETCH(QString, page);
        QFETCH(QString, key);
        QFETCH(int, sound);
        // Starts from off, so the first flip is a real change to on.
        SettingsStore::shared().setValue(key, false);
        QVERIFY(openOn(page));
        QQuickItem *toggle = nullptr;
        QTRY_VERIFY((toggle = item(QStringLiteral("switch:") + key)));
        // Cleared after the page is up, so that only sounds from the flips are counted.
        m_sounds->played.clear();
        QVERIFY(QMetaObject::invokeMethod(toggle, "flip", Q_ARG(bool, true)));
        // The fallback is false, so true can only be the stored value.
        QCOMPARE(SettingsStore::shared().boolValue(key, false), true);
        QCOMPARE(m_sounds->played, QList<SystemSounds::Sound>{SystemSounds::Sound(sound)});
        QVERIFY(QMetaObject::invokeMethod(toggle, "flip", Q_ARG(bool, false)));
        // Still the one sound from before: turning the switch off added none.
        QCOMPARE(m_sounds->played.size(), 1);
        SettingsStore::shared().remove(key);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }

    // A section's header folds its rows away and brings them back; the chat's rows are listed
    // under their own section.
    void keyboardSectionsFold()
    {
        QQuickView *view = openOn(QStringLiteral("keyboard"));
        QVERIFY(view);
        const int search = TdxShortcuts::index(TdxShortcuts::Id::chatSearch);
        // A negative index would mean that the shortcut is not in the table, and the names built
        // from it below would match nothing.
        QVERIFY(search >= 0);
        QQuickItem *list = item(QStringLiteral("shortcutList"));
        QVERIFY(list);
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, search), Q_ARG(int, 0));
        QQuickItem *cell = nullptr;
        QTRY_VERIFY((cell = item(QStringLiteral("chord:%1").arg(search))));
        QVERIFY(cell->isVisible());
        QQuickItem *header = nullptr;
        // The header's name contains its section's title, so folding this one and losing the cell
        // shows that the row is listed under it.
        QTRY_VERIFY((header = item(QStringLiteral("section:Tandro Chat"))));
        QMetaObject::invokeMethod(header, "clicked");
        // Folding hides the row but keeps its item, so the same pointer can be asked again after
        // unfolding. isVisible also takes hidden parents into account.
        QTRY_VERIFY(!cell->isVisible());
        QCOMPARE(header->property("open").toBool(), false);
        QMetaObject::invokeMethod(header, "clicked");
        QTRY_VERIFY(cell->isVisible());
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestSettingsViews)
#include "tst_settings_views.moc"
