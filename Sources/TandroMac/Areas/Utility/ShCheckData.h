#pragma once
// The test checklist's fixed table: 15 areas of short statements a tester tries by hand.

#include <QList>
#include <QString>
#include <QStringList>

struct ShCheckItem
{
    QString id;
    QString text;
};

struct ShCheckArea
{
    QString id;
    QString title;
    QList<ShCheckItem> items;
};

class ShCheckData
{
public:
    static const QList<ShCheckArea> &areas();
    static int total();
    // Lines "key|text", split at the first "|"; a line without one is skipped.
    static ShCheckArea area(const QString &id, const QString &title, const QStringList &lines);
};
