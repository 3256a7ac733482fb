/*
 * Checks shortcuts pressed while a foreign window holds the keyboard, using a second X connection
 * beside Qt's own. The app world, windows and that connection are set up once and shared by both
 * tests, which join a meeting, give focus to a bare X window, send chords through XTest and wait
 * for the app's state to change. Each test ends by leaving its meeting and destroying its window,
 * so the next can join afresh.
 */
#include "MeetingWorld.h"
#include "AppWindows.h"
#include "XvfbMain.h"

#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "ScPickerChoice.h"
#include "ScShareBar.h"
#include "ScreenCapture.h"
#include "ShareController.h"
#include "MtMeetingWindows.h"
#include "ShAppWiring.h"
#include "HotKeys.h"
#include "ShLive.h"
#include "SettingsStore.h"
#include "StShortcutCenter.h"
#include "TdxShortcuts.h"

#include <QCursor>
#include <QQmlEngine>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// A shortcut the user made global works in a meeting while another program's window has the
// keyboard: on a private X server, Alt+A sent through XTest to the other window's session
// turns the microphone off and on. Outside the meeting the chord is not held.
class TestAppGlobalKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> m_world;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    // A connection apart from Qt's, so windows made on it do not belong to the app's own toolkit.
    Display *m_dpy = nullptr;
    Window m_other = 0;

    // Ctrl+Alt+Shift+H, modifiers let go in reverse so that Alt is never held alone.
    void ctrlAltShiftH()
    {
        const KeySym keys[] = {XK_Control_L, XK_Alt_L, XK_Shift_L, XK_h};
        for (KeySym k : keys)
            XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, k), True, 0);
        // Counts down from the last key: h goes up first, then Shift, Alt and finally Control.
        for (int i = 3; i >= 0; --i)
            XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, keys[i]), False, 0);
        // Sends the buffered key events and waits until the server has handled them. Qt's event
        // loop does not flush this connection, so without it the chord could stay in the buffer
        // while the test waits.
        XSync(m_dpy, False);
    }

    MeetingSession *enterMeeting() { return opensInRoom(openMeetingJoin(QStringLiteral("Ada"), true)); }

    void focusAnotherWindow()
    {
        m_other = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 300, 200, 0, 0, 0);
        XMapRaised(m_dpy, m_other);
        // The map request has to be handled first, because X refuses input focus to a window that
        // is not viewable.
        XSync(m_dpy, False);
        XSetInputFocus(m_dpy, m_other, RevertToParent, CurrentTime);
        XSync(m_dpy, False);
    }

    void altA()
    {
        const KeyCode alt = XKeysymToKeycode(m_dpy, XK_Alt_L);
        const KeyCode a = XKeysymToKeycode(m_dpy, XK_a);
        XTestFakeKeyEvent(m_dpy, alt, True, 0);
        XTestFakeKeyEvent(m_dpy, a, True, 0);
        XTestFakeKeyEvent(m_dpy, a, False, 0);
        XTestFakeKeyEvent(m_dpy, alt, False, 0);
        XSync(m_dpy, False);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startAppWindows(m_world, m_engine, m_maker, m_windows));
        QVERIFY(!m_world->signInTeacher().isEmpty());
        StShortcutCenter::shared().start();
        // Stops here if a chord could not be had, rather than letting a later test time out
        // waiting for it.
        QVERIFY(StShortcutCenter::shared().hotKeys()->unavailable().isEmpty());
        m_dpy = XOpenDisplay(qgetenv("DISPLAY").constData());
        QVERIFY(m_dpy);
    }

    void cleanupTestCase()
    {
        AppState::shared().setRoute(AppRoute::home());
        QTRY_VERIFY(!MeetingSession::current());
        ShLive::shared().setWindows(nullptr);
        // Qt Test runs this clean-up even when initTestCase failed, so the connection may still be
        // null.
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }

    void microphoneFromAnotherWindow()
    {
        TdxShortcuts::setGlobal(SettingsStore::shared(), TdxShortcuts::index(TdxShortcuts::Id::mic), true);
        MeetingSession *session = opensInRoom(openMeetingJoin(QStringLiteral("Ada"), true));
        QVERIFY(session);

        // Another program's window takes the keyboard.
        m_other = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 300, 200, 0, 0, 0);
        XMapRaised(m_dpy, m_other);
        XSync(m_dpy, False);
        XSetInputFocus(m_dpy, m_other, RevertToParent, CurrentTime);
        XSync(m_dpy, False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_dpy, &focus, &revert);
        // Proves the focus really moved; otherwise the app's own window could take the chord and
        // the test would pass without the global path.
        QCOMPARE(focus, m_other);

        // The starting state is read, not assumed: on goes to off and back to on, or the reverse.
        // The second press waits until the first has taken effect.
        const bool before = session->features()->localMedia->micOn();
        altA();
        QTRY_COMPARE(session->features()->localMedia->micOn(), !before);
        altA();
        QTRY_COMPARE(session->features()->localMedia->micOn(), before);

        session->leaveMeeting();
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
        XDestroyWindow(m_dpy, m_other);
        XSync(m_dpy, False);
        // The settings store is shared, so the global microphone chord would otherwise carry over
        // into the next test.
        TdxShortcuts::restoreDefaults(SettingsStore::shared());
    }

    // Ctrl+Alt+Shift+H, global in every meeting, sends the share's floating bar to its tab
    // and brings it back while another program has the keyboard.
    void floatingBarFromAnotherWindow()
    {
        MeetingSession *session = enterMeeting();
        QVERIFY(session);
        auto *share = qobject_cast<ShareController *>(session->shareController());
        QVERIFY(share);
        focusAnotherWindow();
        ScPickerChoice choice;
        choice.source = ScreenCapture::shared().sources(false).first();
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing() && share->bar(), 10000);
        // Taken only after the wait above, since the bar appears some time after start; it is not
        // used again once the share stops.
        ScShareBar *bar = share->bar();
        // Progress is 0 with the bar fully out and 1 on its tab, so this waits for any movement to
        // finish.
        QTRY_COMPARE(bar->progress(), 0.0);
        QVERIFY(bar->pinned());
        // Focus was last given before the share and its bar came up, so it is set again to have
        // the chord arrive with the other window in front.
        XSetInputFocus(m_dpy, m_other, RevertToParent, CurrentTime);
        XSync(m_dpy, False);
        // Away from the pointer the bar stays on its tab once unpinned.
        QCursor::setPos(bar->frame().center() + QPoint(0, 400));
        ctrlAltShiftH();
        QTRY_VERIFY(!bar->pinned());
        QTRY_COMPARE_WITH_TIMEOUT(bar->progress(), 1.0, 4000);
        QVERIFY(share->barAway());
        ctrlAltShiftH();
        QTRY_VERIFY(bar->pinned());
        QTRY_COMPARE(bar->progress(), 0.0);
        QVERIFY(!share->barAway());

        share->stop();
        QTRY_VERIFY(!share->bar());
        session->leaveMeeting();
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
        XDestroyWindow(m_dpy, m_other);
        XSync(m_dpy, False);
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppGlobalKeys>(argc, argv);
}
#include "tst_app_global_keys.moc"
