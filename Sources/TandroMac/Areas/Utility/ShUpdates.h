#pragma once
// The update check's rules: version texts read as numbers, compared part by part, and the
// public website's update feed turned into what the update card says. The feed is only read;
// nothing is downloaded or run. Main thread.

#include <QCoroTask>
#include <QList>
#include <QString>

class ShUpdates
{
public:
    // What the update card shows once the check is over.
    struct Outcome
    {
        QString title;
        QString message;
        QString closeText = QStringLiteral("Close");
        // Empty: no Download button.
        QString downloadUrl;
    };

    // The public website's root, "https://…/" (TANDRO_WEB_BASE overrides it).
    static QString siteRoot();
    // Its host as the texts name it.
    static QString siteHost();
    // The feed's text, or empty on any failure.
    static QCoro::Task<QString> fetchFeed();

    static QList<qint64> verParts(const QString &version);
    // -1 when a is older than b, 0 when equal, 1 when newer.
    static int verCompare(const QString &a, const QString &b);
    // The card's texts for a feed text (empty: the fetch failed) and the running version.
    static Outcome judge(const QString &feed, const QString &mine, const QString &siteRoot);
};
