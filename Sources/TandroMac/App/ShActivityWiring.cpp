#include "ShActivityWiring.h"

#include "AppState.h"
#include "ShAccounts.h"
#include "ShActivityBadge.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShIdle.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShMenuTargets.h"
#include "ShServicesHost.h"
#include "ShSessionTargets.h"
#include "ShTray.h"
#include "TdxNotify.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

QList<int> &tokens()
{
    static QList<int> list;
    return list;
}

QPointer<QTimer> &activity()
{
    static QPointer<QTimer> timer;
    return timer;
}

QString stringOf(const QVariantMap &info, const QString &key)
{
    const QVariant v = info.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// A count given as any kind of number; anything else is 0.
int countOf(const QVariantMap &info)
{
    const QVariant v = info.value(QStringLiteral("count"));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toInt();
    default:
        return 0;
    }
}

} // namespace

bool ShActivityWiring::started()
{
    return !tokens().isEmpty();
}

QTimer *ShActivityWiring::activityTimer()
{
    return activity().data();
}

void ShActivityWiring::start()
{
    if (started())
        return;
    tokens().append(TdxNotify::observe(QStringLiteral("PgActivityClose"), [](const TdxNotification &) {
        ShMain::run([] {
            if (ShHomeModel::shared().actOpen())
                ShHomeModel::shared().setActOpen(false);
        });
    }));
    tokens().append(TdxNotify::observe(QStringLiteral("PgActivityOpenTask"), [](const TdxNotification &note) {
        const QString taskId = stringOf(note.userInfo, QStringLiteral("taskId"));
        ShMain::run([taskId] { openTask(taskId); });
    }));
    tokens().append(TdxNotify::observe(QStringLiteral("PgActivityBadge"), [](const TdxNotification &note) {
        const int count = countOf(note.userInfo);
        ShMain::run([count] {
            const bool signedIn = AppState::shared().user().has_value();
            ShActivityBadge::shared().setCount(signedIn && count >= 0 ? count : 0);
        });
    }));
    tokens().append(TdxNotify::observe(QStringLiteral("PgTaskOpenHelp"), [](const TdxNotification &) {
        ShMain::run([] {
            if (ShMenuTargets *menu = ShAppWiring::areas().menu)
                menu->openAssistant();
        });
    }));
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
    ShIdle::shared().start();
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
    ShIdle::shared().stop();
    if (ShSessionTargets *later = ShAppWiring::areas().session) {
        later->closeRecordingPlayers();
        later->resetTasks();
        later->stopActivity();
    }
    ShActivityBadge::shared().setCount(0);
}
