#include "ShAppWiring.h"
#include "FxEngine.h"
#include "FxFaceTracker.h"
#include "FxModelLoader.h"
#include "FxOnnx.h"
#include "FxOnnxSeg.h"
#include "MtVideoFx.h"
#include "SettingsStore.h"
#include "ShChatWiring.h"
#include "ShFxEngines.h"
#include "ShFxCatalog.h"
#include "FxThumbCache.h"
#include "FxTier.h"
#include "StVideoStudio.h"
#include "StReportHost.h"
#include "StShortcutCenter.h"
#include "StStatsPage.h"
#include "StVideoDiag.h"

#include "FxShotModel.h"
#include "AudioDeviceManager.h"
#include "PgWbMeeting.h"
#include "RcMeetingHook.h"
#include "RcRegistry.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "ShAuthModel.h"
#include "ShChrome.h"
#include "ShChromeTargets.h"
#include "ShFeatures.h"
#include "ShLaunch.h"
#include "ShLaunchTargets.h"
#include "ShQuickCreate.h"
#include "SettingsStore.h"
#include "ShSchedule.h"
#include "ShToasts.h"
#include "ShTrayCommands.h"
#include "ShWindowGuard.h"
#include "ShCommands.h"
#include "ShMenuTargets.h"
#include "ShUtilityWiring.h"
#include "ShCardState.h"
#include "ShProfileCards.h"
#include "ShShot.h"
#include "ShPopupHost.h"
#include "ShActivityWiring.h"
#include "ShAreaLinks.h"
#include "ShNoticeWiring.h"
#include "ShRecordingWiring.h"
#include "ShMain.h"
#include "ShDeepLinkCenter.h"
#include "ShHelp.h"
#include "ShHistory.h"
#include "ShHomeHost.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShMenuGate.h"
#include "ShMeetingsModel.h"
#include "Pasteboard.h"
#include "PgStartWatch.h"
#include "ShA11y.h"
#include "AppState.h"
#include "ShAgendaItem.h"
#include "ShTray.h"
#include "TdxLog.h"
#include "MtLoopbackRooms.h"
#include "ShAppRooms.h"
#include "ShAppTargets.h"
#include "LkPeer.h"
#include "MtMeetingMaker.h"
#include "MtMeetingWindows.h"
#include "MtB5.h"
#include "TdxShortcuts.h"
#include <QKeySequence>
#include "AudioDeviceManager.h"
#include "loopback/LoopbackHub.h"
#include "MediaDevices.h"
#include "ShReminders.h"
#include "ShDesktopHost.h"
#include "StWindowController.h"
#include <QGuiApplication>
#include <QTimeZone>
#include <QTimer>
#include <QScreen>
#include <QWindow>
#include "ShSessionTargets.h"
#include "ShSwitchCenter.h"
// The schedule-meeting window.
#include "PgScheduleWindow.h"
// The task store and its page.
#include "PgSchedModel.h"
#include "PgTasks.h"
#include "PgWbStore.h"
#include "RcConvertWindow.h"
#include "RcLibrary.h"
#include "ShServicesHost.h"
#include "MtSounds.h"
#include "PgRecHub.h"
#include "PgRecLocal.h"
#include "PgRecPlayer.h"
#include "TdxViewEngine.h"
#include "ShNotifyHost.h"
#include "ShSearchHost.h"

namespace {

bool g_installed = false;

// The ONNX models, asked for by the effects engine.
class OnnxModels final : public FxModelLoader
{
public:
    void wantModels() override
    {
        FxOnnx::wantSeg();
        FxOnnx::wantFace();
    }
};
ShAppWiring::Areas g_areas;

// A search or history hit opens its recording as the Recordings page does.
class RecordingsHost final : public ShSearchHost
{
public:
    void openRecording(const QString &recordingId) override { PgRecHub::shared().openRecording(recordingId); }
};

RecordingsHost &recordingsHost()
{
    static RecordingsHost host;
    return host;
}

// The cards open a cloud recording as the Recordings page does; a reminder sounds the chat's cue
// and is held while this app shares its screen.
class NotifyHost final : public ShNotifyHost
{
public:
    void openRecording(const QString &recordingId) override { PgRecHub::shared().openRecording(recordingId); }
    void playSoundCue(const QString &speakerUid) override { ShChatWiring::cues().play(MtSounds::Chat, speakerUid); }
    bool sharingScreen() const override { return ShChatWiring::sharingScreen(); }
};

// Every opening of a cloud recording goes into the shell's visit history.
class RecordingVisits final : public PgRecVisits
{
public:
    void noteRecording(const QString &id, const QString &topic) override
    {
        ShHistory::shared().noteRecording(id, topic);
    }
};

// What the disabled controls of areas this build lacks say; an area connected later acts.
class AppFeatures final : public ShFeatures
{
public:
    QString whyNot(Feature feature) const override
    {
        switch (feature) {
        case Feature::MenuTargets:
            return g_areas.menu ? QString() : kNotBuilt;
        case Feature::Tasks:
            return g_areas.services ? QString() : kNotBuilt;
        case Feature::Recordings:
            return g_areas.search ? QString() : kNotBuilt;
        case Feature::Share:
            return QString();
        case Feature::Chat:
            return QString();
        }
        return kNotBuilt;
    }
};

// The status-area menu's settings entry follows the main menu's, and its Quit Tandro is the
// menu's: during a meeting it quits once the meeting is left.
class TrayCommands final : public ShTrayCommands
{
public:
    QString settingsWhyNot() const override { return ShMenuGate::whyNot(QStringLiteral("settings")); }
    void quit() override { ShCommands::shared().quit(); }
};

// The desktop layer's way up: the status-area menu's settings entry, and screenshot mode's
// main window at the top of its screen, centred.
class DesktopHost final : public ShDesktopHost
{
public:
    void openSettings(const QString &page, const QString &anchor) override
    {
        StWindowController::openLater(page, anchor);
    }

    void placeForShot(QWindow *window) override
    {
        QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen || (window->windowStates() & Qt::WindowFullScreen))
            return;
        const QRect visible = screen->availableGeometry();
        Q_UNUSED(visible);
        ShShot::place(window);
    }
};

// Meeting windows get the meeting area's session, with the LiveKit client for the service's
// room addresses. The loopback room checks tokens itself, so it needs the service's key file.
MtLoopbackRooms &loopbackRooms()
{
    static MtLoopbackRooms loopback(tandro::room::LoopbackHub::shared(),
                                    {&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared});
    static const bool keysRead = [] {
        const QString keys = qEnvironmentVariable("TANDRO_ROOM_KEYS_FILE");
        if (keys.isEmpty() || MtLoopbackRooms::loadKeys(tandro::room::LoopbackHub::shared(), keys))
            return true;
        TdxLog::line(QStringLiteral("meeting: the room keys file could not be read"));
        return false;
    }();
    Q_UNUSED(keysRead);
    return loopback;
}

MtMeetingWindows &meetingWindows()
{
    static ShAppRooms rooms(loopbackRooms());
    static MtMeetingMaker sessions(MeetingHubs::process(), rooms, ScShareHubs::process(), nullptr, nullptr, nullptr,
                                   &ShAreaLinks::meetingLink());
    static MtMeetingWindows windows(sessions);
    return windows;
}

class HomeHost final : public ShHomeHost
{
public:
    void startServices() override
    {
        ShSwitchCenter::shared().start();
        ShActivityWiring::signedIn();
        if (ShSessionTargets *later = g_areas.session)
            later->startChatToasts();
        ShReminders::shared().accountChanged();
        ShLib::shared().reset();
        ShLib::shared().load(true);
    }

    void stopServices() override
    {
        ShSwitchCenter::shared().stop();
        if (ShSessionTargets *later = g_areas.session) {
            later->closeFeedback();
            later->closeSchedule();
        }
        ShActivityWiring::signedOut();
        ShNoticeWiring::signedOut();
        // The next user must never see the previous one's tasks.
        PgTasks::shared().reset();
        PgSchedModel::shared().reset();
        PgRecPlayer::shared().closeAll();
    }

    void resetMeetingsPage() override
    {
        if (ShSessionTargets *later = g_areas.session)
            later->resetMeetingsPage();
    }

    void pageVisited(int page) override { ShHistory::shared().notePage(page); }
    void clearHistory() override { ShHistory::shared().clear(); }

    void appendIndexHits(const QString &query, QList<ShHomeModel::SearchHit> &hits) override
    {
        ShLib::shared().appendSearch(query, hits);
    }

    // The same answer as the menu bar's Share screen entry.
    QString shareBlocked() const override { return ShAppWiring::features().whyNot(ShFeatures::Feature::Share); }
    bool meetingsListed() const override { return !ShMeetingsModel::shared().items().isEmpty(); }
};

// What the shell chrome's menus open: the main menu's targets while the app has them, the
// schedule window while it is handed over, a new whiteboard and a new chat.
class ChromeTargets final : public ShChromeTargets
{
public:
    bool has(Target target) const override
    {
        switch (target) {
        case Settings:
        case Whiteboard:
            return true;
        case Schedule:
            return ShSchedule::shared().available();
        case Assistant:
        case Feedback:
        case ProblemReport:
        case Checklist:
        case UpdatesCard:
        case WhatsNewCard:
        case AboutCard:
            return g_areas.menu != nullptr;
        // The create menu's chat message opens the chat page itself.
        case ChatMessage:
            return true;
        default:
            return false;
        }
    }

    void open(Target target, const QString &page) override
    {
        if (target == Settings) {
            StWindowController::openLater(page);
            return;
        }
        if (target == Schedule) {
            ShSchedule::open(QVariant());
            return;
        }
        if (target == Whiteboard) {
            ShQuickCreate::shared().whiteboard();
            return;
        }
        ShMenuTargets *menu = g_areas.menu;
        if (!menu)
            return;
        switch (target) {
        case Assistant:
            menu->openAssistant();
            break;
        case Feedback:
        case ProblemReport:
            menu->openFeedback(target == ProblemReport, QString());
            break;
        case Checklist:
            menu->openChecklist();
            break;
        case UpdatesCard:
            menu->showProfileCard(ShMenuTargets::UpdatesCard);
            break;
        case WhatsNewCard:
            menu->showProfileCard(ShMenuTargets::WhatsNewCard);
            break;
        case AboutCard:
            menu->showProfileCard(ShMenuTargets::AboutCard);
            break;
        default:
            break;
        }
    }
};

// The shell's services open tasks on the Tasks page, boards in the Whiteboards page's editor and
// local recordings in the conversion window.
class ServicesHost final : public ShServicesHost
{
public:
    void openTask(const QString &taskId) override { PgTasks::shared().open(taskId); }
    void openBoard(const QString &id, const QString &templ) override { PgWbStore::shared().openEditor(id, templ); }
    // The library refuses a file a recorder still writes, and says so; what it does not take
    // (no file there) the window reports.
    void convertRecording(const QString &path) override
    {
        if (!RcLibrary::shared().open(path))
            RcConvertWindow::show({path}, false, RcLibrary::shared(), SettingsStore::shared());
    }
};

// The Statistics page's "Report problem" opens the menu's problem-report form.
class ReportHost final : public StReportHost
{
public:
    void openProblemReport() override
    {
        if (ShMenuTargets *menu = g_areas.menu)
            menu->openFeedback(true, QString());
    }
};

} // namespace

namespace {

// The Meetings page reaches the machine's clock, the signed-in user, the home model and the
// clipboard.
class MeetingsPage final : public ShMeetingsModel::Deps
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }
    void later(int ms, std::function<void()> fire) override { QTimer::singleShot(ms, std::move(fire)); }
    bool signedIn() const override { return AppState::shared().token().has_value(); }
    QString userId() const override
    {
        const std::optional<TdxUser> &user = AppState::shared().user();
        return user ? user->id : QString();
    }
    QString meName() const override { return ShHomeModel::shared().meName(); }
    void copy(const QString &text) override { Pasteboard::shared().setText(text); }
    void announce(const QString &text) override { ShA11y::shared().say(text); }
    bool meetingLive() const override { return ShLive::shared().live(); }
    std::optional<ShPmi> personalRoom() const override { return ShHomeModel::shared().pmi(); }
    QList<ShAgendaItem> homeAgenda() const override { return ShHomeModel::shared().agendaItems(); }
    void startClass(const QString &id, const QString &topic, const QString &meta) override
    {
        ShHomeModel::shared().startClass(id, topic, meta, false);
    }
    void joinMeeting(const QString &id, const QString &passcode) override
    {
        ShHomeModel::shared().joinMeeting(id, passcode);
    }
    void refreshHomeAgenda() override { ShHomeModel::shared().refreshAgenda(true); }
};

// The video diagnostic records the ONNX segmentation's status lines and mask grids.
class DiagSegmentation final : public StVideoDiag::Segmentation
{
public:
    QStringList report() const override { return FxOnnx::report(); }
    bool ready() const override { return FxOnnxSeg::ready(); }
    std::optional<MtPersonMask> grid() override { return FxOnnxSeg::shared().maskGrid(); }
};

// A meeting a page starts reports what the home model's status line says when it came back.
class StatusLine final : public PgStartWatch::Hint
{
public:
    void clear() override { ShHomeModel::shared().clearHint(); }
    std::optional<QString> text() const override
    {
        const QString text = ShHomeModel::shared().hintText();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    int severity() const override { return ShHomeModel::shared().hintSeverity(); }
    bool inMeeting() const override { return AppState::shared().route().isMeeting(); }
};

// A "tandro:" link reaches the signed-in app through its home model, its windows and its log.
class DeepLinks final : public ShDeepLinkCenter::Deps
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    void later(double seconds, std::function<void()> work) override { ShMain::later(seconds, std::move(work)); }
    bool sessionKnown() const override { return ShAuthModel::shared().sessionKnown(); }
    void front() override
    {
        ShTray::shared().show();
        ShWindowGuard::front(ShWindowGuard::shared().window());
    }
    void frontMeeting() override { ShLive::shared().frontWindow(); }
    bool joinFromLink(const MeetingId &id, const QString &pwd, const QString &name) override
    {
        return ShHomeModel::shared().joinFromLink(id, pwd, name);
    }
    void openJoin(const QString &id, const QString &name) override { ShHomeModel::shared().openJoin(id, name); }
    void log(const QString &line) override { TdxLog::line(line); }
    void refused(const QString &text) override { ShHomeModel::shared().setHint(text, ShSeverity::Warning); }
};

// The title bar's search lists the task store's tasks and opens a hit on the Tasks page.
class SearchTasks final : public ShLib::Tasks
{
public:
    QList<ShLib::Task> tasks() const override
    {
        QList<ShLib::Task> out;
        for (const PgTask &t : PgTasks::shared().tasks())
            out << ShLib::Task{t.id, t.title, t.status == PgTaskStatus::Done, t.trashed};
        return out;
    }
    bool loaded() const override { return PgTasks::shared().loaded(); }
    void load() override { PgTasks::shared().load(); }
    void open(const QString &id) override { PgTasks::shared().open(id); }
};

// The title bar's search lists the whiteboard store's boards.
class SearchBoards final : public ShLib::Boards
{
public:
    QList<ShLib::Board> boards() const override
    {
        QList<ShLib::Board> out;
        for (const PgWbMeta &b : PgWbStore::shared().wbList())
            out << ShLib::Board{b.id, b.title, b.trashed};
        return out;
    }
    bool loaded() const override { return PgWbStore::shared().listLoaded(); }
    void load() override { PgWbStore::shared().listLoad(); }
    void open(const QString &id, const QString &templateKey) override
    {
        PgWbStore::shared().openEditor(id, templateKey);
    }
};

} // namespace

ShHomeHost &ShAppWiring::homeHost()
{
    static HomeHost host;
    return host;
}

void ShAppWiring::startAtLaunch()
{
    ShActivityWiring::start();
    ShNoticeWiring::start();
    ShRecordingWiring::start();
}

void ShAppWiring::afterFirstFrame()
{
    // The first meeting of a run would wait for the media connections' certificate: made once
    // the window is up, off the main thread.
    tandro::livekit::LkPeer::warmUp();
    // The effects' tier (and its log line) from the processor's topology, read once the window
    // is up rather than before its first frame.
    FxTier::value(SettingsStore::shared());
    // The shortcuts, and with them the desktop's global keys: without X11 that is a blocking
    // question to the desktop portal (up to 2 s), which the first frame need not wait for. The
    // status-area item joins the session bus, which can wait as well.
    if (ShLaunch::done()) {
        StShortcutCenter::shared().start();
        ShTray::shared().start();
    }
}

void ShAppWiring::useEngine(QQmlEngine *engine)
{
    TdxViewEngine::use(engine);
    meetingWindows().setEngine(engine);
    ShPopupHost::useEngine(engine);
}

const ShAppWiring::Areas &ShAppWiring::areas()
{
    return g_areas;
}

void ShAppWiring::connectAreas(const Areas &areas)
{
    g_areas = areas;
    ShWindowGuard::shared().setHost(areas.desktop);
    ShTray::shared().setHost(areas.desktop);
    ShToasts::shared().setHost(areas.notify);
    ShLib::shared().setHost(areas.search);
    ShQuickCreate::shared().setHost(areas.services);
    emit ShMenuGate::shared().changed();
}

const ShFeatures &ShAppWiring::features()
{
    static const AppFeatures features;
    return features;
}

bool ShAppWiring::installed()
{
    return g_installed;
}

void ShAppWiring::wireTray()
{
    static TrayCommands commands;
    ShTray::shared().setCommands(&commands);
    QObject::connect(&ShMenuGate::shared(), &ShMenuGate::changed, &ShTray::shared(), &ShTray::refreshEntries,
                     Qt::UniqueConnection);
}

void ShAppWiring::install()
{
    if (g_installed)
        return;
    g_installed = true;
    FxShotModel::setEngines(std::make_shared<ShFxEngines>());
    // The video settings' effect grids: the library's catalogue and its thumbnails.
    StVideoStudio::install(std::make_unique<ShFxCatalog>());
    ShAreaLinks::connect();
    FxStart::install();
    static ReportHost reportHost;
    StStatsPage::setReportHost(&reportHost);
    wireTray();
    ShHomeModel::shared().setHost(&homeHost());
    // The shell chrome's menus reach the areas above it through this.
    static ChromeTargets chromeTargets;
    ShChrome::shared().setTargets(&chromeTargets);
    ShChrome::shared().setFeatures(&features());
    // Of the areas above the shell the session targets, the settings window, the services
    // host and the recordings are built.
    Areas areas;
    areas.session = &ShAppTargets::shared();
    static DesktopHost desktopHost;
    areas.desktop = &desktopHost;
    static ServicesHost services;
    areas.services = &services;
    areas.search = &recordingsHost();
    static NotifyHost notify;
    areas.notify = &notify;
    static StatusLine statusLine;
    PgStartWatch::setHint(&statusLine);
    static MeetingsPage meetingsPage;
    ShMeetingsModel::install(meetingsPage, SettingsStore::shared());
    static DeepLinks deepLinks;
    ShDeepLinkCenter::install(deepLinks, AppState::shared(), SettingsStore::shared());
    static SearchTasks tasks;
    static SearchBoards boards;
    ShLib::shared().setTasks(&tasks);
    ShLib::shared().setBoards(&boards);
    areas.menu = &ShUtilityWiring::shared();
    ShHelp::setTargets(&ShUtilityWiring::shared());
    ShCardState::shared().setCardView(ShProfileCards::view());
    areas.launch = &ShUtilityWiring::shared();
    connectAreas(areas);
    // A closed meeting window leaves the agenda and the recordings out of date.
    QObject::connect(&ShLive::shared(), &ShLive::meetingWindowClosed, &ShHomeModel::shared(), [] {
        ShHomeModel::shared().refreshAgenda(true);
        ShLib::shared().load(true);
    });
    // The home model's search results list the index's recordings and notes too.
    for (auto changed : {&ShLib::recsChanged, &ShLib::notesChanged})
        QObject::connect(&ShLib::shared(), changed, &ShHomeModel::shared(),
                         [] { ShHomeModel::shared().refreshSearchResults(); });
    QObject::connect(&ShAuthModel::shared(), &ShAuthModel::sessionSettled, &ShDeepLinkCenter::shared(),
                     [] { ShDeepLinkCenter::shared().replayPending(); });
    // The team chat's poller, notifications and read reports.
    ShChatWiring::start();
    // The meeting's recording control records on this computer through the local recorder.
    static RcMeetingHook recordHook(RcRegistry::shared(), RcLibrary::shared(), ScShareState::shared(),
                                    SettingsStore::shared(),
                                    {&tandro::room::AudioDeviceManager::shared, &PgWbMeeting::shared});
    RcMeetingHook::install(recordHook);
    static RecordingVisits visits;
    PgRecHub::setVisits(&visits);
    // Local recordings play in the app's own player: a desktop may have no video player.
    PgRecLocalModel::setPlayer(
        [](const QString &path, const QString &title) { PgRecPlayer::shared().openLocal(path, title); });
    // The camera processor's person masks and auto-framing's faces come from the ONNX models,
    // unless a mask source was installed already (a test's own).
    // The settings preview's own processor takes them from the same models.
    for (MtVideoFx *fx : {&MtVideoFx::shared(), &MtVideoFx::preview()}) {
        if (!fx->hasMaskSource())
            fx->setMaskSource(&FxOnnxSeg::shared());
        fx->setFaceSource(&FxFaceTracker::shared());
    }
    // The video diagnostic records the segmentation's status lines and its mask grids.
    static DiagSegmentation diagSegmentation;
    StVideoDiag::shared().setSegmentation(&diagSegmentation);
    // Effects switched on outside the Low tier load the models ahead of the first frame.
    static OnnxModels models;
    FxEngine::shared().setModelLoader(&models);
    // The meeting window host builds its windows with the meeting views.
    ShLive::shared().setWindows(&meetingWindows());
    // The schedule-meeting window serves the Home and Meetings pages' schedule and edit controls;
    // a save in it reloads the Meetings page through the session targets.
    ShSchedule::shared().setHost(&PgScheduleWindow::shared());
    // The meeting toolbar's tool tips name the shortcut of their item, when one is bound: the
    // user's own chord, read at each hover, so a change on the shortcuts page shows at once.
    MtTip::setLookup([](const QString &action) -> std::optional<QString> {
        const auto id = TdxShortcuts::fromRaw(action);
        const int row = id ? TdxShortcuts::index(*id) : -1;
        if (row < 0)
            return std::nullopt;
        const std::optional<QKeyCombination> chord = TdxShortcuts::binding(SettingsStore::shared(), row);
        if (!chord || chord->key() == Qt::Key(0))
            return QString();
        return QKeySequence(*chord).toString(QKeySequence::NativeText);
    });
}
