/*
 * Backs one update card. The constructor fills in the texts shown while waiting, then run() starts
 * a coroutine that awaits the feed, has ShUpdates judge it and publishes the whole outcome with a
 * single changed().
 */
#include "ShUpdateCheck.h"

#include "ShUtilityActions.h"
#include "TdxLog.h"

#include <QPointer>

ShUpdateCheck::ShUpdateCheck(QObject *parent)
    : QObject(parent)
{
    m_out.title = QStringLiteral("Checking for updates...");
    m_out.message = QStringLiteral("You have Tandro ") + ShSystem::versionText() + u'.';
}

void ShUpdateCheck::run()
{
    check();
}

QCoro::Task<> ShUpdateCheck::check()
{
    // The card may be destroyed while the fetch is suspended, so after the co_await members are
    // reached only through this pointer, once it has tested non-null.
    QPointer<ShUpdateCheck> self(this);
    const QString mine = ShSystem::versionText();
    const QString feed = co_await ShUpdates::fetchFeed();
    if (!self)
        co_return;
    self->m_checking = false;
    self->m_out = ShUpdates::judge(feed, mine, ShUpdates::siteRoot());
    TdxLog::line(QStringLiteral("updates: ") + self->m_out.title);
    emit self->changed();
}

void ShUpdateCheck::setActions(ShUtilityActions *actions)
{
    if (m_actions == actions)
        return;
    m_actions = actions;
    emit actionsChanged();
}

void ShUpdateCheck::download()
{
    if (m_actions && !m_out.downloadUrl.isEmpty())
        m_actions->openLink(m_out.downloadUrl);
}
