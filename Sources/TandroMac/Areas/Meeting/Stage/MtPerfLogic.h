#pragma once
// The rules that sort a machine into a performance tier, over the machine's facts as a value.

#include "MtPerfTierKind.h"

#include <QString>

#include <cstdint>
#include <optional>

enum class MtPerfSource { Auto = 0, Env = 1, Setting = 2 };

struct MtMachineInfo
{
    int logicalCores = 0;
    int physicalCores = 0; // 0: unknown
    bool avx2 = true;
    bool d3d12 = true;
    bool d3d12Probed = true;
    uint64_t ramMB = 0; // 0: unknown
    QString cpuBrand;
    QString gpu;
};

namespace MtPerfLogic {

QString cleanBrand(const QString &raw);
MtPerfTierKind decide(const MtMachineInfo &info);
std::optional<MtPerfTierKind> parseTier(const std::optional<QString> &text);
bool isAutoValue(const std::optional<QString> &text);
// The performance tier by the rules without the physical-core rule; for the log line only.
MtPerfTierKind s56TierForLog(const MtMachineInfo &info);
QString tierWord(MtPerfTierKind tier);
QString formatLogLine(MtPerfTierKind tier, const MtMachineInfo &info, MtPerfSource source, int detectMs);

} // namespace MtPerfLogic
