/*
 * Keeps one unread count for the whole process and derives the badge text and the spoken label
 * from it, so a single countChanged refreshes both.
 */
#include "ShActivityBadge.h"

ShActivityBadge::ShActivityBadge(QObject *parent)
    : QObject(parent)
{
}

ShActivityBadge &ShActivityBadge::shared()
{
    static ShActivityBadge *instance = new ShActivityBadge(nullptr);
    return *instance;
}

ShActivityBadge *ShActivityBadge::create(QQmlEngine *, QJSEngine *)
{
    ShActivityBadge *b = &shared();
    // Without this the QML engine could claim the parentless object and delete the instance
    // shared() still hands out.
    QJSEngine::setObjectOwnership(b, QJSEngine::CppOwnership);
    return b;
}

void ShActivityBadge::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
}

QString ShActivityBadge::textFor(int count)
{
    if (count < 1)
        return QString();
    if (count > 9)
        return QStringLiteral("9+");
    return QString::number(count);
}

QString ShActivityBadge::labelFor(int count)
{
    if (count < 1)
        return QStringLiteral("Activity Center");
    return QStringLiteral("Activity Center, %1 unread").arg(count);
}
