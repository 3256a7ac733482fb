/*
 * Sorts the typed text into joinable, not joinable with a reason, or unfinished, and keeps the
 * result with the text.
 */
#include "ShJoinHint.h"

#include "MeetingId.h"
#include "MeetingIdText.h"
#include "MeetingLink.h"

ShJoinHint::ShJoinHint(QObject *parent)
    : QObject(parent)
{
}

ShJoinHint::Reading ShJoinHint::read(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    if (JoinInput::read(typed).ok())
        return {true, QString()};
    // Must come before the test for a plain slash, which would match these links too and give them
    // the wrong hint.
    if (typed.contains(QLatin1String("/j/")))
        return {false, kNoIdInLink};
    if (typed.contains(u'/') || typed.contains(u':'))
        return {false, kOtherLink};
    if (!MeetingIdText::isTypedId(typed))
        return {false, kLinkName};
    // Fewer digits: still being typed.
    return {false, MeetingIdText::digitsOf(typed).size() > MeetingId::kDigits ? kTooManyDigits : QString()};
}

void ShJoinHint::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Updated before the signal, because text, ok and hint share it and are read together.
    m_reading = read(text);
    emit changed();
}
