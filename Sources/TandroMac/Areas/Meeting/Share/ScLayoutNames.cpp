/*
 * Turns presenter layout indexes into display names and packet modes, and modes back into indexes,
 * with clamp() keeping the lookups in range.
 */
#include "ScLayoutNames.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ScLayoutNames {

const QStringList &all()
{
    static const QStringList names{QStringLiteral("Content only"), QStringLiteral("Over the shoulder"),
                                   QStringLiteral("Side by side")};
    return names;
}

int clamp(int layout)
{
    return layout == 1 || layout == 2 ? layout : 0;
}

QString name(int layout)
{
    return all().at(clamp(layout));
}

QString mode(int layout)
{
    // The positions match all() and the numbers in fromMode(), so the three must change together.
    static const QString modes[] = {QStringLiteral("content"), QStringLiteral("shoulder"), QStringLiteral("side")};
    return modes[clamp(layout)];
}

int fromMode(const QString &mode)
{
    return mode == QLatin1String("shoulder") ? 1 : mode == QLatin1String("side") ? 2 : 0;
}

QByteArray packet(int layout)
{
    // An index of 7 is sent as "content", since mode() clamps it to 0.
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("layout")},
                                     {QStringLiteral("mode"), mode(layout)}})
        .toJson(QJsonDocument::Compact);
}

} // namespace ScLayoutNames
