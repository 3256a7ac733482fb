#pragma once
// Spoken announcements for screen readers and other assistive technologies.

#include <QString>

#include <memory>

class QObject;

class Announcer
{
public:
    virtual ~Announcer() = default;
    // Announces the text on behalf of the element (a window, or the application object);
    // priority follows the usual scale where 90 is high.
    virtual void announce(QObject *element, const QString &text, int priority) = 0;

    static Announcer &shared();
    static void install(std::unique_ptr<Announcer> backend);
};
