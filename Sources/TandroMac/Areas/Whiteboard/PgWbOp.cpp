// The board's operations: the one writer and the one reader of their JSON.
#include "PgWbOp.h"

#include "PgWb.h"
#include "PgWbShared.h"

#include <QJsonArray>
#include <QJsonObject>

namespace PgWbOp {

using PgWbShared::Each;

namespace {

// A list of one is written as "el", every other length as "els". One element gives
// {"op":"add","el":…}, two give {"op":"add","els":[…,…]}, and an empty list gives
// {"op":"add","els":[]}. elsOf takes both forms, so a reader need not know which was chosen.
void putEls(QString &out, const char *kind, const QList<PgWbElement> &els)
{
    // The quote after the kind is left open here; both branches below begin by closing it.
    out += QLatin1String("{\"op\":\"") + QLatin1String(kind);
    if (els.size() == 1) {
        out += QLatin1String("\",\"el\":");
        PgWb::putElementShort(out, els.first());
        out += QLatin1Char('}');
        return;
    }
    out += QLatin1String("\",\"els\":[");
    for (qsizetype i = 0; i < els.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        PgWb::putElementShort(out, els[i]);
    }
    out += QLatin1String("]}");
}

// "el" and then "els", whichever are there.
QList<PgWbElement> elsOf(const QJsonObject &o)
{
    QList<PgWbElement> out;
    if (auto e = PgWb::element(o.value(QLatin1String("el"))))
        out.append(std::move(*e));
    const QJsonValue els = o.value(QLatin1String("els"));
    if (els.isArray()) {
        const QJsonArray list = els.toArray();
        out.reserve(out.size() + list.size());
        for (const QJsonValue &item : list) {
            // An element that does not read is skipped and the others keep their order, so one bad
            // entry does not lose the whole operation.
            if (auto e = PgWb::element(item))
                out.append(std::move(*e));
        }
    }
    return out;
}

// "ids" and then "id", leaving out what is not a name.
QStringList idsOf(const QJsonObject &o)
{
    QStringList out;
    const QJsonValue ids = o.value(QLatin1String("ids"));
    if (ids.isArray()) {
        for (const QJsonValue &v : ids.toArray()) {
            // Leaving these out can empty the list altogether. The result is still a Delete, with
            // no ids, which apply answers with false.
            if (v.isString() && !v.toString().isEmpty())
                out.append(v.toString());
        }
    }
    const QJsonValue id = o.value(QLatin1String("id"));
    if (id.isString() && !id.toString().isEmpty())
        out.append(id.toString());
    return out;
}

} // namespace

// No operations give an empty Batch. Only the outermost level is unwrapped: a batch inside the
// list stays a batch.
Op batchOf(std::vector<Op> ops)
{
    if (ops.size() == 1)
        return std::move(ops.front());
    return Batch{std::move(ops)};
}

// Appends to `out` and never clears it, which lets a batch write its operations straight into the
// same string. A new kind needs a branch here and one in decode, under the same "op" word.
void put(QString &out, const Op &op)
{
    std::visit(Each{
                   [&](const Add &a) { putEls(out, "add", a.els); },
                   [&](const Update &u) { putEls(out, "upd", u.els); },
                   [&](const Delete &d) {
                       out += QLatin1String("{\"op\":\"del\",\"ids\":[");
                       for (qsizetype i = 0; i < d.ids.size(); ++i) {
                           if (i)
                               out += QLatin1Char(',');
                           // No quotes are added around the id here, so putStr has to write them
                           // along with the escapes; the title below relies on the same.
                           PgWb::putStr(out, d.ids[i]);
                       }
                       out += QLatin1String("]}");
                   },
                   [&](const Clear &) { out += QLatin1String("{\"op\":\"clear\"}"); },
                   [&](const Title &t) {
                       out += QLatin1String("{\"op\":\"title\",\"title\":");
                       PgWb::putStr(out, t.title);
                       out += QLatin1Char('}');
                   },
                   [&](const Batch &b) {
                       out += QLatin1String("{\"op\":\"batch\",\"ops\":[");
                       for (size_t i = 0; i < b.ops.size(); ++i) {
                           if (i)
                               out += QLatin1Char(',');
                           // Calls itself for each inner operation, so a nested batch comes out as
                           // a nested object.
                           put(out, b.ops[i]);
                       }
                       out += QLatin1String("]}");
                   },
               },
               op.kind);
}

QString encode(const Op &op)
{
    QString out;
    put(out, op);
    return out;
}

std::optional<Op> decode(const QJsonValue &v, int depth)
{
    // The outermost value has depth 0, so depths 0 to 8 are read. A batch at depth 8 is kept, but
    // its operations would be at depth 9 and are dropped from it, leaving it empty.
    if (depth > kMaxDepth || !v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const QJsonValue kind = o.value(QLatin1String("op"));
    if (!kind.isString())
        return std::nullopt;
    const QString k = kind.toString();
    if (k == QLatin1String("add"))
        return Add{elsOf(o)};
    if (k == QLatin1String("upd"))
        return Update{elsOf(o)};
    if (k == QLatin1String("del"))
        return Delete{idsOf(o)};
    if (k == QLatin1String("clear"))
        return Clear{};
    if (k == QLatin1String("title")) {
        const QJsonValue t = o.value(QLatin1String("title"));
        // A missing title makes the operation unreadable, while an empty string is a title like
        // any other.
        if (!t.isString())
            return std::nullopt;
        return Title{t.toString()};
    }
    if (k == QLatin1String("batch")) {
        const QJsonValue ops = o.value(QLatin1String("ops"));
        if (!ops.isArray())
            return std::nullopt;
        const QJsonArray list = ops.toArray();
        Batch b;
        b.ops.reserve(size_t(list.size()));
        for (const QJsonValue &item : list) {
            // An inner operation of an unknown kind is passed over, so a batch in which nothing
            // reads comes back as an empty batch and not as nothing.
            if (auto inner = decode(item, depth + 1))
                b.ops.push_back(std::move(*inner));
        }
        return b;
    }
    return std::nullopt;
}

std::optional<Op> decode(const QString &text)
{
    return decode(PgWb::parse(text));
}

} // namespace PgWbOp
