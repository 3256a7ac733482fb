#pragma once
// One request to the service's caption translation route: the availability check (GET) or one
// line (POST), sent with the meeting's chat token, no cache, no redirection followed.

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct CcTranslationAnswer
{
    bool transferred = false;
    int status = 0;
    // A JSON object of at most 8192 units, from a 200 answer.
    std::optional<QJsonObject> object;
};

namespace CcTranslator {

// An empty source is the availability check. `done` runs on the thread of `context`, unless
// the context is gone.
void request(QObject *context, const QString &meetingId, const QString &chatToken, const QString &source,
             const QString &target, std::function<void(CcTranslationAnswer)> done);
bool validMeetingId(const QString &id);

} // namespace CcTranslator
