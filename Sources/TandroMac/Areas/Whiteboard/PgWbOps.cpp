// Board operations: applying one to a board, the operation that undoes it, and replay.
#include "PgWbOp.h"
#include "PgWbShared.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using PgWbShared::Each;
using PgWbShared::wholeText;

namespace PgWbOp {

namespace {

// Where each element of the board stands, for operations on many elements at once.
class Where
{
public:
    // `wanted` is how many ids the caller will look up. Positions in the index hold only while
    // elements are replaced in place or appended; removing one while a Where is in use would shift
    // those after it.
    explicit Where(const PgWbDoc &doc, qsizetype wanted)
        : m_doc(doc)
    {
        // One element is found faster by looking than by building an index.
        if (wanted <= 4)
            return;
        m_at.reserve(doc.elements.size());
        for (qsizetype i = 0; i < doc.elements.size(); ++i)
            m_at.insert(doc.elements[i].id, i);
        m_indexed = true;
    }
    qsizetype of(const QString &id) const
    {
        if (m_indexed)
            return m_at.value(id, -1);
        // The scan reads the live list through the reference, so it sees appended elements without
        // being told.
        for (qsizetype i = 0; i < m_doc.elements.size(); ++i) {
            if (m_doc.elements[i].id == id)
                return i;
        }
        return -1;
    }
    // Call it right after the append, since the new element's position is taken to be the last
    // one. Without it, a second element with the same id in one operation would be appended again
    // and not replace the first.
    void appended(const QString &id)
    {
        if (m_indexed)
            m_at.insert(id, m_doc.elements.size() - 1);
    }

private:
    const PgWbDoc &m_doc;
    QHash<QString, qsizetype> m_at;
    bool m_indexed = false;
};

// A known id is replaced where it stands and an unknown one goes to the end. On a board [a, b],
// the elements b2 (id b), c and c2 (id c) give [a, b2, c2]: c is appended first and then replaced
// by c2.
bool putEls(PgWbDoc &doc, const QList<PgWbElement> &els)
{
    if (els.isEmpty())
        return false;
    Where where(doc, els.size());
    doc.elements.reserve(doc.elements.size() + els.size());
    for (const PgWbElement &e : els) {
        const qsizetype at = where.of(e.id);
        if (at >= 0) {
            doc.elements[at] = e;
        } else {
            doc.elements.append(e);
            where.appended(e.id);
        }
    }
    return true;
}

// Splits the ids by whether the board has them now: those it has are restored from their present
// state, the others are deleted. On a board [a], putting a changed a and a new b is undone by a
// batch of "del" b and "upd" with the old a.
std::optional<Op> undoEls(const PgWbDoc &doc, const QList<PgWbElement> &els)
{
    if (els.isEmpty())
        return std::nullopt;
    QSet<QString> seen;
    QStringList fresh;
    QList<PgWbElement> old;
    const Where where(doc, els.size());
    for (const PgWbElement &e : els) {
        // The board is not changed here, so a repeated id would only record the same old element
        // or the same deletion twice.
        if (seen.contains(e.id))
            continue;
        seen.insert(e.id);
        const qsizetype at = where.of(e.id);
        if (at >= 0)
            old.append(doc.elements[at]);
        else
            fresh.append(e.id);
    }
    std::vector<Op> parts;
    if (!fresh.isEmpty())
        parts.push_back(Delete{fresh});
    if (!old.isEmpty())
        parts.push_back(Update{old});
    // At least one part is there, because the first element always lands in one of the two lists.
    // With only one part, batchOf returns it bare.
    return batchOf(std::move(parts));
}

} // namespace

// True means the operation had something to name, not that the board differs afterwards: Clear on
// an empty board and Delete with unknown ids both return true.
bool apply(PgWbDoc &doc, const Op &op)
{
    return std::visit(Each{
                          [&](const Add &a) { return putEls(doc, a.els); },
                          [&](const Update &u) { return putEls(doc, u.els); },
                          [&](const Delete &d) {
                              if (d.ids.isEmpty())
                                  return false;
                              // A set keeps the removal to one pass over the board, however many
                              // ids are listed.
                              const QSet<QString> gone(d.ids.begin(), d.ids.end());
                              doc.elements.removeIf([&](const PgWbElement &e) { return gone.contains(e.id); });
                              return true;
                          },
                          [&](const Clear &) {
                              doc.elements.clear();
                              return true;
                          },
                          [&](const Title &t) {
                              doc.title = wholeText(t.title);
                              return true;
                          },
                          [&](const Batch &b) {
                              // In the loop apply stands before `|| any`, so each item runs even
                              // after an earlier one has returned true. The other way round, the
                              // first success would skip all later items.
                              bool any = false;
                              for (const Op &item : b.ops)
                                  any = apply(doc, item) || any;
                              return any;
                          },
                      },
                      op.kind);
}

// Must be called before apply, because the old elements and the old title are read from `doc`. It
// leaves `doc` itself unchanged.
std::optional<Op> inverseOf(const PgWbDoc &doc, const Op &op)
{
    return std::visit(Each{
                          [&](const Add &a) { return undoEls(doc, a.els); },
                          [&](const Update &u) { return undoEls(doc, u.els); },
                          [&](const Delete &d) -> std::optional<Op> {
                              const QSet<QString> gone(d.ids.begin(), d.ids.end());
                              QList<PgWbElement> taken;
                              // Walks the board and not the ids, so the elements are kept in board
                              // order and unknown or repeated ids add nothing.
                              for (const PgWbElement &e : doc.elements) {
                                  if (gone.contains(e.id))
                                      taken.append(e);
                              }
                              if (taken.isEmpty())
                                  return std::nullopt;
                              return Add{taken};
                          },
                          [&](const Clear &) -> std::optional<Op> {
                              if (doc.elements.isEmpty())
                                  return std::nullopt;
                              return Add{doc.elements};
                          },
                          [&](const Title &t) -> std::optional<Op> {
                              if (t.title == doc.title)
                                  return std::nullopt;
                              return Title{doc.title};
                          },
                          [&](const Batch &b) -> std::optional<Op> {
                              // Each inverse has to be taken from the board as its item finds it,
                              // after the items before it. The copy is moved forward step by step
                              // for that.
                              PgWbDoc scratch = doc;
                              std::vector<Op> inverses;
                              for (const Op &item : b.ops) {
                                  if (auto inv = inverseOf(scratch, item))
                                      inverses.push_back(std::move(*inv));
                                  // Applied even when the item has no inverse, so that the next
                                  // item sees the right board.
                                  apply(scratch, item);
                              }
                              if (inverses.empty())
                                  return std::nullopt;
                              // Undoing runs backwards. With the title A, a batch setting B and
                              // then C gives the inverses "to A" and "to B"; reversed, they set B
                              // and then A, which ends at the start. Unreversed they would end at
                              // B.
                              std::reverse(inverses.begin(), inverses.end());
                              return batchOf(std::move(inverses));
                          },
                      },
                      op.kind);
}

// An operation that returned false is left out of the result but does not stop the ones after it.
QList<Op> replay(PgWbDoc &doc, const QList<Op> &ops)
{
    QList<Op> kept;
    for (const Op &op : ops) {
        if (apply(doc, op))
            kept.append(op);
    }
    return kept;
}

} // namespace PgWbOp
