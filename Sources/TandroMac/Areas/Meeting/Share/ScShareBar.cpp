/*
 * Drives the floating bar of a share: its tools, its tab, its place on the screen and its slide
 * out of sight. refresh() rebuilds the tools from the controller and the session, while a timer
 * started by open() polls pointer and keys through ScBarEnv and feeds the tdx_sc_bar machine,
 * whose answer becomes m_progress. m_frame is the whole panel in screen points; a change to it
 * goes out as frameChanged, which also updates the shared state and the window mask. Clicks come
 * in by act() and openCaret(). The session can be missing at any time, so each read of it is
 * guarded.
 */
#include "ScShareBar.h"
#include "ScMeetingWindow.h"

#include "MeetingChat.h"
#include "MeetingReactions.h"
#include "MeetingDevices.h"
#include "MeetingHostTools.h"
#include "MeetingLocalMedia.h"
#include "MeetingRecording.h"
#include "MeetingRoomInfo.h"
#include "MeetingSession.h"
#include "MeetingTiles.h"
#include "MtPrejoin.h"
#include "ScBarEnv.h"
#include "RmHost.h"
#include "ScBarMenus.h"
#include "ScFlyout.h"
#include "ScShareState.h"
#include "ShareController.h"

#include "tdx_sc_bar.h"

#include "RoomClient.h"
#include "TdxLog.h"
#include "TdxShot.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The panel's top left, kept for the process and not for one bar, so the next bar opens where the
// last one was left. Empty means the default place.
std::optional<QPoint> g_savedOrigin;
// The side of the tab at the saved place: a bar left near the bottom comes back with its tab
// above, where it was, not moved up by the tab's height.
bool g_savedTabBelow = true;

// Fills one cell; shown, enabled and reason keep the defaults of ScBarTool, and refresh() changes
// them afterwards where a tool needs it.
ScBarTool tool(const QString &key, const QString &label, qreal width, bool struck, const QString &tip, bool caret,
               const QString &icon)
{
    ScBarTool t;
    t.key = key;
    t.label = label;
    t.width = width;
    t.struck = struck;
    t.tip = tip;
    t.caret = caret;
    t.icon = icon;
    return t;
}

int roundAway(qreal v)
{
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; places on a screen left of or
    // above the main one are negative.
    return int(std::lround(v));
}

} // namespace

ScShareBar::ScShareBar(ShareController &controller, ScBarEnv *env, ScFlyout *flyout, QObject *parent)
    : QObject(parent)
    , m_ctl(&controller)
    , m_state(controller.hubs().state)
    , m_env(env ? *env : ScBarEnv::system())
    , m_flyout(flyout ? *flyout : controller.hubs().flyout)
    , m_tools(new ScBarTools(this))
{
    // About sixty ticks a second while the bar is open. The precise type matters here, as Qt lets
    // a coarse timer drift by some per cent.
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.callOnTimeout(this, &ScShareBar::tick);
    // Other floating panels keep clear of the bar.
    connect(this, &ScShareBar::frameChanged, this, [this] {
        // Before open() is done and after close() the frame is not the bar's place, so it is not
        // handed on; open() hands over the first one itself.
        if (m_open)
            m_state.setBarFrame(m_frame);
    });
    if (m_ctl)
        connect(m_ctl, &ShareController::changed, this, &ScShareBar::refresh);
    if (m_ctl)
        connect(m_ctl->remote(), &RmHost::changed, this, &ScShareBar::refresh);
    connect(&m_flyout, &ScFlyout::changed, this, &ScShareBar::refresh);
    if (MeetingSession *s = session()) {
        connect(s->features()->localMedia, &MeetingLocalMedia::micChanged, this, &ScShareBar::refresh);
        connect(s->features()->localMedia, &MeetingLocalMedia::camChanged, this, &ScShareBar::refresh);
        connect(s->features()->tiles, &MeetingTiles::peopleCountChanged, this, &ScShareBar::refresh);
        connect(s->features()->roomInfo, &MeetingRoomInfo::recordingChanged, this, &ScShareBar::refresh);
        connect(s->features()->recorder, &MeetingRecording::localChanged, this, &ScShareBar::refresh);
        connect(s, &MeetingSession::cardsChanged, this, &ScShareBar::refresh);
        connect(s->features()->reactions, &MeetingReactions::handsChanged, this, &ScShareBar::refresh);
        connect(s->features()->reactions, &MeetingReactions::handRaised, this, &ScShareBar::handRaised);
        connect(s->features()->chat, &MeetingChat::lineCame, this, &ScShareBar::lineCame);
        connect(s->features()->chat, &MeetingChat::panelChanged, this, &ScShareBar::refresh);
    }
    // The mask follows both the slide, which changes the strip's height, and the frame, which
    // changes its width.
    connect(this, &ScShareBar::slideChanged, this, &ScShareBar::updateMask);
    connect(this, &ScShareBar::frameChanged, this, &ScShareBar::updateMask);
    // Fills the tools at once, so they can be read before the bar opens.
    refresh();
}

ScShareBar::~ScShareBar()
{
    // A bar destroyed while open still has its machine, its helper entry and its frame in the
    // shared state to give back.
    close();
}

std::optional<QPoint> ScShareBar::savedOrigin()
{
    return g_savedOrigin;
}

void ScShareBar::forgetSavedOrigin()
{
    // Place and tab side belong together: a side left over from a forgotten place would be applied
    // to the next one saved.
    g_savedOrigin.reset();
    g_savedTabBelow = true;
}

MeetingSession *ScShareBar::session() const
{
    return m_ctl ? m_ctl->meetingSession() : nullptr;
}

bool ScShareBar::pinned() const
{
    return tdx_sc_bar_pinned(m_machine);
}

bool ScShareBar::paused() const
{
    return m_ctl && m_ctl->isPaused();
}

bool ScShareBar::micOn() const
{
    MeetingSession *s = session();
    return s && s->features()->localMedia->micOn();
}

bool ScShareBar::recordingShown() const
{
    MeetingSession *s = session();
    // Either kind lights the mark: a recording of the room or one made locally.
    return s && (s->features()->roomInfo->recording() || s->features()->recorder->localRecording());
}

int ScShareBar::participantCount() const
{
    MeetingSession *s = session();
    // Without a session the count is 1, not 0.
    return s ? s->features()->tiles->peopleCount() : 1;
}

int ScShareBar::handCount() const
{
    MeetingSession *s = session();
    return s ? int(s->features()->reactions->hands().size()) : 0;
}

bool ScShareBar::chatInSight() const
{
    MeetingSession *s = session();
    // An open chat panel is not enough: in a hidden or minimised meeting window its lines still
    // count as unseen.
    return s && meetingShown() && s->features()->chat->panel() == MtPanel::Chat;
}

void ScShareBar::lineCame(const QString &preview)
{
    if (!m_ctl || chatInSight())
        return;
    // Counted also while the bar is closed; only the toast needs an open bar and a text to show.
    ++m_chatUnseen;
    if (m_open && !preview.isEmpty())
        m_ctl->toast()->show(preview);
    refresh();
}

void ScShareBar::handRaised(const QString &name)
{
    if (m_open && m_ctl)
        m_ctl->toast()->show(name + QStringLiteral(" raised a hand"));
    refresh();
}

qreal ScShareBar::tabFaceWidth() const
{
    // The paused text is longer, and the recording mark adds 22: paused and recording together
    // give 307.33 + 22 = 329.33.
    return (paused() ? 307.33 : 266.0) + (recordingShown() ? 22.0 : 0.0);
}

RmHost *ScShareBar::remote() const
{
    return m_ctl ? m_ctl->remote() : nullptr;
}

bool ScShareBar::controlled() const
{
    return m_ctl && !m_ctl->remote()->controllerId().isEmpty();
}

qreal ScShareBar::tabWidth() const
{
    // While someone controls the screen the tab has other contents, whose width is handed in
    // through setControlTabWidth(); otherwise it is the text's face plus the stop button.
    return controlled() ? m_controlTabWidth : tabFaceWidth() + kStopWidth;
}

void ScShareBar::setControlTabWidth(qreal width)
{
    // Kept at 1 or more, as qFuzzyCompare cannot compare against zero in a useful way.
    width = std::max<qreal>(width, 1);
    if (qFuzzyCompare(width, m_controlTabWidth))
        return;
    m_controlTabWidth = width;
    emit controlTabWidthChanged();
    if (!m_open)
        return;
    // The panel keeps its centre when the tab outgrows the strip.
    const int w = std::max(200, int(std::ceil(std::max(m_tools->stripWidth(), tabWidth()))));
    // The tab can change while a wider strip keeps the panel's width the same; then only the mask
    // below has to follow.
    if (w != m_frame.width()) {
        const QPoint c = m_frame.center();
        m_frame = QRect(c.x() - w / 2, m_frame.y(), w, m_frame.height());
        emit frameChanged();
    }
    updateMask();
}

QString ScShareBar::tabText() const
{
    return paused() ? QStringLiteral("Your screen sharing is paused") : QStringLiteral("You are screen sharing");
}

QWindow *ScShareBar::meetingWindow() const
{
    MeetingSession *s = session();
    return s ? s->windowPort()->window() : nullptr;
}

bool ScShareBar::meetingShown() const
{
    QWindow *w = meetingWindow();
    // A minimised window can still report itself visible, so both are tested.
    return w && w->isVisible() && !(w->windowStates() & Qt::WindowMinimized);
}

// Builds the whole list of tools anew on each call and leaves it to the comparisons at the end to
// decide what is announced. It can therefore be connected to any signal that might change a cell,
// and called twice in a row without harm to the bar's place.
void ScShareBar::refresh()
{
    MeetingSession *s = session();
    const bool mic = micOn();
    const bool cam = s && s->features()->localMedia->camOn();
    const bool isPaused = paused();
    const bool isWindow = m_ctl && m_ctl->shareIsWindow();
    const bool shown = meetingShown();
    // With no session there is nothing a caret menu could read or change.
    const bool carets = s != nullptr;
    const bool connected = s && s->room() && s->room()->connectionState() == tandro::room::ConnectionState::Connected;
    QList<ScBarTool> t;
    t.append(tool(QStringLiteral("audio"), QStringLiteral("Audio"), 80, !mic,
                  mic ? QStringLiteral("Mute my audio") : QStringLiteral("Unmute my audio"), carets,
                  QStringLiteral("mic")));
    t.append(tool(QStringLiteral("video"), QStringLiteral("Video"), 80, !cam,
                  cam ? QStringLiteral("Stop my video") : QStringLiteral("Start my video"), carets,
                  QStringLiteral("cam")));
    t.append(tool(QStringLiteral("participants"), QStringLiteral("Participants"), 107, false,
                  QStringLiteral("Open the participants list"), carets, QStringLiteral("people")));
    t.append(tool(QStringLiteral("chat"), QStringLiteral("Chat"), 88, false, QStringLiteral("Open chat"), carets,
                  QStringLiteral("chat")));
    t.append(tool(QStringLiteral("share"), QStringLiteral("Share"), 80, false, QStringLiteral("New share"), carets,
                  QStringLiteral("share")));
    t.append(tool(QStringLiteral("pause"), isPaused ? QStringLiteral("Resume") : QStringLiteral("Pause"), 80, false,
                  isPaused ? QStringLiteral("Resume share") : QStringLiteral("Pause share"), false,
                  isPaused ? QStringLiteral("resume") : QStringLiteral("pause")));
    // Tools whose window or feature is not built here are shown disabled with their reason.
    ScBarTool layout = tool(QStringLiteral("layout"), QStringLiteral("Layout"), 80, false, QStringLiteral("Layout"),
                            false, QStringLiteral("layout"));
    layout.shown = connected || TdxShot::active();
    t.append(layout);
    ScBarTool annotate = tool(QStringLiteral("annotate"), QStringLiteral("Annotate"), 80, false,
                              QStringLiteral("Annotate"), false, QStringLiteral("annotate"));
    // A window share has no drawing layer: the cell stays, saying why it cannot act.
    annotate.enabled = !isWindow;
    annotate.reason =
        isWindow ? QStringLiteral("Annotation needs a shared screen; a shared window cannot be drawn on") : QString();
    t.append(annotate);
    ScBarTool remote = tool(QStringLiteral("remote"), QStringLiteral("Remote control"), 100, false,
                            QStringLiteral("Remote control"), false, QStringLiteral("mouse"));
    remote.shown = m_ctl && m_ctl->remote()->barButtonShown();
    t.append(remote);
    t.append(tool(QStringLiteral("meeting"), shown ? QStringLiteral("Hide meeting") : QStringLiteral("Show meeting"),
                  87, false, shown ? QStringLiteral("Hide meeting") : QStringLiteral("Show meeting"), false,
                  shown ? QStringLiteral("hideMeeting") : QStringLiteral("showMeeting")));
    t.append(tool(QStringLiteral("more"), QStringLiteral("More"), 80, false, QStringLiteral("More"), false,
                  QStringLiteral("more")));
    // The bar opens as the share starts; what acts on the running share waits for it, saying so.
    if (m_ctl && m_ctl->isStarting()) {
        static const QStringList waits{QStringLiteral("share"), QStringLiteral("pause"), QStringLiteral("layout"),
                                       QStringLiteral("annotate")};
        for (ScBarTool &cell : t) {
            // Only cells still enabled are touched, so Annotate on a window share keeps its own
            // reason instead of this one.
            if (cell.enabled && waits.contains(cell.key)) {
                cell.enabled = false;
                cell.reason = QStringLiteral("Available once the share has started");
            }
        }
    }
    // Read before the update, as the strip's width comes from the tools and is needed below to see
    // whether it changed.
    const qreal before = m_tools->stripWidth();
    m_tools->update(t);
    // Cleared before the state is put together, so the count disappears in the same pass that
    // finds the chat in sight.
    if (chatInSight())
        m_chatUnseen = 0;
    // The values the tab and the marks depend on, joined into one text to compare with the last
    // call. The camera is not among them: it only changes its cell, which went out with the tools
    // above.
    const QString state = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                              .arg(mic)
                              .arg(isPaused)
                              .arg(recordingShown())
                              .arg(participantCount())
                              .arg(controlled())
                              .arg(handCount())
                              .arg(m_chatUnseen);
    if (state != m_lastState) {
        m_lastState = state;
        emit stateChanged();
        // A pause or a recording widens the tab: the drawn part of the panel follows it.
        updateMask();
    }
    // A changed strip does not always change the panel's width, as the tab or the least width of
    // 200 may be the larger one; the frame is then set again and comes out nearly the same.
    if (m_open && before != m_tools->stripWidth()) {
        // The panel keeps its centre when the strip grows or shrinks.
        const int w = std::max(200, int(std::ceil(std::max(m_tools->stripWidth(), tabWidth()))));
        const QPoint c = m_frame.center();
        m_frame = QRect(c.x() - w / 2, m_frame.y(), w, m_frame.height());
        emit frameChanged();
    }
}

QRect ScShareBar::workArea() const
{
    const QList<ScScreenArea> screens = m_env.screens();
    // The centre decides which screen the bar is on, so a bar across two screens belongs to the
    // one holding its middle. Off every screen the first one is taken, and a fixed area when none
    // is known.
    const QPoint c = m_frame.center();
    for (const ScScreenArea &a : screens)
        if (a.frame.contains(c))
            return a.available;
    if (!screens.isEmpty())
        return screens.first().available;
    return QRect(0, 0, 1280, 800);
}

QRect ScShareBar::barRect() const
{
    // In screen points and at full height, whatever the slide: the bar's band is at the top of the
    // frame with the tab below it, or at the bottom with the tab above. stripRect() is the drawn
    // part, in panel points.
    return m_tabBelow ? QRect(m_frame.x(), m_frame.y(), m_frame.width(), kBarH)
                      : QRect(m_frame.x(), m_frame.y() + m_frame.height() - kBarH, m_frame.width(), kBarH);
}

void ScShareBar::moveTo(QPoint topLeft)
{
    if (topLeft == m_frame.topLeft())
        return;
    // Raised around the signal, so a move reported back by the window while frameChanged is
    // handled is not taken for the user's and does not dock the bar again.
    m_settingFrame = true;
    m_frame.moveTopLeft(topLeft);
    g_savedOrigin = topLeft;
    g_savedTabBelow = m_tabBelow;
    emit frameChanged();
    m_settingFrame = false;
}

void ScShareBar::place()
{
    const QList<ScScreenArea> screens = m_env.screens();
    const QRect main = screens.isEmpty() ? QRect(0, 0, 1280, 800) : screens.first().available;
    // Centred, 4 points under the top of the work area: a 900 wide panel on a 1920 wide screen at
    // 0,0 goes to 510,4.
    QPoint origin(main.x() + (main.width() - m_frame.width()) / 2, main.y() + 4);
    if (g_savedOrigin) {
        // The saved place counts only if the panel's centre, at its present size, lies on a screen
        // that exists; otherwise the default above stays.
        const QPoint centre = *g_savedOrigin + QPoint(m_frame.width() / 2, m_frame.height() / 2);
        for (const ScScreenArea &a : screens)
            if (a.frame.contains(centre)) {
                origin = *g_savedOrigin;
                if (m_tabBelow != g_savedTabBelow) {
                    m_tabBelow = g_savedTabBelow;
                    emit slideChanged();
                }
                break;
            }
    }
    m_frame.moveTopLeft(origin);
    g_savedOrigin = origin;
    g_savedTabBelow = m_tabBelow;
    emit frameChanged();
}

// Readies size, place and state, then starts the machine and the timer. The order matters: the
// tools give the width, the width gives the default place, and the place must be known before
// other panels are told of it.
void ScShareBar::open()
{
    if (m_open || !m_ctl)
        return;
    if (QWindow *w = meetingWindow()) {
        // The meeting tool changes its words with the window's state. Unique connections keep a
        // second open() from doubling the calls.
        connect(w, &QWindow::windowStateChanged, this, &ScShareBar::refresh, Qt::UniqueConnection);
        connect(w, &QWindow::visibleChanged, this, &ScShareBar::refresh, Qt::UniqueConnection);
    }
    refresh();
    m_progress = 0;
    m_placeAsks = 0;
    m_openedAt = m_env.nowMs();
    m_tabBelow = true;
    const int w = std::max(200, int(std::ceil(std::max(m_tools->stripWidth(), tabWidth()))));
    m_frame = QRect(0, 0, w, kBarH + kTabH);
    place();
    // place() ran while the bar still counted as closed, so its frame reached nobody; it is handed
    // over on the next line.
    m_open = true;
    m_state.setBarFrame(m_frame);
    emit openChanged();
    emit slideChanged();
    // There is no machine yet, and dockSnap() then skips the test for a pinned bar at rest.
    dockSnap();
    m_machine = tdx_sc_bar_new();
    // An Alt already held as the bar opens is not a new press, so the first tick must not see a
    // change.
    m_optionWasDown = m_env.altHeld();
    m_timer.start();
    TdxLog::line(QStringLiteral("share: the share bar opened"));
}

// Also runs for a bar that was never opened, from the destructor, so the signal and the shared
// frame are touched only if it was open. The window is let go as well and has to be attached again
// for the next opening.
void ScShareBar::close()
{
    m_timer.stop();
    m_dragFrom.reset();
    tdx_sc_bar_free(m_machine);
    m_machine = nullptr;
    if (m_window) {
        m_state.removeHelper(quint32(m_window->winId()));
        m_window = nullptr;
    }
    if (m_open) {
        m_flyout.close();
        m_open = false;
        // An empty frame tells the other floating panels that there is no bar to keep clear of.
        m_state.setBarFrame({});
        emit openChanged();
    }
}

void ScShareBar::attachWindow(QWindow *window)
{
    if (!window || m_window == window)
        return;
    m_window = window;
    // Listed as a helper of the share under its window id; close() takes the same id out again.
    m_state.addHelper(quint32(window->winId()));
    updateMask();
}

QRect ScShareBar::stripRect() const
{
    // At progress 0 the strip has its full height, at 0.5 half of it and at 1 none. Rounded up, so
    // the last part of a point is still drawn.
    const int stripH = int(std::ceil(std::max(0.0, (1 - m_progress) * kBarH)));
    const int s = int(std::ceil(m_tools->stripWidth()));
    const int x = (m_frame.width() - s) / 2;
    return m_tabBelow ? QRect(x, 0, s, stripH) : QRect(x, m_frame.height() - stripH, s, stripH);
}

QRect ScShareBar::tabRect() const
{
    const QRect strip = stripRect();
    const int t = int(std::ceil(tabWidth()));
    const int x = (m_frame.width() - t) / 2;
    // The tab hangs on the strip's edge and so travels with it; with the strip gone it lies at the
    // outer edge of the panel.
    return m_tabBelow ? QRect(x, strip.height(), t, kTabH) : QRect(x, strip.y() - kTabH, t, kTabH);
}

void ScShareBar::updateMask()
{
    // Without a compositor the panel's clear parts would be painted: only strip and tab take
    // pixels and clicks.
    if (!m_window)
        return;
    QRegion shown(tabRect());
    if (!stripRect().isEmpty())
        shown += stripRect();
    // Called for many signals, so an unchanged shape is not sent to the window again.
    if (m_window->mask() != shown)
        m_window->setMask(shown);
}

void ScShareBar::panelMoved(int x, int y)
{
    // The window reports the bar's own moves too; a place already known ends here and cannot start
    // a loop.
    if (!m_open || QPoint(x, y) == m_frame.topLeft())
        return;
    // Moved with no button held, by the window manager placing it: elsewhere than asked just
    // after the bar showed (a manager that places windows its own way), or off the work area
    // (off the screen, under a taskbar) at any time. The bar asks again for its place, inside
    // the work area; a manager that insists has the last word.
    QRect moved = m_frame;
    moved.moveTopLeft(QPoint(x, y));
    // At most three corrections for each opening; after that the place the window manager chose is
    // taken as it is.
    if (!m_settingFrame && !m_env.mouseButtonHeld() && !m_dragFrom && m_placeAsks < 3) {
        // On the screen it was put on; off every screen the bar goes back as for an unplugged one.
        QRect area;
        for (const ScScreenArea &a : m_env.screens())
            if (a.frame.contains(moved.center()))
                area = a.available;
        // std::clamp needs its lower bound not above the upper one, so a panel larger than the
        // work area is not pushed inside it.
        const bool fits = !area.isEmpty() && moved.width() <= area.width() && moved.height() <= area.height();
        const bool placing = m_env.nowMs() - m_openedAt < kPlacingMs;
        if (placing || (fits && !area.contains(moved))) {
            QPoint want = placing ? m_frame.topLeft() : moved.topLeft();
            if (fits)
                want = QPoint(std::clamp(want.x(), area.left(), area.right() + 1 - moved.width()),
                              std::clamp(want.y(), area.top(), area.bottom() + 1 - moved.height()));
            ++m_placeAsks;
            m_frame.moveTopLeft(want);
            g_savedOrigin = want;
            g_savedTabBelow = m_tabBelow;
            // Said even when it is the place asked before: the window is elsewhere.
            emit frameChanged();
            return;
        }
    }
    // The move stands, by a drag, by the user or by a manager that insisted, and it becomes the
    // place for the next opening.
    m_frame.moveTopLeft(QPoint(x, y));
    g_savedOrigin = m_frame.topLeft();
    g_savedTabBelow = m_tabBelow;
    // Remembered until the button is up, when tick() docks the bar; docking during the drag would
    // pull it from the pointer.
    if (!m_settingFrame)
        m_userMoved = true;
    emit frameChanged();
}

void ScShareBar::followPointer(int pressX, int pressY)
{
    if (!m_open)
        return;
    // From the press, not from where the drag was recognised: the bar keeps its grip point.
    m_dragFrom = QPoint(pressX, pressY);
    m_dragOrigin = m_frame.topLeft();
}

// One round of polling, in a fixed order: the drag, the mouse button, Alt, a lost screen, and last
// the machine, which has to see the frame the earlier steps left.
void ScShareBar::tick()
{
    if (!m_machine || !m_open)
        return;
    const quint64 now = m_env.nowMs();
    const bool mouse = m_env.mouseButtonHeld();
    const std::optional<QPoint> p = m_env.pointer();
    if (m_dragFrom) {
        // The place at the press plus the pointer's way since: pressed at 500,20 with the panel at
        // 400,10, a pointer at 530,60 puts it at 430,50. With no pointer known the panel waits and
        // the drag goes on.
        if (mouse && p)
            panelMoved(m_dragOrigin.x() + p->x() - m_dragFrom->x(), m_dragOrigin.y() + p->y() - m_dragFrom->y());
        if (!mouse)
            m_dragFrom.reset();
    }
    if (mouse) {
        // Only the first tick of a press counts; a held button would otherwise be reported sixty
        // times a second.
        if (!m_mouseWasDown) {
            tdx_sc_bar_on_mouse_button(m_machine);
            // A press outside the open flyout closes it; the toggle rule keeps its own button
            // from opening it again on release.
            if (m_flyout.isOpen() && (!p || !m_flyout.rect().contains(*p)))
                m_flyout.close();
        }
        m_mouseWasDown = true;
    } else {
        m_mouseWasDown = false;
        // The button is up, so a finished drag docks once.
        if (m_userMoved) {
            m_userMoved = false;
            dockSnap();
        }
    }
    const bool otherHeld = mouse || m_env.otherModifierHeld();
    const bool alt = m_env.altHeld();
    // Another key during an Alt press (Alt+Tab) makes it no tap.
    if (alt && m_optionWasDown && m_env.otherKeyHeld())
        tdx_sc_bar_on_key(m_machine, 0, 1, otherHeld, now);
    if (alt != m_optionWasDown) {
        m_optionWasDown = alt;
        // True when the change completes a tap. Docking comes first, as dockSnap() does nothing
        // once the bar slides or is no longer pinned.
        if (tdx_sc_bar_on_key(m_machine, 1, alt, otherHeld, now)) {
            dockSnap();
            tdx_sc_bar_on_alt(m_machine, now);
        }
    }
    // A screen unplugged under the bar: back to the default place on a screen that exists.
    const QList<ScScreenArea> screens = m_env.screens();
    const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                      [this](const ScScreenArea &a) { return a.frame.contains(m_frame.center()); });
    // With no screen at all, as may happen for a moment during a change, the bar stays where it is
    // and the next ticks look again.
    if (!onScreen && !screens.isEmpty()) {
        g_savedOrigin.reset();
        place();
    }
    const QRect f = m_frame;
    const int top = f.y();
    const int bottom = f.y() + f.height();
    // Two areas as left, top, right, bottom in screen points: the bar's full band, and the band
    // where the tab lies once the strip has slid away. Both start at the panel's outer edge, which
    // is the bottom one when the tab is above.
    const int32_t zones[8] = {
        f.x(), m_tabBelow ? top : bottom - kBarH, f.x() + f.width(), m_tabBelow ? top + kBarH : bottom,
        f.x(), m_tabBelow ? top : bottom - kTabH, f.x() + f.width(), m_tabBelow ? top + kTabH : bottom};
    // Set while a menu is open or a press lies on the panel, and passed on so the machine knows
    // the bar is in use.
    const bool hold = m_flyout.isOpen() || (mouse && p && f.contains(*p));
    const double pos = tdx_sc_bar_tick(m_machine, now, p.has_value(), p ? p->x() : 0, p ? p->y() : 0, zones, 2, hold);
    // The ends are always taken, so a slide never stops a hair short of them.
    const bool end = (pos == 0.0 || pos == 1.0) && pos != m_progress;
    // Smaller steps are not worth a new mask and redraw.
    if (end || std::abs(m_progress - pos) > 0.0005) {
        m_progress = pos;
        emit slideChanged();
    }
}

// Chooses the tab's side by the room between the bar and the bottom of the work area, and moves
// the panel so that the bar itself stays put on the screen while the tab changes over.
void ScShareBar::layoutChrome()
{
    const QRect area = workArea();
    // Read before m_tabBelow changes, because barRect() depends on it.
    const QRect bar = barRect();
    const qreal room = qreal(area.y() + area.height()) - qreal(bar.y() + bar.height());
    const bool wantBelow = room >= kTabRoom;
    if (wantBelow == m_tabBelow)
        return;
    m_tabBelow = wantBelow;
    emit slideChanged();
    // With the tab above, the bar's bottom is the panel's bottom, so the new top is that bottom
    // less the panel's height.
    const int newTop = wantBelow ? bar.y() : bar.y() + bar.height() - m_frame.height();
    moveTo(QPoint(m_frame.x(), newTop));
}

// Settles the bar against an edge of the work area. Only a bar that is open, pinned, at rest and
// fully out is docked, as a move during the slide would mix two motions.
void ScShareBar::dockSnap()
{
    if (!m_open)
        return;
    if (m_machine && (tdx_sc_bar_sliding(m_machine) || !tdx_sc_bar_pinned(m_machine)))
        return;
    if (m_progress > 0.001)
        return;
    // The side is chosen before the docking and again after it, since the move changes the room
    // under the bar.
    layoutChrome();
    const QRect area = workArea();
    const QRect bar = barRect();
    const int barTop = roundAway(bar.y());
    const int barBottom = roundAway(bar.y() + bar.height());
    const int newTop = tdx_sc_flush_top(barTop, barBottom, area.y(), area.y() + area.height(), 12);
    if (newTop == barTop)
        return;
    // Moves the panel by the bar's own shift: with the tab above, the two tops differ, so the new
    // bar top cannot be used as the panel's top.
    moveTo(QPoint(m_frame.x(), m_frame.y() + (newTop - barTop)));
    layoutChrome();
}

void ScShareBar::showByCommand()
{
    if (!m_machine || !m_open)
        return;
    // Only sets the goal; the following ticks read the slide from the machine.
    tdx_sc_bar_pin(m_machine, m_env.nowMs());
    if (m_window && !m_window->isVisible())
        m_window->show();
}

void ScShareBar::setKeyWanted(bool on)
{
    if (m_keyWanted == on)
        return;
    m_keyWanted = on;
    emit keyWantedChanged();
}

void ScShareBar::focusByCommand()
{
    // Shown first, since a hidden window cannot take the keyboard.
    showByCommand();
    takeKeyboard();
}

void ScShareBar::takeKeyboard()
{
    if (!m_window)
        return;
    // Announced before the activation, so whoever listens to keyWanted has run by the time the
    // window asks for the keyboard.
    setKeyWanted(true);
    m_window->requestActivate();
    emit focusRequested();
}

void ScShareBar::hideByCommand()
{
    if (!m_machine || !tdx_sc_bar_pinned(m_machine))
        return;
    // The same steps in the same order as for an Alt tap in tick(); a bar that is not pinned is
    // left alone.
    dockSnap();
    tdx_sc_bar_on_alt(m_machine, m_env.nowMs());
}

void ScShareBar::toggleByCommand()
{
    if (!m_machine)
        return;
    if (tdx_sc_bar_pinned(m_machine))
        hideByCommand();
    else
        showByCommand();
}

QPoint ScShareBar::menuAnchor(int dx, int dy) const
{
    const std::optional<QPoint> p = m_env.pointer();
    // Opened by a key or without a known pointer, a menu starts from the middle of the bar.
    const QPoint at = (p ? *p : barRect().center()) + QPoint(dx, dy);
    // A menu that opens downwards starts below the tab, never over its Stop share.
    if (m_tabBelow && dy > 0)
        return QPoint(at.x(), std::max(at.y(), m_frame.y() + m_frame.height() + 4));
    return at;
}

// Runs a tool by its key, from a click or a command. An unknown, hidden or disabled tool is
// ignored here too, so a caller need not check the cell first, and the refresh at the end shows
// the new state at once.
void ScShareBar::act(const QString &key)
{
    if (!m_ctl)
        return;
    const ScBarTool *t = m_tools->tool(key);
    if (!t || !t->shown || !t->enabled)
        return;
    // Another tool ends the open menu: the tick may miss a quick click's press.
    if (key != QLatin1String("more") && key != QLatin1String("remote"))
        m_flyout.dismiss();
    MeetingSession *s = session();
    if (key == QLatin1String("audio")) {
        if (s)
            s->features()->localMedia->toggleMic();
    } else if (key == QLatin1String("video")) {
        if (s)
            s->features()->localMedia->toggleCam();
    } else if (key == QLatin1String("participants") || key == QLatin1String("chat")) {
        if (!s)
            return;
        // A minimised window is restored before it is brought forward.
        if (QWindow *w = meetingWindow(); w && !meetingShown())
            ScMeetingWindow::restore(w);
        s->windowPort()->bringForward();
        // Without a window manager nothing keeps the bar above the window just raised.
        if (m_window)
            m_window->raise();
        s->features()->chat->setPanel(key == QLatin1String("chat") ? MtPanel::Chat : MtPanel::Participants);
    } else if (key == QLatin1String("share")) {
        m_ctl->stopAndPickAgain();
    } else if (key == QLatin1String("pause")) {
        m_ctl->togglePause();
    } else if (key == QLatin1String("annotate")) {
        m_ctl->toggleAnnotate();
    } else if (key == QLatin1String("layout")) {
        m_ctl->toggleLayoutWindow();
    } else if (key == QLatin1String("meeting")) {
        QWindow *w = meetingWindow();
        if (!w)
            return;
        if (meetingShown()) {
            // Hiding means minimising, so meetingShown() turns false and the same tool brings the
            // window back.
            ScMeetingWindow::minimise(m_ctl->hubs().windows, w);
        } else {
            ScMeetingWindow::restore(w);
            if (s)
                s->windowPort()->bringForward();
            if (m_window)
                m_window->raise();
        }
        refresh();
    } else if (key == QLatin1String("remote")) {
        m_flyout.toggle(QStringLiteral("bar.remote"), menuAnchor(-52, 44), true, ScBarMenus::remote(*m_ctl));
    } else if (key == QLatin1String("more")) {
        m_flyout.toggle(QStringLiteral("bar.more"), menuAnchor(44, 44), true, ScBarMenus::more(*this, *m_ctl));
    }
    refresh();
}

namespace {

// The carets' reads and row calls against the session, which may have gone when a row runs.
class SessionCarets final : public ScBarMenus::CaretHost
{
public:
    explicit SessionCarets(MeetingSession &s)
        : m_live(&s)
    {
    }

    // Once the session is gone the reads answer null or false and the row calls do nothing.
    const MeetingDevices *devices() const override { return m_live ? m_live->features()->devices : nullptr; }
    bool audioLeft() const override { return m_live && m_live->features()->localMedia->audioLeft(); }
    bool isHost() const override { return m_live && m_live->isHost(); }
    bool allowUnmute() const override { return m_live && m_live->features()->hostTools->security().allowUnmute; }
    bool multiShare() const override { return m_live && m_live->features()->hostTools->security().multiShare; }
    void pickMic(const QString &id) override
    {
        if (m_live)
            m_live->features()->devices->pickMic(id);
    }
    void pickSpeaker(const QString &id) override
    {
        if (m_live)
            m_live->features()->devices->pickSpeaker(id);
    }
    void pickCamera(const QString &id) override
    {
        if (m_live)
            m_live->features()->devices->pickCamera(id);
    }
    void leaveComputerAudio() override
    {
        if (m_live)
            m_live->features()->localMedia->leaveComputerAudio();
    }
    void copyInvite() override
    {
        if (m_live)
            m_live->copyInvite();
    }
    void muteAll() override
    {
        if (!m_live)
            return;
        m_live->windowPort()->bringForward();
        m_live->features()->hostTools->askMuteAll();
    }
    void toggleAllowUnmute() override
    {
        if (m_live)
            m_live->features()->hostTools->toggleAllowUnmute();
    }
    void setMultiShare(bool multi) override
    {
        if (m_live)
            m_live->features()->hostTools->setMultiShare(multi);
    }
    void openChat() override
    {
        if (!m_live)
            return;
        m_live->windowPort()->bringForward();
        m_live->features()->chat->setPanel(MtPanel::Chat);
    }
    void openSettings(const QString &page) override
    {
        if (!m_live)
            return;
        // Run from the event loop, after the menu's own click handling is over. The session is the
        // timer's context, so its end cancels the call, and the lambda holds its own pointer
        // because this object may be gone with the menu by then.
        QTimer::singleShot(0, m_live, [live = m_live, page] {
            if (live && live->prejoin())
                live->prejoin()->openSettings(page);
        });
    }

private:
    // Turns null by itself when the session is destroyed.
    QPointer<MeetingSession> m_live;
};

} // namespace

std::shared_ptr<ScBarMenus::CaretHost> ScShareBar::caretHost(MeetingSession &s)
{
    // Shared, so the menu can keep the host for as long as its rows may be clicked.
    return std::make_shared<SessionCarets>(s);
}

// Opens the menu of a tool's caret. The owner name made from the key is what tells a second click
// on the same caret from a click on another one.
void ScShareBar::openCaret(const QString &key)
{
    MeetingSession *s = session();
    if (!m_ctl || !s)
        return;
    const QString owner = QStringLiteral("bar.") + key;
    // A second click on the caret of the open menu closes it without reading devices again.
    if (m_flyout.isOpen() && m_flyout.owner() == owner) {
        m_flyout.close();
        return;
    }
    if (key == QLatin1String("audio") || key == QLatin1String("video"))
        openDeviceCaret(key, menuAnchor(-16, 20));
    else if (ScBarMenu *menu = ScBarMenus::caret(key, caretHost(*s), *m_ctl))
        m_flyout.toggle(owner, menuAnchor(-16, 20), false, menu);
}

// Key and anchor come by value, as they must outlast the wait. The session is used without a test
// before it, so the caller makes sure there is one.
QCoro::Task<> ScShareBar::openDeviceCaret(QString key, QPoint anchor)
{
    QPointer<ScShareBar> self(this);
    QPointer<MeetingSession> s(session());
    // The device lists are read again first, so the menu names what is plugged in now.
    co_await s->features()->devices->refresh();
    // During the wait the bar, the session or the share can have ended, or the bar closed; a menu
    // would then have nothing to hang on. The bar itself is tested first, before its members are
    // read.
    if (!self || !s || !m_ctl || !m_open)
        co_return;
    if (ScBarMenu *menu = ScBarMenus::caret(key, caretHost(*s), *m_ctl))
        m_flyout.toggle(QStringLiteral("bar.") + key, anchor, false, menu);
}

void ScShareBar::stopShare()
{
    // Only asks the controller; the bar does not close itself here.
    if (m_ctl)
        m_ctl->stop();
}
