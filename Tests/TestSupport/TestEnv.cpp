#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>

namespace TestEnv {

QTemporaryDir &isolateHome()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tandro-test-XXXXXX"));
    static bool done = false;
    if (!done) {
        done = true;
        const QByteArray root = dir.path().toUtf8();
        qputenv("HOME", root);
        qputenv("XDG_DATA_HOME", root + "/.local/share");
        qputenv("XDG_STATE_HOME", root + "/.local/state");
        qputenv("XDG_CACHE_HOME", root + "/.cache");
        qputenv("XDG_CONFIG_HOME", root + "/.config");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        QDir().mkpath(dir.path() + QStringLiteral("/runtime"));
        QFile::setPermissions(dir.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("no_proxy", "*");
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        qunsetenv("HTTP_PROXY");
        qunsetenv("HTTPS_PROXY");
        // Nothing a test leaves unpointed reaches the real service: a closed loopback port
        // refuses at once. Tests with a stand-in set the base themselves.
        qputenv("TANDRO_API_BASE", "http://127.0.0.1:9/v1");
    }
    return dir;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(1);
    }
    return true;
}

} // namespace TestEnv
