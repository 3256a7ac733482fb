#include "ScFlyout.h"

#include "ScBarEnv.h"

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
    close();
    if (!menu)
        return;
    menu->setParent(this);
    m_menu = menu;
    m_owner = owner;
    m_anchor = anchor;
    m_alignRight = alignRight;
    connect(menu, &ScBarMenu::closeRequested, this, &ScFlyout::close);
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
    if (m_everClosed && owner == m_closedOwner && now >= m_closedAt && now - m_closedAt < kReopenGuardMs) {
        delete menu;
        return;
    }
    show(owner, anchor, alignRight, menu);
}

void ScFlyout::close()
{
    if (!m_menu)
        return;
    ScBarMenu *menu = m_menu;
    m_menu = nullptr;
    m_closedOwner = m_owner;
    m_closedAt = m_env.nowMs();
    m_everClosed = true;
    m_owner.clear();
    // A row's action may still be running on the model.
    menu->deleteLater();
    emit changed();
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
        x = std::min(std::max(x, v.left() + 4), std::max(v.left() + 4, v.left() + v.width() - s.width() - 4));
        y = std::min(std::max(y, v.top() + 4), std::max(v.top() + 4, v.top() + v.height() - s.height() - 4));
    }
    m_rect = QRect(QPoint(x, y), s);
    return m_rect;
}
