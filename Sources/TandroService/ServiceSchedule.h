#pragma once
// Scheduling meetings: one meeting or a weekly series (POST /v1/meetings/schedule), changing one
// (PATCH /v1/meetings/:id, with ?at=<start> naming one meeting of a series), its passcode
// (PATCH /v1/meetings/:id/passcode) and deleting one meeting or a whole series (DELETE
// /v1/meetings/:id?series=one|all&at=<start>). A series is one meeting row, joinable under one
// ID, with its weeks computed from the first start; moved or deleted weeks are kept apart.
// Owners and admins of the host's academy may manage its meetings like the host.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class TandroService;

namespace ServiceSchedule {

constexpr int kMinDuration = 15;
constexpr int kMaxDuration = 240;
constexpr int kMaxWeeks = 52;

void install(TandroService &service);
bool ensureSchema(TandroService &service);

// One meeting of the agenda: a single meeting, or one week of a series.
struct Occurrence
{
    int index = 0; // the week, 0 for a single meeting
    QDateTime start;
    int durationMin = 0;
    QString topic;
    QString seriesId; // empty for a single meeting
};

// The occurrences of a stored meeting starting in [from, to] (both inclusive, as the agenda reads).
QList<Occurrence> occurrences(TandroService &service, const QString &meetingId, const QDateTime &firstStart,
                              int durationMin, const QString &topic, const QDateTime &from, const QDateTime &to);
// The topic of the meeting under way or next (a week of a series may be renamed on its own);
// `topic` when nothing else is stored.
QString topicNow(TandroService &service, const QString &meetingId, const QString &topic);
// The viewer hosts the meeting, or is an owner or admin of the meeting's own academy.
bool mayManage(TandroService &service, const QString &viewerId, const QString &meetingId, const QString &hostId);
// The viewer's role in their active academy ("" without one).
QString activeRole(TandroService &service, const QString &userId);

} // namespace ServiceSchedule
