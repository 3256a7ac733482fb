#pragma once
// The local screen share of one meeting: from the share button to a published screen track,
// while it runs (pause, the one-second watch and its self-ends), and back to nothing.
// Main thread; asynchronous steps hold the controller weakly and check its state on resuming.

#include "InputInjector.h"
#include "MeetingBridge.h"
#include "MtShareControl.h"
#include "ScShareHubs.h"
#include "ScAnnotator.h"
#include "ScPicker.h"
#include "ScBorder.h"
#include "ScPickerChoice.h"
#include "ScLayoutWindow.h"
#include "ScRegionFrame.h"
#include "ScShareToast.h"
#include "ScTicker.h"

#include "ScreenCapture.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>

#include <qcorotask.h>

#include <memory>

class MeetingSession;
class ScBarMenuContributor;
class ScShareAudio;
class ScShareBar;
class RmHost;
class RmViewer;
class ScreenCapture;
class ScreenCaptureStream;
namespace tandro::room {
class LocalTrackPublication;
class LocalVideoTrack;
class RoomClient;
} // namespace tandro::room

Q_MOC_INCLUDE("RmHost.h")
Q_MOC_INCLUDE("RmViewer.h")

class ShareController : public MtShareControl
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting's root model")
    Q_PROPERTY(bool isSharing READ isSharing NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed)
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY changed)
    Q_PROPERTY(bool shareIsWindow READ shareIsWindow NOTIFY changed)
    Q_PROPERTY(bool sharePortion READ sharePortion NOTIFY changed)
    Q_PROPERTY(int layout READ layout NOTIFY changed)
    Q_PROPERTY(bool optimizeOn READ optimizeOn NOTIFY changed)
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(ScPicker *picker READ picker NOTIFY pickerChanged)
    Q_PROPERTY(ScAnnotator *annotator READ annotator CONSTANT)
    Q_PROPERTY(ScShareBar *bar READ bar NOTIFY barChanged)
    Q_PROPERTY(ScShareToast *toast READ toast CONSTANT)
    Q_PROPERTY(ScBorder *border READ border CONSTANT)
    Q_PROPERTY(ScRegionFrame *region READ region CONSTANT)
    Q_PROPERTY(ScLayoutWindow *layoutWindow READ layoutWindow CONSTANT)
    Q_PROPERTY(RmHost *remote READ remote CONSTANT)
    Q_PROPERTY(RmViewer *viewer READ viewer CONSTANT)

public:
    // Null injector: the installed backend.
    ShareController(MeetingBridge *bridge, const ScShareHubs &hubs, QObject *parent = nullptr,
                    std::unique_ptr<InputInjector> injector = nullptr);
    ~ShareController() override;

    // What this share's bar, frames, annotation and remote control reach the process through.
    const ScShareHubs &hubs() const { return m_hubs; }
    bool isSharing() const override { return m_sharing; }
    bool isPaused() const { return m_paused; }
    bool isStarting() const { return m_starting; }
    bool shareIsWindow() const { return m_isWindow; }
    bool sharePortion() const { return m_portion; }
    int layout() const override { return m_layout; }
    bool optimizeOn() const { return m_optimize; }
    static bool available() { return true; }
    ScPicker *picker() const { return m_picker; }
    ScAnnotator *annotator() const { return m_annotator; }
    // Annotation on the shared screen: the share bar's Annotate and the pencil.
    Q_INVOKABLE void toggleAnnotate() { m_annotator->toggle(); }
    // The floating bar while a share starts or runs.
    ScShareBar *bar() const { return m_bar; }
    ScShareToast *toast() const { return m_toast; }
    ScBorder *border() const { return m_border; }
    ScRegionFrame *region() const { return m_region; }
    ScLayoutWindow *layoutWindow() const { return m_layoutWindow; }
    // The share bar's Layout: opens the presenter layout window over the shared area, or closes it.
    Q_INVOKABLE void toggleLayoutWindow();
    // A layout card: the layout becomes `layout` (0 to 2, else 0) and the meeting hears of it.
    void chooseLayout(int layout);
    // The live meeting when the bridge is one.
    MeetingSession *meetingSession() const { return session(); }
    // Features that add rows to the bar's menus; not owned.
    void addBarContributor(ScBarMenuContributor *c) { m_contributors.append(c); }
    void removeBarContributor(ScBarMenuContributor *c) { m_contributors.removeAll(c); }
    QList<ScBarMenuContributor *> barContributors() const { return m_contributors; }
    // The presenter's side of remote control.
    RmHost *remote() const { return m_remote; }
    // The meeting's controlling side, for the stage's overlay.
    RmViewer *viewer() const;
    QRect displayFrame() const { return m_displayFrame; }
    QRect regionRect() const { return m_regionRect; }
    std::shared_ptr<tandro::room::LocalTrackPublication> publication() const { return m_publication; }
    // The frame rate the running share was started at.
    int fps() const { return m_fps; }
    // The computer's sound of the running share.
    ScShareAudio *audio() const { return m_audio; }
    bool soundOn() const { return m_sound; }

    Q_INVOKABLE void pickAndStart() override;
    Q_INVOKABLE void stop() override;
    Q_INVOKABLE void togglePause() override;
    // The bar's Share: stop this share, then open the picker for the next.
    Q_INVOKABLE void stopAndPickAgain();
    // The bar's smoother-video switch; the next capture plan takes its frame rate.
    void setOptimizeLive(bool on);
    // The bar's computer-sound switch while sharing.
    void setSoundLive(bool on);
    bool soundAvailable() const;
    bool barAway() const override;
    void commandBar(BarCommand command) override;
    QRect barFrame() const override;
    void start(const ScPickerChoice &choice);
    // The one-second watch; public so tests run it without waiting.
    void watchTick();
    // The frame rate for the send tier, the optimize choice and the user's limits.
    int shareFps(bool optimize) const;
    // The capture plan of the running share.
    CapturePlan plan() const;
    // The Share screen settings the running share follows, as one text; a change of it is
    // applied by the next watch tick.
    QString settingsStamp() const;
    // The last failure note shown (tests read it when the bridge is not a meeting).
    QString lastNote() const { return m_lastNote; }

signals:
    void changed();
    void pickerChanged();
    void barChanged();
    // A share ended or failed with this sentence for the user.
    void noteShown(const QString &text);
    // The capture stopped and the track was unpublished after a stop.
    void stopped();

private:
    // What the presenter's remote-control host reads of this share.
    class RemoteShare;

    enum class SelfEnd { ScreenGone, WindowGone, SystemStopped };

    void pickAndStartAllowed();
    void openPicker();
    void closePicker();
    QCoro::Task<> startAsync(ScPickerChoice choice);
    QCoro::Task<> finishStop(std::unique_ptr<ScreenCaptureStream> capture,
                             std::shared_ptr<tandro::room::LocalTrackPublication> publication,
                             QPointer<QObject> roomOwner, tandro::room::RoomClient *room);
    QCoro::Task<> applyPause();
    void teardown();
    void selfEnd(SelfEnd why);
    void failNote(const QString &text);
    void sendPaused();
    MeetingSession *session() const;
    bool roomConnected() const;
    void set(bool &field, bool value);
    // Asks for the capture to follow the current plan; calls until that happens make one.
    void planChanged();
    QCoro::Task<> applyPlan();
    // Whether the share holds new helpers: a screen share that shows the app's own windows.
    void syncHold();
    // Settings changed on the Share screen page since the last tick: the running share takes them.
    void settingsSync();
    // The line around a shared window or whole screen, where the settings and the capture want one.
    // Where the line goes around a whole shared screen.
    QRect screenBorder() const;
    void openBorder();
    std::function<void(ScreenCapture::Ended)> capturedEnded();
    void openBar();
    void closeBar();
    void minimiseMeetingWindow();
    // Once the meeting window is off the screen (checked that many times, 50 ms apart).
    void giveBarTheKeyboard(int waitsLeft);
    void startSound();
    void soundPublished();
    void stopSound();
    void restoreMeetingWindow();

    ScShareHubs m_hubs;
    MeetingBridgeRef m_bridge;
    ScreenCapture &m_capture;
    ScTicker m_watch;
    QPointer<ScPicker> m_picker;
    ScAnnotator *m_annotator = nullptr;
    ScShareBar *m_bar = nullptr;
    ScShareToast *m_toast = nullptr;
    ScBorder *m_border = nullptr;
    ScRegionFrame *m_region = nullptr;
    ScLayoutWindow *m_layoutWindow = nullptr;
    ScShareAudio *m_audio = nullptr;
    QList<ScBarMenuContributor *> m_contributors;
    RmHost *m_remote = nullptr;
    std::unique_ptr<RemoteShare> m_remoteShare;
    QPointer<RmViewer> m_viewer;
    std::shared_ptr<tandro::room::LocalVideoTrack> m_track;
    std::shared_ptr<tandro::room::LocalTrackPublication> m_publication;
    std::unique_ptr<ScreenCaptureStream> m_stream;
    std::optional<ShareSource> m_current;
    QRect m_displayFrame;
    QRect m_regionRect;
    QString m_lastNote;
    QString m_settingsSeen;
    mutable QList<quint32> m_privateSeen;
    // The plan the running capture follows.
    CapturePlan m_applied;
    QRect m_appliedFrame;
    int m_layout = 0;
    int m_fps = 0;
    bool m_sharing = false;
    bool m_paused = false;
    bool m_starting = false;
    bool m_isWindow = false;
    bool m_portion = false;
    bool m_optimize = false;
    bool m_sound = false;
    bool m_micBegun = false;
    bool m_pauseBusy = false;
    bool m_planPending = false;
    // The share was started while the app had the keyboard: the bar takes it once the share runs.
    bool m_keyToBar = false;
    bool m_endWhenStarted = false;
    bool m_reopenPicker = false;
    bool m_viewerToastDone = false;
};
