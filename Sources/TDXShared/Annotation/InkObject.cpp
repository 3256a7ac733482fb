/*
 * Range-checks raw tool numbers and looks up tool traits in masks whose bit n is InkTool value n,
 * so reordering the enum breaks them.
 */
#include "InkObject.h"

namespace tandro::annotation {

namespace {
constexpr uint32_t kTwoPoint = 0x3E0FC4;
constexpr uint32_t kLineHit = 0x8266;
} // namespace

std::optional<InkTool> toolFromRaw(int raw)
{
    if (raw < 0 || raw > int(InkTool::Smart))
        return std::nullopt;
    return InkTool(raw);
}

bool isTwoPoint(InkTool tool)
{
    return (kTwoPoint >> int(tool)) & 1u;
}

bool isLineHit(InkTool tool)
{
    return (kLineHit >> int(tool)) & 1u;
}

} // namespace tandro::annotation
