#pragma once
// Joining a meeting's room: the host's seat (POST /v1/meetings/:id/host-token), a participant's
// join with passcode and waiting room (POST /v1/meetings/:id/join, GET /v1/meetings/:id/wait/:waitId),
// the host admitting or refusing a waiting participant, leaving (POST .../host/leave: a meeting
// nobody may be in before the host sends whoever is in it back to wait) and ending it for everyone.
// Grants carry a room token whose identity the service mints: "host-" only for the meeting's host.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TandroService;

namespace ServiceMeetingJoin {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

// How the service reaches the rooms: the room server's address in grants, and the calls that
// speak into a room as the service itself (no sender). Unset calls do nothing.
using Presence = std::function<void(std::optional<QStringList> identities)>;
struct RoomLink
{
    QString url = QStringLiteral("ws://127.0.0.1:7880");
    std::function<void(const QString &url, const QString &room, const QByteArray &payload, const QString &topic)>
        sendData;
    std::function<void(const QString &url, const QString &room)> closeRoom;
    // A revocation the room server must keep: `identity` thrown out of the room, or (empty)
    // every grant of the room so far. `acked` runs on the main thread with whether the room
    // server took it; unset, closeRoom and removeParticipant stand in and count as taken.
    std::function<void(const QString &url, const QString &room, const QString &identity,
                       std::function<void(bool acked)> acked)>
        revoke;
    // Host tools: data to some participants only, throwing one out, renaming, their metadata,
    // muting their microphone or stopping their camera.
    std::function<void(const QString &url, const QString &room, const QByteArray &payload, const QString &topic,
                       const QStringList &to)>
        sendDataTo;
    std::function<void(const QString &url, const QString &room, const QString &identity)> removeParticipant;
    std::function<void(const QString &url, const QString &room, const QString &identity, const QString &name)>
        renameParticipant;
    std::function<void(const QString &url, const QString &room, const QString &identity, const QString &metadata)>
        setMetadata;
    std::function<void(const QString &url, const QString &room, const QString &identity)> muteMicrophone;
    std::function<void(const QString &url, const QString &room, const QString &identity)> muteCamera;
    // Who is in the room now, answered later; unset, or nothing when the room server cannot
    // tell, every seat not removed counts as present.
    std::function<void(const QString &url, const QString &room, Presence then)> present;
    // The room's cloud recording starts or stops: the room server marks the room recorded, and
    // every participant's app learns it from the room itself.
    std::function<void(const QString &url, const QString &room, bool on)> record;
    // Whether `mac` proves `message` comes from the room server (it holds the room keys' secret).
    // Unset, nothing does.
    std::function<bool(const QByteArray &message, const QByteArray &mac)> vouches;
};
void setRoomLink(TandroService &service, RoomLink link);
// Who is in the meeting's room; `then` runs on the main thread, at once when nobody can tell.
// Called on the main thread.
void whoIsPresent(TandroService &service, const QString &meetingId, Presence then);
RoomLink roomLink(TandroService &service);
// Calls the room link on the main thread (TandroService::onLoop: after the request's changes
// are stored). The calls below go through it.
void withLink(TandroService &service, std::function<void(const RoomLink &link)> call);
// Marks the meeting's room recorded, or no longer.
void recordRoom(TandroService &service, const QString &meetingId, bool on);
// Sends one data packet into a meeting's room as the service.
void sendToRoom(TandroService &service, const QString &meetingId, const QByteArray &payload, const QString &topic = {});
// The same to the listed identities only; nothing when the link cannot address them.
void sendToSeats(TandroService &service, const QString &meetingId, const QByteArray &payload, const QStringList &to);

// Closes the meeting's room (ended or deleted): everyone in it leaves, and its grants join no
// more, once the room server has it (see ServiceRoomOutbox). Inside the request's transaction;
// false when it could not be stored.
bool closeRoom(TandroService &service, const QString &meetingId);
// Drops what the live meeting kept (seats, waiters, chat, switches) once the meeting is deleted.
bool forgetMeeting(TandroService &service, const QString &meetingId);

// Whether the host ended the meeting (and has not started it again).
bool ended(TandroService &service, const QString &meetingId);

// A meeting's settings that joining reads.
struct Settings
{
    bool waitingRoom = false;
    bool joinBeforeHost = true;
    bool muteOnEntry = false;
    bool participantVideoOn = true;
    // Whether participants may show a virtual background (the host's web settings).
    bool virtualBackground = true;
};
bool setSettings(TandroService &service, const QString &meetingId, const Settings &settings);
Settings settingsFor(TandroService &service, const QString &meetingId);
// The host's seat on one device: "host-<user id>-<device part>-native" ("host-<user id>-native"
// without a device id), so two devices of one host are two seats.
QString hostIdentity(const QString &userId, const QString &deviceId);
// The identity a chat token names for its meeting; empty when it is not valid for that meeting.
QString chatTokenIdentity(TandroService &service, const QString &token, const QString &meetingId);
// Whether the room seat of that identity belongs to a signed-in member; none when the database
// cannot say.
std::optional<bool> seatSignedIn(TandroService &service, const QString &meetingId, const QString &identity);

} // namespace ServiceMeetingJoin
