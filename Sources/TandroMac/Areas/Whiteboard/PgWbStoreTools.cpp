// The tool engine: pointer gestures of the select tool and of the drawing tools become
// operations on release; during a drag only the preview element changes.
#include "PgWbStore.h"

#include "PgWb.h"
#include "PgWbTl.h"
#include "TdxArt.h"

#include <QSet>

#include <cmath>

namespace {

// Turns pointer phases into board operations: toolPointer keeps the gesture's start and mode, then
// passes the event to selectPointer or drawPointer according to the tool. A press chooses the
// mode, moves rebuild a preview in m_draft, and the release sends the result through localOp; the
// eraser is the exception and deletes as it goes. The mode ties the phases together, so a move or
// release without its press has no effect. Text editing is a separate state opened by openEdit and
// ended by commitEdit, which the next press or tool change calls. Framing the board in the canvas
// closes the set.
const QString kMarquee = QStringLiteral("__wbtools_marquee");
// Like kMarquee, this id marks an element that is just previewed and never becomes part of the
// board.
const QString kEraser = QStringLiteral("__wbtools_eraser");

PgWbElement blankElement()
{
    return PgWbElement{};
}

} // namespace

// One above the highest element puts a new one on top; an empty board starts at 1.
quint64 PgWbStore::newZ() const
{
    quint64 top = 0;
    for (const PgWbElement &e : m_wb.elements)
        top = std::max(top, e.z);
    return top + 1;
}

QString PgWbStore::tag() const
{
    return PgWbTl::tag(userId());
}

// The draft is more than a picture: a freehand stroke collects its points in it from one event to
// the next.
void PgWbStore::showPreview(const PgWbElement &el)
{
    m_draft = el;
    m_previewOn = true;
    canvasRedraw();
}

void PgWbStore::hidePreview()
{
    if (!m_previewOn)
        return;
    m_previewOn = false;
    canvasRedraw();
}

// Reached with phase 1 or 2 only, as presses and cancels are dealt with earlier. A false result
// tells the caller to commit.
bool PgWbStore::dragStep(int phase, const PgWbElement &el, bool show)
{
    if (phase == 1) {
        if (show)
            showPreview(el);
        return true;
    }
    hidePreview();
    m_tlMode = 0;
    return false;
}

void PgWbStore::reroute(const QStringList &ids)
{
    // The new routes are worked out once, before the loop starts changing the board, and each
    // connector gets its own operation.
    for (const PgWbElement &c : PgWbTl::reroute(m_wb, ids))
        localOp(PgWbOp::Update{{c}});
}

// True only when an id was dropped, so callers can skip a needless redraw.
bool PgWbStore::pruneSel()
{
    if (m_sel.isEmpty())
        return false;
    const qsizetype before = m_sel.size();
    QSet<QString> present;
    for (const PgWbElement &e : std::as_const(m_wb.elements))
        present.insert(e.id);
    m_sel.removeIf([&present](const QString &id) { return !present.contains(id); });
    return m_sel.size() != before;
}

void PgWbStore::setTool(int t)
{
    if (t < 0 || t > 8)
        t = 0;
    // A read-only board allows tools 0 and 1; any other choice falls back to 0.
    if (m_readOnly)
        t = t == 1 ? 1 : 0;
    // An open text and a running gesture belong to the old tool, so both are ended before the
    // switch.
    commitEdit();
    if (m_tlMode != 0)
        toolPointer(3, 0, 0, false);
    const int old = m_tool;
    m_tool = t;
    // Taking up another drawing tool drops the selection, while going back to tool 0 or 1 keeps
    // it.
    if (t >= 2 && t != old && !m_sel.isEmpty()) {
        m_sel.clear();
        canvasRedraw();
    }
    publish();
}

// One edit can be open at a time, so the previous one is committed before m_edit is overwritten. A
// new element is not on the board yet; commitEdit adds it.
void PgWbStore::openEdit(const PgWbElement &el, bool isNew)
{
    commitEdit();
    if (m_readOnly || !m_surface)
        return;
    m_edit = el;
    m_editNew = isNew;
    m_editing = true;
    m_surface->wbOpenEditor(el);
}

void PgWbStore::commitEdit()
{
    if (!m_editing)
        return;
    // Cleared before the editor closes, so a call that comes back here during closing returns at
    // once.
    m_editing = false;
    QString text = m_surface ? m_surface->wbCloseEditor() : QString();
    // The pair must be replaced first: turning the lone return into a newline before that would
    // make two line breaks out of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // On a read-only board the editor still closes, but its text is dropped.
    if (m_readOnly)
        return;
    if (m_editNew) {
        // A new text left blank was never added, so there is nothing to remove.
        if (PgWbTl::blank(text))
            return;
        PgWbElement e = m_edit;
        std::tie(e.w, e.h) = PgWbTl::textSize(text, e.fontSize);
        e.text = text;
        e.z = newZ();
        localOp(PgWbOp::Add{{e}});
        m_sel = {e.id};
        canvasRedraw();
        return;
    }
    // The element is looked up again because it may have been changed or deleted during typing;
    // starting from m_edit would undo such changes.
    auto current = PgWbTl::find(m_wb, m_edit.id);
    if (!current || current->text == text)
        return;
    if (current->kind == PgWbKind::text) {
        // An emptied text element would be invisible, so it is deleted. Other kinds, such as
        // sticky notes, may be blank.
        if (PgWbTl::blank(text)) {
            localOp(PgWbOp::Delete{{current->id}});
            m_sel.clear();
            canvasRedraw();
            return;
        }
        std::tie(current->w, current->h) = PgWbTl::textSize(text, current->fontSize);
    }
    current->text = text;
    localOp(PgWbOp::Update{{*current}});
}

// Phase 0 is the press, 1 a move, 2 the release and 3 a cancel. The modes are 0 idle, 1 moving, 2
// marquee, 3 dragging a handle, 5 freehand, 6 erasing, 7 shape, 8 connector, 9 ignoring events
// until the release, and 10 placing a note or text.
void PgWbStore::toolPointer(int phase, double x, double y, bool shift)
{
    // Tolerances are given in screen pixels and divided by the zoom: 6 pixels are 3 board units at
    // zoom 2. The floor keeps the division sound.
    const double zt = m_zoom <= 0.05 ? 0.05 : m_zoom;
    if (phase == 3) {
        if (m_previewOn) {
            m_previewOn = false;
            canvasRedraw();
        }
        m_tlMode = 0;
        m_tlOrig.clear();
        return;
    }
    if (phase < 0 || phase > 3)
        return;
    if (phase == 0) {
        // The press that ends an edit does nothing else; mode 9 swallows the rest of the click.
        if (m_editing) {
            commitEdit();
            m_tlMode = 9;
            return;
        }
        hidePreview();
        m_tlMode = 0;
        m_tlSx = m_tlLx = x;
        m_tlSy = m_tlLy = y;
        m_tlMoved = false;
        m_tlNarrow = false;
        m_tlOrig.clear();
        m_tlGrab.clear();
        m_tlHandle = 0;
    }
    if (m_tlMode == 9) {
        if (phase == 2)
            m_tlMode = 0;
        return;
    }
    // On a read-only board a drawing tool acts as the select tool. Tool 1 has no gesture here.
    if (m_tool == 0 || (m_readOnly && m_tool >= 2))
        selectPointer(phase, x, y, shift, zt);
    else if (m_tool >= 2 && m_tool <= 8)
        drawPointer(phase, x, y, shift, zt);
}

// A press is tried in a fixed order: double-click, handle of the selected element, element under
// the pointer, then empty board. The mode it sets decides what later moves and the release do.
void PgWbStore::selectPointer(int phase, double x, double y, bool shift, double zt)
{
    if (phase == 0) {
        const QString hit = PgWb::hitTest(m_wb, x, y, 6 / zt);
        const double now = m_nowMs();
        // Both presses must hit the same element less than 450 ms apart: 449 counts, 450 does not.
        // Empty board never counts.
        const bool dbl = !hit.isEmpty() && hit == m_lastId && now - m_lastDown < 450;
        m_lastDown = now;
        m_lastId = hit;
        if (dbl && !m_readOnly) {
            const auto el = PgWbTl::find(m_wb, hit);
            if (el && (el->kind == PgWbKind::sticky || el->kind == PgWbKind::text)) {
                m_sel = {hit};
                canvasRedraw();
                openEdit(*el, false);
                m_tlMode = 9;
                // Forgetting the element keeps a third quick click from counting as another
                // double-click.
                m_lastId.clear();
                return;
            }
        }
        // Handles belong to a single selected element and are tested before the hit, so one can be
        // grabbed even where another element lies on top.
        if (!m_readOnly && m_sel.size() == 1) {
            if (const auto el = PgWbTl::find(m_wb, m_sel.first())) {
                int handle = 0;
                const double tol = 8 / zt;
                if (el->kind == PgWbKind::line || el->kind == PgWbKind::arrow) {
                    if (el->pts.size() >= 2) {
                        const auto at = [&](const PgWbPt &p) {
                            return std::fabs(x - p.x) <= tol && std::fabs(y - p.y) <= tol;
                        };
                        // 10 and 11 stand for the first and last point of a line or arrow, and 0
                        // for no handle. Box handles use 1 to 4.
                        handle = at(el->pts.first()) ? 10 : at(el->pts.last()) ? 11 : 0;
                    }
                } else if (el->kind != PgWbKind::connector) {
                    const PgWbBox b = PgWbTl::geom(*el);
                    // A point-based element less than 1 unit wide or high offers no handles.
                    // Connectors have none either, as their route follows what they join.
                    if (!(PgWbKinds::isPts(el->kind) && (b.w < 1 || b.h < 1)))
                        handle = PgWbTl::handleAt(b, x, y, tol);
                }
                if (handle) {
                    m_tlMode = 3;
                    m_tlHandle = handle;
                    m_tlOrig = {*el};
                    return;
                }
            }
        }
        if (!hit.isEmpty()) {
            if (shift) {
                // Taking an element out of the selection starts no drag, since the mode stays 0.
                if (m_sel.contains(hit)) {
                    m_sel.removeAll(hit);
                    canvasRedraw();
                    return;
                }
                m_sel.append(hit);
            } else if (m_sel.contains(hit)) {
                // The whole selection is kept for now, because this press may begin a drag of all
                // of it. If the pointer never moves, the release narrows it to this element.
                m_tlNarrow = m_sel.size() >= 2;
            } else {
                m_sel = {hit};
            }
            canvasRedraw();
            updateChrome();
            m_tlGrab = hit;
            if (m_readOnly) {
                m_tlMode = 0;
                return;
            }
            m_tlMode = 1;
            // Copies from the press: the release moves these by the full distance.
            for (const QString &id : std::as_const(m_sel)) {
                if (auto e = PgWbTl::find(m_wb, id))
                    m_tlOrig.append(*e);
            }
            return;
        }
        // With shift the old selection stays, and the marquee adds to it.
        if (!shift && !m_sel.isEmpty()) {
            m_sel.clear();
            canvasRedraw();
        }
        m_tlMode = 2;
        return;
    }
    // Stays set once the pointer has gone more than 2 pixels, so returning to the start still
    // counts as a drag.
    if (std::fabs(x - m_tlSx) > 2 / zt || std::fabs(y - m_tlSy) > 2 / zt)
        m_tlMoved = true;
    if (m_tlMode == 3) {
        if (m_tlOrig.isEmpty()) {
            if (phase == 2)
                m_tlMode = 0;
            return;
        }
        const PgWbElement orig = m_tlOrig.first();
        // Each step starts from the element as it was at the press, so rounding does not build up
        // over the drag.
        PgWbElement el = orig;
        if (m_tlHandle >= 1 && m_tlHandle <= 4) {
            PgWb::resize(el, PgWbTl::resizeBox(PgWbTl::geom(orig), m_tlHandle, x, y, shift, 4));
        } else if (orig.pts.size() >= 2) {
            // The end not being dragged stays put, and shift snaps the angle around it.
            const PgWbPt fixed = m_tlHandle == 10 ? orig.pts.last() : orig.pts.first();
            const PgWbPt p = shift ? PgWbTl::snap45(fixed.x, fixed.y, x, y) : PgWbPt{x, y};
            (m_tlHandle == 10 ? el.pts.first() : el.pts.last()) = p;
        }
        if (dragStep(phase, el, m_tlMoved))
            return;
        m_tlOrig.clear();
        // The element may have been deleted during the drag; it is then not written back.
        // Connectors are rerouted after the update, when the board has the new shape.
        if (m_tlMoved && PgWbTl::find(m_wb, orig.id)) {
            localOp(PgWbOp::Update{{el}});
            reroute({orig.id});
        }
        return;
    }
    if (m_tlMode == 2) {
        // Works for a drag in any direction: from (50, 50) to (20, 90) gives x 20, y 50, width 30
        // and height 40.
        const PgWbBox rect{std::min(m_tlSx, x), std::min(m_tlSy, y), std::fabs(x - m_tlSx), std::fabs(y - m_tlSy)};
        if (phase == 1) {
            if (m_tlMoved) {
                PgWbElement m;
                m.id = kMarquee;
                m.kind = PgWbKind::rect;
                m.x = rect.x, m.y = rect.y, m.w = rect.w, m.h = rect.h;
                m.stroke = TdxArt::kBoardMarqueeEdge;
                m.fill = TdxArt::kBoardMarqueeFill;
                m.hasFill = true;
                // One pixel on the screen at any zoom.
                m.width = 1 / zt;
                m.opacity = 0.6;
                showPreview(m);
            }
            return;
        }
        hidePreview();
        m_tlMode = 0;
        if (m_tlMoved) {
            const QStringList ids = PgWb::hitRect(m_wb, rect);
            if (!shift)
                m_sel.clear();
            for (const QString &id : ids) {
                if (!m_sel.contains(id))
                    m_sel.append(id);
            }
            canvasRedraw();
        }
        return;
    }
    if (m_tlMode == 1) {
        const double dx = x - m_tlSx, dy = y - m_tlSy;
        if (phase == 1) {
            if (!m_tlMoved)
                return;
            // Just the grabbed element is previewed; the others in the selection jump along at the
            // release.
            for (const PgWbElement &o : std::as_const(m_tlOrig)) {
                if (o.id != m_tlGrab)
                    continue;
                PgWbElement moved = o;
                PgWb::move(moved, dx, dy);
                showPreview(moved);
            }
            return;
        }
        hidePreview();
        m_tlMode = 0;
        const QList<PgWbElement> orig = std::exchange(m_tlOrig, {});
        if (m_tlMoved) {
            // Elements deleted while the drag went on are left out.
            QSet<QString> present;
            for (const PgWbElement &e : std::as_const(m_wb.elements))
                present.insert(e.id);
            QList<PgWbElement> still;
            for (const PgWbElement &o : orig) {
                if (present.contains(o.id))
                    still.append(o);
            }
            moveAll(still, dx, dy);
        } else if (m_tlNarrow && !m_tlGrab.isEmpty()) {
            m_sel = {m_tlGrab};
            canvasRedraw();
        }
        return;
    }
    if (phase == 2)
        m_tlMode = 0;
}

void PgWbStore::eraseStep(double x, double y, double zt)
{
    const double r = 10 / zt;
    const double dx = x - m_tlLx, dy = y - m_tlLy;
    // Fast moves arrive far apart, so the path is walked in steps no longer than the eraser's
    // radius: 35 units at radius 10 make 4 steps of 8.75. A press without movement still gets one
    // step, and 64 bounds the work.
    const int n = int(std::clamp(std::ceil(std::hypot(dx, dy) / r), 1.0, 64.0));
    QStringList ids;
    for (int i = 1; i <= n; ++i) {
        for (const QString &id : PgWb::eraseAt(m_wb, m_tlLx + dx * i / n, m_tlLy + dy * i / n, r)) {
            // Neighbouring steps often touch the same element, which must appear once in the
            // operation.
            if (!ids.contains(id))
                ids.append(id);
        }
    }
    m_tlLx = x;
    m_tlLy = y;
    if (!ids.isEmpty()) {
        localOp(PgWbOp::Delete{ids});
        if (pruneSel())
            canvasRedraw();
    }
    // The circle shown has the same radius as the erasing, so it marks what will be hit.
    PgWbElement c;
    c.id = kEraser;
    c.kind = PgWbKind::ellipse;
    c.x = x - r, c.y = y - r, c.w = 2 * r, c.h = 2 * r;
    c.stroke = TdxArt::kBoardEraserEdge;
    c.fill = TdxArt::kBoardEraserFill;
    c.hasFill = true;
    c.width = 1 / zt;
    c.opacity = 0.8;
    showPreview(c);
}

void PgWbStore::drawPointer(int phase, double x, double y, bool shift, double zt)
{
    const QString me = userId();
    if (m_tool == 3 || m_tool == 4) {
        if (phase == 0) {
            PgWbElement e = blankElement();
            e.id = PgWb::newId(tag());
            e.kind = m_tool == 3 ? PgWbKind::pen : PgWbKind::highlighter;
            e.pts = {{x, y}};
            e.stroke = m_tool == 3 ? m_opt.color : m_opt.hlColor;
            e.width = m_tool == 3 ? m_opt.width : m_opt.hlWidth;
            e.opacity = m_tool == 3 ? 1 : 0.35;
            e.author = me;
            m_tlMode = 5;
            showPreview(e);
            return;
        }
        // A cancel resets the mode, so remaining moves of that stroke add nothing.
        if (m_tlMode != 5)
            return;
        PgWbElement el = m_draft;
        // Movements under 0.8 pixel, counted as horizontal plus vertical distance, add no point.
        if (!el.pts.isEmpty() && std::fabs(x - el.pts.last().x) + std::fabs(y - el.pts.last().y) >= 0.8 / zt)
            el.pts.append({x, y});
        if (dragStep(phase, el, true))
            return;
        // A click leaves a single point; a second one 0.01 to the right gives the dot a segment to
        // draw. Two points are kept as they are.
        if (el.pts.size() >= 3)
            el.pts = PgWb::smooth(el.pts);
        else if (el.pts.size() == 1)
            el.pts.append({el.pts[0].x + 0.01, el.pts[0].y});
        const PgWbBox b = PgWbTl::geom(el);
        el.x = b.x, el.y = b.y, el.w = b.w, el.h = b.h;
        // Taken at the release, so the stroke also lies above elements that arrived while it was
        // drawn.
        el.z = newZ();
        localOp(PgWbOp::Add{{el}});
        return;
    }
    if (m_tool == 5) {
        if (phase == 0) {
            m_tlMode = 6;
            eraseStep(x, y, zt);
        } else if (m_tlMode == 6) {
            if (phase == 1) {
                eraseStep(x, y, zt);
            } else {
                // The deletions were already made along the way, so the release just removes the
                // circle.
                hidePreview();
                m_tlMode = 0;
            }
        }
        return;
    }
    if (m_tool == 6 || m_tool == 7) {
        const int mode = m_tool == 6 ? 7 : 8;
        if (phase == 0) {
            m_tlMode = mode;
            if (m_tool == 7) {
                m_tlGrab = PgWb::hitTest(m_wb, x, y, 6 / zt);
                // A connector cannot hang on another connector; the start is then free and stays
                // at the press point.
                const auto g = PgWbTl::find(m_wb, m_tlGrab);
                if (g && g->kind == PgWbKind::connector)
                    m_tlGrab.clear();
            }
            return;
        }
        if (m_tlMode != mode)
            return;
        if (std::fabs(x - m_tlSx) > 3 / zt || std::fabs(y - m_tlSy) > 3 / zt)
            m_tlMoved = true;
        PgWbElement el = blankElement();
        // The id is made with the first preview and reused while it is shown, so the element
        // committed has the id that was previewed.
        el.id = m_previewOn ? m_draft.id : PgWb::newId(tag());
        el.author = me;
        if (m_tool == 6) {
            const int s = std::clamp(m_opt.shape, 0, 3);
            el.stroke = m_opt.shapeStroke;
            el.fill = m_opt.shapeFill ? PgWbTl::tint(m_opt.shapeStroke, 0.22) : TdxArt::kBoardUnfilled;
            el.hasFill = m_opt.shapeFill;
            if (s <= 1) {
                el.kind = s == 0 ? PgWbKind::rect : PgWbKind::ellipse;
                el.radius = s == 0 ? 4 : 0;
                if (m_tlMoved) {
                    // With shift the longer side sets both, and the press point stays a corner:
                    // from (100, 100) to (70, 90) gives a 30 by 30 square at (70, 70).
                    double w = std::fabs(x - m_tlSx), h = std::fabs(y - m_tlSy);
                    if (shift)
                        w = h = std::max(w, h);
                    el.x = m_tlSx > x ? m_tlSx - w : m_tlSx;
                    el.y = m_tlSy > y ? m_tlSy - h : m_tlSy;
                    el.w = w, el.h = h;
                } else if (shift) {
                    // A click without a drag places a shape of standard size centred on the
                    // pointer: 120 by 120 with shift, otherwise 160 by 100.
                    el.x = m_tlSx - 60, el.y = m_tlSy - 60, el.w = 120, el.h = 120;
                } else {
                    el.x = m_tlSx - 80, el.y = m_tlSy - 50, el.w = 160, el.h = 100;
                }
            } else {
                el.kind = s == 2 ? PgWbKind::line : PgWbKind::arrow;
                // A click alone gives a line of 160 units to the right.
                const PgWbPt end = !m_tlMoved ? PgWbPt{m_tlSx + 160, m_tlSy}
                                   : shift    ? PgWbTl::snap45(m_tlSx, m_tlSy, x, y)
                                              : PgWbPt{x, y};
                el.pts = {{m_tlSx, m_tlSy}, end};
                const PgWbBox b = PgWbTl::geom(el);
                el.x = b.x, el.y = b.y, el.w = b.w, el.h = b.h;
            }
            if (dragStep(phase, el, m_tlMoved))
                return;
            el.z = newZ();
            localOp(PgWbOp::Add{{el}});
            // After one shape the tool returns to selecting, with the new shape selected.
            setTool(0);
            m_sel = {el.id};
            canvasRedraw();
            return;
        }
        if (!m_tlMoved) {
            if (phase == 2)
                m_tlMode = 0;
            return;
        }
        // An end over the start element or over a connector is left free at the pointer.
        QString end = PgWb::hitTest(m_wb, x, y, 6 / zt);
        auto endEl = PgWbTl::find(m_wb, end);
        if (end == m_tlGrab || (endEl && endEl->kind == PgWbKind::connector))
            endEl.reset();
        // Looked up at each step, because the start element may vanish during the drag; the start
        // is then free too.
        const auto startEl = PgWbTl::find(m_wb, m_tlGrab);
        std::optional<PgWbBox> sb, eb;
        if (startEl)
            sb = PgWbTl::geom(*startEl);
        if (endEl)
            eb = PgWbTl::geom(*endEl);
        el.kind = PgWbKind::connector;
        el.pts = PgWbTl::route(sb, {m_tlSx, m_tlSy}, eb, {x, y});
        const PgWbBox b = PgWbTl::geom(el);
        el.x = b.x, el.y = b.y, el.w = b.w, el.h = b.h;
        el.fromId = startEl ? m_tlGrab : QString();
        el.toId = endEl ? end : QString();
        if (dragStep(phase, el, true))
            return;
        el.z = newZ();
        localOp(PgWbOp::Add{{el}});
        return;
    }
    // The press just sets the mode and the element is placed at the release, at the press point.
    if (m_tool == 2 || m_tool == 8) {
        if (phase == 0) {
            m_tlMode = 10;
            return;
        }
        if (phase != 2 || m_tlMode != 10)
            return;
        m_tlMode = 0;
        PgWbElement el = blankElement();
        el.id = PgWb::newId(tag());
        el.author = me;
        el.width = 0;
        // A text stays off the board until commitEdit finds something typed in it. A sticky note
        // is added at once and then opened as an existing element.
        if (m_tool == 8) {
            const double fs = m_opt.textSize;
            const auto [w, h] = PgWbTl::textSize(QString(), fs);
            el.kind = PgWbKind::text;
            el.x = m_tlSx;
            // Raises the box so the press falls near the first line: at size 24 by 16.8 units.
            el.y = m_tlSy - 0.7 * fs;
            // The minimum width is for the empty editor; commitEdit measures the real text.
            el.w = std::max(w, 120.0);
            el.h = h;
            el.fontSize = fs;
            // Must come before openEdit, because setTool commits any open edit and would close the
            // new one again.
            setTool(0);
            openEdit(el, true);
            return;
        }
        el.kind = PgWbKind::sticky;
        el.x = m_tlSx - 100, el.y = m_tlSy - 100, el.w = 200, el.h = 200;
        el.fill = m_opt.stickyColor;
        el.hasFill = true;
        el.fontSize = 18;
        el.z = newZ();
        localOp(PgWbOp::Add{{el}});
        setTool(0);
        m_sel = {el.id};
        canvasRedraw();
        openEdit(el, false);
    }
}

void PgWbStore::zoomFit()
{
    // Without a canvas size no zoom can be worked out, so the fit is left for later.
    if (m_viewSize.width() <= 0 || m_viewSize.height() <= 0) {
        m_fitPending = true;
        return;
    }
    frame(m_wb.elements.isEmpty() ? std::nullopt : std::optional<PgWbBox>(PgWb::docBounds(m_wb)));
}

void PgWbStore::frame(const std::optional<PgWbBox> &box)
{
    if (!box) {
        m_zoom = 1;
        m_panX = m_panY = 0;
    } else {
        // Leaves 96 units of the view free at the left and top, 48 at the right and 88 at the
        // bottom. A tiny canvas still counts as 40 by 40.
        const double aw = std::max(m_viewSize.width() - 144, 40.0), ah = std::max(m_viewSize.height() - 184, 40.0);
        const PgWbBox &b = *box;
        // A flat box, such as that of a straight line, would otherwise divide by zero.
        const double bw = std::max(b.w, 1.0), bh = std::max(b.h, 1.0);
        // Stops at 2, where zoomTo allows 4, so a small drawing is not blown up to fill the
        // canvas.
        m_zoom = std::clamp(std::min(aw / bw, ah / bh), 0.1, 2.0);
        // Puts the middle of the box in the middle of the free area. With 1000 free, a box of 500
        // at x 0 and zoom 2, the pan is 250 - 596 / 2 = -48, so its left edge shows at 48 * 2 =
        // 96.
        m_panX = b.x + bw / 2 - (aw / 2 + 96) / m_zoom;
        m_panY = b.y + bh / 2 - (ah / 2 + 96) / m_zoom;
    }
    // Remembered so a held live fit can be repeated for the same region when the canvas size
    // changes.
    m_heldBox = box;
    m_heldSize = m_viewSize;
    canvasRedraw();
    publish();
}
