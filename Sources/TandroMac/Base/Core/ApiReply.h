#pragma once
// One REST answer as the areas read it: status (200 for any 2xx, 0 when no HTTP answer came),
// success flag and body, with JSON views that parse the body afresh on each read. Made from the
// REST client's result; each area's wrapper only adds its sentences for failures.

#include "Api.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

struct ApiReply
{
    int status = 0;
    bool ok = false;
    QByteArray body;
    // No HTTP answer came because the request ran past its time-out.
    bool timedOut = false;

    // An HTTP refusal keeps its status and body; a failure without an HTTP answer leaves both empty.
    static ApiReply from(const Api::Result &result);

    // No HTTP answer at all: no connection, time-out, bad path or a body that could not be sent.
    bool unreached() const { return status == 0; }
    // The body as text; empty when it is not valid UTF-8.
    QString text() const;
    // The body parsed leniently (a bare number or string too); undefined when it is not JSON.
    QJsonValue json() const;
    QJsonObject object() const;
    bool isObject() const;
    QJsonArray array() const;
    // The objects of a top-level array; only when that array is empty (or missing), the
    // objects of the envelope's "items".
    QList<QJsonObject> items() const;
    // The service's "message" (a text, or its texts joined by separator); empty when it has none,
    // or when it is only a status's name ("Unauthorized"), which tells a person nothing the
    // caller's own sentence does not.
    QString serverMessage(const QString &separator = QStringLiteral(", ")) const;
};
