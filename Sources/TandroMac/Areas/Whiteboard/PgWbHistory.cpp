/*
 * Moves steps between two stacks: an undo applies a step's inverse and hands the step to the redo
 * stack, a redo applies its operation and hands it back. Both return the operation they applied,
 * or nothing when their stack is empty.
 */
#include "PgWbHistory.h"

void PgWbHistory::push(const PgWbDoc &doc, const PgWbOp::Op &op)
{
    auto inverse = PgWbOp::inverseOf(doc, op);
    if (!inverse)
        return;
    m_undo.append({op, std::move(*inverse)});
    // The oldest step goes first: a 201st push leaves steps 2 to 201.
    while (m_undo.size() > kMaxSteps)
        m_undo.removeFirst();
    m_redo.clear();
}

std::optional<PgWbOp::Op> PgWbHistory::undo(PgWbDoc &doc)
{
    if (m_undo.isEmpty())
        return std::nullopt;
    Step step = m_undo.takeLast();
    PgWbOp::apply(doc, step.inverse);
    PgWbOp::Op inverse = step.inverse;
    m_redo.append(std::move(step));
    return inverse;
}

std::optional<PgWbOp::Op> PgWbHistory::redo(PgWbDoc &doc)
{
    if (m_redo.isEmpty())
        return std::nullopt;
    Step step = m_redo.takeLast();
    // A peer may have changed the board since: the undo that follows restores what is there now.
    if (auto fresh = PgWbOp::inverseOf(doc, step.op))
        step.inverse = std::move(*fresh);
    PgWbOp::apply(doc, step.op);
    PgWbOp::Op op = step.op;
    m_undo.append(std::move(step));
    return op;
}

void PgWbHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}
