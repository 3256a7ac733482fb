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

QString MeetingId::digits(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (isDigit(c))
            out.append(c);
    }
    return out;
}

bool MeetingId::isTypedId(const QString &text)
{
    for (const QChar c : text) {
        if (!isDigit(c) && !isSeparator(c))
            return false;
    }
    return true;
}

std::optional<QString> MeetingId::parse(const QString &text)
{
    if (!isTypedId(text))
        return std::nullopt;
    const QString out = digits(text);
    if (out.size() != kDigits)
        return std::nullopt;
    return out;
}

QString MeetingId::grouped(const QString &id)
{
    if (id.size() != kDigits)
        return id;
    return id.left(3) + u' ' + id.mid(3, 3) + u' ' + id.mid(6);
}
