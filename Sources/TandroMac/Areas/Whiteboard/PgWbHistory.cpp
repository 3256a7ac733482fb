#include "PgWbHistory.h"

#include "PgWb.h"

void PgWbHistory::push(const PgWbDoc &doc, const QString &op)
{
    const QJsonValue v = PgWb::parse(op);
    if (v.isUndefined())
        return;
    const auto inverse = PgWb::inverseOf(doc, v, 0);
    if (!inverse)
        return;
    m_undo.append({op, *inverse});
    while (m_undo.size() > kMaxSteps)
        m_undo.removeFirst();
    m_redo.clear();
}

std::optional<QString> PgWbHistory::undo(PgWbDoc &doc)
{
    if (m_undo.isEmpty())
        return std::nullopt;
    Step step = m_undo.takeLast();
    PgWb::applyOp(doc, step.inverse);
    const QString inverse = step.inverse;
    m_redo.append(std::move(step));
    return inverse;
}

std::optional<QString> PgWbHistory::redo(PgWbDoc &doc)
{
    if (m_redo.isEmpty())
        return std::nullopt;
    Step step = m_redo.takeLast();
    const QJsonValue v = PgWb::parse(step.op);
    // A peer may have changed the board since: the undo that follows restores what is there now.
    if (auto fresh = PgWb::inverseOf(doc, v, 0))
        step.inverse = *fresh;
    PgWb::applyVal(doc, v, 0);
    const QString op = step.op;
    m_undo.append(std::move(step));
    return op;
}

void PgWbHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}
