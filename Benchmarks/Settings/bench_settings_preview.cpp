// The camera preview of Settings ▸ Video & effects beside a busy machine: the app's own page on a
// private X server, the generated camera showing a photograph of a person, the page's frame
// processor with the person mask's models, and stress-ng on the other half of this program's
// cores. For each choice the page makes (none to blur, blur to none, a background picture, back
// to none) it writes the settings as the page's tiles do and times the first frame drawn in the
// window whose pixels show the choice. Prints the load and those times.
// Then the same again in a meeting on tandro-room with the stand-in service, the camera on and
// sent through the meeting's own frame processor while the page is open.
// With --same-cores stress-ng shares the app's cores as well; --meeting runs the meeting alone.
// Target: each within 300 ms and one frame (333 ms at 30 fps).

#include "AppMeeting.h"
#include "BenchBusy.h"
#include "BenchLoad.h"
#include "CameraSeat.h"

#include "MtVideoView.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "ShAppWiring.h"
#include "SolidPicture.h"
#include "StVideo.h"
#include "StWindowController.h"
#include "TestEnv.h"
#include "XvfbDisplay.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickView>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr double kTargetMs = 333;
constexpr QRgb kPicture = qRgb(255, 128, 0);

// What the top corners of the drawn preview show: the room behind the person's head.
struct Look
{
    double edges = -1; // mean square difference of neighbouring greys; a blur lowers it
    double red = 0, green = 0, blue = 0;
    bool valid() const { return edges >= 0; }
    bool near(QRgb c) const
    {
        return std::abs(red - qRed(c)) < 40 && std::abs(green - qGreen(c)) < 40 && std::abs(blue - qBlue(c)) < 40;
    }
};

QQuickView *window()
{
    return StWindowController::shared().window();
}

MtVideoView *preview()
{
    QQuickView *w = window();
    return w ? qobject_cast<MtVideoView *>(findItem(w->contentItem(), QStringLiteral("videoPreview"))) : nullptr;
}

Look lookOf(const QImage &shot)
{
    Look l;
    double sum = 0, r = 0, g = 0, b = 0;
    long n = 0;
    const int w = shot.width(), h = shot.height() / 4;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 1; x < w; ++x) {
            if (x > w / 4 && x < w - w / 4)
                continue;
            ++n;
            const double d = double(qGray(row[x])) - double(qGray(row[x - 1]));
            sum += d * d;
            r += qRed(row[x]);
            g += qGreen(row[x]);
            b += qBlue(row[x]);
        }
    }
    if (n) {
        l.edges = sum / double(n);
        l.red = r / double(n);
        l.green = g / double(n);
        l.blue = b / double(n);
    }
    return l;
}

// Each frame the window draws with a new camera picture in the preview is grabbed and looked at.
class Watcher
{
public:
    Watcher()
    {
        QObject::connect(window(), &QQuickWindow::frameSwapped, &m_context, [this] { swapped(); },
                         Qt::QueuedConnection);
    }
    // Waits until `runs` drawn frames in a row satisfy `wanted`; the first one's time since
    // `since`, or -1 after `ms`.
    double waitFor(const std::function<bool(const Look &)> &wanted, const QElapsedTimer &since, int ms, int runs = 1)
    {
        m_wanted = wanted;
        m_hit = m_first = -1;
        m_runs = runs;
        m_run = 0;
        m_since = &since;
        TestEnv::waitFor([&] { return m_hit >= 0; }, ms);
        m_wanted = {};
        return m_hit;
    }
    Look last() const { return m_last; }
    double grabMs() const { return m_grabs ? m_grabTotal / double(m_grabs) : 0; }

private:
    void swapped()
    {
        MtVideoView *view = preview();
        if (!view || view->framesDrawn() == m_seen)
            return;
        m_seen = view->framesDrawn();
        QElapsedTimer cost;
        cost.start();
        const QRect r = view->mapRectToScene(QRectF(0, 0, view->width(), view->height())).toAlignedRect();
        const QImage shot = window()->grabWindow().copy(r).convertToFormat(QImage::Format_RGB32);
        m_last = lookOf(shot);
        m_grabTotal += double(cost.nsecsElapsed()) / 1e6;
        ++m_grabs;
        // The time the grab is done: that picture was on screen by then.
        if (!m_wanted || m_hit >= 0)
            return;
        if (!m_last.valid() || !m_wanted(m_last)) {
            m_run = 0;
            return;
        }
        if (m_run++ == 0)
            m_first = double(m_since->nsecsElapsed()) / 1e6;
        if (m_run >= m_runs)
            m_hit = m_first;
    }

    QObject m_context;
    quint64 m_seen = 0;
    Look m_last;
    std::function<bool(const Look &)> m_wanted;
    const QElapsedTimer *m_since = nullptr;
    double m_hit = -1, m_first = -1;
    int m_runs = 1, m_run = 0;
    double m_grabTotal = 0;
    int m_grabs = 0;
};

struct Change
{
    const char *name;
    std::function<void()> write;
    std::function<bool(const Look &)> shows;
    std::vector<double> ms;
};

void printFigures(const Change &c)
{
    std::vector<double> sorted = c.ms;
    std::sort(sorted.begin(), sorted.end());
    const bool never = !sorted.empty() && sorted.front() < 0;
    std::printf("  %-24s", c.name);
    for (double v : c.ms)
        std::printf(" %6.0f", v);
    if (never || sorted.empty())
        std::printf("   (ms; -1: not shown within 10 s)\n");
    else
        std::printf("   median %.0f, worst %.0f ms   (target <= %.0f)\n", sorted[sorted.size() / 2], sorted.back(),
                    kTargetMs);
}

// Opens Settings ▸ Video & effects and times each change `kRounds` times; false when the
// preview never drew a picture.
bool measurePage(const QString &orange, std::vector<Change> &changes, double &grabMs)
{
    StWindowController::shared().open(QStringLiteral("Video & effects"));
    if (!TestEnv::waitFor([] { return preview() && preview()->framesDrawn() > 3; }, 30000)) {
        std::fprintf(stderr, "the preview drew no frames\n");
        return false;
    }
    Watcher watch;
    QElapsedTimer settle;
    settle.start();
    // The sharp picture's edges, once the page has drawn a while.
    watch.waitFor([](const Look &l) { return l.valid(); }, settle, 20000, 20);
    const double sharp = watch.last().edges;
    if (sharp <= 1.0) {
        std::fprintf(stderr, "the preview shows no picture (edges %.2f)\n", sharp);
        return false;
    }
    auto isSharp = [sharp](const Look &l) { return l.edges > 0.6 * sharp && !l.near(kPicture); };
    auto isBlurred = [sharp](const Look &l) { return l.edges < 0.3 * sharp && !l.near(kPicture); };
    changes = {
        {"none -> blur", [] { StVideo::shared().chooseBackground(1, {}); }, isBlurred, {}},
        {"blur -> none", [] { StVideo::shared().chooseBackground(0, {}); }, isSharp, {}},
        {"none -> picture", [&] { StVideo::shared().chooseBackground(2, orange); }, [](const Look &l) { return l.near(kPicture); },
         {}},
        {"picture -> none", [] { StVideo::shared().chooseBackground(0, {}); }, isSharp, {}},
    };
    for (int round = 0; round < kRounds; ++round)
        for (Change &c : changes) {
            QElapsedTimer since;
            since.start();
            c.write();
            c.ms.push_back(watch.waitFor(c.shows, since, 10000));
            // The next change starts from a picture at rest.
            watch.waitFor(c.shows, since, 10000, 8);
        }
    grabMs = watch.grabMs();
    StWindowController::shared().close();
    return true;
}

void printRun(const char *where, const std::vector<Change> &changes, double grabMs, const tandro::bench::Cores &cores,
              int workers)
{
    std::printf("Settings preview %s: from the page's settings write to the first drawn frame that shows it, %d "
                "rounds beside stress-ng (%d workers on %zu cores; the app on %zu)\n",
                where, kRounds, workers, cores.busy.size(), cores.mine.size());
    for (const Change &c : changes)
        printFigures(c);
    std::printf("  grabbing a drawn frame to read it took %.1f ms on average\n", grabMs);
}

bool allShown(const std::vector<Change> &changes)
{
    bool shown = !changes.empty();
    for (const Change &c : changes)
        shown = shown && std::none_of(c.ms.begin(), c.ms.end(), [](double v) { return v < 0; });
    return shown;
}

} // namespace

int main(int argc, char *argv[])
{
    XvfbDisplay xvfb;
    if (xvfb.display().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_SESSION_TYPE", "x11");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QUICK_BACKEND", "software");
    // The benchmark's room server is on this machine: ICE stays on loopback.
    qputenv("TANDRO_ICE_LOOPBACK", "1");
    qputenv("no_proxy", "*");
    // The generated camera, showing a photograph of a person for the person mask to find.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "picture:" TANDRO_PHOTO);
    if (qEnvironmentVariableIsEmpty("TANDRO_MODELS_DIR"))
        qputenv("TANDRO_MODELS_DIR", TANDRO_APP_MODELS);
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    tandro::bench::printLoad("before the runs");

    tandro::bench::Cores cores = tandro::bench::splitCores();
    // --same-cores: stress-ng on the app's own cores too, as on a machine whose every core is taken.
    if (app.arguments().contains(QStringLiteral("--same-cores")))
        cores.busy.insert(cores.busy.end(), cores.mine.begin(), cores.mine.end());
    const bool meetingOnly = app.arguments().contains(QStringLiteral("--meeting"));
    tandro::bench::BusyMachine busy(cores, 600);

    QTemporaryDir dir;
    const QString orange = SolidPicture::write(dir.filePath(QStringLiteral("orange.png")), QSize(160, 90), kPicture);
    SettingsStore::shared().setValue(QStringLiteral("bgMode"), 0);
    std::vector<Change> alone, meeting;
    double aloneGrab = 0, meetingGrab = 0;
    if (!meetingOnly) {
        ShAppWiring::install();
        if (!measurePage(orange, alone, aloneGrab))
            return 1;
        tandro::bench::printLoad("while the preview ran");
    }
    {
        // The app in a meeting of its own, sending its camera through the meeting's processor.
        AppMeeting room;
        if (!room.start()) {
            std::fprintf(stderr, "the stand-in service or tandro-room did not start\n");
            return 1;
        }
        room.openWindows();
        if (!teacherSendsCamera(room)) {
            std::fprintf(stderr, "the meeting sent no camera\n");
            return 1;
        }
        if (!measurePage(orange, meeting, meetingGrab))
            return 1;
        tandro::bench::printLoad("while the preview ran in the meeting");
    }
    busy.stop();

    if (!meetingOnly)
        printRun("outside a meeting", alone, aloneGrab, cores, busy.workers());
    printRun("in a meeting with the camera on", meeting, meetingGrab, cores, busy.workers());
    tandro::bench::printLoad("after the runs");
    return (meetingOnly || allShown(alone)) && allShown(meeting) ? 0 : 1;
}
