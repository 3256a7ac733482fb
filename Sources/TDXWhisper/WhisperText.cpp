#include "WhisperText.h"

#include <vector>

namespace tandro::whisper {

namespace {

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

} // namespace

std::string trimmed(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isTrimmed(text[b]))
        ++b;
    while (e > b && isTrimmed(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string withoutRepeats(const std::string &text)
{
    std::vector<std::string_view> words;
    const std::string_view all(text);
    for (std::size_t i = 0; i < all.size();) {
        if (all[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(all.find(' ', i), all.size());
        words.push_back(all.substr(i, end - i));
        i = end;
    }
    bool changed = false;
    for (std::size_t k = 1; k <= 12; ++k) {
        for (std::size_t i = 0; i + 3 * k <= words.size(); ++i) {
            std::size_t copies = 1;
            while (i + (copies + 1) * k <= words.size()) {
                bool same = true;
                for (std::size_t j = 0; j < k && same; ++j)
                    same = words[i + j] == words[i + copies * k + j];
                if (!same)
                    break;
                ++copies;
            }
            if (copies >= 3) {
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(i + k),
                            words.begin() + static_cast<std::ptrdiff_t>(i + copies * k));
                changed = true;
            }
        }
    }
    if (!changed)
        return text;
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i)
            joined += ' ';
        joined += words[i];
    }
    return joined;
}

bool isInvented(std::string_view text)
{
    if (text.empty())
        return false;
    if ((text.front() == '[' && text.back() == ']') || (text.front() == '(' && text.back() == ')'))
        return true;
    bool meaningful = false;
    for (unsigned char c : text)
        meaningful = meaningful || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80;
    if (!meaningful)
        return true;
    if (text.size() >= 9 && (contains(text, "Amara.org") || contains(text, "amara.org")))
        return true;
    if (text.size() >= 12 && (contains(text, "Subtitles by") || contains(text, "subtitles by")))
        return true;
    // "translation" followed by a translator's name, the engine's usual credit line in Arabic.
    constexpr std::string_view kArabicCredit = "\xd8\xaa\xd8\xb1\xd8\xac\xd9\x85\xd8\xa9 "
                                               "\xd9\x86\xd8\xa7\xd9\x86\xd8\xb3\xd9\x8a";
    static_assert(kArabicCredit.size() == 21);
    return text.size() >= 21 && contains(text, kArabicCredit);
}

std::string withoutPromptEcho(const std::string &text, std::string_view prompt)
{
    if (prompt.empty() || text.empty())
        return text;
    if (prompt.size() < 2 * text.size() && contains(prompt, text))
        return {};
    if (std::string_view(text).starts_with(prompt))
        return trimmed(std::string_view(text).substr(prompt.size()));
    return text;
}

std::string_view promptFor(std::string_view language)
{
    // A greeting and "today's class will read the lesson", in the speaker's language.
    if (language == "ur")
        return "السلام علیکم۔ آج کی کلاس میں ہم سبق پڑھیں گے۔";
    if (language == "ar")
        return "السلام عليكم ورحمة الله. نبدأ درس اليوم.";
    if (language == "hi")
        return "नमस्ते। आज की कक्षा में हम पाठ पढ़ेंगे।";
    return {};
}

} // namespace tandro::whisper
