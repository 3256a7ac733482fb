/*
 * Restores the main window's saved frame and records later changes to it. attach() places the
 * window once through targetFor(), then sends geometry and state changes to note(), which keeps
 * the latest normal frame and the maximised flag and restarts a timer. When the timer runs out,
 * save() writes both to the settings if they differ from the last write.
 */
#include "ShPlacement.h"

#include "GeneralSettings.h"
#include "SettingsFields.h"
#include "ShMain.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Frames far outside any screen cannot be placed anyway; this keeps QRect's ints safe.
bool fits(qint64 v)
{
    // Two values under this limit add up to at most 2147483646, so a right or bottom edge computed
    // from position plus size still fits an int.
    return v > -(qint64(1) << 30) && v < (qint64(1) << 30);
}

} // namespace

ShPlacement::ShPlacement(SettingsStore &settings, ScreensSource screens, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_screens(screens ? std::move(screens) : ScreensSource(&ShPlacement::appScreens))
{
}

ShPlacement::Screens ShPlacement::appScreens()
{
    Screens out;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        out.list.append({screen->geometry(), screen->availableGeometry()});
    out.pointer = QCursor::pos();
    // indexOf() gives -1 when there is no primary screen; the index is then 0.
    out.main = std::max<int>(0, int(screens.indexOf(QGuiApplication::primaryScreen())));
    return out;
}

ShPlacement::Saved ShPlacement::read(const SettingsStore &settings)
{
    const WindowSettings w = WindowSettings::read(settings);
    return {w.x, w.y, w.w, w.h, w.max};
}

QRect ShPlacement::centred(const QRect &visible)
{
    const double vw = visible.width();
    const double vh = visible.height();
    // The outer min comes last, so the visible area wins over the minimum: on an area narrower
    // than kMinWidth the frame takes its full width. Otherwise it is 95 % of the area, capped at
    // the default and raised to the minimum.
    const double w = std::min(vw, std::max<double>(kMinWidth, std::min(0.95 * vw, double(kDefaultWidth))));
    const double h = std::min(vh, std::max<double>(kMinHeight, std::min(0.95 * vh, double(kDefaultHeight))));
    const double x = visible.x() + (vw - w) / 2;
    const double y = visible.y() + (vh - h) / 2;
    return QRectF(x, y, w, h).toRect();
}

std::optional<ShPlacement::Target> ShPlacement::targetFor(const Saved &saved, const Screens &screens)
{
    // All four numbers must be present; a record with one missing counts as no record, and its
    // maximised flag is dropped too.
    const bool usable = saved.x && saved.y && saved.w && saved.h && *saved.w >= 1 && *saved.h >= 1 && fits(*saved.x) &&
                        fits(*saved.y) && fits(*saved.w) && fits(*saved.h);
    if (usable) {
        const QRect rect(int(*saved.x), int(*saved.y), int(*saved.w), int(*saved.h));
        for (const Screen &screen : screens.list) {
            // Any overlap is enough. A frame 1000 wide at x -990 reaches ten pixels into a screen
            // that starts at 0, and still comes back at -990.
            if (screen.visible.intersects(rect)) {
                // Restored exactly, even when it only partly overlaps the screen.
                const QRect frame(rect.x(), rect.y(), std::max(rect.width(), kMinWidth),
                                  std::max(rect.height(), kMinHeight));
                return Target{frame, saved.max};
            }
        }
    }
    if (screens.list.isEmpty())
        return std::nullopt;
    const Screen *target = nullptr;
    for (const Screen &screen : screens.list) {
        if (screen.frame.contains(screens.pointer))
            target = &screen; // the last one that holds the pointer
    }
    // With the pointer on no screen, the main one is used; the clamp keeps a stale index inside
    // the list, which is not empty here.
    if (!target)
        target = &screens.list.at(std::clamp<int>(screens.main, 0, int(screens.list.size()) - 1));
    return Target{centred(target->visible), false};
}

QString ShPlacement::signature(const QRect &normal, bool zoomed)
{
    // For example "{{10, 20}, {1000, 700}} z" for a maximised window. Used only to compare states,
    // so the flag has to be part of it.
    QString s =
        QStringLiteral("{{%1, %2}, {%3, %4}}").arg(normal.x()).arg(normal.y()).arg(normal.width()).arg(normal.height());
    if (zoomed)
        s += QStringLiteral(" z");
    return s;
}

void ShPlacement::attach(QWindow *window)
{
    if (m_placed || !window)
        return;
    // The first window takes the placement for good; later calls return above.
    m_placed = true;
    m_window = window;
    place(window);
    const auto noteLater = [self = QPointer<ShPlacement>(this)] {
        ShMain::run([self] {
            if (self)
                self->note();
        });
    };
    connect(window, &QWindow::xChanged, this, noteLater);
    connect(window, &QWindow::yChanged, this, noteLater);
    connect(window, &QWindow::widthChanged, this, noteLater);
    connect(window, &QWindow::heightChanged, this, noteLater);
    connect(window, &QWindow::windowStateChanged, this, noteLater);
    note();
}

void ShPlacement::place(QWindow *window)
{
    const std::optional<Target> target = targetFor(read(m_settings), m_screens());
    if (!target)
        return;
    // The normal frame is set before maximising, so that leaving the maximised state has a frame
    // to return to.
    window->setGeometry(target->frame);
    if (target->zoom && !(window->windowStates() & Qt::WindowMaximized))
        window->setWindowStates(window->windowStates() | Qt::WindowMaximized);
}

void ShPlacement::note()
{
    QWindow *window = m_window.data();
    if (!window)
        return;
    const Qt::WindowStates states = window->windowStates();
    // Full screen and minimised are never recorded.
    if (states & (Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // Placed after the early return: minimising a maximised window keeps the flag, and the next
    // start maximises it again.
    m_zoomed = states & Qt::WindowMaximized;
    // While maximised, the earlier normal frame stays the one saved.
    if (!m_zoomed || !m_normal)
        m_normal = window->geometry();
    if (!m_pending) {
        m_pending = new QTimer(this);
        m_pending->setSingleShot(true);
        m_pending->setInterval(kSaveDelayMs);
        connect(m_pending, &QTimer::timeout, this, [self = QPointer<ShPlacement>(this)] {
            ShMain::run([self] {
                if (self)
                    self->save();
            });
        });
    }
    m_pending->start(); // a burst of moves leads to one save, after the last
}

bool ShPlacement::savePending() const
{
    // False before the first note(), when no timer exists yet, and again once the timer has fired.
    return m_pending && m_pending->isActive();
}

void ShPlacement::save()
{
    if (!m_normal)
        return;
    const QString sig = signature(*m_normal, m_zoomed);
    // A window moved and put back within the delay writes nothing.
    if (sig == m_written)
        return;
    m_written = sig;
    const auto &fields = WindowSettings::fields();
    fields.write(m_settings, &WindowSettings::x, qint64(m_normal->x()));
    fields.write(m_settings, &WindowSettings::y, qint64(m_normal->y()));
    fields.write(m_settings, &WindowSettings::w, qint64(m_normal->width()));
    fields.write(m_settings, &WindowSettings::h, qint64(m_normal->height()));
    fields.write(m_settings, &WindowSettings::max, m_zoomed);
}
