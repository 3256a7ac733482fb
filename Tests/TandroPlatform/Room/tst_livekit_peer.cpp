/*
 * Drives LkPeer against real webrtcbin elements inside one process and checks what comes out:
 * transceivers, offer text, ICE URLs, data channel messages, stream pads and failure signals. The
 * sending tests read the peer's state or its offer directly, and the data channel test joins two
 * peers by crossing their signals. The receiving tests go through a fixture that writes the
 * server's offers by hand and pushes raw RTP and RTCP into rtpbin. Its offer() has to succeed
 * first, because the sink pads for those packets exist only after a description has been taken.
 * Most waits spin the Qt event loop, which queued signals need in order to arrive.
 */
#include "LkPeer.h"

#include <QtTest>

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

using tandro::livekit::LkPeer;

namespace {
// Tallies transceivers by wanted direction. Receiving ones are split by kind, sending ones are
// not, and other directions such as sendrecv or inactive are counted nowhere.
struct Sections
{
    int audioReceive = 0;
    int videoReceive = 0;
    int send = 0;
};

// Reads the "direction" property, which is set before any negotiation, so the counts are valid on
// a peer that has made no offer yet. If the signal returns no array, all counts stay zero.
Sections sectionsOf(LkPeer &peer)
{
    Sections s;
    GArray *all = nullptr;
    g_signal_emit_by_name(peer.webrtc(), "get-transceivers", &all);
    for (guint i = 0; all && i < all->len; ++i) {
        auto *t = g_array_index(all, GstWebRTCRTPTransceiver *, i);
        GstWebRTCRTPTransceiverDirection direction{};
        GstWebRTCKind kind{};
        g_object_get(t, "direction", &direction, "kind", &kind, nullptr);
        if (direction == GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY)
            ++s.send;
        else if (direction == GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY)
            ++(kind == GST_WEBRTC_KIND_VIDEO ? s.videoReceive : s.audioReceive);
    }
    if (all)
        g_array_unref(all);
    return s;
}

// A receiving peer answering a server's offer whose first section is the data channel, with
// packets handed straight to rtpbin's session as the transport would after decryption.
class ReceiveFixture
{
public:
    // One audio section of an offer. An `ssrc` of 0 means the server has not yet said which stream
    // belongs to the section.
    struct Section
    {
        QString track;
        uint32_t ssrc = 0;
        // Written from the server's side: "sendonly" here makes the section a receiving one for
        // the peer under test.
        QString direction = QStringLiteral("sendonly");
    };

    ReceiveFixture() : peer(QStringLiteral("subscriber"), true)
    {
        // Notes the mid of the section each new pad was mapped to. The lock is needed because pads
        // can be announced on a streaming thread while the test thread reads the list.
        peer.setIncoming([this](GstElement *, GstPad *pad, const QString &, const QString &) {
            GstWebRTCRTPTransceiver *t = nullptr;
            g_object_get(pad, "transceiver", &t, nullptr);
            gchar *mid = nullptr;
            if (t)
                g_object_get(t, "mid", &mid, nullptr);
            std::lock_guard guard(lock);
            // A pad without a transceiver or mid is still recorded, as "none", so a wrongly mapped
            // stream shows up in the comparison instead of going unnoticed.
            padMids << QString::fromUtf8(mid ? mid : "none");
            g_free(mid);
            if (t)
                gst_object_unref(t);
        });
        // With the peer as context object the slot runs on the peer's thread, so `answers` needs
        // no lock. Offer() compares this count to learn that a reply has come.
        QObject::connect(&peer, &LkPeer::localDescription, &peer, [this](const QString &, const QString &) { ++answers; });
    }
    ~ReceiveFixture()
    {
        // Drops the reference gst_bin_get_by_name gave. The pointer is still null if no offer got
        // as far as sink().
        if (rtpbin)
            gst_object_unref(rtpbin);
    }

    // Each section sends one audio stream; a zero SSRC leaves its cname line out. `torn`: the last
    // section comes on a transport of its own, which a bundle cannot take.
    bool offer(const QList<Section> &sections, bool torn = false)
    {
        // Transport lines for one section. The fingerprint only has to be well formed, 32 hex
        // pairs joined by colons as sha-256 requires, since the fixture's packets bypass DTLS.
        // Sections given the same ufrag share a transport.
        const auto iceOf = [](const char *ufrag) {
            return QStringLiteral("a=ice-ufrag:%1\r\na=ice-pwd:abcdefghijklmnopqrstuvwx\r\n"
                                  "a=fingerprint:sha-256 ")
                       .arg(QLatin1String(ufrag)) +
                   QStringList(32, QStringLiteral("AB")).join(u':') + QStringLiteral("\r\na=setup:actpass\r\n");
        };
        const QString ice = iceOf("abcd");
        // Mid 0 is the data channel and audio section i gets mid i + 1, so two sections give "0 1
        // 2" in the BUNDLE line.
        QStringList mids{QStringLiteral("0")};
        for (int i = 0; i < sections.size(); ++i)
            mids << QString::number(i + 1);
        // The origin line's session version rises with each offer, 1 then 2 and so on, marking it
        // as a newer description of the same session.
        QString sdp = QStringLiteral("v=0\r\no=- 1 %1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\na=group:BUNDLE %2\r\n")
                          .arg(++version)
                          .arg(mids.join(u' '));
        sdp += QStringLiteral("m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\nc=IN IP4 0.0.0.0\r\n") + ice +
               QStringLiteral("a=mid:0\r\na=sctp-port:5000\r\n");
        for (int i = 0; i < sections.size(); ++i) {
            const bool last = i + 1 == sections.size();
            // The two-argument arg() fills %2 with the track and %3 with the direction by number,
            // though %3 stands first in the text. The second section {track-b, 0} therefore yields
            // a=mid:2, a=sendonly and a=msid:stream track-b, with no ssrc line.
            sdp += QStringLiteral("m=audio 9 UDP/TLS/RTP/SAVPF 111\r\nc=IN IP4 0.0.0.0\r\n") +
                   (torn && last ? iceOf("wxyz") : ice) +
                   QStringLiteral("a=mid:%1\r\na=%3\r\na=rtcp-mux\r\na=rtpmap:111 opus/48000/2\r\n"
                                  "a=msid:stream %2\r\n")
                       .arg(i + 1)
                       .arg(sections[i].track, sections[i].direction);
            if (sections[i].ssrc)
                sdp += QStringLiteral("a=ssrc:%1 cname:far\r\n").arg(sections[i].ssrc);
        }
        // Taken before the description is handed over, so an answer signalled during the call
        // itself still counts as new.
        const int before = answers;
        peer.setRemoteDescription(QStringLiteral("offer"), sdp);
        // No answer is awaited for a torn offer. True then says only that the offer was handed
        // over; the caller watches for the failure.
        if (torn)
            return true;
        if (!QTest::qWaitFor([&] { return answers > before; }, 10000))
            return false;
        // All bundled sections share rtpbin's session 0, so one RTP and one RTCP sink serve every
        // stream. Both must be ready before rtp() or the report methods push anything.
        return sink(QByteArrayLiteral("recv_rtp_sink_0")) && sink(QByteArrayLiteral("recv_rtcp_sink_0"));
    }

    // Sends RTP packets with a 12-byte header and 20 zero bytes of payload, 5 ms apart, so the
    // default 20 take about 100 ms. The sequence number runs on across calls and SSRCs, so a
    // stream's numbers are consecutive within a call, which lets the session validate a new
    // source.
    void rtp(uint32_t ssrc, int count = 20)
    {
        for (int i = 0; i < count; ++i) {
            // 0x80 is RTP version 2 without padding, extension or CSRCs; 111 is the Opus payload
            // type the offer's rtpmap declares.
            guint8 packet[32] = {0x80, 111};
            GST_WRITE_UINT16_BE(packet + 2, ++seq);
            // 960 ticks are 20 ms at Opus's 48 kHz clock: packet 1 carries 960, packet 20 carries
            // 19200.
            GST_WRITE_UINT32_BE(packet + 4, seq * 960u);
            GST_WRITE_UINT32_BE(packet + 8, ssrc);
            push("recv_rtp_sink_0", packet, sizeof packet);
            QTest::qWait(5);
        }
    }

    void senderReport(uint32_t ssrc)
    {
        // A sender report without report blocks: 8 bytes of header and SSRC plus 20 of sender
        // info. The length field counts 32-bit words less one, so 28 bytes give 28 / 4 - 1 = 6.
        guint8 report[28] = {0x80, 200, 0, 6};
        GST_WRITE_UINT32_BE(report + 4, ssrc);
        push("recv_rtcp_sink_0", report, sizeof report);
    }

    // The server's receiver report with a description of itself and of another source.
    void sourceDescription(uint32_t reporter, uint32_t ssrc)
    {
        // A compound RTCP packet has to begin with a report, so an empty receiver report comes
        // first: 8 bytes, length field 1.
        guint8 compound[8 + 4 + 8 + 8] = {0x80, 201, 0, 1};
        GST_WRITE_UINT32_BE(compound + 4, reporter);
        guint8 *sdes = compound + 8;
        // 0x82 is version 2 with two chunks. The description is 20 bytes long, hence length 20 / 4
        // - 1 = 4.
        sdes[0] = 0x82, sdes[1] = 202, sdes[2] = 0, sdes[3] = 4;
        GST_WRITE_UINT32_BE(sdes + 4, reporter);
        // Item type 1 is CNAME, here one character long. The closing zero ends the chunk and
        // brings it to 8 bytes, the 32-bit boundary the next chunk must start on.
        sdes[8] = 1, sdes[9] = 1, sdes[10] = 's', sdes[11] = 0;
        GST_WRITE_UINT32_BE(sdes + 12, ssrc);
        sdes[16] = 1, sdes[17] = 1, sdes[18] = 'x', sdes[19] = 0;
        push("recv_rtcp_sink_0", compound, sizeof compound);
    }

    // Returns a copy taken under the lock, in the order the pads appeared. Entries are not removed
    // when a stream ends, so a section that is used again appears twice.
    QStringList mids()
    {
        std::lock_guard guard(lock);
        return padMids;
    }

    // What rtpbin tells webrtcbin when the RTP session drops a source that fell silent.
    void sourceTimedOut(uint32_t ssrc) { g_signal_emit_by_name(rtpbin, "on-timeout", 0u, guint(ssrc)); }

    LkPeer peer;

private:
    // Makes one rtpbin sink pad ready for push(). It looks rtpbin up once, waits up to 10 s for
    // the pad, and opens the stream only the first time, so a later offer does not restart it.
    bool sink(const QByteArray &name)
    {
        if (!rtpbin)
            rtpbin = gst_bin_get_by_name(GST_BIN(peer.webrtc()), "rtpbin");
        if (!rtpbin || !QTest::qWaitFor([&] { return hasPad(name); }, 10000))
            return false;
        if (started.contains(name))
            return true;
        started << name;
        GstPad *pad = gst_element_get_static_pad(rtpbin, name.constData());
        // GStreamer expects stream-start, caps and segment in this order before the first buffer.
        // The fixture has to send them itself because it stands in for the upstream element.
        gst_pad_send_event(pad, gst_event_new_stream_start(name.constData()));
        GstCaps *caps = gst_caps_new_empty_simple(name.contains("rtcp") ? "application/x-rtcp" : "application/x-rtp");
        gst_pad_send_event(pad, gst_event_new_caps(caps));
        // The caps event holds its own reference, so this one is released.
        gst_caps_unref(caps);
        GstSegment segment;
        gst_segment_init(&segment, GST_FORMAT_TIME);
        gst_pad_send_event(pad, gst_event_new_segment(&segment));
        gst_object_unref(pad);
        return true;
    }
    bool hasPad(const QByteArray &name)
    {
        GstPad *pad = gst_element_get_static_pad(rtpbin, name.constData());
        if (pad)
            gst_object_unref(pad);
        // Only tells whether the lookup found a pad; the pointer is not followed after the unref.
        return pad;
    }
    // Runs the chain function on the caller's thread. It needs an offer() that returned true, as
    // neither rtpbin nor the pad is checked here.
    void push(const char *name, const guint8 *bytes, gsize size)
    {
        GstPad *pad = gst_element_get_static_pad(rtpbin, name);
        GstBuffer *buffer = gst_buffer_new_memdup(bytes, size);
        // Stands for the arrival time, which rtpbin's jitter handling works from.
        GST_BUFFER_DTS(buffer) = gst_element_get_current_running_time(rtpbin);
        // The chain call takes ownership of the buffer, whatever it returns, so only the pad is
        // released afterwards.
        gst_pad_chain(pad, buffer);
        gst_object_unref(pad);
    }

    // An owned reference, filled by the first sink() call and kept until the destructor.
    GstElement *rtpbin = nullptr;
    // Names of the sink pads that already got their opening events.
    QList<QByteArray> started;
    // Guards padMids alone; the counters below are used on the test's thread.
    std::mutex lock;
    QStringList padMids;
    int answers = 0;
    int version = 0;
    guint16 seq = 0;
};

bool channelOpen(GstWebRTCDataChannel *channel)
{
    GstWebRTCDataChannelState state{};
    g_object_get(channel, "ready-state", &state, nullptr);
    return state == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN;
}
} // namespace

class TstLiveKitPeer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sendPadLeavesReceiveSections_data();
    void sendPadLeavesReceiveSections();
    void offerKeepsBundledSectionsLive_data();
    void offerKeepsBundledSectionsLive();
    void iceUrlsForWebrtcbin_data();
    void iceUrlsForWebrtcbin();
    void heldOfferGathersOnlyOnRelease();
    void channelTheFarEndOpensKeepsItsFirstMessages();
    void everyStreamLandsInItsSection_data();
    void everyStreamLandsInItsSection();
    void anOfferItCannotTakeFailsTheConnection();
    void anAnswerItCannotApplyFailsTheConnection();
};

// A publish can come while receive sections the server asked for wait for the next offer.
void TstLiveKitPeer::sendPadLeavesReceiveSections_data()
{
    QTest::addColumn<int>("audios");
    QTest::addColumn<int>("videos");
    QTest::addColumn<bool>("videoPad");
    QTest::newRow("audio pad, audio waiting") << 1 << 0 << false;
    QTest::newRow("video pad, audio waiting") << 1 << 0 << true;
    // With two audio sections and one video section waiting, taking over one of them for the new
    // pad would show as a count of one less.
    QTest::newRow("audio pad, both waiting") << 2 << 1 << false;
    QTest::newRow("video pad, video waiting") << 0 << 1 << true;
}

void TstLiveKitPeer::sendPadLeavesReceiveSections()
{
    QFETCH(int, audios);
    QFETCH(int, videos);
    QFETCH(bool, videoPad);
    LkPeer peer(QStringLiteral("publisher"));
    QVERIFY2(peer.isValid(), qPrintable(peer.errorString()));
    peer.addReceiveSections(audios, videos);
    GstPad *pad = peer.requestSinkPad(QStringLiteral("PA_x|TR_y"), videoPad);
    QVERIFY(pad);
    // The pad must bring a transceiver of its own. For two audios and one video that makes four:
    // three still receiving and one sending.
    const Sections s = sectionsOf(peer);
    QCOMPARE(s.audioReceive, audios);
    QCOMPARE(s.videoReceive, videos);
    QCOMPARE(s.send, 1);
    // Releasing gives the pad back to webrtcbin; the reference held here is separate and needs its
    // own unref.
    gst_element_release_request_pad(peer.webrtc(), pad);
    gst_object_unref(pad);
}

// Servers that take port 0 as rejected never see the tracks of the sections after the first.
void TstLiveKitPeer::offerKeepsBundledSectionsLive_data()
{
    QTest::addColumn<int>("audios");
    QTest::addColumn<int>("videos");
    QTest::newRow("data only") << 0 << 0;
    QTest::newRow("audio") << 1 << 0;
    QTest::newRow("audio and video") << 2 << 2;
}

void TstLiveKitPeer::offerKeepsBundledSectionsLive()
{
    QFETCH(int, audios);
    QFETCH(int, videos);
    LkPeer peer(QStringLiteral("publisher"));
    QVERIFY2(peer.isValid(), qPrintable(peer.errorString()));
    // Gives the offer its application section, which is why the "data only" row still expects one
    // m-section.
    peer.createDataChannels(false);
    peer.addReceiveSections(audios, videos);
    QString offer;
    connect(&peer, &LkPeer::localDescription, this, [&](const QString &type, const QString &sdp) {
        if (type == QLatin1String("offer"))
            offer = sdp;
    });
    peer.createOffer();
    QTRY_VERIFY_WITH_TIMEOUT(!offer.isEmpty(), 10000);

    // Splitting eats the "m=", so an entry starts with its media name: "audio 9 UDP/TLS/RTP/SAVPF
    // 111" has the port at index 1. Entry 0 is the session part. Two audios and two videos give
    // six entries, five of them sections.
    const QStringList sections = offer.split(QStringLiteral("\r\nm="));
    QVERIFY2(offer.contains(QLatin1String("a=group:BUNDLE")), qPrintable(offer));
    // The session part, then one entry per m-section; the data channel's section is always there.
    QCOMPARE(sections.size() - 1, 1 + audios + videos);
    for (qsizetype i = 1; i < sections.size(); ++i) {
        const QString &m = sections.at(i);
        const QStringList media = m.section(QStringLiteral("\r\n"), 0, 0).split(QLatin1Char(' '));
        QVERIFY2(media.value(1) == QLatin1String("9"), qPrintable(m));
        QVERIFY2(!m.contains(QLatin1String("a=bundle-only")), qPrintable(m));
        // A section that has all of these can be taken by a server on its own, without looking up
        // the first section of the bundle.
        for (const char *attr : {"a=ice-ufrag:", "a=ice-pwd:", "a=fingerprint:", "a=setup:", "a=mid:", "c=IN IP4"})
            QVERIFY2(m.contains(QLatin1String(attr)), qPrintable(QStringLiteral("%1 missing in\n%2").arg(attr, m)));
    }
}

void TstLiveKitPeer::iceUrlsForWebrtcbin_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("credential");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("stun") << QStringList{QStringLiteral("stun:10.1.0.1:3478")} << QString() << QString()
                          << QStringList{QStringLiteral("stun://10.1.0.1:3478")};
    QTest::newRow("stun, default port") << QStringList{QStringLiteral("stun:stun.example.org")} << QString()
                                        << QString() << QStringList{QStringLiteral("stun://stun.example.org:3478")};
    QTest::newRow("turn udp and tcp")
        << QStringList{QStringLiteral("turn:10.1.0.1:3478?transport=udp"), QStringLiteral("turn:10.1.0.1:3478?transport=tcp")}
        << QStringLiteral("u") << QStringLiteral("p")
        << QStringList{QStringLiteral("turn://u:p@10.1.0.1:3478?transport=udp"),
                       QStringLiteral("turn://u:p@10.1.0.1:3478?transport=tcp")};
    QTest::newRow("turn without transport is udp") << QStringList{QStringLiteral("turn:h:3478")} << QStringLiteral("u")
                                                   << QStringLiteral("p")
                                                   << QStringList{QStringLiteral("turn://u:p@h:3478?transport=udp")};
    // For turns the expected URL carries no transport query, unlike the plain turn rows.
    QTest::newRow("turns") << QStringList{QStringLiteral("turns:turn.example.org:443?transport=tcp")}
                           << QStringLiteral("u") << QStringLiteral("p")
                           << QStringList{QStringLiteral("turns://u:p@turn.example.org:443")};
    // Time-limited credentials hold ':'; a password may hold '@' or '/'.
    QTest::newRow("credentials escaped") << QStringList{QStringLiteral("turn:h:3478")} << QStringLiteral("1767000000:pa")
                                         << QStringLiteral("a@b/c:d")
                                         << QStringList{QStringLiteral("turn://1767000000%3Apa:a%40b%2Fc%3Ad@h:3478?transport=udp")};
    // The colons inside the brackets belong to the address: the stun URL has no port and still
    // gets the default 3478 after the bracket.
    QTest::newRow("ipv6") << QStringList{QStringLiteral("turn:[fd00::1]:3478?transport=udp"), QStringLiteral("stun:[fd00::1]")}
                          << QStringLiteral("u") << QStringLiteral("p")
                          << QStringList{QStringLiteral("turn://u:p@[fd00::1]:3478?transport=udp"),
                                         QStringLiteral("stun://[fd00::1]:3478")};
    QTest::newRow("turn without credentials left out") << QStringList{QStringLiteral("turn:h:3478")} << QString()
                                                       << QString() << QStringList{};
    // Credentials are given, so the empty result comes from the forms themselves: a foreign
    // scheme, a user inside the host part and a transport other than udp or tcp.
    QTest::newRow("unknown forms left out")
        << QStringList{QStringLiteral("http://h/"), QStringLiteral("turn:x@h:1"), QStringLiteral("turn:h:1?transport=sctp")}
        << QStringLiteral("u") << QStringLiteral("p") << QStringList{};
}

void TstLiveKitPeer::iceUrlsForWebrtcbin()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, username);
    QFETCH(QString, credential);
    QFETCH(QStringList, expected);
    // Compares whole lists, so the order of the servers counts as well as their text.
    QCOMPARE(LkPeer::gstIceUrls({urls, username, credential}), expected);
}

// The join offer is handed out at once, but nothing is gathered before the ICE servers are set.
void TstLiveKitPeer::heldOfferGathersOnlyOnRelease()
{
    LkPeer peer(QStringLiteral("publisher"), true);
    QVERIFY2(peer.isValid(), qPrintable(peer.errorString()));
    peer.createDataChannels(false);
    int candidates = 0;
    QString offer;
    connect(&peer, &LkPeer::localCandidate, this, [&] { ++candidates; });
    connect(&peer, &LkPeer::localDescription, this, [&](const QString &, const QString &sdp) { offer = sdp; });
    // Has to come before createOffer(), or the offer would not be held back.
    peer.holdOffers();
    peer.createOffer();
    QTRY_VERIFY_WITH_TIMEOUT(!offer.isEmpty(), 10000);
    // Gathering starts when webrtcbin gets its local description. Null here, after the offer has
    // been signalled, shows that the text went out without being applied.
    GstWebRTCSessionDescription *local = nullptr;
    g_object_get(peer.webrtc(), "local-description", &local, nullptr);
    QVERIFY(!local);
    // The ICE servers must be in place before release() lets gathering begin; an empty list is
    // enough here, since host candidates need no server.
    peer.setIceServers({}, false);
    peer.release();
    QTRY_VERIFY_WITH_TIMEOUT(candidates > 0, 10000);
    // The property hands out a description the caller owns, so it is freed below. The first read
    // gave null and left nothing to free.
    g_object_get(peer.webrtc(), "local-description", &local, nullptr);
    QVERIFY(local);
    gst_webrtc_session_description_free(local);
}

// A server sends what it held for a newcomer as soon as its channel opens; the newcomer's main
// thread may be busy right then, and what arrives before the channel is heard must not be lost.
void TstLiveKitPeer::channelTheFarEndOpensKeepsItsFirstMessages()
{
    LkPeer near(QStringLiteral("subscriber"), true);
    QVERIFY2(near.isValid(), qPrintable(near.errorString()));
    LkPeer far(QStringLiteral("server"), true);
    QVERIFY2(far.isValid(), qPrintable(far.errorString()));
    // Each peer's descriptions and candidates go straight into the other, in place of a signalling
    // server. The receiving peer is the context object, so the slots run from the event loop if a
    // signal comes from another thread.
    connect(&far, &LkPeer::localDescription, &near,
            [&](const QString &type, const QString &sdp) { near.setRemoteDescription(type, sdp); });
    connect(&near, &LkPeer::localDescription, &far,
            [&](const QString &type, const QString &sdp) { far.setRemoteDescription(type, sdp); });
    connect(&far, &LkPeer::localCandidate, &near,
            [&](int line, const QString &, const QString &c) { near.addRemoteCandidate(line, c); });
    connect(&near, &LkPeer::localCandidate, &far,
            [&](int line, const QString &, const QString &c) { far.addRemoteCandidate(line, c); });
    QStringList heard;
    connect(&near, &LkPeer::dataReceived, this, [&](LkPeer::Channel channel, const QByteArray &bytes) {
        if (channel == LkPeer::Channel::Reliable)
            heard << QString::fromLatin1(bytes);
    });

    // The connection comes up with a channel of the far end's first.
    GstWebRTCDataChannel *lossy = nullptr;
    GstStructure *unordered = gst_structure_new("opts", "ordered", G_TYPE_BOOLEAN, FALSE, nullptr);
    // Channels are made on the far webrtcbin itself, so the near peer sees them only as channels
    // opened by the other side.
    g_signal_emit_by_name(far.webrtc(), "create-data-channel", "_lossy", unordered, &lossy);
    gst_structure_free(unordered);
    QVERIFY(lossy);
    far.createOffer();
    QTRY_VERIFY_WITH_TIMEOUT(channelOpen(lossy), 20000);

    // The reliable channel opens and its first messages arrive while this side's main thread is
    // busy (the far end's webrtcbin tells this side about the channel first, on its own thread).
    GstWebRTCDataChannel *reliable = nullptr;
    // The connection already has its SCTP association, so a further channel opens without a new
    // offer. No options means ordered and reliable.
    g_signal_emit_by_name(far.webrtc(), "create-data-channel", "_reliable", nullptr, &reliable);
    QVERIFY(reliable);
    QElapsedTimer busy;
    busy.start();
    // Sleeps instead of using qWait: spinning the event loop would let the near peer handle queued
    // signals and undo the busy main thread this test is about.
    while (!channelOpen(reliable) && busy.elapsed() < 10000)
        QThread::msleep(5);
    QVERIFY(channelOpen(reliable));
    // The event loop still has not run since the channel was created, so all five messages are
    // sent before the near side's main thread can react to it.
    for (int i = 0; i < 5; ++i) {
        const QByteArray text = QByteArray::number(i);
        GBytes *bytes = g_bytes_new(text.constData(), gsize(text.size()));
        gst_webrtc_data_channel_send_data(reliable, bytes);
        g_bytes_unref(bytes);
    }
    QTRY_COMPARE_WITH_TIMEOUT(heard, (QStringList{"0", "1", "2", "3", "4"}), 10000);
    g_object_unref(reliable);
    g_object_unref(lossy);
}

// A stream rtpbin makes a pad for must be one webrtcbin maps to its section: one it cannot map
// goes to the first section, and with the data channel there 1.22 crashes.
void TstLiveKitPeer::everyStreamLandsInItsSection_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("packets before the description names them") << QStringLiteral("packets");
    QTest::newRow("a sender report before the description names it") << QStringLiteral("report");
    QTest::newRow("a source description before the description names it") << QStringLiteral("sdes");
    QTest::newRow("a reused section after its old source timed out") << QStringLiteral("timeout");
}

void TstLiveKitPeer::everyStreamLandsInItsSection()
{
    QFETCH(QString, before);
    ReceiveFixture f;
    QVERIFY2(f.peer.isValid(), qPrintable(f.peer.errorString()));
    constexpr uint32_t kFirst = 1111, kLate = 2222;
    // Section 2 exists but names no SSRC, so the peer cannot yet tell that stream 2222 belongs
    // there.
    QVERIFY(f.offer({{QStringLiteral("track-a"), kFirst}, {QStringLiteral("track-b"), 0}}));
    f.rtp(kFirst);
    // Mid 1, since mid 0 is the data channel.
    QTRY_COMPARE_WITH_TIMEOUT(f.mids(), QStringList{QStringLiteral("1")}, 10000);

    if (before == QLatin1String("timeout")) {
        // The section's track ends and the server gives the section, SSRC and all, to another;
        // the old source times out in the RTP session after the new description is in.
        GstPad *pad = nullptr;
        // Only the first stream has a pad so far, so the first source pad found is the one wanted.
        // It gets its own reference because the iterator's value is unset right after.
        GstIterator *it = gst_element_iterate_src_pads(f.peer.webrtc());
        GValue item = G_VALUE_INIT;
        while (!pad && gst_iterator_next(it, &item) == GST_ITERATOR_OK)
            pad = GST_PAD(gst_object_ref(g_value_get_object(&item)));
        g_value_unset(&item);
        gst_iterator_free(it);
        QVERIFY(pad);
        if (GstPad *branch = gst_pad_get_peer(pad)) {
            gst_pad_unlink(pad, branch);
            gst_object_unref(branch);
        }
        LkPeer::endStream(pad, kFirst, QStringLiteral("track-a"));
        gst_object_unref(pad);
        // Same section and same SSRC under a new track. The timeout must follow this offer, so
        // that it hits an SSRC the new description is already using.
        QVERIFY(f.offer({{QStringLiteral("track-c"), kFirst}, {QStringLiteral("track-b"), 0}}));
        f.sourceTimedOut(kFirst);
        f.rtp(kFirst);
        // The second "1" is the new pad for track-c; the ended stream's entry stays in the list.
        QTRY_COMPARE_WITH_TIMEOUT(f.mids(), (QStringList{QStringLiteral("1"), QStringLiteral("1")}), 10000);
        return;
    }

    // Three ways for the RTP session to learn of SSRC 2222 before an offer names it: media, a
    // sender report, or a description sent by reporter 3333.
    if (before == QLatin1String("packets"))
        f.rtp(kLate);
    else if (before == QLatin1String("report"))
        f.senderReport(kLate);
    else
        f.sourceDescription(3333, kLate);
    // A fixed wait, because the check is that no pad appears and there is no event to wait for.
    QTest::qWait(500);
    QCOMPARE(f.mids(), QStringList{QStringLiteral("1")});
    QVERIFY(f.offer({{QStringLiteral("track-a"), kFirst}, {QStringLiteral("track-b"), kLate}}));
    f.rtp(kLate);
    QTRY_COMPARE_WITH_TIMEOUT(f.mids(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}), 10000);
}

// A server whose new section comes on a transport of its own (as after its side of a lost
// connection closed) sends an offer webrtcbin refuses; the server goes on as if it were taken,
// so nothing it sends on that connection would be heard again.
void TstLiveKitPeer::anOfferItCannotTakeFailsTheConnection()
{
    ReceiveFixture f;
    QVERIFY2(f.peer.isValid(), qPrintable(f.peer.errorString()));
    // The spy must exist before the offers, so that a failure signalled early is counted.
    QSignalSpy failed(&f.peer, &LkPeer::connectionFailed);
    QVERIFY(f.offer({{QStringLiteral("track-a"), 1111}}));
    // The last section carries another ufrag while the BUNDLE line still lists it.
    QVERIFY(f.offer({{QStringLiteral("track-a"), 1111}, {QStringLiteral("track-b"), 2222}}, true));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QVERIFY2(failed.at(0).at(0).toString().contains(QLatin1String("cannot be applied")),
             qPrintable(failed.at(0).at(0).toString()));
}

// A server that gives a section which went inactive to a new track makes an offer webrtcbin
// takes but cannot answer; the answer went out all the same, so nothing more would be heard.
void TstLiveKitPeer::anAnswerItCannotApplyFailsTheConnection()
{
    ReceiveFixture f;
    QVERIFY2(f.peer.isValid(), qPrintable(f.peer.errorString()));
    QSignalSpy failed(&f.peer, &LkPeer::connectionFailed);
    QVERIFY(f.offer({{QStringLiteral("track-a"), 1111}}));
    QVERIFY(f.offer({{QStringLiteral("track-a"), 1111, QStringLiteral("inactive")}}));
    // Gives a late failure time to show, so the check below proves that going inactive is accepted
    // and that the later failure comes from the reuse.
    QTest::qWait(300);
    QCOMPARE(failed.size(), 0);
    // Still returns true: the answer is signalled and counted even though webrtcbin cannot apply
    // it.
    QVERIFY(f.offer({{QStringLiteral("track-b"), 2222}}));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    // The word "answer" in the text places the failure at this side's reply, not at the server's
    // offer.
    QVERIFY2(failed.at(0).at(0).toString().contains(QLatin1String("answer cannot be applied")),
             qPrintable(failed.at(0).at(0).toString()));
}

// Runs the tests under a QCoreApplication, which gives them the event loop they wait on without
// needing a display.
QTEST_GUILESS_MAIN(TstLiveKitPeer)
#include "tst_livekit_peer.moc"
