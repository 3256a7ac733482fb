#pragma once
// The machine's performance tier for sending media, decided once per run from the machine's
// facts (processor name, logical and physical cores, memory), TANDRO_TIER and `perf.tier`.
// Any thread may read it.

#include "MtPerfLogic.h"

#include <QSet>

#include <functional>

class SettingsStore;

class MtPerf
{
public:
    struct State
    {
        MtPerfTierKind tier = MtPerfTierKind::High;
        MtPerfSource source = MtPerfSource::Auto;
        MtMachineInfo info;
    };

    // Computed on first read, then fixed for the run.
    // Decided at the first call, from the machine, TANDRO_TIER and the setting in `settings`.
    static const State &state(const SettingsStore &settings);
    // The facts of this machine; `root` stands for "/" so a test can lay out its own files.
    // Cores are counted among the `allowed` processors when given: a process held to some of
    // them (taskset, a container's cpuset) has only those to work with.
    static MtMachineInfo detect(const QString &root = QStringLiteral("/"), const QSet<int> &allowed = {});
    // The processors this process may run on; empty when the system does not say.
    static QSet<int> allowedProcessors();
    // Whether this machine has a graphics device node under `root` (DRI or NVIDIA's), and the
    // variables that make Mesa draw on the processor.
    static MtGraphicsFacts graphicsFacts(const QString &root = QStringLiteral("/"));
    // Whether Qt Quick should draw with its software renderer: OpenGL here is a software
    // rasterizer and the user chose no backend. Where a device node is found, whether it draws is
    // asked of OpenGL itself through `renderer` (it may only show, as a virtual machine's does);
    // the answer is kept in `cacheDir` for these devices and drivers, so a start makes no context
    // once it is known.
    static bool preferSoftwareQuick(const std::function<QString()> &renderer, const QString &cacheDir,
                                    const QString &root = QStringLiteral("/"));
    // The decision with the inputs given, and the log lines it writes.
    static State decideWith(const MtMachineInfo &info, const std::optional<QString> &env, const QString &setting,
                            int detectMs, QStringList *logLines);
};
