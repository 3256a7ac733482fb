// Board operations: applying one to a board, the operation that undoes it, replay, and the
// writers of operation texts.
#include "PgWb.h"
#include "PgWbShared.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

using PgWbShared::wholeText;

namespace {

constexpr int kMaxOpDepth = 8;

QList<PgWbElement> opElements(const QJsonObject &o)
{
    QList<PgWbElement> out;
    if (auto e = PgWb::element(o.value(QLatin1String("el"))))
        out.append(std::move(*e));
    const QJsonValue els = o.value(QLatin1String("els"));
    if (els.isArray()) {
        for (const QJsonValue &item : els.toArray()) {
            if (auto e = PgWb::element(item))
                out.append(std::move(*e));
        }
    }
    return out;
}

QStringList opIds(const QJsonObject &o)
{
    QStringList out;
    const QJsonValue ids = o.value(QLatin1String("ids"));
    if (ids.isArray()) {
        for (const QJsonValue &v : ids.toArray()) {
            if (v.isString() && !v.toString().isEmpty())
                out.append(v.toString());
        }
    }
    const QJsonValue id = o.value(QLatin1String("id"));
    if (id.isString() && !id.toString().isEmpty())
        out.append(id.toString());
    return out;
}

// Where each element of the board stands, for operations on many elements at once.
class Where
{
public:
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
        for (qsizetype i = 0; i < m_doc.elements.size(); ++i) {
            if (m_doc.elements[i].id == id)
                return i;
        }
        return -1;
    }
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

// The operation's name, or empty when the value is not an operation at this depth.
QString opName(const QJsonValue &val, int depth, QJsonObject &o)
{
    if (depth > kMaxOpDepth || !val.isObject())
        return {};
    o = val.toObject();
    if (o.isEmpty())
        return {};
    const QJsonValue op = o.value(QLatin1String("op"));
    return op.isString() ? op.toString() : QString();
}

} // namespace

namespace PgWb {

bool applyVal(PgWbDoc &doc, const QJsonValue &val, int depth)
{
    QJsonObject o;
    const QString op = opName(val, depth, o);
    if (op == QLatin1String("add") || op == QLatin1String("upd")) {
        const QList<PgWbElement> els = opElements(o);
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
    if (op == QLatin1String("del")) {
        const QStringList ids = opIds(o);
        if (ids.isEmpty())
            return false;
        const QSet<QString> gone(ids.begin(), ids.end());
        doc.elements.removeIf([&](const PgWbElement &e) { return gone.contains(e.id); });
        return true;
    }
    if (op == QLatin1String("clear")) {
        doc.elements.clear();
        return true;
    }
    if (op == QLatin1String("title")) {
        const QJsonValue t = o.value(QLatin1String("title"));
        if (!t.isString())
            return false;
        doc.title = wholeText(t.toString());
        return true;
    }
    if (op == QLatin1String("batch")) {
        const QJsonValue ops = o.value(QLatin1String("ops"));
        if (!ops.isArray())
            return false;
        bool any = false;
        for (const QJsonValue &item : ops.toArray())
            any = applyVal(doc, item, depth + 1) || any;
        return any;
    }
    return false;
}

bool applyOp(PgWbDoc &doc, const QString &op)
{
    const QJsonValue v = parse(op);
    return !v.isUndefined() && applyVal(doc, v, 0);
}

std::optional<QString> inverseOf(const PgWbDoc &doc, const QJsonValue &val, int depth)
{
    QJsonObject o;
    const QString op = opName(val, depth, o);
    if (op == QLatin1String("add") || op == QLatin1String("upd")) {
        const QList<PgWbElement> els = opElements(o);
        if (els.isEmpty())
            return std::nullopt;
        QSet<QString> seen;
        QStringList fresh;
        QList<PgWbElement> old;
        const Where where(doc, els.size());
        for (const PgWbElement &e : els) {
            if (seen.contains(e.id))
                continue;
            seen.insert(e.id);
            const qsizetype at = where.of(e.id);
            if (at >= 0)
                old.append(doc.elements[at]);
            else
                fresh.append(e.id);
        }
        QStringList parts;
        if (!fresh.isEmpty())
            parts.append(opDelete(fresh));
        if (!old.isEmpty())
            parts.append(opEls(QStringLiteral("upd"), old));
        return opBatch(parts);
    }
    if (op == QLatin1String("del")) {
        const QStringList ids = opIds(o);
        const QSet<QString> gone(ids.begin(), ids.end());
        QList<PgWbElement> taken;
        for (const PgWbElement &e : doc.elements) {
            if (gone.contains(e.id))
                taken.append(e);
        }
        if (taken.isEmpty())
            return std::nullopt;
        return opEls(QStringLiteral("add"), taken);
    }
    if (op == QLatin1String("clear")) {
        if (doc.elements.isEmpty())
            return std::nullopt;
        return opEls(QStringLiteral("add"), doc.elements);
    }
    if (op == QLatin1String("title")) {
        const QJsonValue t = o.value(QLatin1String("title"));
        if (!t.isString() || t.toString() == doc.title)
            return std::nullopt;
        return opTitle(doc.title);
    }
    if (op == QLatin1String("batch")) {
        const QJsonValue ops = o.value(QLatin1String("ops"));
        if (!ops.isArray())
            return std::nullopt;
        PgWbDoc scratch = doc;
        QStringList inverses;
        for (const QJsonValue &item : ops.toArray()) {
            if (auto inv = inverseOf(scratch, item, depth + 1))
                inverses.append(*inv);
            applyVal(scratch, item, depth + 1);
        }
        if (inverses.isEmpty())
            return std::nullopt;
        std::reverse(inverses.begin(), inverses.end());
        return opBatch(inverses);
    }
    return std::nullopt;
}

QStringList replayOps(PgWbDoc &doc, const QStringList &ops)
{
    QStringList kept;
    for (const QString &text : ops) {
        const QJsonValue v = parse(text);
        if (v.isUndefined())
            continue;
        if (applyVal(doc, v, 0))
            kept.append(text);
    }
    return kept;
}

QString opAdd(const PgWbElement &e)
{
    return opEls(QStringLiteral("add"), {e});
}

QString opUpdate(const PgWbElement &e)
{
    return opEls(QStringLiteral("upd"), {e});
}

QString opDelete(const QStringList &ids)
{
    QString out = QStringLiteral("{\"op\":\"del\",\"ids\":[");
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        putStr(out, ids[i]);
    }
    out += QLatin1String("]}");
    return out;
}

QString opEls(const QString &op, const QList<PgWbElement> &els)
{
    QString out = QStringLiteral("{\"op\":\"") + op;
    if (els.size() == 1) {
        out += QLatin1String("\",\"el\":");
        putElementShort(out, els.first());
        out += QLatin1Char('}');
        return out;
    }
    out += QLatin1String("\",\"els\":[");
    for (qsizetype i = 0; i < els.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        putElementShort(out, els[i]);
    }
    out += QLatin1String("]}");
    return out;
}

QString opBatch(const QStringList &ops)
{
    if (ops.size() == 1)
        return ops.first();
    return QStringLiteral("{\"op\":\"batch\",\"ops\":[") + ops.join(QLatin1Char(',')) + QStringLiteral("]}");
}

QString opTitle(const QString &title)
{
    QString out = QStringLiteral("{\"op\":\"title\",\"title\":");
    putStr(out, title);
    out += QLatin1Char('}');
    return out;
}

} // namespace PgWb
