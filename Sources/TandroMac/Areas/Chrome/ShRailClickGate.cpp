/*
 * Keeps one flag that blocks clicks shortly after a drag; hold() sets it and schedules the
 * release() that clears it.
 */
#include "ShRailClickGate.h"

#include "ShMain.h"

ShRailClickGate::ShRailClickGate(QObject *parent)
    : QObject(parent)
{
}

ShRailClickGate &ShRailClickGate::shared()
{
    static ShRailClickGate *instance = new ShRailClickGate(nullptr);
    return *instance;
}

ShRailClickGate *ShRailClickGate::create(QQmlEngine *, QJSEngine *)
{
    ShRailClickGate *g = &shared();
    // Without this the QML engine could take ownership of the shared instance and delete it while
    // C++ still uses it.
    QJSEngine::setObjectOwnership(g, QJSEngine::CppOwnership);
    return g;
}

void ShRailClickGate::hold()
{
    if (!m_held) {
        m_held = true;
        emit heldChanged();
    }
    ShMain::later(kHoldSeconds, [] { shared().release(); });
}

void ShRailClickGate::release()
{
    if (!m_held)
        return;
    m_held = false;
    emit heldChanged();
}
