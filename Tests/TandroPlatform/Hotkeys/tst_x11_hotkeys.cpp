// Root-window grabs on a private Xvfb: a chord pressed through XTest while a window of
// another client has the focus reaches the app, with Num Lock or Caps Lock on too; a chord
// another client holds is refused.
#include "XvfbMain.h"
#include "linux/X11HotKeys.h"

#include <QList>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

class TestX11HotKeys : public QObject
{
    Q_OBJECT

    void tap(QList<KeySym> chord)
    {
        for (KeySym s : chord)
            XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, s), True, 0);
        std::reverse(chord.begin(), chord.end());
        for (KeySym s : chord)
            XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, s), False, 0);
        XSync(m_dpy, False);
    }

private slots:
    void initTestCase()
    {
        m_dpy = XOpenDisplay(qgetenv("DISPLAY").constData());
        QVERIFY(m_dpy);
        // Another client's window has the keyboard.
        m_win = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 10, 10, 200, 100, 0, 0, 0);
        XMapRaised(m_dpy, m_win);
        XSync(m_dpy, False);
        XSetInputFocus(m_dpy, m_win, RevertToParent, CurrentTime);
        // And holds Ctrl+Alt+K for itself.
        XGrabKey(m_dpy, XKeysymToKeycode(m_dpy, XK_k), ControlMask | Mod1Mask, DefaultRootWindow(m_dpy), True,
                 GrabModeAsync, GrabModeAsync);
        XSync(m_dpy, False);
        m_keys = std::make_unique<X11HotKeys>();
        QVERIFY(m_keys->unavailable().isEmpty());
        m_keys->pressed = [this](int id) {
            m_fired.append(id);
        };
    }

    void cleanupTestCase()
    {
        m_keys.reset();
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }

    void pressedElsewhereArrives_data()
    {
        QTest::addColumn<QList<KeySym>>("locks");
        QTest::newRow("no lock") << QList<KeySym>{};
        QTest::newRow("Num Lock on") << QList<KeySym>{XK_Num_Lock};
        QTest::newRow("Caps Lock on") << QList<KeySym>{XK_Caps_Lock};
        QTest::newRow("both on") << QList<KeySym>{XK_Num_Lock, XK_Caps_Lock};
    }

    void pressedElsewhereArrives()
    {
        QFETCH(QList<KeySym>, locks);
        m_fired.clear();
        QVERIFY(m_keys->add(19, QKeyCombination(Qt::AltModifier, Qt::Key_A)));
        for (KeySym lock : locks)
            tap({lock});
        tap({XK_Alt_L, XK_a});
        QTRY_COMPARE(m_fired, QList<int>{19});
        for (KeySym lock : locks)
            tap({lock});
        m_keys->removeAll();
    }

    void takenChordRefused()
    {
        QVERIFY(!m_keys->add(36, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K)));
        QVERIFY(!m_keys->add(40, QKeyCombination(Qt::AltModifier, Qt::Key_unknown)));
    }

    // Released grabs fire no more: the chord pressed after them arrives alone.
    void removedChordsStop()
    {
        m_fired.clear();
        QVERIFY(m_keys->add(19, QKeyCombination(Qt::AltModifier, Qt::Key_A)));
        m_keys->removeAll();
        QVERIFY(m_keys->add(26, QKeyCombination(Qt::AltModifier, Qt::Key_N)));
        tap({XK_Alt_L, XK_a});
        tap({XK_Alt_L, XK_n});
        QTRY_COMPARE(m_fired, QList<int>{26});
        m_keys->removeAll();
    }

private:
    Display *m_dpy = nullptr;
    Window m_win = 0;
    std::unique_ptr<X11HotKeys> m_keys;
    QList<int> m_fired;
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestX11HotKeys>(argc, argv);
}
#include "tst_x11_hotkeys.moc"
