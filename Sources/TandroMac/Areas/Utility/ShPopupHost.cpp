/*
 * Shows one QML popup at a time and tells its owner when it goes. open() keeps the spec, makes the
 * view, loads the content through build(), then places and shows it; a palette change runs build()
 * again in the same window. close() releases the window at once, while Esc and the close button go
 * through eventFilter() and a queued gone(). Both paths run the closed callback once m_window is
 * empty.
 */
#include "ShPopupHost.h"

#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

namespace {

QPointer<QQmlEngine> g_engine;

} // namespace

ShPopupHost::ShPopupHost(QObject *parent)
    : QObject(parent)
{
}

ShPopupHost::~ShPopupHost()
{
    // The window is destroyed after this body, as a member; its last events must not reach a host
    // that is going away.
    if (m_window)
        m_window->removeEventFilter(this);
}

void ShPopupHost::useEngine(QQmlEngine *engine)
{
    g_engine = engine;
}

bool ShPopupHost::open(const ShPopupShell &shell, const Spec &spec)
{
    if (m_window) {
        ShWindowGuard::front(m_window.get());
        return false;
    }
    m_spec = spec;
    // A new palette rebuilds the content from scratch, so no view keeps the old colours.
    disconnect(m_themeLink);
    // The link stays after the window closes, hence the check inside; without the disconnect
    // above, each reopening would add one more rebuild per palette change.
    m_themeLink = connect(&shell.theme, &ShThemeCenter::stampChanged, this, [this] {
        if (m_window)
            build();
    });
    m_window = std::make_unique<QQuickView>(g_engine ? g_engine.data() : TdxViewEngine::engine(), nullptr);
    m_window->setTitle(spec.title);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    m_window->setFlags(flags);
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->resize(spec.size);
    if (spec.resizable) {
        if (spec.minSize)
            m_window->setMinimumSize(*spec.minSize);
    } else {
        m_window->setMinimumSize(spec.size);
        m_window->setMaximumSize(spec.size);
    }
    build();
    m_window->installEventFilter(this);
    position(shell.guard.window());
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return true;
}

void ShPopupHost::build()
{
    QVariantMap props = m_spec.properties ? m_spec.properties() : QVariantMap();
    props.insert(QStringLiteral("dark"), ShThemeState::dark());
    // The empty source drops the old content first. Initial properties are applied while the root
    // object is created, so they must be set before the real source.
    m_window->setSource(QUrl());
    m_window->setInitialProperties(props);
    m_window->setSource(m_spec.source);
    if (m_window->status() == QQuickView::Error)
        TdxLog::line(QStringLiteral("popup: the content of \"%1\" did not load").arg(m_spec.title));
}

QPoint ShPopupHost::place(const QRect &main, const QRect &free, QSize frame, bool besideRight)
{
    const int w = frame.width();
    const int h = frame.height();
    // QRect's right() is left + width - 1, hence the + 1. For a main window at (100, 50) of 1000 ×
    // 700, a 400 × 620 popup beside the right edge gets x = 1100 - 400 - 24 = 676 and y = 50 + 72
    // = 122.
    int x = besideRight ? main.right() + 1 - w - 24 : main.center().x() + 1 - w / 2;
    int y = besideRight ? main.top() + 72 : main.center().y() + 1 - h / 2;
    if (free.isValid()) {
        // The second max matters when the popup is larger than the free area: a height of 620 in
        // 600 free pixels from y = 25 would give an upper limit of 5, so 25 is used and the top
        // edge stays in view.
        x = std::min(std::max(x, free.left()), std::max(free.left(), free.right() + 1 - w));
        y = std::min(std::max(y, free.top()), std::max(free.top(), free.bottom() + 1 - h));
    }
    return {x, y};
}

void ShPopupHost::position(QWindow *main)
{
    const QSize frame = m_window->size();
    if (!main || !ShWindowGuard::isShown(main)) {
        QScreen *screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect free = screen->availableGeometry();
            m_window->setPosition(free.center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
        return;
    }
    const QRect free = main->screen() ? main->screen()->availableGeometry() : QRect();
    m_window->setPosition(place(main->frameGeometry(), free, frame, m_spec.besideRight));
}

bool ShPopupHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_window->close();
            return true;
        }
        if (event->type() == QEvent::Close) {
            // Later: the window is still delivering this event.
            ShPopupHost *self = this;
            QMetaObject::invokeMethod(
                self, [self] { self->gone(); }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ShPopupHost::gone()
{
    // By the time this queued call runs, close() may have released the window and open() shown
    // another; a visible window is therefore left alone.
    if (!m_window || m_window->isVisible())
        return;
    m_window->removeEventFilter(this);
    m_window.release()->deleteLater();
    if (m_onClosed)
        m_onClosed();
}

void ShPopupHost::close()
{
    if (!m_window)
        return;
    QQuickView *old = m_window.release();
    // Without its filter the window's Close event queues no gone(), so the closed callback runs
    // once, from here.
    old->removeEventFilter(this);
    old->close();
    // Later: the content's own button may be what asked.
    old->deleteLater();
    if (m_onClosed)
        m_onClosed();
}
