// XTest injection on a private Xvfb: a click and typed text reach a window of the test's own,
// where the pointer was put, with the symbols of the server's layout.
#include "XvfbDisplay.h"
#include "linux/X11InputInjector.h"

#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// All tests share one Xvfb server and one window. The injector gets only the display's name, while
// the window's events come in on a separate Xlib connection, so a test checks what the server
// delivered and not what the injector claims to have sent.
class TstX11Input : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clickAndTypeArrive();
    void wheelIsButtonsFourAndFive();
    void heldModifiersAreRead();

private:
    // Events the window got, read until `want` of them arrived or a second passed.
    QList<XEvent> collect(int want);

    XvfbDisplay *m_xvfb = nullptr;
    Display *m_dpy = nullptr;
    Window m_win = 0;
};

void TstX11Input::initTestCase()
{
    m_xvfb = new XvfbDisplay(QStringLiteral("800x600x24"));
    // The skip leaves m_dpy null, which is why cleanupTestCase() tests it before closing.
    if (m_xvfb->display().isEmpty())
        QSKIP("Xvfb is not installed");
    m_dpy = XOpenDisplay(m_xvfb->display().toLatin1().constData());
    QVERIFY(m_dpy);
    m_win = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 100, 50, 400, 300, 0, 0, 0);
    // Key releases are not selected, so a typed key counts as one event. Exposures are selected,
    // but collect() drops them.
    XSelectInput(m_dpy, m_win, ButtonPressMask | ButtonReleaseMask | KeyPressMask | ExposureMask);
    XMapRaised(m_dpy, m_win);
    XSync(m_dpy, False);
    // The server answers BadMatch when the focus goes to a window that is not viewable, so the
    // window is mapped first.
    XSetInputFocus(m_dpy, m_win, RevertToParent, CurrentTime);
    // Injected keys travel on another connection, so the focus has to be settled in the server
    // before a test sends any.
    XSync(m_dpy, False);
}

void TstX11Input::cleanupTestCase()
{
    if (m_dpy)
        XCloseDisplay(m_dpy);
    delete m_xvfb;
}

QList<XEvent> TstX11Input::collect(int want)
{
    QList<XEvent> got;
    QElapsedTimer t;
    t.start();
    while (got.size() < want && t.elapsed() < 5000) {
        // The inner loop empties the whole queue, so the list can hold more than `want` events;
        // callers that need an exact number compare the size.
        while (XPending(m_dpy)) {
            XEvent e;
            XNextEvent(m_dpy, &e);
            if (e.type == ButtonPress || e.type == ButtonRelease || e.type == KeyPress)
                got << e;
        }
        if (got.size() < want)
            QTest::qWait(10);
    }
    return got;
}

void TstX11Input::clickAndTypeArrive()
{
    X11InputInjector inject(m_xvfb->display().toLatin1());
    QVERIFY2(inject.refusal().isEmpty(), qPrintable(inject.refusal()));
    // Root coordinates: (250, 170) lies inside the 400x300 window at (100, 50).
    QVERIFY(inject.moveTo(QPoint(250, 170)));
    QCOMPARE(inject.pointer(), std::optional<QPoint>(QPoint(250, 170)));
    QVERIFY(inject.button(InputInjector::Button::Left, true));
    QVERIFY(inject.button(InputInjector::Button::Left, false));
    // No shift is pressed, so the codes of the capital letters come out as "hi"; the third code
    // gives the period.
    for (int vk : {int('H'), int('I'), 190}) {
        QVERIFY(inject.key(vk, true));
        QVERIFY(inject.key(vk, false));
    }
    // One press, one release and three key presses make five.
    const QList<XEvent> events = collect(5);
    QCOMPARE(events.size(), 5);
    QCOMPARE(events[0].type, ButtonPress);
    QCOMPARE(events[0].xbutton.button, 1u);
    // Window-relative: the window sits at (100, 50).
    QCOMPARE(events[0].xbutton.x, 150);
    QCOMPARE(events[0].xbutton.y, 120);
    QCOMPARE(events[1].type, ButtonRelease);
    QString typed;
    for (int i = 2; i < 5; ++i) {
        QCOMPARE(events[i].type, KeyPress);
        char buf[8] = {};
        KeySym sym = 0;
        // XLookupString() takes a non-const event, and the list is const.
        XKeyEvent key = events[i].xkey;
        const int n = XLookupString(&key, buf, sizeof buf, &sym, nullptr);
        // The text in buf is not zero-terminated; the returned length bounds it.
        typed += QString::fromLatin1(buf, n);
    }
    QCOMPARE(typed, QStringLiteral("hi."));
}

void TstX11Input::wheelIsButtonsFourAndFive()
{
    X11InputInjector inject(m_xvfb->display().toLatin1());
    QVERIFY(inject.moveTo(QPoint(200, 200)));
    QVERIFY(inject.wheel(2));
    QVERIFY(inject.wheel(-1));
    // Three wheel steps, each a press and a release, make six events.
    const QList<XEvent> events = collect(6);
    QList<unsigned> presses;
    for (const XEvent &e : events)
        if (e.type == ButtonPress)
            presses << e.xbutton.button;
    QCOMPARE(presses, (QList<unsigned>{4, 4, 5}));
    QVERIFY(!inject.wheel(0));
}

void TstX11Input::heldModifiersAreRead()
{
    X11InputInjector inject(m_xvfb->display().toLatin1());
    QVERIFY(!inject.controlHeld());
    QVERIFY(inject.key(17, true));
    // Polled, since the key state may take a moment to show.
    QTRY_VERIFY(inject.controlHeld());
    QVERIFY(!inject.altHeld());
    QVERIFY(inject.key(17, false));
    QTRY_VERIFY(!inject.controlHeld());
    // A code with no symbol is refused rather than guessed.
    QVERIFY(!inject.key(255, true));
}

QTEST_GUILESS_MAIN(TstX11Input)
#include "tst_x11_input.moc"
