#include "RoomClient.h"

#include <algorithm>

namespace tandro::room {

void RoomClient::addDelegate(RoomDelegate *delegate)
{
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void RoomClient::removeDelegate(RoomDelegate *delegate)
{
    std::erase(m_delegates, delegate);
}

} // namespace tandro::room
