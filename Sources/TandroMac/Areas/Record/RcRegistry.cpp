/*
 * Maps a meeting's bridge to its recorder; each add raises the version and signals it, so
 * listeners can look again.
 */
#include "RcRegistry.h"

#include "RcLocalRecorder.h"

RcRegistry &RcRegistry::shared()
{
    static RcRegistry registry;
    return registry;
}

RcRegistry *RcRegistry::create(QQmlEngine *, QJSEngine *)
{
    // The object is a function static, so the QML engine must not own and delete it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

RcLocalRecorder *RcRegistry::recorder(MeetingBridge *bridge) const
{
    for (const Entry &e : m_entries)
        if (bridge && e.bridge.get() == bridge)
            return e.recorder.data();
    return nullptr;
}

QList<RcLocalRecorder *> RcRegistry::recorders() const
{
    QList<RcLocalRecorder *> out;
    for (const Entry &e : m_entries)
        if (e.recorder)
            out.append(e.recorder.data());
    return out;
}

void RcRegistry::add(RcLocalRecorder *recorder, MeetingBridge *bridge)
{
    // Dead entries are swept here along with the bridge's old one, so a bridge has at most one
    // entry.
    m_entries.removeIf([&](const Entry &e) { return !e.bridge || !e.recorder || e.bridge.get() == bridge; });
    m_entries.append(Entry{MeetingBridgeRef(bridge), recorder});
    ++m_version;
    emit versionChanged();
}
