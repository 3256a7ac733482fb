#pragma once
// The live meeting of one meeting window: the join against the service (host seat, guest join,
// passcode, waiting room), the room connection, the room's events and the ways out. Published
// state notifies through stateChanged. Main thread; work that waits holds the session weakly
// and drops its result when the join generation, `leaving` or the phase moved on.

#include "MtClock.h"
#include "MtNotice.h"
#include "MtPhase.h"
#include "MtRoomEvent.h"
#include "MtRun.h"

#include "MtB4.h"
#include "MtB5.h"
#include "MtDevice.h"
#include "MtDialog.h"
#include "MtFloatReaction.h"
#include "MtMenu.h"
#include "MtSecurity.h"
#include "MtSessionHooks.h"
#include "MtShareControl.h"
#include "MtTileList.h"
#include "MtTileModel.h"

#include "MtCamTierPlan.h"
#include "RoomTypes.h"
#include "RoomError.h"

#include "ShLiveMeeting.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QUrl>
#include <QVariantList>

#include <memory>
#include <optional>

namespace tandro::room {
class AudioDeviceManager;
class RemoteParticipant;
struct CameraCaptureOptions;
} // namespace tandro::room

class MtAudioHardware;
class MtSounds;

class MtRoomEvents;
class MtRoomFactory;
struct MtApiResult;

class MeetingSession : public ShLiveMeeting
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting window")
    Q_PROPERTY(QString failText READ failText NOTIFY stateChanged)
    Q_PROPERTY(QString topic READ topic NOTIFY stateChanged)
    Q_PROPERTY(bool isHost READ isHost NOTIFY stateChanged)
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY stateChanged)
    Q_PROPERTY(int statusLeft READ statusLeft NOTIFY stateChanged)
    Q_PROPERTY(bool connectingCard READ connectingCard NOTIFY stateChanged)
    Q_PROPERTY(bool welcome READ welcome NOTIFY stateChanged)
    Q_PROPERTY(bool netCard READ netCard NOTIFY stateChanged)
    Q_PROPERTY(QString passError READ passError NOTIFY stateChanged)
    Q_PROPERTY(QString waitTopic READ waitTopic NOTIFY stateChanged)
    Q_PROPERTY(QString waitHeadline READ waitHeadline NOTIFY stateChanged)
    Q_PROPERTY(QString waitStatus READ waitStatus NOTIFY stateChanged)
    Q_PROPERTY(bool waitStatusBad READ waitStatusBad NOTIFY stateChanged)
    Q_PROPERTY(bool waitSpin READ waitSpin NOTIFY stateChanged)
    Q_PROPERTY(QString waitLeaveLabel READ waitLeaveLabel NOTIFY stateChanged)
    Q_PROPERTY(bool micOn READ micOn NOTIFY stateChanged)
    Q_PROPERTY(bool camOn READ camOn NOTIFY stateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    Q_PROPERTY(int noticeKind READ noticeKindShown NOTIFY stateChanged)
    Q_PROPERTY(QString inviteLink READ inviteLink NOTIFY stateChanged)
    // Tiles, speakers, devices, the room clock and the local media.
    Q_PROPERTY(QAbstractListModel *tiles READ tilesModel CONSTANT)
    Q_PROPERTY(QString activeSpeaker READ activeSpeaker NOTIFY stateChanged)
    Q_PROPERTY(QString pickedShare READ pickedShare WRITE setPickedShare NOTIFY stateChanged)
    Q_PROPERTY(bool shareMax READ shareMax WRITE setShareMax NOTIFY stateChanged)
    Q_PROPERTY(QString currentShareKey READ currentShareKey NOTIFY stateChanged)
    Q_PROPERTY(int roomCard READ roomCardValue NOTIFY stateChanged)
    Q_PROPERTY(QVariantList mics READ micsList NOTIFY stateChanged)
    Q_PROPERTY(QVariantList speakers READ speakersList NOTIFY stateChanged)
    Q_PROPERTY(QVariantList cameras READ camerasList NOTIFY stateChanged)
    Q_PROPERTY(QString micId READ micId NOTIFY stateChanged)
    Q_PROPERTY(QString speakerId READ speakerId NOTIFY stateChanged)
    Q_PROPERTY(QString camId READ camId NOTIFY stateChanged)
    Q_PROPERTY(bool volBanner READ volBanner NOTIFY stateChanged)
    Q_PROPERTY(int clock READ clock NOTIFY stateChanged)
    Q_PROPERTY(int meetingSeconds READ meetingSeconds NOTIFY stateChanged)
    Q_PROPERTY(int recordingSeconds READ recordingSeconds NOTIFY stateChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY stateChanged)
    Q_PROPERTY(bool mirror READ mirror NOTIFY stateChanged)
    Q_PROPERTY(bool showTimer READ showTimer NOTIFY stateChanged)
    Q_PROPERTY(bool audioLeft READ audioLeft NOTIFY stateChanged)
    Q_PROPERTY(bool busyAv READ busyAv NOTIFY stateChanged)
    Q_PROPERTY(int bgMode READ bgMode NOTIFY stateChanged)
    Q_PROPERTY(bool autoFraming READ autoFraming NOTIFY stateChanged)
    Q_PROPERTY(QString menu READ menuText NOTIFY stateChanged)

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
    Q_INVOKABLE void submitPasscode(const QString &typed);
    void goHome();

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
    // The microphone and camera buttons' check: may this computer's device be used; when not,
    // and in the room, the notice saying why.
    bool runAccessForToggle(MtRun::Media media);
    static QString notAllowedText(MtRun::Media media);

    // The ways out and what the window tells.
    QCoro::Task<> tearDown();
    void showStatus(MtStatusCard card);
    void showNotice(const QString &text, int ms, int kind);
    static int noticeKind(const QString &text);
    // The grant's join link, else the web portal's "/j/" link with the passcode as "?pc=".
    QString inviteLink() const;
    static QString inviteLinkFor(const QString &joinUrl, const QString &webBase, const QString &meetingId,
                                 const QString &passcode);
    Q_INVOKABLE void copyInvite();

    // MeetingBridge.
    tandro::room::RoomClient *room() const override { return m_room.get(); }
    bool isE2EE() const override { return false; }
    void onData(DataHandler handler) override { m_dataHandlers.push_back(std::move(handler)); }
    void send(const QString &topic, const QByteArray &payload, bool reliable) override;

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
    bool micOn() const { return m_micOn; }
    bool camOn() const { return m_camOn; }
    QString noticeText() const { return m_notice ? m_notice->text : QString(); }
    int noticeKindShown() const { return m_notice ? m_notice->kind : 1; }
    const std::optional<MtNotice> &notice() const { return m_notice; }
    int joinGen() const { return m_joinGen; }
    bool leaving() const { return m_leaving; }
    bool mediaConnecting() const { return m_mediaConnecting; }
    QString waitId() const { return m_waitId; }
    QString chatIdentity() const { return m_chatIdentity; }
    QString roomPass() const { return m_roomPass; }
    QString roomJoinUrl() const { return m_roomJoinUrl; }
    const std::optional<QJsonObject> &grantSettings() const { return m_grantSettings; }
    QString selfName() const;

    // Set by the encryption switch and by the service's seat notices.
    void setIgnoreDisconnectUntil(const QDateTime &until) { m_ignoreDisconnectUntil = until; }
    void setSeatMovedAt(const std::optional<QDateTime> &at) { m_seatMovedAt = at; }
    void setE2eeRemovedAt(const std::optional<QDateTime> &at) { m_e2eeRemovedAt = at; }
    void setEndingForAll(bool on) { m_endingForAll = on; }


    // ---- Tiles, ordering and the active speaker.
    QAbstractListModel *tilesModel() const { return m_tileList; }
    QList<MtTileModel> tileList() const { return m_tiles; }
    void rebuildTiles();
    std::vector<std::shared_ptr<tandro::room::RemoteParticipant>> orderedRemotes() const;
    void setSpeakers(const QStringList &identities);
    QString currentShareKey() const;
    QString activeSpeaker() const { return m_activeSpeaker; }
    const QSet<QString> &activeSpeakers() const { return m_activeSpeakers; }
    QString pickedShare() const { return m_pickedShare; }
    void setPickedShare(const QString &id) { set(m_pickedShare, id); }
    bool shareMax() const { return m_shareMax; }
    void setShareMax(bool on) { set(m_shareMax, on); }
    const std::optional<MtStatusCard> &roomCard() const { return m_roomCard; }
    int roomCardValue() const { return m_roomCard ? int(*m_roomCard) + 1 : 0; }
    void setShareController(MtShareControl *control) { m_shareController = control; }
    // The sample meeting of previews: no join, no devices, no tiles of its own.
    bool isSample() const { return m_isSample; }
    void setSample(bool on) { m_isSample = on; }
    // The window and the meeting's other parts; an empty set of hooks when not set.
    void setHooks(MtSessionHooks *hooks);

    // ---- Devices.
    QCoro::Task<> refreshDevices();
    void applySavedAudioDevices();
    Q_INVOKABLE void pickMic(const QString &id);
    Q_INVOKABLE void pickSpeaker(const QString &id);
    Q_INVOKABLE void pickCamera(const QString &id);
    const QList<MtDevice> &mics() const { return m_mics; }
    const QList<MtDevice> &speakers() const { return m_speakers; }
    const QList<MtDevice> &cameras() const { return m_cameras; }
    QVariantList micsList() const { return deviceList(m_mics); }
    QVariantList speakersList() const { return deviceList(m_speakers); }
    QVariantList camerasList() const { return deviceList(m_cameras); }
    QString micId() const { return m_micId; }
    QString speakerId() const { return m_speakerId; }
    QString camId() const { return m_camId; }

    // ---- Room information, the room clock and the join and leave sounds.
    void startSecondTimer();
    void tickRoomTimer();
    void reloadPrefs();
    int meetingSeconds() const;
    int recordingSeconds() const;
    Q_INVOKABLE void volBannerUp();
    Q_INVOKABLE void closeVolBanner();
    void onRoomInfo(bool recording);
    void onFirstRoomInfo();
    void recStoppedPrompt();
    void joinLeaveSound(const QString &identity, bool joined);
    int clock() const { return m_clock; }
    bool volBanner() const { return m_volBanner; }
    bool recording() const { return m_recording; }
    bool recPaused() const { return m_recPaused; }
    bool mirror() const { return m_mirror; }
    bool showTimer() const { return m_showTimer; }
    double recStartMs() const { return m_recStartMs; }
    const QStringList &reactOnly() const { return m_reactOnly; }
    QList<MtFloatReaction> &floats() { return m_floats; }
    // A host's admission from the waiting list: the next join within 30 s plays the admitted cue.
    void noteAdmitted();

    // ---- The local microphone and camera.
    QCoro::Task<> publishInitialAv();
    QCoro::Task<bool> runStartMic();
    QCoro::Task<bool> runStartCam();
    QCoro::Task<tandro::room::RoomResult<void>> publishCamera();
    QCoro::Task<tandro::room::CameraCaptureOptions> cameraOptions();
    void attachVideoFx();
    bool backgroundAllowed() const;
    void syncVideoFx();
    Q_INVOKABLE void toggleMic();
    Q_INVOKABLE void toggleCam();
    Q_INVOKABLE void leaveComputerAudio();
    // The join-audio prompt's way back.
    Q_INVOKABLE void rejoinComputerAudio();
    void setRemoteAudioVolume(double volume);
    void syncLocalAv();
    void leaveAudioAgain();
    bool audioLeft() const { return m_audioLeft; }
    bool busyAv() const { return m_busyAv; }
    bool micBusy() const { return m_micBusy; }
    int bgMode() const { return m_bgMode; }
    bool autoFraming() const { return m_autoFraming; }
    void setUnmuteAsked(bool on) { m_unmuteAsked = on; }
    const MtSecurity &security() const { return m_security; }
    void setSecurity(const MtSecurity &security);
    // What the camera plan and its publish options come from; a full plan and the client's
    // defaults when not set.
    void setCameraPlan(std::function<MtCamTierPlan()> plan,
                       std::function<tandro::room::VideoPublishOptions()> publish);

    // ---- Health lines after the first publish.
    void runRoomLine(const QString &label);
    void runHealthLater();

    // ---- Tile badges, the shared-content window and announcements.
    void b4EnterRoom();
    void b4TearDown();
    void b4TilesChanging(const QList<MtTileModel> &from, const QList<MtTileModel> &to);
    void viewDetach(const QString &newKey);
    const MtB4 &y() const { return m_y; }
    void setY(const MtB4 &y) { set(m_y, y); }
    MtB4Engine &ye() { return m_ye; }

    // ---- Host video, the admin lock, send statistics.
    void b5HostVideoWithoutPreview();
    void b5PrejoinOpened();
    void b5Tick();
    void postAdminLock(bool locked);
    QUrl myPhotoUrl() const;
    MtB5Engine &ze() { return m_ze; }

    // ---- The window's controls.
    Q_INVOKABLE void openMenu(const QString &menu);
    void openMenu(MtMenu menu);
    Q_INVOKABLE void closeMenu() { setMenu(std::nullopt); }
    Q_INVOKABLE void endClicked();
    Q_INVOKABLE void endFromClose();
    Q_INVOKABLE void dialogCloseIfNote();
    Q_INVOKABLE bool shareStartAllowed();
    const std::optional<MtMenu> &menu() const { return m_menu; }
    QString menuText() const { return m_menu ? MtMenuText::raw(*m_menu) : QString(); }
    void setMenu(const std::optional<MtMenu> &menu);
    const std::optional<MtDialog> &dialog() const { return m_dialog; }
    void setDialog(const std::optional<MtDialog> &dialog, std::function<void()> pendingNoteAction = {});

signals:
    void stateChanged();
    // For the screen reader: a sentence to speak, the important ones at high priority.
    void announce(const QString &text, bool important);
    // Every room event, after the session handled it.
    void roomEvent(const MtRoomEvent &event);

private:
    template <typename T> void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit stateChanged();
    }
    void setMtPhase(const MtPhase &phase);
    void after(int ms, std::function<void()> work);
    void drainEvents();
    void runWatchConnect();
    QCoro::Task<> runDisconnectCapped(double seconds);
    void statusCountdown();
    void onDataPacket(const MtRoomEvent &event);
    // On the next turn, tears down and then runs `then` if the session is still there.
    void afterTearDown(std::function<void(MeetingSession &)> then);

    Deps m_deps;
    std::unique_ptr<tandro::room::RoomClient> m_room;
    MtRoomEvents *m_events = nullptr;
    std::vector<DataHandler> m_dataHandlers;
    // One-shot timers still pending; dropped with the session.
    std::vector<std::unique_ptr<MtTimer>> m_pending;

    MtPhase m_mtPhase;
    QString m_topic;
    bool m_isHost = false;
    QString m_meetingId;
    int m_joinGen = 0;
    bool m_leaving = false;
    bool m_mediaConnecting = false;
    bool m_avSettling = false;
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
    QString m_roomPass;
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
    bool m_micOn = false;
    bool m_camOn = false;
    QString m_chatToken;
    QString m_chatIdentity;
    bool m_chatSavedNote = false;
    MtRepeater m_secondTimer;
    int m_clock = 0;

    // ---- Tiles, devices, the room clock, local media, badges and the small behaviours.
    static QVariantList deviceList(const QList<MtDevice> &devices);
    void watchDevices();
    MtSessionHooks &hooks() const { return *m_hooks; }
    MtSounds &sounds() const;
    MtAudioHardware &hardware() const;
    tandro::room::AudioDeviceManager &audioManager() const;
    MtTileModel selfTile() const;
    void publishTiles(const QList<MtTileModel> &tiles);
    void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly);
    void pssOnStageShare();
    void logSendStats();
    void b5Reset();
    QCoro::Task<> switchMic(bool on);
    QCoro::Task<> switchCam(bool on);

    bool m_isSample = false;
    MtTileList *m_tileList = nullptr;
    QList<MtTileModel> m_tiles;
    QSet<QString> m_activeSpeakers;
    QString m_activeSpeaker;
    QString m_pickedShare;
    bool m_shareMax = false;
    std::optional<MtStatusCard> m_roomCard;
    QPointer<MtShareControl> m_shareController;
    MtSessionHooks *m_hooks = nullptr;
    QList<MtDevice> m_mics;
    QList<MtDevice> m_speakers;
    QList<MtDevice> m_cameras;
    QString m_micId;
    QString m_speakerId;
    QString m_camId;
    bool m_volBanner = false;
    bool m_volBannerClosed = false;
    bool m_mirror = true;
    bool m_showTimer = false;
    double m_roomCreatedMs = 0;
    bool m_recording = false;
    bool m_recPaused = false;
    double m_recStartMs = 0;
    bool m_recInfoSeen = false;
    bool m_recFalsePending = false;
    int m_recGraceGen = 0;
    bool m_policyDone = false;
    QStringList m_reactOnly;
    QList<MtFloatReaction> m_floats;
    int m_admitPending = 0;
    QDateTime m_admitAt;
    bool m_audioLeft = false;
    bool m_busyAv = false;
    bool m_micBusy = false;
    bool m_unmuteAsked = false;
    int m_bgMode = 0;
    bool m_autoFraming = false;
    MtSecurity m_security;
    std::function<MtCamTierPlan()> m_camPlan;
    std::function<tandro::room::VideoPublishOptions()> m_camPublish;
    MtB4 m_y;
    MtB4Engine m_ye;
    MtB5Engine m_ze;
    std::optional<MtMenu> m_menu;
    std::optional<MtDialog> m_dialog;
    std::function<void()> m_pendingNoteAction;
};
