#pragma once
// Media tracks. Video and audio pass through a track on media threads; renderers and sinks
// are guarded by the track's lock, so once removeRenderer returns the renderer is not called again.
// Everything else (names, mute, statistics switches) is main-thread state.

#include "MediaHooks.h"
#include "RoomError.h"
#include "TrackStatistics.h"

#include <QCoroTask>
#include <QString>

#include <atomic>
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
};

class VideoTrack : public Track
{
public:
    void addRenderer(VideoRenderer *renderer);
    void removeRenderer(VideoRenderer *renderer);
    // Dimensions of the last frame that passed; empty until the first one.
    VideoDimensions dimensions() const;

protected:
    using Track::Track;
    void render(const VideoFrame &frame);

    mutable std::mutex m_lock;

private:
    std::vector<VideoRenderer *> m_renderers;
    std::atomic<int> m_lastWidth{0};
    std::atomic<int> m_lastHeight{0};
};

class AudioTrack : public Track
{
public:
    void addRenderer(AudioRenderer *renderer);
    void removeRenderer(AudioRenderer *renderer);

protected:
    using Track::Track;
    void render(const AudioBuffer &buffer);

    mutable std::mutex m_lock;

private:
    std::vector<AudioRenderer *> m_renderers;
};

} // namespace tandro::room
