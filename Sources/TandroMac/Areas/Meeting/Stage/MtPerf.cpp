/*
 * Finds out what the machine can do and picks its performance tier once per process. state() runs
 * detect(), which reads the proc, sys and dev trees, and passes the facts to decideWith().
 * preferSoftwareQuick() decides on software drawing and keeps the renderer's name, which
 * graphicsFacts() later adds for the real root; it has to run before state() for the tier to take
 * account of it. The root parameter lets the same code read another directory tree.
 */
#include "MtPerf.h"

#include "CameraSettings.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <thread>

#include <sched.h>

namespace {

// The renderer OpenGL named at the start, for the tier's facts of this machine.
QString &startRenderer()
{
    // Empty until preferSoftwareQuick() has stored a name for the root "/".
    static QString name;
    return name;
}

// A file that cannot be opened reads as empty, which the callers treat as not known. Files in proc
// and sys do not report a useful size, so it reads until nothing more comes.
QByteArray readSmall(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // In small steps: read(max) would reserve the whole 1 MiB bound for a few bytes, and a
    // trimmed copy keeps that reservation.
    QByteArray text;
    char chunk[4096];
    while (text.size() < (1 << 20)) {
        const qint64 n = f.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, n);
    }
    return text;
}

// "0-3,8-11" → {0, 1, 2, 3, 8, 9, 10, 11}; empty when the text is not a CPU list.
QSet<int> cpuList(const QByteArray &text)
{
    QSet<int> out;
    for (const QByteArray &part : text.trimmed().split(',')) {
        const QList<QByteArray> ends = part.split('-');
        // `okB` starts true because a single number has no second end to parse; `b` is then `a`.
        bool okA = false, okB = true;
        const int a = ends.value(0).toInt(&okA);
        const int b = ends.size() > 1 ? ends.value(1).toInt(&okB) : a;
        // One bad part, such as "3-1" or an empty one, voids the whole list instead of leaving
        // half of it. The width limit keeps a nonsense range from filling the set.
        if (!okA || !okB || b < a || ends.size() > 2 || a < 0 || b - a >= CPU_SETSIZE)
            return {};
        for (int i = a; i <= b; ++i)
            out.insert(i);
    }
    return out;
}

} // namespace

QSet<int> MtPerf::allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 means the calling thread. An empty set on failure is taken by detect() as no
    // restriction.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return {};
    QSet<int> out;
    for (int i = 0; i < CPU_SETSIZE; ++i) {
        if (CPU_ISSET(i, &set))
            out.insert(i);
    }
    return out;
}

MtMachineInfo MtPerf::detect(const QString &root, const QSet<int> &allowed)
{
    const QString base = root.endsWith(u'/') ? root : root + u'/';
    MtMachineInfo info;
    const QString cpuDir = base + QStringLiteral("sys/devices/system/cpu/");
    QSet<int> online = cpuList(readSmall(cpuDir + QStringLiteral("online")));
    // Online 0-7 with 0 and 1 allowed counts 2 cores. If the online list cannot be read, the
    // allowed set stands in for it.
    if (!allowed.isEmpty())
        online = online.isEmpty() ? allowed : online.intersect(allowed);
    info.logicalCores = int(online.size());
    if (info.logicalCores <= 0)
        info.logicalCores = int(std::thread::hardware_concurrency());
    // Physical cores: distinct (package, core) pairs of the online processors it may use.
    QSet<QPair<QByteArray, QByteArray>> cores;
    // The digit in the pattern leaves out neighbours such as cpufreq and cpuidle.
    const QStringList cpus = QDir(cpuDir).entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs);
    for (const QString &cpu : cpus) {
        if (!allowed.isEmpty() && !allowed.contains(QStringView(cpu).mid(3).toInt()))
            continue;
        const QByteArray package = readSmall(cpuDir + cpu + QStringLiteral("/topology/physical_package_id")).trimmed();
        const QByteArray core = readSmall(cpuDir + cpu + QStringLiteral("/topology/core_id")).trimmed();
        // One processor without its ids makes the count 0, for not known, rather than a figure
        // that is too low.
        if (package.isEmpty() || core.isEmpty()) {
            cores.clear();
            break;
        }
        // Core ids repeat from one package to the next, hence the pair. Hyperthreads share a pair,
        // so 8 logical processors with two threads each give 4.
        cores.insert({package, core});
    }
    info.physicalCores = int(cores.size());
    for (const QByteArray &line : readSmall(base + QStringLiteral("proc/meminfo")).split('\n')) {
        if (line.startsWith("MemTotal:")) {
            const QList<QByteArray> words = line.simplified().split(' ');
            // The figure is in kB, and the shift turns it into MB: 16384000 becomes 16000.
            // simplified() first folds the padding so that the number is the second word.
            info.ramMB = words.value(1).toULongLong() >> 10;
            break;
        }
    }
    // The first processor's name is enough. Where there is no such line the brand stays as it was,
    // empty.
    for (const QByteArray &line : readSmall(base + QStringLiteral("proc/cpuinfo")).split('\n')) {
        if (line.startsWith("model name")) {
            const qsizetype colon = line.indexOf(':');
            if (colon >= 0)
                info.cpuBrand = MtPerfLogic::cleanBrand(QString::fromUtf8(line.mid(colon + 1)));
            break;
        }
    }
    // The camera path composes on the processor; a software rasterizer is named for the log.
    info.softwareGraphics = MtPerfLogic::softwareGraphics(graphicsFacts(root));
    info.gpu = info.softwareGraphics ? QStringLiteral("software") : QString();
    return info;
}

MtGraphicsFacts MtPerf::graphicsFacts(const QString &root)
{
    const QString base = root.endsWith(u'/') ? root : root + u'/';
    MtGraphicsFacts facts;
    // Device nodes are neither plain files nor directories, so QDir lists them only with the
    // System flag.
    facts.gpuDevice =
        !QDir(base + QStringLiteral("dev/dri"))
             .entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System | QDir::Files)
             .isEmpty() ||
        QFileInfo::exists(base + QStringLiteral("dev/nvidia0"));
    // Another root describes other hardware, to which this machine's renderer does not belong. The
    // two environment variables are read whatever the root.
    if (root == QLatin1String("/"))
        facts.renderer = startRenderer();
    facts.libglAlwaysSoftware = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE");
    facts.galliumDriver = qEnvironmentVariable("GALLIUM_DRIVER");
    return facts;
}

namespace {

// What names this machine's graphics: its device nodes, each card's vendor, device and driver, and
// when Mesa's drivers were last installed. A new device or driver asks OpenGL again.
QString graphicsKey(const QString &base)
{
    QStringList parts;
    const QString drm = base + QStringLiteral("sys/class/drm/");
    // Sorted by name so that the same devices always give the same key.
    for (const QString &node : QDir(base + QStringLiteral("dev/dri")).entryList(QDir::System | QDir::Files, QDir::Name)) {
        const QString device = drm + node + QStringLiteral("/device/");
        // The `driver` entry is a link whose last path part names the kernel driver.
        parts.append(node + u' ' + QString::fromLatin1(readSmall(device + QStringLiteral("vendor")).trimmed()) + u' ' +
                     QString::fromLatin1(readSmall(device + QStringLiteral("device")).trimmed()) + u' ' +
                     QFileInfo(device + QStringLiteral("driver")).symLinkTarget().section(u'/', -1));
    }
    if (QFileInfo::exists(base + QStringLiteral("dev/nvidia0")))
        parts.append(QStringLiteral("nvidia0"));
    // A directory's time changes when entries are added or removed, so installing drivers there
    // gives a new key.
    for (const char *dir : {"usr/lib/x86_64-linux-gnu/dri", "usr/lib/aarch64-linux-gnu/dri", "usr/lib/dri"}) {
        const QFileInfo drivers(base + QLatin1String(dir));
        if (drivers.exists())
            parts.append(QLatin1String(dir) + u' ' + QString::number(drivers.lastModified().toSecsSinceEpoch()));
    }
    return parts.join(u';');
}

} // namespace

bool MtPerf::preferSoftwareQuick(const std::function<QString()> &renderer, const QString &cacheDir, const QString &root)
{
    // A backend named in the environment is the user's choice and is left alone.
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    const QString base = root.endsWith(u'/') ? root : root + u'/';
    MtGraphicsFacts facts = graphicsFacts(root);
    // The probe is skipped when there is no device or the environment already forces software: the
    // answer is known without it.
    if (facts.gpuDevice && !MtPerfLogic::softwareGraphics(facts) && renderer) {
        // A device node says nothing of whether it draws: OpenGL names its renderer.
        const QString key = graphicsKey(base);
        const QString kept = cacheDir + QStringLiteral("/graphics-renderer.txt");
        const QList<QByteArray> lines = readSmall(kept).split('\n');
        // The cache holds the key on the first line and the renderer on the second. A missing or
        // short file, or another key, leads to a new probe.
        if (lines.size() >= 2 && QString::fromUtf8(lines[0]) == key) {
            facts.renderer = QString::fromUtf8(lines[1]);
        } else {
            facts.renderer = renderer();
            // A failed probe is asked again at the next start.
            QFile out(kept);
            // The name is tested first because opening truncates: a failed probe leaves the old
            // file as it was, and its key still does not match.
            if (!facts.renderer.isEmpty() && QDir().mkpath(cacheDir) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(key.toUtf8() + '\n' + facts.renderer.toUtf8() + '\n');
        }
        if (!facts.renderer.isEmpty())
            TdxLog::line(QStringLiteral("graphics: OpenGL draws with ") + facts.renderer);
        if (root == QLatin1String("/"))
            startRenderer() = facts.renderer;
    }
    return MtPerfLogic::softwareGraphics(facts);
}

MtPerf::State MtPerf::decideWith(const MtMachineInfo &info, const std::optional<QString> &env, const QString &setting,
                                 int detectMs, QStringList *logLines)
{
    State s;
    s.info = info;
    // The environment wins over the setting, and the setting over the measured facts. A value that
    // parseTier() does not take falls through to the next.
    if (const auto fromEnv = MtPerfLogic::parseTier(env)) {
        s.tier = *fromEnv;
        s.source = MtPerfSource::Env;
    } else if (const auto fromSetting = MtPerfLogic::parseTier(setting)) {
        s.tier = *fromSetting;
        s.source = MtPerfSource::Setting;
    } else {
        s.tier = MtPerfLogic::decide(info);
    }
    if (logLines) {
        logLines->append(MtPerfLogic::formatLogLine(s.tier, info, s.source, detectMs));
        // Only a value that is neither automatic nor a known tier is reported; it has already been
        // passed over above.
        if (env && !MtPerfLogic::isAutoValue(env) && !MtPerfLogic::parseTier(env))
            logLines->append(QStringLiteral("perf: TANDRO_TIER has an unknown value - ignored"));
    }
    return s;
}

const MtPerf::State &MtPerf::state(const SettingsStore &settings)
{
    // A static local is initialised once, even with several threads calling. Later calls return
    // the same state, so a changed setting, or another `settings` object, has no effect until the
    // next start.
    static const State s = [&settings] {
        QElapsedTimer timer;
        timer.start();
        const MtMachineInfo info = detect(QStringLiteral("/"), MtPerf::allowedProcessors());
        std::optional<QString> env;
        if (qEnvironmentVariableIsSet("TANDRO_TIER"))
            env = qEnvironmentVariable("TANDRO_TIER");
        const QString setting = PerfSettings::read(settings).tier;
        QStringList lines;
        // The time logged covers the detection and the reading of the environment and the setting,
        // but not the decision.
        State decided = decideWith(info, env, setting, int(timer.elapsed()), &lines);
        for (const QString &line : lines)
            TdxLog::line(line);
        return decided;
    }();
    return s;
}
