/*
 * publish() compares the owner's marked properties with the values stored by property index, and
 * repeats while listeners cause further changes, up to the round limit.
 */
#include "TdxPropertySignals.h"

#include <QMetaMethod>
#include <QMetaProperty>

void TdxPropertySignals::publish(QObject *owner)
{
    // A listener that changes the owner again while its signal goes out: one more round.
    if (m_publishing) {
        m_again = true;
        return;
    }
    m_publishing = true;
    const QMetaObject *meta = owner->metaObject();
    for (int round = 0; round < kRounds; ++round) {
        m_again = false;
        // Starting at the offset leaves out properties inherited from base classes.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal() || qstrcmp(property.notifySignal().tag(), "TDX_PROPERTY_SIGNAL") != 0)
                continue;
            const QVariant value = property.read(owner);
            const auto last = m_last.constFind(i);
            if (last != m_last.cend() && last.value() == value)
                continue;
            // Stored before the signal goes out, so the next round compares with the value just
            // announced.
            m_last.insert(i, value);
            property.notifySignal().invoke(owner, Qt::DirectConnection);
        }
        if (!m_again)
            break;
    }
    m_publishing = false;
}
