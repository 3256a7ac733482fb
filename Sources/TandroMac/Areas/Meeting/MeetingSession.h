#pragma once
// The live meeting of one meeting window: the join against the service (host seat, guest join,
// passcode, waiting room), the room connection, the room's events and the ways out. Published
// state notifies through stateChanged. Main thread; work that waits holds the session weakly
// and drops its result when the join generation, `leaving` or the phase moved on.

#include "CaptionsController.h"
#include "MtB3.h"
#include "MtB3Engine.h"
#include "MtClock.h"
#include "MtMiniModel.h"
#include "MtNotice.h"
#include "MtPhase.h"
#include "MtPrejoin.h"
#include "MtRoomEvent.h"
#include "MtRun.h"
#include "ShareController.h"

#include "ShLiveMeeting.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>

#include <memory>
#include <optional>

namespace tandro::room {
class AudioDeviceManager;
class MediaDevices;
}

class MtRoomEvents;
struct InputEvent;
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
    // ---- In-room window behaviour (bars, keys, push-to-talk, gallery, mini window) ----
    Q_PROPERTY(MtB3 x READ x NOTIFY stateChanged)
    Q_PROPERTY(MtMiniModel *mini READ mini NOTIFY stateChanged)
    Q_PROPERTY(int controlsFocus READ controlsFocus NOTIFY stateChanged)
    Q_PROPERTY(int clock READ clock NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY stateChanged)
    Q_PROPERTY(QString selfName READ selfName NOTIFY stateChanged)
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

    // ---- In-room window behaviour (bars, keys, push-to-talk, gallery, mini window) ----
    const MtB3 &x() const { return m_x; }
    MtB3Engine &xe() { return m_xe; }
    MtMiniModel *mini() const { return m_xe.mini.data(); }
    int controlsFocus() const { return m_controlsFocus; }
    int clock() const { return m_clock; }
    bool isSignedIn() const;
    ShareController *shareController() const { return m_shareController.data(); }
    void setShareController(ShareController *share) { m_shareController = share; }
    CaptionsController *captionsController() const { return m_captionsController.data(); }
    void setCaptionsController(CaptionsController *captions) { m_captionsController = captions; }

    void b3EnterRoom();
    void b3AfterConnect();
    void b3Tick();
    void b3TearDown();
    Q_INVOKABLE void tbShow(bool show);
    Q_INVOKABLE void tbToggleAlways();
    Q_INVOKABLE void toggleFullScreen();
    void flashNote(const QString &text);
    void clearHoldNote();
    Q_INVOKABLE void toolbarRemove(int bit, bool on);
    Q_INVOKABLE void captionsPin(bool on);
    Q_INVOKABLE void toolbarReset();
    Q_INVOKABLE void b3Adopt(QWindow *window);
    void b3WindowChanged();
    void b3StartMonitors();
    void b3StopMonitors();
    bool b3Key(const InputEvent &event);
    void onSessionLock();
    bool pttDown();
    void pttUp();
    Q_INVOKABLE void galNote(int pages, int page);
    Q_INVOKABLE bool galStep(int delta);
    Q_INVOKABLE void joinAudioFromPrompt();
    Q_INVOKABLE void closeJoinAudioPrompt();
    Q_INVOKABLE void bringMeetingForward();
    Q_INVOKABLE void focusControls();
    void miniShow();
    void miniClose();
    // The tiles the mini window picks from.
    QList<MtMiniTile> miniTiles() const;
    void startShortcuts();
    void stopShortcuts();
    void runShortcut(const QString &id);
    void sendLayout();
    void layoutBeaconTick();
    int layoutSentAt() const { return m_layoutSentAt; }
    void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly);
    void a11ySay(const QString &text, bool important);
    static QString a11yShareName(const QString &id, const QString &name, const QList<QPair<QString, QString>> &tiles);
    static QString toned(const QString &emoji);
    // The waiting list went from `before` to `after` (ticket id and name each): who joined and
    // who left, spoken to the host.
    void a11yOnWaiting(const QList<QPair<QString, QString>> &before, const QList<QPair<QString, QString>> &after);
    // ---- end of the window behaviour block ----

signals:
    void stateChanged();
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
    void startSecondTimer();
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

    // ---- Before the room: the pre-join card, the shared camera preview and the sample
    // meeting of screenshot mode (MtPrejoin.cpp, MeetingSample.cpp). ----
    Q_PROPERTY(MtPrejoin *prejoin READ prejoin CONSTANT)

public:
    // The sample meeting for a screenshot kind ("prejoin", "waiting", or a room kind): it never
    // connects, and nothing in it starts a device.
    static std::unique_ptr<MeetingSession> sample(const QString &kind, QObject *parent = nullptr);
    MtPrejoin *prejoin() const { return m_prejoin; }
    bool isSample() const { return m_isSample; }
    QString joinName() const { return m_joinName; }
    MtClock &clock() const { return *m_deps.clock; }
    tandro::room::MediaDevices &mediaDevices() const;
    tandro::room::AudioDeviceManager *audioDevices() const { return m_deps.audio; }

private:
    friend class MtPrejoin;
    void sampleRoom();
    MtPrejoin *m_prejoin = nullptr;
    bool m_isSample = false;
    // ---- In-room window behaviour ----
    void setX(const MtB3 &x);
    void setLocalMic(bool on);
    void setLocalCam(bool on);
    MtB3 m_x;
    MtB3Engine m_xe;
    int m_controlsFocus = 0;
    int m_layoutSentAt = -100;
    std::vector<int> m_shortcutTokens;
    QPointer<ShareController> m_shareController;
    QPointer<CaptionsController> m_captionsController;
    // ---- end of the window behaviour block ----
};
