#pragma once
// The meeting window's behaviour in the room: the bars and their Alt-alone toggle, the window's
// minimised and full-screen state, push-to-talk on Space, the screen lock, the note over the
// stage, gallery paging, the mini window, the in-meeting shortcuts, the layout broadcast, the
// screen reader's voice, the flashing-video dimmer, a share following into full screen and the
// send statistics line. The meeting window makes one for its session and hands it over.

#include "MeetingWindowPort.h"
#include "MtB3Engine.h"
#include "MtB5.h"
#include "MtPeopleWindow.h"

#include "MtClock.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CaptionsController;
class MeetingChat;
class MeetingDevices;
class MeetingDialogs;
class MeetingHostTools;
class MeetingLocalMedia;
class MeetingMicMode;
class MeetingReactions;
class MeetingRecording;
class MeetingRoomInfo;
class MeetingSession;
class MeetingTiles;
class MtAppLink;
class MtDimRenderer;
class MtShareControl;
class MtSounds;
class QQuickView;
struct InputEvent;

namespace tandro::room {
class RoomClient;
class VideoTrack;
} // namespace tandro::room

class Announcer;
class AppState;
class InputMonitor;
class ScreenLock;
class WindowStates;
class Workspace;
class SettingsStore;

class MeetingWindowBehaviour : public MeetingWindowPort
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting window")

public:
    // The meeting's features the window works with, and what else it reads and calls.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual MeetingTiles &tiles() const = 0;
        virtual MeetingLocalMedia &localMedia() const = 0;
        virtual MeetingDevices &devices() const = 0;
        virtual MeetingDialogs &dialogs() const = 0;
        virtual MeetingHostTools &hostTools() const = 0;
        virtual MeetingRoomInfo &roomInfo() const = 0;
        virtual MeetingRecording &recorder() const = 0;
        virtual MeetingReactions &reactions() const = 0;
        virtual MeetingChat &chat() const = 0;
        virtual MtClock &clock() const = 0;
        // The shortcuts and the help key go through the app's link to its meetings.
        virtual MtAppLink &appLink() const = 0;
        // What the participants window's view binds to as `session`.
        virtual QObject &view() const = 0;
        virtual bool inRoom() const = 0;
        virtual bool leaving() const = 0;
        virtual bool isHost() const = 0;
        virtual QString meetingId() const = 0;
        virtual tandro::room::RoomClient *room() const = 0;
        virtual MtShareControl *share() const = 0;
        // The host's rules for a share; a refusal is told by the meeting.
        virtual bool shareStartAllowed() = 0;
        virtual CaptionsController *captions() const = 0;
        virtual MtSounds &sounds() const = 0;
        virtual SettingsStore &settings() const = 0;
        virtual AppState &appState() const = 0;
        // The desktop: the window's states, the keys, the screen lock and the screen reader.
        virtual WindowStates &windows() const = 0;
        virtual InputMonitor &input() const = 0;
        virtual ScreenLock &screenLock() const = 0;
        virtual Announcer &announcer() const = 0;
        virtual Workspace &workspace() const = 0;
        virtual void copyInvite() = 0;
        virtual bool endMenuOpen() const = 0;
        virtual QCoro::Task<> refreshDevices() = 0;
        // The meeting's device following and microphone mode, on the window's tick.
        virtual void deviceFollowTick(QString &lastSignature) = 0;
        virtual MeetingMicMode &micMode() const = 0;
        virtual void send(const QString &topic, const QByteArray &payload, bool reliable) = 0;
        // For the screen reader; `hostOnly` as the meeting's announcements have it.
        virtual void announce(const QString &kind, const QString &text, bool hostOnly) = 0;
    };

    explicit MeetingWindowBehaviour(std::unique_ptr<Host> host);
    ~MeetingWindowBehaviour() override;

    // Makes the behaviour of `session` and hands it to the session, which keeps it.
    static MeetingWindowBehaviour *install(MeetingSession &session);

    // MeetingWindowPort
    void enterRoom() override;
    void afterConnect() override;
    void layoutBeaconTick() override;
    void tick() override;
    void secondTick() override;
    void resetRoomMemory() override;
    void tearDown() override;
    void startShortcuts() override;
    void stopShortcuts() override;
    void a11yDimSync() override;
    void a11yDimAttach(const QList<MtTileModel> &tiles) override;
    void a11yDimStop() override;
    const MtB3 &x() const override { return m_x; }
    MtMiniModel *mini() const override { return m_xe.mini.data(); }
    int controlsFocus() const override { return m_controlsFocus; }
    QStringList dimmed() const override;
    QWindow *window() const override { return m_xe.window.data(); }
    quint64 nowMs() const override { return m_xe.clock(); }
    void adopt(QWindow *window) override;
    void a11ySay(const QString &text, bool important) override;
    Q_INVOKABLE void galNote(int pages, int page) override;
    Q_INVOKABLE void hoverNote(const QString &tileId) override;
    Q_INVOKABLE bool galStep(int delta) override;
    Q_INVOKABLE void bringForward() override;
    // The mini window's Share tool: the meeting window comes back, where the share is picked.
    Q_INVOKABLE void miniShare();
    Q_INVOKABLE void toggleFullScreen() override;
    Q_INVOKABLE void partWindowOpen() override;
    void setAdvancedShare(bool on) override;
    Q_INVOKABLE void openAdvancedShare() override;
    void setTasksPrefill(const QString &userId) override;

    MtB3Engine &engine() { return m_xe; }
    // The participants window; null until it was first opened.
    QQuickView *partWindow() const { return m_partWindow ? m_partWindow->window() : nullptr; }
    const MtB5Engine &smallViews() const { return m_ze; }
    Q_INVOKABLE void tbShow(bool show);
    Q_INVOKABLE void tbToggleAlways();
    void flashNote(const QString &text);
    // The note over the stage until something replaces or clears it.
    void holdNoteShow(const QString &text);
    void clearHoldNote();
    Q_INVOKABLE void toolbarRemove(int bit, bool on);
    // The speaker and microphone test card over the meeting.
    Q_INVOKABLE void setAudioTest(bool on);
    Q_INVOKABLE void captionsPin(bool on);
    Q_INVOKABLE void toolbarReset();
    bool key(const InputEvent &event);
    void onSessionLock();
    bool pttDown();
    void pttUp();
    Q_INVOKABLE void joinAudioFromPrompt();
    Q_INVOKABLE void closeJoinAudioPrompt();
    Q_INVOKABLE void focusControls();
    void floatingBarToggle();
    void miniShow();
    void miniClose();
    // The tiles the mini window picks from.
    QList<MtMiniTile> miniTiles() const;
    // Picks the mini window's picture and rows again from the meeting's tiles.
    void miniSync();
    void runShortcut(const QString &id);
    // Speaks the active speaker's name, or that no one speaks.
    void readSpeaker();
    void sendLayout();
    int layoutSentAt() const { return m_layoutSentAt; }
    // The waiting list went from `before` to `after` (ticket id and name each): who joined and
    // who left, spoken to the host.
    void a11yOnWaiting(const QList<QPair<QString, QString>> &before,
                       const QList<QPair<QString, QString>> &after) override;
    // The tiles the dimmer watches now.
    QStringList dimWatched() const;
    // The own photo of the signed-in user; empty when none.
    QUrl myPhotoUrl() const;

    // The microphone mode applied to the meeting; the rows and the pill show it.
    void showVoiceMode(int mode);

private:
    SettingsStore &settings() const;
    void setX(const MtB3 &x);
    void after(int ms, std::function<void()> work);
    void windowChanged();
    void startMonitors();
    void stopMonitors();
    void setLocalMic(bool on);
    void setLocalCam(bool on);
    void dimDrop(const QString &tileId);
    void dimSet(const QString &tileId, bool on);
    void shareFollow();
    void logSendStats();
    bool windowShown() const;
    bool windowMinimised() const;
    bool windowFullScreen() const;
    void keyReaction(int index);
    void nextCamera();

    std::unique_ptr<Host> m_host;
    MtB3 m_x;
    MtB3Engine m_xe;
    MtB5Engine m_ze;
    int m_controlsFocus = 0;
    int m_layoutSentAt = -100;
    QMetaObject::Connection m_shortcuts;
    std::vector<std::unique_ptr<MtTimer>> m_pending;
    struct DimWatch
    {
        std::shared_ptr<tandro::room::VideoTrack> track;
        std::unique_ptr<MtDimRenderer> renderer;
    };
    std::map<QString, DimWatch> m_dimWatch;
    std::unique_ptr<MtPeopleWindow> m_partWindow;
};
