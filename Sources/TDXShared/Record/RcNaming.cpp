/*
 * Builds, cleans, parses and compares the names and paths of recordings, purely as text: nothing
 * here touches the disk or keeps state. Bytes enter through FromUtf8, are handled as whole code
 * points, and leave through ToUtf8 or Put. MeetingFolderName joins a fixed-width date prefix and a
 * cleaned topic, WithCounter makes variants of the result, and ParseFolderName takes such a name
 * apart again. The offsets in the parser and in InfoText depend on the exact layout DatePrefix
 * writes, so these must change together.
 */
#include "RcNaming.h"

namespace tandro::lrec::detail {

namespace {

// Counted in code points: as UTF-8 a name of this length can take up to 480 bytes.
constexpr size_t kMaxName = 120;
// The Unicode replacement character, which stands in for undecodable input.
constexpr char32_t kBad = 0xFFFD;

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// Folds A to Z only; other letters, such as accented ones, still compare by exact code point.
char32_t lowerAscii(char32_t c)
{
    return (c >= U'A' && c <= U'Z') ? c + 32 : c;
}

// Widens byte by byte, so the input must be plain ASCII, as the numbers passed here are.
Text ascii(std::string_view s)
{
    return Text(s.begin(), s.end());
}

// Writes the last two decimal digits: 7 gives "07" and 123 gives "23". v must not be negative,
// since its remainders would not map to digits.
void twoDigits(Text &out, int32_t v)
{
    out.push_back(U'0' + static_cast<char32_t>((v / 10) % 10));
    out.push_back(U'0' + static_cast<char32_t>(v % 10));
}

// The caller must have checked that the range holds digits. At most four are read here, so the sum
// can't overflow.
int32_t number(const Text &s, size_t at, size_t len)
{
    int32_t v = 0;
    for (size_t i = at; i < at + len; ++i)
        v = v * 10 + static_cast<int32_t>(s[i] - U'0');
    return v;
}

} // namespace

// Decodes up to the NUL; null gives an empty text. Malformed input turns into kBad and decoding
// goes on. For the bytes E2 82 AC the lead leaves 0x2, the next byte makes 0x82 and the last
// 0x20AC, the euro sign.
Text FromUtf8(const char *utf8)
{
    Text out;
    if (!utf8)
        return out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        const unsigned char b = *p;
        int more = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++p;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            cp = b & 0x07;
        } else {
            out.push_back(kBad);
            ++p;
            continue;
        }
        ++p;
        bool broken = false;
        for (int i = 0; i < more; ++i) {
            // The offending byte is not consumed and is decoded next on its own: C3 41 gives kBad,
            // then "A". The closing NUL fails this test as well, so a cut-off sequence never reads
            // past the end.
            if ((*p & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        // A character in more bytes than it needs is no character: an overlong NUL or slash
        // must not become one.
        static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        // Also refuses surrogates and values above the Unicode range, which the bit patterns alone
        // would let through.
        if (broken || cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kBad;
        out.push_back(cp);
    }
    return out;
}

// The inverse of FromUtf8 for valid code points: 0x20AC becomes E2 82 AC. The reserve is only the
// minimum, one byte per code point.
std::string ToUtf8(const Text &text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

int Put(const Text &text, char *out, size_t size)
{
    if (!out || size == 0)
        return -1;
    const std::string bytes = ToUtf8(text);
    // Five bytes need a size of 6. A text that doesn't fit is not cut, which could split a
    // character; the buffer becomes an empty string. The second limit keeps the count within int.
    if (bytes.size() + 1 > size || bytes.size() > 0x7FFFFFFF) {
        out[0] = '\0';
        return -1;
    }
    bytes.copy(out, bytes.size());
    out[bytes.size()] = '\0';
    return static_cast<int>(bytes.size());
}

// Trailing dots go as well as blanks, because Windows drops them from the end of a folder name and
// the stored name would then differ. Leading dots stay: " .a. " gives ".a".
Text TrimName(const Text &s)
{
    size_t b = 0;
    while (b < s.size() && (s[b] == U' ' || s[b] == U'\t'))
        ++b;
    size_t e = s.size();
    while (e > b && (s[e - 1] == U' ' || s[e - 1] == U'\t' || s[e - 1] == U'.'))
        --e;
    return s.substr(b, e - b);
}

// Each control character becomes a space, so a value can't start a new line in InfoText. Inner
// runs keep their length: "a\r\nb" ends up with two spaces.
Text OneLine(const Text &s)
{
    Text t = s;
    for (char32_t &c : t)
        if (c <= 0x20)
            c = U' ';
    size_t b = t.find_first_not_of(U' ');
    if (b == Text::npos)
        return {};
    size_t e = t.find_last_not_of(U' ');
    return t.substr(b, e - b + 1);
}

// Removes control characters and those Windows forbids in names. They are dropped before the test
// for a double space, so "a : b" becomes "a b" and not "a  b".
Text SanitizeTopic(const Text &s)
{
    static constexpr std::u32string_view kDropped = U"\"*/:<>?\\|";
    Text out;
    for (char32_t c : s) {
        if (c < 0x20 || kDropped.find(c) != std::u32string_view::npos)
            continue;
        if (c == U' ' && !out.empty() && out.back() == U' ')
            continue;
        out.push_back(c);
    }
    return TrimName(out);
}

// Gives 19 characters for years 0 to 9999, such as "2030-01-02 09.05.07". The time uses dots
// because a colon is not allowed in a Windows file name.
Text DatePrefix(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    Text out;
    twoDigits(out, year / 100);
    twoDigits(out, year % 100);
    out.push_back(U'-');
    twoDigits(out, month);
    out.push_back(U'-');
    twoDigits(out, day);
    out.push_back(U' ');
    twoDigits(out, hour);
    out.push_back(U'.');
    twoDigits(out, minute);
    out.push_back(U'.');
    twoDigits(out, second);
    return out;
}

bool EndsWithNoCase(const Text &text, std::u32string_view suffix)
{
    // Must come first, or the subtraction below would wrap around.
    if (text.size() < suffix.size())
        return false;
    const size_t at = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (lowerAscii(text[at + i]) != lowerAscii(suffix[i]))
            return false;
    return true;
}

Text MeetingFolderName(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                       const Text &topic)
{
    Text t = SanitizeTopic(topic);
    if (t.empty())
        t = U"Tandro Meeting";
    Text name = DatePrefix(year, month, day, hour, minute, second) + U" " + t;
    // The date and its space take 20 characters, which leaves 100 for the topic. The cut may land
    // just after a space or dot, hence the second trim.
    if (name.size() > kMaxName)
        name = TrimName(name.substr(0, kMaxName));
    return name;
}

Text WithCounter(const Text &name, int32_t n)
{
    if (n <= 1)
        return name;
    const Text suffix = U" (" + ascii(std::to_string(n)) + U")";
    Text base = name;
    // Shortens the name and never the counter, so different numbers can't collapse into one name.
    // A name of 120 with n = 2 is cut to 116 before the four characters of " (2)".
    if (base.size() + suffix.size() > kMaxName)
        base = TrimName(base.substr(0, kMaxName - suffix.size()));
    return base + suffix;
}

FolderNameParts ParseFolderName(const Text &name)
{
    FolderNameParts p;
    // Stays the whole name if any test below fails. After a failed range test the number fields
    // are already filled, so only ok tells whether they count.
    p.topic = name;
    static constexpr std::u32string_view kShape = U"dddd-dd-dd dd.dd.dd";
    if (name.size() < kShape.size())
        return p;
    for (size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == U'd' ? !isDigit(name[i]) : name[i] != kShape[i])
            return p;
    }
    p.year = number(name, 0, 4);
    p.month = number(name, 5, 2);
    p.day = number(name, 8, 2);
    p.hour = number(name, 11, 2);
    p.minute = number(name, 14, 2);
    p.second = number(name, 17, 2);
    // Checks ranges and not the calendar: day 31 passes in every month, and second 60 is accepted.
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour > 23 || p.minute > 59 || p.second > 60)
        return p;
    // The prefix must end the name or be followed by a space, so "2030-01-02 09.05.07x" is not a
    // match.
    if (name.size() > kShape.size() && name[kShape.size()] != U' ')
        return p;
    p.topic = name.size() > kShape.size() ? TrimName(name.substr(kShape.size() + 1)) : Text();
    p.ok = true;
    return p;
}

Text VideoName(int32_t n)
{
    return U"video" + ascii(std::to_string(n)) + U".mp4";
}

int32_t VideoNumber(const Text &name)
{
    // "video" and ".mp4" take 9 characters, so 10 to 15 leaves one to six digits, too few to
    // overflow. "Video12.MP4" gives 12; 0 means that the name doesn't match.
    if (name.size() < 10 || name.size() > 15 || !EndsWithNoCase(name, U".mp4"))
        return 0;
    static constexpr std::u32string_view kHead = U"video";
    for (size_t i = 0; i < kHead.size(); ++i)
        if (lowerAscii(name[i]) != kHead[i])
            return 0;
    int32_t v = 0;
    for (size_t i = kHead.size(); i < name.size() - 4; ++i) {
        if (!isDigit(name[i]))
            return 0;
        v = v * 10 + static_cast<int32_t>(name[i] - U'0');
    }
    return v;
}

Text InfoText(const Text &topic, const Text &meetingId, int32_t year, int32_t month, int32_t day, int32_t hour,
              int32_t minute, int32_t second)
{
    const Text t = OneLine(topic);
    const Text id = OneLine(meetingId);
    Text when = DatePrefix(year, month, day, hour, minute, second);
    // Positions 13 and 16 are the two dots of the time, and this text is not a file name, so
    // colons can be used.
    when[13] = U':';
    when[16] = U':';
    return U"Topic: " + (t.empty() ? Text(U"-") : t) + U"\r\n" + U"Meeting ID: " + (id.empty() ? Text(U"-") : id) +
           U"\r\n" + U"Recording started: " + when + U" (this computer's time)\r\n" +
           U"Recorded with: Tandro for Windows - Record on this computer\r\n";
}

std::vector<Text> SplitRoots(const Text &list)
{
    std::vector<Text> out;
    size_t from = 0;
    // Runs once more when from equals the size, as after a closing bar; the empty piece found
    // there is dropped. "a||b|" gives a and b.
    while (from <= list.size()) {
        size_t bar = list.find(U'|', from);
        if (bar == Text::npos)
            bar = list.size();
        Text piece = OneLine(list.substr(from, bar - from));
        if (!piece.empty())
            out.push_back(std::move(piece));
        from = bar + 1;
    }
    return out;
}

// Puts the new root first and drops its older duplicate: adding B to A, B, C gives B, A, C. A root
// with a bar is refused, since SplitRoots would cut it in two. The new root is kept even when max
// is 0.
std::vector<Text> AddRoot(const std::vector<Text> &roots, const Text &root, size_t max)
{
    const Text fresh = OneLine(root);
    if (fresh.empty() || fresh.find(U'|') != Text::npos)
        return roots;
    std::vector<Text> out{fresh};
    for (const Text &r : roots) {
        if (out.size() >= max)
            break;
        if (r.empty() || SamePath(r, fresh))
            continue;
        out.push_back(r);
    }
    return out;
}

// Compares spelling only, without asking the file system: "C:/Rec/" equals "c:\rec".
bool SamePath(const Text &a, const Text &b)
{
    auto key = [](const Text &p) {
        Text k = p;
        for (char32_t &c : k)
            c = c == U'/' ? U'\\' : lowerAscii(c);
        // Stops at three characters so that a drive root such as "C:\" keeps its backslash and
        // doesn't become "C:".
        while (k.size() > 3 && k.back() == U'\\')
            k.pop_back();
        return k;
    };
    return key(a) == key(b);
}

// Takes the first character of the first two words and stops at a parenthesis: "team room (guest)"
// gives "TR". Only a to z are raised to capitals.
Text Initials(const Text &name)
{
    Text out;
    bool atWord = true;
    for (char32_t c : name) {
        if (c == U'(')
            break;
        if (c == U' ') {
            atWord = true;
            continue;
        }
        if (atWord && out.size() < 2)
            out.push_back((c >= U'a' && c <= U'z') ? c - 32 : c);
        atWord = false;
    }
    return out.empty() ? Text(U"?") : out;
}

} // namespace tandro::lrec::detail
