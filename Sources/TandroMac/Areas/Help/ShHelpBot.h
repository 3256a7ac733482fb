#pragma once
// The assistant's offline matcher: a question becomes canonical tokens (joins, stop words,
// synonyms, stems, a bounded fuzzy correction) that are scored against every intent. Pure after
// its index is built once; callable from any thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ShHelpAnswer
{
    QString title;
    QString body;
    QStringList steps;
    QString actionId;
    QString actionLabel;
    QStringList followUps;
    float score = 0;

    bool isEmpty() const { return title.isEmpty() && body.isEmpty() && steps.isEmpty(); }
};

class ShHelpBot
{
public:
    static ShHelpAnswer ask(const QString &question, const QString &context);
    static QStringList suggestions(const QString &context);
    // A question about the user's own agenda, meetings or tasks ("when is my next class"), which
    // only the service's data answers; a how-to about them ("how do I schedule a class") is not.
    static bool aboutOwnData(const QString &question);

    // Exposed for tests: the matcher's view of a question, and its bounded distance.
    static QStringList tokens(const QString &question);
    static int editDistance(const QByteArray &a, const QByteArray &b, int max);
    // The id of the intent that answers, or empty for the fallback.
    static QString intentFor(const QString &question, const QString &context);
};
