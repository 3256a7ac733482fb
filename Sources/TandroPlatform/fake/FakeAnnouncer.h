#pragma once
// Records every announcement instead of speaking it.

#include "../Announcer.h"

#include <QList>
#include <QPointer>

class FakeAnnouncer : public Announcer
{
public:
    struct Said
    {
        QPointer<QObject> element;
        QString text;
        int priority = 0;
    };

    void announce(QObject *element, const QString &text, int priority) override
    {
        said.append({element, text, priority});
    }

    QList<Said> said;
};
