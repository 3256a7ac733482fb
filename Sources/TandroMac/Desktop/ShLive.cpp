#include "ShLive.h"

#include "AppState.h"
#include "ProcessMemory.h"
#include "ShLiveMeeting.h"
#include "ShMeetingWindows.h"
#include "ShA11y.h"
#include "ShMain.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"
#include "TdxShot.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

ShLive::ShLive(AppState &app, ShWindowGuard &guard, ShTray &tray, const ShA11y &a11y, ProcessMemory &(*memory)(),
               Later later, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_guard(guard)
    , m_tray(tray)
    , m_a11y(a11y)
    , m_memory(memory)
    , m_later(later ? std::move(later)
                    : Later([](double s, std::function<void()> w) { ShMain::later(s, std::move(w)); }))
{
}

ShLive::~ShLive()
{
    delete m_window.data();
    for (const QPointer<QQuickWindow> &w : std::as_const(m_retired))
        delete w.data();
}

ShLive *ShLive::create(QQmlEngine *, QJSEngine *)
{
    ShLive *l = &shared();
    QJSEngine::setObjectOwnership(l, QJSEngine::CppOwnership);
    return l;
}

void ShLive::start()
{
    if (m_started)
        return;
    m_started = true;
    AppState *app = &m_app;
    // Queued: the route is read on the next turn, after every observer of this change has run.
    connect(app, &AppState::routeChanged, this, &ShLive::sync, Qt::QueuedConnection);
    connect(app, &AppState::routeChanged, this, &ShLive::homeUsableChanged);
    connect(app, &AppState::userChanged, this, &ShLive::homeUsableChanged);
    sync();
}

QQuickWindow *ShLive::window() const
{
    return m_window.data();
}

bool ShLive::homeUsable()
{
    return homeUsable(shared().m_app);
}

bool ShLive::homeUsable(const AppState &app)
{
    const AppRoute &route = app.route();
    if (route.kind == AppRoute::Kind::Home)
        return true;
    return route.isMeeting() && app.user().has_value();
}

QRect ShLive::frameFor(const std::optional<QRect> &visible, const std::optional<QRect> &mainFrame)
{
    if (!visible)
        return QRect(0, 0, kMaxWidth, kMaxHeight);
    const QRect v = *visible;
    const int w = std::min(int(std::floor(v.width() * 0.95)), kMaxWidth);
    const int h = std::min(int(std::floor(v.height() * 0.95)), kMaxHeight);
    int x = int(std::floor(v.x() + v.width() / 2.0 - w / 2.0));
    int y = int(std::floor(v.y() + v.height() / 2.0 - h / 2.0));
    if (mainFrame) {
        x = mainFrame->x() + kCascade;
        y = mainFrame->y() + kCascade;
    }
    const int minX = v.x();
    const int minY = v.y();
    const int maxX = v.x() + v.width();
    const int maxY = v.y() + v.height();
    x = std::min(std::max(x, minX), std::max(minX, maxX - w));
    y = std::min(std::max(y, minY), std::max(minY, maxY - h));
    return QRect(x, y, w, h);
}

void ShLive::setLive(QQuickWindow *window, const std::optional<MeetingJoin> &join)
{
    const bool was = m_live;
    const std::optional<MeetingJoin> before = m_join;
    m_window = window;
    m_join = join;
    m_live = window != nullptr;
    if (was != m_live || before != m_join)
        emit liveChanged();
}

void ShLive::sync()
{
    if (TdxShot::active())
        return;
    const AppRoute route = m_app.route();
    if (route.isMeeting()) {
        if (m_window && m_join) {
            if (*m_join == route.join)
                return;
            TdxLog::line(
                QStringLiteral("home: a second meeting was asked for during a meeting - back to the running one"));
            m_app.setRoute(AppRoute::meeting(*m_join));
            frontWindow();
            return;
        }
        open(route.join);
        return;
    }
    if (!m_window)
        return;
    ShLiveMeeting *session = ShLiveMeeting::current();
    if (!session) {
        close(); // the session ended itself and cleared its reference first
        return;
    }
    TdxLog::line(QStringLiteral("home: the meeting was left from outside (sign-out) - leaving the room"));
    if (session->inRoom())
        session->leaveMeeting();
    else
        session->cancelJoin();
    retire();
}

void ShLive::open(const MeetingJoin &join)
{
    QWindow *main = m_guard.window();
    QScreen *screen = main ? main->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    std::optional<QRect> visible;
    if (screen)
        visible = screen->availableGeometry();
    std::optional<QRect> mainFrame;
    if (ShWindowGuard::isShown(main))
        mainFrame = main->frameGeometry();
    const QRect frame = frameFor(visible, mainFrame);

    QQuickWindow *window = m_windows ? m_windows->makeWindow(join) : nullptr;
    if (!window) {
        if (!m_windows)
            TdxLog::line(QStringLiteral("home: this build has no meeting window"));
        return;
    }
    // The frame holds the title bar and borders too: the window's own size is what is left of it,
    // taking the main window's decorations for this one's (the window manager draws both alike).
    const QMargins decorations = mainFrame ? main->frameMargins() : QMargins();
    window->resize(frame.size().shrunkBy(decorations));
    if (visible)
        window->setFramePosition(frame.topLeft());
    window->installEventFilter(this);

    setLive(window, join);
    ShWindowGuard::front(window);
    TdxLog::line(QStringLiteral("home: the meeting opened in its own window - Home stays usable (Return to meeting)"));
    m_a11y.say(QStringLiteral("Meeting window opened"));
}

void ShLive::close()
{
    if (!m_window)
        return;
    QQuickWindow *window = m_window;
    setLive(nullptr, std::nullopt);
    window->removeEventFilter(this);
    if (window->windowStates() & Qt::WindowFullScreen)
        window->showNormal();
    window->hide();
    giveBackAfter(window);
    window->deleteLater();
    TdxLog::line(QStringLiteral("home: the meeting window closed"));
    if (!m_tray.hidden()) {
        ShWindowGuard::front(m_guard.window());
        // Home comes back beneath what the meeting left open: the form is being filled in.
        if (QWindow *form = m_windows ? m_windows->leftOpen() : nullptr)
            ShWindowGuard::front(form);
    }
    emit meetingWindowClosed();
}

void ShLive::retire()
{
    QQuickWindow *window = m_window;
    window->removeEventFilter(this);
    window->hide();
    m_retired.append(window);
    setLive(nullptr, std::nullopt);
    QPointer<ShLive> self(this);
    m_later(kRetireSeconds, [self] {
        if (!self)
            return;
        const QList<QPointer<QQuickWindow>> done = std::exchange(self->m_retired, {});
        for (const QPointer<QQuickWindow> &w : done) {
            if (!w)
                continue;
            self->giveBackAfter(w);
            w->deleteLater();
        }
    });
}

void ShLive::giveBackAfter(QQuickWindow *window)
{
    connect(window, &QObject::destroyed, this, [this] {
        // What the window owns (its meeting, its scene) is deleted right after this signal; what
        // they freed, tens of megabytes, stays with the allocator unless handed back. Handed back
        // on the next turn, not some seconds on: the app sits idle holding it until then.
        m_later(0, [memory = m_memory] { memory().giveBackFreed(); });
        // The pipelines' streaming threads idle half a second in GLib's pool before they end; what
        // they held goes back after that.
        m_later(kGiveBackSeconds, [memory = m_memory] { memory().giveBackFreed(); });
    });
}

void ShLive::endCard()
{
    frontWindow();
    if (ShLiveMeeting *session = ShLiveMeeting::current()) {
        session->endFromClose();
        return;
    }
    if (m_window)
        m_app.endMeeting();
}

void ShLive::frontWindow()
{
    ShWindowGuard::front(m_window);
}

bool ShLive::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == m_window) {
        // The session decides: end card, confirmation or leave.
        event->ignore();
        ShMain::run([self = QPointer<ShLive>(this)] {
            if (self)
                self->endCard();
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}
