// Not a test: the main window signed in as a demo user, for checking the join dialog and new
// meetings by hand and for screenshots. With TANDRO_API_BASE set it signs in against that stand-in
// service, else against one started in this process. The sign-in goes straight through the
// service's login here; the app's own sign-in is not part of this program.
//
// tandro-home-demo [seconds] [email] [password]: quits after that many seconds (default 300),
// signed in as the demo owner unless another account is given.

#include "HomeWorld.h"
#include "ShHomeModel.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTextStream>
#include <QTimer>

#include "ShAppWiring.h"

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tandro"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();

    HomeService service;
    if (qEnvironmentVariableIsEmpty("TANDRO_API_BASE") && !service.start()) {
        out << "demo: the service did not start" << Qt::endl;
        return 1;
    }
    const QString email = args.value(2, QStringLiteral("owner@northfield.test"));
    const QJsonObject me = service.signIn(email, args.value(3, QStringLiteral("owner-demo-2026")));
    if (me.isEmpty()) {
        out << "demo: the sign-in at " << Api::base() << " failed" << Qt::endl;
        return 1;
    }
    out << "demo: signed in as " << email << " at " << Api::base() << Qt::endl;

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ShAppWiring::install();
    ShAppWiring::useEngine(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/RootView.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    ShHomeModel::shared().onSignedIn(me);

    QObject::connect(&AppState::shared(), &AppState::routeChanged, &app, [&out] {
        const AppRoute &route = AppState::shared().route();
        if (route.isMeeting())
            out << "demo: meeting route " << route.join.id.digits() << (route.join.asHost ? " as host" : " as attendee")
                << Qt::endl;
    });
    const int seconds = args.size() > 1 ? args.at(1).toInt() : 300;
    QTimer::singleShot(std::max(1, seconds) * 1000, &app, &QCoreApplication::quit);
    return QGuiApplication::exec();
}
