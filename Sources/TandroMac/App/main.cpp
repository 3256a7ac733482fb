// The app's entry point: early steps, the one main window over the root view, then the launch.

#include "ShAppDelegate.h"
#include "ShAuthModel.h"
#include "ShAppIcon.h"
#include "ShAppWiring.h"
#include "ShLaunchTargets.h"
#include "ShQmlPlugins.h"
#include "ShSingleInstance.h"
#include "ShSmoke.h"
#include "TdxLog.h"
#include "TdxShot.h"
#include "ShShot.h"
#include "media/GstSupport.h"

#include <QApplication>
#include <QStandardPaths>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>


int main(int argc, char *argv[])
{
    // The widgets application: the status-bar item's menu is a widget.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tandro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tandro"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TANDRO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tandro"));
    // Every window takes the app's icon unless it sets its own.
    QGuiApplication::setWindowIcon(ShAppIcon::icon());
    // Closing windows never quits: the window guard and the status bar decide.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // GStreamer's plugin registry is written once into the app's cache, not rescanned each start.
    tandro::room::gst::keepRegistryIn(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));

    const QStringList args = QCoreApplication::arguments();
    ShAppDelegate delegate;
    app.installEventFilter(&delegate);

    // Before the single-instance check: a picture run never hands off.
    if (const std::optional<QString> shot = TdxShot::id())
        ShShot::prepare(*shot);
    if (ShSingleInstance::handOffIfSecond(args))
        return 0;

    ShAppWiring::install();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ShAppWiring::useEngine(&engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/RootView.qml")));
    // What the first usable frame does not need waits for it.
    if (!engine.rootObjects().isEmpty())
        ShSmoke::watchFirstFrame(
            qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()),
            [] { return ShAuthModel::shared().sessionKnown(); }, [] { ShAppWiring::afterFirstFrame(); });

    delegate.didFinishLaunching(args);

    const int code = QGuiApplication::exec();
    TdxLog::line(QStringLiteral("quit: code %1").arg(code));
    TdxLog::flush();
    return code;
}
