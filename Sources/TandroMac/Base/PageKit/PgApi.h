#pragma once
// The pages' REST wrapper: every outcome of the REST client becomes a PgEnv, so page code
// never handles an error any other way. Also the sentence shown for a failed reply and the
// absolute address of a server path.

#include "PgEnv.h"

#include "Api.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <optional>

class PgApi
{
public:
    static inline const QString kNoReach =
        QStringLiteral("Could not reach the Tandro servers \u2014 check your internet connection and try again.");
    static inline const QString kTimedOut =
        QStringLiteral("The server did not answer. Check your connection and try again.");

    // Sends with the session's token; in screenshot mode nothing is sent and the answer is "no reach".
    static QCoro::Task<PgEnv> send(QString method, QString path, std::optional<QJsonValue> json = std::nullopt);
    // The record for one outcome of the REST client.
    static PgEnv envFrom(const Api::Result &result);
    // A JSON reply's "message" (a text, or its texts joined by ", "); the fallback for an empty,
    // JSON or HTML body without one; any other text as it is.
    static QString errorMessage(const QString &body, const QString &fallback);
    // "/v1/..." against the API host, any other "/..." against the API base; full URLs and
    // anything else unchanged.
    static QString absoluteUrl(const QString &url);
    // The API host: scheme, host and port of the API base, without a path.
    static QString hostRoot();

    // Who is signed in, as /auth/me answers: the user, and the active academy with their role
    // there (empty when none).
    struct Me
    {
        QString id;
        QString name;
        QString orgId;
        QString role;
    };
    static Me meOf(const QJsonObject &me);
    // A role that manages its academy: the owner's or an admin's.
    static bool isAdminRole(const QString &role) { return role == u"OWNER" || role == u"ADMIN"; }
    // A page model's user, academy and role from a /auth/me reply; false, and nothing taken,
    // when the reply failed.
    static bool takeMe(const PgEnv &reply, QString &userId, QString &orgId, QString &role);
};
