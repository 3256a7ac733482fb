// The tool engine's keyboard commands, the in-app clipboard, and zooming.
#include "PgWbStore.h"

#include "PgWb.h"
#include "PgWbTl.h"

#include <QHash>

#include <cmath>

// Turns key presses into operations on the board, keeps the in-app clipboard, and zooms around a
// point. toolKey tries the control chords first and then the plain keys; its result tells the
// caller whether the key was taken. The editing commands gather the selected elements, build one
// operation from them and hand it to localOp rather than changing the board themselves. Copied
// elements are held as serialized text and parsed again at each paste, so later edits to the
// originals do not reach the clipboard.
QList<PgWbElement> PgWbStore::selectedElements() const
{
    // Indexing the board once avoids a scan for each selected id. The result follows the
    // selection's order, and ids no longer on the board are skipped.
    QHash<QString, qsizetype> at;
    at.reserve(m_wb.elements.size());
    for (qsizetype i = 0; i < m_wb.elements.size(); ++i)
        at.insert(m_wb.elements[i].id, i);
    QList<PgWbElement> out;
    for (const QString &id : m_sel) {
        if (const qsizetype i = at.value(id, -1); i >= 0)
            out.append(m_wb.elements[i]);
    }
    return out;
}

void PgWbStore::moveAll(const QList<PgWbElement> &els, double dx, double dy)
{
    if (els.isEmpty())
        return;
    QList<PgWbElement> moved;
    moved.reserve(els.size());
    QStringList ids;
    // Each element is taken by value, so the board keeps its old positions until localOp.
    for (PgWbElement e : els) {
        PgWb::move(e, dx, dy);
        ids.append(e.id);
        moved.append(std::move(e));
    }
    // The connectors follow in the same operation, so one undo takes the whole move back.
    PgWbDoc after = m_wb;
    // Connector routes depend on where the moved elements end up, so they are worked out on a copy
    // that already has the move.
    PgWbOp::apply(after, PgWbOp::Update{moved});
    moved.append(PgWbTl::reroute(after, ids));
    localOp(PgWbOp::Update{moved});
}

void PgWbStore::addCopies(const QList<PgWbElement> &els, double offset)
{
    quint64 maxZ = 0;
    for (const PgWbElement &e : std::as_const(m_wb.elements))
        maxZ = std::max(maxZ, e.z);
    const QString me = userId();
    const QList<PgWbElement> copies = PgWbTl::clone(els, offset, offset, maxZ, PgWbTl::tag(me), me);
    // The old selection goes first; the copies are selected once localOp has added them.
    m_sel.clear();
    if (copies.isEmpty())
        return;
    // One operation for all the copies: one undo step, one message (in parts) to the meeting.
    localOp(PgWbOp::Add{copies});
    for (const PgWbElement &c : copies)
        m_sel.append(c.id);
    canvasRedraw();
}

void PgWbStore::removeSel()
{
    // The set is worked out while the selection is still filled, because the next line empties it.
    const QStringList ids = PgWbTl::deleteSet(m_wb, m_sel);
    m_sel.clear();
    if (!ids.isEmpty())
        localOp(PgWbOp::Delete{ids});
    canvasRedraw();
}

// While a text editor is open no key is taken here, so typing a letter cannot switch tools or
// delete elements.
bool PgWbStore::toolKey(PgWbKey key, bool ctrl, bool shift)
{
    if (m_editing)
        return false;
    // Phase 3 abandons a running gesture without committing it.
    const auto cancel = [this] {
        toolPointer(3, 0, 0, false);
    };
    using K = PgWbKey;
    if (ctrl) {
        switch (key) {
        case K::letterZ:
        case K::letterY:
            if (m_readOnly)
                return true;
            // A drag holds copies of elements as they were at the press; left running, its release
            // could write them over the result of the undo.
            cancel();
            if (key == K::letterY || shift)
                redo();
            else
                undo();
            // Undo or redo may have removed selected elements.
            if (pruneSel())
                canvasRedraw();
            publish();
            return true;
        case K::letterA:
            m_sel.clear();
            for (const PgWbElement &e : std::as_const(m_wb.elements))
                m_sel.append(e.id);
            if (m_tool != 0) {
                m_tool = 0;
                publish();
            }
            canvasRedraw();
            return true;
        case K::letterC:
        case K::letterX: {
            // With nothing selected the clipboard keeps what it had.
            const QList<PgWbElement> els = selectedElements();
            if (els.isEmpty())
                return false;
            m_clip.clear();
            for (const PgWbElement &e : els) {
                QString text;
                PgWb::putElement(text, e);
                m_clip.append(text);
            }
            // Each paste lands 20 further on: the first after a copy is offset by 20, the second
            // by 40, the third by 60.
            m_pasteN = 0;
            // On a read-only board a cut still copies but removes nothing.
            if (key == K::letterX && !m_readOnly)
                removeSel();
            return true;
        }
        case K::letterV: {
            if (m_readOnly)
                return true;
            if (m_clip.isEmpty())
                return false;
            QList<PgWbElement> els;
            for (const QString &text : std::as_const(m_clip)) {
                if (auto e = PgWb::element(PgWb::parse(text)))
                    els.append(*e);
            }
            if (!els.isEmpty()) {
                ++m_pasteN;
                addCopies(els, m_pasteN * 20.0);
            }
            return true;
        }
        case K::letterD:
            if (m_readOnly)
                return true;
            // Duplicating goes past the clipboard and its paste count, so the offset stays 20.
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
        // Each press undoes one layer: the gesture, then the selection, then the tool. Mode 9 does
        // not count as a gesture, since it just waits for the button's release.
        if (m_tlMode != 0 && m_tlMode != 9) {
            cancel();
            return true;
        }
        if (!m_sel.isEmpty()) {
            m_sel.clear();
            canvasRedraw();
            return true;
        }
        if (m_tool != 0) {
            setTool(0);
            return true;
        }
        return false;
    case K::deleteKey:
        if (m_readOnly || m_sel.isEmpty())
            return false;
        cancel();
        removeSel();
        return true;
    case K::arrowLeft:
    case K::arrowRight:
    case K::arrowUp:
    case K::arrowDown: {
        if (m_readOnly || m_sel.isEmpty())
            return false;
        const double step = shift ? 10 : 1;
        const double dx = key == K::arrowLeft ? -step : key == K::arrowRight ? step : 0;
        const double dy = key == K::arrowUp ? -step : key == K::arrowDown ? step : 0;
        moveAll(selectedElements(), dx, dy);
        return true;
    }
    default:
        return false;
    }
}

void PgWbStore::zoomTo(double z, double vx, double vy)
{
    // Written this way round so that NaN is refused along with zero and negative values.
    if (!(z > 0))
        return;
    // The viewer has taken over the view, so a live fit must no longer reframe it.
    m_holdFit = false;
    const double next = std::clamp(z, 0.1, 4.0);
    const double old = m_zoom > 0 ? m_zoom : 1;
    m_zoom = next;
    // Keeps the board point under (vx, vy) in place, where board = pan + view / zoom. Going from
    // zoom 1 to 2 at vx 100 adds 100 - 50 = 50 to the pan, and 50 + 100 / 2 is still 100.
    m_panX += vx / old - vx / next;
    m_panY += vy / old - vy / next;
    canvasRedraw();
    publish();
}
