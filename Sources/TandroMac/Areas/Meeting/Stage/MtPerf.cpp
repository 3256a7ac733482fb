#include "MtPerf.h"

#include "SettingsStore.h"
#include "TdxLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <thread>

namespace {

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

// "0-3,8-11" → 8; 0 when the text is not a CPU list.
int countList(const QByteArray &text)
{
    int n = 0;
    for (const QByteArray &part : text.trimmed().split(',')) {
        const QList<QByteArray> ends = part.split('-');
        bool okA = false, okB = true;
        const int a = ends.value(0).toInt(&okA);
        const int b = ends.size() > 1 ? ends.value(1).toInt(&okB) : a;
        if (!okA || !okB || b < a || ends.size() > 2)
            return 0;
        n += b - a + 1;
    }
    return n;
}

} // namespace

MtMachineInfo MtPerf::detect(const QString &root)
{
    const QString base = root.endsWith(u'/') ? root : root + u'/';
    MtMachineInfo info;
    const QString cpuDir = base + QStringLiteral("sys/devices/system/cpu/");
    info.logicalCores = countList(readSmall(cpuDir + QStringLiteral("online")));
    if (info.logicalCores <= 0)
        info.logicalCores = int(std::thread::hardware_concurrency());
    // Physical cores: distinct (package, core) pairs of the online processors.
    QSet<QPair<QByteArray, QByteArray>> cores;
    const QStringList cpus = QDir(cpuDir).entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs);
    for (const QString &cpu : cpus) {
        const QByteArray package = readSmall(cpuDir + cpu + QStringLiteral("/topology/physical_package_id")).trimmed();
        const QByteArray core = readSmall(cpuDir + cpu + QStringLiteral("/topology/core_id")).trimmed();
        if (package.isEmpty() || core.isEmpty()) {
            cores.clear();
            break;
        }
        cores.insert({package, core});
    }
    info.physicalCores = int(cores.size());
    for (const QByteArray &line : readSmall(base + QStringLiteral("proc/meminfo")).split('\n')) {
        if (line.startsWith("MemTotal:")) {
            const QList<QByteArray> words = line.simplified().split(' ');
            info.ramMB = words.value(1).toULongLong() >> 10;
            break;
        }
    }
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
    facts.gpuDevice =
        !QDir(base + QStringLiteral("dev/dri"))
             .entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System | QDir::Files)
             .isEmpty() ||
        QFileInfo::exists(base + QStringLiteral("dev/nvidia0"));
    facts.libglAlwaysSoftware = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE");
    facts.galliumDriver = qEnvironmentVariable("GALLIUM_DRIVER");
    return facts;
}

bool MtPerf::preferSoftwareQuick()
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    return MtPerfLogic::softwareGraphics(graphicsFacts());
}

MtPerf::State MtPerf::decideWith(const MtMachineInfo &info, const std::optional<QString> &env, const QString &setting,
                                 int detectMs, QStringList *logLines)
{
    State s;
    s.info = info;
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
        if (env && !MtPerfLogic::isAutoValue(env) && !MtPerfLogic::parseTier(env))
            logLines->append(QStringLiteral("perf: TANDRO_TIER has an unknown value - ignored"));
    }
    return s;
}

const MtPerf::State &MtPerf::state(const SettingsStore &settings)
{
    static const State s = [&settings] {
        QElapsedTimer timer;
        timer.start();
        const MtMachineInfo info = detect();
        std::optional<QString> env;
        if (qEnvironmentVariableIsSet("TANDRO_TIER"))
            env = qEnvironmentVariable("TANDRO_TIER");
        const QString setting = settings.stringValue(QStringLiteral("perf.tier"), QStringLiteral("auto"));
        QStringList lines;
        State decided = decideWith(info, env, setting, int(timer.elapsed()), &lines);
        for (const QString &line : lines)
            TdxLog::line(line);
        return decided;
    }();
    return s;
}
