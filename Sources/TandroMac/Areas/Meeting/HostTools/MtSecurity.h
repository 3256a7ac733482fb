#pragma once
// The room's security switches, as a new meeting starts with them before the service speaks.

struct MtSecurity
{
    bool locked = false;
    bool waitingRoom = true;
    bool allowShare = true;
    bool allowChat = true;
    bool allowRename = true;
    bool allowUnmute = true;
    bool allowVideo = true;
    bool multiShare = false;
    bool shareTakeover = false;
    bool allowPrivateChat = true;
    bool allowReactions = true;

    bool operator==(const MtSecurity &) const = default;
};
