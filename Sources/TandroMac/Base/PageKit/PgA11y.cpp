/*
 * Turns page events into screen-reader announcements: a chat count becomes a sentence, passes the
 * checks for empty text and the per-kind setting, and goes to the announcer with an object picked
 * at that moment.
 */
#include "PgA11y.h"

#include "CaptionSettings.h"
#include "Announcer.h"
#include "SettingsStore.h"

#include <QGuiApplication>
#include <QWindow>

PgA11y::PgA11y(Announcer &announcer, const SettingsStore &settings)
    : m_announcer(announcer)
    , m_settings(settings)
{
}

QObject *PgA11y::element()
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            return window;
    }
    return QCoreApplication::instance();
}

void PgA11y::say(const QString &text) const
{
    if (text.isEmpty())
        return;
    m_announcer.announce(element(), text, kPriority);
}

void PgA11y::raise(const QString &kind, const QString &text) const
{
    if (text.isEmpty())
        return;
    // An empty kind skips the setting, so its text is announced whatever the user switched off.
    if (!kind.isEmpty() && !A11ySettings::alertOn(m_settings, kind))
        return;
    say(text);
}

void PgA11y::teamChat(const QString &name, int count) const
{
    if (count < 1)
        return;
    // Only a single message names its sender; a count of 3 gives "3 new chat messages".
    if (count == 1)
        raise(QStringLiteral("imChat"), QStringLiteral("New chat message from ") + name);
    else
        raise(QStringLiteral("imChat"), QString::number(count) + QStringLiteral(" new chat messages"));
}
