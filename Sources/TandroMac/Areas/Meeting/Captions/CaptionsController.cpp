/*
 * Runs the live captions of one meeting, from incoming packets to the lines on screen. Data
 * arrives in onData, onPacket sorts out who spoke and drops repeats, onMessage appends the line,
 * and render fills the caption box or the panel used while sharing; this user's own phrases join
 * at addOwnLine. Timers repeat the requests to the caption service, fade old lines and drive
 * translation, which handles one request at a time. The methods share m_lines, m_seen and time
 * stamps in seconds from m_now, where 0 mostly means not yet, or due at once. Entering the room
 * must come first, and leaving it is final for the object.
 */
#include "CaptionsController.h"
#include "CaptionSettings.h"
#include "MtShared.h"

#include "CaptionsOnDevice.h"
#include "CcLocalCaptions.h"
#include "CcModelStore.h"
#include "CcStyle.h"
#include "CcTranslator.h"
#include "CcWords.h"
#include "LocalParticipant.h"
#include "MeetingSession.h"
#include "RemoteParticipant.h"
#include "RoomClient.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "TdxClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>

namespace {

using MtShared::kSelf;

// The static is set once, at the first call, so all controllers read the same clock.
double captionsUptime()
{
    static const QElapsedTimer since = TdxClock::started();
    return TdxClock::seconds(since);
}

// A missing key and a value that is not a string both give an empty string, so callers need only
// one test.
QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

bool always(const SettingsStore &settings)
{
    return CaptionSettings::read(settings).always;
}

using MtShared::sessionOf;

} // namespace

CaptionsController::CaptionsController(MeetingBridge *bridge, SettingsStore &settings, ScShareState &share,
                                       CcModelStore &models, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_settings(settings)
    , m_models(models)
    , m_share(share)
    , m_now(captionsUptime)
    , m_blocks(this)
    , m_panel(this)
{
    m_capTimer.setInterval(50);
    m_wantTimer.setInterval(2000);
    m_speakTimer.setInterval(2000);
    connect(&m_capTimer, &QTimer::timeout, this, &CaptionsController::tick);
    connect(&m_wantTimer, &QTimer::timeout, this, &CaptionsController::wantTick);
    connect(&m_speakTimer, &QTimer::timeout, this, &CaptionsController::speakTick);
    m_local = std::make_unique<CaptionsOnDevice>(*this);
    // Recorded now so that settingsChanged reacts only to a real change of the spoken language.
    m_lastSpeakCode = CcStyle::speakLanguages().at(CcStyle::speakIdx(m_settings)).code;
    if (bridge) {
        // The bridge may keep this callback longer than the controller lives, so it holds a
        // guarded pointer and not this.
        QPointer<CaptionsController> self(this);
        bridge->onData([self](const QString &topic, const QByteArray &payload, const std::optional<QString> &sender) {
            if (self)
                self->onData(topic, payload, sender);
        });
    }
    // Queued, so the handler runs from the event loop and not inside the code that is changing a
    // setting.
    connect(&m_settings, &SettingsStore::changed, this, &CaptionsController::settingsChanged, Qt::QueuedConnection);
    connect(&m_share, &ScShareState::changed, this, &CaptionsController::render);
    // The window joins the share's helpers as soon as it exists, so the capture leaves it out.
    ScShareState *flags = &m_share;
    connect(&m_panel, &CcSharePanel::windowBuilt, flags, [flags](QWindow *window) {
        // The id is kept by value because destroyed is emitted when the QWindow part of the object
        // is already gone and winId can no longer be asked.
        const quint32 id = quint32(window->winId());
        flags->addHelper(id);
        QObject::connect(window, &QObject::destroyed, flags, [flags, id] { flags->removeHelper(id); });
    });
    connect(&m_panel, &CcSharePanel::windowClosing, flags,
            [flags](QWindow *window) { flags->removeHelper(quint32(window->winId())); });
    // The share state holds this callback too, hence the guarded pointer. Outside the room it does
    // nothing.
    m_share.willStart.push_back([self = QPointer<CaptionsController>(this)] {
        if (self && self->m_inRoom)
            self->m_panel.prepareForShare();
    });
}

void CaptionsController::setInRoom(bool inRoom)
{
    if (inRoom == m_inRoom)
        return;
    if (inRoom)
        enterRoom();
    else
        exitRoom();
}

void CaptionsController::enterRoom()
{
    // A controller that has left its meeting stays out; a new meeting has a new controller.
    if (m_left)
        return;
    // Has to be set before setOn, because setShown switches captions straight back off when the
    // controller is not in the room.
    m_inRoom = true;
    m_speakSent = 0;
    m_speakTimer.start();
    m_lastAlways = always(m_settings);
    m_a11ySaid = false;
    emit changed();
    if (m_lastAlways && autoCaptionsAllowed())
        setOn(true);
    // Run once now, so a connected room hears the spoken language without waiting two seconds for
    // the timer.
    speakTick();
    m_local->enterRoom();
}

// Clears everything that belongs to the meeting and then lets the views know. It can be reached
// from setInRoom or from speakTick, and the first test makes a second call do nothing.
void CaptionsController::exitRoom()
{
    if (!m_inRoom)
        return;
    m_speakTimer.stop();
    m_speakSent = 0;
    m_panel.close();
    m_local->exitRoom();
    // An answer to a translation request still under way carries the old epoch and is thrown away
    // when it arrives.
    ++m_epoch;
    m_readLanguage = 0;
    m_translation = Translation::Idle;
    m_lines.clear();
    m_wantTimer.stop();
    m_wantOn = false;
    m_wantSent = 0;
    m_wishes.clear();
    m_seen.clear();
    m_srvAt = 0;
    m_srvEver = false;
    m_available = false;
    m_fade = 1.0;
    m_capTimer.stop();
    // Cleared before setOn(false), which then skips the sync of on-device captions, and nothing
    // more is sent for this meeting.
    m_inRoom = false;
    m_left = true;
    // When captions were on, setOn reaches render through setShown; otherwise render is called
    // directly to empty the views.
    if (m_on)
        setOn(false);
    else
        render();
    emit translationChanged();
    emit linesChanged();
    emit changed();
}

bool CaptionsController::available() const
{
    return m_inRoom;
}

QString CaptionsController::unavailableReason() const
{
    return m_inRoom ? QString() : QStringLiteral("Live captions start once you are in the meeting.");
}

void CaptionsController::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    emit changed();
    // Outside the room this calls setOn(false) from within, so the steps below test m_on again and
    // not the argument.
    setShown(on);
    // The speech models are tens of megabytes: they are fetched once someone wants captions.
    if (m_on && m_inRoom)
        m_models.autoFetch();
    if (m_inRoom)
        lccSync();
}

// Brings the service request and the views in line with the switch. Switching on outside the room
// is undone by setOn(false), which comes back here with false and does the rest.
void CaptionsController::setShown(bool on)
{
    if (on && !m_inRoom) {
        setOn(false);
        return;
    }
    if (on)
        startCapTimer();
    wantSync();
    render();
}

// Defined here because destroying m_local needs the complete CaptionsOnDevice type.
CaptionsController::~CaptionsController() = default;

void CaptionsController::lccSync()
{
    m_local->sync();
}

int CaptionsController::lccFbState() const
{
    return m_local->fbState();
}

bool CaptionsController::lccRunning() const
{
    return m_local->running();
}

QString CaptionsController::lccNote() const
{
    return m_local->note();
}

QString CaptionsController::lccModelLine(const CcSnapshot &s)
{
    return CaptionsOnDevice::modelLine(s);
}

void CaptionsController::setModelStore(CcModelStore *store)
{
    m_local->setModelStore(store);
}

CcSnapshot CaptionsController::lccSnapshot(int model) const
{
    return m_local->snapshot(model);
}

bool CaptionsController::micOn() const
{
    MeetingSession *s = sessionOf(m_bridge.get());
    return s && s->features()->localMedia->micOn();
}

QString CaptionsController::currentStatus() const
{
    if (!m_inRoom || !m_on)
        return {};
    MeetingBridge *bridge = m_bridge.get();
    const bool e2ee = bridge && bridge->isE2EE();
    // In a Standard meeting the note says only why this computer cannot stand in for the service.
    if (!e2ee && !CaptionSettings::read(m_settings).localTest &&
        m_local->fbState() != 4)
        return {};
    return m_local->note();
}

bool CaptionsController::connected() const
{
    MeetingBridge *bridge = m_bridge.get();
    tandro::room::RoomClient *room = bridge ? bridge->room() : nullptr;
    return room && room->connectionState() == tandro::room::ConnectionState::Connected;
}

// Only an explicit false in the meeting's client settings says no; a missing or non-boolean value
// counts as yes, and so do being the host and having no session. It limits automatic switching on
// only: setOn does not ask.
bool CaptionsController::autoCaptionsAllowed() const
{
    MeetingSession *s = sessionOf(m_bridge.get());
    if (!s || s->isHost() || !s->grantSettings())
        return true;
    const QJsonValue v =
        s->grantSettings()->value(QStringLiteral("client")).toObject().value(QStringLiteral("autoCaptions"));
    return !(v.isBool() && !v.toBool());
}

void CaptionsController::settingsChanged()
{
    const QString code = CcStyle::speakLanguages().at(CcStyle::speakIdx(m_settings)).code;
    if (code != m_lastSpeakCode) {
        m_lastSpeakCode = code;
        // Zero makes speakTick send the new language now and not after the rest of the 15 seconds.
        m_speakSent = 0;
        speakTick();
    }
    const bool now = always(m_settings);
    // Acts only when the setting goes from off to on. Otherwise a change to any other setting
    // would bring back captions that the user had switched off by hand.
    if (now && !m_lastAlways && m_inRoom && !m_on && autoCaptionsAllowed())
        setOn(true);
    m_lastAlways = now;
    ++m_styleStamp;
    emit styleChanged();
    render();
}

// Repeats the spoken language and also watches the connection. A lost bridge, or a disconnect
// after a connection was once made, ends the stay in the room; a room that has not connected yet
// is left alone.
void CaptionsController::speakTick()
{
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge) {
        exitRoom();
        return;
    }
    tandro::room::RoomClient *room = bridge->room();
    const auto state = room ? room->connectionState() : tandro::room::ConnectionState::Disconnected;
    if (state == tandro::room::ConnectionState::Connected) {
        m_everConnected = true;
    } else if (state == tandro::room::ConnectionState::Disconnected && m_everConnected) {
        exitRoom();
        return;
    }
    if (!m_inRoom || state != tandro::room::ConnectionState::Connected)
        return;
    const double now = m_now();
    // Sent at 100.0, the language goes out again on the first tick at or after 115. The stamp is
    // set only while connected, so a message is not counted as sent when it could not leave.
    if (m_speakSent == 0 || now - m_speakSent >= 15.0) {
        m_speakSent = now;
        sendSpeak();
    }
}

// Starts or stops the repeated request for captions to match m_on. m_wantOn remembers that a
// request is active, so switching off sends one closing message, and calling this again while on
// does not reset the waiting time.
void CaptionsController::wantSync()
{
    if (m_inRoom && m_on) {
        if (!m_wantOn) {
            m_wantOn = true;
            m_wantSent = 0;
            m_srcFrom = 0;
        }
        m_wantTimer.start();
        wantTick();
        return;
    }
    m_wantTimer.stop();
    if (m_wantOn) {
        m_wantOn = false;
        sendWant(false);
    }
}

void CaptionsController::wantTick()
{
    if (!(m_inRoom && m_on)) {
        m_wantTimer.stop();
        return;
    }
    // Tested before the stamp is set; otherwise a message that sendJson drops would hold the next
    // try back by 8 seconds.
    if (!connected())
        return;
    const double now = m_now();
    // Repeating after 8 seconds keeps the wish well inside the 20 seconds that othersWant allows
    // before it lapses.
    if (m_wantSent == 0 || now - m_wantSent >= 8.0) {
        m_wantSent = now;
        // Marks the first request after switching on. sourceState uses it to hold back the waiting
        // text for 6 seconds in an encrypted meeting.
        if (m_srcFrom == 0)
            m_srcFrom = now;
        sendWant(true);
    }
}

void CaptionsController::sendWant(bool on)
{
    sendJson({{QStringLiteral("on"), on}, {QStringLiteral("to"), QString()}}, QStringLiteral("cc_want"));
}

void CaptionsController::sendSpeak()
{
    sendJson({{QStringLiteral("lang"), CcStyle::speakLanguages().at(CcStyle::speakIdx(m_settings)).code},
              {QStringLiteral("v"), 1}},
             QStringLiteral("cc_lang"));
}

// The type is both the topic and a field of the frame; onData reads the field first and falls back
// to the topic. Without a connection the frame is dropped, not queued.
void CaptionsController::sendJson(const QJsonObject &o, const QString &type)
{
    MeetingBridge *bridge = m_bridge.get();
    if (!m_inRoom || !bridge || !connected())
        return;
    QJsonObject frame = o;
    frame.insert(QStringLiteral("type"), type);
    bridge->send(type, QJsonDocument(frame).toJson(QJsonDocument::Compact), true);
}

// Lapsed wishes are ignored here, not removed, so a participant who vanished without a closing
// message stops counting after 20 seconds.
bool CaptionsController::othersWant() const
{
    const double now = m_now();
    return std::any_of(m_wishes.cbegin(), m_wishes.cend(), [now](double at) { return now - at < 20.0; });
}

// Searches remote participants only, so this user's own identity gives no result. A participant
// without a name is shown by identity.
std::optional<QString> CaptionsController::displayName(const QString &identity) const
{
    MeetingBridge *bridge = m_bridge.get();
    tandro::room::RoomClient *room = bridge ? bridge->room() : nullptr;
    if (!room)
        return std::nullopt;
    for (const auto &p : room->remoteParticipants())
        if (p && p->identity() == identity)
            return p->name().isEmpty() ? p->identity() : p->name();
    return std::nullopt;
}

QString CaptionsController::selfIdentity() const
{
    MeetingBridge *bridge = m_bridge.get();
    tandro::room::RoomClient *room = bridge ? bridge->room() : nullptr;
    return room ? room->localParticipant().identity() : QString();
}

// Prefers the name given when joining, then the room's name for this user, then the identity.
QString CaptionsController::selfName() const
{
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge)
        return QStringLiteral("Me");
    if (const QString given = bridge->join().displayName; !given.isEmpty())
        return given;
    if (tandro::room::RoomClient *room = bridge->room()) {
        if (const QString name = room->localParticipant().name(); !name.isEmpty())
            return name;
        if (const QString id = room->localParticipant().identity(); !id.isEmpty())
            return id;
    }
    return QStringLiteral("Me");
}

void CaptionsController::onData(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender)
{
    if (!m_inRoom)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    QString type = textOf(o, "type");
    if (type.isEmpty())
        type = topic;
    if (type != u"cc" && type != u"cc_i" && type != u"cc_srv" && type != u"cc_want")
        return;
    QString name;
    // A packet without a sender leaves this empty, and onPacket takes that as the mark of the
    // caption service.
    const QString from = sender.value_or(QString());
    if (!from.isEmpty())
        name = displayName(from).value_or(from);
    if (type == u"cc")
        announceOnce();
    onPacket(from, name, type, o);
}

// Handles the wishes of others, the service's sign of life and caption lines. A line from the
// service wins over one made on a participant's device, whichever comes first; m_seen holds the
// recent lines needed to decide that.
void CaptionsController::onPacket(const QString &fromId, const QString &name, const QString &type, const QJsonObject &o)
{
    if (!m_inRoom)
        return;
    const double now = m_now();
    if (type == u"cc_want") {
        if (fromId.isEmpty())
            return;
        const QJsonValue on = o.value(QLatin1String("on"));
        // Only an explicit false withdraws a wish; a packet without the field counts as one.
        if (on.isBool() && !on.toBool()) {
            m_wishes.remove(fromId);
            return;
        }
        m_wishes.insert(fromId, now);
        // Keeps the table bounded by emptying it whole. Participants who still want captions are
        // entered again by their next repeat.
        if (m_wishes.size() > 512)
            m_wishes.clear();
        return;
    }
    if (type == u"cc_srv") {
        // A named sender is a participant, not the service, and must not be able to switch this
        // state.
        if (!fromId.isEmpty())
            return;
        const QJsonValue on = o.value(QLatin1String("on"));
        if (on.isBool() && !on.toBool()) {
            m_srvAt = 0;
            // Without the service's entries, lines from devices are shown again at once and not
            // after the 12-second hold below.
            m_seen.removeIf([](const CcSeen &s) { return s.server; });
            return;
        }
        const double previous = m_srvAt;
        m_srvAt = now;
        m_srvEver = true;
        // On the first sign of life, or after a gap of 12 seconds, the service is told the
        // language and the wish again at once, without waiting for the next repeat.
        if (previous == 0 || now - previous >= 12.0) {
            m_speakSent = 0;
            speakTick();
            if (m_wantOn && m_on) {
                m_wantSent = 0;
                wantTick();
            }
        }
        if (m_local->fbState() > 1)
            m_local->sync();
        if (m_on && m_lines.isEmpty())
            render();
        return;
    }
    if (type != u"cc" && type != u"cc_i")
        return;
    const bool service = fromId.isEmpty() && textOf(o, "src") == u"server";
    const QString self = selfIdentity();
    QString key;
    QString speaker = name;
    if (service) {
        const QString by = textOf(o, "by");
        // kSelf is the key under which this user's own lines stand in m_seen, so a packet naming
        // it directly is refused.
        if (by.isEmpty() || by == kSelf)
            return;
        if (!self.isEmpty() && by == self) {
            key = kSelf;
            speaker = selfName();
        } else {
            // A speaker who is not in the room is dropped, since there is no name to show.
            const auto found = displayName(by);
            if (!found)
                return;
            key = by;
            speaker = *found;
        }
        // Any caption from the service also counts as its sign of life.
        m_srvAt = now;
        m_srvEver = true;
    } else {
        if (!self.isEmpty() && fromId == self)
            return; // an echo of this user's own line
        key = fromId;
    }
    // A cc_i packet ends here: it may refresh the sign of life above, but its text is not shown.
    if (type == u"cc_i")
        return;
    const QString text = textOf(o, "text");
    const QString words = CcWords::words(text);
    if (words.isEmpty())
        return;
    if (!service) {
        // In an ordinary meeting only a device standing in for the silent service is shown.
        MeetingBridge *bridge = m_bridge.get();
        // The encrypted case skips this test because lines sent sealed by addOwnLine carry no src
        // field.
        if ((!bridge || !bridge->isE2EE()) && textOf(o, "src") != u"device")
            return;
    }
    // The longest look back below is 12 seconds, so entries older than 20 cannot matter any more.
    m_seen.removeIf([now](const CcSeen &s) { return now - s.at > 20.0; });

    if (service) {
        bool removed = false;
        bool duplicate = false;
        for (CcSeen &s : m_seen) {
            if (s.server || s.who != key)
                continue;
            const double age = now - s.at;
            // A device line gives way if it is under 5 seconds old, whatever its words, or under
            // 10 with the same words. With a device line at 100, the service's version at 103
            // replaces it in any case, and at 107 only if the words match.
            if (s.device && s.line != 0 && (age < 5.0 || (age < 10.0 && CcWords::same(s.words, words)))) {
                const quint64 line = s.line;
                m_lines.removeIf([line](const CcLine &l) { return l.id == line; });
                // Zero marks the line as already taken down, so a later service line does not try
                // again.
                s.line = 0;
                removed = true;
            } else if (!s.device && age < 10.0 && CcWords::same(s.words, words)) {
                // The line is already shown from another source, such as addOwnLine, so the
                // service's copy stays out.
                duplicate = true;
                break;
            }
        }
        // Recorded even for a duplicate, because it is what holds back this speaker's device lines
        // for the next 12 seconds.
        m_seen.append({key, words, true, now, false, 0});
        // Redrawn here because onMessage is skipped for a duplicate, and the line taken down must
        // still disappear.
        if (removed) {
            emit linesChanged();
            if (m_on)
                render();
        }
        if (!duplicate)
            onMessage(speaker, text);
        return;
    }
    if (key.isEmpty())
        return;
    for (const CcSeen &s : m_seen)
        if (s.server && s.who == key && now - s.at < 12.0)
            return; // the service captions this speaker
    // Stores the id that onMessage is about to give out with ++m_lineId, so a service line can
    // find this one later. Nothing may add a line between the two statements.
    m_seen.append({key, words, false, now, textOf(o, "src") == u"device", m_lineId + 1});
    onMessage(speaker, text);
}

// The common end for lines from the service, from devices and from this user. It appends the line,
// restarts the 6-second display time and asks for a translation.
void CaptionsController::onMessage(const QString &name, const QString &text)
{
    if (!m_inRoom)
        return;
    const QString cleaned = CcWords::clean(text);
    if (cleaned.isEmpty())
        return;
    const double now = m_now();
    // The fade-in starts again only when the speaker changes or the list was empty; further lines
    // from the same speaker appear at full strength.
    if (m_lines.isEmpty() || m_lines.last().name != name)
        m_lineIn = now;
    m_lines.append({name, cleaned, ++m_lineId, QString()});
    while (m_lines.size() > kMaxLines)
        m_lines.removeFirst();
    m_last = now;
    m_fade = 1.0;
    emit fadeChanged();
    emit linesChanged();
    // The first line of the meeting can switch captions on by itself. setOn then renders and
    // starts the timer through setShown, hence the early return.
    if (!m_available) {
        m_available = true;
        if (always(m_settings) && !m_on && autoCaptionsAllowed()) {
            setOn(true);
            return;
        }
    }
    if (m_on)
        render();
    // Needed with captions off as well, because lines are still collected then and only tick lets
    // them expire.
    startCapTimer();
    translationPump();
}

void CaptionsController::addOwnLine(const QString &text, const QString &language)
{
    MeetingBridge *bridge = m_bridge.get();
    if (!m_inRoom || !bridge)
        return;
    const QString cleaned = CcWords::clean(text);
    if (CcWords::words(cleaned).isEmpty())
        return;
    // Entered before the service can answer with the same words, so that its copy is found to be a
    // duplicate. Line id 0 means the service cannot take this line down.
    m_seen.append({kSelf, CcWords::words(cleaned), false, m_now(), false, 0});
    onMessage(selfName(), cleaned);
    // In a sealed meeting the line leaves only sealed; when it cannot be sealed it is not sent.
    if (bridge->isE2EE()) {
        const QJsonObject sealed{{QStringLiteral("type"), QStringLiteral("cc")},
                                 {QStringLiteral("text"), cleaned},
                                 {QStringLiteral("lang"), language}};
        bridge->sendSealed(QJsonDocument(sealed).toJson(QJsonDocument::Compact));
        return;
    }
    // Milliseconds plus a counter keep ids apart even within one millisecond: the third line, at
    // 12.5 seconds, gets d12500-3.
    const QString id = QStringLiteral("d%1-%2").arg(qint64(m_now() * 1000)).arg(++m_sentSeq);
    const QJsonObject o{{QStringLiteral("type"), QStringLiteral("cc")},
                        {QStringLiteral("text"), cleaned},
                        {QStringLiteral("lang"), language},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("src"), QStringLiteral("device")}};
    bridge->send(QStringLiteral("cc"), QJsonDocument(o).toJson(QJsonDocument::Compact), true);
}

// The unique connection lets this be called again for the same object without each phrase being
// added twice.
void CaptionsController::hearLocally(CcLocalCaptions *local)
{
    if (local)
        connect(local, &CcLocalCaptions::phrase, this, &CaptionsController::addOwnLine, Qt::UniqueConnection);
}

void CaptionsController::startCapTimer()
{
    if (!m_capTimer.isActive())
        m_capTimer.start();
}

// Runs every 50 ms while there are lines to age or an empty box to keep current, and stops itself
// when neither is the case.
void CaptionsController::tick()
{
    translationPump();
    const double now = m_now();
    if (!m_lines.isEmpty()) {
        if (m_on)
            updateNewestOpacity();
        const double age = (now - m_last) * 1000.0;
        if (age < 6000.0) {
            if (m_fade != 1.0) {
                m_fade = 1.0;
                emit fadeChanged();
            }
            return;
        }
        // All lines fade together, counted from the newest: full for 6 seconds, half at 6.35 and
        // gone at 6.7.
        const double f = 1.0 - (age - 6000.0) / 700.0;
        if (f <= 0) {
            m_lines.clear();
            m_fade = 1.0;
            // Stopped before render, which starts it again if the empty box stays on screen.
            m_capTimer.stop();
            emit fadeChanged();
            emit linesChanged();
            render();
            return;
        }
        m_fade = f;
        emit fadeChanged();
        return;
    }
    if (!m_inRoom || !m_on) {
        m_capTimer.stop();
        return;
    }
    // With no lines, only the source state can change the box, so it is redrawn just when that
    // number differs from the last one drawn.
    if (const int s = sourceState(); s != m_srcShown) {
        m_srcShown = s;
        render();
    }
}

// Packs the state of an empty box into one number, so tick can notice a change with one
// comparison. The low two bits pick the text, 4 means a wide box, 8 captions made on this device,
// and the bits from 256 up hold a percentage. In a wide box at 40% that is 4 + 3 + 256 × 40 =
// 10247, which render takes apart again.
int CaptionsController::sourceState() const
{
    const double now = m_now();
    const int base = m_boxWidth >= 680 ? 4 : 0;
    MeetingBridge *bridge = m_bridge.get();
    const bool srvLive = m_srvAt != 0 && now - m_srvAt < 10.0;
    const bool recent = m_available && now - m_last < 30.0;
    const bool deviceLive = m_inRoom && m_local->running() && !m_local->fault() && micOn();
    const int fbState = m_local->fbState();
    const int preparing = base + 3 + 256 * std::clamp(m_local->fbPct(), 0, 100);
    if (m_inRoom && (!bridge || !bridge->isE2EE())) {
        if (srvLive)
            return base;
        // Standing in for the silent service, or fetching the model to.
        if (deviceLive && fbState == 2)
            return base + 8;
        if (fbState == 3)
            return preparing;
        if (!m_srvEver)
            return base + 1;
        if (m_available)
            return recent ? base : base + 2;
        return base + 1;
    }
    if (srvLive)
        return base;
    if (deviceLive)
        return base + (fbState == 2 ? 8 : 0);
    if (fbState == 1 || fbState == 2 || recent)
        return base;
    // In an encrypted meeting the box goes on saying that it listens for the first 6 seconds after
    // the request, so the waiting text does not flash up at once.
    if (m_srcFrom == 0 || now - m_srcFrom < 6.0)
        return base;
    if (fbState == 3)
        return preparing;
    return m_available ? base + 2 : base + 1;
}

void CaptionsController::updateNewestOpacity()
{
    const double d = (m_now() - m_lineIn) * 1000.0;
    // Rises from 0.4 to full in 240 ms, so 0.7 at 120 ms. A negative age counts as finished.
    const double o = (d >= 240.0 || d < 0) ? 1.0 : 0.4 + 0.6 * d / 240.0;
    if (o != m_newestOpacity) {
        m_newestOpacity = o;
        emit fadeChanged();
    }
}

void CaptionsController::showSample()
{
    // From here on render returns at once, so the sample is not overwritten by the real state.
    m_sample = true;
    m_boxVisible = true;
    m_shareVisible = false;
    m_headNote = QStringLiteral("Live captions");
    m_dotVisible = true;
    m_statusText.clear();
    m_fade = 1.0;
    m_newestOpacity = 1.0;
    m_blocks.setLines(
        {{QStringLiteral("Daniel"), QStringLiteral("Today we add fractions that have different denominators.")},
         {QStringLiteral("Aisha"), QString::fromUtf8("آج ہم کسروں کو جمع کرنا سیکھیں گے۔")}});
    emit shownChanged();
    emit fadeChanged();
}

// Works out all visible state afresh from the fields, so it can be called after any change, in any
// order. The box serves a meeting without sharing, the panel one with sharing, and both stay empty
// while the picker is open.
void CaptionsController::render()
{
    if (m_sample)
        return;
    QList<CcShownLine> shown;
    for (const CcLine &l : m_lines) {
        QString text = l.text;
        // A line with no translation yet is shown as spoken and labelled, so the reader does not
        // wait for it.
        if (m_readLanguage != 0)
            text = l.translated.isEmpty() ? QStringLiteral("[As spoken] ") + l.text : l.translated;
        shown.append({l.name, text});
    }
    const ScShareState &share = m_share;
    const bool boxCase = !share.pickerOpen() && !share.sharing() && m_inRoom && m_on;
    const bool shareCase = !share.pickerOpen() && share.sharing() && m_inRoom && m_on;
    bool dirty = false;
    // Notes whether any field really changed, so that shownChanged is emitted once at most and not
    // for an identical picture.
    auto set = [&dirty](auto &field, const auto &value) {
        if (field != value) {
            field = value;
            dirty = true;
        }
    };
    if (boxCase) {
        if (!shown.isEmpty()) {
            m_srcShown = 0;
            set(m_headNote, QStringLiteral("Live captions"));
            set(m_statusText, QString());
            set(m_dotVisible, true);
        } else {
            const int s = sourceState();
            // Remembers what is being drawn, so the next tick does not draw the same state again.
            m_srcShown = s;
            const bool wide = s & 4;
            QString head;
            switch (s & 3) {
            case 0:
                head = wide && (s & 8) ? QStringLiteral("Listening…  (on this device)") : QStringLiteral("Listening…");
                break;
            case 1:
                head = wide ? QStringLiteral("Waiting for captions…") : QStringLiteral("Waiting…");
                break;
            case 2:
                head = wide ? QStringLiteral("No one is being captioned right now") : QStringLiteral("No captions now");
                break;
            default:
                head = (wide ? QStringLiteral("Preparing captions… ") : QStringLiteral("Preparing… ")) +
                       QString::number(s >> 8) + u'%';
                break;
            }
            set(m_headNote, head);
            set(m_dotVisible, (s & 3) == 0);
            set(m_statusText, currentStatus());
        }
    }
    set(m_boxVisible, boxCase);
    set(m_shareVisible, shareCase && !shown.isEmpty());
    m_blocks.setLines(boxCase || shareCase ? shown : QList<CcShownLine>());
    if (shareCase)
        m_panel.show(int(shown.size()), CcStyle::textSize(m_settings));
    else
        m_panel.hide(share.sharing());
    if (dirty)
        emit shownChanged();
    // An empty box needs the timer as well, because tick is what notices a new source state or a
    // higher percentage.
    if (boxCase) {
        if (!shown.isEmpty())
            updateNewestOpacity();
        else
            startCapTimer();
    }
}

void CaptionsController::setBoxWidth(double w)
{
    if (w == m_boxWidth)
        return;
    m_boxWidth = w;
    emit styleChanged();
    // The width matters to render only for an empty box, where 680 or more selects the longer
    // wording.
    if (m_on && m_lines.isEmpty())
        render();
}

void CaptionsController::announceOnce()
{
    if (m_a11ySaid || !m_inRoom)
        return;
    // Set even when the alert is turned off, so enabling it later in the meeting does not announce
    // captions that began long before.
    m_a11ySaid = true;
    if (A11ySettings::alertOn(m_settings, QStringLiteral("captions")))
        emit announce(QStringLiteral("Closed captioning is available"));
}

// Translation sends caption text to a service, so an encrypted meeting rules it out. The chat
// token and meeting id are needed for the request.
bool CaptionsController::translationAllowed() const
{
    MeetingBridge *bridge = m_bridge.get();
    if (!m_inRoom || !bridge || bridge->isE2EE())
        return false;
    MeetingSession *s = sessionOf(bridge);
    return s && !s->chatToken().isEmpty() && !s->meetingId().isEmpty();
}

QString CaptionsController::translationBlockReason() const
{
    if (translationAllowed())
        return {};
    if (!m_inRoom)
        return QStringLiteral("Join a meeting to read captions in another language.");
    MeetingBridge *bridge = m_bridge.get();
    if (bridge && bridge->isE2EE()) {
        MeetingSession *s = sessionOf(bridge);
        if (s && !(s->inRoom() && s->features()->encryption->mode().known && s->features()->encryption->mode().on))
            return QStringLiteral("Translation is off in this meeting: caption text stays on this device.");
        return QStringLiteral("Translated captions are off: the host switched on end-to-end encryption mode.");
    }
    return QStringLiteral("Translation is not available in this meeting.");
}

QString CaptionsController::translationNote() const
{
    if (!translationAllowed())
        return translationBlockReason();
    if (m_translation == Translation::Checking)
        return QStringLiteral("Checking translation availability...");
    if (m_translation == Translation::Unavailable)
        return QStringLiteral("Translation unavailable. Select a language to retry.");
    return QStringLiteral("Caption text is sent to Tandro's translation service.");
}

// Index 0 means as spoken. Picking the current language again does nothing unless translation had
// failed, in which case it is a retry.
void CaptionsController::setReadLanguage(int index)
{
    if (index < 0 || index >= CcStyle::readLanguages().size() || !m_inRoom || (index != 0 && !translationAllowed()))
        return;
    if (index == m_readLanguage && m_translation != Translation::Unavailable)
        return;
    // Makes the answer to any earlier request stale. The lines are cleared as well, so text in the
    // former language does not stay among the new.
    ++m_epoch;
    m_readLanguage = index;
    m_translation = index != 0 ? Translation::Checking : Translation::Idle;
    m_lines.clear();
    emit translationChanged();
    emit linesChanged();
    render();
    translationPump();
}

void CaptionsController::openSettings()
{
    if (settingsOpener)
        settingsOpener();
}

// The one place that decides whether to send a request. tick, onMessage and each answer call it
// freely, since it returns when a request is out or nothing is due.
void CaptionsController::translationPump()
{
    if (m_translationBusy || m_readLanguage == 0 || !translationAllowed())
        return;
    if (m_translation == Translation::Checking) {
        // Line ids start at 1, so 0 marks the question whether this language is offered at all.
        translationRequest(0, QString());
        return;
    }
    const ScShareState &share = m_share;
    if (m_translation != Translation::Ready || !m_on || share.pickerOpen() || m_lines.isEmpty())
        return;
    // Only the newest line is translated. If three lines arrive within a second, the first is sent
    // and the third follows, while the second stays as spoken.
    const CcLine &newest = m_lines.last();
    const double now = m_now();
    if (newest.id <= m_triedLine || now < m_nextTranslation || now - m_last >= 6.0)
        return;
    // Set before sending, so a line is tried once and a failed one is not repeated.
    m_triedLine = newest.id;
    m_nextTranslation = now + 1.0;
    if (!newest.text.isEmpty())
        translationRequest(newest.id, newest.text);
}

void CaptionsController::translationRequest(quint64 lineId, const QString &source)
{
    MeetingSession *s = sessionOf(m_bridge.get());
    if (!s)
        return;
    // The answer arrives later, so what it has to be checked against is copied now.
    const quint64 epoch = m_epoch;
    const double last = m_last;
    const QString meetingId = s->meetingId();
    const QString target = CcStyle::readLanguages().at(m_readLanguage).code;
    m_translationBusy = true;
    CcTranslator::request(
        this, meetingId, s->chatToken(), source, target,
        [this, epoch, last, meetingId, target, lineId, source](const CcTranslationAnswer &a) {
            // Cleared first, because each early return below calls translationPump, which would
            // otherwise refuse to go on.
            m_translationBusy = false;
            MeetingSession *now = sessionOf(m_bridge.get());
            if (epoch != m_epoch)
                return translationPump();
            if (!now || now->meetingId() != meetingId)
                return translationPump();
            if (!translationAllowed())
                return translationPump();
            const Translation before = m_translation;
            if (lineId == 0) {
                const QJsonObject o = a.object.value_or(QJsonObject());
                // The service must be enabled, offer captions and list the chosen language; a
                // missing field counts as no.
                const bool ok =
                    o.value(QLatin1String("enabled")).toBool(false) &&
                    o.value(QLatin1String("modes")).toObject().value(QLatin1String("captions")).toBool(false) &&
                    o.value(QLatin1String("languages")).toArray().contains(QJsonValue(target));
                m_translation = ok ? Translation::Ready : Translation::Unavailable;
            } else if (!a.transferred) {
                m_translation = Translation::Unavailable;
            } else if (a.status == 429) {
                // A refusal for too many requests only pauses for 5 seconds and leaves translation
                // ready. The other failures stop it until the user picks a language again.
                m_nextTranslation = m_now() + 5.0;
            } else if (!a.object) {
                m_translation = Translation::Unavailable;
            } else if (m_on && !m_share.pickerOpen() && m_now() - last < 6.0) {
                const QString to = a.object->value(QLatin1String("to")).toString();
                const QString text = a.object->value(QLatin1String("text")).toString();
                // An answer in another language, identical to the source, blank or over 1500
                // characters is ignored, and the line stays as spoken.
                if (to == target && text != source && text.size() <= 1500 && !text.trimmed().isEmpty()) {
                    // Looked up by id, because lines may have been added or removed while the
                    // request was out.
                    for (CcLine &l : m_lines)
                        if (l.id == lineId)
                            l.translated = text;
                    emit linesChanged();
                    render();
                }
            }
            if (m_translation != before)
                emit translationChanged();
            // Goes straight on to the newest line, for instance right after the language was found
            // to be available.
            translationPump();
        });
}
