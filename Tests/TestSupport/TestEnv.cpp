#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace TestEnv {

namespace {

// Runs gdb on this process with `commands` and returns what it printed. The output goes through
// a file: gdb stops every thread here, a reader of a pipe too, and would block on a full pipe.
std::string runGdb(const std::string &gdb, std::initializer_list<const char *> commands)
{
    const std::string pid = std::to_string(::getpid());
    std::vector<const char *> argv = {gdb.c_str(), "-nx", "-batch", "-p", pid.c_str()};
    for (const char *c : commands) {
        argv.push_back("-ex");
        argv.push_back(c);
    }
    argv.push_back(nullptr);
    char path[] = "/tmp/tandro-stacks-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return {};
    ::unlink(path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    pid_t child = 0;
    if (::posix_spawn(&child, gdb.c_str(), &actions, nullptr, const_cast<char **>(argv.data()), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    ::lseek(fd, 0, SEEK_SET);
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        text.append(buf, size_t(n));
    ::close(fd);
    return text;
}

// The main thread's innermost frames and those in our own sources, a line each: a log that keeps
// only its head and tail still says where the test waits.
void printMainThreadSummary(const std::string &backtrace)
{
    std::fprintf(stderr, "the main thread, innermost first:\n");
    int shown = 0;
    int next = 0;
    size_t at = 0;
    while (at < backtrace.size() && shown < 16) {
        size_t end = backtrace.find('\n', at);
        if (end == std::string::npos)
            end = backtrace.size();
        std::string line = backtrace.substr(at, end - at);
        at = end + 1;
        // "thread 1" prints frame 0 once before the backtrace does.
        if (line.rfind('#', 0) != 0 || std::atoi(line.c_str() + 1) != next)
            continue;
        const int number = next++;
        const bool system = line.find(" at /lib/") != std::string::npos ||
                            line.find(" at /usr/") != std::string::npos || line.find(" at ../") != std::string::npos;
        if (number >= 5 && system)
            continue;
        // The address and the folders before a file's name say nothing here.
        if (const size_t in = line.find(" in "); in != std::string::npos && line.find(" 0x") < in)
            line = line.substr(0, line.find(' ')) + line.substr(in);
        if (const size_t src = line.find(" at /"); src != std::string::npos)
            line = line.substr(0, src + 4) + line.substr(line.rfind('/') + 1);
        std::fprintf(stderr, "  %s\n", line.substr(0, 200).c_str());
        ++shown;
    }
    std::fflush(stderr);
}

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
        // One attach (loading the symbols is the slow part): every thread, then the main one again.
        static constexpr char kMark[] = "---- the main thread ----";
        const std::string echo = std::string("echo ") + kMark + "\\n";
        const std::string text = runGdb(
            gdb, {"thread apply all bt 40", echo.c_str(), "set print frame-arguments none", "thread 1", "bt 80"});
        const size_t mark = text.find(kMark);
        std::fwrite(text.data(), 1, std::min(mark, text.size()), stdout);
        std::fflush(stdout);
        if (mark != std::string::npos)
            printMainThreadSummary(text.substr(mark));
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
        qputenv("TANDRO_MODEL_SOURCES", "http://127.0.0.1:9 http://127.0.0.1:9");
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

bool waitStill(const std::function<qint64()> &value, int stillMs, int timeoutMs)
{
    qint64 last = value();
    QElapsedTimer since;
    since.start();
    return waitFor(
        [&] {
            const qint64 now = value();
            if (now != last) {
                last = now;
                since.restart();
            }
            return since.elapsed() >= stillMs;
        },
        timeoutMs);
}

} // namespace TestEnv
