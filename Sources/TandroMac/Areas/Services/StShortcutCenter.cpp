#include "StShortcutCenter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

StShortcutCenter::StShortcutCenter(QObject *parent)
    : QObject(parent)
{
}

StShortcutCenter &StShortcutCenter::shared()
{
    static StShortcutCenter *instance = new StShortcutCenter;
    return *instance;
}

void StShortcutCenter::setAction(TdxShortcuts::Id id, Action action)
{
    m_actions[id] = std::move(action);
}

void StShortcutCenter::removeAction(TdxShortcuts::Id id)
{
    m_actions.erase(id);
}

bool StShortcutCenter::hasAction(TdxShortcuts::Id id) const
{
    const auto shell = shellActions.find(id);
    const auto own = m_actions.find(id);
    return (shell != shellActions.end() && shell->second) || (own != m_actions.end() && own->second);
}

bool StShortcutCenter::run(TdxShortcuts::Id id, int vk, bool)
{
    if (const auto shell = shellActions.find(id); shell != shellActions.end() && shell->second)
        return shell->second(vk);
    if (const auto own = m_actions.find(id); own != m_actions.end() && own->second)
        return own->second(vk);
    return false;
}

void StShortcutCenter::start()
{
    if (m_started)
        return;
    m_started = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool StShortcutCenter::keyPressed(const QKeyEvent &event, QWindow *window)
{
    if (preKey && preKey(event, window))
        return true;
    const QKeyCombination pressed(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
    for (const TdxShortcuts::Row &row : TdxShortcuts::rows()) {
        if (!row.keys.contains(pressed))
            continue;
        // Letter and digit keys give their upper-case ASCII codes, as Qt's key codes do.
        if (run(row.id, event.key(), false))
            return true;
    }
    return false;
}

bool StShortcutCenter::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses reach the window first and its items after; the window's turn is the one.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        if (keyPressed(*static_cast<QKeyEvent *>(event), static_cast<QWindow *>(watched)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
