#pragma once
// Automatic recording locked on by the account admin: while on, the user can neither pause
// nor stop a local recording. Main thread.

namespace RcAdminLock {
bool on();
void set(bool locked);
// A meeting window opened: the lock starts off.
void meetingOpened();
} // namespace RcAdminLock
