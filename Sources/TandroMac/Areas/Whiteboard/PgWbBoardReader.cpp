/*
 * Parses board JSON in one forward pass over the bytes and fills a PgWbDoc directly. The cursor
 * m_p moves towards m_end; each reading method takes its part of the grammar there and returns
 * false on malformed text, which ends the whole read. Scalars land in a Val that remembers its
 * JSON type, so a wrong type becomes a default later instead of failing the board. board() walks
 * the top object, elements() its "els" array and element() one item of it. The caller's document
 * is assigned only once the whole text has been accepted.
 */
#include "PgWbBoardReader.h"
#include "PgWbShared.h"

#include "PgWb.h"
#include "TdxArt.h"
#include "TdxHex.h"

#include <QHash>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// skip() recurses once for each nested array or object, so this bounds the stack a deeply nested
// text can take.
constexpr int kMaxDepth = 1024;
using PgWbShared::kCoordLimit;
using PgWbShared::wholeText;

// One scalar as the element rules read it; composite values only say what they were.
struct Val
{
    // Missing stays when a key never appeared. The conversions treat it like a wrong type and give
    // the default.
    enum Type { Missing, Null, Bool, Num, Str, Composite } type = Missing;
    bool b = false;
    double num = 0;
    QString str;
};

// Serves for one text. It holds pointers into the caller's bytes, which must outlive it, and a
// failed read does not put the cursor back.
class Reader
{
public:
    explicit Reader(QByteArrayView text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    {
        // A byte order mark is not part of the text.
        if (text.size() >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            m_p += 3;
    }

    bool board(PgWbDoc &out)
    {
        ws();
        if (!eat('{'))
            return false;
        // A copy, so a failure leaves `out` as it was and any field not assigned below keeps the
        // caller's value.
        PgWbDoc doc = out;
        Val title, bg;
        bool elsSeen = false;
        bool elsBad = false;
        QList<PgWbElement> els;
        const bool read = items('}', [&] {
            QByteArray buf;
            QByteArrayView key;
            if (!memberKey(buf, key))
                return false;
            if (key == "els") {
                // A repeated "els" starts afresh, so the last one decides: an array followed by
                // null gives an empty board.
                els.clear();
                elsSeen = elsBad = false;
                if (peek('[')) {
                    if (!elements(els))
                        return false;
                    elsSeen = true;
                } else {
                    Val v;
                    if (!value(v, 1))
                        return false;
                    // Null counts as no elements; any other non-array makes this no board. The
                    // verdict waits for the end, because a later "els" may still replace this one.
                    elsBad = v.type != Val::Null;
                }
            } else if (key == "title") {
                title = Val{};
                if (!value(title, 1))
                    return false;
            } else if (key == "bg") {
                bg = Val{};
                if (!value(bg, 1))
                    return false;
            } else if (!skip(1)) {
                return false;
            }
            return true;
        });
        if (!read)
            return false;
        ws();
        // Anything but white space after the closing brace is refused too, so `{} x` fails.
        if (m_p != m_end || elsBad)
            return false;
        // A null, numeric or missing title becomes the untitled one, while an empty string is
        // kept.
        doc.title = title.type == Val::Str ? title.str : PgWbDoc::kUntitled;
        doc.background = color(bg).value_or(PgWbDoc::kDefaultBackground);
        doc.elements = elsSeen ? std::move(els) : QList<PgWbElement>{};
        out = std::move(doc);
        return true;
    }

private:
    void ws()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    bool peek(char c) const { return m_p != m_end && *m_p == c; }
    // Moves the cursor only when `c` is next, so failed tries can be chained as alternatives.
    bool eat(char c)
    {
        if (!peek(c))
            return false;
        ++m_p;
        return true;
    }
    // The items of an array or object whose opening bracket is read, up to its closing one:
    // `item` reads each, and false from it spoils the text.
    template <typename Item>
    bool items(char close, Item &&item)
    {
        for (bool first = true;; first = false) {
            ws();
            if (eat(close))
                return true;
            // After a comma an item must follow; the bracket is not looked for again. So `[1,]`
            // fails, because the item reader meets `]`.
            if (!first && !(eat(',') && (ws(), true)))
                return false;
            if (!item())
                return false;
        }
    }
    // An object member's key and its colon, up to its value.
    bool memberKey(QByteArray &buf, QByteArrayView &key)
    {
        if (!this->key(buf, key) || (ws(), !eat(':')))
            return false;
        ws();
        return true;
    }
    // Moves the cursor only on a full match. What follows is not looked at here: in `truex` the x
    // fails later, where a comma or closing bracket is expected.
    bool word(const char *w)
    {
        const char *q = m_p;
        for (; *w; ++w, ++q) {
            if (q == m_end || *q != *w)
                return false;
        }
        m_p = q;
        return true;
    }

    // A string at the cursor; `out` may be null to only check it.
    bool string(QString *out)
    {
        if (!eat('"'))
            return false;
        // The first pass finds the closing quote and notes what the text contains; only a text
        // with escapes needs the second pass below.
        const char *start = m_p;
        bool escaped = false, wide = false;
        while (m_p != m_end && *m_p != '"') {
            const uchar c = uchar(*m_p);
            if (c < 0x20)
                return false;
            if (c >= 0x80)
                wide = true;
            // The byte after a backslash is stepped over with it, so an escaped quote does not end
            // the string. Whether the escape is a valid one is left to the second pass.
            if (c == '\\') {
                escaped = true;
                if (++m_p == m_end)
                    return false;
            }
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        const char *stop = m_p++;
        // Bytes beyond ASCII are decoded as a whole even when `out` is null or escapes follow,
        // because invalid UTF-8 must fail the text in either case.
        if (wide) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString checked = utf8.decode(QByteArrayView(start, stop - start));
            if (utf8.hasError())
                return false;
            if (!escaped) {
                if (out)
                    *out = checked;
                return true;
            }
        } else if (!escaped) {
            // Only ASCII is left here, where Latin-1 and UTF-8 agree, so no decoder is needed.
            if (out)
                *out = QString::fromLatin1(start, stop - start);
            return true;
        }
        QString text;
        text.reserve(stop - start);
        // The JSON tree's reader, which reads the live operations, keeps every U+FEFF of a text
        // with escapes (it drops only one that starts a text without any, as the decode above
        // does): so does this, where a decoder's default would drop one at the start of every run.
        QStringDecoder runs(QStringDecoder::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        // Copies each stretch without a backslash in one go, then adds one UTF-16 unit for the
        // escape that ends it.
        const char *q = start;
        while (q < stop) {
            const char *run = q;
            while (q < stop && *q != '\\')
                ++q;
            if (q > run)
                text += runs.decode(QByteArrayView(run, q - run));
            if (q >= stop)
                break;
            // There is a byte to read after the backslash: the first pass stepped over the two as
            // a pair, so the closing quote cannot lie between them.
            ++q;
            switch (*q++) {
            case '"':
                text += QLatin1Char('"');
                break;
            case '\\':
                text += QLatin1Char('\\');
                break;
            case '/':
                text += QLatin1Char('/');
                break;
            case 'b':
                text += QLatin1Char('\b');
                break;
            case 'f':
                text += QLatin1Char('\f');
                break;
            case 'n':
                text += QLatin1Char('\n');
                break;
            case 'r':
                text += QLatin1Char('\r');
                break;
            case 't':
                text += QLatin1Char('\t');
                break;
            case 'u': {
                if (stop - q < 4)
                    return false;
                int u = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigitValue(q[i]);
                    if (d < 0)
                        return false;
                    u = u * 16 + d;
                }
                q += 4;
                text += QChar(char16_t(u));
                break;
            }
            default:
                return false;
            }
        }
        if (out)
            *out = wholeText(std::move(text));
        return true;
    }

    // A member's name as UTF-8 bytes; escapes are rare in names, so `buf` holds them only then.
    bool key(QByteArray &buf, QByteArrayView &out)
    {
        const char *start = m_p + 1;
        if (!peek('"'))
            return false;
        // A plain ASCII name is viewed in place, without a copy. An escape, a wide byte or a
        // control character leaves the cursor where it was, and string() then decodes or refuses
        // the name. `out` points into the text or into `buf`, so `buf` must live as long as the
        // key is used.
        const char *q = start;
        while (q != m_end && *q != '"' && *q != '\\' && uchar(*q) >= 0x20 && uchar(*q) < 0x80)
            ++q;
        if (q != m_end && *q == '"') {
            out = QByteArrayView(start, q - start);
            m_p = q + 1;
            return true;
        }
        QString text;
        if (!string(&text))
            return false;
        buf = text.toUtf8();
        out = buf;
        return true;
    }

    // Checks the JSON grammar by hand before converting, because from_chars also takes texts JSON
    // forbids, such as `01`, `1.` or `inf`.
    bool number(double &out)
    {
        const char *start = m_p;
        eat('-');
        // A leading zero stands alone: in `01` the 1 is left over, and the caller fails when it
        // finds no comma or closing bracket.
        if (eat('0')) {
        } else if (m_p != m_end && *m_p >= '1' && *m_p <= '9') {
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        } else {
            return false;
        }
        const auto digits = [this] {
            const char *d = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p > d;
        };
        if (eat('.') && !digits())
            return false;
        if (eat('e') || eat('E')) {
            if (!eat('+'))
                eat('-');
            if (!digits())
                return false;
        }
        const auto [end, ec] = std::from_chars(start, m_p, out);
        if (ec == std::errc::result_out_of_range) {
            // Too small to tell from zero is zero; too large is not a number we can hold.
            const std::string_view text(start, size_t(m_p - start));
            // The sign of the exponent tells the two range errors apart: 1e-400 is read as 0,
            // while 1e400 fails the read.
            const size_t e = text.find_first_of("eE");
            if (e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '-')
                return false;
            out = 0;
            return true;
        }
        return ec == std::errc() && end == m_p;
    }

    // Picks the kind of value by its first byte. The type is set before the rest is read, so `v`
    // means nothing when this returns false. Arrays and objects are checked and dropped, leaving
    // only Composite behind.
    bool value(Val &v, int depth)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            v.type = Val::Str;
            return string(&v.str);
        case 't':
            v.type = Val::Bool;
            v.b = true;
            return word("true");
        case 'f':
            v.type = Val::Bool;
            v.b = false;
            return word("false");
        case 'n':
            v.type = Val::Null;
            return word("null");
        case '{':
        case '[':
            v.type = Val::Composite;
            return skip(depth);
        default:
            // Any other byte is tried as a number, so a stray letter or closing bracket fails
            // there.
            v.type = Val::Num;
            return number(v.num);
        }
    }

    // Checks a value and passes over it without keeping it. It and value() call each other:
    // value() sends arrays and objects here, and this sends scalars back.
    bool skip(int depth)
    {
        if (depth > kMaxDepth || m_p == m_end)
            return false;
        const char open = *m_p;
        if (open != '{' && open != '[') {
            Val v;
            return value(v, depth);
        }
        ++m_p;
        const char close = open == '{' ? '}' : ']';
        return items(close, [&] {
            if (open == '{') {
                if (!string(nullptr) || (ws(), !eat(':')))
                    return false;
                ws();
            }
            return skip(depth + 1);
        });
    }

    // Clamps a number into [lo, hi]; any other type gives `def`. With 16, 0 and 2000, as for font
    // sizes, 5000 gives 2000, -3 gives 0 and the string "20" gives 16.
    static double numOr(const Val &v, double def, double lo, double hi)
    {
        if (v.type != Val::Num)
            return def;
        if (std::isnan(v.num) || v.num < lo)
            return lo;
        return v.num > hi ? hi : v.num;
    }

    // Only numbers and strings are offered to parseColor(); the other types give no value, so the
    // caller's default applies.
    static std::optional<quint32> color(const Val &v)
    {
        if (v.type == Val::Num)
            return PgWb::parseColor(QJsonValue(v.num));
        if (v.type == Val::Str)
            return PgWb::parseColor(QJsonValue(v.str));
        return std::nullopt;
    }

    // The points: pairs of numbers; any other item spoils its pair.
    bool points(QList<PgWbPt> &out, bool &isArray)
    {
        // Reset on each call, so with a repeated "pts" the last value decides. One that is not an
        // array is only checked for syntax, and the caller then ignores the points.
        isArray = false;
        if (!peek('[')) {
            Val v;
            return value(v, 2);
        }
        isArray = true;
        ++m_p;
        out.clear();
        bool haveX = false, xOk = false;
        double x = 0;
        return items(']', [&] {
            Val item;
            if (!value(item, 3))
                return false;
            const bool ok = item.type == Val::Num;
            // Items are taken by turns as x and y, and a bad one still uses up its turn, which
            // keeps later pairs in step: [1, 2, "a", 4, 5, 6] gives (1, 2) and (5, 6). A last x
            // without a y is dropped.
            if (!haveX) {
                haveX = true;
                xOk = ok;
                x = item.num;
                return true;
            }
            haveX = false;
            if (xOk && ok) {
                Val vx{Val::Num, false, x, {}}, vy{Val::Num, false, item.num, {}};
                out.append({numOr(vx, 0, -kCoordLimit, kCoordLimit), numOr(vy, 0, -kCoordLimit, kCoordLimit)});
            }
            return true;
        });
    }

    // One item of "els": an element, or nothing when it is not a usable one.
    bool element(std::optional<PgWbElement> &out)
    {
        // False is kept for broken JSON. An item that is valid but unusable returns true with
        // `out` empty, so elements() leaves it out and the rest of the board still loads.
        out.reset();
        if (!peek('{')) {
            Val v;
            return value(v, 2);
        }
        ++m_p;
        Val id, k, x, y, w, h, st, f, hf, sw, op, r, t, fs, from, to, z, a;
        QList<PgWbPt> pts;
        bool ptsArray = false;
        const bool read = items('}', [&] {
            QByteArray buf;
            QByteArrayView key;
            if (!memberKey(buf, key))
                return false;
            if (key == "pts")
                return points(pts, ptsArray);
            Val *slot = nullptr;
            if (key.size() == 1) {
                switch (key[0]) {
                case 'k':
                    slot = &k;
                    break;
                case 'x':
                    slot = &x;
                    break;
                case 'y':
                    slot = &y;
                    break;
                case 'w':
                    slot = &w;
                    break;
                case 'h':
                    slot = &h;
                    break;
                case 's':
                    slot = &st;
                    break;
                case 'f':
                    slot = &f;
                    break;
                case 'o':
                    slot = &op;
                    break;
                case 'r':
                    slot = &r;
                    break;
                case 't':
                    slot = &t;
                    break;
                case 'z':
                    slot = &z;
                    break;
                case 'a':
                    slot = &a;
                    break;
                default:
                    break;
                }
            } else if (key == "id") {
                slot = &id;
            } else if (key == "hf") {
                slot = &hf;
            } else if (key == "sw") {
                slot = &sw;
            } else if (key == "fs") {
                slot = &fs;
            } else if (key == "to") {
                slot = &to;
            } else if (key == "from") {
                slot = &from;
            }
            // The value of an unknown key must be read as well, or the cursor would not reach the
            // next member.
            Val scratch;
            // A repeated key counts with its last value.
            if (slot)
                *slot = Val{};
            return value(slot ? *slot : scratch, 2);
        });
        if (!read)
            return false;
        // Judged only after the whole object is read, because keys come in any order and the
        // cursor must be past the item even when it is dropped.
        if (id.type != Val::Str || id.str.isEmpty() || k.type != Val::Str)
            return true;
        const auto named = std::find_if(PgWbKinds::names.begin(), PgWbKinds::names.end(),
                                        [&](const char *name) { return k.str == QLatin1String(name); });
        if (named == PgWbKinds::names.end())
            return true;
        PgWbElement e;
        e.id = id.str;
        // The position in `names` becomes the enum value, so the two must keep the same order.
        e.kind = PgWbKind(int(named - PgWbKinds::names.begin()));
        e.x = numOr(x, 0, -kCoordLimit, kCoordLimit);
        e.y = numOr(y, 0, -kCoordLimit, kCoordLimit);
        // Widths and heights may be negative, within the same limits as positions.
        e.w = numOr(w, 0, -kCoordLimit, kCoordLimit);
        e.h = numOr(h, 0, -kCoordLimit, kCoordLimit);
        if (ptsArray)
            e.pts = std::move(pts);
        e.stroke = color(st).value_or(TdxArt::kBoardInk);
        e.fill = color(f).value_or(0);
        // Numbers are taken as well: 0 is false and any other true. The string "true" counts as
        // false.
        e.hasFill = hf.type == Val::Bool ? hf.b : hf.type == Val::Num ? hf.num != 0 : false;
        e.width = numOr(sw, 2, 0, 1000);
        e.opacity = numOr(op, 1, 0, 1);
        e.radius = numOr(r, 0, 0, kCoordLimit);
        e.fontSize = numOr(fs, 16, 0, 2000);
        // Sizes under 1 go back to the default instead of being raised to 1: 0.5 gives 16, and so
        // does -3, which numOr() has clamped to 0.
        if (e.fontSize < 1)
            e.fontSize = 16;
        e.text = t.type == Val::Str ? t.str : QString();
        e.fromId = from.type == Val::Str ? from.str : QString();
        e.toId = to.type == Val::Str ? to.str : QString();
        e.author = a.type == Val::Str ? a.str : QString();
        // Converting a double past the range of quint64 is undefined, so values from 1.8e19, a
        // little under 2^64, are pinned to the maximum. Fractions are cut, 2.7 to 2; zero,
        // negative and non-numeric values leave the element's initial z.
        if (z.type == Val::Num && z.num > 0)
            e.z = z.num >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(z.num);
        out = std::move(e);
        return true;
    }

    // The opening bracket must be at the cursor, as board() has made sure. `at` maps each id to
    // its place in `out`, which keeps ids unique: a later element replaces the earlier one where
    // it stood, so a, b, a gives the second a, then b.
    bool elements(QList<PgWbElement> &out)
    {
        ++m_p;
        QHash<QString, qsizetype> at;
        return items(']', [&] {
            std::optional<PgWbElement> e;
            if (!element(e))
                return false;
            if (!e)
                return true;
            const auto found = at.constFind(e->id);
            if (found != at.constEnd()) {
                out[*found] = std::move(*e);
            } else {
                // Must come before the append: size() is still the new element's index here, and
                // the move may leave the id empty.
                at.insert(e->id, out.size());
                out.append(std::move(*e));
            }
            return true;
        });
    }

    // The next unread byte. It has to be compared with m_end before it is read, since a byte view
    // need not end in a zero.
    const char *m_p;
    const char *m_end;
};

} // namespace

namespace PgWbBoardReader {

// Tests the size before any parsing; a text of exactly kMaxTextBytes still passes.
bool read(QByteArrayView utf8, PgWbDoc &doc)
{
    if (utf8.size() > PgWb::kMaxTextBytes)
        return false;
    return Reader(utf8).board(doc);
}

} // namespace PgWbBoardReader
