/*
 * Asks a presenter for control, takes or refuses control that is offered, and streams pointer,
 * wheel, key and clipboard data to the sharer while control lasts. State changes go through
 * apply(), which feeds an event to the core state machine, sends the message it hands back, and
 * then brings timers, clipboard watch, notes and QML in line with the new state. Packets enter at
 * onData(), are offered to onMessage(), and go on to the host when it does not claim them.
 * m_sharerId is the address for what is sent, so it must be set before a request or grant is
 * applied, and clearing it first makes an ending silent.
 */
#include "RmViewer.h"

#include "MeetingSession.h"
#include "MtShared.h"
#include "MtDataPacket.h"
#include "MtPerMeeting.h"
#include "Pasteboard.h"
#include "RmHost.h"
#include "TdxClock.h"
#include "TdxJson.h"
#include "TdxLog.h"
#include "tdx_rm_core.h"

#include "RemoteParticipant.h"
#include "RoomClient.h"

#include <QHash>

#include <cmath>

namespace {

// Built on first use. shared(), keysCaptured() and revokeShortcut() all work on this one table,
// which is how the static calls reach the viewer of each meeting.
MtPerMeeting<RmViewer> &viewers()
{
    static MtPerMeeting<RmViewer> v;
    return v;
}

// Counts from the first call, so only the difference between two readings means anything.
quint64 viewerUptimeMs()
{
    static const QElapsedTimer t = TdxClock::started();
    return quint64(t.elapsed());
}

void vlog(const QString &text)
{
    TdxLog::line(QStringLiteral("remote control (viewer): ") + text);
}

// Button 1 gives 2, button 2 gives 4, and any other value counts as the left button and gives 1.
// Left and right held together make m_buttons 3.
int bitOf(int button)
{
    return button == 1 ? 2 : button == 2 ? 4 : 1;
}

} // namespace

RmViewer::RmViewer(MeetingBridge *bridge, Pasteboard &pasteboard, QObject *parent)
    : QObject(parent)
    , nowMs(viewerUptimeMs)
    , m_bridge(bridge)
    , m_wire(bridge)
    , m_machine(tdx_rm_machine_new())
    , m_throttle(tdx_rm_throttle_new())
    , m_pasteboard(pasteboard)
    , m_clipWatch(pasteboard)
{
    m_askTimer.setSingleShot(true);
    // The log line in askTimedOut() spells out these 45 seconds, so the two must change together.
    m_askTimer.setInterval(45000);
    connect(&m_askTimer, &QTimer::timeout, this, &RmViewer::askTimedOut);
    // This timer serves the fallback in showNote(), where the text sits in m_note until the timer
    // clears it.
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(2800);
    connect(&m_noteTimer, &QTimer::timeout, this, [this] {
        m_note.clear();
        emit changed();
    });
    m_clipWatch.onChanged = [this] {
        clipChanged();
    };
    m_watch.setInterval(1000);
    connect(&m_watch, &QTimer::timeout, this, &RmViewer::watchTick);
    if (bridge) {
        // The bridge keeps this callback and may call it after the viewer is gone, so it holds a
        // QPointer and not a bare this.
        QPointer<RmViewer> self(this);
        bridge->onData([self](const QString &, const QByteArray &payload, const std::optional<QString> &sender) {
            if (self)
                self->onData(payload, sender);
        });
    }
}

RmViewer::~RmViewer()
{
    // Frees the two core handles made in the constructor and sends nothing. Telling the sharer has
    // to happen earlier, through an event passed to apply().
    tdx_rm_machine_free(m_machine);
    tdx_rm_throttle_free(m_throttle);
}

RmViewer *RmViewer::shared(MeetingBridge *bridge, Pasteboard &pasteboard)
{
    // Owned by the meeting object: it goes with the meeting.
    return viewers().get(
        bridge, [&pasteboard](MeetingBridge *b) { return new RmViewer(b, pasteboard, b->bridgeObject()); },
        [](const MtPerMeeting<RmViewer>::Entry &e) {
            RmViewer *viewer = e.object;
            if (!viewer)
                return;
            // The meeting is already over here, so the sharer id is cleared before the reset:
            // apply() and sendInput() both skip sending without it, while the local clean-up still
            // runs.
            if (viewer->state() != TDX_RM_IDLE) {
                vlog(QStringLiteral("ending - left the meeting"));
                viewer->m_sharerId.clear();
                viewer->apply(TDX_RM_EV_RESET);
            }
            viewer->deleteLater();
        });
}

// The core decides from the state, the keyboard grant and the surface's focus. Entries whose
// bridge or viewer is already gone are skipped.
bool RmViewer::keysCaptured()
{
    for (const auto &e : viewers().entries())
        if (e.bridge && e.object && tdx_rm_keys_captured(e.object->state(), e.object->m_keys, e.object->m_focused))
            return true;
    return false;
}

// Takes the meetings in turn and, within each, looks at the host before the viewer. It stops at
// the first hit, so one press ends one control session. A request still waiting for an answer is
// not touched, and false tells the caller that nothing was ended.
bool RmViewer::revokeShortcut()
{
    for (const auto &e : viewers().entries()) {
        RmViewer *viewer = e.object;
        if (!e.bridge || !viewer)
            continue;
        if (viewer->host && !viewer->host->controllerId().isEmpty()) {
            viewer->host->stopByPresenter(QStringLiteral("keyboard shortcut"));
            return true;
        }
        if (viewer->state() == TDX_RM_CONTROLLING) {
            vlog(QStringLiteral("Give up remote control (keyboard shortcut)"));
            viewer->apply(TDX_RM_EV_GIVE_UP);
            return true;
        }
    }
    return false;
}

int RmViewer::state() const
{
    return tdx_rm_machine_state(m_machine);
}

// Capitalised because notes begin with it. bannerText() has its own lower-case fallback, as the
// name stands mid-sentence there.
QString RmViewer::displayName() const
{
    return m_sharerName.isEmpty() ? QStringLiteral("The presenter") : m_sharerName;
}

QString RmViewer::bannerText() const
{
    const QString name = m_sharerName.isEmpty() ? QStringLiteral("the presenter") : m_sharerName;
    if (state() == TDX_RM_ASKING)
        return QStringLiteral("Waiting for ") + name + QStringLiteral(" to approve…");
    if (state() == TDX_RM_CONTROLLING)
        return QStringLiteral("You are controlling ") + name + QStringLiteral("'s screen") +
               (m_keys ? QString() : QStringLiteral(" (mouse only)"));
    return {};
}

// The core writes the id as UTF-8 and returns its length in bytes. Zero or less becomes an empty
// string, which callers read as "not a share tile".
QString RmViewer::sharerOf(const QString &tileId)
{
    char buf[512];
    const int n = tdx_rm_sharer_of(tileId.toUtf8().constData(), buf, int(sizeof buf));
    return n > 0 ? QString::fromUtf8(buf, n) : QString();
}

bool RmViewer::canOffer(const QString &tileId) const
{
    const QString sharer = sharerOf(tileId);
    if (sharer.isEmpty() || !tdx_rm_can_offer(sharer.toUtf8().constData()) || !m_wire.connected())
        return false;
    // One's own share is never offered. An empty local identity cannot be compared, so the
    // decision then rests on whether the sharer is present.
    const QString self = m_wire.localIdentity();
    if (!self.isEmpty() && self == sharer)
        return false;
    return m_wire.isPresent(sharer);
}

QString RmViewer::menuTitle(const QString &tileId) const
{
    // A request or control in progress decides the title whatever the tile is, so it can be
    // cancelled from any share tile's menu. menuAction() switches on the same states, and the two
    // must stay in step or a title would trigger the wrong action.
    switch (state()) {
    case TDX_RM_ASKING:
        return QStringLiteral("Cancel remote control request");
    case TDX_RM_CONTROLLING:
        return QStringLiteral("Give up remote control");
    default:
        return canOffer(tileId) ? QStringLiteral("Request remote control") : QString();
    }
}

void RmViewer::menuAction(const QString &tileId)
{
    switch (state()) {
    case TDX_RM_ASKING:
        vlog(QStringLiteral("request cancelled (View Options)"));
        apply(TDX_RM_EV_CANCEL);
        break;
    case TDX_RM_CONTROLLING:
        vlog(QStringLiteral("Give up remote control (View Options)"));
        apply(TDX_RM_EV_GIVE_UP);
        break;
    default:
        request(tileId);
        break;
    }
}

void RmViewer::request(const QString &tileId)
{
    // A call outside idle is dropped, so a second request cannot replace the sharer of a running
    // one. The id and name are set before apply(), which addresses the message and words the log
    // with them.
    if (state() != TDX_RM_IDLE || !canOffer(tileId))
        return;
    m_sharerId = sharerOf(tileId);
    m_sharerName = m_wire.nameOf(m_sharerId);
    apply(TDX_RM_EV_REQUEST);
}

void RmViewer::bannerButton()
{
    if (state() == TDX_RM_ASKING) {
        vlog(QStringLiteral("request cancelled (banner)"));
        apply(TDX_RM_EV_CANCEL);
    } else if (state() == TDX_RM_CONTROLLING) {
        vlog(QStringLiteral("Stop remote control (banner)"));
        apply(TDX_RM_EV_GIVE_UP);
    }
}

void RmViewer::viewed(const QString &tileId, bool shown)
{
    if (sharerOf(tileId).isEmpty())
        return;
    // Counts overlays because the same tile may be shown more than once. The floor at zero keeps
    // an unmatched hide from spoiling the next show: a hide at 0 stays 0, and the show then gives
    // 1, where -1 would have given 0 and made watchTick() end control.
    int &n = m_viewed[tileId];
    n = shown ? n + 1 : std::max(0, n - 1);
}

void RmViewer::apply(int event, bool flag, bool clip, const QString &reason)
{
    if (!m_machine)
        return;
    // Held keys and buttons are let go before the machine moves on, since sendInput() sends
    // nothing once the state is no longer controlling. This is done for endings that start on this
    // side.
    const int before = state();
    if (before == TDX_RM_CONTROLLING && (event == TDX_RM_EV_GIVE_UP || event == TDX_RM_EV_RESET))
        releaseAll(true);
    const char *message = nullptr;
    int note = 0;
    const bool changedState = tdx_rm_machine_on(m_machine, event, flag, &message, &note);
    // The clipboard right is set after the grant has been processed and before m_clipOn is read
    // back below, so a grant with clipboard sharing starts the watch in this same call.
    if (event == TDX_RM_EV_GRANTED)
        tdx_rm_machine_set_clip(m_machine, clip);
    const int now = state();
    m_keys = tdx_rm_machine_keys(m_machine);
    m_clipOn = tdx_rm_machine_clip(m_machine);
    m_given = tdx_rm_machine_given(m_machine);
    // Taken now because the sharer's name is cleared further down when the machine is idle again,
    // and the notes still need it.
    const QString name = displayName();
    // With the sharer id cleared, the transition still happens but no message leaves. end() and
    // the left-the-meeting paths rely on this.
    if (message && !m_sharerId.isEmpty()) {
        const QString type = QString::fromUtf8(message);
        m_wire.send(type, {}, m_sharerId);
        vlog(QStringLiteral("sent ") + type);
        emit sent(type);
    }
    if (now == TDX_RM_ASKING && before != TDX_RM_ASKING) {
        m_askTimer.start();
        vlog(QStringLiteral("asked ") + name + QStringLiteral(" for control - waiting"));
    } else if (now != TDX_RM_ASKING) {
        m_askTimer.stop();
        if (now == TDX_RM_CONTROLLING && before != TDX_RM_CONTROLLING) {
            // A new control session starts without leftovers from the last one: no held input, no
            // wheel remainder, no remembered clipboard text, and the size note may appear once
            // more.
            tdx_rm_throttle_reset(m_throttle);
            m_buttons = 0;
            m_heldKeys.clear();
            m_clipLast.clear();
            m_clipBigNoted = false;
            m_wheelCarry = 0;
            vlog(QStringLiteral("controlling ") + name + QStringLiteral("'s screen") +
                 (m_keys ? QStringLiteral(" (mouse and keyboard)") : QStringLiteral(" (mouse only)")) +
                 (m_given ? QStringLiteral(" - given by the presenter") : QString()));
        }
        // Comparing with the running state covers both the start of control and a later
        // rc_clipmode, and leaves a watch alone that is already as wanted.
        if (now == TDX_RM_CONTROLLING && m_clipWatch.running() != m_clipOn) {
            m_clipWatch.listen(m_clipOn);
            vlog(m_clipOn ? QStringLiteral("clipboard sharing on (text only)")
                          : QStringLiteral("clipboard sharing off"));
        }
        // Forgets held input locally without sending releases. When this side ended control,
        // releaseAll() has already sent them.
        if (now != TDX_RM_CONTROLLING && before == TDX_RM_CONTROLLING) {
            m_buttons = 0;
            m_heldKeys.clear();
            m_focused = false;
            vlog(QStringLiteral("control ended"));
        }
    }
    if (now != TDX_RM_CONTROLLING && m_clipWatch.running()) {
        m_clipWatch.listen(false);
        vlog(QStringLiteral("clipboard sharing off"));
    }
    if (now == TDX_RM_IDLE && changedState && event != TDX_RM_EV_DENIED && event != TDX_RM_EV_REVOKED &&
        event != TDX_RM_EV_TIMED_OUT)
        vlog(QStringLiteral("back to idle"));
    switch (note) {
    case TDX_RM_NOTE_NOW_CONTROLLING:
        showNote(QStringLiteral("You can now control ") + name + QStringLiteral("'s screen"));
        break;
    case TDX_RM_NOTE_GIVEN_WITH_KEYBOARD:
        showNote(name + QStringLiteral(" gave you mouse and keyboard control"));
        break;
    case TDX_RM_NOTE_GIVEN_MOUSE_ONLY:
        showNote(name + QStringLiteral(" gave you mouse control"));
        break;
    case TDX_RM_NOTE_DECLINED:
        vlog(QStringLiteral("request declined - ") + reason);
        showNote(reason.isEmpty() ? name + QStringLiteral(" declined the request") : reason);
        break;
    case TDX_RM_NOTE_ENDED:
        vlog(QStringLiteral("the presenter ended it"));
        showNote(QStringLiteral("Remote control ended"));
        break;
    case TDX_RM_NOTE_PRESENTER_USING_MOUSE:
        showNote(name + QStringLiteral(" is using the mouse"));
        break;
    case TDX_RM_NOTE_NO_ANSWER:
        showNote(QStringLiteral("No answer from ") + name);
        break;
    default:
        break;
    }
    // Comes after the message and the notes, which use these fields. An empty id in idle also
    // makes onMessage() treat the next grant as a fresh offer.
    if (now == TDX_RM_IDLE) {
        m_sharerId.clear();
        m_sharerName.clear();
    }
    emit changed();
    syncWatch();
}

void RmViewer::showNote(const QString &text)
{
    vlog(QStringLiteral("note - ") + text);
    // With a meeting session the note appears as a card there. Otherwise it is published through
    // the note property, and a newer note restarts the timer and gets its full time.
    if (auto *session = MtShared::sessionOf(m_bridge.get())) {
        session->cards()->showNotice(text, 2500, 0);
        return;
    }
    m_note = text;
    m_noteTimer.start();
    emit changed();
}

void RmViewer::syncWatch()
{
    // The isActive() check matters because starting a running QTimer restarts its interval, and
    // frequent apply() calls would then keep pushing the next check back.
    if (state() == TDX_RM_IDLE)
        m_watch.stop();
    else if (!m_watch.isActive())
        m_watch.start();
}

void RmViewer::askTimedOut()
{
    // The request may have been answered or cancelled by the time this runs, and a timeout must
    // not disturb the state that followed.
    if (state() != TDX_RM_ASKING)
        return;
    vlog(QStringLiteral("no answer in 45 s - request cancelled"));
    apply(TDX_RM_EV_TIMED_OUT);
}

void RmViewer::watchTick()
{
    if (state() == TDX_RM_IDLE)
        return;
    // The checks run from the widest loss to the narrowest. Without a connection nobody can be
    // told, so the id is cleared first.
    if (!m_bridge || !m_wire.connected()) {
        vlog(QStringLiteral("ending - left the meeting"));
        m_sharerId.clear();
        apply(TDX_RM_EV_RESET);
        return;
    }
    // Only a missing share ends control here. A share whose size is not known yet comes back as 0
    // x 0, which still counts as present. The sharer is told if they are still in the meeting.
    if (!m_sharerId.isEmpty() && !frameSize(m_sharerId)) {
        end(m_wire.isPresent(m_sharerId), QStringLiteral("the share ended"));
        return;
    }
    // The request or control also ends when no overlay shows the shared screen any more. The id is
    // kept, so a message from the machine can still reach the sharer.
    if (m_sharerId.isEmpty() || m_viewed.value(m_sharerId + QStringLiteral("|screen")) > 0)
        return;
    vlog(QStringLiteral("ending - the shared screen left the view"));
    apply(TDX_RM_EV_RESET);
}

void RmViewer::end(bool tell, const QString &why)
{
    if (state() == TDX_RM_IDLE)
        return;
    vlog(QStringLiteral("ending - ") + why);
    // Without an id apply() sends nothing, so this is what makes the ending silent.
    if (!tell)
        m_sharerId.clear();
    apply(TDX_RM_EV_RESET);
}

void RmViewer::onData(const QByteArray &payload, const std::optional<QString> &sender)
{
    const MtDataPacket::Decoded decoded = MtDataPacket::decode(payload);
    if (!decoded)
        return;
    const QString type = TdxJson::str(decoded.object, QStringLiteral("type"));
    // Packets without a known sender are dropped, because every later decision compares the sender
    // with the sharer or the controller.
    if (!type.startsWith(QLatin1String("rc_")) || !sender || sender->isEmpty())
        return;
    if (!onMessage(type, *sender, decoded.object) && host)
        host->onMessage(type, *sender, decoded.object);
}

bool RmViewer::onMessage(const QString &type, const QString &fromId, const QJsonObject &o)
{
    // These four types are claimed in any state, even when stale, so they never reach the host.
    // rc_revoke and rc_clip travel in both directions and are claimed only from the current
    // sharer. If that same person also controls this screen, both go to the host instead.
    const bool always = type == QLatin1String("rc_grant") || type == QLatin1String("rc_deny") ||
                        type == QLatin1String("rc_pause") || type == QLatin1String("rc_clipmode");
    const bool fromSharer = state() != TDX_RM_IDLE && !m_sharerId.isEmpty() && m_sharerId == fromId &&
                            (!host || host->controllerId() != fromId);
    const bool claimed =
        always || ((type == QLatin1String("rc_revoke") || type == QLatin1String("rc_clip")) && fromSharer);
    if (!claimed)
        return false;
    if (type == QLatin1String("rc_grant")) {
        const bool keys = TdxJson::looseFlag(o, QStringLiteral("keys"), false);
        const bool clip = TdxJson::looseFlag(o, QStringLiteral("clip"), false);
        // While a request or control is running, a grant from someone else is swallowed, so it
        // cannot redirect input to another screen.
        if (state() != TDX_RM_IDLE && fromId != m_sharerId) {
            vlog(QStringLiteral("ignored a grant from a participant we did not ask"));
            return true;
        }
        // A grant in idle is control the presenter gave unasked. It is taken only while their
        // shared screen is in view, the same condition watchTick() enforces. Otherwise an
        // rc_revoke goes back to them and the state stays idle.
        if (state() == TDX_RM_IDLE) {
            const QString name = m_wire.nameOf(fromId);
            if (m_viewed.value(fromId + QStringLiteral("|screen")) > 0 &&
                tdx_rm_can_offer(fromId.toUtf8().constData())) {
                m_sharerId = fromId;
                m_sharerName = name;
            } else {
                m_wire.send(QStringLiteral("rc_revoke"), {{QStringLiteral("reason"), QStringLiteral("unsupported")}},
                            fromId);
                showNote(name + QStringLiteral(" offered you remote control. Open their shared screen to take it."));
                vlog(QStringLiteral("an offered control was refused - their shared screen is not in view"));
                return true;
            }
        }
        vlog(QStringLiteral("rc_grant received") +
             (keys ? QStringLiteral(" (mouse and keyboard)") : QStringLiteral(" (mouse only)")) +
             (clip ? QStringLiteral(", clipboard shared") : QString()));
        apply(TDX_RM_EV_GRANTED, keys, clip);
        return true;
    }
    // Past this point the sender is the sharer of the running request or control. Anything else is
    // still reported as claimed, so the host does not see it.
    if (state() == TDX_RM_IDLE || fromId != m_sharerId) {
        vlog(QStringLiteral("ignored a stale \"") + type + u'"');
        return true;
    }
    if (type == QLatin1String("rc_deny"))
        apply(TDX_RM_EV_DENIED, false, false, TdxJson::str(o, QStringLiteral("reason")));
    else if (type == QLatin1String("rc_revoke"))
        apply(TDX_RM_EV_REVOKED);
    else if (type == QLatin1String("rc_pause"))
        apply(TDX_RM_EV_PAUSED);
    else if (type == QLatin1String("rc_clipmode"))
        apply(TDX_RM_EV_CLIP_MODE, TdxJson::looseFlag(o, QStringLiteral("on"), false));
    else
        clipFromSharer(o);
    return true;
}

// Has three outcomes: no value when the participant or their screen share is missing, 0 x 0 when
// the share exists but its size is unknown, and otherwise the size of the frame. watchTick() and
// map() depend on the difference between the first two.
std::optional<QSize> RmViewer::frameSize(const QString &identity) const
{
    MeetingBridge *b = m_bridge.get();
    if (!b || !b->room())
        return std::nullopt;
    for (const auto &p : b->room()->remoteParticipants()) {
        if (!p || p->identity() != identity)
            continue;
        for (const auto &pub : p->trackPublications()) {
            if (!pub || pub->source() != tandro::room::TrackSource::ScreenShareVideo)
                continue;
            const auto d = pub->dimensions();
            if (!d.isEmpty())
                return QSize(d.width, d.height);
            return QSize(0, 0);
        }
    }
    return std::nullopt;
}

std::optional<QPointF> RmViewer::map(QSizeF in, QPointF at, bool clamp) const
{
    const auto frame = frameSize(m_sharerId);
    if (!frame)
        return std::nullopt;
    // Until the frame size is known, the surface's own size stands in for it, and never less than
    // 1. A 0 x 0 frame in an 800 x 450 surface is mapped as 800 x 450.
    const int w = frame->width() >= 1 ? frame->width() : std::max(1, int(in.width()));
    const int h = frame->height() >= 1 ? frame->height() : std::max(1, int(in.height()));
    double u = 0, v = 0;
    if (!tdx_rm_map_point(w, h, clamp, &u, &v, in.width(), in.height(), 1, 0, 0, at.x(), at.y()))
        return std::nullopt;
    return QPointF(u, v);
}

void RmViewer::sendInput(const QVariantMap &o)
{
    if (state() == TDX_RM_CONTROLLING && !m_sharerId.isEmpty())
        m_wire.send(QStringLiteral("rc_input"), o, m_sharerId);
}

bool RmViewer::press(int button, QPointF at, QSizeF in)
{
    if (state() != TDX_RM_CONTROLLING)
        return false;
    // Not clamped, so a press that maps to no point of the shared picture is refused and leaves no
    // button marked as held.
    const auto p = map(in, at, false);
    if (!p)
        return false;
    m_buttons |= bitOf(button);
    sendInput({{QStringLiteral("k"), QStringLiteral("down")},
               {QStringLiteral("b"), button},
               {QStringLiteral("x"), p->x()},
               {QStringLiteral("y"), p->y()}});
    // The result is ignored because the press has already been sent. The call lets the throttle
    // know the pointer's position, so that moves are measured from here.
    tdx_rm_throttle_want(m_throttle, nowMs(), p->x(), p->y());
    return true;
}

void RmViewer::release(int button, QPointF at, QSizeF in)
{
    // A release is forwarded only for a button that press() recorded, so a click that began
    // outside the picture does not send a lone "up".
    if (state() != TDX_RM_CONTROLLING || !(m_buttons & bitOf(button)))
        return;
    QPointF p;
    if (const auto mapped = map(in, at, true)) {
        p = *mapped;
    } else {
        // The button must come up even when the point cannot be mapped, for instance because the
        // share has just gone. The throttle's last point is used then, with the middle as the
        // starting value.
        double x = 0.5, y = 0.5;
        tdx_rm_throttle_last(m_throttle, &x, &y);
        p = QPointF(x, y);
    }
    m_buttons &= ~bitOf(button);
    sendInput({{QStringLiteral("k"), QStringLiteral("up")},
               {QStringLiteral("b"), button},
               {QStringLiteral("x"), p.x()},
               {QStringLiteral("y"), p.y()}});
    tdx_rm_throttle_want(m_throttle, nowMs(), p.x(), p.y());
}

void RmViewer::move(QPointF to, QSizeF in)
{
    if (state() != TDX_RM_CONTROLLING)
        return;
    // Clamping applies while a button is held, so a drag that leaves the picture goes on. Without
    // a button, a point that cannot be mapped is dropped.
    const auto p = map(in, to, m_buttons != 0);
    if (!p || !tdx_rm_throttle_want(m_throttle, nowMs(), p->x(), p->y()))
        return;
    sendInput(
        {{QStringLiteral("k"), QStringLiteral("move")}, {QStringLiteral("x"), p->x()}, {QStringLiteral("y"), p->y()}});
}

void RmViewer::wheel(double steps, QPointF at, QSizeF in)
{
    if (state() != TDX_RM_CONTROLLING)
        return;
    const auto p = map(in, at, false);
    if (!p)
        return;
    // One step is 120 units, and amounts under 12 are saved up. Three events of 0.04 steps add 4.8
    // each: 4.8 and 9.6 wait, then 14.4 is sent as 14 and the carry returns to zero. Scrolling
    // back the other way cancels what was saved.
    const double carry = m_wheelCarry + steps * 120;
    if (std::abs(carry) < 12) {
        m_wheelCarry = carry;
        return;
    }
    m_wheelCarry = 0;
    sendInput({{QStringLiteral("k"), QStringLiteral("wheel")},
               {QStringLiteral("d"), double(std::lround(carry))},
               {QStringLiteral("x"), p->x()},
               {QStringLiteral("y"), p->y()}});
}

bool RmViewer::key(int qtKey, bool down, bool ctrl, bool alt)
{
    if (state() != TDX_RM_CONTROLLING || !m_keys)
        return false;
    const int vk = vkOf(qtKey);
    if (vk == 0)
        return false;
    if (down) {
        if (!tdx_rm_key_allowed(vk, ctrl, alt))
            return false;
        // The key is remembered so that its release can be sent later, also when focus or control
        // is lost first. A repeated down is sent again but stored once.
        m_heldKeys.insert(vk);
    } else if (!m_heldKeys.remove(vk) && !tdx_rm_key_allowed(vk, 0, 0)) {
        // The release of a held key passes without asking the core again, so the key cannot stay
        // down on the other side when the modifiers have changed meanwhile. A release with no
        // recorded press passes only if the key is allowed without modifiers.
        return false;
    }
    sendInput({{QStringLiteral("k"), QStringLiteral("key")}, {QStringLiteral("vk"), vk}, {QStringLiteral("dn"), down}});
    return true;
}

void RmViewer::setFocused(bool on)
{
    if (m_focused == on)
        return;
    m_focused = on;
    if (state() != TDX_RM_CONTROLLING)
        return;
    if (!on) {
        // Once the surface loses the keyboard the real key releases may never arrive here, so they
        // are sent now. The exchange empties the set first. Held mouse buttons are left as they
        // are.
        for (int vk : std::exchange(m_heldKeys, {}))
            sendInput({{QStringLiteral("k"), QStringLiteral("key")},
                       {QStringLiteral("vk"), vk},
                       {QStringLiteral("dn"), false}});
        vlog(QStringLiteral("the keyboard left the shared screen - meeting shortcuts back"));
    } else {
        vlog(QStringLiteral("the shared screen has the keyboard - meeting shortcuts paused"));
    }
}

// Sends releases only while controlling but clears the local record in any state. With keysToo
// false, held keys stay both pressed and recorded.
void RmViewer::releaseAll(bool keysToo)
{
    if (state() == TDX_RM_CONTROLLING) {
        const bool held = m_buttons || (keysToo && !m_heldKeys.isEmpty());
        if (keysToo)
            for (int vk : m_heldKeys)
                sendInput({{QStringLiteral("k"), QStringLiteral("key")},
                           {QStringLiteral("vk"), vk},
                           {QStringLiteral("dn"), false}});
        double x = 0.5, y = 0.5;
        tdx_rm_throttle_last(m_throttle, &x, &y);
        // A button release needs a position, so the throttle's last point is used for each of
        // them. With m_buttons at 5, buttons 0 and 2 are released.
        for (int b : {0, 1, 2})
            if (m_buttons & bitOf(b))
                sendInput({{QStringLiteral("k"), QStringLiteral("up")},
                           {QStringLiteral("b"), b},
                           {QStringLiteral("x"), x},
                           {QStringLiteral("y"), y}});
        if (held)
            vlog(QStringLiteral("released the held keys / buttons"));
    }
    m_buttons = 0;
    if (keysToo)
        m_heldKeys.clear();
}

void RmViewer::clipFromSharer(const QJsonObject &o)
{
    const QString text = TdxJson::str(o, QStringLiteral("text"));
    if (!tdx_rm_clip_should_accept(m_clipOn, state() == TDX_RM_CONTROLLING, text.toUtf8().constData()) ||
        text == m_clipLast)
        return;
    // Remembered before the pasteboard is written, so that if the write comes back through
    // clipChanged(), the core is given the same text as the last one and need not echo it to the
    // sharer.
    m_clipLast = text;
    m_pasteboard.setText(text);
    m_clipWatch.ownWrite();
    vlog(QStringLiteral("clipboard text received (%1 characters)").arg(text.size()));
}

void RmViewer::clipChanged()
{
    if (state() != TDX_RM_CONTROLLING || !m_clipOn || m_sharerId.isEmpty())
        return;
    const QString text = m_pasteboard.text();
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    const QVariantMap fields{{QStringLiteral("text"), text}};
    // Two limits apply: the core's limit on the text and the wire's limit on the whole packet.
    const bool fits = tdx_rm_clip_fits(utf8.constData()) && m_wire.fits(QStringLiteral("rc_clip"), fields);
    if (fits && tdx_rm_clip_should_send(1, 1, utf8.constData(), m_clipLast.toUtf8().constData())) {
        m_clipLast = text;
        m_wire.send(QStringLiteral("rc_clip"), fields, m_sharerId);
        vlog(QStringLiteral("clipboard text sent (%1 characters)").arg(text.size()));
    } else if (text != m_clipLast && !fits && !m_clipBigNoted) {
        // Shown once per control session, since copying several large texts would otherwise repeat
        // the note each time. apply() clears the flag when control begins.
        m_clipBigNoted = true;
        vlog(QStringLiteral("copied text over 64 KB was not shared"));
        showNote(QStringLiteral("Copied text over 64 KB is not shared"));
    }
}

int RmViewer::vkOf(int qtKey)
{
    // Virtual-key codes of letters and digits equal their ASCII codes, so these ranges are
    // computed. F1 is 112, which makes F5 116.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    // Qt reports the character typed, so both symbols of a key share one code. This also keeps
    // presses and releases paired: Shift+1 goes down as Key_Exclam, and if Shift is let go first
    // it comes up as Key_1, yet both give '1' and m_heldKeys finds the entry.
    static const QHash<int, int> kKeys = {
        {Qt::Key_Backspace, 8},
        {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9},
        {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},
        {Qt::Key_Control, 17},
        {Qt::Key_Alt, 18},
        {Qt::Key_CapsLock, 20},
        {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},
        {Qt::Key_Home, 36},
        {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},
        {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},
        {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
        {Qt::Key_NumLock, 144},
        {Qt::Key_Semicolon, 186},
        {Qt::Key_Colon, 186},
        {Qt::Key_Equal, 187},
        {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188},
        {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},
        {Qt::Key_Underscore, 189},
        {Qt::Key_Period, 190},
        {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},
        {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192},
        {Qt::Key_AsciiTilde, 192},
        {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219},
        {Qt::Key_Backslash, 220},
        {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221},
        {Qt::Key_BraceRight, 221},
        {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222},
        // Shifted digits on a US layout come back to their keys.
        {Qt::Key_Exclam, '1'},
        {Qt::Key_At, '2'},
        {Qt::Key_NumberSign, '3'},
        {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'},
        {Qt::Key_AsciiCircum, '6'},
        {Qt::Key_Ampersand, '7'},
        {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'},
        {Qt::Key_ParenRight, '0'},
    };
    // Zero means the key has no code here, and key() then reports it as not consumed.
    return kKeys.value(qtKey, 0);
}
