#pragma once
// The live meeting of one meeting window: the join against the service (host seat, guest join,
// passcode, waiting room), the room connection, the room's events and the ways out. Published
// state notifies in groups that change together. Main thread; work that waits holds the
// session weakly and drops its result when the join generation, `leaving` or the phase moved on.

#include "CaptionsController.h"
#include "MtB3.h"
#include "MtClock.h"
#include "MtMiniModel.h"
#include "MtMeetingValues.h"
#include "MtNotice.h"
#include "MtPhase.h"
#include "MtPrejoin.h"
#include "MtRoomEvent.h"
#include "MtRun.h"
#include "MtStats.h"
#include "ShareController.h"

#include "MeetingRoomInfo.h"
#include "MeetingTiles.h"
#include "MtB5.h"
#include "MtAudioFx.h"
#include "MtMicLevel.h"
#include "MtSpoken.h"
#include "MtDevice.h"
#include "MtDialog.h"
#include "MtFloatReaction.h"
#include "MtMenu.h"
#include "MtPolicy.h"
#include "MtRecord.h"
#include "MeetingRecording.h"
#include "MeetingDevices.h"
#include "MeetingChat.h"
#include "MeetingDataChannel.h"
#include "MeetingReactions.h"
#include "MeetingDialogs.h"
#include "MeetingHostTools.h"
#include "MeetingPolicy.h"
#include "MeetingWindowPort.h"
#include "MtShareControl.h"
#include "MtTileList.h"

#include "MtCamTierPlan.h"
#include "RoomTypes.h"
#include "RoomError.h"

#include "ShLiveMeeting.h"

#include "MeetingEncryption.h"
#include "MeetingLocalMedia.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QUrl>
#include <QVariantList>

#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace tandro::room {
class AudioDeviceManager;
class FrameCryptor;
class MediaDevices;
class RemoteParticipant;
struct CameraCaptureOptions;
} // namespace tandro::room

class MtAppLink;
class MtAudioHardware;
class MtSounds;
class MtTileLayers;
class MtSendPlan;

class MtRoomEvents;
class ShListModel;
struct InputEvent;
class MtRoomFactory;
struct MtApiResult;

class MeetingSession : public ShLiveMeeting
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting window")
    Q_PROPERTY(QString failText READ failText NOTIFY cardsChanged)
    Q_PROPERTY(QString topic READ topic NOTIFY whoWhereChanged)
    Q_PROPERTY(bool isHost READ isHost NOTIFY whoWhereChanged)
    Q_PROPERTY(bool isSample READ isSample CONSTANT)
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY whoWhereChanged)
    Q_PROPERTY(int statusLeft READ statusLeft NOTIFY cardsChanged)
    Q_PROPERTY(int endCard READ endCard NOTIFY cardsChanged)
    Q_PROPERTY(bool connectingCard READ connectingCard NOTIFY cardsChanged)
    Q_PROPERTY(bool welcome READ welcome NOTIFY cardsChanged)
    Q_PROPERTY(bool netCard READ netCard NOTIFY cardsChanged)
    Q_PROPERTY(QString passError READ passError NOTIFY cardsChanged)
    Q_PROPERTY(QString waitTopic READ waitTopic NOTIFY waitChanged)
    Q_PROPERTY(QString waitHeadline READ waitHeadline NOTIFY waitChanged)
    Q_PROPERTY(QString waitStatus READ waitStatus NOTIFY waitChanged)
    Q_PROPERTY(bool waitStatusBad READ waitStatusBad NOTIFY waitChanged)
    Q_PROPERTY(bool waitSpin READ waitSpin NOTIFY waitChanged)
    Q_PROPERTY(QString waitLeaveLabel READ waitLeaveLabel NOTIFY waitChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(int noticeKind READ noticeKindShown NOTIFY noticeChanged)
    Q_PROPERTY(QString inviteLink READ inviteLink NOTIFY whoWhereChanged)
    // Tiles, speakers, devices, the room clock and the local media.
    Q_PROPERTY(MeetingTiles *tiles READ tilesFeature CONSTANT)
    Q_PROPERTY(MeetingDevices *devices READ devices CONSTANT)
    Q_PROPERTY(MeetingRoomInfo *roomInfo READ roomInfoFeature CONSTANT)
    // Data messages, chat, reactions, host tools, recording and encryption.
    Q_PROPERTY(MeetingDataChannel *dataChannel READ dataChannel CONSTANT)
    Q_PROPERTY(MeetingChat *chat READ chatFeature CONSTANT)
    Q_PROPERTY(MeetingReactions *reactions READ reactionsFeature CONSTANT)
    Q_PROPERTY(MeetingRecording *recorder READ recorder CONSTANT)
    Q_PROPERTY(MeetingEncryption *encryption READ encryption CONSTANT)
    Q_PROPERTY(MeetingHostTools *hostTools READ hostToolsFeature CONSTANT)
    Q_PROPERTY(MeetingPolicy *meetingPolicy READ policyFeature CONSTANT)
    // ---- In-room window behaviour (bars, keys, push-to-talk, gallery, mini window) ----
    // The window's behaviour; the view binds to it.
    Q_PROPERTY(MeetingWindowPort *window READ windowPort NOTIFY windowChanged)
    // The menus and dialogs.
    Q_PROPERTY(MeetingDialogs *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY whoWhereChanged)
    Q_PROPERTY(QString selfName READ selfName NOTIFY whoWhereChanged)
    // The end menus' "Give feedback": the feedback window opens once the meeting is left.
    Q_PROPERTY(bool giveFeedback READ giveFeedback NOTIFY giveFeedbackChanged)
    // ---- end of the window behaviour block ----

public:
    static constexpr int kWaitPollMs = 3000;
    static constexpr int kConnectWatchMs = 45000;
    static constexpr double kDisconnectCapSeconds = 4.0;

    struct Deps
    {
        MtClock *clock = &MtClock::system();
        MtRoomFactory *rooms = nullptr;
        // The devices the permission checks open; the process's own when not set.
        tandro::room::AudioDeviceManager *audio = nullptr;
        // The sound cues and the speaker's volume; the process's own when not set.
        MtSounds *sounds = nullptr;
        MtAudioHardware *hardware = nullptr;
        // The frame cryptor an end-to-end connection gives a room whose encryption manager has
        // none; AES-GCM with the shared key when not set.
        std::function<std::shared_ptr<tandro::room::FrameCryptor>()> frameCryptor;
        // Monotonic milliseconds the encryption core is timed by; the system's uptime when not set.
        std::function<qint64()> uptimeMs;
        // The app's link to its meetings; a session made without one has its own.
        MtAppLink *app = nullptr;
    };

    MeetingSession(const MeetingJoin &join, Deps deps, QObject *parent = nullptr);
    ~MeetingSession() override;

    // The meeting that started last and has not gone home.
    static MeetingSession *current();

    void start() override;
    bool inRoom() const override { return m_mtPhase.is(MtPhase::Kind::Room); }
    Q_INVOKABLE void leaveMeeting() override;
    Q_INVOKABLE void cancelJoin() override;
    Q_INVOKABLE void endForAll();
    bool giveFeedback() const { return m_giveFeedback; }
    // Flips the wish and keeps it for later meetings.
    Q_INVOKABLE void toggleGiveFeedback();
    Q_INVOKABLE void submitPasscode(const QString &typed);
    Q_INVOKABLE void goHome();

    // The join.
    void beginJoin();
    QCoro::Task<> startAsHost();
    QCoro::Task<> joinById(QString passcode);
    void onGrant(const QJsonObject &grant, bool host);
    void enterWaitingRoom(const QString &topic);
    void waitingText(const QJsonObject &answer);
    void waitPoll();
    void restartWaitPoll();

    // The room.
    QCoro::Task<> enterRoom(QJsonObject grant, QString fallbackTopic);
    QCoro::Task<> connectMedia(QString url, QString token);
    static QString jwtIdentity(const QString &token);
    void handle(const MtRoomEvent &event);
    void onDisconnected(int code, const QString &message);
    void netLossTick();
    // Keeps the microphone's processing in step with the settings; once a second in the room.
    void syncAudioPrefs(bool force);
    // Every other second in a connected room: when the devices changed since `lastSignature`
    // (the window's record, which this replaces), the chosen microphone and speaker are used
    // again when present, else the system's, and the user is told of one that went.
    void deviceFollowTick(QString &lastSignature);
    // After a device change: the camera being sent moves to another when it went.
    void followCamera();
    // The microphone mode: 1 original sound for musicians, else noise removal. Stored, applied
    // to the running processing, and told.
    Q_INVOKABLE void setVoiceMode(int mode, bool echoCancel);
    // The hi-fi row of original sound; reaches the published track at the next mode tick.
    Q_INVOKABLE void toggleHiFi();
    Q_PROPERTY(int voiceMode READ voiceMode NOTIFY audioPrefsChanged)
    Q_PROPERTY(bool hiFi READ hiFi NOTIFY audioPrefsChanged)
    Q_PROPERTY(bool echoCancel READ echoCancel NOTIFY audioPrefsChanged)
    int voiceMode() const { return m_audioPrefs.voiceMode; }
    bool hiFi() const { return m_audioPrefs.hiFi; }
    bool echoCancel() const { return m_audioPrefs.echoCancel; }
    // Once a second after the device check: a published microphone whose options were made for
    // another mode is published again, once nothing else is under way (push-to-talk included).
    void voiceModeTick(bool pttActive);
    // The microphone button's level: metered from the room's connect to its tear-down.
    Q_PROPERTY(MtMicMeter *micMeter READ micMeter CONSTANT)
    MtMicMeter *micMeter() const { return m_micMeter; }
    const MtAudioPrefs &audioPrefs() const { return m_audioPrefs; }

    // The ways out and what the window tells.
    QCoro::Task<> tearDown();
    void showStatus(MtStatusCard card);
    void showNotice(const QString &text, int ms, int kind);
    // A feature's sentence as a notice, of the kind its text says.
    Q_INVOKABLE void noticeFor(const QString &text, int ms) { showNotice(text, ms, noticeKind(text)); }
    static int noticeKind(const QString &text);
    // The grant's join link, else the web portal's "/j/" link with the passcode as "?pc=".
    QString inviteLink() const;
    static QString inviteLinkFor(const QString &joinUrl, const QString &webBase, const QString &meetingId,
                                 const QString &passcode);
    Q_INVOKABLE void copyInvite();

    // MeetingBridge.
    tandro::room::RoomClient *room() const override { return m_room.get(); }
    bool isE2EE() const override { return m_encryption->isE2EE(); }
    void onData(DataHandler handler) override { m_dataChannel->onData(std::move(handler)); }
    void send(const QString &topic, const QByteArray &payload, bool reliable) override;
    bool sendTo(const QString &topic, const QByteArray &payload, const QStringList &to, bool reliable) override;
    bool sendSealed(const QByteArray &payload) override;

    const MtPhase &mtPhase() const { return m_mtPhase; }
    QString failText() const { return m_mtPhase.failText; }
    QString topic() const { return m_topic; }
    bool isHost() const { return m_isHost; }
    QString meetingId() const { return m_meetingId; }
    int statusLeft() const { return m_statusLeft; }
    bool connectingCard() const { return m_connectingCard; }
    bool welcome() const { return m_welcome; }
    bool netCard() const { return m_netCard; }
    QString passError() const { return m_passError; }
    QString waitTopic() const { return m_waitTopic; }
    QString waitHeadline() const { return m_waitHeadline; }
    QString waitStatus() const { return m_waitStatus; }
    bool waitStatusBad() const { return m_waitStatusBad; }
    bool waitSpin() const { return m_waitSpin; }
    QString waitLeaveLabel() const { return m_waitLeaveLabel; }
    QString noticeText() const { return m_notice ? m_notice->text : QString(); }
    int noticeKindShown() const { return m_notice ? m_notice->kind : 1; }
    const std::optional<MtNotice> &notice() const { return m_notice; }
    int joinGen() const { return m_joinGen; }
    bool leaving() const { return m_leaving; }
    int endCard() const { return int(m_mtPhase.card); }
    bool mediaConnecting() const { return m_mediaConnecting; }
    QString waitId() const { return m_waitId; }
    QString chatIdentity() const { return m_chatIdentity; }
    QString roomJoinUrl() const { return m_roomJoinUrl; }
    const std::optional<QJsonObject> &grantSettings() const { return m_grantSettings; }
    QString selfName() const;

    // Set by the service's seat notices.
    void setIgnoreDisconnectUntil(const QDateTime &until) { m_ignoreDisconnectUntil = until; }
    void setSeatMovedAt(const std::optional<QDateTime> &at) { m_seatMovedAt = at; }
    void setEndingForAll(bool on) { m_endingForAll = on; }

    // ---- The features: callers use their objects (C++ `session.tilesFeature()->x()`, QML
    // `session.tiles.x`); the session keeps only what is its own.
    MeetingTiles *tilesFeature() const { return m_tileFeature; }
    MeetingDevices *devices() const { return m_devices; }
    MeetingRoomInfo *roomInfoFeature() const { return m_roomInfo; }
    Q_PROPERTY(MeetingLocalMedia *localMedia READ localMedia CONSTANT)
    MeetingLocalMedia *localMedia() const { return m_localMedia; }
    MeetingDialogs *dialogs() const { return m_dialogs; }
    MeetingDataChannel *dataChannel() const { return m_dataChannel; }
    MeetingChat *chatFeature() const { return m_chatFeature; }
    MeetingReactions *reactionsFeature() const { return m_reactions; }
    MeetingHostTools *hostToolsFeature() const { return m_hostTools; }
    MeetingPolicy *policyFeature() const { return m_policy; }
    MeetingRecording *recorder() const { return m_recorder; }
    MeetingEncryption *encryption() const { return m_encryption; }

    // When this room was entered.
    const QDateTime &roomStart() const { return m_roomStart; }
    void setShareController(MtShareControl *control) { m_shareController = control; }
    MtShareControl *shareController() const { return m_shareController.data(); }
    // The app's link to its meetings (Deps::app), or the session's own.
    MtAppLink &appLink() const { return *m_appLink; }
    // The sample meeting of previews: no join, no devices, no tiles of its own.
    bool isSample() const { return m_isSample; }
    void setSample(bool on) { m_isSample = on; }
    QCoro::Task<> refreshDevices();
    Q_INVOKABLE void refreshDeviceLists() { refreshDevices(); }
    // The room's one-second tick: the clock, then every part that keeps time by it.
    void tickRoomTimer();
    void onRoomInfo(bool recording);
    void onFirstRoomInfo();
    // The tracks whose statistics reporting is on.
    const QSet<QString> &statsOn() const { return m_stats->statsOn(); }
    // The buttons wait while the room's tracks settle after connecting.
    bool avSettling() const { return m_avSettling; }
    // Invoked by name by the desktop shell's close of the window.
    Q_INVOKABLE void endFromClose() { m_dialogs->endFromClose(); }
    Q_INVOKABLE bool shareStartAllowed();
    // The sound cues of this meeting.
    MtSounds &sounds() const;
    // What the service's packets make of this session.
    void meetingEndedByHost();
    void movedToWaiting(const QString &waitId);
    void askedToUnmute();
    bool endingForAll() const { return m_endingForAll; }
    QString chatToken() const { return m_chatToken; }
    Q_INVOKABLE void closeDialog();
    // The pending dialog's primary answer: the host tools take theirs, the rest is run here.
    void dialogPrimary(const MtDialog &dialog, bool check, const QString &text);
    Q_INVOKABLE void dialogPrimaryShown(bool check, const QString &text);
    // What the security switches and the policy change of the chat and the reactions.
    void dropChatRecipient();
    void recTearDown();

    // ---- In-room window behaviour (bars, keys, push-to-talk, gallery, mini window): the
    // window's (MeetingWindowPort); the view calls it as `session.window`.
    // Takes the meeting window's behaviour; the session keeps it. None: no window.
    void setWindow(std::unique_ptr<MeetingWindowPort> window);
    MeetingWindowPort *windowPort() const { return m_window ? m_window.get() : m_noWindow; }
    bool isSignedIn() const;
    CaptionsController *captionsController() const { return m_captionsController.data(); }
    void setCaptionsController(CaptionsController *captions) { m_captionsController = captions; }
    void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly);

signals:
    void windowChanged();

public:
    // ---- end of the window behaviour block ----

signals:
    // The published state, in groups that change together. The phase and its cards: failText,
    // endCard, the countdown, the connecting, welcome and network cards, the passcode's error.
    void cardsChanged();
    // The waiting room's texts, spinner and button.
    void waitChanged();
    void noticeChanged();
    // Who and where: topic, meeting id, host role, invite link, own name, signed in.
    void whoWhereChanged();
    void giveFeedbackChanged();
    // The microphone preferences applied to the meeting changed.
    void audioPrefsChanged();
    // For the screen reader: a sentence to speak, the important ones at high priority.
    void announce(const QString &text, bool important);
    // Every room event, after the session handled it.
    void roomEvent(const MtRoomEvent &event);

private:
    template <typename T> void set(T &field, const T &value, void (MeetingSession::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
    }
    void after(int ms, std::function<void()> work);
    void drainEvents();
    void runWatchConnect();
    QCoro::Task<> runDisconnectCapped(double seconds);
    void statusCountdown();
    // On the next turn, tears down and then runs `then` if the session is still there.
    void afterTearDown(std::function<void(MeetingSession &)> then);
    // A change of the encryption mode: the media connect again on the kept seat, without loss.
    void reconnectMedia(int ignoreDisconnectMs);
    QCoro::Task<> runReconnectMedia();

    Deps m_deps;
    std::unique_ptr<tandro::room::RoomClient> m_room;
    MtRoomEvents *m_events = nullptr;
    // One-shot timers still pending; dropped with the session.
    std::vector<std::unique_ptr<MtTimer>> m_pending;

    MtPhase m_mtPhase;
    QString m_topic;
    bool m_isHost = false;
    QString m_meetingId;
    int m_joinGen = 0;
    // Numbers each media connect, so a watchdog closes only the attempt it watches.
    int m_connectAttempt = 0;
    bool m_leaving = false;
    bool m_mediaConnecting = false;
    bool m_avSettling = false;
    MtAudioPrefs m_audioPrefs;
    // The (mode, hi-fi) pair the published microphone's options were made for.
    std::optional<std::pair<int, bool>> m_publishedVoice;
    bool m_micRepublishing = false;
    MtMicMeter *m_micMeter = nullptr;
    bool m_endingForAll = false;
    QString m_connectUrl;
    QString m_connectToken;
    QDateTime m_ignoreDisconnectUntil;
    QDateTime m_roomStart;
    std::optional<QDateTime> m_seatMovedAt;
    std::optional<QDateTime> m_e2eeRemovedAt;
    std::optional<QDateTime> m_netLostAt;
    int m_statusLeft = 3;
    bool m_connectingCard = false;
    bool m_welcome = false;
    bool m_netCard = false;
    bool m_giveFeedback = false;
    std::optional<MtNotice> m_notice;
    int m_noticeSeq = 0;

    std::optional<QJsonObject> m_grantSettings;
    QString m_roomJoinUrl;
    QString m_pendingPass;
    QString m_joinName;
    QString m_waitId;
    MtRepeater m_waitTimer;
    bool m_waitPollBusy = false;
    QString m_passError;
    QString m_waitTopic;
    QString m_waitHeadline = QStringLiteral("Please wait, the meeting host will let you in soon.");
    QString m_waitStatus;
    bool m_waitStatusBad = false;
    bool m_waitSpin = true;
    QString m_waitLeaveLabel = QStringLiteral("Leave");
    QString m_chatToken;
    QString m_chatIdentity;

    // ---- Before the room: the pre-join card, the shared camera preview and the sample
    // meeting of screenshot mode (MtPrejoin.cpp, MeetingSample.cpp). ----
    Q_PROPERTY(MtPrejoin *prejoin READ prejoin CONSTANT)

public:
    // The sample meeting for a screenshot kind ("prejoin", "waiting", or a room kind): it never
    // connects, and nothing in it starts a device.
    static std::unique_ptr<MeetingSession> sample(const QString &kind, QObject *parent = nullptr);
    MtPrejoin *prejoin() const { return m_prejoin; }
    QString joinName() const { return m_joinName; }
    MtClock &mtClock() const { return *m_deps.clock; }
    tandro::room::MediaDevices &mediaDevices() const;
    tandro::room::AudioDeviceManager *audioDevices() const { return m_deps.audio; }

    // The pre-join card's hand-over: the name typed, the microphone and camera wished for.
    void setJoinName(const QString &name) { set(m_joinName, name, &MeetingSession::whoWhereChanged); }
    void setMtPhase(const MtPhase &phase);

private:
    void sampleRoom();
    MtPrejoin *m_prejoin = nullptr;
    // ---- In-room window behaviour ----
    MeetingWindowPort *m_noWindow = nullptr;
    std::unique_ptr<MeetingWindowPort> m_window;
    MeetingDialogs *m_dialogs = nullptr;
    QPointer<CaptionsController> m_captionsController;
    // ---- end of the window behaviour block ----
    // ---- Tiles, devices, the room clock, local media, badges and the small behaviours.
    void watchDevices();
    MeetingWindowPort &hooks() const { return *windowPort(); }
    tandro::room::AudioDeviceManager &audioManager() const;

    bool m_isSample = false;
    MeetingTiles *m_tileFeature = nullptr;
    QPointer<MtShareControl> m_shareController;
    MeetingDevices *m_devices = nullptr;
    MeetingRoomInfo *m_roomInfo = nullptr;

    // ---- Data messages, chat, reactions, security, host tools, policy, recording, encryption.
    void initDataSide();
    void routeDataPackets();
    void dataOnRoomEntry();
    void dataOnConnected();
    void dataOnTearDown();

    MeetingDataChannel *m_dataChannel = nullptr;
    MeetingChat *m_chatFeature = nullptr;
    MeetingReactions *m_reactions = nullptr;
    MeetingHostTools *m_hostTools = nullptr;
    MeetingPolicy *m_policy = nullptr;
    MeetingRecording *m_recorder = nullptr;
    MeetingEncryption *m_encryption = nullptr;

    MeetingLocalMedia *m_localMedia = nullptr;
    // The statistics snapshot posted each second in the room.
    std::unique_ptr<MtStats> m_stats = std::make_unique<MtStats>();
    MtAppLink *m_appLink = nullptr;
};
