// The app's entry point: one main window over the root view.

#include "Api.h"
#include "ShSystem.h"
#include "TdxLog.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tandro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tandro"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TANDRO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tandro"));
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    TdxLog::line(QStringLiteral("start: Tandro %1").arg(ShSystem::versionText()));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/RootView.qml")));

    const int code = QGuiApplication::exec();
    TdxLog::line(QStringLiteral("quit: code %1").arg(code));
    TdxLog::flush();
    return code;
}
