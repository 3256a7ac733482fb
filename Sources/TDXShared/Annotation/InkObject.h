#pragma once
// The values of screen annotation: tools, styles, ink objects in normalised coordinates (0 to 1
// of the annotated rectangle, y downward) and the undoable edit commands over them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandro::annotation {

enum class InkTool : int {
    Mouse = 0,
    Draw,
    Arrow,
    Text,
    Erase,
    Highlight,
    Line,
    Rect,
    Ellipse,
    DoubleArrow,
    RectFill,
    EllipseFill,
    Stamp,
    Spotlight,
    Select,
    Vanish,
    Pointer,
    HiRect,
    HiEllipse,
    Diamond,
    HiDiamond,
    DiamondFill,
    Smart,
};

// Raw values of 23 or more, or negative, name no tool.
std::optional<InkTool> toolFromRaw(int raw);
// A drag keeps exactly the press point and the current point.
bool isTwoPoint(InkTool tool);
// Hit testing measures the distance to the polyline; other kinds are hit inside their box.
bool isLineHit(InkTool tool);

struct InkStyle
{
    uint32_t stroke = 0xE02828; // 0x00RRGGBB
    uint32_t fill = 0xE02828;
    double width = 4;
    double opacity = 1;
    double fontSize = 24;
    bool bold = false;
    bool italic = false;
    bool operator==(const InkStyle &) const = default;
};

struct InkPoint
{
    double x = 0;
    double y = 0;
    bool operator==(const InkPoint &) const = default;
};

struct InkObject
{
    uint64_t id = 0;
    std::string creatorId;
    std::string creatorName;
    InkTool type = InkTool::Draw;
    double x = 0, y = 0, w = 0, h = 0;
    int z = 0;
    InkStyle style;
    std::vector<InkPoint> pts;
    std::string text;
    int64_t createdMs = 0;
    int64_t updatedMs = 0;
    int64_t expireMs = 0;
    bool operator==(const InkObject &) const = default;
};

struct InkCmd
{
    enum class Kind { Create, Delete, Modify };
    Kind kind = Kind::Create;
    std::vector<InkObject> before;
    std::vector<InkObject> after;
};

} // namespace tandro::annotation
