#pragma once
// Frame-encryption keys in shared-key mode: one key the app sets, in a small ring by index.
// Thread-safe: cryptors read keys on media threads.

#include <QByteArray>

#include <mutex>
#include <vector>

namespace tandro::room {

class KeyProvider
{
public:
    static constexpr int kKeyRingSize = 16;

    void setSharedKey(const QByteArray &key, int index = 0);
    QByteArray sharedKey(int index = 0) const;
    int currentKeyIndex() const;
    bool hasKey() const;

private:
    mutable std::mutex m_lock;
    std::vector<QByteArray> m_keys = std::vector<QByteArray>(kKeyRingSize);
    int m_current = 0;
};

} // namespace tandro::room
