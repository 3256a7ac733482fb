#include "TdxShownText.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>
#include <mutex>

namespace tdx::shown {

namespace {

bool isDirectionControl(char32_t c)
{
    // Bidi_Control: embeddings, overrides, isolates and the direction marks.
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_BIDI_CONTROL);
}

// Walks the UTF-16 text by code point; a lone surrogate comes as itself.
template <typename F> void eachCodePoint(std::u16string_view text, F &&f)
{
    const int32_t n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(text.data(), i, n, c);
        f(c);
    }
}

struct Checker
{
    USpoofChecker *checker = nullptr;
    ~Checker()
    {
        if (checker)
            uspoof_close(checker);
    }
};

// One checker for the process; ICU lets a checker that is not changed any more serve threads at once.
USpoofChecker *spoofChecker()
{
    static Checker one;
    static std::once_flag made;
    std::call_once(made, [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker *c = uspoof_open(&status);
        if (U_SUCCESS(status))
            one.checker = c;
    });
    return one.checker;
}

// `casefold`: NFKC_Casefold, else NFKC. Compatibility forms (full-width letters and brackets,
// ligatures, letter-like symbols) become the characters they stand for.
std::u16string normalized(std::u16string_view text, bool casefold)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *form = casefold ? unorm2_getNFKCCasefoldInstance(&status) : unorm2_getNFKCInstance(&status);
    if (U_FAILURE(status))
        return std::u16string(text);
    const auto *in = reinterpret_cast<const UChar *>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    const int32_t needed = unorm2_normalize(form, in, length, nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::u16string(text);
    std::u16string out(static_cast<size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(form, in, length, reinterpret_cast<UChar *>(out.data()), needed, &status);
    if (U_FAILURE(status))
        return std::u16string(text);
    return out;
}

std::u16string rawSkeleton(std::u16string_view text)
{
    USpoofChecker *checker = spoofChecker();
    if (!checker || text.empty())
        return std::u16string(text);
    UErrorCode status = U_ZERO_ERROR;
    const auto *in = reinterpret_cast<const UChar *>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    const int32_t needed = uspoof_getSkeleton(checker, 0, in, length, nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::u16string(text);
    std::u16string out(static_cast<size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    uspoof_getSkeleton(checker, 0, in, length, reinterpret_cast<UChar *>(out.data()), needed, &status);
    if (U_FAILURE(status))
        return std::u16string(text);
    return out;
}

bool contains(std::u16string_view haystack, std::u16string_view needle)
{
    return haystack.find(needle) != std::u16string_view::npos;
}

} // namespace

bool drawsNothing(char32_t c)
{
    const auto u = static_cast<UChar32>(c);
    // The Braille pattern with no dots is a symbol, not a space, to Unicode, yet draws a blank
    // cell; no property says so.
    return u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_charType(u) == U_FORMAT_CHAR ||
           u_isUWhiteSpace(u) || u_charType(u) == U_SPACE_SEPARATOR || u == 0x2800;
}

Problem problem(std::u16string_view text)
{
    Problem found = Problem::None;
    bool drawn = false;
    eachCodePoint(text, [&](UChar32 c) {
        if (found != Problem::None)
            return;
        if (U_IS_SURROGATE(c)) {
            found = Problem::Broken;
            return;
        }
        const int8_t type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
            found = Problem::Control;
            return;
        }
        if (isDirectionControl(static_cast<char32_t>(c))) {
            found = Problem::Direction;
            return;
        }
        if (!drawsNothing(static_cast<char32_t>(c)))
            drawn = true;
    });
    if (found != Problem::None)
        return found;
    return drawn ? Problem::None : Problem::Empty;
}

std::u16string visible(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    bool gap = false;
    eachCodePoint(text, [&](UChar32 c) {
        if (U_IS_SURROGATE(c))
            return;
        const int8_t type = u_charType(c);
        const bool blank = u_isUWhiteSpace(c) || type == U_SPACE_SEPARATOR || type == U_CONTROL_CHAR || c == 0x2800;
        if (blank) {
            gap = !out.empty();
            return;
        }
        if (drawsNothing(static_cast<char32_t>(c)))
            return;
        if (gap) {
            out.push_back(u' ');
            gap = false;
        }
        char16_t units[2];
        int32_t n = 0;
        U16_APPEND_UNSAFE(units, n, c);
        out.append(units, static_cast<size_t>(n));
    });
    return out;
}

std::u16string skeleton(std::u16string_view text)
{
    // Skeletons keep case, and fold after the skeleton maps a look-alike to its letter (Cyrillic
    // "Н" to "H"): folding first would turn it into a small letter with other look-alikes.
    return rawSkeleton(normalized(rawSkeleton(normalized(visible(text), false)), true));
}

bool passesFor(std::u16string_view name, std::u16string_view other)
{
    const std::u16string a = skeleton(name);
    return !a.empty() && a == skeleton(other);
}

const std::vector<std::u16string> &roleMarks()
{
    // As the meeting's participant list and tiles write them after a name. "(Guest)" is not
    // one: it says less of a name, never more, and the service adds it itself.
    static const std::vector<std::u16string> marks = {u"(Host)",     u"(Co-host)", u"(Cohost)",
                                                      u"(Host, me)", u"(me)",      u"(You)"};
    return marks;
}

const std::vector<std::u16string> &roleNames()
{
    static const std::vector<std::u16string> names = {u"Host", u"Co-host", u"Cohost"};
    return names;
}

bool carriesRoleMark(std::u16string_view name)
{
    // Each bracket's inside too, so "( Host )" and "(Host" + a zero-width space + ")" are caught.
    std::u16string bare;
    for (const char16_t c : skeleton(name))
        if (c != u' ')
            bare.push_back(c);
    for (const std::u16string &mark : roleMarks()) {
        std::u16string want;
        for (const char16_t c : skeleton(mark))
            if (c != u' ')
                want.push_back(c);
        if (contains(bare, want))
            return true;
    }
    return false;
}

bool isRoleName(std::u16string_view name)
{
    for (const std::u16string &role : roleNames())
        if (passesFor(name, role))
            return true;
    return false;
}

} // namespace tdx::shown
