#pragma once
// The host's tools in a live meeting: who holds a seat in its room (minted with every grant),
// the participant and waiting lists, the room's security switches, lock, mute all, suspend,
// removing, renaming, muting and co-hosts (POST /v1/meetings/:id/host/...). Only the meeting's
// host or a co-host may call them; every change is kept here and announced in the room.

#include <QHash>
#include <QJsonObject>
#include <QString>

class TandroService;

namespace ServiceMeetingHost {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

// What a seat's holder brings to the meeting besides its identity: the account, the digest of its
// app's device id, and for a guest the address it came from.
struct Holder
{
    QString userId;
    QString device;
    QString peer;
};

// Records the seat a grant opens; a seat already known keeps its role. False when it could not be stored.
bool noteSeat(TandroService &service, const QString &meetingId, const QString &identity, const QString &name, bool host,
              const Holder &holder);
// Whether the host removed this person from the meeting: the same account, the same device, for
// a guest whose app sends no device id a guest removed from the same address, or the seat
// `identity` itself. Removals the disk had no room for count too. Nothing when
// it could not be read.
std::optional<bool> wasRemoved(TandroService &service, const QString &meetingId, const Holder &holder,
                               const QString &identity = {});
bool isCohost(TandroService &service, const QString &meetingId, const QString &userId);
bool isLocked(TandroService &service, const QString &meetingId);

// The caller's seat when it may use the host tools of the meeting: the host or a co-host.
bool mayHost(TandroService &service, const QString &meetingId, const QString &userId);

struct Seat
{
    QString identity;
    QString name;
    QString role; // "host", "cohost" or "member"
    bool removed = false;
};
std::optional<Seat> seat(TandroService &service, const QString &meetingId, const QString &identity);

// Waiting places the host turned away when the disk had no room to say so: `status` ("denied" or
// "cleared") holds for each while the service runs.
void turnAwayUnsaved(TandroService &service, const QHash<QString, QString> &statusByWaitId);
// What the host decided for this place without storing it, if anything.
std::optional<QString> unsavedWaiterStatus(TandroService &service, const QString &waitId);

// A waiting place was polled now; one nobody polls any more leaves the host's waiting list.
bool waiterSeen(TandroService &service, const QString &meetingId, const QString &waitId);

// The room's security switches, every member present.
QJsonObject security(TandroService &service, const QString &meetingId);

} // namespace ServiceMeetingHost
