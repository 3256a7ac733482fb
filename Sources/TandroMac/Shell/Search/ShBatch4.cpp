#include "ShBatch4.h"

#include "ShHooks.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShReminders.h"
#include "ShToasts.h"
#include "TdxNotify.h"

namespace {

bool g_started = false;

QList<int> &tokenList()
{
    static QList<int> list;
    return list;
}

} // namespace

bool ShBatch4::started()
{
    return g_started;
}

const QList<int> &ShBatch4::tokens()
{
    return tokenList();
}

void ShBatch4::start()
{
    if (g_started)
        return;
    g_started = true;
    ShLive::shared().start();
    ShHooks::call(ShHooks::shared().fxInstall);
    ShReminders::shared().start();
    tokenList().append(TdxNotify::observe(QStringLiteral("PgMeetingsChanged"), [](const TdxNotification &) {
        ShMain::run([] { ShReminders::shared().meetingsChanged(); });
    }));
}

void ShBatch4::signedOut()
{
    ShHooks::call(ShHooks::shared().chatKeysReset);
    ShReminders::shared().accountChanged();
    ShToasts::shared().closeAll();
    ShLib::shared().reset();
}
