#pragma once
// A meeting's encryption mode: what grants tell the client ("meetingSettings"."client"), and the
// host's switch (POST /v1/meetings/:id/host/e2ee), announced into the room by the service with
// an "e2ee_mode" packet whose revision only ever grows.

#include <QJsonObject>
#include <QString>

class TandroService;

namespace ServiceMeetingE2ee {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

// The client rule of a grant: the mode, whether this seat may switch it, and the old flag.
QJsonObject clientSettings(TandroService &service, const QString &meetingId, bool host);

// Whether a join or host-token request says its app can encrypt end to end ("e2ee": 1).
bool canEncrypt(const QJsonObject &request);
// Remembers whether the seat's app can encrypt; the switch to end to end asks it of everyone
// present. False when it could not be stored.
bool noteCapability(TandroService &service, const QString &meetingId, const QString &identity, bool capable);
// Whether the meeting is end to end now, and whether a seat's app said it can encrypt.
bool isEndToEnd(TandroService &service, const QString &meetingId);
bool isCapable(TandroService &service, const QString &meetingId, const QString &identity);
// What an app that cannot encrypt is told when an end-to-end meeting keeps it out.
inline constexpr const char *kUnsupportedCode = "E2EE_UNSUPPORTED_CLIENT";
QString unsupportedSentence();

} // namespace ServiceMeetingE2ee
