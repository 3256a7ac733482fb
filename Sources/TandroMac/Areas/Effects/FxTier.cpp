/*
 * Settles the effects tier once and passes the same number to both segmentation setters before any
 * caller receives it. The work sits in the initialiser of a function-local static, so threads that
 * call at the same time wait for the first one, and the settings given on later calls are not
 * read.
 */
#include "FxTier.h"

#include "FxLib.h"
#include "MtPerf.h"
#include "SegBudget.h"
#include "SegRefine.h"
#include "CameraSettings.h"
#include "TdxLog.h"

int FxTier::value(const SettingsStore &settings)
{
    static const int tier = [&settings] {
        const MtMachineInfo info = MtPerf::detect(QStringLiteral("/"), MtPerf::allowedProcessors());
        const bool gpu = info.d3d12 && !info.softwareGraphics;
        const QByteArray env = qgetenv("TANDRO_TIER");
        const QByteArray setting =
PerfSettings::read(settings).tier.toUtf8();
        // An unset TANDRO_TIER goes in as null, while a set but empty one goes in as an empty
        // string. Both byte arrays are named locals because the call borrows their characters.
        const int t = tdx_fx_tier_decide(info.logicalCores, info.physicalCores, 1, gpu ? 1 : 0, info.ramMB,
                                         qEnvironmentVariableIsSet("TANDRO_TIER") ? env.constData() : nullptr,
                                         setting.constData());
        const int source = tdx_fx_tier_source();
        tdx_fx_seg_set_tier(t);
        tandro::segSetTier(t);
        TdxLog::line(QStringLiteral("perf: tier=%1 cores=%2/%3 avx2=1 gpu=%4 ramMB=%5 source=%6")
                         .arg(t == 0   ? "low"
                              : t == 1 ? "mid"
                                       : "high")
                         .arg(info.logicalCores)
                         .arg(info.physicalCores)
                         .arg(gpu ? 1 : 0)
                         .arg(info.ramMB)
                         .arg(source == 1   ? "env"
                              : source == 2 ? "setting"
                                            : "auto"));
        return t;
    }();
    return tier;
}
