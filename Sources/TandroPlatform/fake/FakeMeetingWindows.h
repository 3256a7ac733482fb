#pragma once
// Input, window states and the screen lock under a test's hand: the test sends input events,
// sets a window's state and fires its notices, and locks the screen.

#include "../InputMonitor.h"
#include "../ScreenLock.h"
#include "../WindowStates.h"

#include <QHash>
#include <QPointer>
#include <QWindow>

class FakeInputMonitor : public InputMonitor
{
public:
    struct Watch : InputWatch
    {
        FakeInputMonitor *owner;
        explicit Watch(FakeInputMonitor *o) : owner(o) {}
        ~Watch() override { owner->handler = nullptr; }
    };
    std::unique_ptr<InputWatch> watch(Handler h) override
    {
        handler = std::move(h);
        return std::make_unique<Watch>(this);
    }
    // Whether the watcher swallowed it; false without a watcher.
    bool send(const InputEvent &e) { return handler ? handler(e) : false; }
    bool watching() const { return bool(handler); }

    Handler handler;
};

class FakeWindowStates : public WindowStates
{
public:
    struct State
    {
        bool minimized = false;
        bool fullScreen = false;
    };
    struct Watch : WindowWatch
    {
        FakeWindowStates *owner;
        QWindow *window;
        Watch(FakeWindowStates *o, QWindow *w) : owner(o), window(w) {}
        ~Watch() override { owner->notices.remove(window); }
    };
    std::unique_ptr<WindowWatch> watch(QWindow *window, Notices n) override
    {
        notices.insert(window, std::move(n));
        return std::make_unique<Watch>(this, window);
    }
    bool minimized(QWindow *w) const override { return states.value(w).minimized; }
    bool fullScreen(QWindow *w) const override { return states.value(w).fullScreen; }
    void setFullScreen(QWindow *w, bool on) override
    {
        ++fullScreenCalls;
        states[w].fullScreen = on;
        fire(w);
    }
    void bringForward(QWindow *w) override
    {
        ++forwardCalls;
        states[w].minimized = false;
        fire(w);
    }
    void makeFloatingPanel(QWindow *w) override { panels.append(w); }
    QRect availableArea(QWindow *) const override { return area; }
    bool onAnyScreen(const QPoint &p) const override { return area.contains(p); }

    // Sets the state and tells the watcher, as the window system would.
    void set(QWindow *w, bool minimizedNow, bool fullScreenNow)
    {
        states[w] = State{minimizedNow, fullScreenNow};
        fire(w);
    }
    void fire(QWindow *w)
    {
        const auto it = notices.constFind(w);
        if (it != notices.constEnd() && it->changed)
            it->changed();
    }

    QHash<QWindow *, State> states;
    QHash<QWindow *, Notices> notices;
    QList<QWindow *> panels;
    QRect area{0, 0, 1440, 900};
    int fullScreenCalls = 0;
    int forwardCalls = 0;
};

class FakeScreenLock : public ScreenLock
{
public:
    struct Watch : LockWatch
    {
        FakeScreenLock *owner;
        explicit Watch(FakeScreenLock *o) : owner(o) {}
        ~Watch() override { owner->onLock = nullptr; }
    };
    std::unique_ptr<LockWatch> watch(std::function<void()> f) override
    {
        onLock = std::move(f);
        return std::make_unique<Watch>(this);
    }
    void lock()
    {
        if (onLock)
            onLock();
    }
    std::function<void()> onLock;
};
