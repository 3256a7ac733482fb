#pragma once
// A media track: name, kind, source, mute and statistics. Main thread, except the media
// counters, which media threads bump.

#include "MediaHooks.h"
#include "RoomError.h"
#include "TrackStatistics.h"

#include <QCoroTask>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tandro::room {

class Track
{
public:
    virtual ~Track() = default;

    QString sid() const { return m_sid; }
    QString name() const { return m_name; }
    TrackKind kind() const { return m_kind; }
    TrackSource source() const { return m_source; }
    bool isMuted() const { return m_muted.load(std::memory_order_relaxed); }

    // Statistics are gathered only once switched on; nothing before that.
    QCoro::Task<RoomResult<void>> setStatisticsEnabled(bool on);
    bool statisticsEnabled() const { return m_statsOn; }
    std::optional<TrackStatistics> statistics() const;

    // For room implementations.
    void setSid(const QString &sid) { m_sid = sid; }
    void setMutedFlag(bool muted) { m_muted.store(muted, std::memory_order_relaxed); }
    void countMedia(uint64_t bytes, int width = 0, int height = 0);
    // The transport's own figures over the counted ones (main thread).
    void setStatisticsFiller(std::function<void(TrackStatistics &)> fill) { m_fill = std::move(fill); }

protected:
    Track(QString name, TrackKind kind, TrackSource source, bool local);

private:
    QString m_sid;
    QString m_name;
    TrackKind m_kind;
    TrackSource m_source;
    bool m_local;
    std::atomic<bool> m_muted{false};
    bool m_statsOn = false;
    std::atomic<uint64_t> m_bytes{0};
    std::atomic<uint64_t> m_units{0};
    std::atomic<uint32_t> m_width{0};
    std::atomic<uint32_t> m_height{0};
    std::atomic<int64_t> m_firstNs{0};
    std::atomic<int64_t> m_lastNs{0};
    std::function<void(TrackStatistics &)> m_fill;
};

} // namespace tandro::room
