// Start-up of the app in smoke mode against a bare Qt Quick window of the same size, both
// started the same way on the same screen: time from process start to the first usable frame, and
// resident memory at that moment; then the same for the app's frame after it, the complete
// sign-in window with what waited for the first frame (the rail, the menu bar, the assistant's
// panel), against the same bare window. The child has an empty home and no keychain item, so the
// usable frame is the signed-out sign-in window (not its splash). The app quits by itself after
// the complete frame. Prints min / median / max of the figures and of their ratios next to the
// targets: the first frame within 1.3 times the bare window, the complete one within 1.5.
// TANDRO_STARTUP_APP=<program> measures another build of the app (a before-and-after in one run).
// TANDRO_STARTUP_X=1 starts both on a private X server instead, as windows a person sees, drawn
// by Qt Quick's software renderer as the app draws on a computer without a graphics device.

#include "BenchLoad.h"
#include "XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double ms = 0;
    long rssKb = 0;
    bool ok = false;
    // The complete window's frame, for a program that reports one.
    double completeMs = 0;
    long completeRssKb = 0;
    bool complete = false;
};

struct Samples
{
    std::vector<double> ms;
    std::vector<double> rssKb;
};

std::string g_appPath = TANDRO_APP_PATH;
Samples g_app;
Samples g_appComplete;
Samples g_bare;
std::string g_home;
// The X display both programs open, or empty: no windowing system.
std::string g_display;

std::vector<std::string> childEnvironment()
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        // The child gets its own home and display settings below.
        static const char *const dropped[] = {
            "HOME=",           "XDG_", "QT_QPA_PLATFORM=", "QT_QUICK_BACKEND=", "TDX_", "TANDRO_API_BASE=", "DISPLAY=",
            "WAYLAND_DISPLAY="};
        if (std::none_of(std::begin(dropped), std::end(dropped), [&](const char *p) { return entry.rfind(p, 0) == 0; }))
            env.push_back(entry);
    }
    for (const char *add : {"QT_QUICK_BACKEND=software", "TDX_SMOKE=exit", "TANDRO_API_BASE=http://127.0.0.1:9/v1"})
        env.emplace_back(add);
    if (g_display.empty()) {
        // The same 1920x1080 screen as the X display's: the offscreen platform's own is
        // 800x800, where the app fits its window to the screen and the bare window does not.
        env.push_back("QT_QPA_PLATFORM=offscreen:configfile=" + g_home + "/screen.json");
    } else {
        env.emplace_back("QT_QPA_PLATFORM=xcb");
        env.push_back("DISPLAY=" + g_display);
    }
    env.push_back("HOME=" + g_home);
    env.push_back("XDG_DATA_HOME=" + g_home + "/data");
    env.push_back("XDG_STATE_HOME=" + g_home + "/state");
    env.push_back("XDG_CACHE_HOME=" + g_home + "/cache");
    env.push_back("XDG_CONFIG_HOME=" + g_home + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + g_home);
    return env;
}

// Starts the program, waits for its first-frame line (and, when asked, its complete-frame line
// or its end), then ends it.
Run startOnce(const std::string &programPath, bool waitComplete)
{
    const char *program = programPath.c_str();
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env = childEnvironment();
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }

    std::string text;
    char buffer[512];
    const auto found = [&](const char *marker, double *ms, long *rssKb) {
        const size_t at = text.find(marker);
        if (at == std::string::npos || text.find('\n', at) == std::string::npos)
            return false;
        *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        *rssKb = std::atol(text.c_str() + at + std::strlen(marker));
        return true;
    };
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        if (!run.ok)
            run.ok = found("tandro-smoke: first-frame rss-kb=", &run.ms, &run.rssKb);
        if (run.ok && waitComplete)
            run.complete = found("tandro-smoke: complete-frame rss-kb=", &run.completeMs, &run.completeRssKb);
        if (run.ok && (!waitComplete || run.complete))
            break;
    }
    // The app quits after its first usable frame; the bare window is ended here.
    bool exited = false;
    for (int i = 0; i < 200 && programPath == g_appPath; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            exited = true;
            break;
        }
        usleep(25 * 1000);
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    return run;
}

// Drops a program's file from the page cache, so that both programs' files are read back the same
// way by the untimed starts: a file just written by the linker or a copy sits in the cache in other
// pieces than one read from disk, and a start then maps a megabyte or two more or less of it.
void readBackFromDisk(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    fsync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// Each iteration starts both programs, in alternating order, so a change of machine load
// between runs touches both alike. The iteration time is the app's.
void measurePairs(benchmark::State &state)
{
    bool appFirst = true;
    for (auto _ : state) {
        Run app;
        Run bare;
        if (appFirst) {
            app = startOnce(g_appPath, true);
            bare = startOnce(TANDRO_BARE_PATH, false);
        } else {
            bare = startOnce(TANDRO_BARE_PATH, false);
            app = startOnce(g_appPath, true);
        }
        appFirst = !appFirst;
        if (!app.ok || !bare.ok) {
            state.SkipWithError("no first-frame report");
            break;
        }
        state.SetIterationTime(app.ms / 1000.0);
        g_app.ms.push_back(app.ms);
        g_app.rssKb.push_back(double(app.rssKb));
        if (app.complete) {
            g_appComplete.ms.push_back(app.completeMs);
            g_appComplete.rssKb.push_back(double(app.completeRssKb));
        }
        g_bare.ms.push_back(bare.ms);
        g_bare.rssKb.push_back(double(bare.rssKb));
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

void printSpread(const char *what, const std::vector<double> &v, double scale, const char *unit)
{
    if (v.empty())
        return;
    std::printf("  %-22s %8.2f / %8.2f / %8.2f %s\n", what, *std::min_element(v.begin(), v.end()) * scale,
                median(v) * scale, *std::max_element(v.begin(), v.end()) * scale, unit);
}

std::vector<double> ratiosOf(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            out.push_back(a[i] / b[i]);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    char dir[] = "/tmp/tandro-startup-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    g_home = dir;
    if (FILE *screen = std::fopen((g_home + "/screen.json").c_str(), "w")) {
        std::fputs("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1080, "
                   "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                   screen);
        std::fclose(screen);
    }
    if (const char *app = std::getenv("TANDRO_STARTUP_APP"); app && *app)
        g_appPath = app;
    // A screen larger than the window, so that neither is clipped.
    std::unique_ptr<XvfbDisplay> xvfb;
    if (const char *x = std::getenv("TANDRO_STARTUP_X"); x && std::strcmp(x, "1") == 0) {
        xvfb = std::make_unique<XvfbDisplay>(QStringLiteral("1920x1080x24"));
        if (xvfb->display().isEmpty()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        g_display = xvfb->display().toStdString();
    }

    // One untimed start of each first, so neither pays for a cold disk cache alone.
    readBackFromDisk(g_appPath);
    readBackFromDisk(TANDRO_BARE_PATH);
    startOnce(g_appPath, true);
    startOnce(TANDRO_BARE_PATH, false);

    benchmark::RegisterBenchmark("Startup/tandro_then_bare_window", measurePairs)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::Initialize(&argc, argv);
    tandro::bench::printLoad("before the runs");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tandro::bench::printLoad("after the runs");

    const std::vector<double> timeRatios = ratiosOf(g_app.ms, g_bare.ms);
    const std::vector<double> memoryRatios = ratiosOf(g_app.rssKb, g_bare.rssKb);
    if (!timeRatios.empty() && !memoryRatios.empty()) {
        std::printf("\nfirst usable frame (the sign-in window), %zu pairs, min / median / max:\n", timeRatios.size());
        if (g_appPath != TANDRO_APP_PATH)
            std::printf("  (the app measured: %s)\n", g_appPath.c_str());
        std::printf("  (%s, Qt Quick's software renderer)\n",
                    g_display.empty() ? "offscreen" : ("on the X display " + g_display).c_str());
        printSpread("tandro", g_app.ms, 1, "ms");
        printSpread("bare window", g_bare.ms, 1, "ms");
        printSpread("ratio", timeRatios, 1, "(target 1.30)");
        std::printf("resident memory at that frame, min / median / max:\n");
        printSpread("tandro", g_app.rssKb, 1 / 1024.0, "MiB");
        printSpread("bare window", g_bare.rssKb, 1 / 1024.0, "MiB");
        printSpread("ratio", memoryRatios, 1, "(target 1.30)");
    }
    // Paired with the same runs' bare windows; a run without the complete frame is left out.
    if (g_appComplete.ms.size() == g_app.ms.size() && !g_appComplete.ms.empty()) {
        std::printf("\nthe complete sign-in window (rail, menu bar, assistant), %zu pairs, min / median / max:\n",
                    g_appComplete.ms.size());
        printSpread("tandro", g_appComplete.ms, 1, "ms");
        printSpread("bare window", g_bare.ms, 1, "ms");
        printSpread("ratio", ratiosOf(g_appComplete.ms, g_bare.ms), 1, "(target 1.50)");
        std::printf("resident memory at that frame, min / median / max:\n");
        printSpread("tandro", g_appComplete.rssKb, 1 / 1024.0, "MiB");
        printSpread("bare window", g_bare.rssKb, 1 / 1024.0, "MiB");
        printSpread("ratio", ratiosOf(g_appComplete.rssKb, g_bare.rssKb), 1, "(target 1.50)");
    } else {
        std::printf("\nthe complete sign-in window: not reported by %zu of %zu runs of the app\n",
                    g_app.ms.size() - g_appComplete.ms.size(), g_app.ms.size());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
