/*
 * Keeps the waiting card's texts as one value, so a reset or an edit reaches listeners as a single
 * signal, and an equal value as none.
 */
#include "MtWaitCard.h"

QString MtWaitCard::defaultHeadline()
{
    return QStringLiteral("Please wait, the meeting host will let you in soon.");
}

void MtWaitCard::reset(const QString &topic)
{
    Text fresh;
    fresh.topic = topic.isEmpty() ? QStringLiteral("Tandro meeting") : topic;
    setText(fresh);
}

void MtWaitCard::setText(const Text &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit changed();
}
