/*
 * Reads a "tandro:" link, or whatever was put in the join field, into a meeting ID and what comes
 * with it. MeetingLink::parse peels the text from the outside in (blanks, quotes, scheme,
 * fragment, query), decodes the pieces and returns either a link or a short reason. findInArgs
 * only picks the argument that starts like a link and does not check the rest of it.
 * JoinInput::read tries parse first, then a "/j/" path, then the bare digits.
 */
#include "MeetingLink.h"

#include "ShText.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr qsizetype kMaxLink = 2048;
// Larger than kMaxLink so that an overlong argument, cut to this size by findInArgs, is still too
// long for parse and is refused rather than read without its tail. The 16 spare characters leave
// room for a few blanks or a quote that parse strips before it measures.
constexpr qsizetype kMaxArg = 2064;
constexpr qsizetype kMaxPwd = 256;
constexpr qsizetype kMaxName = 64;
constexpr qsizetype kMaxSrc = 16;
const QLatin1String kScheme("tandro:");

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
}

// Case-insensitive for ASCII letters only, so no other script can spell the scheme or a key.
bool startsWithAscii(QStringView text, QLatin1String prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        // Only the text is lowered, so the prefix has to be given in lower case; a capital in it
        // would never match.
        if (asciiLower(text[i]) != char16_t(prefix[i].unicode()))
            return false;
    }
    return true;
}

bool equalsAscii(QStringView text, QLatin1String word)
{
    return text.size() == word.size() && startsWithAscii(text, word);
}

int hexValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// %XX escapes, "+" as a space, no control characters, and the bytes must be UTF-8.
std::optional<QString> linkDecode(QStringView text)
{
    const QList<uint> scalars = text.toUcs4();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        if (c == '%') {
            // Both hex digits must be there: in "a%4" the sign is at 1 and 1 + 2 reaches the size
            // of 3, so the text is refused.
            if (i + 2 >= scalars.size())
                return std::nullopt;
            const int hi = hexValue(scalars[i + 1]);
            const int lo = hexValue(scalars[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // Escapes give bytes, not characters: "%C3%A9" adds C3 and A9, which only together
            // make one letter. That is why decoding waits until all bytes are collected.
            bytes.append(char(hi * 16 + lo));
            i += 2;
        } else if (c == '+') {
            bytes.append(' ');
        } else if (c <= 0x1F || c == 0x7F) {
            return std::nullopt;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt; // a lone surrogate is not a scalar
        } else {
            const char32_t one[1] = {c};
            bytes.append(QString::fromUcs4(one, 1).toUtf8());
        }
    }
    // Stateless makes a sequence that breaks off at the end an error; otherwise the decoder would
    // hold it back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

bool isPwdChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    // linkDecode turns a plain "+" into a blank, which is not allowed here, so a plus in a link's
    // passcode has to be written as %2B.
    return u == '+' || u == '-' || u == '.' || u == '/' || u == '=' || u == '_' || u == '~';
}

bool isSrcChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
}

bool isNameSeparator(char32_t c)
{
    // Control characters, the blank, the no-break space and the ideographic space all count as a
    // gap between words.
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x20 || c == 0xA0 || c == 0x3000;
}

bool isInvisibleFormat(char32_t c)
{
    // Zero-width characters, direction marks and the byte order mark. The zero-width joiner is
    // among them, so an emoji joined from several comes apart into its parts.
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

MeetingLink::Parsed reject(const char *why)
{
    return {std::nullopt, QString::fromUtf8(why)};
}

// The text from `from` up to the first of `stops`, or to the end.
QString upTo(const QString &text, qsizetype from, const QString &stops)
{
    qsizetype end = from;
    while (end < text.size() && !stops.contains(text.at(end)))
        ++end;
    return text.mid(from, end - from);
}

// Where the query parameter that key names starts, or -1: "apc=1" is no "pc=".
qsizetype parameterAt(const QString &text, QLatin1String key)
{
    // Moves on by one character after a false hit: in "?apc=1&pc=2" the match at 2 follows an "a"
    // and is skipped, and the one at 7 follows "&" and is returned.
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        if (at > 0 && (text.at(at - 1) == u'?' || text.at(at - 1) == u'&'))
            return at;
    }
    return -1;
}

} // namespace

MeetingLink::Parsed MeetingLink::parse(const QString &raw)
{
    qsizetype begin = 0;
    qsizetype end = raw.size();
    while (begin < end && (raw[begin] == u' ' || raw[begin] == u'\t'))
        ++begin;
    while (end > begin) {
        const QChar c = raw[end - 1];
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            break;
        --end;
    }
    // From here on the pieces are views into raw, which must outlive them; linkDecode makes the
    // first copies.
    QStringView text = QStringView(raw).mid(begin, end - begin);
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        text = text.mid(1, text.size() - 2);

    if (text.isEmpty())
        return reject("empty");
    // Measured before any decoding, so the work below is bounded whatever was passed in.
    if (text.size() > kMaxLink)
        return reject("too long");
    if (!startsWithAscii(text, kScheme))
        return reject("not an tandro: link");
    QStringView rest = text.mid(kScheme.size());

    // The fragment goes first, so a "?" behind the "#" does not start a query.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest = rest.left(hash);
    if (rest.startsWith(u"//"))
        rest = rest.mid(2);

    const qsizetype mark = rest.indexOf(u'?');
    QStringView path = mark >= 0 ? rest.left(mark) : rest;
    const QStringView query = mark >= 0 ? rest.mid(mark + 1) : QStringView();
    // "join/" reads as "join" and "j/1234567890/" as "j/1234567890"; without this the slash left
    // in the ID part would be refused.
    while (path.endsWith(u'/'))
        path.chop(1);

    bool shortForm = false;
    QStringView idPart;
    if (equalsAscii(path, QLatin1String("join"))) {
        shortForm = false;
    } else if (startsWithAscii(path, QLatin1String("j/"))) {
        shortForm = true;
        idPart = path.mid(2);
        if (idPart.isEmpty() || idPart.contains(u'/'))
            return reject("bad /j/ path");
    } else {
        return reject("unknown action (only join and j/<id>)");
    }

    std::optional<QString> queryId, pwd, name, src;
    for (const QStringView piece : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(u'=');
        const QStringView rawKey = eq >= 0 ? piece.left(eq) : piece;
        const QStringView rawValue = eq >= 0 ? piece.mid(eq + 1) : QStringView();
        // Keys are decoded too, so "%69d" is "id". Unknown keys are ignored, yet a broken escape
        // in one still refuses the whole link.
        const std::optional<QString> key = linkDecode(rawKey);
        if (!key)
            return reject("bad %XX in a key");
        const std::optional<QString> value = linkDecode(rawValue);
        if (!value)
            return reject("bad %XX / UTF-8 in a value");
        if (equalsAscii(*key, QLatin1String("id"))) {
            // The first value counts: "id=1&id=2" keeps 1. An empty first value also takes the
            // place, since the optional is then set. "name" and "uname" share one place.
            if (!queryId)
                queryId = *value;
        } else if (equalsAscii(*key, QLatin1String("pwd"))) {
            if (!pwd)
                pwd = *value;
        } else if (equalsAscii(*key, QLatin1String("name")) || equalsAscii(*key, QLatin1String("uname"))) {
            if (!name)
                name = *value;
        } else if (equalsAscii(*key, QLatin1String("src"))) {
            if (!src)
                src = *value;
        }
    }

    QString idText;
    // The short form takes its ID from the path alone; an "id" in its query has no effect.
    if (shortForm) {
        const std::optional<QString> decoded = linkDecode(idPart);
        if (!decoded)
            return reject("bad %XX in the /j/ id");
        idText = *decoded;
    } else {
        if (!queryId)
            return reject("no id");
        idText = *queryId;
    }

    // Uses parse rather than fromDigitsIn, so letters around the digits refuse the link:
    // "123-456-7890" passes, "x1234567890" does not.
    const MeetingId id = MeetingId::parse(idText);
    if (!id.isValid())
        return reject("the id is not a 10-digit Meeting ID");

    const QString passcode = pwd.value_or(QString());
    // A missing passcode is empty and passes. One with a foreign character refuses the link, while
    // an unfit src further down is merely left out.
    if (passcode.size() > kMaxPwd || !std::all_of(passcode.cbegin(), passcode.cend(), isPwdChar))
        return reject("the pwd is not a token");

    MeetingLink link;
    link.id = id;
    link.pwd = passcode;
    link.name = cleanName(name.value_or(QString()));
    const QString tag = src.value_or(QString());
    if (tag.size() <= kMaxSrc && std::all_of(tag.cbegin(), tag.cend(), isSrcChar))
        link.src = tag;
    return {link, QString()};
}

std::optional<QString> MeetingLink::findInArgs(const QStringList &args)
{
    // Starts at 1 because the first argument is the program's own path.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        qsizetype at = 0;
        while (at < arg.size() && (arg[at] == u' ' || arg[at] == u'\t' || arg[at] == u'"'))
            ++at;
        // The blanks and the quote are skipped only for this test; the argument is returned with
        // them, and the first match ends the search.
        if (startsWithAscii(QStringView(arg).mid(at), kScheme))
            return ShText::prefixWithin(arg, kMaxArg);
    }
    return std::nullopt;
}

QString MeetingLink::cleanName(const QString &raw)
{
    QString out;
    bool gap = false;
    // Goes by code points, so a character made of two UTF-16 units is never split.
    for (const char32_t c : raw.toUcs4()) {
        if (isInvisibleFormat(c))
            continue;
        if (isNameSeparator(c)) {
            // A gap is only noted here and written before the next visible character, so none
            // appears at either end: "  Ann \t Lee " becomes "Ann Lee".
            gap = !out.isEmpty();
            continue;
        }
        if (gap) {
            out.append(u' ');
            gap = false;
        }
        const char32_t one[1] = {c};
        out.append(QString::fromUcs4(one, 1));
    }
    if (out.size() <= kMaxName)
        return out;
    out = ShText::prefixWithin(out, kMaxName);
    // The cut can fall right behind a blank that stood between two words.
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

QString MeetingLink::describe() const
{
    // Says only whether a passcode and a name are present, never what they are; the ID and src are
    // spelled out.
    QString text = QStringLiteral("meeting %1, pwd %2, name %3")
                       .arg(id.digits(), pwd.isEmpty() ? QStringLiteral("none") : QStringLiteral("yes"),
                            name.isEmpty() ? QStringLiteral("none") : QStringLiteral("yes"));
    if (!src.isEmpty())
        text += QStringLiteral(", src ") + src;
    return text;
}

JoinInput JoinInput::read(const QString &text)
{
    // A pasted "tandro:" link keeps its passcode, as it does when the desktop hands it over.
    if (const MeetingLink::Parsed app = MeetingLink::parse(text); app.link)
        return {app.link->id, app.link->pwd};
    JoinInput r;
    const qsizetype link = text.indexOf(QLatin1String("/j/"));
    if (link < 0) {
        // Takes the digits out of any text, so "ID: 123 456 7890" works, but one more digit
        // anywhere makes eleven and the ID invalid.
        r.id = MeetingId::fromDigitsIn(text);
        return r;
    }
    // Stops at the query so that its digits do not join the ID: for "/j/1234567890?pwd=55" the 55
    // would make twelve digits.
    r.id = MeetingId::fromDigitsIn(upTo(text, link + 3, QStringLiteral("?#/")));
    // "pc=" is preferred wherever it stands; "pwd=" is looked for only when there is none.
    qsizetype key = parameterAt(text, QLatin1String("pc="));
    qsizetype keyLength = 3;
    if (key < 0) {
        key = parameterAt(text, QLatin1String("pwd="));
        keyLength = 4;
    }
    // The value is taken as written up to the next "&" or "#"; escapes are not decoded as they are
    // in parse.
    if (key >= 0)
        r.pc = upTo(text, key + keyLength, QStringLiteral("&#"));
    return r;
}
