#pragma once
// The live meeting of one meeting window: the join against the service (host seat, guest join,
// passcode, waiting room), the room connection, the room's events and the ways out. Published
// state notifies in groups that change together. Main thread; work that waits holds the
// session weakly and drops its result when the join generation, `leaving` or the phase moved on.

#include "MeetingCards.h"
#include "MeetingFeatures.h"
#include "MeetingHubs.h"
#include "MeetingWindowPort.h"
#include "MtClock.h"
#include "MtDualShare.h"
#include "MtPhase.h"
#include "MtPrejoin.h"
#include "MtRoomEvent.h"
#include "ShLiveMeeting.h"

#include <functional>
#include <memory>
#include <optional>

namespace tandro::room {
class AudioDeviceManager;
class FrameCryptor;
class MediaDevices;
} // namespace tandro::room

class CaptionsController;
class MtAppLink;
class MtAudioHardware;
class MtRoomFactory;
class MtShareControl;
class MtSounds;
class MtStats;
class QJsonObject;
struct MtDialog;

class MeetingSession : public ShLiveMeeting
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting window")
    // The cards over the stage and the notice pill.
    Q_PROPERTY(MeetingCards *cards READ cards CONSTANT)
    Q_PROPERTY(QString topic READ topic NOTIFY whoWhereChanged)
    Q_PROPERTY(bool isHost READ isHost NOTIFY whoWhereChanged)
    Q_PROPERTY(bool isSample READ isSample CONSTANT)
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY whoWhereChanged)
    Q_PROPERTY(QString inviteLink READ inviteLink NOTIFY whoWhereChanged)
    // The features the meeting is made of: tiles, devices, local media, dialogs, chat and the rest.
    Q_PROPERTY(MeetingFeatures *features READ features CONSTANT)
    // The window's behaviour; the view binds to it.
    Q_PROPERTY(MeetingWindowPort *window READ windowPort NOTIFY windowChanged)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY whoWhereChanged)
    Q_PROPERTY(QString selfName READ selfName NOTIFY whoWhereChanged)
    // The end menus' "Give feedback": the feedback window opens once the meeting is left.
    Q_PROPERTY(bool giveFeedback READ giveFeedback NOTIFY giveFeedbackChanged)
    // Before the room: the pre-join card and the shared camera preview (MtPrejoin.cpp).
    Q_PROPERTY(MtPrejoin *prejoin READ prejoin CONSTANT)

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
        // A sample meeting of previews: no join, no devices, no tiles of its own.
        bool sample = false;
    };

    MeetingSession(const MeetingJoin &join, MeetingHubs hubs, Deps deps, QObject *parent = nullptr);
    ~MeetingSession() override;

    // The meeting that started last and has not gone home.
    static MeetingSession *current();

    void start() override;
    bool inRoom() const override;
    Q_INVOKABLE void leaveMeeting() override;
    Q_INVOKABLE void cancelJoin() override;
    Q_INVOKABLE void endForAll();
    bool giveFeedback() const;
    // Flips the wish and keeps it for later meetings.
    Q_INVOKABLE void toggleGiveFeedback();
    Q_INVOKABLE void submitPasscode(const QString &typed);
    Q_INVOKABLE void goHome();

    // The join's grant, as the service gives it.
    void onGrant(const QJsonObject &grant, bool host);
    // The room: the identity its token names, and each of its events.
    static QString jwtIdentity(const QString &token);
    void handle(const MtRoomEvent &event);
    // Every other second in a connected room: when the devices changed since `lastSignature`
    // (the window's record, which this replaces), the chosen microphone and speaker are used
    // again when present, else the system's, and the user is told of one that went.
    void deviceFollowTick(QString &lastSignature);

    // The grant's join link, else the web portal's "/j/" link with the passcode as "?pc=".
    QString inviteLink() const;
    static QString inviteLinkFor(const QString &joinUrl, const QString &webBase, const QString &meetingId,
                                 const QString &passcode);
    Q_INVOKABLE void copyInvite();

    // The room while connected or connecting; none before and after.
    tandro::room::RoomClient *room() const;
    const MtPhase &mtPhase() const;
    MeetingCards *cards() const;
    QString topic() const;
    bool isHost() const;
    QString meetingId() const;
    int joinGen() const;
    bool leaving() const;
    bool mediaConnecting() const;
    QString waitId() const;
    QString chatIdentity() const;
    const std::optional<QJsonObject> &grantSettings() const;
    QString selfName() const;

    // Set by the service's seat notices.
    void setIgnoreDisconnectUntil(const QDateTime &until);
    void setSeatMovedAt(const std::optional<QDateTime> &at);
    void setEndingForAll(bool on);

    // The features (MeetingFeatures.h); the session keeps only what is its own.
    MeetingFeatures *features() const;

    void setShareController(MtShareControl *control);
    MtShareControl *shareController() const;
    // The app's link to its meetings (Deps::app), or the session's own.
    MtAppLink &appLink() const;
    bool isSample() const;
    // The host of the shared-content window the meeting's root model makes.
    MtDualShare::Host &dualShareHost();
    // The room's statistics: the snapshot posted each second and the tracks reported on.
    const MtStats &stats() const;
    // The desktop shell's close of the window: the meeting's own end menu.
    Q_INVOKABLE void endFromClose() override;
    // The sound cues of this meeting.
    MtSounds &sounds() const;
    // All the app-wide objects this meeting was made with, its settings and account among them.
    const MeetingHubs &hubs() const;
    // What the service's packets make of this session.
    void meetingEndedByHost();
    void movedToWaiting(const QString &waitId);
    QString chatToken() const;

    // ---- In-room window behaviour (bars, keys, push-to-talk, gallery, mini window): the
    // window's (MeetingWindowPort); the view calls it as `session.window`.
    // Takes the meeting window's behaviour; the session keeps it. None: no window.
    void setWindow(std::unique_ptr<MeetingWindowPort> window);
    MeetingWindowPort *windowPort() const;
    bool isSignedIn() const;
    CaptionsController *captionsController() const;
    void setCaptionsController(CaptionsController *captions);
    void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly);

signals:
    void windowChanged();
    // The published state, in groups that change together. The phase and its cards (`cards`).
    void cardsChanged();
    // Who and where: topic, meeting id, host role, invite link, own name, signed in.
    void whoWhereChanged();
    void giveFeedbackChanged();
    // For the screen reader: a sentence to speak, the important ones at high priority.
    void announce(const QString &text, bool important);
    // Every room event, after the session handled it.
    void roomEvent(const MtRoomEvent &event);

public:
    MtPrejoin *prejoin() const;
    QString joinName() const;
    MtClock &mtClock() const;
    tandro::room::MediaDevices &mediaDevices() const;
    tandro::room::AudioDeviceManager *audioDevices() const;

    // The pre-join card's hand-over: the name typed, the microphone and camera wished for.
    void setJoinName(const QString &name);
    void setMtPhase(const MtPhase &phase);

private:
    struct State; // MeetingSessionState.h
    class Hosts;  // MeetingSessionHosts.h
    std::unique_ptr<State> m_d;
};
