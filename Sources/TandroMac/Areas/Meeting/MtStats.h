#pragma once
// The meeting's statistics: once a second the tracks' W3C statistics folded into one snapshot
// per stream kind and direction, handed to `publish`. Main thread.

#include "TrackStatistics.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tandro::room {
class RoomClient;
}

// One stream kind in one direction, summed over its tracks.
struct MtStreamStats
{
    bool present = false;
    QString codec;
    int clockRate = 0;
    double rttMs = -1;
    double jitterMs = -1;
    double packetsExpected = 0;
    double packetsLost = 0;
    int width = 0;
    int height = 0;
    double fps = -1;
    double bitrateBps = -1;
    // Frames sent (over the active layers) or decoded since the tracks began, and their pixels:
    // a side sending smaller or fewer pictures does less work.
    double frames = 0;
    double pixels = 0;
    // Payload bytes sent or received over the same layers, so that sides compare at like bitrates.
    double bytes = 0;
    // Received: the tracks whose packets arrived since they began (of those statistics are on for).
    int tracks = 0;

    void addSend(const tandro::room::TrackStatistics &stats);
    void addRecv(const tandro::room::TrackStatistics &stats, double pairRttMs);
    QVariantMap dict() const;

private:
    void frameAndCodec(const tandro::room::TrackStatistics &stats, uint32_t w, uint32_t h, double fps,
                       const QString &codecId);
};

class MtStats
{
public:
    // Gets each snapshot; the session passes them to the app.
    std::function<void(const QVariantMap &snapshot)> publish;

    static std::optional<tandro::room::IceCandidatePairStats> selectedPair(const tandro::room::TrackStatistics &stats);
    static QString hostOf(const QString &url);
    static QString connectionType(const tandro::room::TrackStatistics &stats);

    // One tick in a connected room: switches statistics on where needed and publishes a snapshot.
    // `sampledMs` is the system uptime in milliseconds.
    void tick(tandro::room::RoomClient &room, const QString &connectUrl, double sampledMs);
    // The meeting ends: a last snapshot when statistics ran or the meeting was in the room.
    void stop(bool inRoom);
    const QSet<QString> &statsOn() const { return m_statsOn; }

private:
    void enable(tandro::room::RoomClient &room);

    QSet<QString> m_statsOn;
};
