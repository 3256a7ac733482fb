#pragma once
// The session's own state, for its own .cpp files only. Members keep the session's order: they
// are dropped in reverse, the room and the window's behaviour before the session's children.

#include "MeetingSession.h"

#include "AudioDeviceManager.h"
#include "CaptionsController.h"
#include "MeetingJoin.h"
#include "MtAudioFx.h"
#include "MtB3.h"
#include "MtB5.h"
#include "MtCamTierPlan.h"
#include "MtClock.h"
#include "MtDevice.h"
#include "MtDialog.h"
#include "MtFloatReaction.h"
#include "MtMeetingValues.h"
#include "MtMenu.h"
#include "MtMiniModel.h"
#include "MtNotice.h"
#include "MtPhase.h"
#include "MtPolicy.h"
#include "MtRecord.h"
#include "MtRun.h"
#include "MtShareControl.h"
#include "MtSpoken.h"
#include "MtStats.h"
#include "MtTileList.h"
#include "RoomError.h"
#include "RoomTypes.h"
#include "ShareController.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class MtRoomEvents;

struct MeetingSession::State
{
    State(MeetingSession &session, MeetingHubs hubs, Deps deps, const MeetingJoin &join)
        : session(session)
        , hubs(hubs)
        , deps(std::move(deps))
        , topic(join.title)
        , isHost(join.asHost)
    {
    }

    // Sets a published field and tells its group when it changed.
    template <typename T> void set(T &field, const T &value, void (MeetingSession::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit(session.*changed)();
    }
    // The timer lives as long as the session; work checks what it needs when it fires.
    void after(int ms, std::function<void()> work)
    {
        pending.push_back(deps.clock->schedule(ms, false, std::move(work)));
    }
    tandro::room::AudioDeviceManager &audioManager() const { return deps.audio ? *deps.audio : hubs.audio(); }
    MeetingWindowPort &hooks() const { return window ? *window : *noWindow; }

    // The join (MeetingJoinFlow.cpp).
    void beginJoin();
    QCoro::Task<> startAsHost();
    // Into the room with the host's grant, from the host's start or from a join by ID that the
    // service answered as the host's own.
    QCoro::Task<> enterAsHost(QJsonObject grant, QString title);
    QCoro::Task<> joinById(QString passcode);
    void enterWaitingRoom(const QString &topic);
    void waitingText(const QJsonObject &answer);
    void waitPoll();
    void restartWaitPoll();
    // The room and its media connect (MeetingRoomEntry.cpp, MeetingRoomEvents.cpp).
    QCoro::Task<> enterRoom(QJsonObject grant, QString fallbackTopic);
    QCoro::Task<> connectMedia(QString url, QString token);
    void runWatchConnect();
    QCoro::Task<> runDisconnectCapped(double seconds);
    // A change of the encryption mode: the media connect again on the kept seat, without loss.
    void reconnectMedia(int ignoreDisconnectMs);
    QCoro::Task<> runReconnectMedia();
    // The room's events (MeetingRoomEvents.cpp).
    void onDisconnected(int code, const QString &message);
    void netLossTick();
    void drainEvents();
    // The room's one-second tick: the clock, then every part that keeps time by it.
    void tickRoomTimer();
    void onRoomInfo(bool recording);
    void onFirstRoomInfo();
    void watchDevices();
    // After a device change: the camera being sent moves to another when it went.
    void followCamera();
    // The features, after the tiles and the recording, and the data packets they take
    // (MeetingData.cpp).
    void makeFeatures();
    void routeDataPackets();
    void dataOnRoomEntry();
    void dataOnConnected();
    // The tear-down and the end cards (MeetingLeave.cpp).
    QCoro::Task<> tearDown();
    // On the next turn, tears down and then runs `then` if the session is still there.
    void afterTearDown(std::function<void(MeetingSession &)> then);
    void showStatus(MtStatusCard card);
    void statusCountdown();

    MeetingSession &session;
    // Made before the features, which ask it their questions; the last of the state to go.
    std::unique_ptr<Hosts> hosts;

    MeetingHubs hubs;
    Deps deps;
    std::unique_ptr<tandro::room::RoomClient> room;
    MtRoomEvents *events = nullptr;
    // One-shot timers still pending; dropped with the session.
    std::vector<std::unique_ptr<MtTimer>> pending;

    MtPhase mtPhase;
    QString topic;
    bool isHost = false;
    int joinGen = 0;
    // Numbers each media connect, so a watchdog closes only the attempt it watches.
    int connectAttempt = 0;
    bool leaving = false;
    bool mediaConnecting = false;
    bool avSettling = false;
    bool endingForAll = false;
    QString connectUrl;
    QString connectToken;
    QDateTime ignoreDisconnectUntil;
    QDateTime roomStart;
    std::optional<QDateTime> seatMovedAt;
    std::optional<QDateTime> e2eeRemovedAt;
    std::optional<QDateTime> netLostAt;
    bool giveFeedback = false;
    MeetingCards *cards = nullptr;

    std::optional<QJsonObject> grantSettings;
    QString roomJoinUrl;
    QString pendingPass;
    QString joinName;
    // The name the room gave this participant after a rename in the meeting; empty until then.
    QString roomName;
    QString waitId;
    MtRepeater waitTimer;
    bool waitPollBusy = false;
    QString chatToken;
    QString chatIdentity;

    MtPrejoin *prejoin = nullptr;
    MeetingWindowPort *noWindow = nullptr;
    std::unique_ptr<MeetingWindowPort> window;
    QPointer<CaptionsController> captionsController;

    bool isSample = false;
    QPointer<MtShareControl> shareController;

    // The features, made by the session and published as one object.
    MeetingFeatures *features = nullptr;
    // The statistics snapshot posted each second in the room.
    std::unique_ptr<MtStats> stats = std::make_unique<MtStats>();
    MtAppLink *appLink = nullptr;
};

#include "MeetingSessionHosts.h"
