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
    const QStringList pieces = token.split(u'.', Qt::KeepEmptyParts);
    if (pieces.size() < 3)
        return {};
    QString payload = pieces.at(1);
    payload.replace(u'-', u'+').replace(u'_', u'/');
    while (payload.size() % 4 != 0)
        payload.append(u'=');
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromBase64(payload.toLatin1()));
    return doc.isObject() ? MtJson::str(doc.object(), QStringLiteral("identity")) : QString();
}

QCoro::Task<> MeetingSession::enterRoom(QJsonObject grant, QString fallbackTopic)
{
    const QString url = MtJson::str(grant, QStringLiteral("url"));
    const QString token = MtJson::str(grant, QStringLiteral("token"));
    // Only a media server address is ever connected to.
    if (url.isEmpty() || token.isEmpty() || !mediaScheme(url)) {
        MtRun::step(url.isEmpty() || token.isEmpty()
                        ? QStringLiteral("join: the answer carried no media address or token")
                        : QStringLiteral("join: the answer's media address is not a ws:// or wss:// address"));
        setMtPhase(MtPhase::failed(kNoMediaToken));
        co_return;
    }
    const QString host = QUrl(url).host();
    MtRun::step(QStringLiteral("join: accepted - opening the room on ") +
                (host.isEmpty() ? QStringLiteral("an unreadable address") : host));
    m_d->chatToken = MtJson::str(grant, QStringLiteral("chatToken"));
    m_d->chatIdentity = jwtIdentity(m_d->chatToken);
    m_d->roomJoinUrl = MtJson::str(grant, QStringLiteral("joinUrl"));
    QString pass = m_d->isHost ? QString() : m_d->pendingPass;
    const QString grantPass = MtJson::str(grant, QStringLiteral("passcode"));
    if (!grantPass.isEmpty())
        pass = grantPass;
    else if (m_d->pendingPass.size() >= 13)
        pass.clear();
    m_d->hostTools->setRoomPass(pass);
    QString title = MtJson::str(grant, QStringLiteral("topic"));
    if (title.isEmpty())
        title = join().title;
    if (title.isEmpty())
        title = fallbackTopic;
    // The invite link follows the grant's link and passcode too.
    m_d->topic = title;
    emit whoWhereChanged();
    m_d->endingForAll = false;
    m_d->netLostAt.reset();
    m_d->cards->setNetServerAway(false);
    m_d->cards->setNetCard(false);
    // The room's own state starts afresh.
    m_d->tileFeature->onRoomEntry();
    m_d->dialogs->setMenu(std::nullopt);
    m_d->roomInfo->onRoomEntry();
    m_d->localMedia->setAudioLeft(false);
    {
        MtSecurity security = this->hostToolsFeature()->security();
        if (!m_d->isHost) {
            security.allowChat = true;
            security.allowShare = true;
            security.allowUnmute = true;
            security.allowRename = true;
        }
        security.allowVideo = true;
        security.multiShare = false;
        security.shareTakeover = false;
        m_d->hostTools->setSecurity(security);
    }
    m_d->roomStart = m_d->deps.clock->now();
    m_d->policy->onRoomEntry();
    dataOnRoomEntry();
    setMtPhase(MtPhase::of(MtPhase::Kind::Room));
    windowPort()->enterRoom();
    m_d->tileFeature->b4EnterRoom();
    // A new room forgets the gate's drops and the window's memory of the last one.
    m_d->encryption->resetGateDrops();
    windowPort()->resetRoomMemory();
    m_d->cards->setWelcome(true);
    m_d->cards->setConnecting(true);
    QPointer<MeetingSession> self(this);
    m_d->after(2500, [self] {
        if (self)
            self->m_d->cards->setWelcome(false);
    });
    m_d->tileFeature->rebuildTiles();
    m_d->connectUrl = url;
    m_d->connectToken = token;
    co_await connectMedia(url, token);
}

QCoro::Task<> MeetingSession::connectMedia(QString url, QString token)
{
    QPointer<MeetingSession> self(this);
    m_d->encryption->beforeConnect();
    if (m_d->room)
        m_d->room->removeDelegate(m_d->events);
    m_d->room = m_d->deps.rooms ? m_d->deps.rooms->makeRoom(url) : nullptr;
    if (!m_d->room) {
        MtRun::step(QStringLiteral("connect: no room client for this address"));
        setMtPhase(MtPhase::failed(QStringLiteral("Join was accepted but media could not be established.")));
        co_return;
    }
    m_d->room->addDelegate(m_d->events);
    m_d->mediaConnecting = true;
    m_d->avSettling = true;
    QElapsedTimer elapsed;
    elapsed.start();
    tandro::room::RoomOptions options = roomOptions();
    m_d->micMode->prepareRoom(options);
    options.e2ee = m_d->encryption->roomOptions(*m_d->room);
    MtRun::step(options.e2ee ? QStringLiteral("connect: starting (frame encryption prepared)")
                             : QStringLiteral("connect: starting"));
    runWatchConnect();
    tandro::room::RoomClient *room = m_d->room.get();
    const QPointer<tandro::room::RoomClient> connecting(room);
    const auto result = co_await room->connect(url, token, options);
    // A newer connect replaced this room while it connected (the encryption mode changed): that
    // one carries the meeting on.
    if (!self || !connecting || m_d->room.get() != room)
        co_return;
    if (!result) {
        m_d->avSettling = false;
        if (m_d->leaving) {
            m_d->mediaConnecting = false;
            co_return;
        }
        TdxLog::line(QStringLiteral("meeting: could not connect - ") + MtRun::describe(result.error()));
        MtRun::step(QStringLiteral("connect: failed after ") + QString::number(elapsed.elapsed()) +
                    QStringLiteral(" ms"));
        const QString text = MtRun::connectFailureText(result.error());
        m_d->leaving = true;
        co_await tearDown();
        if (!self)
            co_return;
        setMtPhase(MtPhase::failed(text));
        m_d->mediaConnecting = false;
        m_d->leaving = false;
        co_return;
    }
    m_d->mediaConnecting = false;
    if (m_d->leaving) {
        m_d->avSettling = false;
        co_await runDisconnectCapped(kDisconnectCapSeconds);
        co_return;
    }
    TdxLog::line(QStringLiteral("meeting: media connect ok in ") + QString::number(elapsed.elapsed()) +
                 QStringLiteral(" ms"));
    const QString me = m_d->room->localParticipant().identity();
    MtRun::step(QStringLiteral("connect: connected as ") + (me.isEmpty() ? QStringLiteral("?") : me) +
                QStringLiteral(", ") + QString::number(m_d->room->remoteParticipants().size()) +
                QStringLiteral(" participant(s) already here"));
    m_d->devices->applySaved();
    co_await m_d->devices->refresh();
    if (!self)
        co_return;
    MtRun::step(QStringLiteral("devices: ") + QString::number(m_d->devices->mics().size()) +
                QStringLiteral(" microphone(s), ") + QString::number(m_d->devices->speakers().size()) +
                QStringLiteral(" speaker(s), ") + QString::number(m_d->devices->cameras().size()) +
                QStringLiteral(" camera(s)"));
    if (m_d->leaving || !m_d->mtPhase.is(MtPhase::Kind::Room)) {
        m_d->avSettling = false;
        co_return;
    }
    m_d->tileFeature->rebuildTiles();
    onRoomInfo(m_d->room->isRecording());
    m_d->roomInfo->startSecondTimer();
    windowPort()->afterConnect();
    // The meter is the session's own child: it never outlives its host.
    m_d->micMeter->attach(*m_d->hosts, m_d->audioManager());
    dataOnConnected();
    co_await m_d->encryption->afterConnect();
    if (!self)
        co_return;
    if (m_d->leaving || !m_d->mtPhase.is(MtPhase::Kind::Room)) {
        m_d->avSettling = false;
        co_return;
    }
    co_await m_d->localMedia->publishInitialAv();
    if (!self)
        co_return;
    m_d->avSettling = false;
    if (m_d->leaving || !m_d->mtPhase.is(MtPhase::Kind::Room))
        co_return;
    m_d->tileFeature->rebuildTiles();
    m_d->hostTools->refreshParticipants();
    m_d->roomInfo->runRoomLine(QStringLiteral("room after our own publish"));
    m_d->roomInfo->runHealthLater();
    m_d->recorder->onConnected();
    // The home screen's "share after connect" is taken by the first connection, controller or not.
    if (takeShareOnConnect() && m_d->shareController) {
        if (m_d->shareController->isSharing())
            m_d->shareController->stop();
        else if (m_d->hostTools->shareStartAllowed())
            m_d->shareController->pickAndStart();
    }
}

void MeetingSession::runWatchConnect()
{
    QPointer<MeetingSession> self(this);
    const int gen = m_d->joinGen;
    const int attempt = ++m_d->connectAttempt;
    m_d->after(kConnectWatchMs, [self, gen, attempt] {
        if (!self || !self->m_d->mediaConnecting || self->m_d->joinGen != gen || self->m_d->connectAttempt != attempt ||
            self->m_d->leaving || !self->m_d->room)
            return;
        MtRun::step(QStringLiteral("connect: still not connected after 45 s - closing the attempt"));
        // The pending connect then fails and takes the failure road.
        self->m_d->room->disconnect();
    });
}

QCoro::Task<> MeetingSession::runDisconnectCapped(double seconds)
{
    QPointer<MeetingSession> self(this);
    QElapsedTimer elapsed;
    elapsed.start();
    if (!m_d->room || m_d->room->connectionState() == tandro::room::ConnectionState::Disconnected) {
        MtRun::step(QStringLiteral("leave: media disconnected in ") + QString::number(elapsed.elapsed()) +
                    QStringLiteral(" ms"));
        co_return;
    }
    // Whichever ends first, the disconnect or the cap, lets the caller go on; the other is dropped.
    auto once = std::make_shared<MtOnce>();
    [](tandro::room::RoomClient *room, std::shared_ptr<MtOnce> once) -> QCoro::Task<> {
        co_await room->disconnect();
        once->finish(true);
    }(m_d->room.get(), once);
    std::unique_ptr<MtTimer> cap;
    if (!once->taken()) {
        cap = m_d->deps.clock->schedule(int(seconds * 1000), false, [once] { once->finish(false); });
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
void MeetingSession::reconnectMedia(int ignoreDisconnectMs)
{
    m_d->leaving = true;
    m_d->ignoreDisconnectUntil = m_d->deps.clock->now().addMSecs(ignoreDisconnectMs);
    m_d->cards->setConnecting(true);
    // On the next turn: the caller may be inside a call of the link this stops.
    QTimer::singleShot(0, this, [this] { runReconnectMedia(); });
}

QCoro::Task<> MeetingSession::runReconnectMedia()
{
    QPointer<MeetingSession> self(this);
    m_d->encryption->stop();
    if (m_d->room) {
        tandro::room::RoomClient *room = m_d->room.get();
        co_await room->disconnect();
        if (!self)
            co_return;
    }
    m_d->leaving = false;
    if (m_d->mtPhase.is(MtPhase::Kind::Room))
        co_await connectMedia(m_d->connectUrl, m_d->connectToken);
}
