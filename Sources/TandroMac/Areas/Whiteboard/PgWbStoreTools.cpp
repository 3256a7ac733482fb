// The tool engine: pointer gestures of the select tool and of the drawing tools become
// operations on release; during a drag only the preview element changes.
#include "PgWbStore.h"

#include "PgWb.h"
#include "PgWbTl.h"

#include <QSet>

#include <cmath>

namespace {

const QString kMarquee = QStringLiteral("__wbtools_marquee");
const QString kEraser = QStringLiteral("__wbtools_eraser");

PgWbElement blankElement()
{
    return PgWbElement{};
}

} // namespace

quint64 PgWbStore::newZ() const
{
    quint64 top = 0;
    for (const PgWbElement &e : wb.elements)
        top = std::max(top, e.z);
    return top + 1;
}

QString PgWbStore::tag() const
{
    return PgWbTl::tag(userId());
}

void PgWbStore::showPreview(const PgWbElement &el)
{
    draft = el;
    previewOn = true;
    canvasRedraw();
}

void PgWbStore::hidePreview()
{
    if (!previewOn)
        return;
    previewOn = false;
    canvasRedraw();
}

bool PgWbStore::dragStep(int phase, const PgWbElement &el, bool show)
{
    if (phase == 1) {
        if (show)
            showPreview(el);
        return true;
    }
    hidePreview();
    tlMode = 0;
    return false;
}

void PgWbStore::reroute(const QStringList &ids)
{
    for (const PgWbElement &c : PgWbTl::reroute(wb, ids))
        localOp(PgWbOp::Update{{c}});
}

bool PgWbStore::pruneSel()
{
    if (sel.isEmpty())
        return false;
    const qsizetype before = sel.size();
    QSet<QString> present;
    for (const PgWbElement &e : std::as_const(wb.elements))
        present.insert(e.id);
    sel.removeIf([&present](const QString &id) { return !present.contains(id); });
    return sel.size() != before;
}

void PgWbStore::setTool(int t)
{
    if (t < 0 || t > 8)
        t = 0;
    if (readOnly)
        t = t == 1 ? 1 : 0;
    commitEdit();
    if (tlMode != 0)
        toolPointer(3, 0, 0, false);
    const int old = tool;
    tool = t;
    if (t >= 2 && t != old && !sel.isEmpty()) {
        sel.clear();
        canvasRedraw();
    }
    publish();
}

void PgWbStore::openEdit(const PgWbElement &el, bool isNew)
{
    commitEdit();
    if (readOnly || !surface)
        return;
    edit = el;
    editNew = isNew;
    editing = true;
    surface->wbOpenEditor(el);
}

void PgWbStore::commitEdit()
{
    if (!editing)
        return;
    editing = false;
    QString text = surface ? surface->wbCloseEditor() : QString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (readOnly)
        return;
    if (editNew) {
        if (PgWbTl::blank(text))
            return;
        PgWbElement e = edit;
        std::tie(e.w, e.h) = PgWbTl::textSize(text, e.fontSize);
        e.text = text;
        e.z = newZ();
        localOp(PgWbOp::Add{{e}});
        sel = {e.id};
        canvasRedraw();
        return;
    }
    auto current = PgWbTl::find(wb, edit.id);
    if (!current || current->text == text)
        return;
    if (current->kind == PgWbKind::text) {
        if (PgWbTl::blank(text)) {
            localOp(PgWbOp::Delete{{current->id}});
            sel.clear();
            canvasRedraw();
            return;
        }
        std::tie(current->w, current->h) = PgWbTl::textSize(text, current->fontSize);
    }
    current->text = text;
    localOp(PgWbOp::Update{{*current}});
}

void PgWbStore::toolPointer(int phase, double x, double y, bool shift)
{
    const double zt = zoom <= 0.05 ? 0.05 : zoom;
    if (phase == 3) {
        if (previewOn) {
            previewOn = false;
            canvasRedraw();
        }
        tlMode = 0;
        tlOrig.clear();
        return;
    }
    if (phase < 0 || phase > 3)
        return;
    if (phase == 0) {
        if (editing) {
            commitEdit();
            tlMode = 9;
            return;
        }
        hidePreview();
        tlMode = 0;
        tlSx = tlLx = x;
        tlSy = tlLy = y;
        tlMoved = false;
        tlNarrow = false;
        tlOrig.clear();
        tlGrab.clear();
        tlHandle = 0;
    }
    if (tlMode == 9) {
        if (phase == 2)
            tlMode = 0;
        return;
    }
    if (tool == 0 || (readOnly && tool >= 2))
        selectPointer(phase, x, y, shift, zt);
    else if (tool >= 2 && tool <= 8)
        drawPointer(phase, x, y, shift, zt);
}

void PgWbStore::selectPointer(int phase, double x, double y, bool shift, double zt)
{
    if (phase == 0) {
        const QString hit = PgWb::hitTest(wb, x, y, 6 / zt);
        const double now = nowMs();
        const bool dbl = !hit.isEmpty() && hit == lastId && now - lastDown < 450;
        lastDown = now;
        lastId = hit;
        if (dbl && !readOnly) {
            const auto el = PgWbTl::find(wb, hit);
            if (el && (el->kind == PgWbKind::sticky || el->kind == PgWbKind::text)) {
                sel = {hit};
                canvasRedraw();
                openEdit(*el, false);
                tlMode = 9;
                lastId.clear();
                return;
            }
        }
        if (!readOnly && sel.size() == 1) {
            if (const auto el = PgWbTl::find(wb, sel.first())) {
                int handle = 0;
                const double tol = 8 / zt;
                if (el->kind == PgWbKind::line || el->kind == PgWbKind::arrow) {
                    if (el->pts.size() >= 2) {
                        const auto at = [&](const PgWbPt &p) {
                            return std::fabs(x - p.x) <= tol && std::fabs(y - p.y) <= tol;
                        };
                        handle = at(el->pts.first()) ? 10 : at(el->pts.last()) ? 11 : 0;
                    }
                } else if (el->kind != PgWbKind::connector) {
                    const PgWbBox b = PgWbTl::geom(*el);
                    if (!(PgWbKinds::isPts(el->kind) && (b.w < 1 || b.h < 1)))
                        handle = PgWbTl::handleAt(b, x, y, tol);
                }
                if (handle) {
                    tlMode = 3;
                    tlHandle = handle;
                    tlOrig = {*el};
                    return;
                }
            }
        }
        if (!hit.isEmpty()) {
            if (shift) {
                if (sel.contains(hit)) {
                    sel.removeAll(hit);
                    canvasRedraw();
                    return;
                }
                sel.append(hit);
            } else if (sel.contains(hit)) {
                tlNarrow = sel.size() >= 2;
            } else {
                sel = {hit};
            }
            canvasRedraw();
            updateChrome();
            tlGrab = hit;
            if (readOnly) {
                tlMode = 0;
                return;
            }
            tlMode = 1;
            for (const QString &id : std::as_const(sel)) {
                if (auto e = PgWbTl::find(wb, id))
                    tlOrig.append(*e);
            }
            return;
        }
        if (!shift && !sel.isEmpty()) {
            sel.clear();
            canvasRedraw();
        }
        tlMode = 2;
        return;
    }
    if (std::fabs(x - tlSx) > 2 / zt || std::fabs(y - tlSy) > 2 / zt)
        tlMoved = true;
    if (tlMode == 3) {
        if (tlOrig.isEmpty()) {
            if (phase == 2)
                tlMode = 0;
            return;
        }
        const PgWbElement orig = tlOrig.first();
        PgWbElement el = orig;
        if (tlHandle >= 1 && tlHandle <= 4) {
            PgWb::resize(el, PgWbTl::resizeBox(PgWbTl::geom(orig), tlHandle, x, y, shift, 4));
        } else if (orig.pts.size() >= 2) {
            const PgWbPt fixed = tlHandle == 10 ? orig.pts.last() : orig.pts.first();
            const PgWbPt p = shift ? PgWbTl::snap45(fixed.x, fixed.y, x, y) : PgWbPt{x, y};
            (tlHandle == 10 ? el.pts.first() : el.pts.last()) = p;
        }
        if (dragStep(phase, el, tlMoved))
            return;
        tlOrig.clear();
        if (tlMoved && PgWbTl::find(wb, orig.id)) {
            localOp(PgWbOp::Update{{el}});
            reroute({orig.id});
        }
        return;
    }
    if (tlMode == 2) {
        const PgWbBox rect{std::min(tlSx, x), std::min(tlSy, y), std::fabs(x - tlSx), std::fabs(y - tlSy)};
        if (phase == 1) {
            if (tlMoved) {
                PgWbElement m;
                m.id = kMarquee;
                m.kind = PgWbKind::rect;
                m.x = rect.x, m.y = rect.y, m.w = rect.w, m.h = rect.h;
                m.stroke = 0x0B5CFF;
                m.fill = 0xE6EEFF;
                m.hasFill = true;
                m.width = 1 / zt;
                m.opacity = 0.6;
                showPreview(m);
            }
            return;
        }
        hidePreview();
        tlMode = 0;
        if (tlMoved) {
            const QStringList ids = PgWb::hitRect(wb, rect);
            if (!shift)
                sel.clear();
            for (const QString &id : ids) {
                if (!sel.contains(id))
                    sel.append(id);
            }
            canvasRedraw();
        }
        return;
    }
    if (tlMode == 1) {
        const double dx = x - tlSx, dy = y - tlSy;
        if (phase == 1) {
            if (!tlMoved)
                return;
            for (const PgWbElement &o : std::as_const(tlOrig)) {
                if (o.id != tlGrab)
                    continue;
                PgWbElement moved = o;
                PgWb::move(moved, dx, dy);
                showPreview(moved);
            }
            return;
        }
        hidePreview();
        tlMode = 0;
        const QList<PgWbElement> orig = std::exchange(tlOrig, {});
        if (tlMoved) {
            QSet<QString> present;
            for (const PgWbElement &e : std::as_const(wb.elements))
                present.insert(e.id);
            QList<PgWbElement> still;
            for (const PgWbElement &o : orig) {
                if (present.contains(o.id))
                    still.append(o);
            }
            moveAll(still, dx, dy);
        } else if (tlNarrow && !tlGrab.isEmpty()) {
            sel = {tlGrab};
            canvasRedraw();
        }
        return;
    }
    if (phase == 2)
        tlMode = 0;
}

void PgWbStore::eraseStep(double x, double y, double zt)
{
    const double r = 10 / zt;
    const double dx = x - tlLx, dy = y - tlLy;
    const int n = int(std::clamp(std::ceil(std::hypot(dx, dy) / r), 1.0, 64.0));
    QStringList ids;
    for (int i = 1; i <= n; ++i) {
        for (const QString &id : PgWb::eraseAt(wb, tlLx + dx * i / n, tlLy + dy * i / n, r)) {
            if (!ids.contains(id))
                ids.append(id);
        }
    }
    tlLx = x;
    tlLy = y;
    if (!ids.isEmpty()) {
        localOp(PgWbOp::Delete{ids});
        if (pruneSel())
            canvasRedraw();
    }
    PgWbElement c;
    c.id = kEraser;
    c.kind = PgWbKind::ellipse;
    c.x = x - r, c.y = y - r, c.w = 2 * r, c.h = 2 * r;
    c.stroke = 0x8F959E;
    c.fill = 0xFFFFFF;
    c.hasFill = true;
    c.width = 1 / zt;
    c.opacity = 0.8;
    showPreview(c);
}

void PgWbStore::drawPointer(int phase, double x, double y, bool shift, double zt)
{
    const QString me = userId();
    if (tool == 3 || tool == 4) {
        if (phase == 0) {
            PgWbElement e = blankElement();
            e.id = PgWb::newId(tag());
            e.kind = tool == 3 ? PgWbKind::pen : PgWbKind::highlighter;
            e.pts = {{x, y}};
            e.stroke = tool == 3 ? color : hlColor;
            e.width = tool == 3 ? width : hlWidth;
            e.opacity = tool == 3 ? 1 : 0.35;
            e.author = me;
            tlMode = 5;
            showPreview(e);
            return;
        }
        if (tlMode != 5)
            return;
        PgWbElement el = draft;
        if (!el.pts.isEmpty() && std::fabs(x - el.pts.last().x) + std::fabs(y - el.pts.last().y) >= 0.8 / zt)
            el.pts.append({x, y});
        if (dragStep(phase, el, true))
            return;
        if (el.pts.size() >= 3)
            el.pts = PgWb::smooth(el.pts);
        else if (el.pts.size() == 1)
            el.pts.append({el.pts[0].x + 0.01, el.pts[0].y});
        const PgWbBox b = PgWbTl::geom(el);
        el.x = b.x, el.y = b.y, el.w = b.w, el.h = b.h;
        el.z = newZ();
        localOp(PgWbOp::Add{{el}});
        return;
    }
    if (tool == 5) {
        if (phase == 0) {
            tlMode = 6;
            eraseStep(x, y, zt);
        } else if (tlMode == 6) {
            if (phase == 1) {
                eraseStep(x, y, zt);
            } else {
                hidePreview();
                tlMode = 0;
            }
        }
        return;
    }
    if (tool == 6 || tool == 7) {
        const int mode = tool == 6 ? 7 : 8;
        if (phase == 0) {
            tlMode = mode;
            if (tool == 7) {
                tlGrab = PgWb::hitTest(wb, x, y, 6 / zt);
                const auto g = PgWbTl::find(wb, tlGrab);
                if (g && g->kind == PgWbKind::connector)
                    tlGrab.clear();
            }
            return;
        }
        if (tlMode != mode)
            return;
        if (std::fabs(x - tlSx) > 3 / zt || std::fabs(y - tlSy) > 3 / zt)
            tlMoved = true;
        PgWbElement el = blankElement();
        el.id = previewOn ? draft.id : PgWb::newId(tag());
        el.author = me;
        if (tool == 6) {
            const int s = std::clamp(shape, 0, 3);
            el.stroke = shapeStroke;
            el.fill = shapeFill ? PgWbTl::tint(shapeStroke, 0.22) : 0xFFFFFF;
            el.hasFill = shapeFill;
            if (s <= 1) {
                el.kind = s == 0 ? PgWbKind::rect : PgWbKind::ellipse;
                el.radius = s == 0 ? 4 : 0;
                if (tlMoved) {
                    double w = std::fabs(x - tlSx), h = std::fabs(y - tlSy);
                    if (shift)
                        w = h = std::max(w, h);
                    el.x = tlSx > x ? tlSx - w : tlSx;
                    el.y = tlSy > y ? tlSy - h : tlSy;
                    el.w = w, el.h = h;
                } else if (shift) {
                    el.x = tlSx - 60, el.y = tlSy - 60, el.w = 120, el.h = 120;
                } else {
                    el.x = tlSx - 80, el.y = tlSy - 50, el.w = 160, el.h = 100;
                }
            } else {
                el.kind = s == 2 ? PgWbKind::line : PgWbKind::arrow;
                const PgWbPt end = !tlMoved ? PgWbPt{tlSx + 160, tlSy}
                                   : shift  ? PgWbTl::snap45(tlSx, tlSy, x, y)
                                            : PgWbPt{x, y};
                el.pts = {{tlSx, tlSy}, end};
                const PgWbBox b = PgWbTl::geom(el);
                el.x = b.x, el.y = b.y, el.w = b.w, el.h = b.h;
            }
            if (dragStep(phase, el, tlMoved))
                return;
            el.z = newZ();
            localOp(PgWbOp::Add{{el}});
            setTool(0);
            sel = {el.id};
            canvasRedraw();
            return;
        }
        if (!tlMoved) {
            if (phase == 2)
                tlMode = 0;
            return;
        }
        QString end = PgWb::hitTest(wb, x, y, 6 / zt);
        auto endEl = PgWbTl::find(wb, end);
        if (end == tlGrab || (endEl && endEl->kind == PgWbKind::connector))
            endEl.reset();
        const auto startEl = PgWbTl::find(wb, tlGrab);
        std::optional<PgWbBox> sb, eb;
        if (startEl)
            sb = PgWbTl::geom(*startEl);
        if (endEl)
            eb = PgWbTl::geom(*endEl);
        el.kind = PgWbKind::connector;
        el.pts = PgWbTl::route(sb, {tlSx, tlSy}, eb, {x, y});
        const PgWbBox b = PgWbTl::geom(el);
        el.x = b.x, el.y = b.y, el.w = b.w, el.h = b.h;
        el.fromId = startEl ? tlGrab : QString();
        el.toId = endEl ? end : QString();
        if (dragStep(phase, el, true))
            return;
        el.z = newZ();
        localOp(PgWbOp::Add{{el}});
        return;
    }
    if (tool == 2 || tool == 8) {
        if (phase == 0) {
            tlMode = 10;
            return;
        }
        if (phase != 2 || tlMode != 10)
            return;
        tlMode = 0;
        PgWbElement el = blankElement();
        el.id = PgWb::newId(tag());
        el.author = me;
        el.width = 0;
        if (tool == 8) {
            const double fs = textSize;
            const auto [w, h] = PgWbTl::textSize(QString(), fs);
            el.kind = PgWbKind::text;
            el.x = tlSx;
            el.y = tlSy - 0.7 * fs;
            el.w = std::max(w, 120.0);
            el.h = h;
            el.fontSize = fs;
            setTool(0);
            openEdit(el, true);
            return;
        }
        el.kind = PgWbKind::sticky;
        el.x = tlSx - 100, el.y = tlSy - 100, el.w = 200, el.h = 200;
        el.fill = stickyColor;
        el.hasFill = true;
        el.fontSize = 18;
        el.z = newZ();
        localOp(PgWbOp::Add{{el}});
        setTool(0);
        sel = {el.id};
        canvasRedraw();
        openEdit(el, false);
    }
}

void PgWbStore::zoomFit()
{
    if (viewSize.width() <= 0 || viewSize.height() <= 0) {
        fitPending = true;
        return;
    }
    if (wb.elements.isEmpty()) {
        zoom = 1;
        panX = panY = 0;
    } else {
        const double aw = std::max(viewSize.width() - 144, 40.0), ah = std::max(viewSize.height() - 184, 40.0);
        const PgWbBox b = PgWb::docBounds(wb);
        const double bw = std::max(b.w, 1.0), bh = std::max(b.h, 1.0);
        zoom = std::clamp(std::min(aw / bw, ah / bh), 0.1, 2.0);
        panX = b.x + bw / 2 - (aw / 2 + 96) / zoom;
        panY = b.y + bh / 2 - (ah / 2 + 96) / zoom;
    }
    canvasRedraw();
    publish();
}
