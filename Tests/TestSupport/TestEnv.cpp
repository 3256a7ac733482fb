#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace TestEnv {

namespace {

// Shortly before CTest's timeout would kill a hung test, prints every thread's stack (gdb
// attached to this process) and ends it: a rare hang then says where it waits.
void reportHangs()
{
    bool ok = false;
    const int timeoutS = qEnvironmentVariableIntValue("TANDRO_TEST_TIMEOUT", &ok);
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (!ok || timeoutS <= 20 || gdb.isEmpty())
        return;
    std::thread([timeoutS, gdb = gdb.toStdString()] {
        std::this_thread::sleep_for(std::chrono::seconds(timeoutS - 12));
        std::fprintf(stderr, "FAIL: still running after %d s; the stacks of its threads follow\n", timeoutS - 12);
        std::fflush(stderr);
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        const std::string pid = std::to_string(::getpid());
        const char *argv[] = {gdb.c_str(), "-nx", "-batch", "-p", pid.c_str(), "-ex", "thread apply all bt 40", nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, gdb.c_str(), nullptr, nullptr, const_cast<char **>(argv), environ) == 0) {
            // gdb's own output goes to stdout; the test log is both.
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        std::fflush(stdout);
        std::_Exit(3);
    }).detach();
}

} // namespace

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
        reportHangs();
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
