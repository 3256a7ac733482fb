#pragma once
// A track's statistics, named after the W3C WebRTC statistics ("outbound-rtp", "inbound-rtp").
// Fields a client cannot fill stay at their defaults.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tandro::room {

struct OutboundRtpStats
{
    QString rid;
    uint32_t ssrc = 0;
    uint64_t bytesSent = 0;
    uint64_t packetsSent = 0;
    uint64_t framesSent = 0;
    uint64_t framesEncoded = 0;
    uint64_t keyFramesEncoded = 0;
    bool active = true;
    QString qualityLimitationReason = QStringLiteral("none"); // none, cpu, bandwidth, other
    uint32_t qualityLimitationResolutionChanges = 0;
    QString encoderImplementation;
    uint32_t frameWidth = 0;
    uint32_t frameHeight = 0;
    double framesPerSecond = 0;
    double targetBitrate = 0;
    QString codecId;
    double bitrate = 0; // bits per second, measured by the client; 0 when unknown
};

struct InboundRtpStats
{
    uint32_t ssrc = 0;
    uint64_t bytesReceived = 0;
    uint64_t packetsReceived = 0;
    int64_t packetsLost = 0;
    uint64_t framesDecoded = 0;
    uint64_t framesDropped = 0;
    uint32_t frameWidth = 0;
    uint32_t frameHeight = 0;
    double framesPerSecond = 0;
    double jitter = 0;
    QString decoderImplementation;
    QString codecId;
    double bitrate = 0; // bits per second, measured by the client; 0 when unknown
};

struct CodecStats
{
    QString id;
    QString mimeType; // "video/VP8"
    uint32_t clockRate = 0;
};

// What the far end reports about the streams sent.
struct RemoteInboundRtpStats
{
    uint32_t ssrc = 0;
    std::optional<double> jitter;        // seconds
    std::optional<double> roundTripTime; // seconds
    int64_t packetsLost = 0;
};

struct RemoteOutboundRtpStats
{
    uint32_t ssrc = 0;
    std::optional<double> roundTripTime; // seconds
};

struct IceCandidatePairStats
{
    QString id;
    QString state; // "succeeded", ...
    bool nominated = false;
    std::optional<double> currentRoundTripTime;      // seconds
    std::optional<double> availableOutgoingBitrate; // bits per second
    std::optional<double> availableIncomingBitrate;
};

struct IceCandidateStats
{
    QString candidateType; // host, srflx, prflx, relay
    QString protocol;      // udp, tcp
    QString relayProtocol; // udp, tcp, tls
};

struct TransportStats
{
    QString selectedCandidatePairId;
    QString dtlsCipher;
    QString srtpCipher;
};

struct TrackStatistics
{
    std::vector<OutboundRtpStats> outboundRtp;
    std::vector<InboundRtpStats> inboundRtp;
    QString transportId;
    uint64_t transportBytesSent = 0;
    uint64_t transportBytesReceived = 0;
    double currentRoundTripTime = 0; // seconds
    std::vector<CodecStats> codecs;
    std::vector<RemoteInboundRtpStats> remoteInboundRtp;
    std::vector<RemoteOutboundRtpStats> remoteOutboundRtp;
    std::vector<IceCandidatePairStats> candidatePairs;
    std::optional<IceCandidateStats> localCandidate;
    TransportStats transport;
};

} // namespace tandro::room
