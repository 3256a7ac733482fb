#pragma once
// The shell's REST wrapper: results instead of errors, and the sentences shown for failures.

#include "ApiReply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <optional>

class SystemInfo;

class ShApi
{
public:
    static inline const QString kOffline =
        QStringLiteral("Could not reach Tandro. Check your internet connection and try again.");

    static QCoro::Task<ApiReply> send(QString method, QString path, std::optional<QJsonValue> json = std::nullopt,
                                         std::optional<QString> token = std::nullopt);
    // The server's "message" (a text, or a list joined by ", "), else the fallback.
    static QString errorMessage(const ApiReply &result, const QString &fallback);
    // Makes a server-given path absolute against the API host.
    static QString absoluteUrl(const QString &path);
    // Adds "deviceName", "os" and "client" to a sign-in request body.
    static void addLoginDevice(QJsonObject &body, const SystemInfo &info);
    // "<major>.<minor>" of a version text; the patch part is left out.
    static QString majorMinor(const QString &version);
};
