/*
 * Holds one presence value for the whole process and tells QML when it changes; C++ through
 * shared() and QML through create() reach the same object.
 */
#include "ShPresenceFeed.h"

ShPresenceFeed::ShPresenceFeed(QObject *parent)
    : QObject(parent)
{
}

ShPresenceFeed &ShPresenceFeed::shared()
{
    static ShPresenceFeed *instance = new ShPresenceFeed(nullptr);
    return *instance;
}

ShPresenceFeed *ShPresenceFeed::create(QQmlEngine *, QJSEngine *)
{
    ShPresenceFeed *f = &shared();
    // Without this the QML engine could delete the object that shared() keeps handing out.
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

void ShPresenceFeed::set(int presence)
{
    const int value = (presence >= 0 && presence <= 2) ? presence : 0;
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}
