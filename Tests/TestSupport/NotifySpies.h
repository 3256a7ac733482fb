#pragma once
// One spy per change signal of an object's properties, asked by property name, so a test can
// tell which of the object's signals an operation fired.

#include <QByteArray>
#include <QMetaProperty>
#include <QObject>
#include <QSignalSpy>

#include <map>
#include <memory>

class NotifySpies
{
public:
    explicit NotifySpies(QObject *object)
    {
        const QMetaObject *mo = object->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (!p.hasNotifySignal())
                continue;
            const QByteArray sig = p.notifySignal().methodSignature();
            if (m_spies.find(sig) == m_spies.end())
                m_spies.emplace(sig, std::make_unique<QSignalSpy>(object, p.notifySignal()));
            m_signalOf.emplace(QByteArray(p.name()), sig);
        }
    }

    // A property with a change signal; the checks below are meaningless for any other name.
    bool has(const QByteArray &property) const { return m_signalOf.find(property) != m_signalOf.end(); }

    bool fired(const QByteArray &property) const
    {
        const auto it = m_signalOf.find(property);
        return it != m_signalOf.end() && !m_spies.at(it->second)->isEmpty();
    }

    QByteArray signalOf(const QByteArray &property) const
    {
        const auto it = m_signalOf.find(property);
        return it == m_signalOf.end() ? QByteArray() : it->second;
    }

    void clear()
    {
        for (auto &[sig, spy] : m_spies)
            spy->clear();
    }

private:
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> m_spies;
    std::map<QByteArray, QByteArray> m_signalOf;
};
