#pragma once
// The settings window's twelve pages in their fixed order, with their search words, and the
// lookup from a page name or key to its index. Screenshot mode's page comes from TDX_SHOT.

#include <QList>
#include <QString>
#include <QStringList>

struct StPageDef
{
    QString name;
    // The drawn icon's kind; empty for the pages whose icon is a glyph.
    QString symbol;
    QStringList seeds;
};

class StPages
{
public:
    enum Page {
        General = 0,
        Video,
        Audio,
        Notifications,
        Meetings,
        Recording,
        Share,
        Chat,
        Accessibility,
        Keyboard,
        Statistics,
        Account,
        Count
    };

    static const QList<StPageDef> &all();
    static const QStringList &keys();
    // A display name or page key in any letter case; -1 when none matches.
    static int index(const QString &page);
    // The pages a query lists, in table order; the account page only while someone is signed
    // in or in screenshot mode.
    static QList<int> listed(const QString &query, bool signedIn, bool shot);
};

class StShot
{
public:
    // TDX_SHOT as the process received it; empty outside screenshot mode.
    static QString id();
    // The settings page screenshot mode asks for, or -1.
    static int page();
    // For a given value of the variable.
    static int pageFor(const QString &id);
};
