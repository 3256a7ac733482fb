/*
 * Checks the C functions for sound and pictures with inputs whose results can be worked out by
 * hand. The mixing test makes sine waves with tone() and measures them in the output with
 * amplitudeAt(), so a wrong gain or a lost source shows as a wrong amplitude. The drawing tests
 * lend the bytes of a Picture to a tdx_rc_scene through image(), compose into a second Picture and
 * read single pixels with at(). No state passes between the slots, so their order doesn't matter.
 */
#include "tdx_rc_core.h"
#include "tdx_rc_media.h"

#include <QTest>

#include <cmath>
#include <vector>

// addColumn() and QFETCH look the type up in Qt's metatype system, so the struct has to be
// declared before the data tables use it.
Q_DECLARE_METATYPE(tdx_rc_rect)

// Mixing two known tones, resampling, and where the frame composer puts each layer, checked
// on the layout and on the drawn pixels.

namespace {

std::vector<float> tone(double hz, double amp, int n)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = float(amp * std::sin(2 * M_PI * hz * i / 48000.0));
    return s;
}

// Amplitude of one frequency in 16-bit samples (a single DFT bin), as a fraction of full scale.
double amplitudeAt(const std::vector<int16_t> &s, double hz)
{
    // Summing against both cosine and sine makes the result independent of phase. The tones must
    // complete whole cycles in the buffer: 4800 samples are 0.1 s, so 440 Hz makes 44 cycles and
    // 1000 Hz makes 100, and neither leaks into the other's sum.
    double re = 0, im = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        re += s[i] * std::cos(2 * M_PI * hz * double(i) / 48000.0);
        im += s[i] * std::sin(2 * M_PI * hz * double(i) / 48000.0);
    }
    // A sine of peak A sums to A * n / 2, hence the 2 over the size. s must not be empty.
    return 2 * std::hypot(re, im) / double(s.size()) / 32767.0;
}

bool sameRect(tdx_rc_rect a, tdx_rc_rect b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

struct Picture
{
    std::vector<uint8_t> px;
    int w, h;
    Picture(int w_, int h_, uint32_t rgb)
        : px(size_t(w_ * h_ * 4))
        , w(w_)
        , h(h_)
    {
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(rgb >> 16);
            px[i + 1] = uint8_t(rgb >> 8);
            px[i + 2] = uint8_t(rgb);
            px[i + 3] = 255;
        }
    }
    // Borrows px without copying, so the Picture has to outlive each scene that uses the result.
    // The last field is the row stride in bytes, with no padding.
    tdx_rc_image image() const { return tdx_rc_image{px.data(), w, h, w * 4}; }
    uint32_t at(int x, int y) const
    {
        const uint8_t *p = &px[size_t((y * w + x) * 4)];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

} // namespace

class TstRcMedia : public QObject
{
    Q_OBJECT

private slots:
    void mixTones_data()
    {
        QTest::addColumn<double>("micAmp");
        QTest::addColumn<double>("farAmp");
        QTest::newRow("quiet") << 0.3 << 0.2;
        QTest::newRow("loud, just fits") << 0.5 << 0.45;
        QTest::newRow("far only") << 0.0 << 0.6;
    }
    void mixTones()
    {
        QFETCH(double, micAmp);
        QFETCH(double, farAmp);
        const int n = 4800;
        const auto mic = tone(440, micAmp, n), far = tone(1000, farAmp, n);
        std::vector<int16_t> out(static_cast<size_t>(n));
        tdx_rc_mix(mic.data(), n, far.data(), n, out.data(), n);
        QVERIFY(std::abs(amplitudeAt(out, 440) - micAmp) < 0.01);
        QVERIFY(std::abs(amplitudeAt(out, 1000) - farAmp) < 0.01);
        // No clipping: every sample is the plain sum.
        for (int i = 0; i < n; ++i)
            QVERIFY(std::abs(out[size_t(i)] - (mic[size_t(i)] + far[size_t(i)]) * 32767.0) <= 1.0);
    }

    void mixClipsAndPads()
    {
        const float mic[3] = {0.9f, -0.9f, 0.25f};
        const float far[2] = {0.9f, -0.9f};
        // Filled with 1 so that a slot the mixer left untouched can't pass for silence.
        int16_t out[4] = {1, 1, 1, 1};
        tdx_rc_mix(mic, 3, far, 2, out, 4);
        QCOMPARE(out[0], int16_t(32767));
        // -1.8 is held at -32767, not -32768, so the two limits are symmetric.
        QCOMPARE(out[1], int16_t(-32767));
        QCOMPARE(out[2], int16_t(8192)); // 0.25 * 32767 = 8191.75, to nearest
        QCOMPARE(out[3], int16_t(0));
        tdx_rc_mix(nullptr, 0, nullptr, 0, out, 4);
        QCOMPARE(out[0], int16_t(0));
    }

    void resample()
    {
        const auto in = tone(440, 0.5, 441);
        std::vector<float> out(1000);
        // 441 samples at 44100 Hz last 10 ms, which is 480 samples at the 48000 Hz output rate.
        // Equal rates keep the count, and a smaller output buffer caps it at its own size.
        QCOMPARE(tdx_rc_resample(in.data(), 441, 44100, out.data(), 1000), 480);
        QCOMPARE(tdx_rc_resample(in.data(), 441, 48000, out.data(), 1000), 441);
        QCOMPARE(tdx_rc_resample(in.data(), 441, 44100, out.data(), 100), 100);
        QCOMPARE(out[0], in[0]);
    }

    void fitBox_data()
    {
        QTest::addColumn<int>("iw");
        QTest::addColumn<int>("ih");
        QTest::addColumn<tdx_rc_rect>("expected");
        QTest::newRow("1080p") << 1920 << 1080 << tdx_rc_rect{0, 0, 1280, 720};
        // The smaller of 1280/1000 and 720/1000 sets the scale, giving 720 by 720, centred at
        // (1280 - 720) / 2 = 280.
        QTest::newRow("square") << 1000 << 1000 << tdx_rc_rect{280, 0, 720, 720};
        QTest::newRow("wide strip") << 4000 << 100 << tdx_rc_rect{0, 344, 1280, 32};
        QTest::newRow("no width") << 0 << 100 << tdx_rc_rect{0, 0, 0, 0};
    }
    void fitBox()
    {
        QFETCH(int, iw);
        QFETCH(int, ih);
        QFETCH(tdx_rc_rect, expected);
        QVERIFY(sameRect(tdx_rc_fit_box(iw, ih, tdx_rc_rect{0, 0, 1280, 720}), expected));
    }

    void layout_data()
    {
        QTest::addColumn<bool>("share");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<tdx_rc_rect>("speaker");
        QTest::addColumn<tdx_rc_rect>("card");
        QTest::addColumn<QList<int>>("sizes"); // radius, initials, label, margin
        // The speaker box ends at 1025 + 243 = 1268, 12 short of the right edge, the same gap as
        // at the top. The card is centred in it: 12 + (136 - 38) / 2 = 61.
        QTest::newRow("share and card") << true << false << tdx_rc_rect{1025, 12, 243, 136}
                                        << tdx_rc_rect{1127, 61, 38, 38} << QList<int>{4, 15, 13, 4};
        QTest::newRow("full card") << false << false << tdx_rc_rect{0, 0, 1280, 720} << tdx_rc_rect{539, 259, 201, 201}
                                   << QList<int>{25, 80, 22, 16};
        // A camera leaves no card, so its rectangle, radius and initials size are 0, while the
        // label keeps its sizes.
        QTest::newRow("full camera") << false << true << tdx_rc_rect{0, 0, 1280, 720} << tdx_rc_rect{0, 0, 0, 0}
                                     << QList<int>{0, 0, 22, 16};
    }
    void layout()
    {
        QFETCH(bool, share);
        QFETCH(bool, camera);
        QFETCH(tdx_rc_rect, speaker);
        QFETCH(tdx_rc_rect, card);
        QFETCH(QList<int>, sizes);
        const Picture pic(16, 9, 0x808080);
        tdx_rc_scene s{};
        s.speakerPresent = 1;
        if (share)
            s.share = pic.image();
        if (camera)
            s.camera = pic.image();
        tdx_rc_layout l;
        tdx_rc_layout_of(1280, 720, &s, &l);
        QVERIFY(sameRect(l.speaker, speaker));
        QVERIFY(sameRect(l.card, card));
        QCOMPARE((QList<int>{l.cardRadius, l.initialsPx, l.labelPx, l.labelMargin}), sizes);
        // The border reaches one pixel beyond the speaker box on each side: 1025 - 1, 12 - 1, 243
        // + 2, 136 + 2.
        if (share)
            QVERIFY(sameRect(l.border, (tdx_rc_rect{1024, 11, 245, 138})));
        QCOMPARE(tdx_rc_label_max_width(1280, 22), 618);
        QCOMPARE(tdx_rc_label_max_width(243, 13), 109);
    }

    void composeShareWithCard()
    {
        // A square red share, letter-boxed on black, with the avatar card top right.
        const Picture share(100, 100, 0xFF0000);
        Picture frame(1280, 720, 0x123456);
        tdx_rc_scene s{};
        s.share = share.image();
        s.speakerPresent = 1;
        s.avatarColor = 0x4A35FF;
        QCOMPARE(tdx_rc_compose(&s, frame.px.data(), 1280, 720, 1280 * 4), 0);
        QCOMPARE(frame.at(100, 360), 0x000000u);  // left bar
        QCOMPARE(frame.at(640, 360), 0xFF0000u);  // share centre
        QCOMPARE(frame.at(1010, 700), 0x000000u); // right bar below the thumbnail
        QCOMPARE(frame.at(1024, 11), 0x3A3A3Au);  // thumbnail border
        QCOMPARE(frame.at(1030, 20), 0x1A1A1Au);  // thumbnail background
        QCOMPARE(frame.at(1146, 80), 0x4A35FFu);  // card centre
        // The border ends at x 1268 and y 148, so this is the first pixel past its corner.
        QCOMPARE(frame.at(1269, 149), 0x000000u); // just outside the border
    }

    void composeCameraCovers()
    {
        // A portrait camera covers the whole frame; a name label sits bottom left.
        Picture camera(90, 160, 0x00FF00);
        // Covering scales by 1280 / 90, about 14.2, which makes the camera about 2276 rows high.
        // 720 of them fit, and the band's 142 rows must fall in the part cut off.
        for (int y = 0; y < 10; ++y) // a blue band at the top is cut away by the cover
            for (int x = 0; x < 90; ++x)
                camera.px[size_t((y * 90 + x) * 4 + 1)] = 0, camera.px[size_t((y * 90 + x) * 4 + 2)] = 255;
        Picture name(40, 20, 0xFFFFFF);
        Picture frame(1280, 720, 0x123456);
        tdx_rc_scene s{};
        s.speakerPresent = 1;
        s.camera = camera.image();
        s.name = name.image();
        QCOMPARE(tdx_rc_compose(&s, frame.px.data(), 1280, 720, 1280 * 4), 0);
        QCOMPARE(frame.at(0, 0), 0x00FF00u);
        QCOMPARE(frame.at(1279, 0), 0x00FF00u);
        // Label box: x 16, bottom at 720 - 16, padding 11 and 5 around a 20-high text.
        QCOMPARE(frame.at(16 + 11 + 5, 720 - 16 - 5 - 10), 0xFFFFFFu);
        // In the left padding, before the text starts at x 27. The exact shade is left open: it
        // has to differ from camera and text.
        const uint32_t box = frame.at(16 + 3, 720 - 16 - 15);
        QVERIFY(box != 0x00FF00u && box != 0xFFFFFFu);
        QCOMPARE(frame.at(16 + 11 + 40 + 11 + 2, 700), 0x00FF00u);
    }

    // Over a frame that already holds the share, drawing only the speaker gives the frame a
    // whole compose gives, whatever the speaker showed before.
    void composeSpeakerOverKeptShare_data()
    {
        QTest::addColumn<bool>("cameraBefore");
        QTest::addColumn<bool>("cameraNow");
        QTest::addColumn<bool>("named");
        QTest::newRow("camera to camera") << true << true << true;
        QTest::newRow("camera to card") << true << false << true;
        QTest::newRow("card to camera") << false << true << false;
    }
    void composeSpeakerOverKeptShare()
    {
        QFETCH(bool, cameraBefore);
        QFETCH(bool, cameraNow);
        QFETCH(bool, named);
        Picture share(1280, 720, 0x2050A0);
        // Red grows by about 9 from row to row (wrapping at 256), so share pixels taken from the
        // wrong row would not match.
        for (size_t i = 0; i < share.px.size(); i += 4)
            share.px[i] = uint8_t(i * 7 / 4096);
        const Picture before(320, 180, 0x00FF00), now(160, 90, 0xFF00FF), name(40, 12, 0xFFFFFF), initials(30, 30, 0xFFFFFF);
        tdx_rc_scene s{};
        s.share = share.image();
        s.speakerPresent = 1;
        s.avatarColor = 0x4A35FF;
        s.name = named ? name.image() : tdx_rc_image{};
        s.initials = initials.image();
        // Different start colours make the final comparison fail for a pixel that either route
        // leaves undrawn.
        Picture kept(1280, 720, 0x123456), whole(1280, 720, 0x654321);
        s.camera = cameraBefore ? before.image() : tdx_rc_image{};
        QCOMPARE(tdx_rc_compose(&s, kept.px.data(), 1280, 720, 1280 * 4), 0);
        s.camera = cameraNow ? now.image() : tdx_rc_image{};
        QCOMPARE(tdx_rc_compose_speaker(&s, kept.px.data(), 1280, 720, 1280 * 4), 0);
        QCOMPARE(tdx_rc_compose(&s, whole.px.data(), 1280, 720, 1280 * 4), 0);
        QVERIFY(kept.px == whole.px);
        // A frame-sized share goes in as it is.
        QCOMPARE(whole.at(300, 400), share.at(300, 400));
        QCOMPARE(whole.at(1279, 719), share.at(1279, 719));
    }

    void composeBadFrame()
    {
        tdx_rc_scene s{};
        uint8_t px[16];
        QCOMPARE(tdx_rc_compose(&s, px, 2, 2, 4), -1);
        QCOMPARE(tdx_rc_compose(nullptr, px, 1, 1, 4), -1);
        // No share, so no picture-in-picture to draw alone.
        s.speakerPresent = 1;
        // The stride of 8 is right for two pixels, so the missing share alone causes the -1.
        QCOMPARE(tdx_rc_compose_speaker(&s, px, 2, 2, 8), -1);
    }
};

QTEST_GUILESS_MAIN(TstRcMedia)
#include "tst_rc_media.moc"
