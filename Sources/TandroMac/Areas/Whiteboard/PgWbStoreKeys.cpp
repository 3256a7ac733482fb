// The tool engine's keyboard commands, the in-app clipboard, and zooming.
#include "PgWbStore.h"

#include "PgWb.h"
#include "PgWbTl.h"

#include <cmath>

QList<PgWbElement> PgWbStore::selectedElements() const
{
    QList<PgWbElement> out;
    for (const QString &id : sel) {
        if (auto e = PgWbTl::find(wb, id))
            out.append(*e);
    }
    return out;
}

void PgWbStore::addCopies(const QList<PgWbElement> &els, double offset)
{
    quint64 maxZ = 0;
    for (const PgWbElement &e : std::as_const(wb.elements))
        maxZ = std::max(maxZ, e.z);
    const QString me = userId();
    const QList<PgWbElement> copies = PgWbTl::clone(els, offset, offset, maxZ, PgWbTl::tag(me), me);
    sel.clear();
    for (const PgWbElement &c : copies) {
        localOp(PgWb::opAdd(c));
        sel.append(c.id);
    }
    canvasRedraw();
}

void PgWbStore::removeSel()
{
    const QStringList ids = PgWbTl::deleteSet(wb, sel);
    sel.clear();
    if (!ids.isEmpty())
        localOp(PgWb::opDelete(ids));
    canvasRedraw();
}

bool PgWbStore::toolKey(PgWbKey key, bool ctrl, bool shift)
{
    if (editing)
        return false;
    const auto cancel = [this] {
        toolPointer(3, 0, 0, false);
    };
    using K = PgWbKey;
    if (ctrl) {
        switch (key) {
        case K::letterZ:
        case K::letterY:
            if (readOnly)
                return true;
            cancel();
            if (key == K::letterY || shift)
                redo();
            else
                undo();
            if (pruneSel())
                canvasRedraw();
            publish();
            return true;
        case K::letterA:
            sel.clear();
            for (const PgWbElement &e : std::as_const(wb.elements))
                sel.append(e.id);
            if (tool != 0) {
                tool = 0;
                publish();
            }
            canvasRedraw();
            return true;
        case K::letterC:
        case K::letterX: {
            const QList<PgWbElement> els = selectedElements();
            if (els.isEmpty())
                return false;
            clip.clear();
            for (const PgWbElement &e : els) {
                QString text;
                PgWb::putElement(text, e);
                clip.append(text);
            }
            pasteN = 0;
            if (key == K::letterX && !readOnly)
                removeSel();
            return true;
        }
        case K::letterV: {
            if (readOnly)
                return true;
            if (clip.isEmpty())
                return false;
            QList<PgWbElement> els;
            for (const QString &text : std::as_const(clip)) {
                if (auto e = PgWb::element(PgWb::parse(text)))
                    els.append(*e);
            }
            if (!els.isEmpty()) {
                ++pasteN;
                addCopies(els, pasteN * 20.0);
            }
            return true;
        }
        case K::letterD:
            if (readOnly)
                return true;
            if (const QList<PgWbElement> els = selectedElements(); !els.isEmpty())
                addCopies(els, 20);
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case K::letterV:
        setTool(0);
        return true;
    case K::letterH:
        setTool(1);
        return true;
    case K::letterN:
        setTool(2);
        return true;
    case K::letterP:
        setTool(3);
        return true;
    case K::letterE:
        setTool(5);
        return true;
    case K::letterT:
        setTool(8);
        return true;
    case K::escape:
        if (tlMode != 0 && tlMode != 9) {
            cancel();
            return true;
        }
        if (!sel.isEmpty()) {
            sel.clear();
            canvasRedraw();
            return true;
        }
        if (tool != 0) {
            setTool(0);
            return true;
        }
        return false;
    case K::deleteKey:
        if (readOnly || sel.isEmpty())
            return false;
        cancel();
        removeSel();
        return true;
    case K::arrowLeft:
    case K::arrowRight:
    case K::arrowUp:
    case K::arrowDown: {
        if (readOnly || sel.isEmpty())
            return false;
        const double step = shift ? 10 : 1;
        const double dx = key == K::arrowLeft ? -step : key == K::arrowRight ? step : 0;
        const double dy = key == K::arrowUp ? -step : key == K::arrowDown ? step : 0;
        QStringList ids;
        for (PgWbElement e : selectedElements()) {
            PgWb::move(e, dx, dy);
            localOp(PgWb::opUpdate(e));
            ids.append(e.id);
        }
        reroute(ids);
        return true;
    }
    default:
        return false;
    }
}

void PgWbStore::zoomTo(double z, double vx, double vy)
{
    if (!(z > 0))
        return;
    const double next = std::clamp(z, 0.1, 4.0);
    const double old = zoom > 0 ? zoom : 1;
    zoom = next;
    panX += vx / old - vx / next;
    panY += vy / old - vy / next;
    canvasRedraw();
    publish();
}
