/*
 * Builds the visit's identity; a recording id outranks the page.
 */
#include "ShVisit.h"

QString ShVisit::id() const
{
    if (!recId.isEmpty())
        return QStringLiteral("r") + recId;
    return QStringLiteral("p") + QString::number(page);
}
