// Not a test: the main window signed in as the demo owner against an in-process stand-in
// service, so that a screenshot shows the reminder banner of the seeded meeting that starts a
// few minutes after the service, and floating cards. The sign-in goes straight through the
// service's login here; the app's own sign-in is not part of this program.
//
// tandro-notify-demo [seconds]: quits after that many seconds (default 150).

#include "AppState.h"
#include "SettingsStore.h"
#include "ShellService.h"
#include "ShHomeModel.h"
#include "ShReminders.h"
#include "ShToasts.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTextStream>
#include <QTimer>

#include "ShAppWiring.h"

int main(int argc, char *argv[])
{
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QTextStream out(stdout);

    // The cards stay until closed, so that one screenshot can hold them all.
    SettingsStore::shared().set(QStringLiteral("notifications.sticky"), QJsonValue(true));

    ShellService service;
    if (!service.start())
        return 1;
    if (service.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty()) {
        out << "demo: the sign-in failed" << Qt::endl;
        return 1;
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ShAppWiring::install();
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/RootView.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    ShToasts::shared().setEngine(&engine);
    ShHomeModel::shared().signedIn();

    QObject::connect(&ShReminders::shared(), &ShReminders::bannerChanged, &app, [&out] {
        if (const auto &banner = ShReminders::shared().banner())
            out << "demo: reminder shown for " << banner->topic << " - " << banner->when << Qt::endl;
    });
    QObject::connect(&ShToasts::shared(), &ShToasts::cardsChanged, &app, [&out] {
        out << "demo: " << ShToasts::shared().cards().size() << " floating card(s)" << Qt::endl;
    });
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 150;
    QTimer::singleShot(std::max(1, seconds) * 1000, &app, &QCoreApplication::quit);
    return QGuiApplication::exec();
}
