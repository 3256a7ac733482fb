#include "ShAppWiring.h"

#include "ShAuthModel.h"
#include "ShChromeTargets.h"
#include "ShCommands.h"
#include "ShMenuTargets.h"
#include "ShBatch3.h"
#include "ShBatch4.h"
#include "ShDeepLinkCenter.h"
#include "ShHistory.h"
#include "ShHomeHost.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShMenuGate.h"
#include "ShTray.h"
#include "TdxLog.h"
#include "MtLoopbackRooms.h"
#include "ShAppRooms.h"
#include "ShAppTargets.h"
#include "LkPeer.h"
#include "MtMeetingMaker.h"
#include "MtB5.h"
#include "TdxShortcuts.h"
#include <QKeySequence>
#include "loopback/LoopbackHub.h"
#include "ShReminders.h"
#include "ShSessionTargets.h"
#include "ShSwitchCenter.h"
// The schedule-meeting window.
#include "PgScheduleWindow.h"

namespace {

bool g_installed = false;

class HomeHost final : public ShHomeHost
{
public:
    void startServices() override
    {
        ShSwitchCenter::shared().start();
        ShBatch3::signedIn();
        if (ShSessionTargets *later = ShSessionTargets::current())
            later->startChatToasts();
        ShReminders::shared().accountChanged();
        ShLib::shared().reset();
        ShLib::shared().load(true);
    }

    void stopServices() override
    {
        ShSwitchCenter::shared().stop();
        if (ShSessionTargets *later = ShSessionTargets::current()) {
            later->closeFeedback();
            later->closeSchedule();
        }
        ShBatch3::signedOut();
        ShBatch4::signedOut();
    }

    void resetMeetingsPage() override
    {
        if (ShSessionTargets *later = ShSessionTargets::current())
            later->resetMeetingsPage();
    }

    void pageVisited(int page) override { ShHistory::shared().notePage(page); }
    void clearHistory() override { ShHistory::shared().clear(); }

    void appendIndexHits(const QString &query, QList<ShHomeModel::SearchHit> &hits) override
    {
        ShLib::shared().appendSearch(query, hits);
    }

    // The same answer as the menu bar's Share screen entry.
    QString shareBlocked() const override
    {
        return ShMenuGate::built(ShMenuGate::Area::Share) ? QString() : ShMenuGate::kNotBuilt;
    }
};

// What the shell chrome's menus open: the main menu's targets, while the app has them. The
// about card, the schedule window, new whiteboards and new chats have no area here yet.
class ChromeTargets final : public ShChromeTargets
{
public:
    bool has(Target target) const override
    {
        switch (target) {
        case Settings:
        case Assistant:
        case Feedback:
        case ProblemReport:
        case Checklist:
        case UpdatesCard:
        case WhatsNewCard:
            return ShMenuTargets::current() != nullptr;
        default:
            return false;
        }
    }

    void open(Target target, const QString &page) override
    {
        ShMenuTargets *menu = ShMenuTargets::current();
        if (!menu)
            return;
        switch (target) {
        case Settings:
            menu->openSettings(page, QString());
            break;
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
        default:
            break;
        }
    }
};

} // namespace

ShHomeHost &ShAppWiring::homeHost()
{
    static HomeHost host;
    return host;
}

void ShAppWiring::afterFirstFrame()
{
    // The first meeting of a run would wait for the media connections' certificate: made once
    // the window is up, off the main thread.
    tandro::livekit::LkPeer::warmUp();
}

bool ShAppWiring::installed()
{
    return g_installed;
}

void ShAppWiring::wireTray()
{
    ShTray::shared().setSettingsGate([] { return ShMenuGate::whyNot(QStringLiteral("settings")); });
    // The tray's Quit Tandro is the menu's: during a meeting it quits once the meeting is left.
    ShTray::shared().setQuitCommand([] { ShCommands::shared().quit(); });
    QObject::connect(&ShMenuGate::shared(), &ShMenuGate::changed, &ShTray::shared(), &ShTray::refreshEntries,
                     Qt::UniqueConnection);
}

void ShAppWiring::install()
{
    if (g_installed)
        return;
    g_installed = true;
    wireTray();
    ShHomeModel::shared().setHost(&homeHost());
    // The shell chrome's menus reach the areas above it through this.
    static ChromeTargets chromeTargets;
    ShChromeTargets::install(&chromeTargets);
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
    // Meeting windows get the meeting area's session, with the LiveKit client for the service's
    // room addresses. The loopback room checks tokens itself, so it needs the service's key file.
    static MtLoopbackRooms loopback(tandro::room::LoopbackHub::shared());
    if (const QString keys = qEnvironmentVariable("TANDRO_ROOM_KEYS_FILE");
        !keys.isEmpty() && !MtLoopbackRooms::loadKeys(tandro::room::LoopbackHub::shared(), keys))
        TdxLog::line(QStringLiteral("meeting: the room keys file could not be read"));
    static ShAppRooms rooms(loopback);
    static ShAppMeetings meetings(rooms);
    ShMeetingMaker::setShared(&meetings);
    // The schedule-meeting window serves the Home and Meetings pages' schedule and edit controls.
    PgScheduleWindow::install();
    // A save in that window reloads the Meetings page through these.
    ShSessionTargets::install(&ShAppTargets::shared());
    // The meeting toolbar's tool tips name the shortcut of their item, when one is bound.
    MtTip::setLookup([](const QString &action) -> std::optional<QString> {
        const auto id = TdxShortcuts::fromRaw(action);
        const int row = id ? TdxShortcuts::index(*id) : -1;
        if (row < 0)
            return std::nullopt;
        const QList<QKeyCombination> &keys = TdxShortcuts::rows().at(row).keys;
        return keys.isEmpty() ? QString() : QKeySequence(keys.first()).toString(QKeySequence::NativeText);
    });
}
