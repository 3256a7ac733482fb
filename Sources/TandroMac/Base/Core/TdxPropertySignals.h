#pragma once
// Per-property change signals for a class whose state changes in many places at once: the
// class keeps its one `changed()` for its C++ listeners, and after each of its emissions this
// reads every property whose change signal is marked TDX_PROPERTY_SIGNAL, compares it with the
// value it last published and emits the signals of the properties that differ. QML bindings
// then re-evaluate only what changed. Main thread.

#include <QHash>
#include <QObject>
#include <QVariant>

// Marks a property's own change signal that TdxPropertySignals emits; moc keeps the tag.
#ifndef Q_MOC_RUN
#define TDX_PROPERTY_SIGNAL
#endif

class TdxPropertySignals
{
public:
    // Publishes after every emission of `owner`'s signal `changed`; call from the constructor.
    template<typename Owner>
    void follow(Owner *owner)
    {
        QObject::connect(owner, &Owner::changed, owner, [this, owner] { publish(owner); });
    }

    // Emits the marked signal of each property whose value differs from the last published one
    // (all of them the first time).
    void publish(QObject *owner);

private:
    static constexpr int kRounds = 8;
    QHash<int, QVariant> m_last;
    bool m_publishing = false;
    bool m_again = false;
};
