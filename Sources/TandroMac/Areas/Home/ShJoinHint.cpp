#include "ShJoinHint.h"

#include "ShMeetingText.h"

ShJoinHint::ShJoinHint(QObject *parent)
    : QObject(parent)
{
}

QString ShJoinHint::hint(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || ShMeetingText::parseJoinInput(typed).ok)
        return QString();
    if (typed.contains(QLatin1String("/j/")))
        return kNoIdInLink;
    if (typed.contains(u'/') || typed.contains(u':'))
        return kOtherLink;
    bool onlyDigits = true;
    for (const QChar c : typed)
        onlyDigits = onlyDigits && ((c >= u'0' && c <= u'9') || c == u' ' || c == u'-');
    if (!onlyDigits)
        return kLinkName;
    // Fewer digits: still being typed.
    return ShMeetingText::onlyDigits(typed).size() > ShMeetingText::kIdDigits ? kTooManyDigits : QString();
}
