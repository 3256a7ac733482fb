#pragma once
// Screen-reader announcements of the pages, at high priority, whether or not a screen reader
// runs; `raise` sits behind the setting "accessibility.alert.<kind>" (on by default).

#include <QString>

class QObject;

class PgA11y
{
public:
    static constexpr int kPriority = 90;

    static void say(const QString &text);
    static void raise(const QString &kind, const QString &text);
    // "New chat message from <name>" for one, "<count> new chat messages" for more.
    static void teamChat(const QString &name, int count);
    // The focused window, else the first shown window, else the application object.
    static QObject *element();
};
