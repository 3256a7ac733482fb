#include "ShQuickCreate.h"

#include "ShHomeModel.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShServicesHost.h"
#include "StShortcutCenter.h"

#include <algorithm>

ShQuickCreate::ShQuickCreate(QObject *parent)
    : QObject(parent)
{
}

ShQuickCreate &ShQuickCreate::shared()
{
    static ShQuickCreate *instance = new ShQuickCreate(nullptr);
    return *instance;
}

ShQuickCreate *ShQuickCreate::create(QQmlEngine *, QJSEngine *)
{
    ShQuickCreate *q = &shared();
    QJSEngine::setObjectOwnership(q, QJSEngine::CppOwnership);
    return q;
}

bool ShQuickCreate::chatOnRail()
{
    const QList<ShHomeModel::RailPage> pages = ShHomeModel::shared().railPages();
    return std::any_of(pages.begin(), pages.end(),
                       [](const ShHomeModel::RailPage &p) { return p.id == ShHomeModel::kChat; });
}

void ShQuickCreate::task()
{
    ShHomeModel &home = ShHomeModel::shared();
    home.navTo(ShHomeModel::kTasks);
    if (home.page() != ShHomeModel::kTasks)
        return;
    ShMain::later(kDelaySeconds, [] {
        ShServicesHost *host = shared().m_host;
        if (host && ShLive::homeUsable() && ShHomeModel::shared().page() == ShHomeModel::kTasks)
            host->openTask(QStringLiteral("new"));
    });
}

void ShQuickCreate::whiteboard()
{
    ShHomeModel &home = ShHomeModel::shared();
    home.navTo(ShHomeModel::kWhiteboards);
    if (home.page() != ShHomeModel::kWhiteboards)
        return;
    ShMain::later(kDelaySeconds, [] {
        ShServicesHost *host = shared().m_host;
        if (host && ShLive::homeUsable() && ShHomeModel::shared().page() == ShHomeModel::kWhiteboards)
            host->openBoard(QString(), QStringLiteral("blank"));
    });
}

void ShQuickCreate::retryChat(int attempt)
{
    ShMain::later(kDelaySeconds, [attempt] {
        if (attempt >= kMaxChatAttempts)
            return;
        if (!ShLive::homeUsable() || ShHomeModel::shared().page() != ShHomeModel::kChat)
            return;
        if (StShortcutCenter::shared().run(TdxShortcuts::Id::chatNew, 0, false))
            return;
        retryChat(attempt + 1); // the page has not registered its actions yet
    });
}
