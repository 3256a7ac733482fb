/*
 * Follows one page button's drag from dragChanged() calls to dragEnded(). Each change works out
 * the drop slot and line from the pointer's height; the end clears the state, holds the click gate
 * and passes the move to the home model. Until the end, the first page to report a change owns the
 * drag.
 */
#include "ShRailDrag.h"

#include "ShHomeModel.h"
#include "ShRailClickGate.h"

ShRailDrag::ShRailDrag(QObject *parent)
    : QObject(parent)
{
}

ShRailDrag::Target ShRailDrag::slotFor(qreal y, const QList<int> &pages, int skip)
{
    QList<qreal> tops;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The skipped page's place stays open: each top comes from the index in the full list, not
        // the filtered one.
        if (pages[i] != skip)
            tops.append(kPitch * qreal(i));
    }
    if (tops.isEmpty())
        return {0, 0};
    int slot = 0;
    for (const qreal t : std::as_const(tops)) {
        // The slot is the number of items whose middle lies above y. With three pages, the second
        // skipped, the tops are 0 and 116; y = 100 is past 28 but not 144, giving slot 1 and a
        // line at (0 + 56 + 116) / 2 = 86.
        if (t + kItem / 2 < y)
            ++slot;
    }
    qreal line = 0;
    // At either end there is no neighbour to centre between, so the line sits 1 outside the first
    // or last item.
    if (slot == 0)
        line = tops.constFirst() - 1;
    else if (slot == tops.size())
        line = tops.constLast() + kItem + 1;
    else
        line = (tops[slot - 1] + kItem + tops[slot]) / 2;
    return {slot, line};
}

void ShRailDrag::dragChanged(int id, qreal y, qreal dy, const QVariantList &pages)
{
    QList<int> ids;
    ids.reserve(pages.size());
    for (const QVariant &p : pages)
        ids.append(p.toInt());
    dragChanged(id, y, dy, ids);
}

void ShRailDrag::dragChanged(int id, qreal y, qreal dy, const QList<int> &pages)
{
    // The first change starts the drag and blocks clicks at once, before any release can arrive.
    if (m_dragId == kNone) {
        m_dragId = id;
        m_swallowClick = true;
    }
    if (m_dragId != id)
        return; // another page's drag owns the state
    m_dragDy = dy;
    const qreal n = qreal(pages.size());
    // The More button is taken to sit one pitch below the last page: with four pages it covers y
    // from 232 to 288.
    if (y >= kPitch * n && y <= kPitch * n + kItem) {
        // Over the More button; Home cannot leave the rail.
        m_dropSlot = id == ShHomeModel::kHome ? kNoSlot : kMoreSlot;
        emit changed();
        return;
    }
    const Target t = slotFor(y, pages, id);
    m_dropLineY = t.line;
    // Slots are counted without the dragged page, so a slot equal to its own index would put it
    // back where it is; that is reported as no slot.
    m_dropSlot = t.slot == pages.indexOf(id) ? kNoSlot : t.slot;
    emit changed();
}

void ShRailDrag::setHome(ShHomeModel *home)
{
    if (home == m_home)
        return;
    m_home = home;
    emit changed();
}

void ShRailDrag::setClickGate(ShRailClickGate *gate)
{
    if (gate == m_gate)
        return;
    m_gate = gate;
    emit changed();
}

void ShRailDrag::dragEnded(int id)
{
    // Kept before the reset below, which would otherwise wipe the slot that the move still needs.
    const int slot = m_dropSlot;
    const int dragged = m_dragId;
    m_dragId = kNone;
    m_dragDy = 0;
    m_dropSlot = kNoSlot;
    // The gate is held before the swallow flag drops, so clickAllowed() stays false across the
    // handover.
    if (m_gate)
        m_gate->hold();
    m_swallowClick = false;
    emit changed();
    // The move comes last, when the drag state is already clear, so changes in the home model meet
    // an idle rail.
    if (dragged != id || !m_home)
        return;
    if (slot == kMoreSlot)
        m_home->railMoveToMore(id);
    else if (slot >= 0)
        m_home->railMove(id, slot);
}

bool ShRailDrag::clickAllowed() const
{
    return !m_swallowClick && !(m_gate && m_gate->held());
}
