// The live board's messages: the one writer and the one reader.
#include "PgWbWire.h"

#include "PgJ.h"
#include "PgWb.h"
#include "PgWbShared.h"

#include <QJsonObject>

#include <cmath>

namespace PgWbWire {

using PgWbShared::Each;

namespace {

// Opens the JSON object and leaves it open: callers append their fields and the closing brace. The
// kind goes in unescaped, so it must be a plain literal.
QString head(const char *kind, const QString &id)
{
    QString out = QStringLiteral("{\"t\":\"wb\",\"k\":\"") + QLatin1String(kind) + QStringLiteral("\",\"id\":");
    PgWb::putStr(out, id);
    return out;
}

// Starts with a comma, as putNumbered does, so it must follow a field already written.
void putEdit(QString &out, bool edit)
{
    out += edit ? QStringLiteral(",\"edit\":true") : QStringLiteral(",\"edit\":false");
}

void putNumbered(QString &out, const Numbered &n)
{
    out += QStringLiteral(",\"run\":");
    PgWb::putStr(out, n.run);
    out += QStringLiteral(",\"seq\":") + QString::number(n.seq);
}

// A missing field and one of another type both read as an empty string, so decode tests for
// emptiness.
QString strOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// A whole number of the message; -1 when it is not a usable number.
qint64 wholeOf(const QJsonObject &o, const char *key, double def)
{
    const double d = PgJ::num(o, QLatin1String(key), def);
    // The limit keeps the conversion within qint64 and within the range where a double holds whole
    // numbers exactly. Fractions are cut towards zero: 2.9 gives 2.
    if (!std::isfinite(d) || std::fabs(d) > 1e15)
        return -1;
    return qint64(std::trunc(d));
}

// The fallback is for a message with no seq: decode passes -1 for an opening, and 0 for an op or a
// heartbeat.
Numbered numberedOf(const QJsonObject &o, double def)
{
    return {strOf(o, "run"), wholeOf(o, "seq", def)};
}

// True is passed as the fallback value for the edit flag.
bool editOf(const QJsonObject &o)
{
    return PgJ::boolean(o, QStringLiteral("edit"), true);
}

} // namespace

// Message is a variant, and Each supplies one lambda per alternative. Strings that come from
// outside go through PgWb::putStr, while numbers and fixed names are appended directly.
QString encode(const Message &m)
{
    return std::visit(Each{
                          [](const Open &o) {
                              QString out = head("open", o.id) + QStringLiteral(",\"title\":");
                              PgWb::putStr(out, o.title);
                              out += QStringLiteral(",\"host\":");
                              PgWb::putStr(out, o.host);
                              out += QStringLiteral(",\"name\":");
                              PgWb::putStr(out, o.name);
                              putEdit(out, o.edit);
                              out += QStringLiteral(",\"doc\":") + PgWb::toShortJson(o.doc);
                              putNumbered(out, o.sent);
                              return out + QLatin1Char('}');
                          },
                          [](const Ask &a) { return head("sync?", a.id) + QLatin1Char('}'); },
                          [](const Op &o) {
                              QString out = head("op", o.id) + QStringLiteral(",\"op\":");
                              // An absent op is written as an empty object, because decode refuses
                              // a message whose op is not an object. The run and seq still travel
                              // with it.
                              if (o.op)
                                  PgWbOp::put(out, *o.op);
                              else
                                  out += QLatin1String("{}");
                              putNumbered(out, o.sent);
                              return out + QLatin1Char('}');
                          },
                          [](const Perm &p) {
                              QString out = head("perm", p.id);
                              putEdit(out, p.edit);
                              return out + QLatin1Char('}');
                          },
                          [](const Beat &b) {
                              QString out = head("hb", b.id);
                              putEdit(out, b.edit);
                              putNumbered(out, b.sent);
                              return out + QLatin1Char('}');
                          },
                          [](const Close &c) { return head("close", c.id) + QLatin1Char('}'); },
                          [](const Part &p) {
                              // n counts from 0, so the last of three parts has n = 2 and of = 3.
                              QString out = head("part", p.id) + QStringLiteral(",\"seq\":") + QString::number(p.seq) +
                                            QStringLiteral(",\"of\":") + QString::number(p.of) +
                                            QStringLiteral(",\"n\":") + QString::number(p.n) +
                                            QStringLiteral(",\"d\":");
                              PgWb::putStr(out, p.d);
                              return out + QLatin1Char('}');
                          },
                      },
                      m);
}

// Returns nothing for text that is not a usable board message. Where isBoard is given, it tells
// the two cases apart: false for other data, true for a board message that is malformed or of an
// unknown kind.
std::optional<Message> decode(const QString &text, bool *isBoard)
{
    if (isBoard)
        *isBoard = false;
    // Most of the meeting's data is something else: no need to read it.
    if (!text.contains(QLatin1String("\"wb\"")))
        return std::nullopt;
    const QJsonValue v = PgWb::parse(text);
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject m = v.toObject();
    // The quick search above can also match "wb" elsewhere in the text, so the type field itself
    // decides.
    if (m.value(QLatin1String("t")) != QJsonValue(QStringLiteral("wb")))
        return std::nullopt;
    if (isBoard)
        *isBoard = true;
    const QString k = strOf(m, "k");
    const QString id = strOf(m, "id");
    if (k == QLatin1String("part")) {
        const qint64 of = wholeOf(m, "of", 0), n = wholeOf(m, "n", -1), seq = wholeOf(m, "seq", 0);
        const QString d = strOf(m, "d");
        // Checked while still 64 bits wide, before the casts to int: an "of" of 4294967297 could
        // otherwise shrink to 1. A missing n reads as -1 and a missing of as 0, so both are
        // refused. A negative seq is raised to 0 instead.
        if (of < 1 || of > kMaxParts || n < 0 || n >= of || d.isEmpty())
            return std::nullopt;
        return Part{id, quint64(std::max<qint64>(seq, 0)), int(of), int(n), d};
    }
    if (k == QLatin1String("open")) {
        const QJsonValue doc = m.value(QLatin1String("doc"));
        Open o;
        // An opening needs an id and a document that reads properly; title, host and name may be
        // empty. The other kinds are let through with an empty id.
        if (id.isEmpty() || !doc.isObject() || !PgWb::fromJsonValue(doc, o.doc))
            return std::nullopt;
        o.id = id;
        o.title = strOf(m, "title");
        o.host = strOf(m, "host");
        o.name = strOf(m, "name");
        o.edit = editOf(m);
        o.sent = numberedOf(m, -1);
        return o;
    }
    if (k == QLatin1String("sync?"))
        return Ask{id};
    if (k == QLatin1String("op")) {
        const QJsonValue op = m.value(QLatin1String("op"));
        if (!op.isObject())
            return std::nullopt;
        // Whatever PgWbOp::decode makes of the object is passed on with its number; the message is
        // not refused here on that account.
        return Op{id, PgWbOp::decode(op), numberedOf(m, 0)};
    }
    if (k == QLatin1String("perm"))
        return Perm{id, editOf(m)};
    if (k == QLatin1String("hb"))
        return Beat{id, editOf(m), numberedOf(m, 0)};
    if (k == QLatin1String("close"))
        return Close{id};
    return std::nullopt;
}

QString kindOf(const Message &m)
{
    // Indexed by the variant's position, so the names must stand in the order of Message's
    // alternatives. The assertion below checks the count, not the order. An op gives "wb:op".
    static const char *const kKinds[] = {"open", "sync?", "op", "perm", "hb", "close", "part"};
    static_assert(std::size(kKinds) == std::variant_size_v<Message>);
    return QStringLiteral("wb:") + QLatin1String(kKinds[m.index()]);
}

} // namespace PgWbWire
