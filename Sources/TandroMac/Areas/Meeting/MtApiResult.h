#pragma once
// The answer of one meeting REST call: never a thrown failure. Status 0 means no HTTP answer.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct MtApiResult
{
    int status = 0;
    bool ok = false;
    QByteArray body;
    // Words for a transport failure, shown when the body has none.
    QString transportText;

    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    bool isObject() const { return QJsonDocument::fromJson(body).isObject(); }

    // The service's "message" (a text, or texts joined), else the fallback.
    QString message(const QString &fallback) const
    {
        const QJsonValue m = object().value(QStringLiteral("message"));
        if (m.isString() && !m.toString().trimmed().isEmpty())
            return m.toString();
        if (m.isArray()) {
            QStringList parts;
            for (const QJsonValue &v : m.toArray()) {
                if (v.isString() && !v.toString().trimmed().isEmpty())
                    parts.append(v.toString());
            }
            if (!parts.isEmpty())
                return parts.join(QStringLiteral(" "));
        }
        return transportText.isEmpty() ? fallback : transportText;
    }
};
