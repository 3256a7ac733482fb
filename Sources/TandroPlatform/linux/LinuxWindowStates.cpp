#include "LinuxWindowStates.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

class WindowStateWatch final : public QObject, public WindowWatch
{
public:
    WindowStateWatch(QWindow *window, WindowStates::Notices notices)
        : m_window(window)
        , m_notices(std::move(notices))
    {
        window->installEventFilter(this);
        connect(window, &QWindow::windowStateChanged, this, [this] {
            if (m_notices.changed)
                m_notices.changed();
        });
    }
    ~WindowStateWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && m_notices.closing)
            m_notices.closing();
        else if (event->type() == QEvent::Move && m_notices.moved)
            m_notices.moved();
        return false;
    }

private:
    QPointer<QWindow> m_window;
    WindowStates::Notices m_notices;
};

} // namespace

std::unique_ptr<WindowWatch> LinuxWindowStates::watch(QWindow *window, Notices notices)
{
    if (!window)
        return nullptr;
    return std::make_unique<WindowStateWatch>(window, std::move(notices));
}

bool LinuxWindowStates::minimized(QWindow *window) const
{
    return window && (window->windowStates() & Qt::WindowMinimized);
}

bool LinuxWindowStates::fullScreen(QWindow *window) const
{
    return window && (window->windowStates() & Qt::WindowFullScreen);
}

void LinuxWindowStates::setFullScreen(QWindow *window, bool on)
{
    if (!window)
        return;
    if (on)
        window->showFullScreen();
    else
        window->showNormal();
}

void LinuxWindowStates::bringForward(QWindow *window)
{
    raiseNow(window);
}

void WindowStates::raiseNow(QWindow *window)
{
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

void LinuxWindowStates::makeFloatingPanel(QWindow *window)
{
    if (!window)
        return;
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
}

QRect LinuxWindowStates::availableArea(QWindow *window) const
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool LinuxWindowStates::onAnyScreen(const QPoint &point) const
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(point))
            return true;
    }
    return false;
}
