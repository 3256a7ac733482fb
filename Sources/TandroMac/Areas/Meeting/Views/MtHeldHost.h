#pragma once
// A view object's host, built from the meeting QML hands it and dropped when that meeting goes.

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

template <typename Host>
void mtHoldHost(QObject *owner, std::optional<Host> &slot, QPointer<QObject> &source, Host host, QObject *from,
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
