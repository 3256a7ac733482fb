#pragma once
// The rows of the presenter's remote-control menu, decided from who controls, the two standing
// options and the meeting's other participants.

#include <cstdint>
#include <string>
#include <vector>

namespace tandro::rc {

struct Peer
{
    std::u32string identity;
    std::u32string name;
};

struct MenuInput
{
    std::u32string controller;
    bool autoAccept = false;
    bool shareClipboard = false;
    std::vector<Peer> peers;
};

struct Row
{
    int32_t kind = 3;
    std::u32string text;
    bool checked = false;
    std::u32string identity;
};

std::vector<Row> BuildMenu(const MenuInput &input);

} // namespace tandro::rc
