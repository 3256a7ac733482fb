#include "AnnoInbox.h"

namespace tandro::annotation {

bool AnnoInbox::push(const std::string &sender, std::string payload)
{
    std::deque<std::string> &queue = m_queues[sender];
    if (queue.size() >= m_perSender) {
        ++m_dropped;
        return false;
    }
    queue.push_back(std::move(payload));
    ++m_size;
    return true;
}

std::optional<AnnoInbox::Item> AnnoInbox::pop()
{
    if (m_size == 0)
        return std::nullopt;
    // The sender after the one served last, wrapping round.
    auto it = m_queues.upper_bound(m_last);
    if (it == m_queues.end())
        it = m_queues.begin();
    Item item{it->first, std::move(it->second.front())};
    it->second.pop_front();
    --m_size;
    m_last = it->first;
    if (it->second.empty())
        m_queues.erase(it);
    return item;
}

void AnnoInbox::clear()
{
    m_queues.clear();
    m_size = 0;
}

} // namespace tandro::annotation
