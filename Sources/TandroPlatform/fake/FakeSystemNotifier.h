#pragma once
// Records what would be shown instead of showing it; a test clicks with click().

#include "../SystemNotifier.h"

#include <QList>

class FakeSystemNotifier : public SystemNotifier
{
public:
    struct Shown
    {
        QString tag;
        QString title;
        QString body;
    };

    void show(const QString &tag, const QString &title, const QString &body) override
    {
        shown.append({tag, title, body});
    }
    void withdraw(const QString &tag) override { withdrawn.append(tag); }
    void click(const QString &tag) { emit activated(tag); }

    QList<Shown> shown;
    QStringList withdrawn;
};
