// Frame encryption on the LiveKit media path without a server: the VP8 packetizer's packets, and
// real encoders through the sealing step and back through the depayloaders and the opener. What
// travels keeps the codec's clear header, carries SSRC and timestamp in its IV, and is not the
// frame; it opens to the very frame with the same key and not at all with another.

#include "E2eeManager.h"
#include "KeyProvider.h"
#include "LkFrameCrypt.h"
#include "LkSealedVp8Pay.h"
#include "LkVp8Packetizer.h"
#include "SharedKeyFrameCryptor.h"
#include "TestEnv.h"

#include <QScopeGuard>
#include <QTest>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtphdrext.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace tandro::room;

// Checks media encryption at three levels: the packetizer on its own, whole GStreamer pipelines,
// and the seal and open functions called directly. In the pipeline tests a tee hands each encoded
// frame to one appsink as the reference and to a sealing branch, whose packets are recorded and,
// in the round-trip test, also depayloaded and opened. Collector gathers what the appsinks receive
// on streaming threads, and the test thread polls its copies until enough frames have come. The
// RTP helpers then take the recorded packets apart, so what was sent can be compared byte for byte
// with what the encoder made. A pipeline has to be stopped before the collectors and locals its
// callbacks point to go out of scope.
Q_DECLARE_METATYPE(tandro::room::CryptorState)

namespace {

// Reads a big-endian 32-bit field, as RTP writes its timestamp and SSRC. The casts come before the
// shifts because a plain uint8_t is promoted to signed int, which a byte of 0x80 or more shifted
// by 24 would overflow.
uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The RTP header's length, with its extension block.
size_t headerLength(const QByteArray &packet)
{
    const auto *p = reinterpret_cast<const uint8_t *>(packet.constData());
    // The low four bits of the first byte count the CSRC entries, four bytes each, after the fixed
    // 12 bytes.
    size_t n = 12 + size_t(p[0] & 0x0f) * 4;
    // The extension's length field counts 32-bit words without its own four-byte header. A
    // one-letter RID gives one word: 12 + 4 + 4 = 20 bytes of header.
    if (p[0] & 0x10)
        n += 4 + size_t(p[n + 2] << 8 | p[n + 3]) * 4;
    return n;
}

// The RID of a packet's one-byte extension with the given id; empty without one.
QByteArray ridOf(const QByteArray &packet, int id)
{
    const auto *p = reinterpret_cast<const uint8_t *>(packet.constData());
    if (!(p[0] & 0x10))
        return {};
    const size_t at = 12 + size_t(p[0] & 0x0f) * 4;
    // 0xBEDE marks the one-byte extension form; in any other profile the elements could not be
    // read by the loop below.
    if (p[at] != 0xbe || p[at + 1] != 0xde)
        return {};
    const size_t end = at + 4 + size_t(p[at + 2] << 8 | p[at + 3]) * 4;
    // Each element is one byte, with the id in its high half and the length minus one in its low
    // half, then the data. Id 4 with "h" is 0x40 0x68. A zero byte is padding and ends the search.
    for (size_t i = at + 4; i < end && p[i] != 0;) {
        const int elementId = p[i] >> 4;
        const size_t length = size_t(p[i] & 0x0f) + 1;
        if (elementId == id)
            return packet.mid(qsizetype(i + 1), qsizetype(length));
        i += 1 + length;
    }
    return {};
}

// Collects every buffer an appsink gets.
struct Collector
{
    std::mutex lock;
    QList<QByteArray> buffers;
    // Runs on the sink's streaming thread, so the list is only touched under the lock. The bytes
    // are copied because the sample, and the buffer inside it, are released before this returns.
    static GstFlowReturn onSample(GstAppSink *sink, gpointer user)
    {
        auto *self = static_cast<Collector *>(user);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        // There is no sample once the sink has stopped or reached its end; that is not an error of
        // the stream.
        if (!sample)
            return GST_FLOW_OK;
        GstBuffer *b = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (b && gst_buffer_map(b, &map, GST_MAP_READ)) {
            std::lock_guard guard(self->lock);
            self->buffers << QByteArray(reinterpret_cast<const char *>(map.data), qsizetype(map.size));
            gst_buffer_unmap(b, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    // The sink keeps a bare pointer to this collector, so the collector must stay in place until
    // the pipeline has stopped.
    void hook(GstElement *pipeline, const char *name)
    {
        GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), name);
        // Without sync the frames come as fast as they are made. Without async the pipeline
        // reaches PLAYING although a sink has had no buffer, which matters for the sender without
        // a key: its "rtp" sink never gets one.
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &Collector::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }
    // Returns a copy taken under the lock, so callers can walk it while more buffers arrive.
    QList<QByteArray> all()
    {
        std::lock_guard guard(lock);
        return buffers;
    }
};

// Adds `element` to the pipeline between its elements named `before` and `after`.
bool linkBetween(GstElement *pipeline, const char *before, GstElement *element, const char *after)
{
    // Elements can only be linked inside a common bin, so adding comes first. The bin takes over a
    // new element's floating reference: the caller's pointer stays usable while the pipeline lives
    // and needs no unref.
    gst_bin_add(GST_BIN(pipeline), element);
    GstElement *from = gst_bin_get_by_name(GST_BIN(pipeline), before);
    GstElement *to = gst_bin_get_by_name(GST_BIN(pipeline), after);
    const bool linked = gst_element_link_many(from, element, to, nullptr);
    gst_object_unref(from);
    gst_object_unref(to);
    return linked;
}

} // namespace

// Each test builds its own keys, managers and pipeline, so none depends on another having run. The
// packetizer test and the one for the gone room use no pipeline at all.
class TstLiveKitFrameCrypt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { gst_init(nullptr, nullptr); }
    void packetizes_data();
    void packetizes();
    void sealedMediaOpens_data();
    void sealedMediaOpens();
    void keyFrameRequestReachesTheEncoder();
    void aGoneRoomsFramesLeaveItsKeysAlone();
};

// The expected packet count is the frame size divided by the room for payload, rounded up.
void TstLiveKitFrameCrypt::packetizes_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<int>("mtu");
    QTest::addColumn<QByteArray>("rid");
    QTest::addColumn<int>("packets");
    // 12 header bytes and 4 descriptor bytes leave 1184 of 1200.
    QTest::newRow("one packet") << 500 << 1200 << QByteArray() << 1;
    QTest::newRow("exactly full") << 1184 << 1200 << QByteArray() << 1;
    // Two packets of 593 and 592 bytes, not a full one followed by a single byte.
    QTest::newRow("one byte over") << 1185 << 1200 << QByteArray() << 2;
    QTest::newRow("key frame in three") << 3000 << 1200 << QByteArray() << 3;
    // The RID takes an 8-byte extension block.
    QTest::newRow("with rid") << 1180 << 1200 << QByteArray("h") << 2;
    // 20 less the 16 header and descriptor bytes leaves 4 a packet, so 10 bytes go out as 4, 3 and
    // 3 in some order.
    QTest::newRow("tiny mtu") << 10 << 20 << QByteArray() << 3;
}

void TstLiveKitFrameCrypt::packetizes()
{
    QFETCH(int, frameSize);
    QFETCH(int, mtu);
    QFETCH(QByteArray, rid);
    QFETCH(int, packets);
    LkVp8Packetizer::Options options;
    options.ssrc = 0xa1b2c3d4;
    options.mtu = size_t(mtu);
    // Both counters start near their upper end so that wrapping is tested: three packets from
    // 0xfffe are numbered 0xfffe, 0xffff and 0, and the PictureID after 0x7fff is 0.
    options.firstSequence = 0xfffe;
    options.firstPictureId = 0x7fff;
    options.rid = rid;
    LkVp8Packetizer packetizer(options);
    QByteArray frame(frameSize, Qt::Uninitialized);
    for (int i = 0; i < frameSize; ++i)
        frame[i] = char(i * 13 + 1);

    // The second frame goes through the same packetizer, which must carry its sequence number and
    // PictureID on from the first.
    for (int round = 0; round < 2; ++round) {
        QList<QByteArray> out;
        packetizer.packetize(std::span(reinterpret_cast<const uint8_t *>(frame.constData()), size_t(frame.size())),
                             1000u + uint32_t(round), [&](std::span<const uint8_t> p) {
                                 out << QByteArray(reinterpret_cast<const char *>(p.data()), qsizetype(p.size()));
                             });
        QCOMPARE(out.size(), packets);
        QByteArray joined;
        qsizetype smallest = frameSize, largest = 0;
        for (int i = 0; i < out.size(); ++i) {
            const QByteArray &p = out[i];
            const auto *b = reinterpret_cast<const uint8_t *>(p.constData());
            QVERIFY(p.size() <= mtu);
            QCOMPARE(b[0] >> 6, 2);
            QCOMPARE(int(b[1] & 0x7f), 96);
            // The marker bit is set on a frame's last packet alone; the depayloader, and
            // sentFrames further down, take it as the frame's end.
            QCOMPARE(bool(b[1] & 0x80), i == out.size() - 1);
            QCOMPARE(uint16_t(b[2] << 8 | b[3]), uint16_t(0xfffe + round * packets + i));
            QCOMPARE(be32(b + 4), 1000u + uint32_t(round));
            QCOMPARE(be32(b + 8), 0xa1b2c3d4u);
            QCOMPARE(ridOf(p, 4), rid);
            const size_t at = headerLength(p);
            // X, S only on the first packet, partition 0; I; a 15-bit PictureID that wraps.
            QCOMPARE(int(b[at]), i == 0 ? 0x90 : 0x80);
            QCOMPARE(int(b[at + 1]), 0x80);
            QCOMPARE(int(b[at + 2] & 0x80), 0x80);
            // The top bit of the first PictureID byte only says that the ID is 15 bits long, so it
            // is masked off before the two bytes are joined.
            QCOMPARE(int(b[at + 2] & 0x7f) << 8 | b[at + 3], round == 0 ? 0x7fff : 0);
            const QByteArray payload = p.mid(qsizetype(at + 4));
            smallest = std::min(smallest, payload.size());
            largest = std::max(largest, payload.size());
            joined += payload;
        }
        QCOMPARE(joined, frame);
        // The frame is spread evenly: packets of one frame differ by a byte at most.
        QVERIFY(largest - smallest <= 1);
    }
}

void TstLiveKitFrameCrypt::sealedMediaOpens_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QByteArray>("senderKey");
    QTest::addColumn<QByteArray>("receiverKey");
    QTest::addColumn<CryptorState>("state");
    const QByteArray key = "frame-key";
    QTest::newRow("vp8, same key") << true << key << key << CryptorState::Ok;
    QTest::newRow("vp8, other key") << true << key << QByteArray("other-key") << CryptorState::DecryptionFailed;
    QTest::newRow("opus, same key") << false << key << key << CryptorState::Ok;
    QTest::newRow("opus, other key") << false << key << QByteArray("other-key") << CryptorState::DecryptionFailed;
    // A sender without its key sends nothing rather than the plain frames.
    QTest::newRow("vp8, sender without key") << true << QByteArray() << key << CryptorState::New;
    QTest::newRow("opus, sender without key") << false << QByteArray() << key << CryptorState::New;
}

// Sends twelve real encoded frames through sealing, RTP and opening, then compares three
// recordings: what the encoder made, what was on the wire and what came out opened.
void TstLiveKitFrameCrypt::sealedMediaOpens()
{
    QFETCH(bool, video);
    QFETCH(QByteArray, senderKey);
    QFETCH(QByteArray, receiverKey);
    QFETCH(CryptorState, state);
    // Equal to num-buffers in both sources. With a key frame at least every five frames, the video
    // run has key and delta frames, whose clear headers differ in length.
    const int frames = 12;

    KeyProvider sendKeys, receiveKeys;
    if (!senderKey.isEmpty())
        sendKeys.setSharedKey(senderKey);
    receiveKeys.setSharedKey(receiverKey);
    auto sending = std::make_shared<E2eeManager>(E2eeOptions{&sendKeys, EncryptionType::Gcm});
    sending->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
    auto receiving = std::make_shared<E2eeManager>(E2eeOptions{&receiveKeys, EncryptionType::Gcm});
    receiving->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
    auto context = std::make_shared<LkCryptContext>();
    context->setEnabled(true);
    context->setManager(receiving);
    std::mutex reportLock;
    QList<CryptorState> reported;
    QStringList reportedFor;
    // The opener works on a streaming thread, so a report may arrive while the test thread reads
    // the lists; both take the lock.
    context->setReporter([&](const QString &sid, CryptorState s) {
        std::lock_guard guard(reportLock);
        reported << s;
        reportedFor << sid;
    });

    // Encoded frames go both to "plain" and through sealing to "rtp" and, depayloaded, "opened".
    const QByteArray source =
        video ? QByteArray("videotestsrc num-buffers=12 ! video/x-raw,width=160,height=120,framerate=15/1 ! "
                           "vp8enc deadline=1 keyframe-max-dist=5 lag-in-frames=0 ! tee name=t ")
              : QByteArray("audiotestsrc num-buffers=12 samplesperbuffer=960 ! "
                           "audio/x-raw,rate=48000,channels=1 ! opusenc frame-size=20 ! tee name=t ");
    // Nothing links the queue "q" to the tee "r" yet: linkBetween puts the payloader into that gap
    // once it has been made.
    const QByteArray rest = QByteArray("t. ! queue ! appsink name=plain t. ! queue name=q ") +
                            "tee name=r r. ! queue ! appsink name=rtp r. ! queue ! " +
                            (video ? "rtpvp8depay" : "rtpopusdepay") + " name=depay ! appsink name=opened";
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch((source + rest).constData(), &error);
    QVERIFY2(pipeline && !error, error ? error->message : "");
    GstElement *pay = nullptr;
    if (video) {
        // VP8 is sealed as a whole frame before it is split into packets, so sealing and
        // payloading are one element. An Opus frame fits one packet, so below the stock
        // payloader's output is sealed instead.
        pay = LkSealedVp8Pay::make(sending, QString(), 0);
    } else {
        pay = gst_element_factory_make("rtpopuspay", nullptr);
        // As the room sends it: with the level extension in the header.
        GstRTPHeaderExtension *level =
            gst_rtp_header_extension_create_from_uri("urn:ietf:params:rtp-hdrext:ssrc-audio-level");
        QVERIFY(level);
        gst_rtp_header_extension_set_id(level, 1);
        g_signal_emit_by_name(pay, "add-extension", level);
        gst_object_unref(level);
        GstPad *in = gst_element_get_static_pad(pay, "sink");
        // The payloader takes the level from metadata on the incoming buffer, which opusenc does
        // not attach, so the probe adds it.
        gst_pad_add_probe(
            in, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad *, GstPadProbeInfo *info, gpointer) -> GstPadProbeReturn {
                GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
                gst_buffer_add_audio_level_meta(buffer, 20, TRUE);
                // Making the buffer writable may have replaced it with a copy, so the probe must
                // hand the new pointer back; the old one is no longer ours.
                GST_PAD_PROBE_INFO_DATA(info) = buffer;
                return GST_PAD_PROBE_OK;
            },
            nullptr, nullptr);
        gst_object_unref(in);
        GstPad *out = gst_element_get_static_pad(pay, "src");
        lkSealOpusPackets(out, sending);
        gst_object_unref(out);
    }
    QVERIFY(pay);
    QVERIFY(linkBetween(pipeline, "q", pay, "r"));
    auto opener =
        std::make_shared<LkFrameOpener>(context, video ? TrackKind::Video : TrackKind::Audio, QStringLiteral("TR_x"));
    opener->setSenderEncryption(EncryptionType::Gcm);
    GstElement *depay = gst_bin_get_by_name(GST_BIN(pipeline), "depay");
    GstPad *depayed = gst_element_get_static_pad(depay, "src");
    // Installed behind the depayloader, where a frame split over several packets is whole again:
    // the authentication tag covers the frame, not a packet.
    LkFrameOpener::install(opener, depayed);
    gst_object_unref(depayed);
    gst_object_unref(depay);
    Collector plain, rtp, opened;
    plain.hook(pipeline, "plain");
    rtp.hook(pipeline, "rtp");
    opened.hook(pipeline, "opened");
    QVERIFY(gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);

    // Whole frames on the wire: for VP8 the payload after each descriptor up to the marker.
    struct Sent
    {
        QByteArray frame;
        uint32_t ssrc;
        uint32_t timestamp;
    };
    // Starts again from all recorded packets on each call. A frame whose marker packet has not
    // arrived yet is left out, so polling never sees half a frame.
    const auto sentFrames = [&] {
        QList<Sent> out;
        QByteArray part;
        for (const QByteArray &p : rtp.all()) {
            const auto *b = reinterpret_cast<const uint8_t *>(p.constData());
            part += p.mid(qsizetype(headerLength(p) + (video ? 4 : 0)));
            if (!video || (b[1] & 0x80)) {
                out << Sent{part, be32(b + 8), be32(b + 4)};
                part.clear();
            }
        }
        return out;
    };
    // The encoder's twelve frames prove that media was flowing; the short wait after them gives a
    // leaked packet time to show up.
    if (senderKey.isEmpty()) {
        QVERIFY(TestEnv::waitFor([&] { return plain.all().size() >= frames; }, 10000));
        QTest::qWait(300);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        QCOMPARE(rtp.all().size(), 0);
        QCOMPARE(opened.all().size(), 0);
        // Taken only after the pipeline has stopped. Stopping waits for the streaming threads, and
        // a report waiting for this lock would hold it up for good.
        std::lock_guard guard(reportLock);
        QVERIFY(reported.isEmpty());
        return;
    }
    QVERIFY(TestEnv::waitFor([&] { return sentFrames().size() >= frames && plain.all().size() >= frames; }, 10000));
    const QList<QByteArray> sourceFrames = plain.all();
    const QList<Sent> sent = sentFrames();
    for (int i = 0; i < frames; ++i) {
        const QByteArray &in = sourceFrames[i];
        const QByteArray &wire = sent[i].frame;
        const auto *w = reinterpret_cast<const uint8_t *>(wire.constData());
        // The lowest bit of a VP8 frame's first byte is 0 for a key frame, which keeps 10 bytes in
        // the clear; a delta frame keeps 3 and Opus 1.
        const int clear = video ? ((in[0] & 0x01) == 0 ? 10 : 3) : 1;
        // 30 more bytes: a 16-byte GCM tag, the 12-byte IV and two trailer bytes. A key frame of
        // 500 bytes travels as 530, of which 10 are clear and 490 encrypted.
        QCOMPARE(wire.size(), in.size() + 30);
        QCOMPARE(wire.left(clear), in.left(clear));
        QVERIFY(wire.mid(clear, in.size() - clear) != in.mid(clear));
        // Trailer: IV (SSRC, timestamp, ...), its length 12 and key index 0.
        QCOMPARE(int(w[wire.size() - 2]), 12);
        QCOMPARE(int(w[wire.size() - 1]), 0);
        // The IV sits in front of the two trailer bytes, so it starts 12 + 2 = 14 bytes from the
        // end.
        const uint8_t *iv = w + wire.size() - 14;
        QCOMPARE(be32(iv), sent[i].ssrc);
        QCOMPARE(be32(iv + 4), sent[i].timestamp);
    }

    if (state == CryptorState::Ok) {
        QVERIFY(TestEnv::waitFor([&] { return opened.all().size() >= frames; }, 5000));
        QCOMPARE(opened.all().mid(0, frames), sourceFrames.mid(0, frames));
    } else {
        // Nothing can be waited for here, so frames wrongly let through get a moment to arrive.
        QTest::qWait(300);
        QCOMPARE(opened.all().size(), 0);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    std::lock_guard guard(reportLock);
    QVERIFY(!reported.isEmpty());
    QCOMPARE(reportedFor.last(), QStringLiteral("TR_x"));
    QCOMPARE(reported.last(), state);
    // Reported once, not once per frame.
    QCOMPARE(reported.count(state), 1);
}

// A peer's key-frame request arrives at the sealing bin's output and must make the encoder in
// front of it send a key frame, or new subscribers wait for the next periodic one.
void TstLiveKitFrameCrypt::keyFrameRequestReachesTheEncoder()
{
    KeyProvider keys;
    keys.setSharedKey("frame-key");
    auto manager = std::make_shared<E2eeManager>(E2eeOptions{&keys, EncryptionType::Gcm});
    manager->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
    GError *error = nullptr;
    // 10000 frames at 30 a second put the next periodic key frame over five minutes away, so one
    // seen within the test's seconds was asked for.
    GstElement *pipeline = gst_parse_launch(
        "videotestsrc is-live=true ! video/x-raw,width=160,height=120,framerate=30/1 ! "
        "vp8enc deadline=1 keyframe-max-dist=10000 lag-in-frames=0 ! tee name=t t. ! queue ! appsink name=plain "
        "t. ! queue name=q appsink name=rtp",
        &error);
    QVERIFY2(pipeline && !error, error ? error->message : "");
    GstElement *pay = LkSealedVp8Pay::make(manager, QString(), 0);
    QVERIFY(pay);
    QVERIFY(linkBetween(pipeline, "q", pay, "rtp"));
    Collector plain, rtp;
    plain.hook(pipeline, "plain");
    rtp.hook(pipeline, "rtp");
    QVERIFY(gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
    // Counts key frames from the given index on. The start is capped at the list's size, so an
    // index past the end gives 0.
    const auto keyFrames = [&](qsizetype from) {
        const QList<QByteArray> all = plain.all();
        return std::count_if(all.begin() + std::min(from, all.size()), all.end(),
                             [](const QByteArray &f) { return !f.isEmpty() && (f[0] & 0x01) == 0; });
    };
    QVERIFY(TestEnv::waitFor([&] { return plain.all().size() >= 10; }, 5000));
    const qsizetype asked = plain.all().size();
    // Only the very first frame may have been a key frame; otherwise the one found later would
    // prove nothing about the request.
    QCOMPARE(keyFrames(1), 0);
    GstPad *out = gst_element_get_static_pad(pay, "src");
    // Sent into the bin's source pad, as a request from downstream arrives, it has to travel
    // through the sealing bin, the queue and the tee to reach the encoder. No running time means
    // as soon as possible.
    QVERIFY(gst_pad_send_event(out, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0)));
    gst_object_unref(out);
    QVERIFY(TestEnv::waitFor([&] { return keyFrames(asked) > 0; }, 3000));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

// Once the room has gone its pipelines may still pass frames while they stop, and the key
// provider may already be gone with its owner: those frames find no keys.
void TstLiveKitFrameCrypt::aGoneRoomsFramesLeaveItsKeysAlone()
{
    // Held by pointer so that it can be destroyed in mid-test while the manager, which was given
    // only its address, lives on.
    auto keys = std::make_unique<KeyProvider>();
    keys->setSharedKey("lesson-media-key");
    E2eeManager manager(E2eeOptions{keys.get(), EncryptionType::Gcm});
    manager.setCryptor(std::make_shared<SharedKeyFrameCryptor>());
    const std::vector<uint8_t> frame(120, 0x5a);
    std::vector<uint8_t> sealed;
    QCOMPARE(lkSealFrame(manager, EncodedFrameKind::Opus, 1234, 960, frame.data(), frame.size(), sealed),
             CryptorState::Ok);

    std::atomic<bool> stop{false};
    std::atomic<int> opened{0};
    std::atomic<int> keyless{0};
    // Stands in for a pipeline still running: it opens the same sealed frame over and over while
    // the test thread takes the keys away.
    std::thread media([&] {
        std::vector<uint8_t> out;
        while (!stop.load()) {
            const CryptorState s = lkOpenFrame(manager, EncodedFrameKind::Opus, sealed.data(), sealed.size(), out);
            if (s == CryptorState::Ok)
                ++opened;
            else if (s == CryptorState::MissingKey)
                ++keyless;
        }
    });
    // Called by the test and again by the scope guard, where joinable() makes the second call do
    // nothing. The guard is there for a failed check that returns early: destroying a thread not
    // yet joined ends the process.
    const auto finish = [&] {
        stop = true;
        if (media.joinable())
            media.join();
    };
    const auto joined = qScopeGuard(finish);
    QVERIFY(TestEnv::waitFor([&] { return opened.load() > 0; }, 5000));
    // The order matters: the manager must have let go of the provider before it is destroyed,
    // since the media thread is still calling in.
    manager.retire();
    keys.reset();
    // Counting from here asks for a further keyless result after the provider has gone, not one
    // left from between the two steps above.
    const int before = keyless.load();
    QVERIFY(TestEnv::waitFor([&] { return keyless.load() > before; }, 5000));
    finish();
    std::vector<uint8_t> out;
    QCOMPARE(lkOpenFrame(manager, EncodedFrameKind::Opus, sealed.data(), sealed.size(), out),
             CryptorState::MissingKey);
    // Sealing must be refused as well as opening. The timestamp is one 20 ms Opus frame on: 960 +
    // 960 = 1920.
    QCOMPARE(lkSealFrame(manager, EncodedFrameKind::Opus, 1234, 1920, frame.data(), frame.size(), sealed),
             CryptorState::MissingKey);
}

// Needs no display: all pictures and sound end in appsinks.
QTEST_GUILESS_MAIN(TstLiveKitFrameCrypt)
#include "tst_livekit_frame_crypt.moc"
