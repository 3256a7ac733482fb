#pragma once
// Meetings as the shell's services see them: the user's meeting running on another device
// (GET /v1/meetings/active-seat) and moving it to this computer (POST /v1/meetings/:id/switch-here);
// the agenda of scheduled meetings in a time window (GET /v1/meetings/agenda, the user's own or the
// academy's) and the list of the user's own meetings (GET /v1/meetings/mine).

#include "ServiceTypes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>

class TandroService;

namespace ServiceMeetings {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// Seeds "meetings" and "meetingSeats" (which device of which user is in which meeting).
bool seed(TandroService &service, const QJsonObject &seed, QString *error);
// Puts a user's device into a meeting, as joining from that device does.
bool addSeat(TandroService &service, const QString &meetingId, const QString &userId, const QString &deviceId,
             const QString &deviceName);
// The seats changed (a meeting ended, moved or was deleted): held active-seat polls look again
// once the change is stored.
void seatsChanged(TandroService &service);
// Answers every held active-seat poll now (a test ending, the service stopping).
void answerHeldPolls(TandroService &service);

// A meeting with its schedule, as scheduling one does. type "scheduled" or "personal" (the host's
// own room, without a start); status "scheduled" or "ended".
struct Scheduled
{
    QString id;
    QString hostId;
    QString topic;
    QString passcode;
    std::optional<QDateTime> start;
    int durationMin = 0;
    QString type = QStringLiteral("scheduled");
    QString status = QStringLiteral("scheduled");
    // Counted in what its host made today (a booking by someone else, the host's own room: not).
    bool made = true;
};
bool addScheduled(TandroService &service, const Scheduled &meeting);
// A host may make this many meetings in a day, by any route that makes them; past it the
// refusal (429), else nothing.
inline constexpr int kMaxMadePerDay = 200;
std::optional<ServiceReply> overMadeToday(TandroService &service, const QString &hostId);

// `count` random digits, the first never 0: meeting IDs and passcodes.
QString randomDigits(int count);
// A ten-digit ID that no meeting has yet.
QString freshId(TandroService &service);

} // namespace ServiceMeetings
