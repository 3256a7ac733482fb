/*
 * Counts the media that passes through a track and turns the counts into statistics on request.
 * Media threads call countMedia, which touches only atomics and takes no lock; statistics reads
 * them later and fills either the outbound or the inbound record, depending on whether the track
 * is local. Counting goes on while statistics are off, so the first report after switching on also
 * covers earlier media.
 */
#include "Track.h"

#include <QCoroFuture>

#include <algorithm>
#include <chrono>

namespace tandro::room {

namespace {

// The steady clock keeps spans right when the system time is changed.
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Track::Track(QString name, TrackKind kind, TrackSource source, bool local)
    : m_name(std::move(name))
    , m_kind(kind)
    , m_source(source)
    , m_local(local)
{
}

QCoro::Task<RoomResult<void>> Track::setStatisticsEnabled(bool on)
{
    m_statsOn = on;
    co_return RoomResult<void>{};
}

void Track::countMedia(uint64_t bytes, int width, int height)
{
    const int64_t now = nowNs();
    // The exchange succeeds only while m_firstNs is still 0, so the first unit sets the start and
    // later ones leave it alone.
    int64_t zero = 0;
    m_firstNs.compare_exchange_strong(zero, now, std::memory_order_relaxed);
    m_lastNs.store(now, std::memory_order_relaxed);
    m_bytes.fetch_add(bytes, std::memory_order_relaxed);
    m_units.fetch_add(1, std::memory_order_relaxed);
    // Calls without a size, such as those for audio, keep the last known dimensions.
    if (width > 0) {
        m_width.store(uint32_t(width), std::memory_order_relaxed);
        m_height.store(uint32_t(height), std::memory_order_relaxed);
    }
}

std::optional<TrackStatistics> Track::statistics() const
{
    if (!m_statsOn)
        return std::nullopt;
    // The counters are loaded one by one while media threads may be writing, so a report can mix
    // values a unit apart.
    const uint64_t units = m_units.load(std::memory_order_relaxed);
    const int64_t span = m_lastNs.load(std::memory_order_relaxed) - m_firstNs.load(std::memory_order_relaxed);
    // An average since the first unit, counted in gaps between units: 31 frames over one second
    // have 30 gaps and give 30 fps. A single unit or a zero span gives 0 instead of a division by
    // zero.
    const double rate = (units > 1 && span > 0) ? double(units - 1) * 1e9 / double(span) : 0.0;
    TrackStatistics stats;
    if (m_local) {
        OutboundRtpStats out;
        out.bytesSent = m_bytes.load(std::memory_order_relaxed);
        out.packetsSent = units;
        if (m_kind == TrackKind::Video) {
            out.framesSent = units;
            out.framesEncoded = units;
            out.frameWidth = m_width.load(std::memory_order_relaxed);
            out.frameHeight = m_height.load(std::memory_order_relaxed);
            out.framesPerSecond = rate;
        }
        out.active = !m_muted;
        stats.outboundRtp.push_back(out);
        stats.transportBytesSent = out.bytesSent;
    } else {
        InboundRtpStats in;
        in.bytesReceived = m_bytes.load(std::memory_order_relaxed);
        in.packetsReceived = units;
        if (m_kind == TrackKind::Video) {
            in.framesDecoded = units;
            in.frameWidth = m_width.load(std::memory_order_relaxed);
            in.frameHeight = m_height.load(std::memory_order_relaxed);
            in.framesPerSecond = rate;
        }
        stats.inboundRtp.push_back(in);
        stats.transportBytesReceived = in.bytesReceived;
    }
    // Runs last so that the transport's figures can replace the counted ones.
    if (m_fill)
        m_fill(stats);
    return stats;
}

} // namespace tandro::room
