#include "ShSmoke.h"

#include <QFile>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <memory>
#include <unistd.h>

bool ShSmoke::smoke()
{
    return qEnvironmentVariableIsSet("TDX_SMOKE");
}

bool ShSmoke::noHandOff()
{
    return smoke() || qEnvironmentVariableIsSet("TDX_MULTI");
}

long ShSmoke::residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

void ShSmoke::reportFirstFrame(QQuickWindow *window)
{
    if (!window || !smoke())
        return;
    // frameSwapped may come from the render thread.
    auto reported = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [reported] {
            if (reported->exchange(true))
                return;
            std::printf("tandro-smoke: first-frame rss-kb=%ld\n", residentKb());
            std::fflush(stdout);
        },
        Qt::DirectConnection);
}
