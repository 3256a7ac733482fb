/*
 * Builds, focuses, places and tears down a single settings window, with m_window doubling as the
 * "is open" flag. open() brings an existing window forward, or prepares the navigation model and
 * then creates a view on the shared QML engine. Closing runs through the view's close event,
 * whoever caused it: the event calls closed(), which resets the state and puts off deleting the
 * view. The static openLater() and closeLater() post the same operations through ShMain.
 */
#include "StWindowController.h"

#include "AppState.h"
#include "ShFileChooser.h"
#include "ShMain.h"
#include "ShWindowGuard.h"
#include "StC.h"
#include "StLive.h"
#include "StNavModel.h"
#include "StPages.h"
#include "TdxLog.h"
#include "TdxViewEngine.h"
#include "WindowStates.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace {

// Catching the event itself covers both a close by the window manager and a call to close().
class SettingsView : public QQuickView
{
public:
    using QQuickView::QQuickView;
    std::function<void()> onClose;

protected:
    bool event(QEvent *e) override
    {
        // The callback is taken out of onClose before it runs, so a second close event, even one
        // raised during the callback, does not run closed() again.
        if (e->type() == QEvent::Close && onClose)
            std::exchange(onClose, nullptr)();
        return QQuickView::event(e);
    }
};

} // namespace

StWindowController::StWindowController(AppState &app, StNavModel &nav, const WindowStates &windows, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_nav(nav)
    , m_windows(windows)
{
}

StWindowController &StWindowController::shared()
{
    static StWindowController *controller =
        new StWindowController(AppState::shared(), StNavModel::shared(), WindowStates::shared(), nullptr);
    return *controller;
}

StWindowController *StWindowController::create(QQmlEngine *, QJSEngine *)
{
    StWindowController *c = &shared();
    // Keeps the QML engine from deleting an object that C++ callers also reach through shared().
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

void StWindowController::openLater(const QString &page, const QString &anchor)
{
    // The strings are captured by value because the caller's own may be gone by the time the call
    // runs.
    ShMain::run([page, anchor] { shared().open(page, anchor); });
}

void StWindowController::closeLater()
{
    ShMain::run([] { shared().close(); });
}

void StWindowController::open(const QString &page, const QString &anchor)
{
    int index = StPages::index(page);
    // Without a signed-in user the account page counts as unknown, unless StShot has an id. The
    // index of -1 then leaves an open window where it is, or becomes 0 for a new one.
    if (index == StPages::Account && !m_app.user() && StShot::id().isEmpty())
        index = -1;
    StNavModel &nav = m_nav;
    if (m_window) {
        // Only the minimised bit is cleared, so any other window state survives.
        if (m_window->windowStates() & Qt::WindowMinimized)
            m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
        if (index >= 0)
            nav.show(index, anchor);
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
        return;
    }
    // The model is set before the QML loads, so the page's first bindings already see the right
    // page and an empty search.
    nav.setSearch(QString());
    nav.show(qMax(index, 0), anchor);
    nav.setWindowOpen(true);
    auto *view = new SettingsView(TdxViewEngine::engine(), nullptr);
    m_window = view;
    view->onClose = [this] {
        closed();
    };
    view->setTitle(QStringLiteral("Settings"));
    // A share that shows the app's windows still leaves this one out.
    view->setProperty("tandroPrivate", true);
    view->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Asked at each opening: a window manager may have started or ended since.
    if (const bool framed = m_windows.framesWindows(); framed != m_framed) {
        m_framed = framed;
        emit framedChanged();
    }
    // The frame state must be settled by now, since an unframed window is made 40 taller for its
    // own title strip. Equal minimum and maximum sizes keep the user from resizing it.
    const QSize size(StC::kWindowWidth, StC::kWindowHeight + (m_framed ? 0 : kStripHeight));
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(TdxRoles::stWindowFill());
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Settings/qml/SettingsRootView.qml")));
    if (QWindow *main = ShWindowGuard::largestOtherWindow(view);
        main && !(main->windowStates() & Qt::WindowMinimized)) {
        // Without a screen the rectangle stays invalid, and placement() then centres without
        // limiting.
        const QRect visible = main->screen() ? main->screen()->availableGeometry() : QRect();
        view->setPosition(placement(size, main->frameGeometry(), visible).topLeft());
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        view->setPosition(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    view->show();
    view->raise();
    view->requestActivate();
    TdxLog::line(QStringLiteral("settings: window opened on ") + nav.pageName(nav.page()));
}

void StWindowController::close()
{
    if (m_window)
        m_window->close();
}

void StWindowController::escape()
{
    // Each press does one step: a dismissed file chooser uses up the key, then a search text does,
    // and only then does the window close.
    if (ShFileChooser::dismissOver(m_window))
        return;
    StNavModel &nav = m_nav;
    if (!nav.search().isEmpty()) {
        nav.setSearch(QString());
        return;
    }
    close();
}

QRect StWindowController::placement(const QSize &size, const QRect &main, const QRect &visible)
{
    // An 800 wide window over a main window at x 100 and 1000 wide gets x = 100 + 200 / 2 = 200.
    int x = main.x() + (main.width() - size.width()) / 2;
    int y = main.y() + (main.height() - size.height()) / 2;
    if (visible.isValid()) {
        // QRect::right() is the last column inside, hence the + 1: on a screen from 0 to 1279, an
        // 800 wide window may start at 480 at most. The inner qMax pins a window larger than the
        // screen to its left or top edge.
        x = qMin(qMax(x, visible.left()), qMax(visible.left(), visible.right() + 1 - size.width()));
        y = qMin(qMax(y, visible.top()), qMax(visible.top(), visible.bottom() + 1 - size.height()));
    }
    return QRect(QPoint(x, y), size);
}

void StWindowController::closed()
{
    StLive::stopAll();
    m_nav.setWindowOpen(false);
    QPointer<QQuickView> view = m_window;
    // Cleared at once, so an open() before the deletion builds a new view. The lambda's own
    // QPointer refers to the old view alone and turns null if something else deletes it first.
    m_window = nullptr;
    // The view tree goes with the window, on a later turn so the close event finishes first.
    ShMain::run([view] {
        if (view)
            view->deleteLater();
    });
    TdxLog::line(QStringLiteral("settings: window closed"));
}
