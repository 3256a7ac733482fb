/*
 * Passes a text to the announcer if a screen reader runs, with the focused window as its source or
 * else the guard's window; with neither, the text is dropped. The reader check is one replaceable
 * function shared by all instances.
 */
#include "ShA11y.h"

#include "Announcer.h"
#include "ShWindowGuard.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QWindow>

namespace {

std::function<bool()> &readerCheck()
{
    static std::function<bool()> check;
    return check;
}

bool readerRunning()
{
    // An empty function tests false, which hands the question to Qt's own accessibility state.
    return readerCheck() ? readerCheck()() : QAccessible::isActive();
}

} // namespace

void ShA11y::setReaderCheck(std::function<bool()> check)
{
    readerCheck() = std::move(check);
}

ShA11y::ShA11y(Announcer &(*announcer)(), const ShWindowGuard &guard)
    : m_announcer(announcer)
    , m_guard(guard)
{
}

void ShA11y::say(const QString &text) const
{
    if (text.isEmpty() || !readerRunning())
        return;
    QWindow *element = QGuiApplication::focusWindow();
    if (!element)
        element = m_guard.window();
    if (!element)
        return;
    m_announcer().announce(element, text, kPriority);
}
