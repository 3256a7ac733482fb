#include "AnnoInbox.h"

namespace tandro::annotation {

bool AnnoInbox::push(const std::string &sender, std::string payload)
{
    size_t &waiting = m_waiting[sender];
    if (waiting >= m_perSender) {
        ++m_dropped;
        return false;
    }
    ++waiting;
    m_items.push_back({sender, std::move(payload)});
    ++m_size;
    return true;
}

std::optional<AnnoInbox::Item> AnnoInbox::pop()
{
    if (m_items.empty())
        return std::nullopt;
    Item item = std::move(m_items.front());
    m_items.pop_front();
    --m_size;
    if (const auto it = m_waiting.find(item.sender); it != m_waiting.end() && --it->second == 0)
        m_waiting.erase(it);
    return item;
}

void AnnoInbox::clear()
{
    m_items.clear();
    m_waiting.clear();
    m_size = 0;
}

} // namespace tandro::annotation
