#include "MeetingId.h"

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'-';
}

} // namespace

MeetingId MeetingId::parse(QStringView text)
{
    MeetingId id;
    if (!isTypedId(text))
        return id;
    QString digits = digitsOf(text);
    if (digits.size() == kDigits)
        id.m_digits = std::move(digits);
    return id;
}

QString MeetingId::shown() const
{
    return isValid() ? grouped(m_digits) : QString();
}

QString MeetingId::digitsOf(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (isDigit(c))
            out.append(c);
    }
    return out;
}

bool MeetingId::isTypedId(QStringView text)
{
    for (const QChar c : text) {
        if (!isDigit(c) && !isSeparator(c))
            return false;
    }
    return true;
}

QString MeetingId::grouped(const QString &id)
{
    const qsizetype n = id.size();
    if (n < kDigits - 1 || n > kDigits + 1 || digitsOf(id).size() != n)
        return id;
    const qsizetype second = n == kDigits + 1 ? 4 : 3;
    return id.left(3) + u' ' + id.mid(3, second) + u' ' + id.mid(3 + second);
}
