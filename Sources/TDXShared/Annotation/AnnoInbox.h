#pragma once
// Viewers' annotation packets waiting for the sharer's layer, in arrival order; each sender may
// have only so many waiting, so a flood from one viewer costs only its own packets and never
// stalls the layer.

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace tandro::annotation {

class AnnoInbox
{
public:
    struct Item
    {
        std::string sender;
        std::string payload;
    };

    explicit AnnoInbox(size_t perSender = 256)
        : m_perSender(perSender)
    {
    }

    // False when that sender already has its fill waiting: the packet is dropped and counted.
    bool push(const std::string &sender, std::string payload);
    // The oldest packet.
    std::optional<Item> pop();
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t dropped() const { return m_dropped; }
    void clear();

private:
    size_t m_perSender;
    std::deque<Item> m_items;
    std::map<std::string, size_t> m_waiting;
    size_t m_size = 0;
    size_t m_dropped = 0;
};

} // namespace tandro::annotation
