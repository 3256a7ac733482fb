#pragma once
// Automatic recording locked on by the account admin: while on, the user can neither pause
// nor stop a local recording. Main thread.

class RcRegistry;

namespace RcAdminLock {
bool on();
// Every recorder in the registry follows the lock.
void set(bool locked, RcRegistry &registry);
// A meeting window opened: the lock starts off.
void meetingOpened(RcRegistry &registry);
} // namespace RcAdminLock
