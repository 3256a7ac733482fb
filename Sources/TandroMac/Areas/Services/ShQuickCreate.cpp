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

namespace {

// Shows the page, then acts on it once it has appeared, and only while the user is still there.
void onPage(int page, void (*act)(ShServicesHost &))
{
    ShHomeModel &home = ShHomeModel::shared();
    home.navTo(page);
    if (home.page() != page)
        return;
    ShMain::later(ShQuickCreate::kDelaySeconds, [page, act] {
        ShServicesHost *host = ShQuickCreate::shared().host();
        if (host && ShLive::homeUsable() && ShHomeModel::shared().page() == page)
            act(*host);
    });
}

} // namespace

void ShQuickCreate::task()
{
    onPage(ShHomeModel::kTasks, [](ShServicesHost &host) { host.openTask(QStringLiteral("new")); });
}

void ShQuickCreate::whiteboard()
{
    onPage(ShHomeModel::kWhiteboards, [](ShServicesHost &host) { host.openBoard(QString(), QStringLiteral("blank")); });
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
