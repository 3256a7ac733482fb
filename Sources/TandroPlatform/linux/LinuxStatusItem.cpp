#include "LinuxStatusItem.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

LinuxStatusItem::LinuxStatusItem() = default;

LinuxStatusItem::~LinuxStatusItem() = default;

bool LinuxStatusItem::widgets()
{
    // Offscreen and minimal platforms have no status area, ever.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool LinuxStatusItem::available() const
{
    return widgets() && QSystemTrayIcon::isSystemTrayAvailable();
}

void LinuxStatusItem::add(const QIcon &icon, const QString &toolTip, const QStringList &menu)
{
    if (!widgets())
        return;
    remove();
    m_menu = std::make_unique<QMenu>();
    // A disabled entry says why on hover.
    m_menu->setToolTipsVisible(true);
    for (int i = 0; i < menu.size(); ++i) {
        if (menu[i].isEmpty())
            m_menu->addSeparator();
        else
            QObject::connect(m_menu->addAction(menu[i]), &QAction::triggered, m_menu.get(), [this, i] {
                if (m_chosen)
                    m_chosen(i);
            });
    }
    m_icon = std::make_unique<QSystemTrayIcon>(icon);
    m_icon->setToolTip(toolTip);
    m_icon->setContextMenu(m_menu.get());
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason != QSystemTrayIcon::Trigger || !m_clicked)
                             return;
                         const bool control = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
                         m_clicked(control ? Click::Menu : Click::Primary);
                     });
    m_icon->show();
}

void LinuxStatusItem::remove()
{
    if (m_icon)
        m_icon->hide();
    m_icon.reset();
    m_menu.reset();
}

bool LinuxStatusItem::exists() const
{
    return m_icon != nullptr;
}

void LinuxStatusItem::setEntryEnabled(int entry, bool enabled, const QString &why)
{
    if (!m_menu)
        return;
    // Separators are actions too, so entries and actions share their indexes.
    const QList<QAction *> actions = m_menu->actions();
    if (entry < 0 || entry >= actions.size() || actions[entry]->isSeparator())
        return;
    QAction *action = actions[entry];
    action->setEnabled(enabled);
    action->setToolTip(enabled ? QString() : why);
    action->setStatusTip(enabled ? QString() : why);
}

void LinuxStatusItem::popUpMenu()
{
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

void LinuxStatusItem::setHandlers(std::function<void(Click)> clicked, std::function<void(int entry)> chosen)
{
    m_clicked = std::move(clicked);
    m_chosen = std::move(chosen);
}
