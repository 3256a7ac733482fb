#pragma once
// The join run log: one line per step of a meeting run, "run: <text> (+<ms> ms)", counted from
// the run's start. One run at a time for the process. Main thread.

#include <QString>

namespace tandro::room {
struct RoomError;
}

namespace MtRun {

void begin(const QString &text);
void step(const QString &text);
// "LiveKit <code> <kind>[ - <message>]".
QString describe(const tandro::room::RoomError &error);
// The user's words for a media connection that failed.
QString connectFailureText(const tandro::room::RoomError &error);
QString kindText(int code);

} // namespace MtRun
