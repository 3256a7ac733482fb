#pragma once
// The floating share bar while the local user shares: where its panel sits, the 60-per-second
// tick that drives the hover-reveal core from the pointer and the Alt key, the slide state the
// view draws, the snap to the work area's top or bottom, and the tools' state and actions.

#include "ScBarMenu.h"
#include "ScBarMenus.h"
#include "ScBarTools.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>
#include <QTimer>

#include <qcorotask.h>

#include <optional>

class ScBarEnv;
class ScFlyout;
class ScShareState;
class ShareController;
class MeetingSession;
class QWindow;
struct tdx_sc_bar;

class RmHost;
Q_MOC_INCLUDE("RmHost.h")

class ScShareBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(qreal progress READ progress NOTIFY slideChanged)
    Q_PROPERTY(bool tabBelow READ tabBelow NOTIFY slideChanged)
    Q_PROPERTY(QRect frame READ frame NOTIFY frameChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)
    Q_PROPERTY(ScBarTools *tools READ tools CONSTANT)
    Q_PROPERTY(qreal stripWidth READ stripWidth NOTIFY frameChanged)
    Q_PROPERTY(qreal tabFaceWidth READ tabFaceWidth NOTIFY stateChanged)
    // Someone controls the shared screen: the tab row shows who, with a Stop, in place of the tab.
    Q_PROPERTY(bool controlled READ controlled NOTIFY stateChanged)
    Q_PROPERTY(RmHost *remote READ remote CONSTANT)
    // The remote-control tab's width as drawn: its name cell follows the sentence's width.
    // Its own signal: the view writes it while it reads `controlled`, which stateChanged tells.
    Q_PROPERTY(qreal controlTabWidth READ controlTabWidth WRITE setControlTabWidth NOTIFY controlTabWidthChanged)
    Q_PROPERTY(QString tabText READ tabText NOTIFY stateChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY stateChanged)
    Q_PROPERTY(bool micOn READ micOn NOTIFY stateChanged)
    Q_PROPERTY(bool recordingShown READ recordingShown NOTIFY stateChanged)
    Q_PROPERTY(int participantCount READ participantCount NOTIFY stateChanged)
    // Hands raised now, and chat lines come since the presenter last looked at the chat: the
    // meeting window is out of sight while sharing.
    Q_PROPERTY(int handCount READ handCount NOTIFY stateChanged)
    Q_PROPERTY(int chatUnseen READ chatUnseen NOTIFY stateChanged)
    Q_PROPERTY(ScFlyout *flyout READ flyout CONSTANT)
    // The panel takes the keyboard only after a focus command, until it loses it.
    Q_PROPERTY(bool keyWanted READ keyWanted WRITE setKeyWanted NOTIFY keyWantedChanged)

public:
    static constexpr int kBarH = 64;
    static constexpr int kTabH = 23;
    static constexpr qreal kTabRoom = 162.33;
    static constexpr qreal kStopWidth = 95.33;

    // Null env and flyout: the system's and the controller's one.
    explicit ScShareBar(ShareController &controller, ScBarEnv *env = nullptr, ScFlyout *flyout = nullptr,
                        QObject *parent = nullptr);
    ~ScShareBar() override;

    qreal progress() const { return m_progress; }
    bool tabBelow() const { return m_tabBelow; }
    QRect frame() const { return m_frame; }
    bool isOpen() const { return m_open; }
    ScBarTools *tools() const { return m_tools; }
    qreal stripWidth() const { return m_tools->stripWidth(); }
    qreal tabFaceWidth() const;
    bool controlled() const;
    RmHost *remote() const;
    // The tab row's width: the status tab, or the remote-control tab while controlled.
    qreal tabWidth() const;
    qreal controlTabWidth() const { return m_controlTabWidth; }
    void setControlTabWidth(qreal width);
    QString tabText() const;
    bool paused() const;
    bool micOn() const;
    bool recordingShown() const;
    int participantCount() const;
    int handCount() const;
    int chatUnseen() const { return m_chatUnseen; }
    ScFlyout *flyout() const { return &m_flyout; }
    tdx_sc_bar *machine() const { return m_machine; }
    bool pinned() const;
    bool keyWanted() const { return m_keyWanted; }
    void setKeyWanted(bool on);

    void open();
    void close();
    // One tick of the hover machinery; the timer calls it, tests call it with a scripted env.
    void tick();
    void dockSnap();
    // Pin and slide in; focus also puts the keyboard on the first tool.
    Q_INVOKABLE void showByCommand();
    Q_INVOKABLE void focusByCommand();
    // The keyboard on the first tool, the bar left where it is.
    void takeKeyboard();
    // Unpins a pinned bar so it slides away to its tab (what an Alt tap does).
    Q_INVOKABLE void hideByCommand();
    void toggleByCommand();

    // The views: the panel's window, its moves, and the tools' clicks.
    Q_INVOKABLE void attachWindow(QWindow *window);
    Q_INVOKABLE void panelMoved(int x, int y);
    // A drag of the bar's background the window system would not take (no window manager that
    // moves windows for their clients): the bar follows the pointer from the press, in screen
    // coordinates, until the button is let go.
    Q_INVOKABLE void followPointer(int pressX, int pressY);
    Q_INVOKABLE void act(const QString &key);
    Q_INVOKABLE void openCaret(const QString &key);
    Q_INVOKABLE void stopShare();

    // The last place any bar was left, for the next share's bar in this run.
    // The strip's and the tab's rectangles inside the panel as the slide leaves them.
    QRect stripRect() const;
    QRect tabRect() const;

    static std::optional<QPoint> savedOrigin();
    static void forgetSavedOrigin();
    // What the carets' menus read and do in the meeting; each row's call finds the meeting gone
    // when the window closed while the menu was open.
    static std::shared_ptr<ScBarMenus::CaretHost> caretHost(MeetingSession &s);

signals:
    void slideChanged();
    void frameChanged();
    void openChanged();
    void stateChanged();
    void controlTabWidthChanged();
    void focusRequested();
    void keyWantedChanged();

private:
    MeetingSession *session() const;
    QRect barRect() const;
    QRect workArea() const;
    void layoutChrome();
    void moveTo(QPoint topLeft);
    void place();
    void refresh();
    void updateMask();
    void lineCame(const QString &preview);
    void handRaised(const QString &name);
    bool chatInSight() const;
    QPoint menuAnchor(int dx, int dy) const;
    QCoro::Task<> openDeviceCaret(QString key, QPoint anchor);
    QWindow *meetingWindow() const;
    bool meetingShown() const;

    QPointer<ShareController> m_ctl;
    ScShareState &m_state;
    ScBarEnv &m_env;
    ScFlyout &m_flyout;
    ScBarTools *m_tools;
    QPointer<QWindow> m_window;
    tdx_sc_bar *m_machine = nullptr;
    QTimer m_timer;
    QRect m_frame;
    qreal m_progress = 0;
    qreal m_controlTabWidth = 415;
    bool m_tabBelow = true;
    bool m_open = false;
    bool m_optionWasDown = false;
    bool m_mouseWasDown = false;
    bool m_userMoved = false;
    std::optional<QPoint> m_dragFrom; // the pointer where a drag the bar moves itself began
    QPoint m_dragOrigin;
    bool m_settingFrame = false;
    int m_placeAsks = 0;    // times a window manager's place was undone this share
    quint64 m_openedAt = 0; // the clock when the bar opened
    // How long after the bar opens a move it did not ask for is the window manager placing it.
    static constexpr quint64 kPlacingMs = 1500;
    bool m_keyWanted = false;
    int m_chatUnseen = 0;
    QString m_lastState;
};
