#include "ShJoinHint.h"

#include "MeetingId.h"
#include "ShMeetingText.h"

ShJoinHint::ShJoinHint(QObject *parent)
    : QObject(parent)
{
}

QString ShJoinHint::hint(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || ShMeetingText::parseJoinInput(typed).ok())
        return QString();
    if (typed.contains(QLatin1String("/j/")))
        return kNoIdInLink;
    if (typed.contains(u'/') || typed.contains(u':'))
        return kOtherLink;
    if (!MeetingId::isTypedId(typed))
        return kLinkName;
    // Fewer digits: still being typed.
    return MeetingId::digitsOf(typed).size() > MeetingId::kDigits ? kTooManyDigits : QString();
}
