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
    m_grabRetry.setInterval(50);
    connect(&m_grabRetry, &QTimer::timeout, this, [this] {
        if (!m_keysWindow || !m_menu || m_keysWindow->setKeyboardGrabEnabled(true) || ++m_grabTries > 40)
            m_grabRetry.stop();
    });
}

void ScFlyout::holdKeys(QWindow *window)
{
    if (!window || !m_menu)
        return;
    releaseKeys();
    m_keysWindow = window;
    m_grabTries = 0;
    if (!window->setKeyboardGrabEnabled(true))
        m_grabRetry.start();
    // The keys may reach any of the app's windows that has the focus: Escape closes the menu there.
    QCoreApplication::instance()->installEventFilter(this);
}

void ScFlyout::releaseKeys()
{
    m_grabRetry.stop();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (m_keysWindow)
        m_keysWindow->setKeyboardGrabEnabled(false);
    m_keysWindow = nullptr;
}

bool ScFlyout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_menu && qobject_cast<QWindow *>(watched) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QObject::eventFilter(watched, event);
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
    releaseKeys();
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
