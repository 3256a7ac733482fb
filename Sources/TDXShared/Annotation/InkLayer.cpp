#include "InkLayer.h"

#include "ShapeRecognizer.h"

#include <algorithm>
#include <cmath>

namespace tandro::annotation {

namespace {

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Without a font engine: a rough single-line box, enough for hit tests.
std::pair<double, double> roughMeasure(const InkObject &o)
{
    const double size = std::max(o.style.fontSize, 4.0);
    const size_t chars = std::max<size_t>(o.text.size(), 1);
    return {double(chars) * size * 0.6, size * 1.2};
}

} // namespace

InkLayer::InkLayer(Clock clock, Measure measure)
    : m_clock(std::move(clock))
    , m_measure(measure ? std::move(measure) : Measure(roughMeasure))
{
}

void InkLayer::setViewSize(double w, double h)
{
    m_w = w;
    m_h = h;
    touch();
}

void InkLayer::open()
{
    m_open = true;
    touch();
}

void InkLayer::close()
{
    if (onCloseText)
        onCloseText(false);
    m_open = false;
    m_objects.clear();
    m_undo.clear();
    m_redo.clear();
    m_sel.clear();
    m_remoteIds.clear();
    m_drag = Drag::None;
    touch();
}

void InkLayer::setTool(InkTool tool)
{
    if (tool != InkTool::Text && onCloseText)
        onCloseText(true);
    m_tool = tool;
    if (tool != InkTool::Select && !m_sel.empty()) {
        m_sel.clear();
        selectionChanged();
    }
    touch();
}

InkPoint InkLayer::toN(double vx, double vy) const
{
    return {clamp01(vx / std::max(m_w, 1.0)), clamp01(vy / std::max(m_h, 1.0))};
}

void InkLayer::bounds(InkObject &o) const
{
    if (o.pts.empty())
        return;
    const double W = std::max(m_w, 1.0);
    const double H = std::max(m_h, 1.0);
    if (o.type == InkTool::Text || o.type == InkTool::Stamp) {
        InkObject measured = o;
        if (measured.text.empty())
            measured.text.assign(1, ' ');
        const auto [mw, mh] = m_measure(measured);
        o.x = o.pts.front().x;
        o.y = o.pts.front().y;
        o.w = mw / W;
        o.h = mh / H;
        return;
    }
    if (o.type == InkTool::Pointer) {
        o.x = o.pts.front().x;
        o.y = o.pts.front().y;
        o.w = 28 / W;
        o.h = 30 / H;
        return;
    }
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (const InkPoint &p : o.pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    o.x = x0;
    o.y = y0;
    o.w = x1 - x0;
    o.h = y1 - y0;
}

InkObject InkLayer::fresh(InkTool type, InkPoint n)
{
    InkObject o;
    o.id = m_nextId++;
    o.creatorId = myId;
    o.creatorName = myName;
    o.type = type;
    o.z = m_nextZ++;
    o.style = style;
    o.pts = {n};
    o.createdMs = o.updatedMs = m_clock();
    return o;
}

int InkLayer::indexOf(uint64_t id) const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].id == id)
            return int(i);
    return -1;
}

void InkLayer::press(double vx, double vy, bool shift)
{
    const InkPoint n = toN(vx, vy);
    switch (m_tool) {
    case InkTool::Mouse:
    case InkTool::Spotlight:
        return;
    case InkTool::Text:
        beginEditing(0, {vx, vy}, {});
        return;
    case InkTool::Stamp:
    case InkTool::Pointer: {
        InkObject o = fresh(m_tool, n);
        o.style.fontSize = std::max(style.fontSize + 6, 28.0);
        o.text = m_tool == InkTool::Stamp ? stamp : std::string();
        bounds(o);
        if (m_tool == InkTool::Pointer) {
            std::erase_if(m_objects,
                          [this](const InkObject &p) { return p.type == InkTool::Pointer && p.creatorId == myId; });
            m_objects.push_back(o);
        } else {
            m_objects.push_back(o);
            push({InkCmd::Kind::Create, {}, {o}});
        }
        touch();
        return;
    }
    default:
        break;
    }
    m_dragStart = m_dragNow = n;
    if (m_tool == InkTool::Erase) {
        m_drag = Drag::Erase;
        m_erased.clear();
        if (const int i = hit(n); i >= 0) {
            m_erased.push_back(m_objects[size_t(i)]);
            m_objects.erase(m_objects.begin() + i);
        }
        touch();
        return;
    }
    if (m_tool == InkTool::Select) {
        m_dragBefore.clear();
        m_handle = handleAt(vx, vy);
        if (m_handle >= 0) {
            m_drag = Drag::Resize;
        } else {
            const int i = hit(n);
            if (i < 0) {
                m_sel.clear();
                m_drag = Drag::Rubber;
            } else {
                const uint64_t id = m_objects[size_t(i)].id;
                if (m_sel.contains(id)) {
                    if (shift)
                        m_sel.erase(id);
                } else {
                    if (!shift)
                        m_sel.clear();
                    m_sel.insert(id);
                }
                m_drag = Drag::Move;
            }
            selectionChanged();
        }
        for (const InkObject &o : m_objects)
            if (m_sel.contains(o.id))
                m_dragBefore.push_back(o);
        double x0, y0, x1, y1;
        if (selBounds(x0, y0, x1, y1)) {
            m_bx = x0;
            m_by = y0;
            m_bw = x1 - x0;
            m_bh = y1 - y0;
        }
        touch();
        return;
    }
    // A drawing tool: the stroke under construction until the release.
    m_drag = Drag::Ink;
    m_smartStroke = m_tool == InkTool::Smart;
    InkObject o = fresh(m_tool == InkTool::Smart ? InkTool::Draw : m_tool, n);
    o.text.clear();
    if (m_tool == InkTool::Vanish)
        o.expireMs = m_clock() + 603000;
    bounds(o);
    m_inkId = o.id;
    m_objects.push_back(std::move(o));
    touch();
}

void InkLayer::dragTo(double vx, double vy)
{
    if (m_drag == Drag::None)
        return;
    const InkPoint n = toN(vx, vy);
    m_dragNow = n;
    switch (m_drag) {
    case Drag::Ink: {
        const int i = indexOf(m_inkId);
        if (i < 0)
            return;
        InkObject &o = m_objects[size_t(i)];
        if (isTwoPoint(o.type)) {
            if (o.pts.size() >= 2)
                o.pts.back() = n;
            else
                o.pts.push_back(n);
        } else {
            const InkPoint last = o.pts.back();
            if (std::abs(last.x - n.x) * m_w + std::abs(last.y - n.y) * m_h < 1.5)
                return;
            o.pts.push_back(n);
        }
        bounds(o);
        break;
    }
    case Drag::Move:
    case Drag::Resize:
        dragSelection(n);
        break;
    case Drag::Erase:
        if (const int i = hit(n); i >= 0) {
            m_erased.push_back(m_objects[size_t(i)]);
            m_objects.erase(m_objects.begin() + i);
        }
        break;
    default:
        break;
    }
    touch();
}

void InkLayer::dragSelection(InkPoint n)
{
    const double right = m_bx + m_bw;
    const double bottom = m_by + m_bh;
    const int hd = m_handle;
    const bool moving = m_drag == Drag::Move;
    const double left = (hd == 0 || hd == 6 || hd == 7) ? std::min(right - 0.004, n.x) : m_bx;
    const double top = (hd == 0 || hd == 1 || hd == 2) ? std::min(bottom - 0.004, n.y) : m_by;
    const double newBottom = (hd == 4 || hd == 5 || hd == 6) ? std::max(n.y, top + 0.004) : bottom;
    double sx = 1;
    if (m_bw > 0) {
        const double newRight = (hd == 2 || hd == 3 || hd == 4) ? std::max(n.x, left + 0.004) : right;
        sx = (newRight - left) / m_bw;
    }
    const double sy = m_bh > 0 ? (newBottom - top) / m_bh : 1;
    for (const InkObject &c : m_dragBefore) {
        const int i = indexOf(c.id);
        if (i < 0)
            continue;
        InkObject &o = m_objects[size_t(i)];
        for (size_t k = 0; k < c.pts.size(); ++k) {
            if (moving) {
                o.pts[k] = {clamp01(c.pts[k].x + n.x - m_dragStart.x), clamp01(c.pts[k].y + n.y - m_dragStart.y)};
            } else {
                o.pts[k] = {left + sx * (c.pts[k].x - m_bx), top + sy * (c.pts[k].y - m_by)};
            }
        }
        if (!moving && (o.type == InkTool::Text || o.type == InkTool::Stamp))
            o.style.fontSize = std::max(sy * c.style.fontSize, 8.0);
        bounds(o);
    }
}

bool InkLayer::moved() const
{
    // The margin absorbs the rounding of going through fractions and back.
    return std::abs(m_dragNow.x - m_dragStart.x) * m_w + std::abs(m_dragNow.y - m_dragStart.y) * m_h > 2 + 1e-9;
}

void InkLayer::release()
{
    if (m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    const int64_t now = m_clock();
    if (drag == Drag::Ink) {
        const int i = indexOf(m_inkId);
        if (i >= 0) {
            InkObject &o = m_objects[size_t(i)];
            o.updatedMs = now;
            if (isTwoPoint(o.type) && o.pts.size() < 2) {
                m_objects.erase(m_objects.begin() + i);
            } else if (o.type == InkTool::Vanish) {
                o.expireMs = now + kVanishMs;
            } else {
                const InkObject stroke = o;
                push({InkCmd::Kind::Create, {}, {stroke}});
                if (m_smartStroke && stroke.type == InkTool::Draw) {
                    if (auto shape = recognizeShape(stroke, m_w, m_h)) {
                        shape->updatedMs = now;
                        bounds(*shape);
                        if (const int j = indexOf(stroke.id); j >= 0)
                            m_objects[size_t(j)] = *shape;
                        push({InkCmd::Kind::Modify, {stroke}, {*shape}});
                    }
                }
            }
        }
        m_smartStroke = false;
        m_inkId = 0;
    } else if (drag == Drag::Move || drag == Drag::Resize) {
        if (moved()) {
            std::vector<InkObject> before, after;
            for (const InkObject &c : m_dragBefore) {
                const int j = indexOf(c.id);
                if (j < 0)
                    continue;
                m_objects[size_t(j)].updatedMs = now;
                before.push_back(c);
                after.push_back(m_objects[size_t(j)]);
            }
            if (!before.empty())
                push({InkCmd::Kind::Modify, std::move(before), std::move(after)});
        }
    } else if (drag == Drag::Rubber) {
        if (moved()) {
            const double l = std::min(m_dragStart.x, m_dragNow.x), r = std::max(m_dragStart.x, m_dragNow.x);
            const double t = std::min(m_dragStart.y, m_dragNow.y), b = std::max(m_dragStart.y, m_dragNow.y);
            for (const InkObject &o : m_objects)
                if (o.expireMs == 0 && r > o.x && l < o.x + o.w && b > o.y && t < o.y + o.h)
                    m_sel.insert(o.id);
        }
        selectionChanged();
    } else if (drag == Drag::Erase) {
        if (!m_erased.empty())
            push({InkCmd::Kind::Delete, std::exchange(m_erased, {}), {}});
    }
    m_dragBefore.clear();
    touch();
}

void InkLayer::commitText(uint64_t id, InkPoint at, const std::string &text)
{
    if (id == 0) {
        if (text.empty())
            return;
        InkObject o = fresh(InkTool::Text, toN(at.x, at.y));
        o.text = text;
        bounds(o);
        m_objects.push_back(o);
        push({InkCmd::Kind::Create, {}, {o}});
        touch();
        return;
    }
    const int i = indexOf(id);
    if (i < 0)
        return;
    if (text.empty()) {
        m_sel = {id};
        deleteSelection();
        return;
    }
    const InkObject old = m_objects[size_t(i)];
    InkObject &o = m_objects[size_t(i)];
    o.text = text;
    o.updatedMs = m_clock();
    bounds(o);
    push({InkCmd::Kind::Modify, {old}, {o}});
    touch();
}

void InkLayer::doubleClick(double vx, double vy)
{
    const int i = hit(toN(vx, vy));
    if (i < 0 || m_objects[size_t(i)].type != InkTool::Text)
        return;
    const InkObject &o = m_objects[size_t(i)];
    beginEditing(o.id, {o.x * m_w, o.y * m_h}, o.text);
}

void InkLayer::beginEditing(uint64_t id, InkPoint at, const std::string &text)
{
    if (onCloseText)
        onCloseText(true);
    if (!m_open || !onOpenText)
        return;
    InkStyle s = style;
    if (const int i = id ? indexOf(id) : -1; i >= 0)
        s = m_objects[size_t(i)].style;
    onOpenText(id, at, text, s);
}

void InkLayer::push(InkCmd cmd)
{
    if (m_undo.size() >= kMaxUndo)
        m_undo.erase(m_undo.begin());
    m_undo.push_back(std::move(cmd));
    m_redo.clear();
    changed();
}

void InkLayer::sortByZ()
{
    std::stable_sort(m_objects.begin(), m_objects.end(),
                     [](const InkObject &a, const InkObject &b) { return a.z < b.z; });
}

void InkLayer::reinsert(const std::vector<InkObject> &copies)
{
    m_objects.insert(m_objects.end(), copies.begin(), copies.end());
    sortByZ();
}

void InkLayer::removeIds(const std::vector<InkObject> &copies)
{
    for (const InkObject &c : copies) {
        std::erase_if(m_objects, [&](const InkObject &o) { return o.id == c.id; });
        m_sel.erase(c.id);
    }
}

void InkLayer::apply(const InkCmd &cmd, bool undoing)
{
    switch (cmd.kind) {
    case InkCmd::Kind::Create:
        undoing ? removeIds(cmd.after) : reinsert(cmd.after);
        break;
    case InkCmd::Kind::Delete:
        undoing ? reinsert(cmd.before) : removeIds(cmd.before);
        break;
    case InkCmd::Kind::Modify:
        for (const InkObject &c : undoing ? cmd.before : cmd.after)
            if (const int i = indexOf(c.id); i >= 0)
                m_objects[size_t(i)] = c;
        break;
    }
}

void InkLayer::undo()
{
    if (m_undo.empty())
        return;
    InkCmd cmd = std::move(m_undo.back());
    m_undo.pop_back();
    apply(cmd, true);
    m_redo.push_back(std::move(cmd));
    selectionChanged();
    changed();
    touch();
}

void InkLayer::redo()
{
    if (m_redo.empty())
        return;
    InkCmd cmd = std::move(m_redo.back());
    m_redo.pop_back();
    apply(cmd, false);
    m_undo.push_back(std::move(cmd));
    selectionChanged();
    changed();
    touch();
}

void InkLayer::deleteSelection()
{
    if (m_sel.empty())
        return;
    std::vector<InkObject> gone;
    for (const InkObject &o : m_objects)
        if (m_sel.contains(o.id))
            gone.push_back(o);
    removeIds(gone);
    m_sel.clear();
    if (!gone.empty())
        push({InkCmd::Kind::Delete, std::move(gone), {}});
    selectionChanged();
    touch();
}

void InkLayer::clearSelection()
{
    m_sel.clear();
    selectionChanged();
    touch();
}

void InkLayer::applyStyleToSelection(int mask, const InkStyle &s)
{
    if (m_sel.empty())
        return;
    std::vector<InkObject> before, after;
    const int64_t now = m_clock();
    for (InkObject &o : m_objects) {
        if (!m_sel.contains(o.id))
            continue;
        before.push_back(o);
        if (mask & 1)
            o.style.stroke = s.stroke;
        if (mask & 2)
            o.style.width = s.width;
        if (mask & 4)
            o.style.fill = s.fill;
        if (mask & 8)
            o.style.opacity = s.opacity;
        if (mask & 16)
            o.style.fontSize = s.fontSize;
        if ((mask & 32) && o.type == InkTool::Text)
            o.style.bold = s.bold;
        if ((mask & 64) && o.type == InkTool::Text)
            o.style.italic = s.italic;
        o.updatedMs = now;
        bounds(o);
        after.push_back(o);
    }
    push({InkCmd::Kind::Modify, std::move(before), std::move(after)});
    touch();
}

int InkLayer::clearScope(int scope)
{
    std::vector<InkObject> gone;
    int count = 0;
    if (scope != 1 && scope != 2) {
        count = int(m_objects.size());
        for (const InkObject &o : m_objects)
            if (o.expireMs == 0 && o.type != InkTool::Pointer)
                gone.push_back(o);
        m_objects.clear();
        m_sel.clear();
    } else {
        std::set<uint64_t> remote;
        for (const auto &[key, id] : m_remoteIds)
            remote.insert(id);
        for (size_t i = m_objects.size(); i-- > 0;) {
            const InkObject &o = m_objects[i];
            const bool isRemote = remote.contains(o.id);
            const bool take = scope == 2 ? isRemote : (!isRemote && o.creatorId == myId);
            if (!take)
                continue;
            if (o.expireMs == 0 && o.type != InkTool::Pointer)
                gone.insert(gone.begin(), o);
            m_sel.erase(o.id);
            m_objects.erase(m_objects.begin() + long(i));
            ++count;
        }
    }
    if (!gone.empty())
        push({InkCmd::Kind::Delete, std::move(gone), {}});
    selectionChanged();
    touch();
    return count;
}

void InkLayer::remoteAdd(InkObject o, const std::string &remoteId)
{
    if (!m_open || remoteId.empty())
        return;
    const int64_t now = m_clock();
    if (const auto known = m_remoteIds.find(remoteId); known != m_remoteIds.end()) {
        if (const int i = indexOf(known->second); i >= 0) {
            o.id = m_objects[size_t(i)].id;
            o.z = m_objects[size_t(i)].z;
            o.createdMs = m_objects[size_t(i)].createdMs;
            o.updatedMs = now;
            bounds(o);
            m_objects[size_t(i)] = std::move(o);
            touch();
            return;
        }
    }
    o.id = m_nextId++;
    o.z = m_nextZ++;
    o.createdMs = o.updatedMs = now;
    if (o.type == InkTool::Vanish && o.expireMs == 0)
        o.expireMs = now + kVanishMs;
    bounds(o);
    m_remoteIds[remoteId] = o.id;
    m_objects.push_back(std::move(o));
    touch();
}

void InkLayer::remoteRemove(const std::vector<std::string> &remoteIds)
{
    if (!m_open)
        return;
    bool removed = false;
    for (const std::string &key : remoteIds) {
        const auto it = m_remoteIds.find(key);
        if (it == m_remoteIds.end())
            continue;
        const uint64_t id = it->second;
        m_remoteIds.erase(it);
        removed |= std::erase_if(m_objects, [id](const InkObject &o) { return o.id == id; }) > 0;
        m_sel.erase(id);
    }
    if (removed)
        touch();
}

void InkLayer::remoteClear()
{
    if (!m_open)
        return;
    m_objects.clear();
    m_remoteIds.clear();
    m_sel.clear();
    m_undo.clear();
    m_redo.clear();
    selectionChanged();
    changed();
    touch();
}

uint64_t InkLayer::localIdOf(const std::string &remoteId) const
{
    const auto it = m_remoteIds.find(remoteId);
    return it == m_remoteIds.end() || indexOf(it->second) < 0 ? 0 : it->second;
}

bool InkLayer::tick()
{
    const int64_t now = m_clock();
    const size_t before = m_objects.size();
    std::erase_if(m_objects, [now](const InkObject &o) { return o.expireMs != 0 && o.expireMs <= now; });
    const bool pending = hasPendingExpiry();
    if (pending || m_objects.size() != before)
        touch();
    return pending;
}

bool InkLayer::hasPendingExpiry() const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [](const InkObject &o) { return o.expireMs != 0; });
}

int InkLayer::hit(InkPoint p) const
{
    const double W = std::max(m_w, 1.0);
    const double H = std::max(m_h, 1.0);
    const double tx = 8 / W;
    const double ty = 8 / H;
    for (size_t i = m_objects.size(); i-- > 0;) {
        const InkObject &o = m_objects[i];
        if (!(o.x - tx <= p.x && p.x <= o.x + o.w + tx && o.y - ty <= p.y && p.y <= o.y + o.h + ty))
            continue;
        if (!isLineHit(o.type))
            return int(i);
        const double radius = (o.type == InkTool::Highlight ? 4 : 1) * o.style.width * 0.5 + 6;
        const double px = p.x * W, py = p.y * H;
        const size_t segments = o.pts.size() == 1 ? 1 : o.pts.size() - 1;
        for (size_t k = 0; k < segments && !o.pts.empty(); ++k) {
            const InkPoint a = o.pts[k];
            const InkPoint b = o.pts.size() == 1 ? a : o.pts[k + 1];
            if (segmentDistance(px, py, a.x * W, a.y * H, b.x * W, b.y * H) <= radius)
                return int(i);
        }
    }
    return -1;
}

bool InkLayer::selBounds(double &x0, double &y0, double &x1, double &y1) const
{
    x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    bool any = false;
    for (const InkObject &o : m_objects) {
        if (!m_sel.contains(o.id))
            continue;
        any = true;
        x0 = std::min(x0, o.x);
        y0 = std::min(y0, o.y);
        x1 = std::max(x1, o.x + o.w);
        y1 = std::max(y1, o.y + o.h);
    }
    return any;
}

int InkLayer::handleAt(double vx, double vy) const
{
    double x0, y0, x1, y1;
    if (!selBounds(x0, y0, x1, y1))
        return -1;
    const double L = x0 * m_w - 4, T = y0 * m_h - 4, R = x1 * m_w + 4, B = y1 * m_h + 4;
    const double mx = (L + R) / 2, my = (T + B) / 2;
    const double hx[8] = {L, mx, R, R, R, mx, L, L};
    const double hy[8] = {T, T, T, my, B, B, B, my};
    for (int i = 0; i < 8; ++i)
        if (std::abs(hx[i] - vx) <= 7 && std::abs(hy[i] - vy) <= 7)
            return i;
    return -1;
}

void InkLayer::selectionChanged()
{
    if (!onSelectionChanged)
        return;
    int kind = -1;
    for (const InkObject &o : m_objects)
        if (m_sel.contains(o.id)) {
            kind = int(o.type);
            break;
        }
    onSelectionChanged(int(m_sel.size()), kind);
}

void InkLayer::changed()
{
    if (onChanged)
        onChanged();
}

} // namespace tandro::annotation
