#pragma once
// The main of a test that runs on its own Xvfb. With `targetFlag` as its first argument the
// program is instead the other process the test shares or drives: it shows a `Target` window.

#include "TestEnv.h"
#include "XvfbDisplay.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTest>

struct NoTarget
{
    void show() {}
};

template <typename Test, typename Target = NoTarget>
int runOnXvfb(int argc, char *argv[], const QByteArray &targetFlag = {},
              const QString &screen = QStringLiteral("1280x720x24"))
{
    if (!targetFlag.isEmpty() && argc > 1 && QByteArray(argv[1]) == targetFlag) {
        QGuiApplication app(argc, argv);
        Target target;
        target.show();
        return app.exec();
    }
    XvfbDisplay xvfb(screen);
    if (xvfb.display().isEmpty()) {
        qWarning("Xvfb did not start");
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // An X11 session whatever the desktop running the tests is: the backends follow the session type.
    qputenv("XDG_SESSION_TYPE", "x11");
    qunsetenv("WAYLAND_DISPLAY");
    return TestEnv::runGuiTest<Test>(argc, argv);
}
