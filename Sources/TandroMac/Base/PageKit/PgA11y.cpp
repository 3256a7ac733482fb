#include "PgA11y.h"

#include "Announcer.h"
#include "SettingsStore.h"

#include <QGuiApplication>
#include <QWindow>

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

void PgA11y::say(const QString &text)
{
    if (text.isEmpty())
        return;
    Announcer::shared().announce(element(), text, kPriority);
}

void PgA11y::raise(const QString &kind, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!kind.isEmpty() && !SettingsStore::shared().boolValue(QStringLiteral("accessibility.alert.") + kind, true))
        return;
    say(text);
}

void PgA11y::teamChat(const QString &name, int count)
{
    if (count < 1)
        return;
    if (count == 1)
        raise(QStringLiteral("imChat"), QStringLiteral("New chat message from ") + name);
    else
        raise(QStringLiteral("imChat"), QString::number(count) + QStringLiteral(" new chat messages"));
}
