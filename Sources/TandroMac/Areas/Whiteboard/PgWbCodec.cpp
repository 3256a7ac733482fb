// The board JSON: a fixed-order compact writer and a lenient reader, element ids and the two
// element orders.
#include "PgWb.h"
#include "PgWbShared.h"

#include "PgWbBoardReader.h"
#include "TdxArt.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

using PgWbShared::kCoordLimit;
using PgWbShared::wholeText;

// A value that is not a number gives def, while a number out of range is clamped and does not fall
// back to def. With default 2 and range 0 to 1000, a string gives 2, -5 gives 0 and 4000 gives
// 1000.
double numOr(const QJsonValue &v, double def, double lo, double hi)
{
    if (!v.isDouble())
        return def;
    const double d = v.toDouble();
    if (std::isnan(d) || d < lo)
        return lo;
    return d > hi ? hi : d;
}

// Writes the low 24 bits as six upper-case digits in quotes and drops the top byte, so 0xFF12AB34
// becomes "#12AB34". The buffer has no terminator, hence the explicit length.
void putColor(QString &out, quint32 c)
{
    static const char kHex[] = "0123456789ABCDEF";
    char buf[9] = {'"', '#', 0, 0, 0, 0, 0, 0, '"'};
    for (int i = 0; i < 6; ++i)
        buf[2 + i] = kHex[(c >> (20 - 4 * i)) & 15];
    out += QLatin1String(buf, 9);
}

// Sets v only when it returns true. Taking a full code point keeps a character outside ASCII from
// being cut down to something that looks like a digit.
bool hexDigit(char32_t c, int &v)
{
    if (c >= '0' && c <= '9')
        v = int(c - '0');
    else if (c >= 'a' && c <= 'f')
        v = int(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        v = int(c - 'A' + 10);
    else
        return false;
    return true;
}

} // namespace

namespace PgWb {

// Undefined stands for every failure: too many bytes, malformed JSON, or a top level that is
// neither an object nor an array.
QJsonValue parse(const QByteArray &utf8)
{
    if (utf8.size() > kMaxTextBytes)
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &err);
    if (err.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue parse(const QString &text)
{
    // A text whose UTF-16 length already passes the limit cannot fit it in UTF-8 either.
    if (text.size() > kMaxTextBytes)
        return QJsonValue(QJsonValue::Undefined);
    return parse(text.toUtf8());
}

// Escapes quotes, backslashes and control characters only; all other text, surrogate pairs
// included, goes out as it is.
void putStr(QString &out, const QString &s)
{
    static const char kHex[] = "0123456789abcdef";
    out += QLatin1Char('"');
    // Most texts need no escape at all.
    const bool plain = std::none_of(s.begin(), s.end(), [](QChar ch) {
        // Has to match every character the switch below escapes, or a text would be written raw
        // and break the JSON.
        const char16_t c = ch.unicode();
        return c < 0x20 || c == '"' || c == '\\';
    });
    if (plain) {
        out += s;
        out += QLatin1Char('"');
        return;
    }
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        switch (c) {
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        default:
            if (c < 0x20) {
                out += QLatin1String("\\u00");
                out += QLatin1Char(kHex[c >> 4]);
                out += QLatin1Char(kHex[c & 15]);
            } else {
                out += ch;
            }
        }
    }
    out += QLatin1Char('"');
}

// Writes at most three decimals, without trailing zeros or an exponent, so the same value gives
// the same text everywhere.
void putNum(QString &out, double x)
{
    // JSON has no infinity or NaN, and one such value would make the whole board unreadable.
    if (!std::isfinite(x)) {
        out += QLatin1Char('0');
        return;
    }
    // Keeps the product with 1000 below within the range of a 64-bit integer. Numbers this large
    // lose their fraction.
    if (std::fabs(x) >= 1e12) {
        out += QString::asprintf("%.0f", x);
        return;
    }
    const qint64 n = std::llround(x * 1000.0);
    // Values that round to nothing, such as -0.0002, come out as a plain 0 with no sign.
    if (n == 0) {
        out += QLatin1Char('0');
        return;
    }
    char buf[32];
    // The buffer is filled from its end backwards. For -12.34, n is -12340: the fraction 340 is
    // trimmed to 34, then come the point, 12 and the sign. The longest result is 18 characters.
    int at = 32;
    quint64 u = n < 0 ? quint64(-n) : quint64(n);
    const int frac = int(u % 1000);
    u /= 1000;
    if (frac != 0) {
        const char digits[3] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int len = 3;
        // Needs no lower bound, since a nonzero fraction has at least one nonzero digit.
        while (digits[len - 1] == '0')
            --len;
        for (int i = len - 1; i >= 0; --i)
            buf[--at] = digits[i];
        buf[--at] = '.';
    }
    do {
        buf[--at] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (n < 0)
        buf[--at] = '-';
    out += QLatin1String(buf + at, 32 - at);
}

namespace {

// `all`: every key, defaults included (the stored form); else the keys whose value a reader
// would not take by default anyway, which reads back the same and is half the size.
void writeElement(QString &out, const PgWbElement &e, bool all)
{
    // Holds the defaults the short form leaves out. What a reader fills in for a missing key, such
    // as width 2 or font size 16 in element(), has to equal these, or a short board would read
    // back changed.
    static const PgWbElement fresh;
    // Each key comes with its punctuation: `,"x":`.
    const auto num = [&](const auto &key, double x, double def) {
        if (!all && x == def)
            return;
        // The key arrives as a character array, so its length is known when compiling; the 1 taken
        // off is the terminator.
        out += QLatin1String(key, sizeof(key) - 1);
        putNum(out, x);
    };
    const auto str = [&](const auto &key, const QString &s) {
        if (!all && s.isEmpty())
            return;
        out += QLatin1String(key, sizeof(key) - 1);
        putStr(out, s);
    };
    const auto color = [&](const auto &key, quint32 c, quint32 def) {
        // The top byte is left out of the comparison because putColor() does not write it.
        if (!all && (c & 0xFFFFFF) == def)
            return;
        out += QLatin1String(key, sizeof(key) - 1);
        putColor(out, c);
    };
    out += QLatin1String("{\"id\":");
    putStr(out, e.id);
    out += QLatin1String(",\"k\":\"");
    // The names are indexed by the kind's value, and element() turns a position back into a kind,
    // so the list and the enum must keep the same order.
    out += QLatin1String(PgWbKinds::names[size_t(e.kind)]);
    out += QLatin1Char('"');
    num(",\"x\":", e.x, fresh.x);
    num(",\"y\":", e.y, fresh.y);
    num(",\"w\":", e.w, fresh.w);
    num(",\"h\":", e.h, fresh.h);
    // Points are written as one flat list: (1, 2) and (3, 4) become [1,2,3,4].
    if (all || !e.pts.isEmpty()) {
        out += QLatin1String(",\"pts\":[");
        for (qsizetype i = 0; i < e.pts.size(); ++i) {
            if (i)
                out += QLatin1Char(',');
            putNum(out, e.pts[i].x);
            out += QLatin1Char(',');
            putNum(out, e.pts[i].y);
        }
        out += QLatin1Char(']');
    }
    color(",\"s\":", e.stroke, fresh.stroke);
    color(",\"f\":", e.fill, fresh.fill);
    if (all || e.hasFill)
        out += e.hasFill ? QLatin1String(",\"hf\":true") : QLatin1String(",\"hf\":false");
    num(",\"sw\":", e.width, fresh.width);
    num(",\"o\":", e.opacity, fresh.opacity);
    num(",\"r\":", e.radius, fresh.radius);
    str(",\"t\":", e.text);
    num(",\"fs\":", e.fontSize, fresh.fontSize);
    str(",\"from\":", e.fromId);
    str(",\"to\":", e.toId);
    // Written as an integer and not through putNum(), whose double cannot hold every 64-bit value
    // exactly.
    if (all || e.z != fresh.z) {
        out += QLatin1String(",\"z\":");
        out += QString::number(e.z);
    }
    str(",\"a\":", e.author);
    out += QLatin1Char('}');
}

QString writeBoard(const PgWbDoc &doc, bool all)
{
    QString out;
    // Only an estimate per element that saves regrowing the string; longer texts and point lists
    // still fit, as the string grows.
    out.reserve(64 + doc.elements.size() * (all ? 220 : 110));
    out += QLatin1String("{\"v\":1,\"title\":");
    putStr(out, doc.title);
    out += QLatin1String(",\"bg\":");
    putColor(out, doc.background);
    out += QLatin1String(",\"els\":[");
    for (qsizetype i = 0; i < doc.elements.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        writeElement(out, doc.elements[i], all);
    }
    out += QLatin1String("]}");
    return out;
}

} // namespace

void putElement(QString &out, const PgWbElement &e)
{
    writeElement(out, e, true);
}

void putElementShort(QString &out, const PgWbElement &e)
{
    writeElement(out, e, false);
}

QString toJson(const PgWbDoc &doc)
{
    return writeBoard(doc, true);
}

QString toShortJson(const PgWbDoc &doc)
{
    return writeBoard(doc, false);
}

// Takes a number from 0 to 0xFFFFFF, or 3, 6 or 8 hex digits with or without a leading #. Anything
// else gives nullopt, and the caller chooses the default.
std::optional<quint32> parseColor(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d >= 0 && d <= 16777215.0)
            return quint32(d);
        return std::nullopt;
    }
    if (!v.isString())
        return std::nullopt;
    QString s = v.toString();
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    // Counted in code points, so a surrogate pair is one character and then fails as a digit.
    const QList<uint> chars = s.toUcs4();
    const qsizetype n = chars.size();
    if (n != 3 && n != 6 && n != 8)
        return std::nullopt;
    quint32 out = 0;
    if (n == 3) {
        for (qsizetype i = 0; i < 3; ++i) {
            int d = 0;
            if (!hexDigit(char32_t(chars[i]), d))
                return std::nullopt;
            // Multiplying by 17 doubles a digit, as 8 * 17 is 0x88. So "#F80" reads as 0xFF8800.
            out = (out << 8) | quint32(d * 17);
        }
        return out;
    }
    // Of eight digits only the first six are read; the last two are neither used nor checked.
    for (qsizetype i = 0; i < 6; ++i) {
        int d = 0;
        if (!hexDigit(char32_t(chars[i]), d))
            return std::nullopt;
        out = (out << 4) | quint32(d);
    }
    return out;
}

// Only a missing or empty id and a missing or unknown kind reject an element. Every other bad or
// absent field takes a default or is clamped, so one odd value does not lose the drawing.
std::optional<PgWbElement> element(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;
    const QJsonValue k = o.value(QLatin1String("k"));
    if (!k.isString())
        return std::nullopt;
    const QString kind = k.toString();
    const auto it = std::find_if(PgWbKinds::names.begin(), PgWbKinds::names.end(),
                                 [&](const char *name) { return kind == QLatin1String(name); });
    if (it == PgWbKinds::names.end())
        return std::nullopt;
    PgWbElement e;
    e.id = wholeText(id.toString());
    e.kind = PgWbKind(int(it - PgWbKinds::names.begin()));
    const auto coord = [](const QJsonValue &c) {
        return numOr(c, 0, -kCoordLimit, kCoordLimit);
    };
    e.x = coord(o.value(QLatin1String("x")));
    e.y = coord(o.value(QLatin1String("y")));
    e.w = coord(o.value(QLatin1String("w")));
    e.h = coord(o.value(QLatin1String("h")));
    const QJsonValue pts = o.value(QLatin1String("pts"));
    if (pts.isArray()) {
        const QJsonArray a = pts.toArray();
        e.pts.reserve(a.size() / 2);
        // Steps in pairs and ignores an odd number at the end: [1,2,3] gives one point. A pair
        // with a non-number in it is dropped whole, so the later pairs stay aligned.
        for (qsizetype i = 0; i + 1 < a.size(); i += 2) {
            const QJsonValue px = a.at(i);
            const QJsonValue py = a.at(i + 1);
            if (!px.isDouble() || !py.isDouble())
                continue;
            e.pts.append({coord(px), coord(py)});
        }
    }
    e.stroke = parseColor(o.value(QLatin1String("s"))).value_or(TdxArt::kBoardInk);
    e.fill = parseColor(o.value(QLatin1String("f"))).value_or(0);
    const QJsonValue hf = o.value(QLatin1String("hf"));
    // Accepts a number as well as a bool, with any nonzero number meaning true.
    e.hasFill = hf.isBool() ? hf.toBool() : hf.isDouble() ? hf.toDouble() != 0 : false;
    e.width = numOr(o.value(QLatin1String("sw")), 2, 0, 1000);
    e.opacity = numOr(o.value(QLatin1String("o")), 1, 0, 1);
    e.radius = numOr(o.value(QLatin1String("r")), 0, 0, kCoordLimit);
    e.fontSize = numOr(o.value(QLatin1String("fs")), 16, 0, 2000);
    // Sizes below 1 return to the default and are not raised to 1: -3 is first clamped to 0 and
    // then becomes 16.
    if (e.fontSize < 1)
        e.fontSize = 16;
    const auto str = [&](const char *key) {
        const QJsonValue s = o.value(QLatin1String(key));
        return s.isString() ? wholeText(s.toString()) : QString();
    };
    e.text = str("t");
    e.fromId = str("from");
    e.toId = str("to");
    e.author = str("a");
    const QJsonValue z = o.value(QLatin1String("z"));
    if (z.isDouble() && z.toDouble() > 0) {
        const double d = z.toDouble();
        // Converting a double beyond the 64-bit range is undefined in C++, so the cut lies a
        // little below the maximum of about 1.845e19.
        e.z = d >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(d);
    }
    return e;
}

namespace {

bool readBoard(const QJsonValue &root, PgWbDoc &doc)
{
    if (!root.isObject())
        return false;
    const QJsonObject o = root.toObject();
    const QJsonValue els = o.value(QLatin1String("els"));
    // A missing or null list means an empty board, while any other type fails the read. This is
    // checked before doc is touched, so a failed read leaves it as it was.
    if (!els.isUndefined() && !els.isNull() && !els.isArray())
        return false;
    const QJsonValue title = o.value(QLatin1String("title"));
    doc.title = title.isString() ? wholeText(title.toString()) : PgWbDoc::kUntitled;
    doc.background = parseColor(o.value(QLatin1String("bg"))).value_or(PgWbDoc::kDefaultBackground);
    QList<PgWbElement> list;
    QHash<QString, qsizetype> at;
    if (els.isArray()) {
        const QJsonArray a = els.toArray();
        list.reserve(a.size());
        for (const QJsonValue &item : a) {
            auto e = element(item);
            if (!e)
                continue;
            // A repeated id replaces the earlier element but keeps its place: A, B and a second A
            // give the second A, then B.
            const auto found = at.constFind(e->id);
            if (found != at.constEnd()) {
                list[*found] = std::move(*e);
            } else {
                // The index is taken before the append, when the size equals the new element's
                // position, and the id is read before the element is moved away.
                at.insert(e->id, list.size());
                list.append(std::move(*e));
            }
        }
    }
    doc.elements = std::move(list);
    return true;
}

} // namespace

bool fromJson(const QByteArray &utf8, PgWbDoc &doc)
{
    return PgWbBoardReader::read(utf8, doc);
}

bool fromJson(const QString &text, PgWbDoc &doc)
{
    // Turns down a text that is too long before paying for its conversion; UTF-8 needs at least
    // one byte for each UTF-16 unit.
    if (text.size() > kMaxTextBytes)
        return false;
    return PgWbBoardReader::read(text.toUtf8(), doc);
}

bool fromJsonValue(const QJsonValue &root, PgWbDoc &doc)
{
    return readBoard(root, doc);
}

// Builds "e", the time in milliseconds, a counter and a tag from the user, with time and counter
// in base 36. The counter keeps ids apart when several are made in the same millisecond.
QString newId(const QString &user)
{
    static QMutex idLock;
    static quint64 idCounter = 0;
    static bool started = false;
    quint64 c = 0;
    {
        // The lock covers both the first seeding and the increment, so two threads cannot get the
        // same count.
        QMutexLocker lock(&idLock);
        if (!started) {
            // A random start, a multiple of 256 below 2^24, makes it unlikely that two running
            // programs use the same count in the same millisecond.
            idCounter = quint64(QRandomGenerator::global()->bounded(65536)) * 256;
            started = true;
        }
        c = idCounter++;
    }
    // A clock set before 1970 gives a negative time, which would turn into a huge number when made
    // unsigned.
    const qint64 ms = std::max<qint64>(0, QDateTime::currentMSecsSinceEpoch());
    QString id = QStringLiteral("e") + QString::number(quint64(ms), 36) + QLatin1Char('-') +
                 QString::number(c & 0xFFFFFFFFu, 36);
    QString tag;
    // Keeps up to 12 ASCII letters and digits, so "ab-c 3" becomes "abc3". If nothing is left, the
    // id ends after the counter.
    for (const QChar ch : user) {
        if (tag.size() >= 12)
            break;
        const char16_t u = ch.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            tag += ch;
    }
    if (!tag.isEmpty())
        id += QLatin1Char('-') + tag;
    return id;
}

// Returns indexes into doc.elements, lowest z first. The stable sort leaves equal z in list order:
// z values 5, 1, 5 give 1, 0, 2.
QList<int> zOrder(const PgWbDoc &doc)
{
    QList<int> order(doc.elements.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return doc.elements[a].z < doc.elements[b].z; });
    return order;
}

// Highlighters come before everything else whatever their z, so they lie beneath the other
// elements; within each group z decides. An element with z 1 followed by a highlighter with z 9
// gives 1, 0.
QList<int> drawOrder(const PgWbDoc &doc)
{
    QList<int> order(doc.elements.size());
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](int a, int b) {
        const bool ha = doc.elements[a].kind == PgWbKind::highlighter;
        const bool hb = doc.elements[b].kind == PgWbKind::highlighter;
        if (ha != hb)
            return ha;
        return doc.elements[a].z < doc.elements[b].z;
    };
    // Boards are mostly stored in drawing order already; every frame asks.
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

} // namespace PgWb
