#pragma once
// The meeting entries of the menu bar and the shortcut table that the live meeting can carry
// out, registered with the shortcut dispatcher; each does nothing outside a meeting's room.

class ShMeetingKeys
{
public:
    // Once, from the composition root.
    static void install();
};
