#pragma once
// The user's own microphone and camera in one meeting: what is on, the first publish with its
// second try, the camera's capture options and plan, the buttons with the host's rules, the own
// video's effects and leaving computer audio. Owned by the meeting session; main thread.

#include "MtCamTierPlan.h"
#include "RoomError.h"
#include "RoomTypes.h"

#include "MtRun.h"
#include "MtSecurity.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QQmlEngine>

#include <functional>
#include <optional>

namespace tandro::room {
class AudioDeviceManager;
class RoomClient;
struct CameraCaptureOptions;
} // namespace tandro::room

class MeetingDevices;
class MeetingDialogs;
class MeetingEncryption;
class MtSounds;

class MtVideoFx;
class SettingsStore;

class ScSoundMic;

class MeetingLocalMedia : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(bool micOn READ micOn NOTIFY micChanged)
    Q_PROPERTY(bool audioLeft READ audioLeft NOTIFY micChanged)
    Q_PROPERTY(bool camOn READ camOn NOTIFY camChanged)
    Q_PROPERTY(bool busyAv READ busyAv NOTIFY camChanged)
    Q_PROPERTY(int bgMode READ bgMode NOTIFY fxChanged)
    Q_PROPERTY(bool autoFraming READ autoFraming NOTIFY fxChanged)
    // Why the chosen background cannot be shown: no person mask can be made (empty otherwise).
    Q_PROPERTY(QString noMaskReason READ noMaskReason NOTIFY fxChanged)

public:
    // What the local media ask of their meeting besides its devices.
    class Host
    {
    public:
        virtual tandro::room::AudioDeviceManager &roomAudio() const = 0;
        virtual tandro::room::RoomClient *room() const = 0;
        // The meeting's phase is the room; and it is on its way out.
        virtual bool inRoom() const = 0;
        virtual bool leaving() const = 0;
        virtual bool isHost() const = 0;
        virtual bool isSample() const = 0;
        virtual const std::optional<QJsonObject> &grantSettings() const = 0;
        // The tracks are in flux: after connecting, and while the frame encryption switches.
        virtual bool avSettling() const = 0;
        // Space held for push-to-talk.
        virtual bool pttActive() const = 0;
        virtual MtSounds &sounds() const = 0;
        // Shared computer sound, which holds the microphone while it plays.
        virtual ScSoundMic &soundMic() const = 0;
        // A notice of the kind its text says; and the one saying a device may not be used
        // (notAllowedText).
        virtual void noticeFor(const QString &text, int ms) = 0;
        virtual void notAllowedNotice(MtRun::Media media) = 0;
        // For the screen reader; `hostOnly` as the meeting's announcements have it.
        virtual void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly) = 0;

    protected:
        ~Host() = default;
    };

    // `micOn` and `camOn` are what the join asked for; `host` outlives the local media.
    MeetingLocalMedia(MeetingDevices &devices, MeetingDialogs &dialogs, Host &host, bool micOn, bool camOn,
                      SettingsStore &settings, MtVideoFx &videoFx, QObject *parent);
    void setSwitches(const MtSecurity &security) { m_security = security; }
    // Made after the media: while it switches, the tracks wait.
    void setEncryption(const MeetingEncryption &encryption) { m_encryption = &encryption; }

    bool micOn() const { return m_micOn; }
    bool camOn() const { return m_camOn; }
    bool audioLeft() const { return m_audioLeft; }
    bool busyAv() const { return m_busyAv; }
    bool micBusy() const { return m_micBusy; }
    int bgMode() const { return m_bgMode; }
    bool autoFraming() const { return m_autoFraming; }
    QString noMaskReason() const { return m_noMask; }
    void setMicOn(bool on);
    void sayMic(bool on);
    void setCamOn(bool on);
    void setBusyAv(bool on);
    // A microphone operation of the session's own (the republish for a new mode).
    void setMicBusy(bool on) { m_micBusy = on; }
    void setAudioLeft(bool on);
    // The host asked to unmute: the next unmute passes the host's rule once.
    void setUnmuteAsked(bool on) { m_unmuteAsked = on; }
    // The host asks to unmute: a muted participant is asked, and its yes is that unmute.
    void askedToUnmute();

    // The first publish after connecting, with one more try on the system's own device.
    QCoro::Task<> publishInitialAv();
    QCoro::Task<bool> runStartMic();
    QCoro::Task<bool> runStartCam();
    QCoro::Task<tandro::room::RoomResult<void>> publishCamera();
    QCoro::Task<tandro::room::CameraCaptureOptions> cameraOptions();
    // What the camera plan and its publish options come from; a full plan and the client's
    // defaults when not set.
    void setCameraPlan(std::function<MtCamTierPlan()> plan, std::function<tandro::room::VideoPublishOptions()> publish);

    void attachVideoFx();
    bool backgroundAllowed() const;
    void syncVideoFx();
    // The video menu's effect switches: "blur" (background blur on or off) and "autoFrame".
    void toggleVideoFx(const QString &which);

    Q_INVOKABLE void toggleMic();
    Q_INVOKABLE void toggleCam();
    Q_INVOKABLE void leaveComputerAudio();
    // The join-audio prompt's way back.
    Q_INVOKABLE void rejoinComputerAudio();
    void setRemoteAudioVolume(double volume);
    // The microphone and camera buttons' check: may this computer's device be used; when not,
    // and in the room, the notice saying why.
    bool runAccessForToggle(MtRun::Media media);
    static QString notAllowedText(MtRun::Media media);
    // The room's own state wins once the buttons settle.
    void syncLocalAv();
    // The room's server muted one of the own tracks: the host did.
    void mutedByServer(tandro::room::TrackSource source);
    void leaveAudioAgain();

signals:
    void micChanged();
    void camChanged();
    void fxChanged();
    // The tiles and the participants list show the own microphone and camera again.
    void tilesStale();
    void participantsStale();
    // The camera is about to be published with the send plan's options.
    void cameraPublishing();

private:
    QCoro::Task<> switchMic(bool on);
    QCoro::Task<> switchCam(bool on);
    // A camera picked in the room starts in place of the running one.
    void onCameraPicked();

    // In the room and not leaving it.
    bool staying() const { return !m_host.leaving() && m_host.inRoom(); }

    MeetingDevices &m_devices;
    MeetingDialogs &m_dialogs;
    Host &m_host;
    const MeetingEncryption *m_encryption = nullptr;
    // The host's switches, as the host tools hold them.
    MtSecurity m_security;
    SettingsStore &m_settings;
    MtVideoFx &m_videoFx;
    bool m_micOn = false;
    bool m_camOn = false;
    bool m_audioLeft = false;
    bool m_busyAv = false;
    bool m_micBusy = false;
    bool m_unmuteAsked = false;
    int m_bgMode = 0;
    bool m_autoFraming = false;
    QString m_noMask;
    // While a background is chosen: whether the camera processor can make its person mask (the
    // models load in the background and may end off).
    QTimer *m_maskWatch = nullptr;
    void watchMask();
    std::function<MtCamTierPlan()> m_camPlan;
    std::function<tandro::room::VideoPublishOptions()> m_camPublish;
};
