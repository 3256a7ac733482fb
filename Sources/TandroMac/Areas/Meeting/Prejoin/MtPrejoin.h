#pragma once
// What the meeting window shows before the room: the pre-join card's choices (microphone and
// camera wishes, the guest's name, the preview check box), the camera preview that the card and
// the waiting room share, and the devices and effects their menus pick. Owned by the session;
// main thread. Every preview start and stop advances the generation, and a start that resumes
// after waiting drops its result once the generation moved on.

#include "MtPhase.h"
#include "MtVideoSource.h"
#include "MeetingJoin.h"
#include "TdxPropertySignals.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <functional>
#include <memory>

class MeetingDevices;
class MeetingLocalMedia;
class MeetingPolicy;
class MtClock;

namespace tandro::room {
class LocalVideoTrack;
class MediaDevices;
struct CameraCaptureOptions;
} // namespace tandro::room

class MtVideoFx;
class SettingsStore;
class AppState;
class ShTray;

class MtPrejoin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(bool pjMicOn READ pjMicOn WRITE setPjMicOn NOTIFY pjMicOnChanged)
    Q_PROPERTY(bool pjCamOn READ pjCamOn NOTIFY pjCamOnChanged)
    Q_PROPERTY(bool pjAlways READ pjAlways WRITE setPjAlways NOTIFY pjAlwaysChanged)
    Q_PROPERTY(bool pjAskName READ pjAskName NOTIFY pjAskNameChanged)
    Q_PROPERTY(QString pjName READ pjName WRITE setPjName NOTIFY pjNameChanged)
    Q_PROPERTY(bool pjBusy READ pjBusy NOTIFY pjBusyChanged)
    Q_PROPERTY(QString pjTitle READ pjTitle NOTIFY pjTitleChanged)
    Q_PROPERTY(QString pjShownName READ pjShownName NOTIFY pjShownNameChanged)
    Q_PROPERTY(QString pjMicLabel READ pjMicLabel NOTIFY pjMicLabelChanged)
    Q_PROPERTY(QString pjCamLabel READ pjCamLabel NOTIFY pjCamLabelChanged)
    Q_PROPERTY(bool pjStartEnabled READ pjStartEnabled NOTIFY pjStartEnabledChanged)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY startLabelChanged)
    Q_PROPERTY(MtVideoSource *source READ source CONSTANT)
    Q_PROPERTY(bool previewLive READ previewLive NOTIFY previewLiveChanged)
    Q_PROPERTY(bool previewNameBack READ previewNameBack NOTIFY previewNameBackChanged)
    Q_PROPERTY(bool mirror READ mirror NOTIFY mirrorChanged)
    Q_PROPERTY(QString waitMicLabel READ waitMicLabel NOTIFY waitMicLabelChanged)
    Q_PROPERTY(QString waitCamLabel READ waitCamLabel NOTIFY waitCamLabelChanged)
    Q_PROPERTY(QString waitIdText READ waitIdText NOTIFY waitIdTextChanged)
    Q_PROPERTY(QString selfName READ selfName NOTIFY selfNameChanged)
    // The session's devices: the lists and picks of the card's menus.
    Q_PROPERTY(MeetingDevices *devices READ devices CONSTANT)
    Q_PROPERTY(int bgMode READ bgMode NOTIFY bgModeChanged)
    // The blur row: ticked only while the blur can be made; the tip says why it cannot.
    Q_PROPERTY(bool blurOn READ blurOn NOTIFY blurOnChanged)
    Q_PROPERTY(QString blurTip READ blurTip NOTIFY blurTipChanged)
    Q_PROPERTY(bool autoFraming READ autoFraming NOTIFY autoFramingChanged)
    Q_PROPERTY(bool effectsAvailable READ effectsAvailable CONSTANT)
    Q_PROPERTY(bool settingsAvailable READ settingsAvailable NOTIFY settingsAvailableChanged)

public:
    static constexpr int kNameLimit = 60;
    static constexpr int kNoFrameMs = 4000;
    static inline const QString kEffectsMissing = QStringLiteral("Video effects are not available in this version.");
    static inline const QString kSettingsMissing =
        QStringLiteral("The settings window is not available in this version.");

    // What the card asks of its meeting besides the devices, the local media and the policy.
    class Host
    {
    public:
        virtual MeetingJoin join() const = 0;
        virtual MtPhase::Kind phaseKind() const = 0;
        // The card is what the window shows now.
        virtual void showPrejoinCard() = 0;
        virtual bool isHost() const = 0;
        virtual bool isSample() const = 0;
        virtual QString meetingId() const = 0;
        virtual QString selfName() const = 0;
        virtual tandro::room::MediaDevices &mediaDevices() const = 0;
        virtual void refreshDeviceLists() = 0;
        // The guest's name typed on the card; and the ways on from it.
        virtual void setJoinName(const QString &name) = 0;
        virtual void beginJoin() = 0;
        virtual void cancelJoin() = 0;
        virtual void goHome() = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the card.
    MtPrejoin(MeetingDevices &devices, MeetingLocalMedia &media, MeetingPolicy &policy, MtClock &clock, Host &host,
              SettingsStore &settings, MtVideoFx &videoFx, AppState &state, std::function<ShTray &()> tray,
              QObject *parent);
    ~MtPrejoin() override;

    // The session's start shows the card through this; everything after it is the card's.
    void openPrejoin();
    // Without the card, a host whose portal turns "Host video" on starts with the camera on.
    void hostVideoWithoutPreview();
    void startPreview();
    void waitStartPreview();
    void stopPreview();

    Q_INVOKABLE void pjToggleCam();
    Q_INVOKABLE void pjStart();
    Q_INVOKABLE void pjClose();
    Q_INVOKABLE void waitToggleMic();
    Q_INVOKABLE void waitToggleCam();
    Q_INVOKABLE void waitLeave();
    // The waiting room as it appears and goes.
    Q_INVOKABLE void waitAppeared();
    Q_INVOKABLE void waitDisappeared();

    // The effects menu.
    Q_INVOKABLE void toggleBlur();
    Q_INVOKABLE void toggleAutoFraming();
    // The settings window on a page (and an anchor in it); nothing while the app has none.
    Q_INVOKABLE void openSettings(const QString &page, const QString &anchor = {});
    void syncVideoFx();

    bool pjMicOn() const { return m_pjMicOn; }
    void setPjMicOn(bool on);
    bool pjCamOn() const { return m_pjCamOn; }
    bool pjAlways() const { return m_pjAlways; }
    void setPjAlways(bool on);
    bool pjAskName() const { return m_pjAskName; }
    QString pjName() const { return m_pjName; }
    // Cut to the first 60 user-perceived characters, as a paste into the field is.
    void setPjName(const QString &name);
    bool pjBusy() const { return m_pjBusy; }
    QString pjTitle() const;
    QString pjShownName() const;
    QString pjMicLabel() const;
    QString pjCamLabel() const;
    bool pjStartEnabled() const;
    QString startLabel() const;

    MtVideoSource *source() const { return m_source; }
    std::shared_ptr<tandro::room::LocalVideoTrack> previewTrack() const { return m_previewTrack; }
    bool previewLive() const { return m_previewTrack != nullptr; }
    bool previewNameBack() const { return m_previewNameBack; }
    int previewGen() const { return m_previewGen; }
    bool mirror() const;

    QString waitMicLabel() const;
    QString waitCamLabel() const;
    QString waitIdText() const;
    QString selfName() const;

    MeetingDevices *devices() const;
    int bgMode() const { return m_bgMode; }
    bool autoFraming() const { return m_autoFraming; }
    bool blurOn() const { return m_bgMode == 1 && m_noMask.isEmpty(); }
    QString blurTip() const;
    static bool effectsAvailable();
    bool settingsAvailable() const;

    // A 10-character ID as groups of 3, 3 and 4; anything else unchanged.
    static QString groupedId(const QString &id);
    // The host's card title for a meeting title and the signed-in user's name.
    static QString hostTitle(const QString &title, const QString &userName);

    // The sample meeting sets its card state directly.
    void setSampleState(bool micOn, bool camOn, bool always);

signals:
    void changed();
    // One signal per property, emitted by m_propertySignals after `changed`.
    TDX_PROPERTY_SIGNAL void pjMicOnChanged();
    TDX_PROPERTY_SIGNAL void pjCamOnChanged();
    TDX_PROPERTY_SIGNAL void pjAlwaysChanged();
    TDX_PROPERTY_SIGNAL void pjAskNameChanged();
    TDX_PROPERTY_SIGNAL void pjNameChanged();
    TDX_PROPERTY_SIGNAL void pjBusyChanged();
    TDX_PROPERTY_SIGNAL void pjTitleChanged();
    TDX_PROPERTY_SIGNAL void pjShownNameChanged();
    TDX_PROPERTY_SIGNAL void pjMicLabelChanged();
    TDX_PROPERTY_SIGNAL void pjCamLabelChanged();
    TDX_PROPERTY_SIGNAL void pjStartEnabledChanged();
    TDX_PROPERTY_SIGNAL void startLabelChanged();
    TDX_PROPERTY_SIGNAL void previewLiveChanged();
    TDX_PROPERTY_SIGNAL void previewNameBackChanged();
    TDX_PROPERTY_SIGNAL void mirrorChanged();
    TDX_PROPERTY_SIGNAL void waitMicLabelChanged();
    TDX_PROPERTY_SIGNAL void waitCamLabelChanged();
    TDX_PROPERTY_SIGNAL void waitIdTextChanged();
    TDX_PROPERTY_SIGNAL void selfNameChanged();
    TDX_PROPERTY_SIGNAL void bgModeChanged();
    TDX_PROPERTY_SIGNAL void blurOnChanged();
    TDX_PROPERTY_SIGNAL void blurTipChanged();
    TDX_PROPERTY_SIGNAL void autoFramingChanged();
    TDX_PROPERTY_SIGNAL void settingsAvailableChanged();

private:
    enum class For { Prejoin, Waiting };
    template <typename T> void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }
    tandro::room::MediaDevices &mediaDevices() const;
    void refreshDevices();
    // Another camera was picked: a running preview moves to it.
    void onCameraPicked();
    tandro::room::CameraCaptureOptions cameraOptions() const;
    QString resolvedCamera() const;
    bool stillWanted(For what, int gen) const;
    void beginPreview(For what);
    void setPreviewTrack(std::shared_ptr<tandro::room::LocalVideoTrack> track, const QString &deviceId);
    void onDevicesChanged();
    void stopTrackLater(std::shared_ptr<tandro::room::LocalVideoTrack> track);

    bool phaseIs(MtPhase::Kind kind) const { return m_host.phaseKind() == kind; }

    MeetingDevices &m_devices;
    MeetingLocalMedia &m_media;
    MeetingPolicy &m_policy;
    MtClock &m_clock;
    Host &m_host;
    SettingsStore &m_settings;
    MtVideoFx &m_videoFx;
    AppState &m_state;
    // Reached when the card asks: a meeting made without the app has no tray until then.
    std::function<ShTray &()> m_tray;
    MtVideoSource *m_source = nullptr;

    bool m_pjMicOn = false;
    bool m_pjCamOn = false;
    bool m_pjAlways = true;
    bool m_pjAskName = false;
    QString m_pjName;
    bool m_pjBusy = false;
    // The meeting's title for a join by ID alone, as the service tells the signed-in joiner.
    QString m_askedTopic;
    void askTopic();
    bool m_prejoinShown = false;
    bool m_pjCamTouched = false;

    std::shared_ptr<tandro::room::LocalVideoTrack> m_previewTrack;
    QString m_previewDevice;
    bool m_previewNameBack = false;
    int m_previewGen = 0;

    int m_bgMode = 0;
    bool m_autoFraming = false;
    // Why no person mask can be made, watched while a background is chosen.
    QString m_noMask;
    class QTimer *m_maskWatch = nullptr;
    void watchMask();
    TdxPropertySignals m_propertySignals;
};
