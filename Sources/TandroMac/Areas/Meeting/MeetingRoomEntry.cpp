// Room entry and the media connection with its watchdog.
#include "MeetingSession.h"
#include "MeetingSessionState.h"
#include "MtShared.h"


#include "MtJson.h"
#include "MtOnce.h"
#include "MtRoomEvents.h"
#include "MtRoomFactory.h"
#include "MtRun.h"

#include "AudioDeviceManager.h"
#include "MediaDevices.h"
#include "TdxLog.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

namespace {

using MtShared::kNoMediaToken;

// Takes a join grant to a connected room. enterRoom checks the address and token, resets the
// per-room state, moves the phase to Room and awaits connectMedia, which makes the client,
// connects it under a watchdog and then brings up devices, room information, encryption and our
// own audio and video in that order. Leaving or a newer connect can happen during an await, so the
// session, the room and the phase are checked again before work goes on. reconnectMedia closes the
// link and runs connectMedia again with the kept address and token.
bool mediaScheme(const QString &url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
}

tandro::room::RoomOptions roomOptions()
{
    tandro::room::RoomOptions options;
    options.adaptiveStream = false;
    options.dynacast = false;
    options.stopLocalTrackOnUnpublish = true;
    options.suspendLocalVideoInBackground = true;
    options.reportRemoteTrackStatistics = false;
    options.singlePeerConnection = false;
    options.defaultScreenShareCapture.dimensions = {1920, 1080};
    options.defaultScreenShareCapture.fps = 30;
    options.defaultScreenShareCapture.showCursor = true;
    options.defaultScreenShareCapture.appAudio = false;
    options.defaultScreenShareCapture.includeCurrentApplication = false;
    return options;
}

} // namespace

QString MeetingSession::jwtIdentity(const QString &token)
{
    // The identity is read from the middle one of the token's parts. Fewer than three parts, or a
    // payload that is not a JSON object, give an empty string.
    const QStringList pieces = token.split(u'.', Qt::KeepEmptyParts);
    if (pieces.size() < 3)
        return {};
    QString payload = pieces.at(1);
    // Tokens of this kind use the URL form of Base64 without padding, while fromBase64 expects the
    // standard alphabet by default. The loop fills up to a multiple of four: a payload of 10
    // characters gets two equals signs.
    payload.replace(u'-', u'+').replace(u'_', u'/');
    while (payload.size() % 4 != 0)
        payload.append(u'=');
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromBase64(payload.toLatin1()));
    return doc.isObject() ? MtJson::str(doc.object(), QStringLiteral("identity")) : QString();
}

QCoro::Task<> MeetingSession::State::enterRoom(QJsonObject grant, QString fallbackTopic)
{
    const QString url = MtJson::str(grant, QStringLiteral("url"));
    const QString token = MtJson::str(grant, QStringLiteral("token"));
    // Only a media server address is ever connected to.
    if (url.isEmpty() || token.isEmpty() || !mediaScheme(url)) {
        MtRun::step(url.isEmpty() || token.isEmpty()
                        ? QStringLiteral("join: the answer carried no media address or token")
                        : QStringLiteral("join: the answer's media address is not a ws:// or wss:// address"));
        session.setMtPhase(MtPhase::failed(kNoMediaToken));
        co_return;
    }
    // Only the host name goes into the log, not the full address or the token.
    const QString host = QUrl(url).host();
    MtRun::step(QStringLiteral("join: accepted - opening the room on ") +
                (host.isEmpty() ? QStringLiteral("an unreadable address") : host));
    chatToken = MtJson::str(grant, QStringLiteral("chatToken"));
    chatIdentity = jwtIdentity(chatToken);
    roomJoinUrl = MtJson::str(grant, QStringLiteral("joinUrl"));
    // A passcode in the grant wins for host and guest alike. Without one, a host has none, and a
    // guest keeps pendingPass only up to 12 characters; from 13 on it is cleared.
    QString pass = isHost ? QString() : pendingPass;
    const QString grantPass = MtJson::str(grant, QStringLiteral("passcode"));
    if (!grantPass.isEmpty())
        pass = grantPass;
    else if (pendingPass.size() >= 13)
        pass.clear();
    features->hostTools->setRoomPass(pass);
    QString title = MtJson::str(grant, QStringLiteral("topic"));
    if (title.isEmpty())
        title = session.join().title;
    if (title.isEmpty())
        title = fallbackTopic;
    // The invite link follows the grant's link and passcode too.
    topic = title;
    // Sent only after the passcode, the join link and the topic are stored, so that listeners read
    // the new room's values.
    emit session.whoWhereChanged();
    endingForAll = false;
    netLostAt.reset();
    cards->setNetServerAway(false);
    cards->setNetCard(false);
    // The room's own state starts afresh.
    features->tiles->onRoomEntry();
    features->dialogs->setMenu(std::nullopt);
    features->roomInfo->onRoomEntry();
    features->localMedia->setAudioLeft(false);
    {
        MtSecurity security = features->hostTools->security();
        // A guest starts with these permissions open, whatever the last room left behind, while a
        // host keeps the values already set. The policy step of the first room information can
        // still change them.
        if (!isHost) {
            security.allowChat = true;
            security.allowShare = true;
            security.allowUnmute = true;
            security.allowRename = true;
        }
        security.allowVideo = true;
        security.multiShare = false;
        security.shareTakeover = false;
        features->hostTools->setSecurity(security);
    }
    // Set before the phase becomes Room, because the clock's checks and the meeting length measure
    // from it. It marks our entry, not the moment the media connects.
    roomStart = deps.clock->now();
    features->policy->onRoomEntry();
    dataOnRoomEntry();
    session.setMtPhase(MtPhase::of(MtPhase::Kind::Room));
    session.windowPort()->enterRoom();
    features->tiles->b4EnterRoom();
    // A new room forgets the gate's drops and the window's memory of the last one.
    features->encryption->resetGateDrops();
    session.windowPort()->resetRoomMemory();
    cards->setWelcome(true);
    cards->setConnecting(true);
    QPointer<MeetingSession> self(&session);
    after(2500, [self] {
        if (self)
            self->m_d->cards->setWelcome(false);
    });
    features->tiles->rebuildTiles();
    // Kept for runReconnectMedia, which connects again without asking for a new grant.
    connectUrl = url;
    connectToken = token;
    co_await connectMedia(url, token);
}

QCoro::Task<> MeetingSession::State::connectMedia(QString url, QString token)
{
    QPointer<MeetingSession> self(&session);
    features->encryption->beforeConnect();
    // The old client is detached before it is replaced, so its late events no longer reach the
    // session.
    if (room)
        room->removeDelegate(events);
    room = deps.rooms ? deps.rooms->makeRoom(url) : nullptr;
    if (!room) {
        MtRun::step(QStringLiteral("connect: no room client for this address"));
        session.setMtPhase(MtPhase::failed(QStringLiteral("Join was accepted but media could not be established.")));
        co_return;
    }
    room->addDelegate(events);
    mediaConnecting = true;
    // Stays on until our own audio and video have been published or the attempt has ended. The
    // early returns below therefore clear it, except where the session is gone or a newer connect
    // has taken over.
    avSettling = true;
    QElapsedTimer elapsed;
    elapsed.start();
    tandro::room::RoomOptions options = roomOptions();
    features->micMode->prepareRoom(options);
    // The encryption part needs the room object, which is why the client is made before the
    // options are complete. They must be complete here, since connect takes them.
    options.e2ee = features->encryption->roomOptions(*room);
    MtRun::step(options.e2ee ? QStringLiteral("connect: starting (frame encryption prepared)")
                             : QStringLiteral("connect: starting"));
    runWatchConnect();
    tandro::room::RoomClient *client = room.get();
    // The QPointer shows whether this client was destroyed during the await, and the comparison
    // with room shows whether another has taken its place. Both are needed before the result is
    // used.
    const QPointer<tandro::room::RoomClient> connecting(client);
    const auto result = co_await client->connect(url, token, options);
    // A newer connect replaced this room while it connected (the encryption mode changed): that
    // one carries the meeting on.
    if (!self || !connecting || room.get() != client)
        co_return;
    if (!result) {
        avSettling = false;
        // A connect that fails while the user is leaving, or while a reconnect closes it on
        // purpose, is expected, so no failure is shown.
        if (leaving) {
            mediaConnecting = false;
            co_return;
        }
        TdxLog::line(QStringLiteral("meeting: could not connect - ") + MtRun::describe(result.error()));
        MtRun::step(QStringLiteral("connect: failed after ") + QString::number(elapsed.elapsed()) +
                    QStringLiteral(" ms"));
        const QString text = MtRun::connectFailureText(result.error());
        // Held through the tear-down so that code testing the flag takes this for a leave in
        // progress. It is cleared only after the failed phase is set.
        leaving = true;
        co_await tearDown();
        if (!self)
            co_return;
        session.setMtPhase(MtPhase::failed(text));
        mediaConnecting = false;
        leaving = false;
        co_return;
    }
    mediaConnecting = false;
    // The connect succeeded although leaving had begun meanwhile, so the new link has to be closed
    // again.
    if (leaving) {
        avSettling = false;
        co_await runDisconnectCapped(kDisconnectCapSeconds);
        co_return;
    }
    TdxLog::line(QStringLiteral("meeting: media connect ok in ") + QString::number(elapsed.elapsed()) +
                 QStringLiteral(" ms"));
    const QString me = room->localParticipant().identity();
    MtRun::step(QStringLiteral("connect: connected as ") + (me.isEmpty() ? QStringLiteral("?") : me) +
                QStringLiteral(", ") + QString::number(room->remoteParticipants().size()) +
                QStringLiteral(" participant(s) already here"));
    features->devices->applySaved();
    co_await features->devices->refresh();
    if (!self)
        co_return;
    MtRun::step(QStringLiteral("devices: ") + QString::number(features->devices->mics().size()) +
                QStringLiteral(" microphone(s), ") + QString::number(features->devices->speakers().size()) +
                QStringLiteral(" speaker(s), ") + QString::number(features->devices->cameras().size()) +
                QStringLiteral(" camera(s)"));
    // Leaving can begin while the devices are refreshed. Without this check the second timer and
    // the meter would start for a room that is being closed.
    if (leaving || !mtPhase.is(MtPhase::Kind::Room)) {
        avSettling = false;
        co_return;
    }
    features->tiles->rebuildTiles();
    // The current state is passed in by hand, so the policy step and a recording already under way
    // are handled without waiting for an event from the room.
    onRoomInfo(room->isRecording());
    features->roomInfo->startSecondTimer();
    session.windowPort()->afterConnect();
    // The meter is the session's own child: it never outlives its host.
    features->micMeter->attach(*hosts, audioManager());
    dataOnConnected();
    // Awaited before publishInitialAv, so our own audio and video go out only once the encryption
    // step is done.
    co_await features->encryption->afterConnect();
    if (!self)
        co_return;
    if (leaving || !mtPhase.is(MtPhase::Kind::Room)) {
        avSettling = false;
        co_return;
    }
    co_await features->localMedia->publishInitialAv();
    if (!self)
        co_return;
    avSettling = false;
    if (leaving || !mtPhase.is(MtPhase::Kind::Room))
        co_return;
    features->tiles->rebuildTiles();
    features->hostTools->refreshParticipants();
    features->roomInfo->runRoomLine(QStringLiteral("room after our own publish"));
    features->roomInfo->runHealthLater();
    features->recorder->onConnected();
    // The home screen's "share after connect" is taken by the first connection, controller or not.
    if (session.takeShareOnConnect() && shareController) {
        // A share that is already running is stopped here; a new one is started only if the host
        // tools allow it.
        if (shareController->isSharing())
            shareController->stop();
        else if (features->hostTools->shareStartAllowed())
            shareController->pickAndStart();
    }
}

void MeetingSession::State::runWatchConnect()
{
    QPointer<MeetingSession> self(&session);
    const int gen = joinGen;
    // The two numbers tie the timer to this one attempt. If attempt 1 is replaced by attempt 2,
    // the timer of 1 finds a different number and does nothing, and attempt 2 has its own full
    // waiting time.
    const int attempt = ++connectAttempt;
    after(kConnectWatchMs, [self, gen, attempt] {
        if (!self || !self->m_d->mediaConnecting || self->m_d->joinGen != gen || self->m_d->connectAttempt != attempt ||
            self->m_d->leaving || !self->m_d->room)
            return;
        MtRun::step(QStringLiteral("connect: still not connected after 45 s - closing the attempt"));
        // The pending connect then fails and takes the failure road.
        self->m_d->room->disconnect();
    });
}

QCoro::Task<> MeetingSession::State::runDisconnectCapped(double seconds)
{
    QPointer<MeetingSession> self(&session);
    QElapsedTimer elapsed;
    elapsed.start();
    // With no room, or one already disconnected, there is no finish to wait for, so this returns
    // at once.
    if (!room || room->connectionState() == tandro::room::ConnectionState::Disconnected) {
        MtRun::step(QStringLiteral("leave: media disconnected in ") + QString::number(elapsed.elapsed()) +
                    QStringLiteral(" ms"));
        co_return;
    }
    // Whichever ends first, the disconnect or the cap, lets the caller go on; the other is dropped.
    auto once = std::make_shared<MtOnce>();
    // The disconnect runs on its own, beside the cap. The MtOnce is shared by pointer, so it still
    // exists for the side that finishes last, even after the caller has gone on.
    [](tandro::room::RoomClient *room, std::shared_ptr<MtOnce> once) -> QCoro::Task<> {
        co_await room->disconnect();
        once->finish(true);
    }(room.get(), once);
    std::unique_ptr<MtTimer> cap;
    // The disconnect may have finished already, before anyone listens. Its signal would then be
    // past, and waiting for it would not end.
    if (!once->taken()) {
        // A cap of 1.5 seconds becomes 1500 ms. A result of false means the cap came first, which
        // the line below reports as leaving anyway.
        cap = deps.clock->schedule(int(seconds * 1000), false, [once] { once->finish(false); });
        co_await qCoro(once.get(), &MtOnce::finished);
        if (!self)
            co_return;
    }
    MtRun::step(once->result() ? QStringLiteral("leave: media disconnected in ") + QString::number(elapsed.elapsed()) +
                                     QStringLiteral(" ms")
                               : QStringLiteral("leave: the media disconnect did not finish in ") +
                                     QString::number(elapsed.elapsed()) + QStringLiteral(" ms - leaving anyway"));
}

// A change of the encryption mode: the media connect again on the kept seat.
void MeetingSession::State::reconnectMedia(int ignoreDisconnectMs)
{
    // Marks the coming disconnect as intended: with this flag set, the watchdog does nothing and a
    // connect still under way ends without showing a failure. runReconnectMedia clears it again.
    leaving = true;
    ignoreDisconnectUntil = deps.clock->now().addMSecs(ignoreDisconnectMs);
    cards->setConnecting(true);
    // On the next turn: the caller may be inside a call of the link this stops.
    QTimer::singleShot(0, &session, [this] { runReconnectMedia(); });
}

QCoro::Task<> MeetingSession::State::runReconnectMedia()
{
    QPointer<MeetingSession> self(&session);
    features->encryption->stop();
    if (room) {
        tandro::room::RoomClient *client = room.get();
        co_await client->disconnect();
        if (!self)
            co_return;
    }
    // Must be cleared before the new connect, since connectMedia takes the set flag for a leave
    // and would close the link it had just opened.
    leaving = false;
    // The meeting can end during the disconnect, so the media is connected again only while the
    // room phase still holds.
    if (mtPhase.is(MtPhase::Kind::Room))
        co_await connectMedia(connectUrl, connectToken);
}
