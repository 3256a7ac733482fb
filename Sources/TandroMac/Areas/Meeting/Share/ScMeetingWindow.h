#pragma once
// Hiding the meeting window for a share and bringing it back as it was: minimising forgets
// whether it was maximised or full screen, so the state before is kept on the window.

#include "WindowStates.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <functional>
#include <utility>

namespace ScMeetingWindow {

inline constexpr char kStatesBefore[] = "tandroStatesBeforeMinimise";

inline void minimise(WindowStates &states, QWindow *w)
{
    if (!w || (w->windowStates() & Qt::WindowMinimized))
        return;
    w->setProperty(kStatesBefore, int(w->windowStates()));
    states.minimise(w);
}

// The state the window had before minimise(): maximised, full screen or normal.
inline void restore(QWindow *w)
{
    if (!w)
        return;
    const auto before = Qt::WindowStates(w->property(kStatesBefore).toInt());
    w->setProperty(kStatesBefore, QVariant());
    const bool full = before & Qt::WindowFullScreen, maximised = before & Qt::WindowMaximized;
    if (!full && !maximised) {
        w->showNormal();
        return;
    }
    // Asked for while the window is still an icon, the state is written where the window manager
    // does not look again (openbox ignores it): the window comes back first, and is maximised or
    // made full screen once it shows.
    const auto apply = [w, full] {
        if (full)
            w->showFullScreen();
        else
            w->showMaximized();
    };
    w->showNormal();
    if (w->isExposed()) {
        apply();
        return;
    }
    class Shown : public QObject
    {
    public:
        Shown(QWindow *w, std::function<void()> apply)
            : QObject(w)
            , m_apply(std::move(apply))
        {
            w->installEventFilter(this);
            // A window that is never exposed again still gets its state.
            QTimer::singleShot(2000, this, [this] { done(); });
        }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Expose && static_cast<QWindow *>(parent())->isExposed())
                QTimer::singleShot(0, this, [this] { done(); });
            return false;
        }

    private:
        void done()
        {
            if (m_apply)
                std::exchange(m_apply, nullptr)();
            deleteLater();
        }
        std::function<void()> m_apply;
    };
    new Shown(w, apply);
}

} // namespace ScMeetingWindow
