#pragma once
// What the offline assistant knows: its intents (ten fields each), the joins that glue multi-word
// phrases into one token and the synonyms that map a word to its canonical form. Built once.

#include <QList>
#include <QStringList>

class ShHelpBotData
{
public:
    // id, context, keywords, phrases, title, body, steps, action id, action label, follow-ups;
    // web actions carry this build's web origins.
    static QList<QStringList> intents();
    static const QList<QStringList> &joins();
    static const QList<QStringList> &synonyms();
};
