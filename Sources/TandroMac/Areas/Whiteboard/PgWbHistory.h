#pragma once
// The undo and redo stacks of the open board: steps of an operation and the operation that
// undoes it, at most 200 of them.

#include "PgWbOp.h"

#include <QList>

#include <optional>

class PgWbHistory
{
public:
    static constexpr qsizetype kMaxSteps = 200;

    // Records `op` against the board as it stood before it; nothing when nothing would undo it.
    void push(const PgWbDoc &doc, const PgWbOp::Op &op);
    std::optional<PgWbOp::Op> undo(PgWbDoc &doc);
    std::optional<PgWbOp::Op> redo(PgWbDoc &doc);
    void clear();

    qsizetype undoCount() const { return m_undo.size(); }
    qsizetype redoCount() const { return m_redo.size(); }

private:
    struct Step
    {
        PgWbOp::Op op;
        PgWbOp::Op inverse;
    };
    QList<Step> m_undo;
    QList<Step> m_redo;
};
