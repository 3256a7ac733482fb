#pragma once
// Screen-reader announcements of the pages, at high priority, whether or not a screen reader
// runs; `raise` sits behind the setting "accessibility.alert.<kind>" (on by default).

#include <QString>

class Announcer;
class QObject;
class SettingsStore;

class PgA11y
{
public:
    static constexpr int kPriority = 90;

    // announcer and settings outlive it.
    PgA11y(Announcer &announcer, const SettingsStore &settings);

    void say(const QString &text) const;
    void raise(const QString &kind, const QString &text) const;
    // "New chat message from <name>" for one, "<count> new chat messages" for more.
    void teamChat(const QString &name, int count) const;
    // The focused window, else the first shown window, else the application object.
    static QObject *element();

private:
    Announcer &m_announcer;
    const SettingsStore &m_settings;
};
