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
    return readerCheck() ? readerCheck()() : QAccessible::isActive();
}

} // namespace

void ShA11y::setReaderCheck(std::function<bool()> check)
{
    readerCheck() = std::move(check);
}

void ShA11y::say(const QString &text)
{
    if (text.isEmpty() || !readerRunning())
        return;
    QWindow *element = QGuiApplication::focusWindow();
    if (!element)
        element = ShWindowGuard::shared().window();
    if (!element)
        return;
    Announcer::shared().announce(element, text, kPriority);
}
