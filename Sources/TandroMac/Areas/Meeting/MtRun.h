#pragma once
// The join run log: one line per step of a meeting run, "run: <text> (+<ms> ms)", counted from
// the run's start. One run at a time for the process. Main thread.

#include <QString>

namespace tandro::room {
struct RoomError;
class MediaDevices;
} // namespace tandro::room

namespace MtRun {

void begin(const QString &text);
void step(const QString &text);
// "LiveKit <code> <kind>[ - <message>]".
QString describe(const tandro::room::RoomError &error);
// The user's words for a media connection that failed.
QString connectFailureText(const tandro::room::RoomError &error);
QString kindText(int code);

enum class Media { Microphone, Camera };
// Whether this computer lets the meeting use its microphone or camera: there is a capture device
// (the given one, else the default) and a capture source can be made for it. Nothing starts
// capturing, so no camera light comes on. Writes one "access: " step.
bool access(Media media, tandro::room::MediaDevices &devices, const QString &deviceId = {});

} // namespace MtRun
