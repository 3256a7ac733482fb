#pragma once
// A view object's host, built from the meeting QML hands it and dropped when that meeting goes.

#include <QObject>
#include <QPointer>

#include <functional>

// `Slot` holds a host or none (an optional host, or an owning pointer to one); `host` is what it
// takes.
template <typename Slot, typename Held>
void mtHoldHost(QObject *owner, Slot &slot, QPointer<QObject> &source, Held host, QObject *from,
                const std::function<void()> &changed)
{
    if (source)
        source->disconnect(owner);
    source = from;
    slot.reset();
    if (from) {
        slot = std::move(host);
        QObject::connect(from, &QObject::destroyed, owner, [&slot, changed] {
            slot.reset();
            changed();
        });
    }
    changed();
}

// A view's `session` as QML sets it: the host of a meeting session (a `Meeting`), or none for
// anything else. `view` has hostFor(), session() and setHost().
template <typename Meeting, typename View> void mtTakeSession(View *view, QObject *session)
{
    if (view->session() == session)
        return;
    if (auto *meeting = qobject_cast<Meeting *>(session))
        view->setHost(View::hostFor(*meeting), meeting);
    else
        view->setHost({}, nullptr);
}
