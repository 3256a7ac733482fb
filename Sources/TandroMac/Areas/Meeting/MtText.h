#pragma once
// Small texts of the meeting.

#include <QString>

namespace MtText {

// The digit characters of a meeting code, in order.
inline QString digits(const QString &code)
{
    QString out;
    for (const QChar c : code) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

} // namespace MtText
