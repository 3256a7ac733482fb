/*
 * Posts most menu commands as main-thread tasks that look up their target when they run. Quitting
 * is the involved part: quit() ends the app at once outside a meeting, but during a live one it
 * arms QuitAfterMeeting, which waits for the meeting window to close or for the user to stay. The
 * Ctrl+Q key takes the same path through QuitKeyShell, a wrapper around the shortcut dispatcher's
 * shell.
 */
#include "ShCommands.h"

#include "AppState.h"
#include "MeetingSession.h"
#include "PgWeb.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShLiveMeeting.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShMenuTargets.h"
#include "StWindowController.h"
#include "ShPlacement.h"
#include "ShShellFocus.h"
#include "ShSystem.h"
#include "ShTray.h"
#include "StShortcutCenter.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"
#include "Workspace.h"

#include <QKeyEvent>
#include <QPointer>

#include <utility>

#ifndef TANDRO_SUPPORT_EMAIL
// A build may define its own value. It has to be a string literal, since supportLink() joins it to
// the mailto: prefix at compile time.
#define TANDRO_SUPPORT_EMAIL "support@tandro.app"
#endif
#ifndef TANDRO_PRIVACY_URL
#define TANDRO_PRIVACY_URL "https://tandro.app/privacy"
#endif

ShCommands::ShCommands(QObject *parent)
    : QObject(parent)
{
}

ShCommands &ShCommands::shared()
{
    static ShCommands *instance = new ShCommands(nullptr);
    return *instance;
}

ShCommands *ShCommands::create(QQmlEngine *, QJSEngine *)
{
    ShCommands *c = &shared();
    // A QML engine takes ownership of what create() returns unless told otherwise, and could then
    // delete the instance that C++ code keeps using.
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

QString ShCommands::supportLink()
{
    return QStringLiteral("mailto:" TANDRO_SUPPORT_EMAIL);
}

QString ShCommands::privacyLink()
{
    return PgWeb::site(QStringLiteral(TANDRO_PRIVACY_URL));
}

void ShCommands::newMeeting()
{
    ShMain::run([] {
        if (ShLive::homeUsable())
            ShHomeModel::shared().newMeeting(false);
    });
}

void ShCommands::joinMeeting()
{
    // Unlike newMeeting() and shareScreen(), this does not ask homeUsable() first.
    ShMain::run([] { ShHomeModel::shared().openJoin(QString(), QString()); });
}

void ShCommands::shareScreen()
{
    ShMain::run([] {
        if (ShLive::homeUsable())
            ShHomeModel::shared().newMeeting(true);
    });
}

void ShCommands::returnToMeeting()
{
    ShMain::run([] {
        if (ShLive::shared().live())
            ShLive::shared().frontWindow();
    });
}

void ShCommands::settings()
{
    StWindowController::openLater(QString());
}

namespace {

// Terminating comes last, so the window placement is saved and the tray item removed while the app
// is still running.
void terminateNow()
{
    ShPlacement::shared().save();
    ShTray::shared().removeItem();
    ShWindowGuard::shared().terminate();
}

// A quit asked for during a meeting: it waits for the meeting's end choice. Leaving (or ending)
// closes the meeting window and Tandro quits then; staying in the meeting drops the request.
class QuitAfterMeeting : public QObject
{
public:
    static QuitAfterMeeting &shared()
    {
        static auto *instance = new QuitAfterMeeting;
        return *instance;
    }

    bool armed() const { return m_armed; }

    // May be called again for each quit request. The window signal is connected once for the whole
    // process, while the end-choice signal is moved to whichever meeting is current.
    void arm()
    {
        m_armed = true;
        if (!m_watching) {
            m_watching = true;
            connect(&ShLive::shared(), &ShLive::meetingWindowClosed, this, [this] {
                // Reads and clears the request in one step: a meeting window that closes with no
                // quit pending is ignored, and one request quits only once.
                if (!std::exchange(m_armed, false))
                    return;
                TdxLog::line(QStringLiteral("quit: the meeting window closed - Tandro quits as asked"));
                terminateNow();
            });
        }
        ShLiveMeeting *meeting = ShLiveMeeting::current();
        // Already watched; connecting again would run the handler twice for each change.
        if (meeting == m_meeting)
            return;
        // If the earlier meeting was deleted, the QPointer is null and Qt has already removed its
        // connections.
        if (m_meeting)
            disconnect(m_meeting, nullptr, this, nullptr);
        m_meeting = meeting;
        if (!meeting)
            return;
        connect(meeting, &ShLiveMeeting::endMenuOpenChanged, this, [this, meeting] {
            if (meeting->endMenuOpen())
                return;
            // A leave button closes the choice before it leaves: whether a way out was taken is
            // known once its click has been handled.
            QMetaObject::invokeMethod(
                this,
                [this, meeting = QPointer<ShLiveMeeting>(meeting)] {
                    // By the time this queued call runs, the meeting may be gone, replaced by
                    // another or showing its end choice again. In each case this closing no longer
                    // decides anything.
                    if (!meeting || meeting != m_meeting || meeting->endMenuOpen())
                        return;
                    // The end choice closed without a way out taken: the user stays, and so does Tandro.
                    const auto *session = qobject_cast<MeetingSession *>(meeting.data());
                    // Cancelling leaves inRoom() true and leaving() false, so the request is
                    // dropped. After a leave button leaving() is true, so the request stays armed
                    // until the window closes. A meeting that is not a MeetingSession counts as
                    // not leaving.
                    if (meeting->inRoom() && !(session && session->leaving()))
                        m_armed = false;
                },
                Qt::QueuedConnection);
        });
    }

private:
    bool m_armed = false;
    bool m_watching = false;
    QPointer<ShLiveMeeting> m_meeting;
};

} // namespace

bool ShCommands::quitPending()
{
    return QuitAfterMeeting::shared().armed();
}

bool ShCommands::quitKey(const QKeyEvent &event)
{
    // The keypad flag is masked out, so it does not matter, but any other extra modifier does:
    // Ctrl+Shift+Q is not taken.
    if (event.key() != Qt::Key_Q || (event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    // The main window's menu takes its own Ctrl+Q before a key press is sent; other windows
    // (the meeting window) have no menu bar, so the key lands here.
    shared().quit();
    return true;
}

namespace {

// The shell the shortcut actions installed, with Ctrl+Q taken first.
class QuitKeyShell final : public StShortcutCenter::Shell
{
public:
    explicit QuitKeyShell(StShortcutCenter::Shell *inner)
        : m_inner(inner)
    {
    }

    // With no inner shell the route answers instead; the other queries fall back to null or false.
    bool inMeeting() const override { return m_inner ? m_inner->inMeeting() : AppState::shared().route().isMeeting(); }
    QWindow *mainWindow() const override { return m_inner ? m_inner->mainWindow() : nullptr; }
    bool chatVisible() const override { return m_inner && m_inner->chatVisible(); }
    bool preKey(const QKeyEvent &event, QWindow *window) override
    {
        // The order matters: once quitKey() handles the event, the inner shell's filter never sees
        // it.
        return ShCommands::quitKey(event) || (m_inner && m_inner->preKey(event, window));
    }

private:
    StShortcutCenter::Shell *m_inner;
};

} // namespace

void ShCommands::installQuitKey()
{
    StShortcutCenter &keys = StShortcutCenter::shared();
    // Built on the first call only, around the shell set at that moment. A shell set on the
    // dispatcher afterwards would replace this wrapper, and the quit key with it.
    static QuitKeyShell shell(keys.shell());
    keys.setShell(&shell);
}

void ShCommands::quit()
{
    // Quitting never ends a meeting on the spot: its end choice comes forward instead.
    ShMain::run([] {
        if (AppState::shared().route().isMeeting()) {
            if (ShLive::shared().live()) {
                // Armed before the end choice is shown, so its closing is already being watched.
                QuitAfterMeeting::shared().arm();
                ShLive::shared().endCard();
            } else {
                // The route says meeting but none is live: nothing is armed here, and the app
                // keeps running.
                ShTray::shared().show();
                ShWindowGuard::shared().divertCloseToMeeting();
            }
            return;
        }
        terminateNow();
    });
}

void ShCommands::search()
{
    ShMain::run([] { ShShellFocus::shared().bumpSearch(); });
}

void ShCommands::assistant()
{
    ShMain::run([] {
        // Looked up when the task runs. Without a menu area the command does nothing, as in the
        // commands below that use it.
        if (ShMenuTargets *menu = ShAppWiring::areas().menu)
            menu->openAssistant();
    });
}

void ShCommands::support()
{
    ShSystem::open(Workspace::shared(), supportLink());
}

void ShCommands::feedback()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShAppWiring::areas().menu)
            menu->openFeedback(false, QString());
    });
}

void ShCommands::reportProblem()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShAppWiring::areas().menu)
            menu->openFeedback(true, QString());
    });
}

void ShCommands::checklist()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShAppWiring::areas().menu)
            menu->openChecklist();
    });
}

void ShCommands::deviceTest()
{
    ShMain::run([] {
        TdxLog::line(QStringLiteral("devicetest: opened from the Shell (Settings > Statistics sheet)"));
        if (ShMenuTargets *menu = ShAppWiring::areas().menu)
            menu->openSettings(QStringLiteral("Statistics"), QStringLiteral("devicetest"));
    });
}

void ShCommands::checkForUpdates()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShAppWiring::areas().menu)
            menu->showProfileCard(ShMenuTargets::UpdatesCard);
    });
}

void ShCommands::whatsNew()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShAppWiring::areas().menu)
            menu->showProfileCard(ShMenuTargets::WhatsNewCard);
    });
}

void ShCommands::privacy()
{
    ShSystem::open(Workspace::shared(), privacyLink());
}
