/*
 * Turns typed or pasted text into a ten-digit ID and sets digits in groups for display. Both ways
 * of making a MeetingId end in parse(), so a value holds either exactly ten digits or none. The
 * text helpers also accept nine and eleven digits, or a half-typed ID, and hand back the given
 * text when it does not fit.
 */
#include "MeetingId.h"
#include "MeetingIdText.h"

namespace {

bool isDigit(QChar c)
{
    // Compared with the ASCII range because QChar::isDigit also accepts the digits of other
    // scripts.
    return c >= u'0' && c <= u'9';
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'-';
}

// A blank after the third digit and after the `second` digits that follow, as far as there are any.
QString inGroups(QStringView digits, qsizetype second)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // With second = 3 the blanks go before indexes 3 and 6 ("123 456 7890"), with 4 before 3
        // and 7 ("123 4567 8901").
        if (i == 3 || i == 3 + second)
            out.append(u' ');
        out.append(digits.at(i));
    }
    return out;
}

} // namespace

MeetingId MeetingId::parse(QStringView text)
{
    MeetingId id;
    if (!MeetingIdText::isTypedId(text))
        return id;
    QString digits = MeetingIdText::digitsOf(text);
    if (digits.size() == MeetingId::kDigits)
        id.m_digits = std::move(digits);
    return id;
}

MeetingId MeetingId::fromDigitsIn(QStringView text)
{
    return parse(MeetingIdText::digitsOf(text));
}

QString MeetingId::shown() const
{
    return isValid() ? MeetingIdText::grouped(m_digits) : QString();
}

QString MeetingIdText::digitsOf(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (isDigit(c))
            out.append(c);
    }
    return out;
}

bool MeetingIdText::isTypedId(QStringView text)
{
    for (const QChar c : text) {
        if (!isDigit(c) && !isSeparator(c))
            return false;
    }
    return true;
}

QString MeetingIdText::grouped(const QString &id)
{
    const qsizetype n = id.size();
    // The last test compares lengths: if digitsOf dropped anything, the text holds more than
    // digits and is left alone.
    if (n < MeetingId::kDigits - 1 || n > MeetingId::kDigits + 1 || digitsOf(id).size() != n)
        return id;
    return inGroups(id, n == MeetingId::kDigits + 1 ? 4 : 3);
}

QString MeetingIdText::regrouped(const QString &written)
{
    QString id = written;
    id.remove(u' ');
    id.remove(u'-');
    const QString shown = grouped(id);
    // grouped() returns its input when it cannot group it, so an unchanged text means no ID and
    // the writer's own blanks and dashes stay.
    return shown != id ? shown : written;
}

QString MeetingIdText::groupedAsTyped(const QString &text)
{
    if (!isTypedId(text))
        return text; // links, personal link names, anything with letters
    const QString digits = digitsOf(text);
    return digits.size() > MeetingId::kDigits ? text : inGroups(digits, 3);
}
