#pragma once
// Notes of the signed-in user (GET /v1/notes), newest first.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

class TandroService;

namespace ServiceNotes {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// Seeds "notes".
bool seed(TandroService &service, const QJsonObject &seed, QString *error);
bool add(TandroService &service, const QString &id, const QString &ownerId, const QString &title,
         const QDateTime &createdAt);

} // namespace ServiceNotes
