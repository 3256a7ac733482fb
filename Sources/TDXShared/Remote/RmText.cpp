#include "RmText.h"

namespace tandro::rm {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

std::u32string Wide(const char *utf8)
{
    std::u32string out;
    if (!utf8)
        return out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        const unsigned char lead = *p;
        int extra = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++p;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++p;
            continue;
        }
        ++p;
        bool broken = false;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80) { // also stops at the terminating NUL
                broken = true;
                break;
            }
            value = (value << 6) | (*p & 0x3F);
            ++p;
        }
        // A character in more bytes than it needs, a surrogate or past the last is no character.
        static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        const bool invalid =
            broken || value < kLeast[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF);
        out.push_back(invalid ? kReplacement : value);
    }
    return out;
}

std::string Narrow(const std::u32string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c <= 0xFFFF) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::size_t Utf8Length(const std::u32string &text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            n += 4; // a surrogate pair counts as one character
            ++i;
        } else if (c <= 0xFFFF)
            n += 3;
        else
            n += 4;
    }
    return n;
}

bool EndsWith(const std::u32string &text, const std::u32string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace tandro::rm
