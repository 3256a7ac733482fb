#pragma once
// Viewers' annotation packets waiting for the sharer's layer: a bounded queue per sender, taken
// in turns, so a flood from one viewer costs only its own packets and never stalls the layer.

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

    // False when that sender already has a full queue: the packet is dropped and counted.
    bool push(const std::string &sender, std::string payload);
    // The next packet, one sender after another.
    std::optional<Item> pop();
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t dropped() const { return m_dropped; }
    void clear();

private:
    size_t m_perSender;
    std::map<std::string, std::deque<std::string>> m_queues;
    std::string m_last;
    size_t m_size = 0;
    size_t m_dropped = 0;
};

} // namespace tandro::annotation
