/*
 * Each tick switches statistics on for new tracks, reads the latest report of each track that has
 * one and folds it into one of six accumulators, three kinds in two directions. Figures about the
 * connection itself, such as ciphers and the candidate pair, come from the first report found on
 * each side. The result leaves as one map through the publish callback. Between ticks only the set
 * of track ids already handled is kept, and stop() empties it. In the accumulators, -1 means that
 * nothing has been measured yet.
 */
#include "MtStats.h"


#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RoomClient.h"
#include "Track.h"
#include "TrackPublication.h"

#include <QCoroTask>

#include <algorithm>

using namespace tandro::room;

namespace {

// The first three values index the send, recv and names arrays in MtStats::tick, so their order
// must match there; Other lies past the end of those arrays and has to be filtered out before
// indexing.
enum Kind { Audio, Video, Share, Other };

Kind kindOf(TrackSource source)
{
    switch (source) {
    case TrackSource::Microphone:
        return Audio;
    case TrackSource::Camera:
        return Video;
    case TrackSource::ScreenShareVideo:
        return Share;
    default:
        return Other;
    }
}

// The pointer is taken by value so that the coroutine holds its own reference to the track until
// the call finishes; enable() drops the task and does not wait for it.
QCoro::Task<> switchOn(std::shared_ptr<Track> track)
{
    co_await track->setStatisticsEnabled(true);
}

} // namespace

// Keeps the size of the largest picture by area, and the codec that goes with it. After 640x360, a
// 1280x720 layer replaces both, while a 320x180 layer then changes nothing. Audio reports no
// picture size, so there the first codec found is kept.
void MtStreamStats::frameAndCodec(const TrackStatistics &stats, uint32_t w, uint32_t h, double rate,
                                  const QString &codecId)
{
    // Widened to 64 bits before multiplying, so that two large 32-bit sides cannot overflow.
    const bool larger = uint64_t(w) * h > uint64_t(width) * uint64_t(height);
    if (larger) {
        width = int(w);
        height = int(h);
        // A layer without a rate leaves the earlier frame rate in place.
        if (rate > 0)
            fps = rate;
    }
    if ((!larger && !codec.isEmpty()) || codecId.isEmpty())
        return;
    for (const CodecStats &c : stats.codecs) {
        if (c.id != codecId)
            continue;
        if (!c.mimeType.isEmpty()) {
            // "video/VP8" becomes "VP8"; a type without a slash is kept whole.
            const qsizetype slash = c.mimeType.indexOf(u'/');
            codec = slash < 0 ? c.mimeType : c.mimeType.mid(slash + 1);
        }
        if (c.clockRate > 0)
            clockRate = int(c.clockRate);
        break;
    }
}

void MtStreamStats::addSend(const TrackStatistics &stats)
{
    for (const OutboundRtpStats &o : stats.outboundRtp) {
        // Layers that are switched off add nothing, and a track with no active layer does not make
        // the stream present.
        if (!o.active)
            continue;
        present = true;
        packetsExpected += double(o.packetsSent);
        frames += double(o.framesSent);
        pixels += double(o.framesSent) * o.frameWidth * o.frameHeight;
        bytes += double(o.bytesSent);
        // Lifts the -1 start value to 0 before adding; otherwise a first layer of 500000 would
        // give 499999.
        if (o.bitrate > 0)
            bitrateBps = std::max(0.0, bitrateBps) + o.bitrate;
        frameAndCodec(stats, o.frameWidth, o.frameHeight, o.framesPerSecond, o.codecId);
    }
    for (const RemoteInboundRtpStats &r : stats.remoteInboundRtp) {
        // Reports give seconds, shown as milliseconds: 0.02 becomes 20. The worst value over all
        // reports wins, and an absent one leaves the figure alone.
        if (r.jitter)
            jitterMs = std::max(jitterMs, *r.jitter * 1000);
        if (r.roundTripTime)
            rttMs = std::max(rttMs, *r.roundTripTime * 1000);
        // RTCP's cumulative loss can go negative when duplicates arrive, so it is held at 0 to
        // keep it from cancelling real losses elsewhere.
        packetsLost += double(std::max<int64_t>(0, r.packetsLost));
    }
}

void MtStreamStats::addRecv(const TrackStatistics &stats, double pairRttMs)
{
    for (const InboundRtpStats &in : stats.inboundRtp) {
        const double lost = double(std::max<int64_t>(0, in.packetsLost));
        // The receiver knows only what arrived, so the expected count is rebuilt: 990 received and
        // 10 lost make 1000.
        packetsExpected += lost + double(in.packetsReceived);
        packetsLost += lost;
        frames += double(in.framesDecoded);
        pixels += double(in.framesDecoded) * in.frameWidth * in.frameHeight;
        bytes += double(in.bytesReceived);
        if (in.bitrate > 0)
            bitrateBps = std::max(0.0, bitrateBps) + in.bitrate;
        jitterMs = std::max(jitterMs, in.jitter * 1000);
        frameAndCodec(stats, in.frameWidth, in.frameHeight, in.framesPerSecond, in.codecId);
    }
    if (!stats.inboundRtp.empty())
        present = true;
    // Counts the track once, however many inbound entries its report has.
    if (std::any_of(stats.inboundRtp.begin(), stats.inboundRtp.end(),
                    [](const InboundRtpStats &in) { return in.packetsReceived > 0; }))
        ++tracks;
    // The round trip measured through the remote sender's reports takes precedence. The candidate
    // pair's value stands in only when no report has one, and neither counts without an inbound
    // stream.
    double remote = -1;
    bool any = false;
    for (const RemoteOutboundRtpStats &r : stats.remoteOutboundRtp) {
        if (r.roundTripTime) {
            remote = std::max(remote, *r.roundTripTime * 1000);
            any = true;
        }
    }
    if (any && present)
        rttMs = std::max(rttMs, remote);
    else if (!any && pairRttMs >= 0 && present)
        rttMs = std::max(rttMs, pairRttMs);
}

QVariantMap MtStreamStats::dict() const
{
    return {{QStringLiteral("present"), present},         {QStringLiteral("codec"), codec},
            {QStringLiteral("clockRate"), clockRate},     {QStringLiteral("rttMs"), rttMs},
            {QStringLiteral("jitterMs"), jitterMs},       {QStringLiteral("packetsExpected"), packetsExpected},
            {QStringLiteral("packetsLost"), packetsLost}, {QStringLiteral("width"), width},
            {QStringLiteral("height"), height},           {QStringLiteral("fps"), fps},
            {QStringLiteral("bitrateBps"), bitrateBps},   {QStringLiteral("frames"), frames},
            {QStringLiteral("pixels"), pixels},           {QStringLiteral("bytes"), bytes},
            {QStringLiteral("tracks"), tracks}};
}

// The pair named by the transport wins. If no id is given, or no pair has that id, the first
// nominated pair that succeeded is taken.
std::optional<IceCandidatePairStats> MtStats::selectedPair(const TrackStatistics &stats)
{
    if (!stats.transport.selectedCandidatePairId.isEmpty()) {
        for (const auto &p : stats.candidatePairs)
            if (p.id == stats.transport.selectedCandidatePairId)
                return p;
    }
    for (const auto &p : stats.candidatePairs)
        if (p.nominated && p.state == QLatin1String("succeeded"))
            return p;
    return std::nullopt;
}

QString MtStats::hostOf(const QString &url)
{
    QString s = url;
    const qsizetype scheme = s.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        s = s.mid(scheme + 3);
    // The path goes before the credentials are looked for, so that an @ inside the path is not
    // mistaken for their end.
    const qsizetype slash = s.indexOf(u'/');
    if (slash >= 0)
        s = s.left(slash);
    const qsizetype at = s.lastIndexOf(u'@');
    if (at >= 0)
        s = s.mid(at + 1);
    // A bracketed IPv6 host is left alone because its first colon lies inside the address.
    if (!s.isEmpty() && !s.startsWith(u'[')) {
        const qsizetype colon = s.indexOf(u':');
        if (colon >= 0)
            s = s.left(colon);
    }
    return s;
}

// A relayed "tls" candidate gives "Relay (TURN/TLS)", a direct "udp" one "UDP". Without a local
// candidate the text is empty, which tick() reads as still to be filled.
QString MtStats::connectionType(const TrackStatistics &stats)
{
    if (!stats.localCandidate)
        return {};
    const IceCandidateStats &c = *stats.localCandidate;
    if (c.candidateType == QLatin1String("relay"))
        return QStringLiteral("Relay (TURN/") +
               (c.relayProtocol.isEmpty() ? QStringLiteral("UDP") : c.relayProtocol.toUpper()) + u')';
    return c.protocol.toUpper();
}

void MtStats::enable(RoomClient &room)
{
    std::vector<std::shared_ptr<Track>> tracks;
    for (const auto &pub : room.localParticipant().trackPublications())
        if (pub->track())
            tracks.push_back(pub->track());
    int remote = 0;
    // Local tracks all take part, but remote ones stop at 12: with five participants of three
    // tracks each, the last three tracks are left out.
    for (const auto &p : room.remoteParticipants())
        for (const auto &pub : p->trackPublications())
            if (pub->track() && remote < 12) {
                tracks.push_back(pub->track());
                ++remote;
            }
    QSet<QString> seen;
    for (const auto &t : tracks) {
        // A track without a sid yet is known by its name, so it counts as new once the sid
        // arrives.
        const QString id = t->sid().isEmpty() ? t->name() : t->sid();
        seen.insert(id);
        if (!m_statsOn.contains(id)) {
            m_statsOn.insert(id);
            if (!t->statisticsEnabled())
                switchOn(t);
        }
    }
    // Forgets tracks that are gone, so the set does not grow over a long meeting and a track that
    // comes back is handled as new.
    m_statsOn.intersect(seen);
}

void MtStats::tick(RoomClient &room, const QString &connectUrl, double sampledMs)
{
    if (room.connectionState() != ConnectionState::Connected)
        return;
    enable(room);
    MtStreamStats send[3], recv[3];
    std::optional<TrackStatistics> local, remote;
    // A track's report counts its own bytes only: the link carries them all.
    double txBytes = 0, rxBytes = 0;
    for (const auto &pub : room.localParticipant().trackPublications()) {
        if (!pub->track())
            continue;
        // Switching on is asynchronous, so a track may have no report yet; it is passed over until
        // a later tick.
        const auto stats = pub->track()->statistics();
        if (!stats)
            continue;
        if (!local)
            local = stats;
        txBytes += double(stats->transportBytesSent);
        const Kind k = kindOf(pub->source());
        // Muted tracks have already added to the link's bytes but stay out of the stream figures.
        if (!pub->isMuted() && k != Other)
            send[k].addSend(*stats);
    }
    double pairRtt = -1;
    for (const auto &p : room.remoteParticipants())
        for (const auto &pub : p->trackPublications()) {
            if (!pub->track())
                continue;
            const auto stats = pub->track()->statistics();
            if (!stats)
                continue;
            rxBytes += double(stats->transportBytesReceived);
            // The first remote report sets the fallback round trip for this track and the ones
            // after it; -1 tells addRecv there is none.
            if (!remote) {
                remote = stats;
                const auto pair = selectedPair(*stats);
                pairRtt = pair && pair->currentRoundTripTime ? *pair->currentRoundTripTime * 1000 : -1;
            }
            const Kind k = kindOf(pub->source());
            if (k != Other)
                recv[k].addRecv(*stats, pairRtt);
        }
    // Starts with every connection key at its unknown value, so that readers find the same keys
    // whether or not a report came in.
    QVariantMap snap{{QStringLiteral("connected"), true},
                     {QStringLiteral("busy"), false},
                     {QStringLiteral("sampledMs"), double(qRound64(sampledMs))},
                     {QStringLiteral("serverHost"), hostOf(connectUrl)},
                     {QStringLiteral("availOutBps"), -1.0},
                     {QStringLiteral("availInBps"), -1.0},
                     {QStringLiteral("txBytes"), 0.0},
                     {QStringLiteral("rxBytes"), 0.0},
                     {QStringLiteral("connectionType"), QString()},
                     {QStringLiteral("srtpCipher"), QString()},
                     {QStringLiteral("dtlsCipher"), QString()}};
    if (local) {
        const auto pair = selectedPair(*local);
        if (pair && pair->availableOutgoingBitrate)
            snap[QStringLiteral("availOutBps")] = *pair->availableOutgoingBitrate;
        snap[QStringLiteral("txBytes")] = txBytes;
        snap[QStringLiteral("srtpCipher")] = local->transport.srtpCipher;
        snap[QStringLiteral("dtlsCipher")] = local->transport.dtlsCipher;
        snap[QStringLiteral("connectionType")] = connectionType(*local);
    }
    if (remote) {
        const auto pair = selectedPair(*remote);
        if (pair && pair->availableIncomingBitrate)
            snap[QStringLiteral("availInBps")] = *pair->availableIncomingBitrate;
        snap[QStringLiteral("rxBytes")] = rxBytes;
        // Values from the local side stay; the remote report only fills those still empty, as when
        // the user publishes nothing.
        const auto fill = [&](const QString &key, const QString &value) {
            if (snap.value(key).toString().isEmpty())
                snap[key] = value;
        };
        fill(QStringLiteral("srtpCipher"), remote->transport.srtpCipher);
        fill(QStringLiteral("dtlsCipher"), remote->transport.dtlsCipher);
        fill(QStringLiteral("connectionType"), connectionType(*remote));
    }
    const char *names[3][2] = {{"audioSend", "audioRecv"}, {"videoSend", "videoRecv"}, {"shareSend", "shareRecv"}};
    for (int k = 0; k < 3; ++k) {
        snap[QLatin1String(names[k][0])] = send[k].dict();
        snap[QLatin1String(names[k][1])] = recv[k].dict();
    }
    // Calling an empty std::function throws, hence the check.
    if (publish)
        publish(snap);
}

// A repeated call outside the room finds the set empty and publishes nothing. Clearing only
// forgets the ids; it does not switch the tracks' statistics off.
void MtStats::stop(bool inRoom)
{
    if (m_statsOn.isEmpty() && !inRoom)
        return;
    m_statsOn.clear();
    if (publish)
        publish({{QStringLiteral("connected"), false}, {QStringLiteral("busy"), false}});
}
