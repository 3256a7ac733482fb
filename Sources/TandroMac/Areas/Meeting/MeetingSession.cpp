/*
 * Builds the features of one meeting in the order they depend on each other, carries the meeting
 * from start to goHome, and gives the features access to what they share. The state sits in State
 * behind m_d, and most of the short methods only pass it on. Phase changes go through setMtPhase,
 * which informs both the shell's base class and the cards. Room events are collected in
 * m_d->events and handed out by drainEvents, while tickRoomTimer does the periodic work as long as
 * the phase is Room. Code called from these loops may destroy the session, so they watch it
 * through a local QPointer.
 */
#include "MeetingSession.h"
#include "MeetingSessionState.h"

#include "FxEngine.h"
#include "MeetingMediaHosts.h"
#include "MtAppLink.h"
#include "MtAudioHardware.h"
#include "MtRoomEvents.h"
#include "MtRun.h"
#include "MtShared.h"
#include "MtSounds.h"
#include "MtVideoFx.h"
#include "MtViewerInk.h"

#include "AppState.h"
#include "CaptionSettings.h"
#include "JoinSettings.h"
#include "MeetingSettings.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "AudioDeviceManager.h"
#include "MediaDevices.h"
#include "RemoteParticipant.h"
#include "RoomClient.h"

#include <QDeadlineTimer>

namespace {

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when a Kind is added. The return after it only serves a value that no case names.
ShLiveMeeting::Phase shellPhase(MtPhase::Kind kind)
{
    using K = MtPhase::Kind;
    using P = ShLiveMeeting::Phase;
    switch (kind) {
    case K::Prejoin:
        return P::PreJoin;
    case K::Joining:
        return P::Joining;
    case K::Passcode:
        return P::Passcode;
    case K::Waiting:
        return P::Waiting;
    case K::Room:
        return P::Room;
    case K::Failed:
        return P::Failed;
    case K::Ended:
        return P::Ended;
    }
    return P::Joining;
}

} // namespace

// The order of the body matters: later features take references to earlier ones, so moving one up
// would dereference a pointer that is not set yet. The deps argument is moved into State, so the
// body must read m_d->deps instead.
MeetingSession::MeetingSession(const MeetingJoin &join, MeetingHubs hubs, Deps deps, QObject *parent)
    : ShLiveMeeting(join, hubs.state, hubs.settings, parent)
    , m_d(std::make_unique<State>(*this, hubs, std::move(deps), join))
{
    m_d->hosts = std::make_unique<Hosts>(*this);
    // Without an app link the session makes its own as a child, which is deleted with it; a link
    // passed in stays with its owner.
    m_d->appLink = m_d->deps.app ? m_d->deps.app : new MtAppLink(this);
    m_d->stats->publish = [this](const QVariantMap &snapshot) { emit m_d->appLink->statsSnapshot(snapshot); };
    m_d->giveFeedback = MeetingSettings::read(m_d->hubs.settings).giveFeedback;
    // Signed in and the own name follow the account.
    for (auto signal : {&AppState::tokenChanged, &AppState::userChanged})
        connect(&m_d->hubs.state, signal, this, &MeetingSession::whoWhereChanged);
    m_d->noWindow = new MeetingNoWindow(this);
    m_d->features = new MeetingFeatures(this);
    MeetingFeatures &f = *m_d->features;
    m_d->cards = new MeetingCards(*m_d->deps.clock, this);
    // Set before the connect below, so handing over the starting phase does not raise cardsChanged
    // during construction.
    m_d->cards->setPhase(m_d->mtPhase);
    connect(m_d->cards, &MeetingCards::changed, this, &MeetingSession::cardsChanged);
    f.dialogs = new MeetingDialogs(*m_d->hosts, m_d->hubs.settings, this);
    // Passed as a callable, so audioManager() is looked up when the devices ask for it and not on
    // this line.
    f.devices = new MeetingDevices([this]() -> tandro::room::AudioDeviceManager & { return m_d->audioManager(); },
                                   m_d->hubs.settings, this);
    // A sample starts with a joinGen that is not zero and with frozen devices, before the other
    // features are handed those devices. start() returns at once for it.
    if (m_d->deps.sample) {
        m_d->isSample = true;
        m_d->joinGen = 1;
        f.devices->freeze();
    }
    f.roomInfo = new MeetingRoomInfo(*f.devices, *f.dialogs,
                                     m_d->deps.hardware ? *m_d->deps.hardware : MtAudioHardware::system(),
                                     *m_d->deps.clock, *m_d->hosts, m_d->hubs.settings, this);
    f.micMeter = new MtMicMeter(*m_d->deps.clock, {}, this);
    f.localMedia = new MeetingLocalMedia(*f.devices, *f.dialogs, *m_d->hosts, join.micOn, join.camOn,
                                         m_d->hubs.settings, m_d->hubs.videoFx(), this);
    // After the local media: the camera send plan is handed to them.
    f.tiles = new MeetingTiles(*f.localMedia, *f.roomInfo, *m_d->deps.clock, *m_d->hosts, m_d->hubs.settings,
                               m_d->hubs.hostStats(), this);
    // Before the encryption, whose sealed packets travel through it.
    f.dataChannel = new MeetingDataChannel(*m_d->hosts, this);
    f.encryption =
        new MeetingEncryption({*f.roomInfo, *f.dialogs, *f.localMedia, *f.tiles, *f.dataChannel}, *m_d->hosts,
                              {m_d->deps.clock, m_d->deps.frameCryptor, m_d->deps.uptimeMs}, m_d->hubs.settings, this);
    // The encryption follows both the phase and its cards and the own name, role and meeting id.
    // The destructor cuts these connections before it drops the link.
    for (auto signal : {&MeetingSession::cardsChanged, &MeetingSession::whoWhereChanged})
        connect(this, signal, f.encryption, &MeetingEncryption::refresh);
    f.micMode = new MeetingMicMode(
        {*f.localMedia, *f.encryption, *f.tiles}, *m_d->hosts, m_d->hubs.settings, m_d->hubs.noise,
        [this]() -> tandro::room::AudioDeviceManager & { return m_d->audioManager(); }, this);
    m_d->watchDevices();
    m_d->events = new MtRoomEvents(this);
    connect(m_d->events, &MtRoomEvents::ready, this, [this] { m_d->drainEvents(); });
    // A background picture or video that cannot be used is named to the user.
    connect(&m_d->hubs.videoFx().engine(), &FxEngine::noticeRaised, this,
            [this](const QString &text) { m_d->cards->noticeFor(text, 5000); });
    m_d->makeFeatures();
    // The base class gets the starting phase directly, because setMtPhase returns early when the
    // phase is unchanged and would pass nothing on.
    setPhase(shellPhase(m_d->mtPhase.kind));
    m_d->prejoin = MeetingMediaHosts::makePrejoin(*this, *m_d->hosts);
}

MeetingSession::~MeetingSession()
{
    // The window's behaviour reads the session; it goes first.
    m_d->window.reset();
    // The link calls back into the session; it goes first.
    disconnect(this, nullptr, m_d->features->encryption, nullptr);
    m_d->features->encryption->dropLink();
    m_d->events->finish();
    // The events object is a child of this session and is deleted with it, so the room has to
    // forget it first.
    if (m_d->room)
        m_d->room->removeDelegate(m_d->events);
    // Only the registered session clears the entry; if another meeting has started since, that one
    // stays current. The cast inside current() still succeeds because the object is a
    // MeetingSession while this body runs.
    if (current() == this)
        ShLiveMeeting::setCurrent(nullptr);
}

MeetingSession *MeetingSession::current()
{
    // Null when no meeting is current, and also when the current one is a different kind of
    // ShLiveMeeting.
    return qobject_cast<MeetingSession *>(ShLiveMeeting::current());
}

void MeetingSession::setMtPhase(const MtPhase &phase)
{
    if (m_d->mtPhase == phase)
        return;
    // Stored before anyone is told, so a listener that asks mtPhase() during the notifications
    // reads the new phase.
    m_d->mtPhase = phase;
    setPhase(shellPhase(phase.kind));
    // Tells cardsChanged through the cards.
    m_d->cards->setPhase(phase);
}

void MeetingSession::start()
{
    // joinGen leaves zero just below, so a second call does nothing.
    if (m_d->joinGen != 0 || m_d->isSample)
        return;
    m_d->joinGen = 1;
    ShLiveMeeting::setCurrent(this);
    const QString as = m_d->isHost ? QStringLiteral("host") : QStringLiteral("participant");
    TdxLog::line(QStringLiteral("meeting: window opened (") + as + u')');
    const bool signedIn = isSignedIn();
    MtRun::begin(QStringLiteral("meeting window opened as ") + as +
                 (signedIn ? QStringLiteral(", signed in") : QStringLiteral(", guest")) + QStringLiteral(", mic ") +
                 (join().micOn ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(", camera ") +
                 (join().camOn ? QStringLiteral("on") : QStringLiteral("off")));
    // goHome() is the counterpart that stops them.
    windowPort()->startShortcuts();
    // The card shows for a host and for a join that asks for the camera, unless turned off.
    if (JoinSettings::read(m_d->hubs.settings).showPreview && (join().asHost || join().camOn))
        m_d->prejoin->openPrejoin();
    else
        m_d->beginJoin();
}

void MeetingSession::setWindow(std::unique_ptr<MeetingWindowPort> window)
{
    m_d->window = std::move(window);
    emit windowChanged();
}

bool MeetingSession::isSignedIn() const
{
    return MtShared::signedIn(m_d->hubs.state);
}

// The first non-empty name wins, in an order that depends on the role. With no room name yet, a
// participant who typed "Ann" while signed in as "Ann Lee" is shown as "Ann"; a host with the same
// values is shown as "Ann Lee", because the typed and passed names are skipped for him. The passed
// display name serves a host only when the account has no name.
QString MeetingSession::selfName() const
{
    if (!m_d->roomName.isEmpty())
        return m_d->roomName;
    if (!m_d->isHost && !m_d->joinName.isEmpty())
        return m_d->joinName;
    if (!m_d->isHost && !join().displayName.isEmpty())
        return join().displayName;
    const auto &user = m_d->hubs.state.user();
    if (user && !user->name.isEmpty())
        return user->name;
    if (!join().displayName.isEmpty())
        return join().displayName;
    return QStringLiteral("You");
}

void MeetingSession::goHome()
{
    m_d->prejoin->stopPreview();
    // Another meeting may have become current in the meantime, and it must keep its entry.
    if (ShLiveMeeting::current() == this)
        ShLiveMeeting::setCurrent(nullptr);
    windowPort()->stopShortcuts();
    MtRun::step(QStringLiteral("leave: back to Home"));
    // The route is left alone when it has already moved away from the meeting.
    if (m_d->hubs.state.route().isMeeting())
        m_d->hubs.state.endMeeting();
}

tandro::room::MediaDevices &MeetingSession::mediaDevices() const
{
    return m_d->deps.audio ? m_d->deps.audio->devices() : m_d->hubs.devices();
}

void MeetingSession::State::watchDevices()
{
    // A device plugged in or out shows in the open lists at once.
    QObject::connect(&audioManager(), &tandro::room::AudioDeviceManager::devicesChanged, &session, [this] {
        using K = MtPhase::Kind;
        // A change during leaving, or in a phase such as Joining or Ended, is passed over.
        if (leaving || !(mtPhase.is(K::Room) || mtPhase.is(K::Prejoin) || mtPhase.is(K::Waiting)))
            return;
        features->devices->refresh();
    });
}

void MeetingSession::State::drainEvents()
{
    // A local guard, since a roomEvent listener may destroy the session and this State with it.
    // The members cannot be asked then, but self can, and the rest of the batch is dropped.
    QPointer<MeetingSession> self(&session);
    for (const MtRoomEvent &event : events->take()) {
        if (!self)
            return;
        session.handle(event);
        emit session.roomEvent(event);
    }
}

// ---- The room's one-second tick and the room information's first arrival ----

void MeetingSession::State::tickRoomTimer()
{
    if (!mtPhase.is(MtPhase::Kind::Room))
        return;
    QPointer<MeetingSession> self(&session);
    const QDateTime now = deps.clock->now();
    features->roomInfo->advanceClock();
    // A fallback for a room whose information does not arrive; onRoomInfo normally takes the card
    // away sooner. With a start at 12:00:00 the card is still there at 12:00:30 and goes at
    // 12:00:31.
    if (cards->connectingCard() && roomStart.isValid() && roomStart.secsTo(now) > 30)
        cards->setConnecting(false);
    features->roomInfo->syncVolBanner();
    features->reactions->pruneFloats();
    netLossTick();
    features->micMode->sync(false);
    // The steps above may have destroyed the session or moved it out of the room. self is tested
    // first, because mtPhase belongs to the State that goes with the session.
    if (!self || !mtPhase.is(MtPhase::Kind::Room))
        return;
    // Uses the clock advanced above: the preferences are read again at 10 and 15 seconds, not at
    // 11 to 14.
    if (features->roomInfo->clock() % 5 == 0)
        features->roomInfo->reloadPrefs();
    features->localMedia->syncVideoFx();
    // The time passed is a monotonic millisecond count, so setting the system's clock does not
    // disturb it.
    if (room)
        stats->tick(*room, connectUrl, double(QDeadlineTimer::current().deadline()));
    features->recorder->recSyncLocal();
    session.windowPort()->layoutBeaconTick();
    session.windowPort()->tick();
    hooks().a11yDimSync();
    // Tested again because the window's ticks and the accessibility hook run code outside this
    // State. The same holds after dmEntryTick, before the session is used once more.
    if (!self)
        return;
    features->policy->dmEntryTick();
    if (self)
        session.windowPort()->secondTick();
}

void MeetingSession::State::onRoomInfo(bool recording)
{
    // Information that arrives after the room was left must not touch the cards or the room's
    // state.
    if (!mtPhase.is(MtPhase::Kind::Room))
        return;
    cards->setConnecting(false);
    features->roomInfo->onRoomInfo(recording);
}

void MeetingSession::State::onFirstRoomInfo()
{
    QStringList only;
    if (grantSettings) {
        const QJsonValue allowed = grantSettings->value(QStringLiteral("reactionsAllowed"));
        if (allowed.isArray()) {
            for (const QJsonValue &v : allowed.toArray()) {
                if (v.isString())
                    only.append(v.toString());
            }
            // An empty list reaches setAllowed both when the grant sets no limit and when it
            // allows nothing, so the second case is marked by switching reactions off. For example
            // ["clap", 3] allows only "clap", [] or [3] turns reactions off, and a missing member
            // leaves the switch as it is. The change is made on a copy of the current security, so
            // the other switches keep their values.
            if (only.isEmpty()) {
                MtSecurity s = features->hostTools->security();
                s.allowReactions = false;
                features->hostTools->setSecurity(s);
            }
        }
    }
    features->reactions->setAllowed(only);
    features->policy->dmOnFirstRoomInfo();
}

// ---- What the meeting's parts share: the sound cues and the spoken alerts ----

MtSounds &MeetingSession::sounds() const
{
    return m_d->deps.sounds ? *m_d->deps.sounds : m_d->hubs.sounds();
}

const MeetingHubs &MeetingSession::hubs() const
{
    return m_d->hubs;
}

void MeetingSession::a11yAnnounce(const QString &kind, const QString &text, bool hostOnly)
{
    // A sentence is spoken only if it passes each filter: it has text, the role fits, and the
    // user's setting for this kind of alert is on. It then goes out twice, as the signal and
    // through the window.
    if (text.isEmpty() || (hostOnly && !m_d->isHost))
        return;
    if (!A11ySettings::alertOn(m_d->hubs.settings, kind))
        return;
    emit announce(text, false);
    windowPort()->a11ySay(text, true);
}

bool MeetingSession::inRoom() const
{
    return m_d->mtPhase.is(MtPhase::Kind::Room);
}

bool MeetingSession::giveFeedback() const
{
    return m_d->giveFeedback;
}

tandro::room::RoomClient *MeetingSession::room() const
{
    // Borrowed from State and null without a room, so callers must test it and not keep it across
    // work that waits.
    return m_d->room.get();
}

const MtPhase &MeetingSession::mtPhase() const
{
    return m_d->mtPhase;
}

MeetingCards *MeetingSession::cards() const
{
    return m_d->cards;
}

QString MeetingSession::topic() const
{
    return m_d->topic;
}

bool MeetingSession::isHost() const
{
    return m_d->isHost;
}

QString MeetingSession::meetingId() const
{
    return meetingIdValue().digits();
}

int MeetingSession::joinGen() const
{
    return m_d->joinGen;
}

bool MeetingSession::leaving() const
{
    return m_d->leaving;
}

bool MeetingSession::mediaConnecting() const
{
    return m_d->mediaConnecting;
}

QString MeetingSession::waitId() const
{
    return m_d->waitId;
}

QString MeetingSession::chatIdentity() const
{
    return m_d->chatIdentity;
}

const std::optional<QJsonObject> &MeetingSession::grantSettings() const
{
    return m_d->grantSettings;
}

void MeetingSession::setIgnoreDisconnectUntil(const QDateTime &until)
{
    m_d->ignoreDisconnectUntil = until;
}

void MeetingSession::setSeatMovedAt(const std::optional<QDateTime> &at)
{
    m_d->seatMovedAt = at;
}

void MeetingSession::setEndingForAll(bool on)
{
    m_d->endingForAll = on;
}

MeetingFeatures *MeetingSession::features() const
{
    return m_d->features;
}

void MeetingSession::setShareController(MtShareControl *control)
{
    m_d->shareController = control;
}

MtShareControl *MeetingSession::shareController() const
{
    return m_d->shareController.data();
}

MtAppLink &MeetingSession::appLink() const
{
    return *m_d->appLink;
}

bool MeetingSession::isSample() const
{
    return m_d->isSample;
}

const MtStats &MeetingSession::stats() const
{
    return *m_d->stats;
}

void MeetingSession::endFromClose()
{
    m_d->features->dialogs->endFromClose();
}

QString MeetingSession::chatToken() const
{
    return m_d->chatToken;
}

MeetingWindowPort *MeetingSession::windowPort() const
{
    // Not null once the session is built, so callers use it without a test, even before a window
    // is set or after the destructor has dropped it.
    return m_d->window ? m_d->window.get() : m_d->noWindow;
}

CaptionsController *MeetingSession::captionsController() const
{
    return m_d->captionsController.data();
}

void MeetingSession::setCaptionsController(CaptionsController *captions)
{
    m_d->captionsController = captions;
}

MtDualShare::Host &MeetingSession::dualShareHost()
{
    return *m_d->hosts;
}

MtPrejoin *MeetingSession::prejoin() const
{
    return m_d->prejoin;
}

QString MeetingSession::joinName() const
{
    return m_d->joinName;
}

MtClock &MeetingSession::mtClock() const
{
    // The clock has no fallback, unlike the audio devices or the sounds: Deps::clock must not be
    // null.
    return *m_d->deps.clock;
}

tandro::room::AudioDeviceManager *MeetingSession::audioDevices() const
{
    // Only the manager passed in through Deps, null when there was none; mediaDevices() falls back
    // to the hubs instead.
    return m_d->deps.audio;
}

void MeetingSession::setJoinName(const QString &name)
{
    // A participant's selfName() comes from this name until the room gives one, so the change is
    // tied to whoWhereChanged.
    m_d->set(m_d->joinName, name, &MeetingSession::whoWhereChanged);
}

