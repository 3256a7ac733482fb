#include "AnnoPacket.h"

#include "JsonValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tandro::annotation {

namespace {

using tandro::e2ee::JsonValue;

struct KindRow
{
    std::string_view kind;
    InkTool tool;
};
constexpr std::array<KindRow, 17> kKinds{{
    {"pen", InkTool::Draw},
    {"hl", InkTool::Highlight},
    {"vanish", InkTool::Vanish},
    {"line", InkTool::Line},
    {"arrow", InkTool::Arrow},
    {"darrow", InkTool::DoubleArrow},
    {"rect", InkTool::Rect},
    {"srect", InkTool::HiRect},
    {"frect", InkTool::RectFill},
    {"ellipse", InkTool::Ellipse},
    {"sellipse", InkTool::HiEllipse},
    {"fellipse", InkTool::EllipseFill},
    {"diamond", InkTool::Diamond},
    {"sdiamond", InkTool::HiDiamond},
    {"fdiamond", InkTool::DiamondFill},
    {"text", InkTool::Text},
    {"stamp", InkTool::Stamp},
}};

struct StampRow
{
    std::string_view name;
    std::string_view glyph;
};
constexpr std::array<StampRow, 6> kStamps{{
    {"check", "\u2714"},
    {"arrowstamp", "\u2794"},
    {"cross", "\u2716"},
    {"star", "\u2605"},
    {"heart", "\u2665"},
    {"qm", "?"},
}};

constexpr double kWidths[4] = {2, 3, 5, 9};
constexpr double kTextSizes[4] = {13, 16, 22, 32};
constexpr double kStampSizes[4] = {22, 26, 34, 44};

double num(const JsonValue *v, double fallback)
{
    return v && v->isNumber() ? v->num : fallback;
}

// Fractions of the shared picture; a coordinate that is no number at all drops the stroke.
std::optional<double> coord(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    return std::clamp(v, 0.0, 1.0);
}

std::optional<InkObject> webStroke(const JsonValue &s)
{
    const JsonValue *kindValue = s.get("kind");
    const std::optional<InkTool> tool = kindValue && kindValue->isString() ? toolOfKind(kindValue->str) : std::nullopt;
    if (!tool)
        return std::nullopt;
    const int level = int(std::clamp(num(s.get("w"), 1), 0.0, 3.0));
    const JsonValue *colorValue = s.get("color");
    const uint32_t color = hexColor(colorValue && colorValue->isString() ? colorValue->str : "#e02d3c");

    InkObject o;
    o.type = *tool;
    o.style.stroke = o.style.fill = color;
    o.style.width = kWidths[level];
    o.style.opacity = 1;
    o.style.fontSize = 24;
    auto pointAt = [&](const char *xName, const char *yName) -> std::optional<InkPoint> {
        const auto x = coord(num(s.get(xName), 0));
        const auto y = coord(num(s.get(yName), 0));
        if (!x || !y)
            return std::nullopt;
        return InkPoint{*x, *y};
    };
    switch (*tool) {
    case InkTool::Draw:
    case InkTool::Highlight:
    case InkTool::Vanish: {
        if (*tool == InkTool::Highlight)
            o.style.width *= 0.6;
        const JsonValue *pts = s.get("pts");
        if (!pts || pts->kind != JsonValue::Kind::Array)
            return std::nullopt;
        for (size_t i = 0; i + 1 < pts->arr.size(); i += 2) {
            const JsonValue &a = pts->arr[i];
            const JsonValue &b = pts->arr[i + 1];
            if (!a.isNumber() || !b.isNumber())
                return std::nullopt;
            const auto x = coord(a.num);
            const auto y = coord(b.num);
            if (!x || !y)
                return std::nullopt;
            o.pts.push_back({*x, *y});
        }
        // A lone last member still has to be a number.
        if (pts->arr.size() % 2 == 1 && !pts->arr.back().isNumber())
            return std::nullopt;
        if (o.pts.empty())
            return std::nullopt;
        break;
    }
    case InkTool::Text: {
        const JsonValue *text = s.get("text");
        if (!text || !text->isString() || text->str.empty())
            return std::nullopt;
        o.text = text->str;
        o.style.fontSize = kTextSizes[level];
        o.style.bold = true;
        const auto p = pointAt("x", "y");
        if (!p)
            return std::nullopt;
        o.pts = {*p};
        break;
    }
    case InkTool::Stamp: {
        const JsonValue *name = s.get("stamp");
        o.text = std::string(kStamps[0].glyph);
        if (name && name->isString())
            for (const StampRow &row : kStamps)
                if (row.name == name->str)
                    o.text = std::string(row.glyph);
        o.style.fontSize = kStampSizes[level];
        const auto p = pointAt("x", "y");
        if (!p)
            return std::nullopt;
        o.pts = {*p};
        break;
    }
    default: {
        const auto p = pointAt("x", "y");
        const auto q = pointAt("x2", "y2");
        if (!p || !q)
            return std::nullopt;
        o.pts = {*p, *q};
        break;
    }
    }
    return o;
}

std::optional<AnnoStroke> strokeEntry(const JsonValue &s)
{
    if (!s.isObject())
        return std::nullopt;
    auto object = webStroke(s);
    if (!object)
        return std::nullopt;
    AnnoStroke out;
    out.object = std::move(*object);
    if (const JsonValue *id = s.get("id"); id && id->isString())
        out.id = id->str;
    if (const JsonValue *by = s.get("by"); by && by->isString())
        out.by = by->str;
    return out;
}

void appendJsonString(std::string &out, std::string_view text)
{
    static const char *kHex = "0123456789abcdef";
    out += '"';
    for (const unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

} // namespace

std::string_view wireKind(InkTool tool)
{
    for (const KindRow &row : kKinds)
        if (row.tool == tool)
            return row.kind;
    return {};
}

std::optional<InkTool> toolOfKind(std::string_view kind)
{
    for (const KindRow &row : kKinds)
        if (row.kind == kind)
            return row.tool;
    return std::nullopt;
}

uint32_t hexColor(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    std::string digits(text);
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6)
        return 0xE02828;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return 0xE02828;
    return value;
}

std::string formatCoord(double v)
{
    if (!std::isfinite(v))
        v = 0;
    // The nudge keeps a written 0.12345 from rounding down through its binary form.
    const long long units = std::llround(std::clamp(v, 0.0, 1.0) * 10000 + 1e-7);
    if (units >= 10000)
        return "1";
    if (units <= 0)
        return "0";
    std::string frac = std::to_string(units);
    frac.insert(0, 4 - frac.size(), '0');
    while (frac.back() == '0')
        frac.pop_back();
    return "0." + frac;
}

AnnoParse parseAnno(std::string_view payload, std::string_view topic)
{
    AnnoParse out;
    if (payload.size() > kMaxAnnoBytes) {
        out.refusal = AnnoRefusal::Oversized;
        return out;
    }
    const auto doc = tandro::e2ee::jsonParse(payload);
    if (!doc || !doc->isObject()) {
        out.refusal = AnnoRefusal::Malformed;
        return out;
    }
    const JsonValue *type = doc->get("type");
    const std::string_view typeName = type && type->isString() ? std::string_view(type->str) : topic;
    if (typeName != "anno") {
        out.refusal = AnnoRefusal::NotAnno;
        return out;
    }
    const JsonValue *opValue = doc->get("op");
    const std::string_view op = opValue && opValue->isString() ? std::string_view(opValue->str) : std::string_view();
    AnnoMessage &m = out.message;
    if (op == "add") {
        m.op = AnnoMessage::Op::Add;
        const JsonValue *stroke = doc->get("stroke");
        auto entry = stroke ? strokeEntry(*stroke) : std::nullopt;
        if (!entry) {
            out.refusal = AnnoRefusal::BadStroke;
            return out;
        }
        m.strokes.push_back(std::move(*entry));
    } else if (op == "sync") {
        m.op = AnnoMessage::Op::Sync;
        if (const JsonValue *strokes = doc->get("strokes"); strokes && strokes->kind == JsonValue::Kind::Array)
            for (const JsonValue &s : strokes->arr)
                if (auto entry = strokeEntry(s))
                    m.strokes.push_back(std::move(*entry));
    } else if (op == "remove") {
        m.op = AnnoMessage::Op::Remove;
        if (const JsonValue *ids = doc->get("ids"); ids && ids->kind == JsonValue::Kind::Array)
            for (const JsonValue &id : ids->arr)
                if (id.isString())
                    m.ids.push_back(id.str);
    } else if (op == "clear") {
        m.op = AnnoMessage::Op::Clear;
    } else if (op == "point") {
        m.op = AnnoMessage::Op::Point;
    } else {
        out.refusal = AnnoRefusal::UnknownOp;
    }
    return out;
}

std::string writeAdd(const ViewerMark &mark)
{
    static const char *kHex = "0123456789abcdef";
    std::string out = R"({"type":"anno","op":"add","stroke":{"id":)";
    appendJsonString(out, mark.id);
    out += R"(,"by":)";
    appendJsonString(out, mark.by);
    out += R"(,"kind":")";
    out += wireKind(mark.tool);
    out += R"(","color":"#)";
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kHex[(mark.color >> shift) & 15];
    out += R"(","w":)";
    out += std::to_string(std::clamp(mark.level, 0, 3));
    const bool freehand = mark.tool == InkTool::Draw || mark.tool == InkTool::Highlight;
    if (freehand) {
        out += R"(,"pts":[)";
        for (size_t i = 0; i < mark.pts.size(); ++i) {
            if (i > 0)
                out += ',';
            out += formatCoord(mark.pts[i].x) + ',' + formatCoord(mark.pts[i].y);
        }
        out += ']';
    } else {
        const InkPoint a = mark.pts.empty() ? InkPoint{} : mark.pts.front();
        out += R"(,"x":)" + formatCoord(a.x) + R"(,"y":)" + formatCoord(a.y);
        if (isTwoPoint(mark.tool)) {
            const InkPoint b = mark.pts.size() > 1 ? mark.pts[1] : a;
            out += R"(,"x2":)" + formatCoord(b.x) + R"(,"y2":)" + formatCoord(b.y);
        }
        if (mark.tool == InkTool::Text) {
            out += R"(,"text":)";
            appendJsonString(out, mark.text);
        }
        if (mark.tool == InkTool::Stamp)
            out += R"(,"stamp":")" + mark.stamp + '"';
    }
    out += "}}";
    return out;
}

std::string writeRemove(const std::vector<std::string> &ids)
{
    std::string out = R"({"type":"anno","op":"remove","ids":[)";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJsonString(out, ids[i]);
    }
    out += "]}";
    return out;
}

} // namespace tandro::annotation
