// The frame overlays: their art on the sample face, the phase clock, the span conversion and
// blend, the art cache, the Low-tier builder thread and bad input.
#include "FramesCheck.h"
#include "FxArt.h"
#include "FxEffect.h"
#include "FxLib.h"
#include "Frames/FramesFx.h"
#include "SampleFace.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace fx = tandro::fx;

using namespace tandro::fx;

namespace {

constexpr int kW = 640, kH = 360;

size_t Bytes(int w, int h)
{
    return size_t(w) * size_t(h) + size_t(w) * size_t(h / 2);
}

std::vector<uint8_t> SamplePicture()
{
    std::vector<uint8_t> f(Bytes(kW, kH));
    if (tdx_fx_sample_face(f.data(), kW, kH) != 1)
        f.clear();
    return f;
}

struct Rgb
{
    int r, g, b;
};

Rgb At(const std::vector<uint8_t> &f, int w, int h, int x, int y)
{
    const double Y = f[size_t(y) * size_t(w) + size_t(x)] - 16.0;
    const uint8_t *uv = f.data() + size_t(w) * size_t(h) + size_t(y / 2) * size_t(w) + size_t(x / 2) * 2;
    const double u = uv[0] - 128.0, v = uv[1] - 128.0;
    auto c = [](double x) { return int(std::lround(std::clamp(x, 0.0, 255.0))); };
    return {c(1.164 * Y + 1.596 * v), c(1.164 * Y - 0.392 * u - 0.813 * v), c(1.164 * Y + 2.017 * u)};
}

bool Changed(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int w, int x, int y)
{
    return a[size_t(y) * size_t(w) + size_t(x)] != b[size_t(y) * size_t(w) + size_t(x)];
}

// Empties the library's log; whether any of its lines held `text`.
bool LogHas(const std::string &text)
{
    return LogCount(text) > 0;
}

} // namespace

class TestFxFrames : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetTier("high");
    }
    void cleanup()
    {
        QVERIFY(frm::LowIdleForTests(60000));
        SetTier("high");
    }

    // U is 3.6 on the 640 x 360 sample. The probe is a spot where the frame's colour is flat.
    void art_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("minBorder"); // share of the outer 10-pixel band drawn, at least
        QTest::addColumn<double>("maxBorder"); // and at most
        QTest::addColumn<bool>("centreKept");  // the middle fifth of the picture keeps the camera
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("py");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("later"); // a time that shows another phase, or 0 for a still frame
        QTest::newRow("colour bars, dark bezel at the bottom") << 0 << 0.99 << 1.0 << true << 320 << 352 << 24 << 25 << 29 << 0;
        QTest::newRow("film, light through a sprocket hole") << 1 << 0.99 << 1.0 << true << 25 << 21 << 255 << 246 << 226 << 0;
        QTest::newRow("theatre, gold rod") << 2 << 0.99 << 1.0 << true << 320 << 3 << 240 << 205 << 121 << 0;
        QTest::newRow("smiley, face of the corner smiley") << 3 << 0.6 << 0.9 << true << 23 << 23 << 255 << 223 << 105 << 0;
        QTest::newRow("marquee, lit corner bulb") << 4 << 0.99 << 1.0 << true << 16 << 16 << 255 << 252 << 238 << 280;
        QTest::newRow("viewfinder, white bracket leg") << 5 << 0.0 << 0.0 << false << 23 << 52 << 255 << 255 << 255 << 0;
        QTest::newRow("retro TV, grey bezel") << 6 << 0.99 << 1.0 << true << 24 << 180 << 40 << 40 << 43 << 0;
        QTest::newRow("rosette, red star") << 7 << 0.0 << 0.01 << true << 578 << 61 << 207 << 51 << 68 << 0;
        QTest::newRow("instant photo, paper") << 8 << 0.99 << 1.0 << true << 160 << 327 << 243 << 240 << 232 << 0;
        QTest::newRow("neon, outer tube's core") << 9 << 0.99 << 1.0 << true << 320 << 12 << 221 << 225 << 242 << 3300;
    }
    void art()
    {
        QFETCH(int, index);
        QFETCH(double, minBorder);
        QFETCH(double, maxBorder);
        QFETCH(bool, centreKept);
        QFETCH(int, px);
        QFETCH(int, py);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(int, later);
        const std::vector<uint8_t> face = SamplePicture();
        QVERIFY(!face.empty());
        std::vector<uint8_t> f = face;
        RenderFrame(index, f.data(), kW, kH, 0);

        int band = 0, bandDrawn = 0, centre = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool changed = Changed(face, f, kW, x, y);
                if (std::min({x, y, kW - 1 - x, kH - 1 - y}) < 10) {
                    ++band;
                    bandDrawn += changed;
                }
                if (x >= 2 * kW / 5 && x < 3 * kW / 5 && y >= 2 * kH / 5 && y < 3 * kH / 5)
                    centre += changed;
            }
        const double share = double(bandDrawn) / band;
        QVERIFY2(share >= minBorder && share <= maxBorder, qPrintable(QString::number(share)));
        if (centreKept)
            QCOMPARE(centre, 0);
        else
            QVERIFY(Changed(face, f, kW, kW / 2, kH / 2));

        const Rgb c = At(f, kW, kH, px, py);
        QVERIFY2(std::abs(c.r - r) <= 20 && std::abs(c.g - g) <= 20 && std::abs(c.b - b) <= 20,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(c.r).arg(c.g).arg(c.b)));

        // The same time draws the same; a still frame never changes, an animated one does.
        std::vector<uint8_t> again = face, other = face;
        RenderFrame(index, again.data(), kW, kH, 0);
        QVERIFY(again == f);
        RenderFrame(index, other.data(), kW, kH, later ? uint64_t(later) : 5000);
        QCOMPARE(other != f, later != 0);

        // The thumbnail: a rounded card with transparent corners.
        std::vector<uint8_t> thumb;
        FrameThumb(index, 96, 64, thumb);
        QCOMPARE(thumb.size(), size_t(96 * 64 * 4));
        QCOMPARE(int(thumb[3]), 0);
        QCOMPARE(int(thumb[(size_t(64) * 96 - 1) * 4 + 3]), 0);
        QCOMPARE(int(thumb[(size_t(32) * 96 + 48) * 4 + 3]), 255);
    }

    void phases_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qulonglong>("timeMs");
        QTest::addColumn<int>("phase");
        QTest::newRow("marquee at 0") << 4 << 0ull << 0;
        QTest::newRow("marquee at 139") << 4 << 139ull << 0;
        QTest::newRow("marquee at 140") << 4 << 140ull << 1;
        QTest::newRow("marquee at 839") << 4 << 839ull << 5;
        QTest::newRow("marquee at 840 wraps") << 4 << 840ull << 0;
        QTest::newRow("neon step 14") << 9 << 1540ull << 1;
        QTest::newRow("neon step 15") << 9 << 1650ull << 0;
        QTest::newRow("neon step 16") << 9 << 1760ull << 2;
        QTest::newRow("neon step 30") << 9 << 3300ull << 3;
        QTest::newRow("neon step 31") << 9 << 3410ull << 1;
        QTest::newRow("neon step 36 wraps") << 9 << 3960ull << 0;
        QTest::newRow("still frame") << 2 << 123456ull << 0;
        QTest::newRow("huge time") << 4 << 18446744073709551615ull << int((18446744073709551615ull / 140) % 6);
    }
    void phases()
    {
        QFETCH(int, index);
        QFETCH(qulonglong, timeMs);
        QFETCH(int, phase);
        QCOMPARE(frm::PhaseAt(index, timeMs), phase);
    }

    // A painted row with a transparent gap: short gaps stay inside one span.
    void spans_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("lumaSpans");
        QTest::newRow("gap of 7") << 7 << 1;
        QTest::newRow("gap of 8") << 8 << 2;
        QTest::newRow("no gap") << 0 << 1;
    }
    void spans()
    {
        QFETCH(int, gap);
        QFETCH(int, lumaSpans);
        frm::Img img(40, 2);
        for (int x = 4; x < 30; ++x) {
            if (x >= 10 && x < 10 + gap)
                continue;
            float *p = img.at(x, 0);
            p[0] = p[1] = p[2] = p[3] = 1.f; // opaque white
        }
        frm::Layer layer;
        frm::ToLayer(img, layer);
        QVERIFY(layer.built);
        QCOMPARE(int(layer.luma.size()), lumaSpans);
        QCOMPARE(layer.luma.front().col, 4);
        QCOMPARE(layer.luma.back().col + layer.luma.back().count, 30);

        std::vector<uint8_t> f(Bytes(40, 2), 77);
        frm::BlendLayer(layer, f.data(), 40, 2);
        QCOMPARE(int(f[3]), 77);   // left of the paint
        QCOMPARE(int(f[4]), 235);  // opaque white replaces the luma
        QCOMPARE(int(f[40]), 77);  // the row below is untouched
        if (gap > 0)
            QCOMPARE(int(f[10]), 77); // the gap keeps the picture
        // White chroma where the 2 x 2 blocks are half painted: halfway to neutral.
        QCOMPARE(int(f[80 + 8]), 64 + (127 * 77 >> 8));
    }

    // The vector blend against the per-pixel one: every frame's art at a width whose spans end
    // off the vector step, and a made-up layer whose bytes saturate the sum and hide values
    // under alpha 0.
    void blendPaths_data()
    {
        QTest::addColumn<int>("index"); // a frame, or -1 for the made-up layer
        for (int i = 0; i < FrameCount(); ++i)
            QTest::newRow(qPrintable(QString::fromWCharArray(FrameItem(i).name))) << i;
        QTest::newRow("made-up layer") << -1;
    }
    void blendPaths()
    {
        QFETCH(int, index);
        const int w = 646, h = 362;
        frm::Layer layer;
        if (index >= 0) {
            frm::Img img(w, h);
            frm::DrawFrame(index, img, 0, false);
            frm::ToLayer(img, layer);
        } else {
            uint32_t state = 12345;
            auto next = [&] {
                state = state * 1664525u + 1013904223u;
                return uint8_t(state >> 24);
            };
            for (int row = 0; row < 40; ++row) {
                const int count = 1 + row * 7, col = row % 5;
                layer.luma.push_back({row, col, count, uint64_t(layer.lumaAlpha.size())});
                layer.chroma.push_back({row, col, count, uint64_t(layer.chromaAlpha.size())});
                for (int k = 0; k < count; ++k) {
                    const uint8_t a = k % 3 == 0 ? 0 : (k % 3 == 1 ? 255 : next());
                    layer.lumaAlpha.push_back(a);
                    layer.chromaAlpha.push_back(a);
                    layer.lumaY.push_back(next());
                    layer.cb.push_back(next());
                    layer.cr.push_back(next());
                }
            }
        }
        QVERIFY(!layer.luma.empty() && !layer.chroma.empty());
        std::vector<uint8_t> picture(Bytes(w, h));
        uint32_t seed = 99;
        for (uint8_t &b : picture) {
            seed = seed * 22695477u + 1u;
            b = uint8_t(seed >> 23);
        }
        std::vector<uint8_t> vector = picture, scalar = picture;
        frm::BlendLayer(layer, vector.data(), w, h, tandro::video::Path::Vector);
        frm::BlendLayer(layer, scalar.data(), w, h, tandro::video::Path::Scalar);
        QVERIFY(scalar != picture);
        QVERIFY(vector == scalar);
    }

    // The film's edge print needs glyphs of at least 7 pixels.
    void filmPrint_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("thumb");
        QTest::addColumn<bool>("printed");
        QTest::newRow("368 high") << 656 << 368 << false << false;
        QTest::newRow("369 high") << 656 << 369 << false << true;
        QTest::newRow("368 wide, portrait") << 368 << 500 << false << false;
        QTest::newRow("thumbnail 254") << 254 << 254 << true << false;
        QTest::newRow("thumbnail 255") << 255 << 255 << true << true;
    }
    void filmPrint()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, thumb);
        QFETCH(bool, printed);
        frm::Img img(width, height);
        frm::DrawFrame(1, img, 0, thumb);
        const float U = float(std::min(width, height)) / 100.f * (thumb ? 1.45f : 1.f);
        int ink = 0;
        for (int y = 0; y < int(3 * U); ++y)
            for (int x = 0; x < width; ++x) {
                const float *p = img.at(x, y);
                // The orange print on the dark film; the sprocket holes are cream.
                ink += p[3] > 0.9f && p[0] > 0.6f && p[2] < 0.4f && p[0] - p[2] > 0.4f;
            }
        QCOMPARE(ink > 0, printed);
    }

    // The two side curtains with their tie-backs are exact mirror images.
    void curtainsMirror()
    {
        const int W = 400, H = 300;
        frm::Img img(W, H);
        frm::DrawFrame(2, img, 0, false);
        const float U = 3.f;
        int compared = 0;
        for (int y = int(24 * U); y < int(H - 20 * U); ++y)
            for (int x = 0; x < int(0.18f * W + 7 * U); ++x) {
                const float *a = img.at(x, y), *b = img.at(W - 1 - x, y);
                for (int k = 0; k < 4; ++k)
                    QCOMPARE(a[k], b[k]);
                compared += a[3] > 0.5f;
            }
        QVERIFY(compared > 1000);
    }

    // Each (frame, size) is painted once; changing either rebuilds.
    void cache()
    {
        const std::vector<uint8_t> face = SamplePicture();
        QVERIFY(!face.empty());
        std::vector<uint8_t> f = face;
        RenderFrame(1, f.data(), kW, kH, 0);
        QVERIFY(f == Reference(1, face, kW, kH, 0));
        f = face;
        RenderFrame(1, f.data(), kW, kH, 0);
        QVERIFY(f == Reference(1, face, kW, kH, 0));

        std::vector<uint8_t> small(Bytes(320, 180));
        QCOMPARE(tdx_fx_sample_face(small.data(), 320, 180), 1);
        std::vector<uint8_t> s = small;
        RenderFrame(1, s.data(), 320, 180, 0);
        QVERIFY(s == Reference(1, small, 320, 180, 0));

        f = face;
        RenderFrame(0, f.data(), kW, kH, 0);
        QVERIFY(f == Reference(0, face, kW, kH, 0));
        // Every phase of the marquee is built when first shown and kept.
        for (uint64_t t : {0ull, 140ull, 700ull, 840ull, 140ull}) {
            f = face;
            RenderFrame(4, f.data(), kW, kH, t);
            QVERIFY(f == Reference(4, face, kW, kH, t));
        }
    }

    // The first Low-tier build says so in the log, later ones do not.
    void lowTierLogsOnce()
    {
        const std::vector<uint8_t> face = SamplePicture();
        const char *line = "frames: low tier - frame art is built on a worker thread";
        LogHas("");
        SetTier("low");
        std::vector<uint8_t> f = face;
        RenderFrame(3, f.data(), kW, kH, 0);
        QVERIFY(frm::LowIdleForTests(60000));
        QVERIFY(LogHas(line));
        RenderFrame(2, f.data(), kW, kH, 0);
        QVERIFY(frm::LowIdleForTests(60000));
        QVERIFY(!LogHas(line));
    }

    // On the Low tier the art is built on a worker; nothing shows until all phases are ready.
    void lowTier_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qulonglong>("timeMs");
        QTest::newRow("film") << 1 << 0ull;
        QTest::newRow("marquee, a later phase") << 4 << 420ull;
        QTest::newRow("neon, flicker") << 9 << 1760ull;
    }
    void lowTier()
    {
        QFETCH(int, index);
        QFETCH(qulonglong, timeMs);
        const std::vector<uint8_t> face = SamplePicture();
        QVERIFY(!face.empty());
        LogHas("");
        SetTier("low");
        std::vector<uint8_t> f = face;
        RenderFrame(index, f.data(), kW, kH, timeMs);
        QVERIFY(f == face);
        QVERIFY(frm::LowIdleForTests(60000));
        RenderFrame(index, f.data(), kW, kH, timeMs);
        QVERIFY(f == Reference(index, face, kW, kH, timeMs));
        // Another size is a new build: the old art is not stretched over it.
        std::vector<uint8_t> small(Bytes(320, 180), 99);
        const std::vector<uint8_t> before = small;
        RenderFrame(index, small.data(), 320, 180, timeMs);
        QVERIFY(small == before);
        QVERIFY(frm::LowIdleForTests(60000));
        RenderFrame(index, small.data(), 320, 180, timeMs);
        QVERIFY(small == Reference(index, before, 320, 180, timeMs));
    }

    // A still preview cannot wait for the Low-tier builder: it gets its frame at once.
    void stillOnTheLowTier()
    {
        const std::vector<uint8_t> face = SamplePicture();
        SetTier("low");
        std::vector<uint8_t> f = face;
        QCOMPARE(fx::renderStill({.frame = 8}, 0.0, nullptr, nullptr, {f.data(), kW, kH}), 1);
        QVERIFY(f == Reference(8, face, kW, kH, 0));
    }

    // The tier flips while a worker is building: each path draws its own art and nothing tears.
    void tierChangeWhileBuilding()
    {
        const std::vector<uint8_t> face = SamplePicture();
        SetTier("low");
        std::vector<uint8_t> f = face;
        RenderFrame(6, f.data(), kW, kH, 0);
        SetTier("high");
        f = face;
        RenderFrame(6, f.data(), kW, kH, 0);
        QVERIFY(f == Reference(6, face, kW, kH, 0));
        SetTier("low");
        f = face;
        RenderFrame(7, f.data(), kW, kH, 0); // waits for the running build, draws nothing
        QVERIFY(f == face);
        QVERIFY(frm::LowIdleForTests(60000));
        f = face;
        RenderFrame(7, f.data(), kW, kH, 0); // starts the build if the TV's was still running
        QVERIFY(frm::LowIdleForTests(60000));
        f = face;
        RenderFrame(7, f.data(), kW, kH, 0);
        QVERIFY(f == Reference(7, face, kW, kH, 0));
    }

    // Sizes and indexes out of range leave the picture alone; odd and extreme sizes draw
    // inside the buffer only (the guard bytes after it stay as they were).
    void badInput_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("index -1") << -1 << 64 << 64 << false << false;
        QTest::newRow("index 10") << 10 << 64 << 64 << false << false;
        QTest::newRow("15 x 15") << 0 << 15 << 15 << false << false;
        QTest::newRow("8193 wide") << 0 << 8193 << 16 << false << false;
        QTest::newRow("16 x 16") << 0 << 16 << 16 << false << true;
        QTest::newRow("odd 17 x 17") << 1 << 17 << 17 << false << true;
        QTest::newRow("odd 33 x 21 TV") << 6 << 33 << 21 << false << true;
        QTest::newRow("odd 35 x 19 neon") << 9 << 35 << 19 << false << true;
        QTest::newRow("odd 37 x 23 marquee") << 4 << 37 << 23 << false << true;
        QTest::newRow("8192 x 16") << 8 << 8192 << 16 << false << true;
        QTest::newRow("16 x 8192") << 3 << 16 << 8192 << false << true;
        QTest::newRow("odd on the Low tier") << 2 << 41 << 27 << true << true;
        QTest::newRow("tiny on the Low tier") << 5 << 16 << 16 << true << true;
    }
    void badInput()
    {
        QFETCH(int, index);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, low);
        QFETCH(bool, drawn);
        const size_t n = Bytes(width, height), guard = 256;
        std::vector<uint8_t> f(n + guard, 0xA5);
        for (size_t k = 0; k < n; ++k)
            f[k] = uint8_t(40 + k % 150);
        const std::vector<uint8_t> before = f;
        SetTier(low ? "low" : "high");
        RenderFrame(index, f.data(), width, height, 0);
        if (low) {
            QVERIFY(frm::LowIdleForTests(60000));
            RenderFrame(index, f.data(), width, height, 0);
        }
        QCOMPARE(std::equal(f.begin(), f.begin() + std::ptrdiff_t(n), before.begin()), !drawn);
        QVERIFY(std::equal(f.begin() + std::ptrdiff_t(n), f.end(), before.begin() + std::ptrdiff_t(n)));
        RenderFrame(index, nullptr, width, height, 0);

        std::vector<uint8_t> thumb(5, 1);
        FrameThumb(index, width > 2048 ? width : 48, 40, thumb);
        QCOMPARE(thumb.size(), size_t(width > 2048 ? width : 48) * 40 * 4);
        const bool blank = std::all_of(thumb.begin(), thumb.end(), [](uint8_t v) { return v == 0; });
        QCOMPARE(blank, index < 0 || index >= 10 || width > 2048);
    }

    void catalogueEnds()
    {
        QCOMPARE(FrameCount(), 10);
        QCOMPARE(std::wstring(FrameItem(0).id), std::wstring(L"colorbars"));
        QCOMPARE(std::wstring(FrameItem(9).name), std::wstring(L"Neon glow"));
        QCOMPARE(std::wstring(FrameItem(10).id), std::wstring());
        QCOMPARE(std::wstring(FrameItem(-1).name), std::wstring());
        QCOMPARE(FrameItem(4).flag, 0);
    }
};

QTEST_GUILESS_MAIN(TestFxFrames)
#include "tst_fx_frames.moc"
