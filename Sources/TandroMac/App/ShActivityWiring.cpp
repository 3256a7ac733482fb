#include "ShActivityWiring.h"

#include "AppState.h"
#include "IdleClock.h"
#include "PgActivityModel.h"
#include "PgTaskPage.h"
#include "SettingsStore.h"
#include "ShAccounts.h"
#include "ShActivityBadge.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShIdle.h"
#include "ShPresenceFeed.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShMenuTargets.h"
#include "ShServicesHost.h"
#include "ShSessionTargets.h"
#include "ShTray.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

bool g_started = false;

QPointer<QTimer> &activity()
{
    static QPointer<QTimer> timer;
    return timer;
}

} // namespace

bool ShActivityWiring::started()
{
    return g_started;
}

QTimer *ShActivityWiring::activityTimer()
{
    return activity().data();
}

ShIdle &ShActivityWiring::idle()
{
    // The clock is read at each check, so a test's clock installed later is the one read.
    static ShIdle *idle = new ShIdle(AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(),
                                     ShPresenceFeed::shared(), [] { return IdleClock::shared().secondsSinceLastInput(); });
    return *idle;
}

void ShActivityWiring::start()
{
    if (started())
        return;
    g_started = true;
    PgActivityModel &feed = PgActivityModel::shared();
    QObject::connect(&feed, &PgActivityModel::closeAsked, [] {
        ShMain::run([] {
            if (ShHomeModel::shared().actOpen())
                ShHomeModel::shared().setActOpen(false);
        });
    });
    QObject::connect(&feed, &PgActivityModel::taskOpened,
                     [](const QString &taskId) { ShMain::run([taskId] { openTask(taskId); }); });
    QObject::connect(&feed, &PgActivityModel::unreadCounted, [](int count) {
        ShMain::run([count] {
            const bool signedIn = AppState::shared().user().has_value();
            ShActivityBadge::shared().setCount(signedIn && count >= 0 ? count : 0);
        });
    });
    PgTaskPage::setHelpTarget([] {
        ShMain::run([] {
            if (ShMenuTargets *menu = ShAppWiring::areas().menu)
                menu->openAssistant();
        });
    });
}

void ShActivityWiring::openTask(const QString &taskId)
{
    if (!ShLive::homeUsable())
        return;
    // The tray's show also fronts a window hidden in the status bar and forgets that it was.
    ShTray::shared().show();
    ShHomeModel &home = ShHomeModel::shared();
    home.navTo(kTasksPage);
    if (home.page() != kTasksPage || taskId.isEmpty())
        return;
    // The Tasks page appears first; a user who has gone elsewhere meanwhile is not pulled back.
    ShMain::later(kTaskDelaySeconds, [taskId] {
        ShServicesHost *tasks = ShAppWiring::areas().services;
        if (tasks && ShLive::homeUsable() && ShHomeModel::shared().page() == kTasksPage)
            tasks->openTask(taskId);
    });
}

void ShActivityWiring::signedIn()
{
    // Every sign-in ends an open add-account flow.
    ShAccounts::addPrev.clear();
    idle().start();
    if (ShSessionTargets *later = ShAppWiring::areas().session)
        later->collectActivity();
    delete activity().data();
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kActivityMs);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        ShMain::run([] {
            ShSessionTargets *later = ShAppWiring::areas().session;
            if (later && ShLive::homeUsable() && AppState::shared().token())
                later->collectActivity();
        });
    });
    timer->start();
    activity() = timer;
    if (ShSessionTargets *later = ShAppWiring::areas().session)
        later->reloadGetStarted();
}

void ShActivityWiring::signedOut()
{
    delete activity().data();
    idle().stop();
    if (ShSessionTargets *later = ShAppWiring::areas().session) {
        later->closeRecordingPlayers();
        later->resetTasks();
        later->stopActivity();
    }
    ShActivityBadge::shared().setCount(0);
}
