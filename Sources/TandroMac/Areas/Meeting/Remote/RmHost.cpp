/*
 * Runs one controller at a time through request, grant, input and end. onMessage() takes the
 * peers' packets: a request ends in an ask or straight in start(), while input, acknowledgement,
 * clipboard and revoke packets count only when they come from m_controllerId. start() resets the
 * per-grant state and then sets the controller; stop() clears it and lets go of what is held. The
 * pointer poll and the input watch run between those two and set m_pausedUntil, which inject()
 * checks before acting. tick() has to be called regularly, because it notices a peer who left or a
 * share that stopped being a screen.
 */
#include "RmHost.h"

#include "CaptionSettings.h"
#include "RecordingSettings.h"
#include "InputInjector.h"
#include "Announcer.h"
#include "InputMonitor.h"
#include "Pasteboard.h"
#include "SettingsStore.h"
#include "ShRowModel.h"
#include "TdxClock.h"
#include "TdxJson.h"
#include "TdxLog.h"
#include "tdx_rm_core.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kWholeScreen = QStringLiteral("Remote control works while the presenter shares a whole screen.");
const QString kSomeoneElse = QStringLiteral("Someone else is controlling the screen right now.");
const QString kAnswering = QStringLiteral("The presenter is answering another request.");
const QString kNotAllowed = QStringLiteral("The presenter's computer does not let Tandro control it yet.");
const QString kDeclined = QStringLiteral("The presenter declined the request.");
const QString kGivenElse = QStringLiteral("The presenter gave the control to someone else.");

// These four are seconds: the least time between two requests from one person, how long the
// presenter's own mouse holds the controller off, the longest gap between two Esc presses that end
// control, and how long a pointer move near the injected point may pass for its echo.
constexpr double kRequestGap = 5.0;
constexpr double kPause = 2.0;
constexpr double kEscGap = 0.8;
constexpr double kEcho = 0.15;
constexpr int kGuardMs = 50;

QString named(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("A participant") : name;
}

double hostUptime()
{
    // Static, so all readings share one origin and can be subtracted from each other.
    static const QElapsedTimer t = TdxClock::started();
    return TdxClock::seconds(t);
}

// A point in screen pixels (as the share's area is given) in the screens' own coordinates.
std::optional<QPoint> logicalPoint(QPoint pixel)
{
    // Each screen's rectangle is scaled by its own ratio before the test. On a 1440x900 screen at
    // the origin with ratio 2 the pixel area is 2880x1800, and pixel (1000, 600) becomes (500,
    // 300). A pixel on no screen gives nullopt, which ownWindowTakesMouse() takes as not ours.
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const qreal dpr = s->devicePixelRatio();
        const QRect inPixels(QPoint(qRound(g.x() * dpr), qRound(g.y() * dpr)),
                             QSize(qRound(g.width() * dpr), qRound(g.height() * dpr)));
        if (inPixels.contains(pixel))
            return g.topLeft() + ((pixel - inPixels.topLeft()).toPointF() / dpr).toPoint();
    }
    return std::nullopt;
}

// Whether the pointer at that point would reach one of the app's windows: the window on top
// there, as the window system stacks them. Windows that are behind another program's, minimised
// or hidden do not count, and the window system looks through those that let the pointer pass.
bool ownWindowTakesMouse(QPoint at)
{
    const std::optional<QPoint> logical = logicalPoint(at);
    if (!logical)
        return false;
    QWindow *top = QGuiApplication::topLevelAt(*logical);
    return top && top->isVisible() && !top->flags().testFlag(Qt::WindowTransparentForInput);
}

// Whether typed keys would go to one of the app's windows: the one that has the keyboard, or
// where the keyboard follows the pointer, the one on top under it.
bool ownWindowTakesKeys(const InputInjector &injector)
{
    // Three answers are possible: no value, where Qt's own focus window decides; 0, where the
    // window under the pointer decides; or a window id to look up among ours. In the second case
    // an unknown pointer position counts as ours, so the key is withheld.
    const std::optional<quint64> focus = injector.keyboardWindow();
    if (!focus)
        return QGuiApplication::focusWindow() != nullptr;
    if (*focus == 0) {
        const std::optional<QPoint> at = injector.pointer();
        return !at || ownWindowTakesMouse(*at);
    }
    const QWindowList windows = QGuiApplication::allWindows();
    // handle() is tested first because winId() would create a native window for a QWindow that has
    // none yet.
    return std::any_of(windows.cbegin(), windows.cend(),
                       [&](const QWindow *w) { return w->handle() && quint64(w->winId()) == *focus; });
}

// Spoken for screen readers on the app's main window, unless the user turned it off.
void say(const ScShareHubs &hubs, const QString &text)
{
    if (!A11ySettings::alertOn(hubs.settings, QStringLiteral("remoteControl")))
        return;
    // With no focused window the first top-level one carries the announcement; with no window at
    // all nothing is spoken.
    QWindow *target = QGuiApplication::focusWindow();
    if (!target && !QGuiApplication::topLevelWindows().isEmpty())
        target = QGuiApplication::topLevelWindows().first();
    if (target)
        hubs.announcer.announce(target, text, 90);
}

// One bit per button for m_heldButtons: 0 gives 1, 1 gives 2, 2 gives 4. Other numbers count as
// the left button, and buttonOf() must map them the same way, or a release would go to a different
// button than the press.
int buttonMask(int b)
{
    return b == 1 ? 2 : b == 2 ? 4 : 1;
}

InputInjector::Button buttonOf(int b)
{
    return b == 1 ? InputInjector::Button::Right : b == 2 ? InputInjector::Button::Other : InputInjector::Button::Left;
}

} // namespace

RmHost::RmHost(MeetingBridge *bridge, const ScShareHubs &hubs, QObject *parent, std::unique_ptr<InputInjector> injector)
    : QObject(parent)
    , m_hubs(hubs)
    , m_menu(new ShRowModel<RmMenuRow>(this))
    , m_wire(bridge)
    , m_injector(injector ? std::move(injector) : InputInjector::createDefault())
{
    // The rows are rebuilt on a change only once menu() has been read; before that nobody shows
    // them.
    connect(this, &RmHost::changed, this, [this] {
        if (m_menuAsked)
            refreshMenu();
    });
    m_ackTimer.setSingleShot(true);
    m_ackTimer.setInterval(8000);
    connect(&m_ackTimer, &QTimer::timeout, this, [this] {
        if (!m_awaitAck || m_controllerId.isEmpty())
            return;
        // Copied because stop() clears the controller's name before the notice is built.
        const QString name = m_controllerName;
        stop(true, QStringLiteral("the viewer never confirmed the control"));
        toast(named(name) + QStringLiteral(" could not take control. Their app may need an update."));
    });
    m_clip.onChanged = [this] {
        clipChanged();
    };
    m_guard.setInterval(kGuardMs);
    connect(&m_guard, &QTimer::timeout, this, &RmHost::pollPointer);
}

double RmHost::clock() const
{
    return m_desk ? m_desk->now() : hostUptime();
}

bool RmHost::ownWindowAt(QPoint at) const
{
    return m_desk ? m_desk->ownWindowAt(at) : ownWindowTakesMouse(at);
}

bool RmHost::ownWindowHasKeys() const
{
    return m_desk ? m_desk->ownWindowHasKeys() : ownWindowTakesKeys(*m_injector);
}

RmHost::~RmHost()
{
    // Nothing the controller pressed stays down on this computer.
    if (!m_controllerId.isEmpty())
        releaseHeld();
}

bool RmHost::barButtonShown() const
{
    const RmShareInfo info = shareInfo();
    return tdx_rm_bar_button_shown(info.sharing, info.isWindow, info.portion, info.canSendData, m_otherPeople);
}

// An empty id means that nobody controls. Both fields change before the signal, so a slot on
// changed() sees a matching pair.
void RmHost::setController(const QString &id, const QString &name)
{
    m_controllerId = id;
    m_controllerName = name;
    emit changed();
}

void RmHost::refuse(const QString &type)
{
    // Keeps counting for refusedPackets(), but only the first five are logged, so a stream of
    // stray packets cannot fill the log.
    ++m_refused;
    if (m_refused <= 5)
        TdxLog::line(QStringLiteral("remote control: a \"") + type +
                     QStringLiteral("\" from someone who does not control this screen was dropped"));
}

void RmHost::deny(const QString &to, const QString &reason)
{
    m_wire.send(QStringLiteral("rc_deny"), {{QStringLiteral("reason"), reason}}, to);
}

void RmHost::onMessage(const QString &type, const QString &fromId, const QJsonObject &o)
{
    if (fromId.isEmpty())
        return;
    const QString name = m_wire.nameOf(fromId);
    const bool fromController = !m_controllerId.isEmpty() && fromId == m_controllerId;
    if (type == QLatin1String("rc_request")) {
        const RmShareInfo info = shareInfo();
        // The order of these checks decides the answer: no whole screen shared, then someone else
        // in control, then another request open. A repeat from the person already waiting is
        // dropped without a reply.
        if (!info.sharing || info.isWindow)
            return deny(fromId, kWholeScreen);
        if (!m_controllerId.isEmpty() && !fromController)
            return deny(fromId, kSomeoneElse);
        if (!m_pendingId.isEmpty()) {
            if (m_pendingId != fromId)
                deny(fromId, kAnswering);
            return;
        }
        // Noted only for requests that got past the checks above, so a denial from those does not
        // start the wait. After a request at 10 s, one at 13 s is ignored silently and one at 15 s
        // goes through.
        const double t = clock();
        if (m_requestTimes.contains(fromId) && t - m_requestTimes.value(fromId) < kRequestGap)
            return;
        m_requestTimes.insert(fromId, t);
        if (RemoteControlSettings::read(m_hubs.settings).autoAccept) {
            closeAsk();
            start(fromId, name, true, true);
            // start() may have refused, so the controller id tells whether control was really
            // given.
            if (m_controllerId == fromId) {
                TdxLog::line(QStringLiteral("remote control: auto-accepted ") + name);
                toast(name + QStringLiteral(" is controlling your screen. Press Esc twice to stop."));
            }
            return;
        }
        showAsk(fromId, name, info.rect);
    } else if (type == QLatin1String("rc_cancel")) {
        if (!m_pendingId.isEmpty() && fromId == m_pendingId)
            closeAsk();
    } else if (type == QLatin1String("rc_revoke")) {
        if (!fromController)
            return refuse(type);
        // Both values are read before stop(), which resets them. Only a grant still waiting for
        // its confirmation can lead to the "cannot take remote control" notice.
        const bool waited = m_awaitAck;
        const QString before = m_controllerName;
        // Nothing is sent back, since the controller ended it and already knows.
        stop(false, QStringLiteral("the student gave up control"));
        if (waited && o.value(QStringLiteral("reason")).toString() == QLatin1String("unsupported"))
            toast(named(before) + QStringLiteral(" cannot take remote control from their app."));
    } else if (type == QLatin1String("rc_input")) {
        if (!fromController)
            return refuse(type);
        inject(o);
    } else if (type == QLatin1String("rc_ack")) {
        if (!fromController)
            return refuse(type);
        // An acknowledgement matters only after give() granted control unasked; at other times it
        // changes nothing.
        if (m_awaitAck) {
            m_awaitAck = false;
            m_ackTimer.stop();
            TdxLog::line(QStringLiteral("remote control: the viewer confirmed the control"));
        }
    } else if (type == QLatin1String("rc_clip")) {
        if (!fromController)
            return refuse(type);
        clipFromController(o);
    }
}

void RmHost::showAsk(const QString &id, const QString &name, const QRect &over)
{
    m_pendingId = id;
    m_pendingName = name;
    m_askOver = over;
    TdxLog::line(QStringLiteral("remote control: a student asked for control"));
    emit askChanged();
}

QPoint RmHost::askTopLeft() const
{
    // A 1920x1080 area at the origin gives x = (1920 - 400) / 2 = 760 and y = (1080 - 210) / 3 =
    // 290.
    QRect over = m_askOver;
    if (over.width() < 10 || over.height() < 10)
        over = QRect(0, 0, 1280, 720);
    return QPoint(over.x() + (over.width() - 400) / 2, over.y() + (over.height() - 210) / 3);
}

void RmHost::closeAsk()
{
    if (m_pendingId.isEmpty())
        return;
    m_pendingId.clear();
    m_pendingName.clear();
    emit askChanged();
}

void RmHost::approve(bool keys)
{
    if (m_pendingId.isEmpty())
        return;
    // Copies, because closeAsk() clears the pending fields and start() takes its arguments by
    // reference.
    const QString id = m_pendingId;
    const QString name = m_pendingName;
    closeAsk();
    start(id, name, keys, true);
}

void RmHost::decline()
{
    if (m_pendingId.isEmpty())
        return;
    deny(m_pendingId, kDeclined);
    TdxLog::line(QStringLiteral("remote control: request declined"));
    closeAsk();
}

// Grants control if a whole screen is shared and the injector has no objection; otherwise it
// returns with the controller unchanged, so callers compare m_controllerId afterwards.
// tellIfRefused is for people who asked: they get a denial, while someone picked from the menu
// hears nothing.
void RmHost::start(const QString &id, const QString &name, bool keys, bool tellIfRefused)
{
    const RmShareInfo info = shareInfo();
    if (!info.sharing || info.isWindow)
        return;
    // X11 needs no permission; where injection cannot work the reason is shown instead.
    const QString refusal = m_injector->refusal();
    if (!refusal.isEmpty()) {
        if (tellIfRefused)
            deny(id, kNotAllowed);
        TdxLog::line(QStringLiteral("remote control: not started - ") + refusal);
        toast(refusal);
        return;
    }
    m_keysAllowed = keys;
    m_pausedUntil = 0;
    m_lastEsc = 0;
    m_heldKeys.clear();
    m_heldButtons = 0;
    // Cleared for every grant; give() turns the wait on again after this returns, so it must not
    // do so earlier.
    m_awaitAck = false;
    m_ackTimer.stop();
    m_clipLast.clear();
    m_clipBigNoted = false;
    m_lastPhysical.reset();
    // The pointer's present place counts as injected, so pollPointer() does not take a resting
    // pointer for the presenter's hand and pause at once.
    m_lastInjectPoint = m_injector->pointer().value_or(QPoint());
    setController(id, name);
    installMonitors();
    const bool clip = RemoteControlSettings::read(m_hubs.settings).shareClipboard;
    m_wire.send(QStringLiteral("rc_grant"), {{QStringLiteral("keys"), keys}, {QStringLiteral("clip"), clip}}, id);
    // Listening starts from the present change count, so what was copied before the grant is not
    // sent.
    m_clip.listen(clip);
    TdxLog::line(QStringLiteral("remote control: granted") +
                 (keys ? QStringLiteral(" (mouse and keyboard)") : QStringLiteral(" (mouse only)")));
    say(m_hubs, named(name) + QStringLiteral(" can now control your screen"));
}

// Picking the current controller takes the control back; picking anyone else first ends the
// running control, then answers or denies the open request, then grants. The old controller has to
// be stopped first, so that its keys are released and it is told before start() resets the state.
void RmHost::give(const QString &id, const QString &name)
{
    const RmShareInfo info = shareInfo();
    if (id.isEmpty() || !info.sharing || info.isWindow)
        return;
    if (id == m_controllerId) {
        stop(true, QStringLiteral("the teacher took the control back from the Remote control menu"));
        return;
    }
    if (!m_controllerId.isEmpty())
        stop(true, QStringLiteral("the teacher gave the control to someone else"));
    // Read before closeAsk() clears m_pendingId. It is true when the person picked is the one
    // whose request is open.
    const bool answered = m_pendingId == id;
    if (!m_pendingId.isEmpty() && !answered)
        deny(m_pendingId, kGivenElse);
    closeAsk();
    start(id, name, true, answered);
    if (m_controllerId != id)
        return;
    TdxLog::line(QStringLiteral("remote control: the teacher gave the control from the Remote control menu"));
    // Someone who asked is expecting the grant. Someone who did not must confirm it before
    // m_ackTimer fires, or control ends again.
    if (!answered) {
        m_awaitAck = true;
        m_ackTimer.start();
    }
}

void RmHost::stop(bool tell, const QString &why)
{
    // This part runs even when nobody controls, so a leftover wait or clipboard watch is ended
    // too. The rest runs once per grant, and a second call returns below.
    m_awaitAck = false;
    m_ackTimer.stop();
    m_clip.listen(false);
    m_clipLast.clear();
    if (m_controllerId.isEmpty())
        return;
    // Copied before setController() empties them; the revoke and the announcement still need both.
    const QString id = m_controllerId;
    const QString name = m_controllerName;
    setController({}, {});
    releaseHeld();
    removeMonitors();
    if (tell)
        m_wire.send(QStringLiteral("rc_revoke"), {}, id);
    TdxLog::line(QStringLiteral("remote control: ended - ") + why);
    say(m_hubs, named(name) + QStringLiteral(" can no longer control your screen"));
}

void RmHost::stopByPresenter(const QString &why)
{
    if (!m_controllerId.isEmpty())
        stop(true, why);
}

void RmHost::tick()
{
    const int people = int(m_wire.peers().size());
    // Only a changed count is signalled, so a quiet tick does not rebuild the menu.
    if (people != m_otherPeople) {
        m_otherPeople = people;
        emit changed();
    }
    // Checked before the share, because someone who left cannot be told; here stop() sends
    // nothing, while a lost screen share does send a revoke.
    if (!m_controllerId.isEmpty() && !m_wire.isPresent(m_controllerId))
        stop(false, QStringLiteral("the student left the meeting"));
    const RmShareInfo info = shareInfo();
    if (!m_controllerId.isEmpty() && (!info.sharing || info.isWindow))
        stop(true, QStringLiteral("the share is no longer a screen"));
    if (!m_pendingId.isEmpty() && !m_wire.isPresent(m_pendingId))
        closeAsk();
}

QList<RmMenuRow> RmHost::menuRows() const
{
    QList<RmMenuRow> rows;
    SettingsStore &settings = m_hubs.settings;
    tdx_rm_menu *menu =
        tdx_rm_menu_new(m_controllerId.toUtf8().constData(), RemoteControlSettings::read(settings).autoAccept,
                        RemoteControlSettings::read(settings).shareClipboard);
    if (!menu)
        return rows;
    // Peers are added first and the rows built from them; the texts and ids are copied into
    // QStrings before the menu is freed.
    for (const auto &[id, name] : m_wire.peers())
        tdx_rm_menu_add_peer(menu, id.toUtf8().constData(), name.toUtf8().constData());
    const int n = tdx_rm_menu_build(menu);
    for (int i = 0; i < n; ++i)
        rows.append({i, tdx_rm_menu_row_kind(menu, i), QString::fromUtf8(tdx_rm_menu_row_text(menu, i)),
                     tdx_rm_menu_row_checked(menu, i) == 1, QString::fromUtf8(tdx_rm_menu_row_id(menu, i))});
    tdx_rm_menu_free(menu);
    return rows;
}

QAbstractItemModel *RmHost::menu() const
{
    // The first read fills the model. The flag is set once, and from then on the constructor's
    // slot on changed() keeps the rows current.
    if (!m_menuAsked) {
        m_menuAsked = true;
        refreshMenu();
    }
    return m_menu;
}

void RmHost::refreshMenu() const
{
    m_menu->setRows(menuRows());
}

// checked is the row's state before the click, so the new value is its opposite.
void RmHost::menuAction(int kind, bool checked, const QString &peerId, const QString &text)
{
    SettingsStore &settings = m_hubs.settings;
    switch (kind) {
    case TDX_RM_ROW_STOP:
        stopByPresenter(QStringLiteral("the teacher pressed Stop remote control in the Remote control menu"));
        break;
    case TDX_RM_ROW_AUTO_ACCEPT:
        settings.setValue(RemoteControlSettings::kAutoAccept, !checked);
        TdxLog::line(!checked ? QStringLiteral("remote control: auto accept all requests on")
                              : QStringLiteral("remote control: auto accept all requests off"));
        break;
    case TDX_RM_ROW_SHARE_CLIPBOARD:
        settings.setValue(RemoteControlSettings::kShareClipboard, !checked);
        // Applied to a running control at once: the watch starts or stops and the controller is
        // told the new mode. Without a controller only the setting changes, and the next start()
        // reads it.
        if (!m_controllerId.isEmpty())
            m_clip.listen(!checked);
        if (!m_controllerId.isEmpty())
            m_wire.send(QStringLiteral("rc_clipmode"), {{QStringLiteral("on"), !checked}}, m_controllerId);
        break;
    case TDX_RM_ROW_PEER:
        give(peerId, text);
        break;
    default:
        break;
    }
    emit changed();
}

void RmHost::inject(const QJsonObject &o)
{
    const RmShareInfo info = shareInfo();
    // The share is looked at for each packet instead of waiting for tick(), so input stops as soon
    // as the screen is no longer shared. Input that arrives during a pause is dropped, not kept
    // for later.
    if (m_controllerId.isEmpty() || !info.sharing || info.isWindow || clock() < m_pausedUntil)
        return;
    const QString kind = TdxJson::str(o, QStringLiteral("k"));
    if (kind == QLatin1String("key"))
        injectKey(o);
    else if (kind == QLatin1String("move") || kind == QLatin1String("down") || kind == QLatin1String("up") ||
             kind == QLatin1String("wheel"))
        injectPointer(kind, o, info);
}

void RmHost::injectKey(const QJsonObject &o)
{
    if (!m_keysAllowed)
        return;
    // A missing or unreadable code becomes 0, and a packet without "dn" counts as a press.
    const int vk = int(std::trunc(TdxJson::looseNum(o, QStringLiteral("vk"), 0)));
    const bool down = TdxJson::looseFlag(o, QStringLiteral("dn"), true);
    // The modifiers held on this computer, the controller's own included.
    if (down && !tdx_rm_host_key_allowed(vk, m_injector->controlHeld(), m_injector->altHeld()))
        return;
    // A key recorded as held may come up even where the rules would now refuse it; otherwise it
    // would stay down.
    if (!down && !m_heldKeys.contains(vk) && !tdx_rm_host_key_allowed(vk, 0, 0))
        return;
    // Keys go only where the controller's clicks may: never into the app's own windows. A key
    // that is down still comes up.
    if (down && ownWindowHasKeys())
        return;
    if (!m_injector->key(vk, down))
        return;
    // Only what the injector accepted is recorded, so releaseHeld() later lifts just those keys.
    if (down)
        m_heldKeys.insert(vk);
    else
        m_heldKeys.remove(vk);
    // Noted for press and release alike; physicalEsc() uses it to tell the controller's Esc from
    // the presenter's.
    if (vk == 27)
        m_lastEscInjected = clock();
}

void RmHost::injectPointer(const QString &kind, const QJsonObject &o, const RmShareInfo &info)
{
    // An area under two pixels either way has no usable point to aim at.
    if (info.rect.width() < 2 || info.rect.height() < 2)
        return;
    double x = 0, y = 0;
    // Clamped to the shared area: the controller never reaches beyond what is shared.
    tdx_rm_inject_point(&x, &y, info.rect.x(), info.rect.y(), info.rect.width(), info.rect.height(),
                        TdxJson::looseNum(o, QStringLiteral("x"), 0.5), TdxJson::looseNum(o, QStringLiteral("y"), 0.5));
    const QPoint at(int(std::lround(x)), int(std::lround(y)));
    const int b = int(std::trunc(TdxJson::looseNum(o, QStringLiteral("b"), 0)));
    const int mask = buttonMask(b);
    if (ownWindowAt(at)) {
        // The app's own windows (the share bar, the ask window) stay the presenter's.
        if (kind == QLatin1String("up"))
            m_heldButtons &= ~mask;
        return;
    }
    // The time and place are recorded only after a successful move. pollPointer() and
    // physicalMouse() compare the real pointer with them to recognise the controller's own moves.
    const auto moved = [&] {
        if (m_injector->moveTo(at)) {
            m_lastInjectAt = clock();
            m_lastInjectPoint = at;
        }
    };
    if (kind == QLatin1String("move")) {
        moved();
    } else if (kind == QLatin1String("down")) {
        // The pointer goes to the spot first, so that the press lands where the controller pointed
        // even if no move packet came before it.
        moved();
        if (m_injector->button(buttonOf(b), true))
            m_heldButtons |= mask;
    } else if (kind == QLatin1String("up")) {
        // A release without a recorded press is ignored, so the controller cannot let go of a
        // button that the presenter holds.
        if (!(m_heldButtons & mask))
            return;
        moved();
        m_injector->button(buttonOf(b), false);
        m_heldButtons &= ~mask;
    } else {
        const int d = tdx_rm_wheel_clamp(int(std::trunc(TdxJson::looseNum(o, QStringLiteral("d"), 0))));
        if (d == 0)
            return;
        moved();
        // 40 units make one line, rounded: 120 gives 3 lines. A small turn such as 15 rounds to 0
        // and is raised to 1, or to -1 for -15, so that slow scrolling still moves.
        int lines = int(std::lround(d / 40.0));
        if (lines == 0)
            lines = d > 0 ? 1 : -1;
        m_injector->wheel(lines);
    }
}

void RmHost::releaseHeld()
{
    // The set is emptied as it is taken, so a second call finds nothing to release.
    for (int vk : std::exchange(m_heldKeys, {}))
        m_injector->key(vk, false);
    for (int b : {0, 1, 2})
        if (m_heldButtons & buttonMask(b))
            m_injector->button(buttonOf(b), false);
    m_heldButtons = 0;
}

void RmHost::installMonitors()
{
    if (!m_watch) {
        // The watch's handler can check through the QPointer whether the host still exists before
        // it touches it.
        QPointer<RmHost> self(this);
        m_watch = m_hubs.input.watch([self](const InputEvent &e) {
            if (!self)
                return false;
            if (e.kind == InputEvent::Kind::MouseDown)
                self->physicalMouse(false, self->m_injector->pointer().value_or(QPoint()));
            else if (e.kind == InputEvent::Kind::KeyDown && e.key == Qt::Key_Escape && !e.autoRepeat)
                self->physicalEsc();
            return false;
        });
    }
    // The handler above acts only on clicks and Esc; the presenter's pointer moves are found by
    // this poll.
    m_guard.start();
}

void RmHost::removeMonitors()
{
    m_guard.stop();
    m_watch.reset();
}

void RmHost::pollPointer()
{
    if (m_controllerId.isEmpty())
        return;
    const std::optional<QPoint> at = m_injector->pointer();
    if (!at)
        return;
    // Where the controller last put it: not the presenter's hand.
    if (std::abs(at->x() - m_lastInjectPoint.x()) <= 2 && std::abs(at->y() - m_lastInjectPoint.y()) <= 2)
        return;
    physicalMouse(true, *at);
}

// Starts or extends the pause. A click counts at once; a move must pass the echo and jitter tests
// first.
void RmHost::physicalMouse(bool isMove, QPoint at)
{
    if (m_controllerId.isEmpty())
        return;
    const double t = clock();
    if (isMove && t - m_lastInjectAt < kEcho && std::abs(at.x() - m_lastInjectPoint.x()) <= 2 &&
        std::abs(at.y() - m_lastInjectPoint.y()) <= 2)
        return;
    const std::optional<QPoint> before = m_lastPhysical;
    // Updated even for moves too small to count. A pointer the presenter left lying thus measures
    // 0 at the next poll, and the pause runs out.
    m_lastPhysical = at;
    // Across plus down: from (100, 100), a move to (103, 101) makes 4 and is ignored, while (103,
    // 102) makes 5 and pauses.
    if (isMove && before && (std::abs(at.x() - before->x()) + std::abs(at.y() - before->y())) <= 4)
        return;
    const bool running = t < m_pausedUntil;
    // Each further move pushes the end back, but the controller is told only when a new pause
    // begins. Moves at 10 s and 11 s send one rc_pause and hold until 13 s.
    m_pausedUntil = t + kPause;
    if (running || t - m_lastPauseNote <= kPause)
        return;
    m_lastPauseNote = t;
    m_wire.send(QStringLiteral("rc_pause"), {}, m_controllerId);
}

void RmHost::physicalEsc()
{
    if (m_controllerId.isEmpty())
        return;
    const double t = clock();
    // The controller's own Esc reaches the app's windows too.
    if (t - m_lastEscInjected < 0.3)
        return;
    // 0 means no first press yet. Esc at 5.0 s and 5.6 s ends control; at 5.0 s and 6.0 s the
    // second press only begins a new pair.
    if (m_lastEsc > 0 && t - m_lastEsc < kEscGap) {
        m_lastEsc = 0;
        stop(true, QStringLiteral("the teacher pressed Esc twice"));
        return;
    }
    m_lastEsc = t;
}

void RmHost::clipFromController(const QJsonObject &o)
{
    const QString text = TdxJson::str(o, QStringLiteral("text"));
    const bool on = RemoteControlSettings::read(m_hubs.settings).shareClipboard;
    if (!tdx_rm_clip_should_accept(on, !m_controllerId.isEmpty(), text.toUtf8().constData()) || text == m_clipLast)
        return;
    // Remembered before the write, so clipChanged() has it to compare with and does not send the
    // same text back.
    m_clipLast = text;
    m_hubs.pasteboard.setText(text);
    // Must follow setText(): it takes over the counter after the write, so the watch does not
    // report it as a copy by the presenter.
    m_clip.ownWrite();
    TdxLog::line(QStringLiteral("remote control: clipboard text received (%1 characters)").arg(text.size()));
}

void RmHost::clipChanged()
{
    if (m_controllerId.isEmpty())
        return;
    const QString text = m_hubs.pasteboard.text();
    if (text.isEmpty())
        return;
    const bool on = RemoteControlSettings::read(m_hubs.settings).shareClipboard;
    const QByteArray utf8 = text.toUtf8();
    const QVariantMap fields{{QStringLiteral("text"), text}};
    // Two limits apply: the text's own size, and whether the whole rc_clip packet fits the wire.
    const bool fits = tdx_rm_clip_fits(utf8.constData()) && m_wire.fits(QStringLiteral("rc_clip"), fields);
    if (fits && tdx_rm_clip_should_send(on, 1, utf8.constData(), m_clipLast.toUtf8().constData())) {
        m_clipLast = text;
        m_wire.send(QStringLiteral("rc_clip"), fields, m_controllerId);
        TdxLog::line(QStringLiteral("remote control: clipboard text sent (%1 characters)").arg(text.size()));
    } else if (on && text != m_clipLast && !fits && !m_clipBigNoted) {
        m_clipBigNoted = true;
        TdxLog::line(QStringLiteral("remote control: copied text over 64 KB was not shared"));
        toast(QStringLiteral("Copied text over 64 KB is not shared with the person controlling your screen."));
    }
}
