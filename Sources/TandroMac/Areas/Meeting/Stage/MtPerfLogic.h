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
    // Drawing falls to a software rasterizer: no graphics device, or Mesa made to use one.
    bool softwareGraphics = false;
};

// What tells whether OpenGL here is drawn by the processor.
struct MtGraphicsFacts
{
    bool gpuDevice = true; // a DRI or NVIDIA device node
    QString renderer;      // GL_RENDERER, when a context has been made
    QString libglAlwaysSoftware;
    QString galliumDriver;
};

namespace MtPerfLogic {

QString cleanBrand(const QString &raw);
MtPerfTierKind decide(const MtMachineInfo &info);
std::optional<MtPerfTierKind> parseTier(const std::optional<QString> &text);
bool isAutoValue(const std::optional<QString> &text);
// The performance tier by the rules without the physical-core rule; for the log line only.
MtPerfTierKind s56TierForLog(const MtMachineInfo &info);
QString tierWord(MtPerfTierKind tier);
bool softwareGraphics(const MtGraphicsFacts &facts);
QString formatLogLine(MtPerfTierKind tier, const MtMachineInfo &info, MtPerfSource source, int detectMs);

} // namespace MtPerfLogic
