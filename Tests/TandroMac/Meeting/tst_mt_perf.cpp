/*
 * Exercises the tier logic twice over: MtPerfLogic's functions get values straight from tables,
 * while MtPerf's detection reads small files written under a temporary directory that stands in
 * for the root of the file system. In the detection tests the path runs from the written files
 * through detect to a machine record, and in several of them on to decide, so a wrong count shows
 * up as a wrong tier as well. Some tests also touch state that belongs to the process, namely
 * environment variables and the thread's processor affinity. The affinity is put back, but the
 * variables stay unset for the tests that follow.
 */
#include "MtPerf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <thread>

#include <sched.h>

// The performance tier from a table of machine facts, the overrides and their log lines, and
// the facts read from a laid-out /proc and /sys.

Q_DECLARE_METATYPE(MtPerfTierKind)
Q_DECLARE_METATYPE(MtPerfSource)

namespace {

// Sets the three figures and leaves every other field at its default. The log line tests rely on
// those defaults: they expect avx2=1 and d3d12=1 without setting either.
MtMachineInfo machine(int logical, int physical, quint64 ram)
{
    MtMachineInfo m;
    m.logicalCores = logical;
    m.physicalCores = physical;
    m.ramMB = ram;
    return m;
}

// Creates missing parent folders and replaces an existing file. QVERIFY leaves by a plain return,
// so this has to be a void function, and a failed open ends the helper but not the test that
// called it.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// QTest pairs a slot with its table by name: decide runs once for each row of decide_data.
// Renaming one means renaming the other, and the QFETCH names and types have to match the columns.
class TestMtPerf : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on the edges of the rules, so a shifted threshold or a changed comparison fails
    // at least one of them. A zero stands for a figure that could not be read.
    void decide_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<int>("physical");
        QTest::addColumn<int>("ram");
        QTest::addColumn<MtPerfTierKind>("tier");
        QTest::addColumn<bool>("ruleNote");
        QTest::newRow("8/8 8 GiB") << 8 << 8 << 8192 << MtPerfTierKind::High << false;
        QTest::newRow("8/8 4 GiB") << 8 << 8 << 4096 << MtPerfTierKind::Mid << false;
        QTest::newRow("8/8 5632 MiB") << 8 << 8 << 5632 << MtPerfTierKind::High << false;
        // 4608 MiB is still low for four cores and 4609 in the next row is already mid, which pins
        // the limit as inclusive.
        QTest::newRow("4/4 4608 MiB") << 4 << 4 << 4608 << MtPerfTierKind::Low << false;
        QTest::newRow("4/4 4609 MiB") << 4 << 4 << 4609 << MtPerfTierKind::Mid << false;
        // Unknown memory must not be taken for little memory: a plain test for at most 4608 would
        // make this row low.
        QTest::newRow("4/4 memory unknown") << 4 << 4 << 0 << MtPerfTierKind::Mid << false;
        // Four logical cores with 8 GiB would be mid, but two physical cores bring it down to low,
        // and the log line has to say so.
        QTest::newRow("4/2 8 GiB") << 4 << 2 << 8192 << MtPerfTierKind::Low << true;
        // Physical is 2 here as well, yet no note is expected, so the note cannot simply follow
        // from physical<=2.
        QTest::newRow("2 logical") << 2 << 2 << 8192 << MtPerfTierKind::Low << false;
        // Physical 0 means unknown and must not satisfy physical<=2, or this row would drop to
        // low.
        QTest::newRow("6 logical") << 6 << 0 << 2048 << MtPerfTierKind::Mid << false;
        // With nothing known at all the result is the high tier, not the cautious one.
        QTest::newRow("none reported") << 0 << 0 << 0 << MtPerfTierKind::High << false;
        QTest::newRow("16/1") << 16 << 1 << 32768 << MtPerfTierKind::Low << true;
    }

    // Takes each row along two routes, the bare decision and decideWith without any override, and
    // expects the same tier from both.
    void decide()
    {
        QFETCH(int, logical);
        QFETCH(int, physical);
        QFETCH(int, ram);
        QFETCH(MtPerfTierKind, tier);
        QFETCH(bool, ruleNote);
        const MtMachineInfo m = machine(logical, physical, quint64(ram));
        QCOMPARE(MtPerfLogic::decide(m), tier);
        QStringList lines;
        const MtPerf::State s = MtPerf::decideWith(m, std::nullopt, QStringLiteral("auto"), 2, &lines);
        QCOMPARE(s.tier, tier);
        QCOMPARE(s.source, MtPerfSource::Auto);
        // The count comes first because QCOMPARE returns on a mismatch, which keeps first() below
        // from running on an empty list.
        QCOMPARE(lines.size(), 1);
        // The text stops before the tier named by the other rule, so one fragment serves rows
        // where that tier differs.
        QCOMPARE(lines.first().contains(QLatin1String(" rule=physical<=2 (S56 rule: ")), ruleNote);
    }

    void logLine()
    {
        // The expected strings are spelled out whole, so the order of the fields, the spacing and
        // the lower-case names are all fixed by this test.
        MtMachineInfo m = machine(10, 10, 16384);
        m.cpuBrand = QStringLiteral("Apple M1 Pro");
        m.gpu = QStringLiteral("Metal");
        QCOMPARE(MtPerfLogic::formatLogLine(MtPerfTierKind::High, m, MtPerfSource::Auto, 2),
                 QStringLiteral("perf: tier=high cores=10/10 avx2=1 d3d12=1 ramMB=16384 cpu=Apple M1 Pro source=auto "
                                "gpu=Metal detectMs=2"));
        // An empty brand prints as cpu=unknown, whereas an empty gpu drops its field altogether.
        // The rule note stands between source and detectMs.
        QCOMPARE(MtPerfLogic::formatLogLine(MtPerfTierKind::Low, machine(4, 2, 8192), MtPerfSource::Auto, 0),
                 QStringLiteral("perf: tier=low cores=4/2 avx2=1 d3d12=1 ramMB=8192 cpu=unknown source=auto "
                                "rule=physical<=2 (S56 rule: mid) detectMs=0"));
    }

    // The order of precedence is the environment, then the setting, then detection; each row shows
    // where a value is taken or passed over.
    void overrides_data()
    {
        QTest::addColumn<QVariant>("env"); // invalid: not set
        QTest::addColumn<QString>("setting");
        QTest::addColumn<MtPerfTierKind>("tier");
        QTest::addColumn<MtPerfSource>("source");
        QTest::addColumn<bool>("warning");
        // Blanks around the value and its letter case are ignored, so " High\n" counts as high.
        QTest::newRow("env with blanks") << QVariant(QStringLiteral(" High\n")) << "auto" << MtPerfTierKind::High
                                         << MtPerfSource::Env << false;
        // An unknown name is reported and then skipped, so the setting still gets its turn.
        QTest::newRow("env unknown, setting mid")
            << QVariant(QStringLiteral("turbo")) << "mid" << MtPerfTierKind::Mid << MtPerfSource::Setting << true;
        // "AUTO" in the environment does not force detection; it only steps aside, and the setting
        // low wins without a warning.
        QTest::newRow("env AUTO") << QVariant(QStringLiteral("AUTO")) << "low" << MtPerfTierKind::Low
                                  << MtPerfSource::Setting << false;
        QTest::newRow("env empty") << QVariant(QString()) << "auto" << MtPerfTierKind::Mid << MtPerfSource::Auto
                                   << false;
        // "medium" is not an accepted name. Detection also gives mid for this machine, so only the
        // source column shows that the setting was passed over.
        QTest::newRow("setting medium") << QVariant() << "medium" << MtPerfTierKind::Mid << MtPerfSource::Auto << false;
    }

    void overrides()
    {
        QFETCH(QVariant, env);
        QFETCH(QString, setting);
        QFETCH(MtPerfTierKind, tier);
        QFETCH(MtPerfSource, source);
        QFETCH(bool, warning);
        // Keeps a variable that is not set (nullopt) apart from one that is set but empty.
        const std::optional<QString> e = env.isValid() ? std::optional<QString>(env.toString()) : std::nullopt;
        QStringList lines;
        // Six cores with 8 GiB detect as mid, so the rows expecting high or low can only pass
        // through an override.
        const MtPerf::State s = MtPerf::decideWith(machine(6, 6, 8192), e, setting, 1, &lines);
        QCOMPARE(s.tier, tier);
        QCOMPARE(s.source, source);
        QCOMPARE(lines.contains(QStringLiteral("perf: TANDRO_TIER has an unknown value - ignored")), warning);
    }

    void cleanBrand()
    {
        // Leading blanks vanish and the inner run of spaces shrinks to one, but the trailing
        // newline turns into a question mark instead of being trimmed.
        QCOMPARE(MtPerfLogic::cleanBrand(QStringLiteral("  \tApple   M2\n")), QStringLiteral("Apple M2?"));
        // A character outside ASCII becomes one question mark, even though it takes two bytes in
        // UTF-8.
        QCOMPARE(MtPerfLogic::cleanBrand(QStringLiteral(" Intel(R) Core\u00e9 i5 ")),
                 QStringLiteral("Intel(R) Core? i5"));
        // The explicit length of 5 carries the NUL into the string; without it fromUtf8 would stop
        // at "ab" and the cut would go untested.
        QCOMPARE(MtPerfLogic::cleanBrand(QString::fromUtf8("ab\0cd", 5)), QStringLiteral("ab"));
    }

    // Two packages of two cores with two threads each (cpu0 and cpu1 share a core), 8 GiB.
    static void layOutMachine(const QString &root)
    {
        // QTest runs only slots without parameters, so the root argument keeps this helper from
        // being run as a test of its own.
        const QString cpu = root + QStringLiteral("/sys/devices/system/cpu/");
        // Two ranges joined by a comma, so a reader that takes only the first would find 6
        // processors instead of 8.
        write(cpu + QStringLiteral("online"), "0-5,6-7\n");
        for (int i = 0; i < 8; ++i) {
            const QString dir = cpu + QStringLiteral("cpu%1/topology/").arg(i);
            write(dir + QStringLiteral("physical_package_id"), QByteArray::number(i / 4) + "\n");
            // Core ids repeat in each package: cpu0 and cpu4 both have core 0. Counting core ids
            // alone gives 2; only pairs of package and core give the right 4.
            write(dir + QStringLiteral("core_id"), QByteArray::number((i / 2) % 2) + "\n");
        }
        // Puts a folder beside cpu0 to cpu7 whose name also begins with cpu but which is no
        // processor; the expected count stays 8.
        write(cpu + QStringLiteral("cpufreq/policy0"), "");
        // 8388608 kB divided by 1024 gives the 8192 MiB expected from detect.
        write(root + QStringLiteral("/proc/meminfo"), "MemTotal:        8388608 kB\nMemFree: 1 kB\n");
        // The double space in the model name shows that detect passes the brand through the same
        // tidying as cleanBrand.
        write(root + QStringLiteral("/proc/cpuinfo"), "processor\t: 0\nmodel name\t: Test  CPU @ 2.0GHz\nflags\t: sse2\n");
    }

    void factsFromProcAndSys()
    {
        QTemporaryDir root;
        layOutMachine(root.path());
        const MtMachineInfo m = MtPerf::detect(root.path());
        QCOMPARE(m.logicalCores, 8);
        QCOMPARE(m.physicalCores, 4);
        QCOMPARE(m.ramMB, quint64(8192));
        QCOMPARE(m.cpuBrand, QStringLiteral("Test CPU @ 2.0GHz"));
        QCOMPARE(MtPerfLogic::decide(m), MtPerfTierKind::High);
    }

    // A process held to some processors (taskset, a container's cpuset) is tiered by those.
    void coresCountedAmongTheAllowed_data()
    {
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<int>("logical");
        QTest::addColumn<int>("physical");
        QTest::addColumn<MtPerfTierKind>("tier");
        // An empty set means the allowed processors are unknown, not that none is allowed, so the
        // whole machine counts.
        QTest::newRow("not known") << QList<int>{} << 8 << 4 << MtPerfTierKind::High;
        QTest::newRow("every one") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 8 << 4 << MtPerfTierKind::High;
        // Processors 0 and 1 both have package 0 and core 0, which leaves one physical core.
        QTest::newRow("two threads of one core") << QList<int>{0, 1} << 2 << 1 << MtPerfTierKind::Low;
        QTest::newRow("two cores") << QList<int>{0, 2} << 2 << 2 << MtPerfTierKind::Low;
        // Processors 4 to 7 make up package 1: four threads on two cores, low because of the
        // physical count.
        QTest::newRow("one package") << QList<int>{4, 5, 6, 7} << 4 << 2 << MtPerfTierKind::Low;
        // Processors 8 to 11 are not in the online list and drop out; 6 and 7 remain, both on
        // package 1, core 1.
        QTest::newRow("some not online") << QList<int>{6, 7, 8, 9, 10, 11} << 2 << 1 << MtPerfTierKind::Low;
    }

    void coresCountedAmongTheAllowed()
    {
        QFETCH(QList<int>, allowed);
        QFETCH(int, logical);
        QFETCH(int, physical);
        QFETCH(MtPerfTierKind, tier);
        QTemporaryDir root;
        layOutMachine(root.path());
        const MtMachineInfo m = MtPerf::detect(root.path(), QSet<int>(allowed.begin(), allowed.end()));
        QCOMPARE(m.logicalCores, logical);
        QCOMPARE(m.physicalCores, physical);
        QCOMPARE(MtPerfLogic::decide(m), tier);
    }

    // The running thread's own set, read back after holding it to one processor.
    void allowedProcessorsOfThisProcess()
    {
        const QSet<int> before = MtPerf::allowedProcessors();
        QVERIFY(!before.isEmpty());
        QVERIFY(before.size() <= int(std::thread::hardware_concurrency()));
        cpu_set_t all, one;
        // Saves the full mask so that it can be put back below; pid 0 means the calling thread.
        QCOMPARE(sched_getaffinity(0, sizeof all, &all), 0);
        CPU_ZERO(&one);
        // A QSet has no order, so the smallest member is taken to make the choice repeatable. It
        // has to come from the set, as the kernel may refuse a processor outside it.
        const int first = *std::min_element(before.begin(), before.end());
        CPU_SET(first, &one);
        QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
        const QSet<int> held = MtPerf::allowedProcessors();
        // The mask goes back before held is compared: a failing QCOMPARE returns at once, and the
        // remaining tests would then run on a single processor.
        QCOMPARE(sched_setaffinity(0, sizeof all, &all), 0);
        QCOMPARE(held, QSet<int>{first});
        // Also shows that the set is read afresh on each call and not remembered from the first
        // one.
        QCOMPARE(MtPerf::allowedProcessors(), before);
    }

    // Whether OpenGL here draws on the processor: what Mesa was told, what the renderer calls
    // itself, and else whether there is a graphics device at all.
    void softwareGraphics_data()
    {
        QTest::addColumn<bool>("gpuDevice");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("libglAlwaysSoftware");
        QTest::addColumn<QString>("galliumDriver");
        QTest::addColumn<bool>("software");
        // Stands for a value that is not known or not set.
        const QString none;
        QTest::newRow("device, nothing else known") << true << none << none << none << false;
        QTest::newRow("no device, nothing else known") << false << none << none << none << true;
        // The renderer's name outweighs the presence of a device.
        QTest::newRow("llvmpipe with a device") << true << QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)") << none
                                                << none << true;
        QTest::newRow("softpipe") << true << QStringLiteral("softpipe") << none << none << true;
        QTest::newRow("classic swrast") << true << QStringLiteral("Mesa DRI Intel Software Rasterizer") << none
                                        << none << true;
        // It works the other way round too: a named hardware renderer outweighs a missing device
        // node.
        QTest::newRow("hardware renderer without a node")
            << false << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << none << none << false;
        QTest::newRow("blank renderer: the nodes decide") << false << QStringLiteral("  ") << none << none << true;
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=1") << true << none << QStringLiteral("1") << none << true;
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=true") << true << none << QStringLiteral("true") << none << true;
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=0") << true << none << QStringLiteral("0") << none << false;
        // Written "False" on purpose, as the letter case must not matter.
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=false") << true << none << QStringLiteral("False") << none << false;
        QTest::newRow("GALLIUM_DRIVER=llvmpipe") << true << none << none << QStringLiteral("llvmpipe") << true;
        QTest::newRow("GALLIUM_DRIVER=softpipe") << true << none << none << QStringLiteral("softpipe") << true;
        QTest::newRow("GALLIUM_DRIVER=radeonsi") << true << none << none << QStringLiteral("radeonsi") << false;
        // Zink is not taken as a software driver, so the missing device decides, as if the
        // variable were not set.
        QTest::newRow("GALLIUM_DRIVER=zink, no device") << false << none << none << QStringLiteral("zink") << true;
    }

    void softwareGraphics()
    {
        QFETCH(bool, gpuDevice);
        QFETCH(QString, renderer);
        QFETCH(QString, libglAlwaysSoftware);
        QFETCH(QString, galliumDriver);
        QFETCH(bool, software);
        // The braces fill the fields by position. The last three are all strings, so swapping two
        // of them would still compile.
        QCOMPARE(MtPerfLogic::softwareGraphics({gpuDevice, renderer, libglAlwaysSoftware, galliumDriver}), software);
    }

    // The device nodes under a laid-out /dev.
    void graphicsDevices_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<bool>("gpuDevice");
        QTest::newRow("none") << QStringList() << false;
        // Writing the .keep file creates dev/dri with a subfolder but no node, so the folder's
        // existence alone must not count as a device.
        QTest::newRow("empty dri folder") << QStringList{QStringLiteral("dev/dri/by-path/.keep")} << false;
        QTest::newRow("render node") << QStringList{QStringLiteral("dev/dri/renderD128")} << true;
        QTest::newRow("card only") << QStringList{QStringLiteral("dev/dri/card0")} << true;
        QTest::newRow("nvidia") << QStringList{QStringLiteral("dev/nvidia0")} << true;
        // The control node begins with nvidia like nvidia0, so a match on that prefix alone would
        // be wrong here.
        QTest::newRow("nvidia's control node only") << QStringList{QStringLiteral("dev/nvidiactl")} << false;
    }

    void graphicsDevices()
    {
        QFETCH(QStringList, nodes);
        QFETCH(bool, gpuDevice);
        // Values inherited from the shell could outweigh the device nodes, so both variables go
        // before anything is detected.
        qunsetenv("LIBGL_ALWAYS_SOFTWARE");
        qunsetenv("GALLIUM_DRIVER");
        QTemporaryDir root;
        // Ordinary empty files stand in for device nodes, so detection has to go by their names.
        for (const QString &node : nodes)
            write(root.filePath(node), "");
        QCOMPARE(MtPerf::graphicsFacts(root.path()).gpuDevice, gpuDevice);
        const MtMachineInfo m = MtPerf::detect(root.path());
        QCOMPARE(m.softwareGraphics, !gpuDevice);
        // With a device present gpu stays empty, because detect does not ask OpenGL for a renderer
        // name.
        QCOMPARE(m.gpu, gpuDevice ? QString() : QStringLiteral("software"));
    }

    // A device node that only shows (a virtual machine's display) is told by the renderer OpenGL
    // names; the name is asked once for these devices and drivers, and again when they change.
    void aDisplayOnlyDeviceDrawsInSoftware_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QStringLiteral("softpipe") << true;
        QTest::newRow("a graphics card") << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        // An empty name means that no context could be made. With a device present this counts as
        // hardware.
        QTest::newRow("no context") << QString() << false;
    }

    void aDisplayOnlyDeviceDrawsInSoftware()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        qunsetenv("LIBGL_ALWAYS_SOFTWARE");
        qunsetenv("GALLIUM_DRIVER");
        // These two choose Qt Quick's backend; a value left over from the shell must not sway the
        // answer.
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RHI_BACKEND");
        QTemporaryDir root, cache;
        write(root.filePath(QStringLiteral("dev/dri/card0")), "");
        write(root.filePath(QStringLiteral("sys/class/drm/card0/device/vendor")), "0x1234\n");
        // Counts how often the probe runs, which is how the test tells a remembered answer from a
        // new one.
        int asked = 0;
        const auto probe = [&] { ++asked; return renderer; };
        QCOMPARE(MtPerf::preferSoftwareQuick(probe, cache.path(), root.path()), software);
        QCOMPARE(MtPerf::preferSoftwareQuick(probe, cache.path(), root.path()), software);
        // A failed probe is not kept: the next start asks again.
        QCOMPARE(asked, renderer.isEmpty() ? 2 : 1);
        // A new node changes the set of devices, so the remembered name no longer holds. The count
        // goes from 1 to 2, or from 2 to 3 when the probe fails.
        write(root.filePath(QStringLiteral("dev/dri/renderD128")), "");
        QCOMPARE(MtPerf::preferSoftwareQuick(probe, cache.path(), root.path()), software);
        QCOMPARE(asked, renderer.isEmpty() ? 3 : 2);
        // Without a device node nothing is asked: no context is made for a machine without one.
        QTemporaryDir bare;
        // Shares the cache folder with the calls above, so a hardware name stored for the other
        // devices must not leak into this answer.
        QVERIFY(MtPerf::preferSoftwareQuick(probe, cache.path(), bare.path()));
        QCOMPARE(asked, renderer.isEmpty() ? 3 : 2);
    }

    // Missing files: the processor count of the process, physical cores and memory unknown.
    void factsWhenNothingIsReadable()
    {
        QTemporaryDir root;
        const MtMachineInfo m = MtPerf::detect(root.path());
        // The count comes from the process and not from the empty root, so it depends on the
        // machine running the test and only a lower bound can be checked.
        QVERIFY(m.logicalCores >= 1);
        QCOMPARE(m.physicalCores, 0);
        QCOMPARE(m.ramMB, quint64(0));
        QVERIFY(m.cpuBrand.isEmpty());
    }
};

// Runs under QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestMtPerf)
#include "tst_mt_perf.moc"
