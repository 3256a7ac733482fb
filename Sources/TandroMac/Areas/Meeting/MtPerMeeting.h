#pragma once
// One object of a kind per meeting: made on the first ask for that meeting, owned by the
// meeting's bridge object, and dropped from the list once the meeting or the object went.
// Main thread.

#include "MeetingBridge.h"

#include <QHash>
#include <QObject>
#include <QPointer>

template <typename T> class MtPerMeeting
{
public:
    struct Entry
    {
        QPointer<QObject> bridge;
        QPointer<T> object;
    };

    // The meeting's object, made by `make(bridge)` when it has none yet; none without a meeting.
    // Entries whose meeting or object went are dropped first, each shown to `gone` on the way.
    template <typename Make, typename Gone> T *get(MeetingBridge *bridge, Make make, Gone gone)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->bridge && it->object) {
                ++it;
                continue;
            }
            gone(*it);
            it = m_entries.erase(it);
        }
        if (!bridge)
            return nullptr;
        QObject *key = bridge->bridgeObject();
        if (auto it = m_entries.find(key); it != m_entries.end())
            return it->object;
        T *object = make(bridge);
        m_entries.insert(key, {key, object});
        return object;
    }
    template <typename Make> T *get(MeetingBridge *bridge, Make make)
    {
        return get(bridge, make, [](const Entry &) {});
    }

    const QHash<QObject *, Entry> &entries() const { return m_entries; }

private:
    QHash<QObject *, Entry> m_entries;
};
