#pragma once
// The "anno" data packet as the sharer and the viewers read it, and as a viewer writes it:
// JSON text whose strokes hold fractions 0 to 1 of the shared picture.

#include "InkObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::annotation {

// Larger payloads are never parsed.
constexpr size_t kMaxAnnoBytes = 64 * 1024;

struct AnnoStroke
{
    std::string id;
    std::optional<std::string> by;
    InkObject object;
};

struct AnnoMessage
{
    enum class Op { Add, Remove, Clear, Sync, Point };
    Op op = Op::Add;
    std::vector<AnnoStroke> strokes; // add: one; sync: those that converted
    std::vector<std::string> ids;    // remove
};

// BadStroke: an "add" whose stroke does not convert; the message is an add of nothing.
enum class AnnoRefusal { None, Oversized, Malformed, NotAnno, UnknownOp, BadStroke };

struct AnnoParse
{
    AnnoRefusal refusal = AnnoRefusal::None;
    AnnoMessage message;
    explicit operator bool() const { return refusal == AnnoRefusal::None; }
};

// The topic stands in for a missing "type".
AnnoParse parseAnno(std::string_view payload, std::string_view topic = {});

// The wire kind of a tool ("pen", "rect", ...), empty for tools that have none.
std::string_view wireKind(InkTool tool);
std::optional<InkTool> toolOfKind(std::string_view kind);
// 0xE02828 for anything but #RGB or #RRGGBB.
uint32_t hexColor(std::string_view text);
// At most four decimals, clamped to 0...1.
std::string formatCoord(double v);

// What a viewer sends of one of its marks; points are fractions of the shared picture.
struct ViewerMark
{
    std::string id;
    std::string by;
    InkTool tool = InkTool::Draw;
    uint32_t color = 0xE02D3C;
    int level = 1;
    std::vector<InkPoint> pts;
    std::string text;
    std::string stamp = "check";
};
std::string writeAdd(const ViewerMark &mark);
std::string writeRemove(const std::vector<std::string> &ids);

} // namespace tandro::annotation
