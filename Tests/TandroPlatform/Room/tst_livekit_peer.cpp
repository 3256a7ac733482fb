#include "LkPeer.h"

#include <QtTest>

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

using tandro::livekit::LkPeer;

namespace {
struct Sections
{
    int audioReceive = 0;
    int videoReceive = 0;
    int send = 0;
};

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
} // namespace

class TstLiveKitPeer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sendPadLeavesReceiveSections_data();
    void sendPadLeavesReceiveSections();
};

// A publish can come while receive sections the server asked for wait for the next offer.
void TstLiveKitPeer::sendPadLeavesReceiveSections_data()
{
    QTest::addColumn<int>("audios");
    QTest::addColumn<int>("videos");
    QTest::addColumn<bool>("videoPad");
    QTest::newRow("audio pad, audio waiting") << 1 << 0 << false;
    QTest::newRow("video pad, audio waiting") << 1 << 0 << true;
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
    const Sections s = sectionsOf(peer);
    QCOMPARE(s.audioReceive, audios);
    QCOMPARE(s.videoReceive, videos);
    QCOMPARE(s.send, 1);
    gst_element_release_request_pad(peer.webrtc(), pad);
    gst_object_unref(pad);
}

QTEST_GUILESS_MAIN(TstLiveKitPeer)
#include "tst_livekit_peer.moc"
