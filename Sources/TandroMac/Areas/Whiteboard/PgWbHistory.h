#pragma once
// The undo and redo stacks of the open board: steps of an operation and the operation that
// undoes it, at most 200 of them.

#include "PgWbDoc.h"

#include <QList>
#include <QString>

#include <optional>

class PgWbHistory
{
public:
    static constexpr qsizetype kMaxSteps = 200;

    // Records `op` against the board as it stood before it; nothing when nothing would undo it.
    void push(const PgWbDoc &doc, const QString &op);
    std::optional<QString> undo(PgWbDoc &doc);
    std::optional<QString> redo(PgWbDoc &doc);
    void clear();

    qsizetype undoCount() const { return m_undo.size(); }
    qsizetype redoCount() const { return m_redo.size(); }

private:
    struct Step
    {
        QString op;
        QString inverse;
    };
    QList<Step> m_undo;
    QList<Step> m_redo;
};
