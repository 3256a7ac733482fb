#include "ShChatWiring.h"

#include "AppState.h"
#include "PgChatKeys.h"
#include "PgChatModel.h"
#include "PgChatToasts.h"
#include "ShHomeModel.h"
#include "ShToasts.h"
#include "StShortcutCenter.h"
#include "TdxShortcuts.h"
#include "TdxNotify.h"

#include <QGuiApplication>

namespace {
constexpr int kChatPage = 23;
}

void ShChatWiring::start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    PgChatModel &model = PgChatModel::shared();
    model.setAppActive([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    PgChatToasts::Env env;
    env.appHidden = [] {
        return ShToasts::appHidden();
    };
    env.inMeeting = [] {
        return AppState::shared().route().kind == AppRoute::Kind::Meeting;
    };
    env.presence = [] {
        return ShHomeModel::shared().presence();
    };
    env.card = [](int kind, const QString &id, const QString &title, const QString &sender, const QString &preview) {
        ShToasts::shared().show(kind, id, title, sender, preview);
    };
    auto *toasts = new PgChatToasts(model, env, &model);
    PgChatToasts::setShared(toasts);
    model.setAfterList([toasts](PgChatModel &m) { toasts->afterList(m); });
    auto startWhenSignedIn = [toasts] {
        if (!AppState::shared().token().value_or(QString()).isEmpty()) {
            toasts->start();
            toasts->poll();
        }
    };
    QObject::connect(&AppState::shared(), &AppState::tokenChanged, toasts, startWhenSignedIn);
    startWhenSignedIn();
    // The chat shortcuts the app binds act on the chat page.
    for (const QString &name : PgChatKeys::actions())
        if (const auto id = TdxShortcuts::fromRaw(name))
            StShortcutCenter::shared().setAction(*id, [name](int) { return PgChatModel::shared().keys()->run(name); });
    // A clicked card asks for its conversation; the shell then shows the chat page.
    TdxNotify::observe(QStringLiteral("PgOpenChatTab"), toasts, [](const TdxNotification &n) {
        const int kind = n.userInfo.value(QStringLiteral("kind"), -1).toInt();
        const QString id = n.userInfo.value(QStringLiteral("id")).toString();
        PgChatModel &m = PgChatModel::shared();
        if (kind >= 0 && !id.isEmpty() && (m.selKind() != kind || m.selId() != id))
            m.open(kind, id, false);
        // The Contacts page opened a direct chat: the shell shows the chat page.
        if (!n.userInfo.value(QStringLiteral("dmId")).toString().isEmpty())
            ShHomeModel::shared().navTo(kChatPage);
    });
}
