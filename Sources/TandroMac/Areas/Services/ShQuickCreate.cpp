/*
 * Shows a page and acts on it after a short delay, checking again that the home is usable and the
 * page still current. Tasks and whiteboards get one delayed try through the host, while chat is
 * retried until the shortcut center accepts the command.
 */
#include "ShQuickCreate.h"

#include "ShHomeModel.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShServicesHost.h"
#include "StShortcutCenter.h"

#include <algorithm>

ShQuickCreate::ShQuickCreate(ShHomeModel &home, StShortcutCenter &shortcuts, QObject *parent)
    : QObject(parent)
    , m_home(home)
    , m_shortcuts(shortcuts)
{
}

ShQuickCreate &ShQuickCreate::shared()
{
    static ShQuickCreate *instance = new ShQuickCreate(ShHomeModel::shared(), StShortcutCenter::shared(), nullptr);
    return *instance;
}

ShQuickCreate *ShQuickCreate::create(QQmlEngine *, QJSEngine *)
{
    ShQuickCreate *q = &shared();
    // Without this the QML engine could delete the instance that C++ callers still share.
    QJSEngine::setObjectOwnership(q, QJSEngine::CppOwnership);
    return q;
}

bool ShQuickCreate::chatOnRail() const
{
    const QList<ShHomeModel::RailPage> pages = m_home.railPages();
    return std::any_of(pages.begin(), pages.end(),
                       [](const ShHomeModel::RailPage &p) { return p.id == ShHomeModel::kChat; });
}

void ShQuickCreate::onPage(int page, void (*act)(ShServicesHost &))
{
    m_home.navTo(page);
    // Navigation may leave the page as it was; then nothing is scheduled.
    if (m_home.page() != page)
        return;
    ShMain::later(kDelaySeconds, [this, page, act] {
        // The host is read when the delay ends, so one set meanwhile counts and a null one drops
        // the action.
        if (m_host && ShLive::homeUsable() && m_home.page() == page)
            act(*m_host);
    });
}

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
    ShMain::later(kDelaySeconds, [this, attempt] {
        // Starting from 0, attempts 0 to 49 run, about 10 seconds in all.
        if (attempt >= kMaxChatAttempts)
            return;
        if (!ShLive::homeUsable() || m_home.page() != ShHomeModel::kChat)
            return;
        if (m_shortcuts.run(TdxShortcuts::Id::chatNew, 0, false))
            return;
        retryChat(attempt + 1); // the page has not registered its actions yet
    });
}
