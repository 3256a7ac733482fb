/*
 * Sends key events straight to the shared shortcut centre and checks the outcome: the page, panel
 * or window state that results, or the ids fired for the meeting. Setup runs once and installs a
 * fake status item, the actions, a quit callback and a main window, and it fixes the rail order
 * that the tab tests count positions in. Before each test and row the user, route, tray and page
 * are put back, because they live in objects shared by the whole process. Gestures run on a clock
 * set by the test, not in real time.
 */
#include "AppState.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "ShShortcutActions.h"
#include "ShShortcutCommands.h"
#include "ShTray.h"
#include "ShLive.h"
#include "ShWindowGuard.h"
#include "StShortcutCenter.h"
#include "StatusItem.h"
#include "fake/FakeStatusItem.h"
#include "TestEnv.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using Id = TdxShortcuts::Id;

namespace {

// Several turns, since work done in one turn may post more for the next. It ends after a fixed
// number, which suits checks that nothing happens; an expected result is better awaited with
// TestEnv::waitFor.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

MeetingJoin join()
{
    MeetingJoin j;
    j.id = MeetingId::parse(QStringLiteral("1234567890"));
    return j;
}

// A window whose focus takes text, as a focused text field does.
class TextWindow : public QWindow
{
protected:
    bool event(QEvent *event) override
    {
        // Qt asks with this query whether the focus takes text, and answering ImEnabled with true
        // is enough to pass for a text field. All other events go on to QWindow, so showing and
        // activating work as usual.
        if (event->type() == QEvent::InputMethodQuery) {
            static_cast<QInputMethodQueryEvent *>(event)->setValue(Qt::ImEnabled, true);
            event->accept();
            return true;
        }
        return QWindow::event(event);
    }
};

} // namespace

// The shell's keys: rail tabs, the calendar panel and Ctrl+W, and the menus built from the table.
class TestShellShortcuts : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWindow> m_main;
    // Used in two ways: through the shared centre after initTestCase installs it there, and
    // directly by the close key tests.
    ShShortcutActions m_actions{AppState::shared(), ShHomeModel::shared(), ShWindowGuard::shared(), ShLive::shared()};
    int m_quits = 0;

    // Passes the event by a plain call, so it doesn't travel through the window system and the
    // caller chooses the window. The result says whether the key was taken.
    bool press(int key, Qt::KeyboardModifiers mods, QWindow *window)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        return StShortcutCenter::shared().keyPressed(event, window);
    }

private slots:
    void initTestCase()
    {
        // Done first, so that the fake is in place before init uses the tray.
        StatusItem::install(std::make_unique<FakeStatusItem>());
        m_actions.install(StShortcutCenter::shared());
        // Quitting is only counted here, so a test can see that it was asked for while the process
        // goes on.
        ShWindowGuard::shared().setQuit([this] { ++m_quits; });
        m_main = std::make_unique<QWindow>();
        m_main->resize(640, 480);
        m_main->show();
        ShWindowGuard::shared().attach(m_main.get());
        // The close key tests depend on the guard knowing this window, so a failure shows up here
        // and not as a puzzling result later.
        QVERIFY(TestEnv::waitFor([this] { return ShWindowGuard::shared().window() == m_main.get(); }));
        // Rail: Home, Meetings, Chat, Tasks.
        SettingsStore::shared().set(QStringLiteral("general.navOrder"), QJsonValue(QStringLiteral("0,1,23,7")));
        // Page 2 is listed here and not on the rail, which the "off the rail" rows of the tab
        // table rely on.
        SettingsStore::shared().set(QStringLiteral("general.navMore"), QJsonValue(QStringLiteral("4,5,2,6")));
    }

    void init()
    {
        m_quits = 0;
        AppState::shared().setUser(
            TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann"), QStringLiteral("a@x.test"), {}});
        AppState::shared().setRoute(AppRoute::home());
        // Takes away the false that closeKeyQuitsWithoutTray stores, so that other tests work with
        // the default.
        SettingsStore::shared().set(QStringLiteral("general.exitToTray"), std::nullopt);
        // Undoes the hiding that an earlier Ctrl+W row has caused.
        ShTray::shared().show();
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        // Lets work posted by the calls above run now, so that it can't disturb the test that
        // follows.
        settle();
    }

    // The from and to columns hold page ids, not positions. With the rail 0, 1, 23, 7 the third
    // tab is page 23 and the last is page 7. Where handled is false the page must stay as it was.
    void tabs_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("to");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab: next") << 0 << int(Qt::Key_Tab) << ctrl << true << 1;
        QTest::newRow("Ctrl+Tab from the last wraps") << 7 << int(Qt::Key_Tab) << ctrl << true << 0;
        // With Shift held, Tab is reported as Key_Backtab, so the backward rows use that key.
        QTest::newRow("Ctrl+Shift+Tab: previous, wrapping") << 0 << int(Qt::Key_Backtab) << ctrlShift << true << 7;
        // 9 stands for the last tab although the rail has just four. 6 has no such meaning and is
        // left unhandled below.
        QTest::newRow("Ctrl+9: last") << 0 << int(Qt::Key_9) << ctrl << true << 7;
        QTest::newRow("Ctrl+3: the third") << 0 << int(Qt::Key_3) << ctrl << true << 23;
        // There is nothing to change, yet the key is still taken.
        QTest::newRow("Ctrl+1 on the page shown") << 0 << int(Qt::Key_1) << ctrl << true << 0;
        QTest::newRow("Ctrl+6: no sixth tab") << 0 << int(Qt::Key_6) << ctrl << false << 0;
        QTest::newRow("off the rail, Ctrl+Tab: the first") << 2 << int(Qt::Key_Tab) << ctrl << true << 0;
        QTest::newRow("off the rail, Ctrl+Shift+Tab: the last") << 2 << int(Qt::Key_Backtab) << ctrlShift << true << 7;
        QTest::newRow("Tab alone is no shortcut") << 0 << int(Qt::Key_Tab) << 0 << false << 0;
        // A keypad digit carries KeypadModifier next to Control, and that extra bit must not stop
        // the match.
        QTest::newRow("keypad digits count too") << 0 << int(Qt::Key_2) << int(ctrl | Qt::KeypadModifier) << true << 1;
    }

    void tabs()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, mods);
        ShHomeModel::shared().navTo(from);
        QTEST(press(key, Qt::KeyboardModifiers(mods), m_main.get()), "handled");
        QTEST(ShHomeModel::shared().page(), "to");
    }

    void signedOutNothingHandled()
    {
        AppState::shared().setUser(std::nullopt);
        AppState::shared().setRoute(AppRoute::signIn());
        // Compared with its earlier value, because init doesn't reset the docked state and other
        // tests change it.
        const bool calendarBefore = ShHomeModel::shared().calendarDocked();
        QVERIFY(!press(Qt::Key_Tab, Qt::ControlModifier, m_main.get()));
        QVERIFY(!press(Qt::Key_9, Qt::ControlModifier, m_main.get()));
        QVERIFY(!press(Qt::Key_2, Qt::ControlModifier, m_main.get()));
        QVERIFY(!press(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, m_main.get()));
        QCOMPARE(ShHomeModel::shared().calendarDocked(), calendarBefore);
        QCOMPARE(ShHomeModel::shared().page(), 0);
    }

    void calendarKey()
    {
        const bool before = ShHomeModel::shared().calendarDocked();
        QVERIFY(press(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, m_main.get()));
        QCOMPARE(ShHomeModel::shared().calendarDocked(), !before);
        ShHomeModel::shared().setActOpen(true);
        // Run by its id, without a key event. The panel may be docked or not at this point,
        // depending on the state at the start. Either way an open flyout must end with the panel
        // docked, so this isn't a plain toggle.
        QVERIFY(StShortcutCenter::shared().run(Id::calendar, 0, false));
        QVERIFY(!ShHomeModel::shared().actOpen());
        QVERIFY(ShHomeModel::shared().calendarDocked()); // the flyout gives way to the docked panel
    }

    // Meeting chords in and out of a meeting and of a text field: what is posted for the
    // meeting, and whether the key is swallowed.
    void meetingChords_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("posted");
        // The key number fired together with the id: 65 for A, 54 for 6, 34 for Page Down. It is
        // compared only when something is posted, so the 0 in the other rows is a filler.
        QTest::addColumn<int>("vk");
        const int alt = Qt::AltModifier;
        const int altShift = Qt::AltModifier | Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Alt+A in a meeting") << int(Qt::Key_A) << alt << true << false << "mic" << 65;
        QTest::newRow("Alt+A outside a meeting") << int(Qt::Key_A) << alt << false << false << "" << 0;
        QTest::newRow("Alt+A in a text field") << int(Qt::Key_A) << alt << true << true << "" << 0;
        // Shift has already turned 6 into ^ when the key is reported, so it has to be traced back
        // to the digit; 54 is the code of 6.
        QTest::newRow("Alt+Shift+6, reported as ^")
            << int(Qt::Key_AsciiCircum) << altShift << true << false << "react3" << 54;
        // The same chord picks the second tab outside a meeting, so the meeting route has to
        // change who gets it.
        QTest::newRow("Ctrl+2 in a meeting") << int(Qt::Key_2) << ctrl << true << false << "readSpeaker" << 50;
        // A text field doesn't hold back every chord: Ctrl+2 and Ctrl+Alt+Shift+H still fire from
        // it, while Alt+A and Page Down are left to the field.
        QTest::newRow("Ctrl+2 in a text field") << int(Qt::Key_2) << ctrl << true << true << "readSpeaker" << 50;
        QTest::newRow("Ctrl+Alt+Shift+H in a text field")
            << int(Qt::Key_H) << int(ctrl | altShift) << true << true << "floatingBar" << 72;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << true << false << "galleryNext" << 34;
        QTest::newRow("Page Down in a text field") << int(Qt::Key_PageDown) << 0 << true << true << "" << 0;
    }

    void meetingChords()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, meeting);
        QFETCH(bool, text);
        QFETCH(QString, posted);
        if (meeting)
            AppState::shared().setRoute(AppRoute::meeting(join()));
        TextWindow field;
        QWindow *window = m_main.get();
        if (text) {
            field.resize(200, 100);
            field.show();
            field.requestActivate();
            // The row is about a focused field, so the key is sent only once the window is active.
            QVERIFY(QTest::qWaitForWindowActive(&field));
            window = &field;
        }
        QStringList ids;
        // No row expects -1, so a key number that is never delivered can't pass for a right one.
        int vk = -1;
        // Ends the connection when the test returns. The lambda writes to ids and vk, and context
        // is declared after them, so it is destroyed before they are.
        QObject context;
        QObject::connect(&StShortcutCenter::shared(), &StShortcutCenter::fired, &context,
                         [&](const QString &id, int key) {
                             ids.append(id);
                             vk = key;
                         });
        const bool handled = press(key, Qt::KeyboardModifiers(mods), window);
        // The whole list is compared, so a chord that fires twice fails as well.
        QCOMPARE(ids, posted.isEmpty() ? QStringList() : QStringList{posted});
        // A key is swallowed exactly when it posts something; otherwise it must stay available to
        // the window.
        QCOMPARE(handled, !posted.isEmpty());
        if (!posted.isEmpty())
            QTEST(vk, "vk");
    }

    void closeKey_data()
    {
        QTest::addColumn<int>("mods");
        // Names the window passed with the event: "main", "other" for one the guard doesn't know,
        // or "none" for a null pointer.
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("hidden");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+W in the main window: hidden in the status bar") << ctrl << "main" << false << true << true;
        QTest::newRow("Ctrl+Shift+W: ignored") << int(ctrl | Qt::ShiftModifier) << "main" << false << false << false;
        QTest::newRow("Ctrl+Alt+W: ignored") << int(ctrl | Qt::AltModifier) << "main" << false << false << false;
        QTest::newRow("another window closes itself") << ctrl << "other" << false << false << false;
        QTest::newRow("no window, no meeting: not handled") << ctrl << "none" << false << false << false;
        // Handled and yet not hidden: the key goes to the meeting, so the main window stays.
        QTest::newRow("no window, a meeting route: the meeting takes it") << ctrl << "none" << true << true << false;
    }

    void closeKey()
    {
        QFETCH(int, mods);
        QFETCH(QString, window);
        QFETCH(bool, meeting);
        QWindow other;
        QWindow *target = window == u"main" ? m_main.get() : window == u"other" ? &other : nullptr;
        if (meeting)
            AppState::shared().setRoute(AppRoute::meeting(join()));
        if (!target) {
            // No event window and no key window: the key window goes away.
            auto gone = std::make_unique<QWindow>();
            // A window takes the focus and is then destroyed, which leaves focusWindow() null.
            // Without this the main window could still have the focus and stand in for the missing
            // event window.
            gone->show();
            gone->requestActivate();
            QVERIFY(TestEnv::waitFor([&] { return QGuiApplication::focusWindow() == gone.get(); }));
            gone.reset();
            QCOMPARE(QGuiApplication::focusWindow(), nullptr);
        }
        QKeyEvent event(QEvent::KeyPress, Qt::Key_W, Qt::KeyboardModifiers(mods));
        QTEST(m_actions.closeKey(event, target), "handled");
        // Gives posted work a chance to run, which matters as much for the rows where nothing may
        // be hidden.
        settle();
        QTEST(ShTray::shared().hidden(), "hidden");
        // With the setting at its default, no row may end in a quit, not even the one that hides
        // the window.
        QCOMPARE(m_quits, 0);
    }

    void closeKeyQuitsWithoutTray()
    {
        // With this off there is no status bar to hide in, so the same key asks to quit and the
        // callback counts it.
        SettingsStore::shared().set(QStringLiteral("general.exitToTray"), QJsonValue(false));
        QKeyEvent event(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(m_actions.closeKey(event, m_main.get()));
        QCOMPARE(m_quits, 1);
    }

    // A menu entry runs like its keys: "Move to the next tab" is Ctrl+Tab.
    void menuRunsTheShortcut()
    {
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("tabNext"));
        QCOMPARE(ShHomeModel::shared().page(), 0); // on the next turn, not on the spot
        QVERIFY(TestEnv::waitFor([] { return ShHomeModel::shared().page() == 1; }));
        // A name the table lacks must do nothing, so the page is still 1 after the event loop has
        // run.
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("noSuchShortcut"));
        settle();
        QCOMPARE(ShHomeModel::shared().page(), 1);
    }

    void menuTitles()
    {
        const QList<ShShortcutCommands::CommandRow> meeting = ShShortcutCommands::rowsOf(ShShortcutCommands::meetingIds());
        QCOMPARE(meeting.size(), 19);
        QCOMPARE(meeting.constFirst().title, QStringLiteral("Mute/unmute my audio"));
        // The last entry but one of the 19. Together with the first and last entries it pins down
        // the order as well as the wording.
        QCOMPARE(meeting.at(17).title, QStringLiteral("Mute audio for everyone except host (host only)"));
        QCOMPARE(meeting.constLast().command, QStringLiteral("end"));
        QStringList titles;
        for (const ShShortcutCommands::CommandRow &v : ShShortcutCommands::rowsOf(ShShortcutCommands::viewIds()))
            titles.append(v.title);
        // The full list in order, so an entry that is added, dropped or moved in the view menu
        // fails here.
        QCOMPARE(titles,
                 (QStringList{"Show/hide Calendar side panel", "Move to the next tab", "Move to the previous tab",
                              "Move to the last tab", "Increase chat display size", "Decrease chat display size",
                              "Reset chat display size", "Navigate among Tandro popup windows", "Share log"}));
        QCOMPARE(ShShortcutCommands::title(Id::chatNew), QStringLiteral("New chat"));
    }

    // Modifier gestures: a list of presses (+) and releases (-) of keys, with the time each
    // happens at, gives the entries posted for the meeting.
    void gestures_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<QStringList>("posted");
        // True sends modifier keys the way a screen reader hands them back. Those rows repeat
        // earlier steps and expect the same entries.
        QTest::addColumn<bool>("relayed");
        QTest::newRow("Alt tapped") << QStringList{"+Alt@0", "-Alt@0.1"} << true << QStringList{"keepControls"} << false;
        QTest::newRow("Alt tapped outside a meeting") << QStringList{"+Alt@0", "-Alt@0.1"} << false << QStringList() << false;
        // A goes down while Alt is held, so the chord posts "mic" and letting Alt go afterwards
        // adds nothing.
        QTest::newRow("Alt with a key is a chord")
            << QStringList{"+Alt@0", "+A@0.1", "-A@0.2", "-Alt@0.3"} << true << QStringList{"mic"} << false;
        // The second tap ends 0.2 s after the first and posts nothing. In the next row the taps
        // are 1 s apart and both post.
        QTest::newRow("twice within half a second")
            << QStringList{"+Alt@0", "-Alt@0.1", "+Alt@0.2", "-Alt@0.3"} << true << QStringList{"keepControls"} << false;
        QTest::newRow("twice further apart") << QStringList{"+Alt@0", "-Alt@0.1", "+Alt@1", "-Alt@1.1"} << true
                                             << QStringList{"keepControls", "keepControls"} << false;
        // Three releases follow, but the entry is posted just once.
        QTest::newRow("Ctrl, Alt and Shift held, one let go")
            << QStringList{"+Ctrl@0", "+Alt@0.1", "+Shift@0.2", "-Alt@0.3", "-Ctrl@0.4", "-Shift@0.5"} << true
            << QStringList{"focusControls"} << false;
        QTest::newRow("Ctrl and Alt only")
            << QStringList{"+Ctrl@0", "+Alt@0.1", "-Alt@0.2", "-Ctrl@0.3"} << true << QStringList() << false;
        // Q is pressed while all three are held, and letting go of Shift afterwards no longer
        // posts anything.
        QTest::newRow("a key between ends it")
            << QStringList{"+Ctrl@0", "+Alt@0.1", "+Shift@0.2", "+Q@0.3", "-Q@0.4", "-Shift@0.5"} << true
            << QStringList() << false;
        // A screen reader listening to the keys hands each one back with a modifier key's own
        // bit turned over once more.
        QTest::newRow("Alt tapped, through a screen reader")
            << QStringList{"+Alt@0", "-Alt@0.1"} << true << QStringList{"keepControls"} << true;
        QTest::newRow("Ctrl, Alt and Shift held, through a screen reader")
            << QStringList{"+Ctrl@0", "+Alt@0.1", "+Shift@0.2", "-Alt@0.3", "-Ctrl@0.4", "-Shift@0.5"} << true
            << QStringList{"focusControls"} << true;
        QTest::newRow("Ctrl and Alt only, through a screen reader")
            << QStringList{"+Ctrl@0", "+Alt@0.1", "-Alt@0.2", "-Ctrl@0.3"} << true << QStringList() << true;
    }

    void gestures()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, meeting);
        QFETCH(QStringList, posted);
        QFETCH(bool, relayed);
        if (meeting)
            AppState::shared().setRoute(AppRoute::meeting(join()));
        StShortcutCenter &center = StShortcutCenter::shared();
        // Each row starts well after the last one's taps.
        static double base = 0;
        // Kept across rows, so the first runs from 1000 and the next from 2000. The half-second
        // rule then can't join taps from two rows.
        base += 1000;
        double now = base;
        // Reads now by reference, so each step moves the centre's time just by setting the
        // variable.
        center.clock = [&now] {
            return now;
        };
        // The clock refers to a local variable, so it must be gone before the test returns. The
        // guard also covers a failed check, which leaves the function early.
        auto restore = qScopeGuard([&center] { center.clock = nullptr; });
        QStringList ids;
        QObject context;
        QObject::connect(&center, &StShortcutCenter::fired, &context, [&](const QString &id) { ids.append(id); });
        // A and Q have no modifier bit of their own; the first belongs to a chord and the second
        // only interrupts.
        const QHash<QString, std::pair<int, Qt::KeyboardModifier>> keys = {
            {"Alt", {Qt::Key_Alt, Qt::AltModifier}},
            {"Ctrl", {Qt::Key_Control, Qt::ControlModifier}},
            {"Shift", {Qt::Key_Shift, Qt::ShiftModifier}},
            {"A", {Qt::Key_A, Qt::NoModifier}},
            {"Q", {Qt::Key_Q, Qt::NoModifier}}};
        Qt::KeyboardModifiers held;
        for (const QString &step : steps) {
            const bool down = step.startsWith(u'+');
            const QString name = step.mid(1).section(u'@', 0, 0);
            now = base + step.section(u'@', 1).toDouble();
            const auto [key, mod] = keys.value(name);
            // As the desktop reports them: the state before the event (a modifier key's event
            // turns its own bit over itself).
            const bool modifier = key != Qt::Key_A && key != Qt::Key_Q;
            // Pressing Alt with nothing held gives the plain event an empty state, which its own
            // turning makes into Alt. The relayed event starts with Alt, so turning makes it
            // empty. On release it is the other way round, so the reported modifiers alone can't
            // tell which way the key went.
            QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key,
                            relayed && modifier ? held ^ mod : held);
            // Updated only after the event is built, because the event must carry the state from
            // before it.
            if (modifier)
                held = down ? held | mod : held & ~Qt::KeyboardModifiers(mod);
            if (down)
                center.keyPressed(event, m_main.get());
            else
                center.keyReleased(event, m_main.get());
        }
        QCOMPARE(ids, posted);
    }

    void chatVisibleHook()
    {
        StShortcutCenter::Shell *shell = StShortcutCenter::shared().shell();
        QVERIFY(shell);
        QVERIFY(!shell->chatVisible());
        // The home route is already set by init, so choosing the chat page is all that is missing.
        ShHomeModel::shared().navTo(ShHomeModel::kChat);
        QVERIFY(shell->chatVisible());
        // Only the route changes here: chat has to be both the chosen page and on a route that
        // shows it.
        AppState::shared().setRoute(AppRoute::signIn());
        QVERIFY(!shell->chatVisible());
        QCOMPARE(shell->mainWindow(), m_main.get());
    }
};

TANDRO_TEST_MAIN(TestShellShortcuts)
#include "tst_shell_shortcuts.moc"
