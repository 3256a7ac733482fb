#include "ShCommands.h"

#include "AppState.h"
#include "ShHomeModel.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShMenuTargets.h"
#include "ShPlacement.h"
#include "ShShellFocus.h"
#include "ShSystem.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"

#ifndef TANDRO_SUPPORT_EMAIL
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
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

QString ShCommands::supportLink()
{
    return QStringLiteral("mailto:" TANDRO_SUPPORT_EMAIL);
}

QString ShCommands::privacyLink()
{
    return QStringLiteral(TANDRO_PRIVACY_URL);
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
    ShMain::run([] {
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->openSettings(QString(), QString());
    });
}

void ShCommands::quit()
{
    // Quitting never ends a meeting on the spot: its end choice comes forward instead.
    ShMain::run([] {
        if (AppState::shared().route().isMeeting()) {
            if (ShLive::shared().live()) {
                ShLive::shared().endCard();
            } else {
                ShTray::shared().show();
                ShWindowGuard::shared().divertCloseToMeeting();
            }
            return;
        }
        ShPlacement::shared().save();
        ShTray::shared().removeItem();
        ShWindowGuard::shared().terminate();
    });
}

void ShCommands::search()
{
    ShMain::run([] { ShShellFocus::shared().bumpSearch(); });
}

void ShCommands::assistant()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->openAssistant();
    });
}

void ShCommands::support()
{
    ShSystem::open(supportLink());
}

void ShCommands::feedback()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->openFeedback(false, QString());
    });
}

void ShCommands::reportProblem()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->openFeedback(true, QString());
    });
}

void ShCommands::checklist()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->openChecklist();
    });
}

void ShCommands::deviceTest()
{
    ShMain::run([] {
        TdxLog::line(QStringLiteral("devicetest: opened from the Shell (Settings > Statistics sheet)"));
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->openSettings(QStringLiteral("Statistics"), QStringLiteral("devicetest"));
    });
}

void ShCommands::checkForUpdates()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->showProfileCard(ShMenuTargets::UpdatesCard);
    });
}

void ShCommands::whatsNew()
{
    ShMain::run([] {
        if (ShMenuTargets *menu = ShMenuTargets::current())
            menu->showProfileCard(ShMenuTargets::WhatsNewCard);
    });
}

void ShCommands::privacy()
{
    ShSystem::open(privacyLink());
}
