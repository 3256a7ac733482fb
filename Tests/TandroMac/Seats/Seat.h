#pragma once
// One seat of a meeting: a private X display (Xvfb with the desktop it is given: a window manager,
// one with a compositing manager, or none) and a
// `tandro` process on it, started as a user starts it against the world's servers. The test
// drives it as a person does, with real pointer and key events on that display (XTest), and
// reads what it shows through the app's probe, which only reports.

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

class SeatWorld;
class SeatDisplay;

class Seat
{
public:
    explicit Seat(const QString &name);
    ~Seat();
    Seat(const Seat &) = delete;
    Seat &operator=(const Seat &) = delete;

    // A variable of the app's environment for start(), over the seat's own; an empty value
    // removes it (QT_QUICK_BACKEND, say, to draw as a desktop does).
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    // The desktop the display runs, for start(): a window manager ("openbox", "icewm" or
    // "fluxbox"), one with "+xcompmgr" (a compositing manager too), or "none" (no window
    // manager). The default is $TANDRO_SEAT_DESKTOP, else openbox.
    void setDesktop(const QString &kind) { m_desktop = kind; }
    QString desktop() const { return m_desktop; }
    // The display's screen size, for start(); 1280×800 unless set.
    void setScreenSize(QSize size) { m_screen = size; }
    // A setting in the seat's settings file, as a person edits it before starting the app.
    bool setSetting(const QString &key, const QJsonValue &value);

    // A keyring for the app on the seat's own session bus, kept in the seat's home across starts.
    void useKeyring() { m_keyring = true; }
    // The accessibility bus on the seat's session, as a desktop starts it for a screen reader,
    // with the app's accessibility on.
    void useAccessibilityBus() { m_a11yBus = true; }
    // The app held to these processors (a taskset list, "0,1"), as on a computer with only those.
    void holdToProcessors(const QString &list) { m_processors = list; }
    // The display, then the app on it with these arguments (a `tandro:` link, say); true once its
    // probe answers.
    bool start(const SeatWorld &world, const QStringList &args = {});
    bool running() const;
    // The app's own process id while it runs (it runs under the seat's session bus), 0 otherwise:
    // for a benchmark that reads its /proc entry.
    qint64 appProcessId() const;
    // Starts the app once more on this seat, as its user would from a terminal while it runs,
    // with these arguments; true once that copy has ended with status 0.
    bool startAgain(const QStringList &args, int timeoutMs = 20000);
    // The seat's home folder (the app's documents, settings and state live under it).
    QString home() const { return m_home.path(); }
    // True once the app has ended by itself within the time.
    bool waitExit(int timeoutMs = 15000);
    // Ends the app at once, as a power cut would: it says goodbye to nobody.
    void kill();

    // Waits until a click could reach the named item (shown, enabled, inside its window, not
    // covered, and its window on top at that point) and it has come to rest.
    bool waitReachable(const QString &name, int timeoutMs = 15000, const QString &under = {});
    // A real click at the item's centre once it is reachable.
    bool click(const QString &name, int timeoutMs = 15000, const QString &under = {});
    // Two presses in quick succession where click() presses.
    bool doubleClick(const QString &name, int timeoutMs = 15000, const QString &under = {});
    // A real click at a point of the screen inside the item, once the item is reachable and no
    // other window lies over that point.
    bool clickPoint(const QString &name, QPointF global, int timeoutMs = 15000, const QString &under = {});
    // Keys into whatever has the keyboard on this display. `key` takes X key names:
    // "Return", "Escape", "ctrl+q", "ctrl+a".
    bool typeText(const QString &text);
    // The pointer moved to a point of the screen, no button held.
    bool hover(QPoint global);
    // The wheel turned there by that many notches: positive down the page, negative up.
    bool wheel(QPoint global, int notches);
    // A real left-button drag through the points, in screen coordinates.
    bool drag(const QList<QPoint> &path);
    // A real double click at a point of the screen, whatever lies there (a window manager's
    // title bar, for one).
    bool doubleClickAt(QPoint global);
    // What the display shows now, as its X server holds it.
    QImage screen();
    // Where the display's pointer is, as its X server has it.
    QPoint pointer();
    // The pointer moves, button presses and wheel notches sent to the display so far.
    int pointerInputs() const;
    // Where the shown item of that name lies on the screen; empty when there is none.
    QRect screenRect(const QString &name, const QString &under = {});
    bool key(const QString &chord);
    // Where the display shows the window of that title (as its X server holds it); empty when
    // none is shown.
    QRect windowTitled(const QString &title) const;
    // A shown top-level window of a program, as the X server has it: the window manager's
    // client (marked with WM_STATE at any depth of its frame, or in its client list), or
    // without a manager the root's own child.
    struct Client
    {
        unsigned long id = 0;
        QString title;
        QString wmClass; // instance and class, one space between
        QRect rect;      // its inside on the screen
        QStringList types;  // _NET_WM_WINDOW_TYPE's atoms
        QStringList states; // _NET_WM_STATE's
        QStringList allowed; // _NET_WM_ALLOWED_ACTIONS's, as the window manager grants them
        QList<long> motif;   // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    };
    QList<Client> clients() const;
    // The title of the shown window the display's keyboard goes to; empty when none has it.
    QString keyboardWindow() const;
    // The screen's work area as the window manager reports it (_NET_WORKAREA, the current
    // desktop's); the whole screen when none does.
    QRect workArea() const;
    // The window of that title made this size, as a person drags its corner; true once the X
    // server shows it so.
    bool resizeWindow(const QString &title, QSize size, int timeoutMs = 10000);
    // The window of that title minimised, as its minimise button does; true once the window
    // manager has taken it off the screen (never without a window manager).
    bool minimiseWindow(const QString &title, int timeoutMs = 10000);
    // Asks the window of that title to close, as its close box does; true once it is gone.
    bool closeWindow(const QString &title, int timeoutMs = 10000);

    // A text as a person reads it on this display: drawn, not transparent, inside its window and
    // clipping parents, covered neither by an item nor by another window at its letters' centre.
    struct Drawn
    {
        QString text;
        QRect rect; // the letters on the screen
        bool whole = false;
        bool elided = false;
    };
    QList<Drawn> drawn(const QString &under = {});
    QStringList drawnTexts(const QString &under = {});
    // Until some drawn text is `text` (whole, or holds `part`), or none is.
    bool waitSees(const QString &text, int timeoutMs = 15000, const QString &under = {});
    bool waitSeesPart(const QString &part, int timeoutMs = 15000, const QString &under = {});
    bool waitSeesNot(const QString &text, int timeoutMs = 15000, const QString &under = {});
    // Until `text` is drawn in full: neither shortened by its item nor cut by a window's edge.
    bool waitSeesWhole(const QString &text, int timeoutMs = 15000, const QString &under = {});
    // Until the pointer resting on the item brings a tip that starts with `tip`. The pointer
    // comes to the item afresh each try: a tip shows once a visit, and not after a click.
    bool waitTip(const QString &name, const QString &tip, int timeoutMs = 15000, const QString &under = {});
    // The screen's pixels where the item lies, `margin` wider each side; null when none is shown.
    QImage picture(const QString &name, const QString &under = {}, int margin = 0);
    // How many pixels of two pictures of one size differ by more than `tolerance` in a channel.
    static int pixelsApart(const QImage &a, const QImage &b, int tolerance = 48);

    // A property of the shown item of that name (Null when there is none).
    QJsonValue read(const QString &name, const QString &prop, const QString &under = {});
    bool shown(const QString &name, const QString &under = {});
    bool waitValue(const QString &name, const QString &prop, const std::function<bool(const QJsonValue &)> &ok,
                   int timeoutMs = 15000, const QString &under = {});
    bool waitText(const QString &name, const QString &text, int timeoutMs = 15000)
    {
        return waitValue(name, QStringLiteral("text"), [text](const QJsonValue &v) { return v.toString() == text; },
                         timeoutMs);
    }
    bool waitShown(const QString &name, int timeoutMs = 15000, const QString &under = {});
    bool waitHidden(const QString &name, int timeoutMs = 15000, const QString &under = {});
    // The meeting's last statistics (audioRecv.bitrateBps and the like), as the statistics page shows them.
    QJsonObject stats() { return ask({{QStringLiteral("op"), QStringLiteral("stats")}}); }
    // Each shown item of that name, with those properties.
    QList<QJsonObject> list(const QString &name, const QStringList &props);
    // The shown items whose objectName starts so.
    QStringList names(const QString &prefix);
    // Those items with where each is on the screen, in one question to the app.
    QList<std::pair<QString, QRect>> placed(const QString &prefix);
    // What a screen reader finds inside the named item: its accessible elements' names.
    QStringList spoken(const QString &name);

    // One question to the probe; an empty object when it did not answer.
    QJsonObject ask(const QJsonObject &question, int timeoutMs = 5000);
    // The same in two halves, so that many seats are asked at once and each answers while the
    // others are still working: every post is followed by one answer, in order.
    void post(const QJsonObject &question);
    QJsonObject answer(int timeoutMs = 5000);
    // The questions placed() and drawn() ask, and what their answers hold.
    static QJsonObject placedQuestion(const QString &prefix);
    static QList<std::pair<QString, QRect>> placedIn(const QJsonObject &answer);
    static QJsonObject drawnQuestion(const QString &under = {});
    QList<Drawn> drawnIn(const QJsonObject &answer);

    QString name() const { return m_name; }
    QString display() const;
    // Why the last step failed, with the app's log's end.
    QString error() const { return m_error; }
    QString logTail(int lines = 40) const;
    // The last lines of the app's own log that contain the word, for a seat that went wrong.
    QString logLines(const QString &word, int lines) const;
    // Saves pictures of the seat's windows; says where, for a failure message.
    QString grab(const QString &what);
    // Where a failure picture of this run goes: the test's name and process keep runs side by
    // side from overwriting each other's.
    static QString pictureStem(const QString &name);

private:
    bool connectProbe(int timeoutMs);
    QString underWindows() const;
    void stop();

    QString m_name;
    QTemporaryDir m_home;
    std::unique_ptr<SeatDisplay> m_display;
    QProcess m_app;
    QHash<QString, QString> m_env;
    QString m_desktop = qEnvironmentVariableIsEmpty("TANDRO_SEAT_DESKTOP") ? QStringLiteral("openbox")
                                                                          : qEnvironmentVariable("TANDRO_SEAT_DESKTOP");
    QSize m_screen{1280, 800};
    bool m_keyring = false;
    bool m_a11yBus = false;
    QString m_processors;
    std::unique_ptr<class QLocalSocket> m_probe;
    QString m_error;
    QStringList m_underWindows; // the last read's texts that an item or another window hides
    bool m_textsRead = false;   // whether the last read of drawn texts was answered
};

// Fails the test with the seat's reason.
// A failed step prints the whole error with its log first: QTest cuts a failure's own message
// at about a thousand characters.
#define SEAT_DO(seat, call)                                                                                \
    do {                                                                                                   \
        const bool seatStepDone_ = (seat).call;                                                            \
        if (!seatStepDone_)                                                                                \
            qInfo().noquote() << (seat).name() + QStringLiteral(": ") + (seat).error();                    \
        QVERIFY2(seatStepDone_, qPrintable(QStringLiteral("%1: %2").arg((seat).name(), (seat).error())));  \
    } while (false)
