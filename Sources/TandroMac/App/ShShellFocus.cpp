/*
 * Counts search requests in one shared object, so every bump changes the property and notifies
 * QML, even when requests repeat.
 */
#include "ShShellFocus.h"

ShShellFocus::ShShellFocus(QObject *parent)
    : QObject(parent)
{
}

ShShellFocus &ShShellFocus::shared()
{
    static ShShellFocus *instance = new ShShellFocus(nullptr);
    return *instance;
}

ShShellFocus *ShShellFocus::create(QQmlEngine *, QJSEngine *)
{
    ShShellFocus *f = &shared();
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

void ShShellFocus::bumpSearch()
{
    ++m_searchTick;
    emit searchTickChanged();
}
