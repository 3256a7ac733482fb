#include "MeetingSession.h"

#include "FxEngine.h"
#include "MeetingMediaHosts.h"
#include "MtAppLink.h"
#include "MtAudioHardware.h"
#include "MtRoomEvents.h"
#include "MtRun.h"
#include "MtSounds.h"
#include "MtViewerInk.h"

#include "AppState.h"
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

MeetingSession::MeetingSession(const MeetingJoin &join, Deps deps, QObject *parent)
    : ShLiveMeeting(join, parent)
    , m_deps(deps)
    , m_topic(join.title)
    , m_isHost(join.asHost)
    , m_meetingId(join.code)
{
    m_appLink = m_deps.app ? m_deps.app : new MtAppLink(this);
    m_stats->publish = [this](const QVariantMap &snapshot) { emit m_appLink->statsSnapshot(snapshot); };
    m_giveFeedback = SettingsStore::shared().boolValue(QStringLiteral("giveFeedback"), false);
    // Signed in and the own name follow the account.
    for (auto signal : {&AppState::tokenChanged, &AppState::userChanged})
        connect(&AppState::shared(), signal, this, &MeetingSession::whoWhereChanged);
    m_noWindow = new MeetingNoWindow(this);
    m_dialogs = new MeetingDialogs({.inRoom = [this] { return m_mtPhase.is(MtPhase::Kind::Room); },
                                    .isHost = [this] { return isHost(); },
                                    .refreshDevices = [this] { refreshDevices(); },
                                    .leave = [this] { leaveMeeting(); },
                                    .cancelJoin = [this] { cancelJoin(); },
                                    .endMenuOpen = [this](bool open) { setEndMenuOpen(open); }},
                                   this);
    m_devices = new MeetingDevices([this]() -> tandro::room::AudioDeviceManager & { return audioManager(); }, this);
    m_roomInfo = new MeetingRoomInfo(
        *m_devices, *m_dialogs, m_deps.hardware ? *m_deps.hardware : MtAudioHardware::system(), *m_deps.clock,
        {.tick = [this] { tickRoomTimer(); },
         .inRoom = [this] { return inRoom(); },
         .isHost = [this] { return isHost(); },
         .isE2EE = [this] { return isE2EE(); },
         .leaving = [this] { return m_leaving; },
         .joinGen = [this] { return m_joinGen; },
         .roomStart = [this] { return m_roomStart; },
         .grantSettings = [this] { return m_grantSettings; },
         .room = [this] { return room(); },
         .audio = [this]() -> tandro::room::AudioDeviceManager & { return audioManager(); },
         .audioLeft = [this] { return m_localMedia->audioLeft(); },
         .tileCount = [this] { return int(m_tileFeature->tileList().size()); },
         .firstRoomInfo = [this] { onFirstRoomInfo(); },
         .recStarted = [this](bool onJoin) { m_recorder->recStarted(onJoin); },
         .recPromptAllowed = [this] { return m_recorder->recPromptAllowed(); },
         .refreshParticipants = [this] { m_hostTools->refreshParticipants(); },
         .takeAdmitted = [this] { return m_hostTools->takeAdmitted(); },
         .cue = [this](int cue) { sounds().play(cue, m_devices->speakerId()); }},
        this);
    m_micMeter = new MtMicMeter(*m_deps.clock, {}, this);
    m_localMedia = MeetingMediaHosts::makeLocalMedia(*this, join.micOn, join.camOn);
    m_encryption = new MeetingEncryption(
        *m_roomInfo, *m_dialogs,
        {.inRoom = [this] { return inRoom(); },
         .isHost = [this] { return isHost(); },
         .leaving = [this] { return m_leaving; },
         .meetingId = [this] { return meetingId(); },
         .grantSettings = [this] { return m_grantSettings; },
         .room = [this] { return room(); },
         .setRemovedAt = [this](const std::optional<QDateTime> &at) { m_e2eeRemovedAt = at; },
         .publish = [this](const QByteArray &payload, const QString &topic,
                           const QStringList &to) { m_dataChannel->publishRaw(payload, topic, to, true, nullptr); },
         .tiles = [this] { return m_tileFeature->tileList(); },
         .deliverOpened =
             [this](const QByteArray &plain, const QString &sender, const QString &name, const QJsonObject &packet,
                    bool dispatch) { m_dataChannel->deliver(plain, QString(), sender, name, packet, dispatch); },
         .publishCamera = [this] { return m_localMedia->publishCamera(); },
         .rebuildTiles = [this] { m_tileFeature->rebuildTiles(); },
         .refreshParticipants = [this] { m_hostTools->refreshParticipants(); },
         .share = [this] { return shareController(); },
         .mediaSeatKept = [this] { return !m_connectUrl.isEmpty() && !m_connectToken.isEmpty(); },
         .reconnectMedia = [this](int ignoreDisconnectMs) { reconnectMedia(ignoreDisconnectMs); },
         .infoNotice = [this](const QString &text, int ms) { showNotice(text, ms, 0); }},
        {m_deps.clock, m_deps.frameCryptor, m_deps.uptimeMs}, this);
    for (auto signal : {&MeetingSession::cardsChanged, &MeetingSession::whoWhereChanged})
        connect(this, signal, m_encryption, &MeetingEncryption::refresh);
    // After the local media: the camera send plan is handed to them.
    m_tileFeature = new MeetingTiles(
        *m_localMedia, *m_deps.clock,
        {.inRoom = [this] { return inRoom(); },
         .isSample = [this] { return m_isSample; },
         .isHost = [this] { return isHost(); },
         .room = [this] { return room(); },
         .selfName = [this] { return selfName(); },
         .roomStart = [this] { return m_roomStart; },
         .roomClock = [this] { return m_roomInfo->clock(); },
         .window = [this]() -> MeetingWindowPort & { return *windowPort(); },
         .shareControl = [this] { return shareController(); },
         .multiShare = [this] { return m_hostTools->security().multiShare; },
         .notice = [this](const QString &text) { showNotice(text, 2500, noticeKind(text)); },
         .speak = [this](const QString &text) { emit announce(text, true); },
         .announce = [this](const QString &kind, const QString &text,
                            bool hostOnly) { a11yAnnounce(kind, text, hostOnly); },
         .peerJoined = [this](const QString &tileId) { m_policy->dmOnPeerJoined(tileId); },
         .attachInk = [this](MtViewerInk &ink) { ink.attach(this); }},
        this);
    watchDevices();
    m_events = new MtRoomEvents(this);
    connect(m_events, &MtRoomEvents::ready, this, &MeetingSession::drainEvents);
    // A background picture or video that cannot be used is named to the user.
    connect(&FxEngine::shared(), &FxEngine::noticeRaised, this, [this](const QString &text) { noticeFor(text, 5000); });
    m_recorder = new MeetingRecording(
        *this, *m_dialogs, *m_deps.clock,
        {.inRoom = [this] { return inRoom(); },
         .isHost = [this] { return isHost(); },
         .meetingId = [this] { return meetingId(); },
         .topic = [this] { return topic(); },
         .cloudRecording = [this] { return m_roomInfo->recording(); },
         .audioLeft = [this] { return m_localMedia->audioLeft(); },
         .sendRoomData = [this](const QString &type, const QVariantMap &fields,
                                const QStringList &to) { m_dataChannel->sendRoomData(type, fields, to); },
         .notice = [this](const QString &text, int ms) { noticeFor(text, ms); },
         .cue = [this](int cue) { sounds().play(cue, m_devices->speakerId()); }},
        this);
    m_hostTools = new MeetingHostTools(
        *m_tileFeature, *m_dialogs, *m_deps.clock,
        {.inRoom = [this] { return inRoom(); },
         .isHost = [this] { return isHost(); },
         .isSample = [this] { return m_isSample; },
         .meetingId = [this] { return meetingId(); },
         .selfName = [this] { return selfName(); },
         .micLive = [this] { return m_localMedia->micOn() && !m_localMedia->audioLeft(); },
         .camOn = [this] { return m_localMedia->camOn(); },
         .sharingScreen = [this] { return m_room && m_room->localParticipant().firstScreenSharePublication(); },
         .hands = [this]() -> const QSet<QString> & { return m_reactions->hands(); },
         .panel = [this] { return m_chatFeature->panel(); },
         .setPanel = [this](MtPanel panel) { m_chatFeature->setPanel(panel); },
         .notice = [this](const QString &text) { showNotice(text, 2500, noticeKind(text)); },
         .waitingChime = [this] { sounds().play(MtSounds::Waiting, m_devices->speakerId()); },
         .announceWaiters = [this](const QList<QPair<QString, QString>> &before,
                                   const QList<QPair<QString, QString>> &after) {
             windowPort()->a11yOnWaiting(before, after);
         },
         .dropChatRecipient = [this] { dropChatRecipient(); }},
        this);
    m_policy = new MeetingPolicy(
        {.inRoom = [this] { return inRoom(); },
         .isHost = [this] { return isHost(); },
         .meetingId = [this] { return meetingId(); },
         .clock = [this] { return m_roomInfo->clock(); },
         .grantSettings = [this] { return m_grantSettings; },
         .recMeta = [this] { return m_recorder->recMeta(); },
         .tiles = [this] { return m_tileFeature->tileList(); },
         .reactOnly = [this] { return m_reactions->allowed(); },
         .setReactOnly = [this](const QStringList &only) { m_reactions->setAllowed(only); },
         .security = [this] { return m_hostTools->security(); },
         .setSecurity = [this](const MtSecurity &security) { m_hostTools->setSecurity(security); },
         .dropChatRecipient = [this] { dropChatRecipient(); },
         .refreshParticipants = [this] { m_hostTools->refreshParticipants(); }},
        this);
    initDataSide();
    setPhase(shellPhase(m_mtPhase.kind));
    m_prejoin = MeetingMediaHosts::makePrejoin(*this);
}

MeetingSession::~MeetingSession()
{
    // The window's behaviour reads the session; it goes first.
    m_window.reset();
    // The link calls back into the session; it goes first.
    disconnect(this, nullptr, m_encryption, nullptr);
    m_encryption->dropLink();
    m_events->finish();
    if (m_room)
        m_room->removeDelegate(m_events);
    if (current() == this)
        ShLiveMeeting::setCurrent(nullptr);
}

MeetingSession *MeetingSession::current()
{
    return qobject_cast<MeetingSession *>(ShLiveMeeting::current());
}

void MeetingSession::setMtPhase(const MtPhase &phase)
{
    if (m_mtPhase == phase)
        return;
    m_mtPhase = phase;
    setPhase(shellPhase(phase.kind));
    emit cardsChanged();
}

void MeetingSession::after(int ms, std::function<void()> work)
{
    // The timer lives as long as the session; work checks what it needs when it fires.
    m_pending.push_back(m_deps.clock->schedule(ms, false, std::move(work)));
}

void MeetingSession::start()
{
    if (m_joinGen != 0 || m_isSample)
        return;
    m_joinGen = 1;
    ShLiveMeeting::setCurrent(this);
    const QString as = m_isHost ? QStringLiteral("host") : QStringLiteral("participant");
    TdxLog::line(QStringLiteral("meeting: window opened (") + as + u')');
    const auto &token = AppState::shared().token();
    const bool signedIn = token && !token->isEmpty();
    MtRun::begin(QStringLiteral("meeting window opened as ") + as +
                 (signedIn ? QStringLiteral(", signed in") : QStringLiteral(", guest")) + QStringLiteral(", mic ") +
                 (join().micOn ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(", camera ") +
                 (join().camOn ? QStringLiteral("on") : QStringLiteral("off")));
    windowPort()->startShortcuts();
    // The card shows for a host and for a join that asks for the camera, unless turned off.
    if (SettingsStore::shared().boolValue(QStringLiteral("showPreview"), true) && (join().asHost || join().camOn))
        m_prejoin->openPrejoin();
    else
        beginJoin();
}

void MeetingSession::setWindow(std::unique_ptr<MeetingWindowPort> window)
{
    m_window = std::move(window);
    emit windowChanged();
}

bool MeetingSession::isSignedIn() const
{
    const auto &token = AppState::shared().token();
    return token && !token->isEmpty();
}

QString MeetingSession::selfName() const
{
    if (!m_isHost && !m_joinName.isEmpty())
        return m_joinName;
    if (!m_isHost && !join().displayName.isEmpty())
        return join().displayName;
    const auto &user = AppState::shared().user();
    if (user && !user->name.isEmpty())
        return user->name;
    if (!join().displayName.isEmpty())
        return join().displayName;
    return QStringLiteral("You");
}

void MeetingSession::goHome()
{
    m_prejoin->stopPreview();
    if (ShLiveMeeting::current() == this)
        ShLiveMeeting::setCurrent(nullptr);
    windowPort()->stopShortcuts();
    MtRun::step(QStringLiteral("leave: back to Home"));
    if (AppState::shared().route().isMeeting())
        AppState::shared().endMeeting();
}

tandro::room::MediaDevices &MeetingSession::mediaDevices() const
{
    return m_deps.audio ? m_deps.audio->devices() : tandro::room::MediaDevices::shared();
}

tandro::room::AudioDeviceManager &MeetingSession::audioManager() const
{
    return m_deps.audio ? *m_deps.audio : tandro::room::AudioDeviceManager::shared();
}

void MeetingSession::watchDevices()
{
    // A device plugged in or out shows in the open lists at once.
    connect(&audioManager(), &tandro::room::AudioDeviceManager::devicesChanged, this, [this] {
        using K = MtPhase::Kind;
        if (m_leaving || !(m_mtPhase.is(K::Room) || m_mtPhase.is(K::Prejoin) || m_mtPhase.is(K::Waiting)))
            return;
        refreshDevices();
    });
}

QCoro::Task<> MeetingSession::refreshDevices()
{
    if (m_isSample)
        co_return;
    co_await m_devices->refresh();
}

void MeetingSession::drainEvents()
{
    QPointer<MeetingSession> self(this);
    for (const MtRoomEvent &event : m_events->take()) {
        if (!self)
            return;
        handle(event);
        emit roomEvent(event);
    }
}

// ---- The room's one-second tick and the room information's first arrival ----

void MeetingSession::tickRoomTimer()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    QPointer<MeetingSession> self(this);
    const QDateTime now = m_deps.clock->now();
    m_roomInfo->advanceClock();
    if (m_connectingCard && m_roomStart.isValid() && m_roomStart.secsTo(now) > 30)
        set(m_connectingCard, false, &MeetingSession::cardsChanged);
    m_roomInfo->syncVolBanner();
    m_reactions->pruneFloats();
    netLossTick();
    syncAudioPrefs(false);
    if (!self || !m_mtPhase.is(MtPhase::Kind::Room))
        return;
    if (m_roomInfo->clock() % 5 == 0)
        m_roomInfo->reloadPrefs();
    m_localMedia->syncVideoFx();
    if (room())
        m_stats->tick(*room(), m_connectUrl, double(QDeadlineTimer::current().deadline()));
    m_recorder->recSyncLocal();
    windowPort()->layoutBeaconTick();
    windowPort()->tick();
    hooks().a11yDimSync();
    if (!self)
        return;
    m_policy->dmEntryTick();
    if (self)
        windowPort()->secondTick();
}

void MeetingSession::onRoomInfo(bool recording)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    set(m_connectingCard, false, &MeetingSession::cardsChanged);
    m_roomInfo->onRoomInfo(recording);
}

void MeetingSession::onFirstRoomInfo()
{
    QStringList only;
    if (m_grantSettings) {
        const QJsonValue allowed = m_grantSettings->value(QStringLiteral("reactionsAllowed"));
        if (allowed.isArray()) {
            for (const QJsonValue &v : allowed.toArray()) {
                if (v.isString())
                    only.append(v.toString());
            }
            if (only.isEmpty()) {
                MtSecurity s = m_hostTools->security();
                s.allowReactions = false;
                m_hostTools->setSecurity(s);
            }
        }
    }
    m_reactions->setAllowed(only);
    m_policy->dmOnFirstRoomInfo();
}

// ---- What the meeting's parts share: the sound cues and the spoken alerts ----

MtSounds &MeetingSession::sounds() const
{
    return m_deps.sounds ? *m_deps.sounds : MtSounds::shared();
}

void MeetingSession::a11yAnnounce(const QString &kind, const QString &text, bool hostOnly)
{
    if (text.isEmpty() || (hostOnly && !m_isHost))
        return;
    if (!SettingsStore::shared().boolValue(QStringLiteral("accessibility.alert.") + kind, true))
        return;
    emit announce(text, false);
    windowPort()->a11ySay(text, true);
}


// ---- Host tools: the pending dialog's primary answer, and what the switches change elsewhere.
void MeetingSession::dialogPrimaryShown(bool check, const QString &text)
{
    if (m_dialogs->dialog())
        dialogPrimary(*m_dialogs->dialog(), check, text);
}

void MeetingSession::dialogPrimary(const MtDialog &dialog, bool check, const QString &text)
{
    // A copy: `dialog` may be the one being closed.
    const MtDialog shown = dialog;
    auto noteAction = m_dialogs->takeNoteAction();
    m_dialogs->setDialog(std::nullopt);
    if (m_hostTools->dialogPrimary(shown, check, text))
        return;
    switch (std::get<MtDialog::Plain>(shown.kind)) {
    case MtDialog::Plain::AskUnmute:
        if (m_mtPhase.is(MtPhase::Kind::Room) && !m_localMedia->micOn() && !m_localMedia->audioLeft()) {
            m_localMedia->setUnmuteAsked(true);
            m_localMedia->toggleMic();
        }
        break;
    case MtDialog::Plain::E2eeSwitchOn:
        m_encryption->modeSend(true);
        break;
    case MtDialog::Plain::RecConfirm:
        m_recorder->recConfirmAnswer(true);
        break;
    case MtDialog::Plain::Note:
        if (noteAction)
            noteAction();
        break;
    case MtDialog::Plain::MuteAll:
        break;
    }
}

void MeetingSession::dropChatRecipient()
{
    m_chatFeature->clearTo();
}
// ---- end of the host tools block.
