#pragma once
// Cloud recordings of the signed-in user (GET /v1/recordings/mine), newest first. A recording
// may read as processing until a set time.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

class TandroService;

namespace ServiceRecordings {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// Seeds "recordings".
bool seed(TandroService &service, const QJsonObject &seed, QString *error);

struct Recording
{
    QString id;
    QString ownerId;
    QString meetingId;
    QString topic;
    QString status = QStringLiteral("ready"); // "processing", "ready", "transcribed", …
    QDateTime createdAt;
    int durationSec = 0;
};
// Adds or replaces a recording, as the recording pipeline does.
bool add(TandroService &service, const Recording &recording);
void setStatus(TandroService &service, const QString &id, const QString &status);
// The recording reads as processing until then.
bool setReadyAt(TandroService &service, const QString &id, const QDateTime &readyAt);

} // namespace ServiceRecordings
