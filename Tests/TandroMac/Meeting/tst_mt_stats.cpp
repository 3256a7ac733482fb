/*
 * Turns recorded JSON reports into the TrackStatistics structure and checks what MtStreamStats and
 * MtStats make of them. Each fixture passes through recorded, which sorts its entries by type; the
 * result then goes to addSend or addRecv, which accumulate over calls, or to the functions that
 * pick the connection's pair and type. The expected figures are tied to the contents of the two
 * fixture files, so a change there has to be matched here. The host names and the final publish on
 * stop are tested without a fixture.
 */
#include "MtStats.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The statistics accumulators and connection figures from recorded W3C statistics reports.

using namespace tandro::room;

namespace {

// Keeps a missing figure apart from a measured zero: a key that is absent or not a number gives
// nullopt, while 0 gives 0.
std::optional<double> opt(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// A recorded report (a JSON array of W3C statistics entries) as the room client hands it over.
TrackStatistics recorded(const QString &name)
{
    // TANDRO_STATS_DIR has to be defined by the build as a string literal, since it is joined to
    // "/" at compile time.
    QFile f(QStringLiteral(TANDRO_STATS_DIR "/") + name);
    // qFatal ends the whole run, because figures from an empty report would only produce
    // misleading failures later.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    TrackStatistics s;
    // Entries of a type not listed below are skipped. Plain fields missing from an entry become 0
    // or an empty string.
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        const QString type = o.value(QLatin1String("type")).toString();
        const QString id = o.value(QLatin1String("id")).toString();
        if (type == QLatin1String("outbound-rtp")) {
            OutboundRtpStats r;
            r.rid = o.value(QLatin1String("rid")).toString();
            r.ssrc = uint32_t(o.value(QLatin1String("ssrc")).toInt());
            // Counters are read as double because toInt() falls back to 0 for a number beyond the
            // int range; a double holds whole numbers exactly up to 2^53.
            r.packetsSent = uint64_t(o.value(QLatin1String("packetsSent")).toDouble());
            r.framesSent = uint64_t(o.value(QLatin1String("framesSent")).toDouble());
            r.frameWidth = uint32_t(o.value(QLatin1String("frameWidth")).toInt());
            r.frameHeight = uint32_t(o.value(QLatin1String("frameHeight")).toInt());
            r.framesPerSecond = o.value(QLatin1String("framesPerSecond")).toDouble();
            // A report that leaves out active means a layer that is sending, hence the default of
            // true.
            r.active = o.value(QLatin1String("active")).toBool(true);
            r.codecId = o.value(QLatin1String("codecId")).toString();
            r.bitrate = o.value(QLatin1String("bitrate")).toDouble();
            r.bytesSent = uint64_t(o.value(QLatin1String("bytesSent")).toDouble());
            s.outboundRtp.push_back(r);
        } else if (type == QLatin1String("inbound-rtp")) {
            InboundRtpStats r;
            r.packetsReceived = uint64_t(o.value(QLatin1String("packetsReceived")).toDouble());
            r.framesDecoded = uint64_t(o.value(QLatin1String("framesDecoded")).toDouble());
            // Signed, unlike the other counters, because the loss can be negative; cameraReceived
            // depends on the sign surviving.
            r.packetsLost = int64_t(o.value(QLatin1String("packetsLost")).toDouble());
            r.jitter = o.value(QLatin1String("jitter")).toDouble();
            r.frameWidth = uint32_t(o.value(QLatin1String("frameWidth")).toInt());
            r.frameHeight = uint32_t(o.value(QLatin1String("frameHeight")).toInt());
            r.framesPerSecond = o.value(QLatin1String("framesPerSecond")).toDouble();
            r.codecId = o.value(QLatin1String("codecId")).toString();
            r.bitrate = o.value(QLatin1String("bitrate")).toDouble();
            s.inboundRtp.push_back(r);
        } else if (type == QLatin1String("remote-inbound-rtp")) {
            // Filled by position, so the order has to follow the fields of the structure. Jitter
            // and round trip stay optional, so an unreported value does not look like zero.
            s.remoteInboundRtp.push_back({uint32_t(o.value(QLatin1String("ssrc")).toInt()), opt(o, "jitter"),
                                          opt(o, "roundTripTime"),
                                          int64_t(o.value(QLatin1String("packetsLost")).toDouble())});
        } else if (type == QLatin1String("remote-outbound-rtp")) {
            s.remoteOutboundRtp.push_back({uint32_t(o.value(QLatin1String("ssrc")).toInt()), opt(o, "roundTripTime")});
        } else if (type == QLatin1String("codec")) {
            // The id is kept because the RTP entries name their codec only through codecId.
            s.codecs.push_back({id, o.value(QLatin1String("mimeType")).toString(),
                                uint32_t(o.value(QLatin1String("clockRate")).toInt())});
        } else if (type == QLatin1String("candidate-pair")) {
            s.candidatePairs.push_back({id, o.value(QLatin1String("state")).toString(),
                                        o.value(QLatin1String("nominated")).toBool(), opt(o, "currentRoundTripTime"),
                                        opt(o, "availableOutgoingBitrate"), opt(o, "availableIncomingBitrate")});
        } else if (type == QLatin1String("local-candidate")) {
            // There is room for one local candidate, so with several in a report the last one
            // stays.
            s.localCandidate = IceCandidateStats{o.value(QLatin1String("candidateType")).toString(),
                                                 o.value(QLatin1String("protocol")).toString(),
                                                 o.value(QLatin1String("relayProtocol")).toString()};
        } else if (type == QLatin1String("transport")) {
            s.transportBytesSent = uint64_t(o.value(QLatin1String("bytesSent")).toDouble());
            s.transportBytesReceived = uint64_t(o.value(QLatin1String("bytesReceived")).toDouble());
            // The selected pair is stored only as an id, to be looked up among the candidate
            // pairs.
            s.transport = {o.value(QLatin1String("selectedCandidatePairId")).toString(),
                           o.value(QLatin1String("dtlsCipher")).toString(),
                           o.value(QLatin1String("srtpCipher")).toString()};
        }
    }
    return s;
}

} // namespace

class TestMtStats : public QObject
{
    Q_OBJECT

private slots:
    // Three simulcast layers: the largest frame's size and rate, the sums of packets and rates.
    void simulcastCameraSent()
    {
        MtStreamStats video;
        // One call takes in all three layers, since they arrive as separate outbound entries of a
        // single report.
        video.addSend(recorded(QStringLiteral("camera-send.json")));
        const QVariantMap d = video.dict();
        // Fixes the number of keys, so adding a figure to dict() means changing this count.
        QCOMPARE(d.size(), 15);
        QVERIFY(d.value(QStringLiteral("present")).toBool());
        QCOMPARE(d.value(QStringLiteral("width")).toInt(), 1280);
        QCOMPARE(d.value(QStringLiteral("height")).toInt(), 720);
        QCOMPARE(d.value(QStringLiteral("fps")).toDouble(), 29.5);
        QCOMPARE(d.value(QStringLiteral("packetsExpected")).toDouble(), 7000.0);
        // The sum over the layers, 150 + 200 + 295, using the same frame counts as the pixels
        // below.
        QCOMPARE(d.value(QStringLiteral("frames")).toDouble(), 645.0);
        // Each layer's frames are multiplied by its own size: 8640000 + 46080000 + 271872000 =
        // 326592000. Using the largest size for all 645 frames would give far more.
        QCOMPARE(d.value(QStringLiteral("pixels")).toDouble(), 150.0 * 320 * 180 + 200.0 * 640 * 360 + 295.0 * 1280 * 720);
        QCOMPARE(d.value(QStringLiteral("bitrateBps")).toDouble(), 2000000.0);
        QCOMPARE(d.value(QStringLiteral("bytes")).toDouble(), 110000.0 + 330000.0 + 990000.0);
        QCOMPARE(d.value(QStringLiteral("codec")).toString(), QStringLiteral("VP8"));
        QCOMPARE(d.value(QStringLiteral("clockRate")).toInt(), 90000);
        // W3C reports give jitter and round trip in seconds, so both are expected here after
        // conversion to milliseconds.
        QCOMPARE(d.value(QStringLiteral("jitterMs")).toDouble(), 9.0);
        QCOMPARE(d.value(QStringLiteral("rttMs")).toDouble(), 30.0);
        QCOMPARE(d.value(QStringLiteral("packetsLost")).toDouble(), 3.0);
    }

    // Negative loss counts as none; a MIME type without a slash is the codec name; without
    // remote-outbound figures the pair's round trip stands in.
    void cameraReceived()
    {
        MtStreamStats video;
        // The 42 is the candidate pair's round trip in milliseconds, handed in by the caller as
        // the fallback.
        video.addRecv(recorded(QStringLiteral("camera-recv.json")), 42);
        QVERIFY(video.present);
        QCOMPARE(video.packetsExpected, 100.0);
        // Taking the negative loss as it stands would also push the expected packets below the 100
        // checked above.
        QCOMPARE(video.packetsLost, 0.0);
        QCOMPARE(video.frames, 240.0);
        QCOMPARE(video.pixels, 240.0 * 640 * 360);
        QCOMPARE(video.codec, QStringLiteral("opus"));
        QCOMPARE(video.rttMs, 42.0);
        QCOMPARE(video.jitterMs, 12.0);
        QCOMPARE(video.width, 640);
        // A second track counts apart; one whose packets have not come yet does not.
        video.addRecv(recorded(QStringLiteral("camera-recv.json")), 42);
        // Same report with its packet counts set to zero, so that nothing but the missing packets
        // can keep it from counting as a third track.
        TrackStatistics waiting = recorded(QStringLiteral("camera-recv.json"));
        for (auto &in : waiting.inboundRtp)
            in.packetsReceived = 0;
        video.addRecv(waiting, 42);
        QCOMPARE(video.tracks, 2);
        QCOMPARE(video.dict().value(QStringLiteral("tracks")).toInt(), 2);
        MtStreamStats none;
        none.addRecv(TrackStatistics{}, 42);
        QVERIFY(!none.present);
        // Stays at -1, the mark for unknown: without an inbound entry even the fallback of 42 is
        // not taken.
        QCOMPARE(none.rttMs, -1.0);
        QCOMPARE(none.tracks, 0);
    }

    void connectionFigures()
    {
        const TrackStatistics send = recorded(QStringLiteral("camera-send.json"));
        const TrackStatistics recv = recorded(QStringLiteral("camera-recv.json"));
        // Each result is dereferenced directly, which relies on both fixtures holding a selected
        // pair; the empty report below shows that there may be none.
        QCOMPARE(MtStats::selectedPair(send)->id, QStringLiteral("CP1"));
        QCOMPARE(MtStats::selectedPair(recv)->id, QStringLiteral("CP9"));
        QVERIFY(!MtStats::selectedPair(TrackStatistics{}));
        // The relay's own protocol is part of the text, while a connection without a relay shows
        // just its transport, as in the next check.
        QCOMPARE(MtStats::connectionType(send), QStringLiteral("Relay (TURN/TCP)"));
        QCOMPARE(MtStats::connectionType(recv), QStringLiteral("UDP"));
        QCOMPARE(MtStats::connectionType(TrackStatistics{}), QString());
    }

    void hostOf_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        // User, password, port, path and query all have to go, so that only the host name is left.
        QTest::newRow("wss with user, port and path") << "wss://ada:pw@rooms.example.org:7880/rtc?x=1"
                                                      << "rooms.example.org";
        QTest::newRow("bare host") << "rooms.example.org"
                                   << "rooms.example.org";
        // The address itself contains colons, so cutting at the first one would leave just "[".
        // The brackets and the port stay.
        QTest::newRow("IPv6 keeps its port") << "ws://[::1]:7880/rtc"
                                             << "[::1]:7880";
        QTest::newRow("empty") << ""
                               << "";
    }

    void hostOf()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QCOMPARE(MtStats::hostOf(url), host);
    }

    // Nothing ran and the meeting never reached the room: nothing is published.
    void stopBeforeTheRoomPostsNothing()
    {
        // Never started, so whatever is published can come only from stop itself.
        MtStats stats;
        int posts = 0;
        // Captures posts by reference and has to be set before stop, which reports through it.
        stats.publish = [&](const QVariantMap &) { ++posts; };
        stats.stop(false);
        QCOMPARE(posts, 0);
        // The earlier stop(false) must not use up the final report: with the room reached, this
        // call still publishes exactly once.
        stats.stop(true);
        QCOMPARE(posts, 1);
    }
};

// Needs no display, as it works only on files and plain values.
QTEST_GUILESS_MAIN(TestMtStats)
#include "tst_mt_stats.moc"
