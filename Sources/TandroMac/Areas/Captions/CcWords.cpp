/*
 * Turns caption text into a comparison form and a display form. words() filters each character
 * through dropped() and lowercases the rest, and same() compares two such results, not raw
 * captions.
 */
#include "CcWords.h"

#include "ShText.h"

namespace CcWords {

namespace {

constexpr qsizetype kMaxUnits = 600;

bool dropped(char32_t c)
{
    if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x06D4)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        // Tab and other control white space have no separator category, so they are caught here.
        // Letters, digits and combining marks are kept.
        return QChar::isSpace(c) || c == U'\n' || c == U'\r';
    }
}

} // namespace

QString words(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Walking UCS-4 classifies a surrogate pair as one character.
    for (char32_t c : text.toUcs4())
        if (!dropped(c))
            out += QString::fromUcs4(&c, 1);
    return out.toLower();
}

bool same(const QString &a, const QString &b)
{
    // Phrases of punctuation alone reduce to nothing and must not match each other.
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QString &shorter = a.size() <= b.size() ? a : b;
    const QString &longer = a.size() <= b.size() ? b : a;
    // The minimum length stops short words matching by accident: "yes" is not "yesterday", but
    // "seeyoutomorrow" (14 units) matches "seeyoutomorrowmorning".
    return shorter.size() >= 12 && longer.contains(shorter);
}

QString clean(const QString &text)
{
    return ShText::prefixWithin(text.trimmed(), kMaxUnits);
}

} // namespace CcWords
