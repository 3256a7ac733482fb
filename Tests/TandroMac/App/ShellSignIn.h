#pragma once
// The shell signed in as a demo user, as its own sign-in step does it, and its whole window in a
// view of its own.

#include "Api.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "QmlWindow.h"
#include "ShellService.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickView>
#include <QSize>
#include <QTest>

#include <functional>
#include <memory>

// Signs `email` in against `service`, does `signedIn` (the app's wiring at launch, say) and hands
// the account to the home model, which starts its services; false when the service refuses either
// step.
inline bool shellSignsIn(ShellService &service, const QString &email, const QString &password,
                         const std::function<void()> &signedIn = {})
{
    const QString token = service.signIn(email, password);
    if (token.isEmpty())
        return false;
    if (signedIn)
        signedIn();
    const Api::Result me = QCoro::waitFor(Api::call("GET", "/auth/me", std::nullopt, token));
    if (!me.has_value())
        return false;
    ShHomeModel::shared().onSignedIn(QJsonDocument::fromJson(*me).object());
    return true;
}

// The stand-in `service` started and the demo academy's owner signed in, the app wired as at launch;
// false when either fails.
inline bool ownerSignsInAtLaunch(ShellService &service)
{
    return service.start() && shellSignsIn(service, QStringLiteral("owner@northfield.test"),
                                            QStringLiteral("owner-demo-2026"), [] {
                                                ShAppWiring::install();
                                                ShAppWiring::startAtLaunch();
                                            });
}

// The signed-in shell in a new `view` of `size`, given the keyboard when `activate`; true once it
// shows.
inline bool showSignedInShell(std::unique_ptr<QQuickView> &view, QSize size, bool activate)
{
    if (!loadAppView(view, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml")),
                     {{QStringLiteral("signedIn"), true}}, size))
        return false;
    view->show();
    if (activate)
        view->requestActivate();
    return QTest::qWaitForWindowExposed(view.get());
}
