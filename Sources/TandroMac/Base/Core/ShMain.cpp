#include "ShMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

void ShMain::run(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void ShMain::later(double seconds, std::function<void()> work)
{
    const int ms = seconds > 0 ? static_cast<int>(std::lround(seconds * 1000.0)) : 0;
    // The timer is made on the main thread, so a caller on any thread may use this.
    run([ms, work = std::move(work)]() mutable {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(work));
    });
}
