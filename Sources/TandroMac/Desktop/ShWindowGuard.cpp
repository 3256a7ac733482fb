/*
 * Swallows the attached window's close event and decides on a later turn what the close means.
 * attach() leads to attachNow(), which places the window and installs the event filter; the filter
 * hands a close to closeClicked(), which asks divertCloseToMeeting() first and the exitToTray
 * setting second. Only terminate() raises m_terminating, the flag that lets a close event pass the
 * filter.
 */
#include "ShWindowGuard.h"

#include "GeneralSettings.h"
#include "AppState.h"
#include "ShLiveMeeting.h"
#include "SettingsStore.h"
#include "ShDesktopHost.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShPlacement.h"
#include "ShTray.h"
#include "TdxShot.h"
#include "WindowStates.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlComponent>

ShWindowGuard::ShWindowGuard(AppState &app, SettingsStore &settings, ShPlacement &placement, ShTray &tray, ShLive &live,
                             WindowStates &(*windowStates)(), QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
    , m_placement(placement)
    , m_tray(tray)
    , m_live(live)
    , m_windowStates(windowStates)
    , m_quit([] { QCoreApplication::quit(); })
{
}

// A flag, not a count: one release ends the hold however often it was taken, and the signal fires
// only on a real change.
void ShWindowGuard::holdForFirstFrame()
{
    if (m_firstFrameHeld)
        return;
    m_firstFrameHeld = true;
    emit firstFrameHeldChanged();
}

void ShWindowGuard::releaseFirstFrame()
{
    if (!m_firstFrameHeld)
        return;
    m_firstFrameHeld = false;
    emit firstFrameHeldChanged();
}

ShWindowGuard *ShWindowGuard::create(QQmlEngine *, QJSEngine *)
{
    ShWindowGuard *g = &shared();
    QJSEngine::setObjectOwnership(g, QJSEngine::CppOwnership);
    return g;
}

void ShWindowGuard::attach(QWindow *window)
{
    // Both pointers are guarded because the window or the guard may be destroyed before the queued
    // call runs.
    QPointer<QWindow> target(window);
    QPointer<ShWindowGuard> self(this);
    ShMain::run([self, target] {
        if (self && target)
            self->attachNow(target);
    });
}

QObject *ShWindowGuard::createPlaced(QQmlComponent &component, QQmlContext *context)
{
    QObject *object = component.beginCreate(context);
    if (!object)
        return nullptr;
    // The window must be placed between beginCreate() and completeCreate(): its bindings take
    // effect in the latter, and a window declared visible would show there.
    if (auto *window = qobject_cast<QWindow *>(object); window && !TdxShot::active())
        m_placement.attach(window);
    component.completeCreate();
    return object;
}

void ShWindowGuard::attachNow(QWindow *window)
{
    if (m_window == window)
        return;
    // The old window loses the filter first, so only the current one is watched. If it was
    // destroyed, m_window is already null.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (TdxShot::active()) {
        if (m_host)
            m_host->placeForShot(window);
    } else {
        m_placement.attach(window);
        // A window manager gives a new window the keyboard; without one nobody does, and the
        // landing would take no key until clicked.
        if (!m_windowStates().framesWindows())
            window->requestActivate();
    }
    window->installEventFilter(this);
}

bool ShWindowGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == m_window && !m_terminating) {
        // Ignoring the event keeps the window open, and the decision waits until Qt has finished
        // delivering the close.
        event->ignore();
        ShMain::run([self = QPointer<ShWindowGuard>(this)] {
            if (self)
                self->closeClicked();
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ShWindowGuard::closeClicked()
{
    if (divertCloseToMeeting())
        return;
    // Saved before either outcome, while the window still has its place on screen.
    m_placement.save();
    if (GeneralSettings::read(m_settings).exitToTray) {
        m_tray.hide();
        return;
    }
    m_tray.removeItem();
    terminate();
}

bool ShWindowGuard::divertCloseToMeeting()
{
    // A live meeting is checked before the route, so with exitToTray on, closing only hides the
    // app and the meeting goes on.
    if (m_live.live()) {
        m_placement.save();
        if (GeneralSettings::read(m_settings).exitToTray)
            m_tray.hide();
        else
            m_live.endCard();
        return true;
    }
    if (!m_app.route().isMeeting())
        return false;
    if (ShLiveMeeting *session = ShLiveMeeting::current())
        session->endFromClose();
    return true;
}

void ShWindowGuard::terminate()
{
    // Set before quitting, since the quit sends close events that the filter would otherwise
    // swallow, cancelling it.
    m_terminating = true;
    if (m_quit)
        m_quit();
    // Still running on the next turn: a window refused to close, so the guard closes as usual.
    ShMain::run([self = QPointer<ShWindowGuard>(this)] {
        if (self)
            self->m_terminating = false;
    });
}

void ShWindowGuard::front(QWindow *window)
{
    WindowStates::raiseNow(window);
}

bool ShWindowGuard::isShown(const QWindow *window)
{
    // Qt still counts a minimised window as visible, hence the second test.
    return window && window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
}

QWindow *ShWindowGuard::largestOtherWindow(const QWindow *except)
{
    QWindow *best = nullptr;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w == except || !w->isVisible() || w->transientParent())
            continue;
        // Compares areas: 800 x 600 (480000) beats 1000 x 400 (400000). On a tie the earlier
        // window stays; with no candidate the result is null.
        if (!best || w->width() * w->height() > best->width() * best->height())
            best = w;
    }
    return best;
}
