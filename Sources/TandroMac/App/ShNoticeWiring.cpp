#include "ShNoticeWiring.h"

#include "ShAppWiring.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShReminders.h"
#include "ShSessionTargets.h"
#include "ShToasts.h"
#include "TdxNotify.h"

namespace {

bool g_noticesStarted = false;

QList<int> &tokenList()
{
    static QList<int> list;
    return list;
}

} // namespace

bool ShNoticeWiring::started()
{
    return g_noticesStarted;
}

const QList<int> &ShNoticeWiring::tokens()
{
    return tokenList();
}

void ShNoticeWiring::start()
{
    if (g_noticesStarted)
        return;
    g_noticesStarted = true;
    ShLive::shared().start();
    if (ShSessionTargets *later = ShAppWiring::areas().session)
        later->installEffects();
    ShReminders::shared().start();
    tokenList().append(TdxNotify::observe(QStringLiteral("PgMeetingsChanged"), [](const TdxNotification &) {
        ShMain::run([] { ShReminders::shared().meetingsChanged(); });
    }));
}

void ShNoticeWiring::signedOut()
{
    if (ShSessionTargets *later = ShAppWiring::areas().session)
        later->resetChatKeys();
    ShReminders::shared().accountChanged();
    ShToasts::shared().closeAll();
    ShLib::shared().reset();
}
