#pragma once
// The board's operations: one struct per kind, written to and read from their JSON only here.
// The same text goes to the other seats and waits in the store until a save; every operation is
// an object {"op":kind,...}.

#include "PgWbDoc.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace PgWbOp {

// Deeper batches than this are not read: a peer could nest them to exhaust the stack.
inline constexpr int kMaxDepth = 8;

// New elements, or whole replacements of existing ones by id: "add".
struct Add
{
    QList<PgWbElement> els;
    bool operator==(const Add &) const = default;
};

// The same as Add, named apart so that an undo says what it restores: "upd".
struct Update
{
    QList<PgWbElement> els;
    bool operator==(const Update &) const = default;
};

// "del"; ids the board lacks are passed over.
struct Delete
{
    QStringList ids;
    bool operator==(const Delete &) const = default;
};

// Every element goes; the title and background stay: "clear".
struct Clear
{
    bool operator==(const Clear &) const = default;
};

// "title"
struct Title
{
    QString title;
    bool operator==(const Title &) const = default;
};

struct Op;

// Operations applied in order as one step of undo: "batch".
struct Batch
{
    std::vector<Op> ops;
    bool operator==(const Batch &o) const;
};

struct Op
{
    using Kind = std::variant<Add, Update, Delete, Clear, Title, Batch>;
    Kind kind;

    // An empty batch, which changes nothing.
    Op()
        : kind(Batch{})
    {
    }
    // Each kind stands for an operation where one is wanted.
    Op(Add k)
        : kind(std::move(k))
    {
    }
    Op(Update k)
        : kind(std::move(k))
    {
    }
    Op(Delete k)
        : kind(std::move(k))
    {
    }
    Op(Clear k)
        : kind(k)
    {
    }
    Op(Title k)
        : kind(std::move(k))
    {
    }
    Op(Batch k)
        : kind(std::move(k))
    {
    }
    bool operator==(const Op &) const = default;
};

inline bool Batch::operator==(const Batch &o) const
{
    return ops == o.ops;
}

// The operations as one: a single one stands for itself, not as a batch of one.
Op batchOf(std::vector<Op> ops);

QString encode(const Op &op);
void put(QString &out, const Op &op);
// Nothing when the value is no operation this build knows, or is nested too deep; elements that
// do not read are left out, as are a batch's operations that do not.
std::optional<Op> decode(const QJsonValue &v, int depth = 0);
std::optional<Op> decode(const QString &text);

// Applies the operation; false when it names nothing to do (no element, no id, an empty batch).
bool apply(PgWbDoc &doc, const Op &op);
// The operation that undoes `op` on the board as it stands before it; nothing when `op` would
// change nothing that an undo must restore.
std::optional<Op> inverseOf(const PgWbDoc &doc, const Op &op);
// Applies each in order; returns those that applied.
QList<Op> replay(PgWbDoc &doc, const QList<Op> &ops);

} // namespace PgWbOp
