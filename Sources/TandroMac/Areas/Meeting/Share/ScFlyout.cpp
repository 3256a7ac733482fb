/*
 * Keeps at most one menu open at an anchor point and decides whether a button press opens it,
 * closes it or is ignored. toggle() works through close() and show(); close() stamps the owner,
 * time and pointer position that the next toggle() compares with, and dismiss() voids that stamp.
 * While a menu is open, an event filter on the application watches for Escape.
 */
#include "ScFlyout.h"

#include "ScBarEnv.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

ScFlyout &ScFlyout::shared()
{
    static ScFlyout *flyout = new ScFlyout(ScBarEnv::system());
    return *flyout;
}

ScFlyout::ScFlyout(ScBarEnv &env, QObject *parent)
    : QObject(parent)
    , m_env(env)
{
}

void ScFlyout::show(const QString &owner, QPoint anchor, bool alignRight, ScBarMenu *menu)
{
    // Runs before the null check, so passing no menu just closes the open one.
    close();
    if (!menu)
        return;
    menu->setParent(this);
    m_menu = menu;
    m_owner = owner;
    m_anchor = anchor;
    m_alignRight = alignRight;
    connect(menu, &ScBarMenu::closeRequested, this, &ScFlyout::close);
    // The flyout's window has the keyboard only where the desktop gives it: Escape closes the
    // menu in whichever of the app's windows has it, for as long as the menu is open.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    emit changed();
}

void ScFlyout::toggle(const QString &owner, QPoint anchor, bool alignRight, ScBarMenu *menu)
{
    if (m_menu && m_owner == owner) {
        delete menu;
        close();
        return;
    }
    const quint64 now = m_env.nowMs();
    const std::optional<QPoint> at = m_env.pointer();
    const bool sameClick =
        !at || !m_closedAtPoint || (*at - *m_closedAtPoint).manhattanLength() <= kSameClickPx;
    // The times are unsigned, so their order is tested before subtracting. Closed at 1000 ms, a
    // toggle by the same owner at 1200 ms and within 8 points is dropped, while one at 1350 ms
    // opens the menu. An unknown pointer position counts as the same click.
    if (m_everClosed && owner == m_closedOwner && now >= m_closedAt && now - m_closedAt < kReopenGuardMs &&
        sameClick) {
        delete menu;
        return;
    }
    show(owner, anchor, alignRight, menu);
}

void ScFlyout::close()
{
    // With nothing open, the stamp of the earlier close stays untouched.
    if (!m_menu)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    ScBarMenu *menu = m_menu;
    m_menu = nullptr;
    m_closedOwner = m_owner;
    m_closedAt = m_env.nowMs();
    m_closedAtPoint = m_env.pointer();
    m_everClosed = true;
    m_owner.clear();
    // A row's action may still be running on the model.
    menu->deleteLater();
    emit changed();
}

void ScFlyout::dismiss()
{
    close();
    m_everClosed = false;
}

bool ScFlyout::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && m_menu &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // The override keeps a window's own Escape shortcut from taking the key first.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Only the key's delivery to a window closes the menu; for other objects it passes on.
        if (qobject_cast<QWindow *>(watched)) {
            dismiss();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QRect ScFlyout::place(QSize size) const
{
    const QSize s(std::max(size.width(), 40), std::max(size.height(), 20));
    int x = m_alignRight ? m_anchor.x() - s.width() : m_anchor.x();
    int y = m_anchor.y();
    const QList<ScScreenArea> screens = m_env.screens();
    const ScScreenArea *on = nullptr;
    for (const ScScreenArea &a : screens)
        if (a.frame.contains(m_anchor)) {
            on = &a;
            break;
        }
    if (!on && !screens.isEmpty())
        on = &screens.first();
    if (on) {
        const QRect v = on->available;
        // The inner maximum keeps the upper limit from dropping below the lower one when the panel
        // is wider than the screen. With 1920 points available from 0, a panel 300 wide hung from
        // x 1900 moves to 1616.
        x = std::min(std::max(x, v.left() + 4), std::max(v.left() + 4, v.left() + v.width() - s.width() - 4));
        y = std::min(std::max(y, v.top() + 4), std::max(v.top() + 4, v.top() + v.height() - s.height() - 4));
    }
    // Remembered even though the method is const, because rect() reports it while a menu is open.
    m_rect = QRect(QPoint(x, y), s);
    return m_rect;
}
