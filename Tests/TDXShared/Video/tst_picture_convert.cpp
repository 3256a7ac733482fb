/*
 * Runs picture conversions, blurs, blends and scalers over seeded noise and requires the vector
 * paths to give the Scalar path's bytes. Agreement alone would miss a mistake common to both, so
 * known colours, loops written out here and checks that a picture really changed tie down the
 * results as well. Tests make their own buffers, and many outputs start with a marker byte so that
 * a stray or missing write shows. Within opsVectorMatchScalar() the order matters: matte, work and
 * the first blur's result are used again by later steps.
 */
#include "PictureConvert.h"
#include "PictureOps.h"
#include "PictureScale.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace tandro::video;

// The conversions' AVX2 and SSE2 loops against their per-pixel loops on sizes that leave tails, the
// reference colours, and the sizes that must leave every byte alone. Buffers are exactly as
// large as the picture, so a read past one shows in the sanitizer run.

namespace {

// The same seed gives the same bytes on each run, so a failing size can be run again unchanged.
// The vector is exactly n bytes long, without slack for reads past the end.
std::vector<uint8_t> noise(size_t n, quint32 seed)
{
    QRandomGenerator rng(seed);
    std::vector<uint8_t> v(n);
    for (auto &b : v)
        b = uint8_t(rng.bounded(256));
    return v;
}

// Takes red first but stores blue first. Alpha is 7, neither empty nor full, so a conversion that
// let alpha into the colour would miss the reference values.
std::vector<uint8_t> bgraOf(int r, int g, int b, int pixels)
{
    std::vector<uint8_t> v(size_t(pixels) * 4);
    for (int i = 0; i < pixels; ++i) {
        v[size_t(i) * 4] = uint8_t(b);
        v[size_t(i) * 4 + 1] = uint8_t(g);
        v[size_t(i) * 4 + 2] = uint8_t(r);
        v[size_t(i) * 4 + 3] = 7;
    }
    return v;
}

} // namespace

class TestPictureConvert : public QObject
{
    Q_OBJECT

private slots:
    // These rows also serve i420MatchesNv12(), which calls this function for its own table, so a
    // size added here runs in both tests.
    void vectorMatchesScalar_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pad"); // extra bytes per BGRA row
        QTest::newRow("2x2") << 2 << 2 << 0;
        QTest::newRow("3x3 odd both") << 3 << 3 << 0;
        QTest::newRow("15x4 below one block") << 15 << 4 << 0;
        QTest::newRow("17x5 block and tail") << 17 << 5 << 4;
        QTest::newRow("31x7") << 31 << 7 << 0;
        QTest::newRow("33x2") << 33 << 2 << 12;
        QTest::newRow("47x9") << 47 << 9 << 0;
        QTest::newRow("64x6 whole blocks") << 64 << 6 << 0;
        QTest::newRow("641x3") << 641 << 3 << 8;
        QTest::newRow("95x3 wide blocks and tails") << 95 << 3 << 0;
        QTest::newRow("1280x4") << 1280 << 4 << 0;
    }

    void vectorMatchesScalar()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, pad);
        const int stride = width * 4 + pad;
        const auto bgra = noise(size_t(stride) * size_t(height), quint32(width * 131 + height));
        const size_t size = size_t(nv12Size(width, height));
        // All three start with the same marker, so the whole buffers can be compared even where no
        // path writes. For 3x3 the spare chroma byte checked below is index 9 + 3 - 1 = 11.
        std::vector<uint8_t> v(size, 0xAB), s(size, 0xAB), s2(size, 0xAB);
        bgraToNv12(bgra.data(), stride, width, height, v.data(), Path::Vector);
        bgraToNv12(bgra.data(), stride, width, height, s2.data(), Path::Sse2);
        bgraToNv12(bgra.data(), stride, width, height, s.data(), Path::Scalar);
        QCOMPARE(v, s);
        QCOMPARE(s2, s);
        // The last byte of each CbCr row of an odd width stays as it was.
        if (width % 2)
            QCOMPARE(v[size_t(width) * size_t(height) + size_t(width) - 1], uint8_t(0xAB));

        // Fresh noise and not the bytes made above, so that luma below 16 and above 235, which
        // black and white do not reach, is converted too.
        const auto nv12 = noise(size, quint32(width + 7 * height));
        std::vector<uint8_t> bv(size_t(stride) * size_t(height), 0x11), bs(bv), b2(bv);
        nv12ToBgra(nv12.data(), width, height, bv.data(), stride, Path::Vector);
        nv12ToBgra(nv12.data(), width, height, b2.data(), stride, Path::Sse2);
        nv12ToBgra(nv12.data(), width, height, bs.data(), stride, Path::Scalar);
        QCOMPARE(bv, bs);
        QCOMPARE(b2, bs);
        // Looks at the first padding byte of each row. Without padding the loop must not run,
        // since that index would be the next row's first pixel or, on the last row, past the end.
        for (int y = 0; y < height && pad; ++y)
            QCOMPARE(bv[size_t(y) * size_t(stride) + size_t(width) * 4], uint8_t(0x11));
    }

    // Every Y, Cb, Cr combination once: the vector loops' split of the fixed-point products
    // must give the per-pixel loop's bytes everywhere, clamped ends included.
    void everyColourVectorMatchesScalar()
    {
        // 1024 * 16384 is 2^24 pixels, one for each Y, Cb, Cr triple. A 2x2 block shares one
        // chroma pair and holds four luma values, so each of the 65536 pairs needs 64 blocks,
        // which makes 512 * 8192 blocks in all.
        const int width = 1024, height = 16384;
        std::vector<uint8_t> nv12(size_t(nv12Size(width, height)));
        uint8_t *uv = nv12.data() + size_t(width) * size_t(height);
        for (int k = 0; k < height / 2; ++k)
            for (int p = 0; p < width / 2; ++p) {
                // Numbers the blocks in reading order and splits the number: the low six bits
                // choose the group of four luma values, the rest the chroma pair. Block 65 gives
                // combo 1 and group 1, so Cb 0, Cr 1 and luma 4 to 7.
                const int q = k * (width / 2) + p, combo = q >> 6, group = q & 63;
                uv[size_t(k) * size_t(width) + size_t(2 * p)] = uint8_t(combo >> 8);
                uv[size_t(k) * size_t(width) + size_t(2 * p + 1)] = uint8_t(combo & 255);
                // Walks the 2x2 block: i / 2 is the row within it and i % 2 the column.
                for (int i = 0; i < 4; ++i)
                    nv12[size_t(2 * k + i / 2) * size_t(width) + size_t(2 * p + i % 2)] = uint8_t(group * 4 + i);
            }
        std::vector<uint8_t> v(size_t(width) * size_t(height) * 4), s(v.size());
        for (Path path : {Path::Vector, Path::Sse2}) {
            nv12ToBgra(nv12.data(), width, height, v.data(), width * 4, path);
            nv12ToBgra(nv12.data(), width, height, s.data(), width * 4, Path::Scalar);
            QVERIFY(v == s);
        }
        // And back: every R, G, B once, so every luma sum and a wide spread of chroma means.
        const int side = 4096;
        // 4096 * 4096 is again 2^24 pixels, one for each 24-bit colour.
        std::vector<uint8_t> bgra(size_t(side) * size_t(side) * 4);
        for (size_t i = 0; i < size_t(side) * size_t(side); ++i) {
            // Multiplying by an odd number is reversible modulo 2^24, so no colour repeats and
            // none is left out. Pixel 1 becomes 0x3779b1. Neighbours lie far apart, which is what
            // varies the chroma means; plain counting would put nearly equal colours in each
            // block.
            const uint32_t rgb = uint32_t(i * 2654435761u) & 0xffffff; // every value once, scattered
            bgra[4 * i] = uint8_t(rgb);
            bgra[4 * i + 1] = uint8_t(rgb >> 8);
            bgra[4 * i + 2] = uint8_t(rgb >> 16);
            // Alpha changes from pixel to pixel, so a vector loop that let it leak into a sum
            // would differ from the per-pixel one.
            bgra[4 * i + 3] = uint8_t(i);
        }
        std::vector<uint8_t> nv(size_t(nv12Size(side, side))), ns(nv.size());
        for (Path path : {Path::Vector, Path::Sse2}) {
            bgraToNv12(bgra.data(), side * 4, side, side, nv.data(), path);
            bgraToNv12(bgra.data(), side * 4, side, side, ns.data(), Path::Scalar);
            QVERIFY(nv == ns);
        }
    }

    // Three planes give what the same samples interleaved give, on every path and size.
    void i420MatchesNv12_data() { vectorMatchesScalar_data(); }

    void i420MatchesNv12()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, pad);
        // Halves are rounded down, so an odd last column or row has no chroma sample of its own.
        // For 3x3 there is one pair in one row.
        const int stride = width * 4 + pad, pairs = width / 2, rows = height / 2;
        const auto nv12 = noise(size_t(nv12Size(width, height)), quint32(width * 3 + height));
        const uint8_t *uv = nv12.data() + size_t(width) * size_t(height);
        // Chroma planes with rows wider than the samples, as decoders pad them.
        const int cstride = pairs + 3;
        // The three spare bytes of each row hold 0xEE. A loop that stepped by the sample count and
        // not by the stride would read them as chroma and miss the expected picture.
        std::vector<uint8_t> cb(size_t(cstride) * size_t(rows), 0xEE), cr(cb);
        for (int k = 0; k < rows; ++k)
            for (int i = 0; i < pairs; ++i) {
                cb[size_t(k) * size_t(cstride) + size_t(i)] = uv[size_t(k) * size_t(width) + size_t(2 * i)];
                cr[size_t(k) * size_t(cstride) + size_t(i)] = uv[size_t(k) * size_t(width) + size_t(2 * i + 1)];
            }
        std::vector<uint8_t> want(size_t(stride) * size_t(height), 0x11);
        // The interleaved per-pixel conversion is the yardstick. vectorMatchesScalar() holds the
        // other paths to it, so a failure only here points at the three-plane code.
        nv12ToBgra(nv12.data(), width, height, want.data(), stride, Path::Scalar);
        for (Path path : {Path::Vector, Path::Sse2, Path::Scalar}) {
            // Starts with the same 0x11 as the expected picture, so a write into the row padding
            // makes the two differ.
            std::vector<uint8_t> got(want.size(), 0x11);
            i420ToBgra(nv12.data(), width, cb.data(), cstride, cr.data(), cstride, width, height, got.data(), stride,
                       path);
            QCOMPARE(got, want);
        }
    }

    void referenceColours_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("cb");
        QTest::addColumn<int>("cr");
        QTest::newRow("white") << 255 << 255 << 255 << 235 << 128 << 128;
        QTest::newRow("black") << 0 << 0 << 0 << 16 << 128 << 128;
        // By the integer formulas used in chromaAveragesFourPixels(), luma is ((66 * 255 + 128) >>
        // 8) + 16 = 82, Cb is ((-38 * 255 + 128) >> 8) + 128 = 90 and Cr is ((112 * 255 + 128) >>
        // 8) + 128 = 240.
        QTest::newRow("red") << 255 << 0 << 0 << 82 << 90 << 240;
    }

    void referenceColours()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(int, y);
        QFETCH(int, cb);
        QFETCH(int, cr);
        // 18 wide, so both the vector block and the tail see the colour.
        const auto bgra = bgraOf(r, g, b, 18 * 2);
        std::vector<uint8_t> nv12(size_t(nv12Size(18, 2)));
        bgraToNv12(bgra.data(), 18 * 4, 18, 2, nv12.data());
        // Luma takes bytes 0 to 35, so 0 and 17 are the two ends of the first row. The chroma row
        // starts at 36, and 36 + 16 is the Cb of its last pair.
        QCOMPARE(int(nv12[0]), y);
        QCOMPARE(int(nv12[17]), y);
        QCOMPARE(int(nv12[36]), cb);
        QCOMPARE(int(nv12[37]), cr);
        QCOMPARE(int(nv12[36 + 16]), cb);
        std::vector<uint8_t> filled(nv12.size());
        // The colour is packed with red in bits 16 to 23 and blue lowest. Filling with it must
        // give byte for byte what converting a picture of that one colour gave.
        nv12Fill(filled.data(), 18, 2, 0xFF000000u | uint32_t(r << 16 | g << 8 | b));
        QCOMPARE(filled, nv12);
    }

    void nv12ToBgraClamps_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("cb");
        QTest::addColumn<int>("cr");
        QTest::addColumn<QList<int>>("bgr");
        QTest::newRow("black") << 16 << 128 << 128 << QList<int>{0, 0, 0};
        QTest::newRow("white") << 235 << 128 << 128 << QList<int>{255, 255, 255};
        QTest::newRow("below range") << 0 << 128 << 128 << QList<int>{0, 0, 0};
        // Cb at 128 is neutral, so blue goes over the top on luma alone. Cr at 255 drives red
        // further up and pulls green down to 175, which shows that channels are clamped one by
        // one.
        QTest::newRow("strong red clamps") << 255 << 128 << 255 << QList<int>{255, 175, 255};
    }

    void nv12ToBgraClamps()
    {
        QFETCH(int, y);
        QFETCH(int, cb);
        QFETCH(int, cr);
        QFETCH(QList<int>, bgr);
        // The whole buffer gets the luma value first; the 20 * 2 luma bytes keep it and the loop
        // overwrites the rest, from index 40 on, with chroma pairs.
        std::vector<uint8_t> nv12(size_t(nv12Size(20, 2)), uint8_t(y));
        for (size_t i = 40; i < nv12.size(); i += 2) {
            nv12[i] = uint8_t(cb);
            nv12[i + 1] = uint8_t(cr);
        }
        std::vector<uint8_t> out(20 * 2 * 4);
        nv12ToBgra(nv12.data(), 20, 2, out.data(), 80);
        // First pixel, end of the first row and last pixel, so both a row's start and its tail are
        // looked at, in either row. Alpha has to come out as 255, as NV12 carries none.
        for (int px : {0, 19, 39}) {
            QCOMPARE(int(out[size_t(px) * 4]), bgr[0]);
            QCOMPARE(int(out[size_t(px) * 4 + 1]), bgr[1]);
            QCOMPARE(int(out[size_t(px) * 4 + 2]), bgr[2]);
            QCOMPARE(int(out[size_t(px) * 4 + 3]), 255);
        }
    }

    // One chroma sample from the rounded averages of four different pixels.
    void chromaAveragesFourPixels()
    {
        // In B, G, R, A order with 8 bytes a row: two mixed colours on top, pure green and white
        // below. No two pixels are alike, so taking one of them in place of the mean would show.
        const uint8_t bgra[16] = {10, 20, 30, 0, 200, 100, 50, 0, 0, 255, 0, 0, 255, 255, 255, 0};
        uint8_t nv12[6] = {};
        bgraToNv12(bgra, 8, 2, 2, nv12);
        // Adding 2 before the shift rounds to the nearest: blue is 467 >> 2 = 116, green 632 >> 2
        // = 158 and red 337 >> 2 = 84.
        const int b = (10 + 200 + 0 + 255 + 2) >> 2, g = (20 + 100 + 255 + 255 + 2) >> 2,
                  r = (30 + 50 + 0 + 255 + 2) >> 2;
        // The sum for Cb is -1764, and shifting it right by 8 rounds down to -7, giving 121.
        // Dividing by 256 would round towards zero to -6 and be one off. Cr comes to 99 in the
        // same way.
        QCOMPARE(int(nv12[4]), ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
        QCOMPARE(int(nv12[5]), ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        // Luma is taken from each pixel by itself: (4810 + 128) >> 8 is 19, plus 16 gives 35 for
        // the first one. The last pixel is white and gives 235.
        QCOMPARE(int(nv12[0]), ((66 * 30 + 129 * 20 + 25 * 10 + 128) >> 8) + 16);
        QCOMPARE(int(nv12[3]), 235);
    }

    void refusedSizesTouchNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("nullSource");
        QTest::newRow("width 1") << 1 << 6 << false;
        QTest::newRow("height 1") << 6 << 1 << false;
        QTest::newRow("zero") << 0 << 0 << false;
        QTest::newRow("negative") << -4 << 4 << false;
        QTest::newRow("null source") << 4 << 4 << true;
    }

    void refusedSizesTouchNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, nullSource);
        // Buffers are filled with one marker each and are shared by the calls below, so the check
        // at the end tells that some call wrote but not which.
        std::vector<uint8_t> src(256, 9), dst(256, 0x5A), y(64, 0x5A), uv(64, 0x5A);
        const uint8_t *in = nullSource ? nullptr : src.data();
        bgraToNv12(in, 64, width, height, dst.data());
        nv12ToBgra(in, width, height, dst.data(), 64);
        nv12Pack(in, 8, src.data(), 8, width, height, dst.data());
        nv12Unpack(in, width, height, y.data(), 8, uv.data(), 8);
        // A fill has no source to be null. On the null-source row the size is a good 4x4, so the
        // fill would rightly write and break the check on the marker.
        if (!nullSource)
            nv12Fill(dst.data(), width, height, 0xFFFFFF);
        QVERIFY(std::all_of(dst.begin(), dst.end(), [](uint8_t b) { return b == 0x5A; }));
        QVERIFY(std::all_of(y.begin(), y.end(), [](uint8_t b) { return b == 0x5A; }));
        QVERIFY(std::all_of(uv.begin(), uv.end(), [](uint8_t b) { return b == 0x5A; }));
    }

    void packUnpackRoundTrip()
    {
        // Both strides are wider than the 10 bytes of a row and differ from each other, so mixing
        // up the two, or using the width for either, moves the rows out of place.
        const int w = 10, h = 6, ys = 16, uvs = 14;
        auto yPlane = noise(size_t(ys) * h, 3);
        auto uvPlane = noise(size_t(uvs) * (h / 2), 4);
        std::vector<uint8_t> packedPic(size_t(nv12Size(w, h)));
        nv12Pack(yPlane.data(), ys, uvPlane.data(), uvs, w, h, packedPic.data());
        // Destinations start as 0xEE, and the loops expect that value from column 10 on: unpacking
        // has to leave the padding of the caller's planes as it was. A chroma row is also 10
        // bytes, five pairs.
        std::vector<uint8_t> y2(yPlane.size(), 0xEE), uv2(uvPlane.size(), 0xEE);
        nv12Unpack(packedPic.data(), w, h, y2.data(), ys, uv2.data(), uvs);
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < ys; ++x)
                QCOMPARE(y2[size_t(r * ys + x)], x < w ? yPlane[size_t(r * ys + x)] : uint8_t(0xEE));
        for (int r = 0; r < h / 2; ++r)
            for (int x = 0; x < uvs; ++x)
                QCOMPARE(uv2[size_t(r * uvs + x)], x < w ? uvPlane[size_t(r * uvs + x)] : uint8_t(0xEE));
    }

    void turns_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }

    // A turn moves the top-right corner where a counter-clockwise turn puts it, and four
    // turns of the same angle (on odd sides) give the picture back.
    void turns()
    {
        QFETCH(int, degrees);
        const int w = 5, h = 3;
        auto pic = noise(size_t(w * h * 4), 11);
        std::vector<uint8_t> a = pic, b(pic.size());
        int cw = w, ch = h;
        for (int i = 0; i < 4; ++i) {
            // A quarter turn swaps the sides, 5x3 to 3x5 and back on the next turn, while a half
            // turn keeps them. Both buffers hold the same number of pixels, so either shape fits.
            const int nw = degrees == 180 ? cw : ch, nh = degrees == 180 ? ch : cw;
            QVERIFY(turn({a.data(), cw, ch, cw * 4}, degrees, {b.data(), nw, nh, nw * 4}));
            if (i == 0) {
                const uint8_t *corner = pic.data() + (w - 1) * 4;
                // Where the top-right corner lands: top left after 90, bottom left after 180 and
                // bottom right after 270. With 5x3 these are pixels 0, 10 and 14 of the turned
                // picture.
                const int at = degrees == 90 ? 0 : degrees == 180 ? (nh - 1) * nw : (nh - 1) * nw + nw - 1;
                QVERIFY(std::equal(corner, corner + 4, b.data() + at * 4));
            }
            // The result becomes the next turn's source, and cw and ch must follow it. Swapping
            // also leaves the final picture in a, which is what the comparison reads.
            std::swap(a, b);
            cw = nw;
            ch = nh;
        }
        QCOMPARE(a, pic);
        // Angles off the quarter turns are refused, and so is a quarter turn into a picture whose
        // sides were not swapped, as in the second call.
        QVERIFY(!turn({pic.data(), w, h, w * 4}, 45, {b.data(), w, h, w * 4}));
        QVERIFY(!turn({pic.data(), w, h, w * 4}, 90, {b.data(), w, h, w * 4}));
    }

    // The blur of a flat picture stays flat, and blurring an edge spreads it; a one-pixel
    // picture is handled.
    void blurQuarterKeepsFlatAndSpreadsEdges()
    {
        // One scratch buffer serves all three calls, so it has to cope with shrinking from a 64x36
        // picture to a single pixel with old contents in it.
        std::vector<uint8_t> work;
        const int w = 64, h = 36;
        auto flat = bgraOf(40, 80, 120, w * h);
        std::vector<uint8_t> out(flat.size());
        blurQuarter({flat.data(), w, h, w * 4}, 8, {out.data(), w, h, w * 4}, work);
        // Red of the first and of the last pixel. The corners are where a blur that faded to black
        // beyond the picture would first come out too dark.
        QCOMPARE(int(out[2]), 40);
        QCOMPARE(int(out[out.size() - 2]), 40);
        std::vector<uint8_t> edge(flat.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                edge[size_t(y * w + x) * 4 + 1] = 255;
        blurQuarter({edge.data(), w, h, w * 4}, 8, {out.data(), w, h, w * 4}, work);
        // Two pixels left of the edge in the middle row, where green was 0 before. A value near 0
        // would mean that nothing spread, one near 255 that the edge had moved.
        const int nearEdge = out[size_t(h / 2 * w + w / 2 - 2) * 4 + 1];
        QVERIFY2(nearEdge > 30 && nearEdge < 225, qPrintable(QString::number(nearEdge)));
        std::vector<uint8_t> one(4, 200), oneOut(4);
        // A quarter of one pixel rounds down to nothing, so this size needs care; the value still
        // has to come back exactly.
        blurQuarter({one.data(), 1, 1, 4}, 8, {oneOut.data(), 1, 1, 4}, work);
        QCOMPARE(int(oneOut[0]), 200);
    }
    // The box passes, the quarter blur and the matte blend: their vector loops against the
    // per-pixel ones, on sizes that leave tails and radii up to the picture's own size.
    void opsVectorMatchScalar_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("radius");
        QTest::newRow("1x1 r1") << 1 << 1 << 1;
        QTest::newRow("5x3 r1 odd rows") << 5 << 3 << 1;
        QTest::newRow("17x9 r2 tails") << 17 << 9 << 2;
        QTest::newRow("64x36 r9 quarter blur") << 64 << 36 << 9;
        QTest::newRow("35x4 r20 wider than the picture") << 35 << 4 << 20;
        // The window is 2 * 127 + 1 = 255 samples, so its sum is at most 255 * 255 = 65025. Radius
        // 128 gives 257 * 255 = 65535, the very top of 16 bits, with nothing left for a rounding
        // term.
        QTest::newRow("300x2 r127 largest 16-bit") << 300 << 2 << 127;
        QTest::newRow("300x3 r128 past it") << 300 << 3 << 128;
        QTest::newRow("1280x8 r2") << 1280 << 8 << 2;
    }

    void opsVectorMatchScalar()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, radius);
        const auto pic = noise(size_t(width) * size_t(height) * 4, quint32(width * 7 + height + radius));
        auto v = pic, s = pic;
        boxBlur({v.data(), width, height, width * 4}, radius, Path::Vector);
        boxBlur({s.data(), width, height, width * 4}, radius, Path::Scalar);
        QCOMPARE(v, s);
        // Agreement would also hold if neither path did anything, so the picture must have
        // changed. A single pixel is let off because its blur is itself.
        QVERIFY(v != pic || width * height == 1);

        std::vector<uint8_t> work, bv(pic.size()), bs(pic.size());
        // The sigma of three box passes of this radius, scaled from quarter size to full: one box
        // has variance (r * r + r) / 3, three have r * r + r, and the factor 4 undoes the shrink.
        // Radius 2 gives sqrt(6) * 4, about 9.8.
        const double sigma = std::sqrt(double(radius * radius + radius)) * 4;
        blurQuarter({pic.data(), width, height, width * 4}, sigma, {bv.data(), width, height, width * 4}, work,
                    Path::Vector);
        blurQuarter({pic.data(), width, height, width * 4}, sigma, {bs.data(), width, height, width * 4}, work,
                    Path::Scalar);
        QCOMPARE(bv, bs);

        // The matte scaled up, as from the segmentation to the frame, and down.
        const auto mask = noise(size_t(width) * size_t(height), 5);
        // The extra 3 makes the upward ratio in width a fraction. Halves are rounded up so that a
        // 1x1 matte is scaled to 1x1 and not to an empty picture.
        for (const auto &[ow, oh] :
             {std::pair{width * 5 + 3, height * 4}, std::pair{(width + 1) / 2, (height + 1) / 2}}) {
            std::vector<uint8_t> mv(size_t(ow) * size_t(oh)), ms(mv.size());
            QVERIFY(scaleMatte(mask.data(), width, height, width, mv.data(), ow, oh, Path::Vector));
            QVERIFY(scaleMatte(mask.data(), width, height, width, ms.data(), ow, oh, Path::Scalar));
            QCOMPARE(mv, ms);
        }

        // A matte with every value, 0 and 255 among them.
        const auto back = noise(pic.size(), 99);
        std::vector<uint8_t> matte(size_t(width) * size_t(height));
        for (size_t i = 0; i < matte.size(); ++i)
            matte[i] = uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : (i * 37) & 0xff);
        // The two outputs start with different bytes, so a byte that neither path writes, alpha
        // for one, fails the comparison.
        std::vector<uint8_t> ov(pic.size(), 1), os(pic.size(), 2);
        blendMatte({pic.data(), width, height, width * 4}, {back.data(), width, height, width * 4}, matte.data(), width,
                   {ov.data(), width, height, width * 4}, Path::Vector);
        blendMatte({pic.data(), width, height, width * 4}, {back.data(), width, height, width * 4}, matte.data(), width,
                   {os.data(), width, height, width * 4}, Path::Scalar);
        QCOMPARE(ov, os);
        // In place over the front, as the camera path blends, with long runs of 0 and 255.
        for (size_t i = 0; i < matte.size(); ++i)
            matte[i] = uint8_t((i / 8) % 3 == 0 ? 255 : (i / 8) % 3 == 1 ? 0 : (i * 37) & 0xff);
        // Source and destination are the same memory here, so a loop has to read a pixel of the
        // front before it writes there, vector-wide steps included.
        auto iv = pic, is = pic;
        blendMatte({iv.data(), width, height, width * 4}, {back.data(), width, height, width * 4}, matte.data(), width,
                   {iv.data(), width, height, width * 4}, Path::Vector);
        blendMatte({is.data(), width, height, width * 4}, {back.data(), width, height, width * 4}, matte.data(), width,
                   {is.data(), width, height, width * 4}, Path::Scalar);
        QCOMPARE(iv, is);
        // Runs long enough to be copied whole, of lengths that end off the vector step.
        for (size_t i = 0; i < matte.size(); ++i)
            matte[i] = uint8_t((i / 37) % 3 == 0 ? 255 : (i / 37) % 3 == 1 ? 0 : (i * 37) & 0xff);
        // In place the result is in lv and ls while the other pair keeps its 1s; otherwise it is
        // in ov2 and os2 and the fronts are only read. Comparing both pairs covers either case.
        for (const bool inPlace : {true, false}) {
            auto lv = pic, ls = pic;
            std::vector<uint8_t> ov2(pic.size(), 1), os2(pic.size(), 1);
            blendMatte({lv.data(), width, height, width * 4}, {back.data(), width, height, width * 4}, matte.data(),
                       width, {inPlace ? lv.data() : ov2.data(), width, height, width * 4}, Path::Vector);
            blendMatte({ls.data(), width, height, width * 4}, {back.data(), width, height, width * 4}, matte.data(),
                       width, {inPlace ? ls.data() : os2.data(), width, height, width * 4}, Path::Scalar);
            QCOMPARE(lv, ls);
            QCOMPARE(ov2, os2);
        }
        // The box blur read from another picture is the one done in place.
        std::vector<uint8_t> boxed(pic.size());
        // Leans on v from the top of the test, the in-place blur of the same picture and radius,
        // so v must not be reused for anything else in between.
        boxBlur({pic.data(), width, height, width * 4}, {boxed.data(), width, height, width * 4}, radius);
        QCOMPARE(boxed, v);

        // The chroma-weighted blend against the per-pixel loop it stands for; alpha stays.
        const auto weights = noise(256 * 256, 11);
        // The expected picture starts as a copy of the source, and the inner loop writes three
        // bytes of four, which is how alpha stays. The colour is read into bl, gr and rd before
        // any byte is replaced.
        auto want2 = pic;
        for (size_t i = 0; i < want2.size(); i += 4) {
            uint8_t *o = want2.data() + i;
            const int bl = o[0], gr = o[1], rd = o[2];
            const int cb = ((-38 * rd - 74 * gr + 112 * bl + 128) >> 8) + 128;
            const int cr = ((112 * rd - 94 * gr - 18 * bl + 128) >> 8) + 128;
            // The table holds 256 rows, one for each Cb, of 256 Cr weights. A weight of 0 keeps
            // the picture and 255 takes the other one.
            const int a = weights[size_t(cb) * 256 + size_t(cr)];
            for (int k = 0; k < 3; ++k) {
                // Divides by 255 with rounding, without a division. For 100 and 200 with weight
                // 128, t is 38428, t + 150 is 38578, and the shift by 8 gives 150; the exact mean
                // is 150.2.
                const int t = o[k] * (255 - a) + back[i + size_t(k)] * a + 128;
                o[k] = uint8_t((t + (t >> 8)) >> 8);
            }
        }
        for (Path path : {Path::Vector, Path::Scalar}) {
            auto got = pic;
            blendByChroma({got.data(), width, height, width * 4}, {back.data(), width, height, width * 4},
                          weights.data(), path);
            QCOMPARE(got, want2);
        }

        // The blur behind the person in one pass is the blur, then the blend.
        std::vector<uint8_t> blurred(pic.size());
        // Takes the slow way round for comparison: a full blurred picture first, then the blend
        // over it. The matte still has the runs of 37, so long stretches of 0 and 255 are part of
        // the one-pass check.
        blurQuarter({pic.data(), width, height, width * 4}, sigma, {blurred.data(), width, height, width * 4}, work);
        auto want = pic;
        blendMatte({want.data(), width, height, width * 4}, {blurred.data(), width, height, width * 4}, matte.data(),
                   width, {want.data(), width, height, width * 4}, Path::Scalar);
        for (Path path : {Path::Vector, Path::Scalar}) {
            auto got = pic;
            blurBehind({got.data(), width, height, width * 4}, sigma, matte.data(), width, work, path);
            QCOMPARE(got, want);
        }
        // The runs of 37 start with 255, so the matte is set back to the pattern that begins 0,
        // 255, and os is blended again before single pixels are read. This also fixes which way
        // round the blend works: 255 keeps the front and 0 shows the back.
        for (size_t i = 0; i < matte.size(); ++i)
            matte[i] = uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : (i * 37) & 0xff);
        blendMatte({pic.data(), width, height, width * 4}, {back.data(), width, height, width * 4}, matte.data(), width,
                   {os.data(), width, height, width * 4}, Path::Scalar);
        QCOMPARE(int(os[2]), int(back[2])); // matte 0 at the first pixel
        if (matte.size() > 1)
            QCOMPARE(int(os[6]), int(pic[6])); // matte 255 at the second
    }
    // The touch-up's blur of a plane, blended by the skin weights, against the blur worked out
    // pixel by pixel: a box of 2r + 1 of the same channel, the picture's edges repeated, and rows
    // and blocks without skin left as they were. Skin near the top and bottom edges, in patches
    // and in no row at all.
    void blendPlaneBlurMatchesTheBox_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("skin"); // 0 none, 1 patches, 2 every block, 3 one face in the middle
        QTest::newRow("luma, patches") << 1 << 1 << 24 << 1;
        QTest::newRow("luma, wide box") << 1 << 3 << 23 << 1;
        QTest::newRow("luma, wider box") << 1 << 4 << 21 << 1;
        QTest::newRow("luma, all skin") << 1 << 2 << 9 << 2;
        QTest::newRow("chroma, patches") << 2 << 1 << 12 << 1;
        QTest::newRow("chroma, all skin") << 2 << 2 << 5 << 2;
        QTest::newRow("no skin") << 1 << 1 << 10 << 0;
        QTest::newRow("luma, a face") << 1 << 2 << 26 << 3;
        QTest::newRow("chroma, a face") << 2 << 1 << 13 << 3;
    }
    void blendPlaneBlurMatchesTheBox()
    {
        QFETCH(int, step);
        QFETCH(int, radius);
        QFETCH(int, rows);
        QFETCH(int, skin);
        // A row has 38 bytes: 38 luma samples, or 19 of each chroma channel when step is 2. Three
        // padding bytes follow and must come back unchanged, since whole buffers are compared.
        const int bytes = 38, stride = bytes + 3, n = bytes / step;
        // One row of weights covers two luma rows or one chroma row. The count rounds up, so 23
        // luma rows need 12 blocks and the last covers a single row.
        const int rowsPerBlock = step == 1 ? 2 : 1, blocks = (rows + rowsPerBlock - 1) / rowsPerBlock;
        // One weight stands for two bytes of a row, either two luma samples or a Cb and Cr pair.
        // The stride has one byte more than the 19 weights.
        const int weightStride = bytes / 2 + 1;
        QRandomGenerator random(uint32_t(7 * step + radius + rows));
        std::vector<uint8_t> plane(size_t(stride) * size_t(rows));
        for (auto &b : plane)
            b = uint8_t(random.bounded(256));
        std::vector<uint8_t> weights(size_t(weightStride) * size_t(blocks));
        std::vector<uint8_t> hasSkin(static_cast<size_t>(blocks));
        for (int b = 0; b < blocks; ++b)
            for (int j = 0; j < bytes / 2; ++j) {
                // A shape in the middle with uneven sides. For 13 blocks it covers block 4 at
                // weights 6 to 12 and block 5 at 7 to 11, so skin begins and ends at different
                // places in neighbouring rows.
                const bool face = skin == 3 && b > blocks / 4 && b < blocks / 2 && j > 4 + b % 3 && j < 13 - b % 2;
                const bool on =
                    face || skin == 2 || (skin == 1 && (b == 0 || b == blocks - 1 || b % 3 == 1) && j % 5 < 3);
                // Skin gets 1 to 255 and never 0, so hasSkin is set exactly for the blocks that
                // hold some weight.
                weights[size_t(b) * size_t(weightStride) + size_t(j)] = on ? uint8_t(1 + random.bounded(255)) : 0;
                hasSkin[size_t(b)] |= uint8_t(on);
            }
        auto want = plane;
        // The reciprocal of the window's area, scaled by 65536. For radius 1 it is 7281 + 1: a
        // flat 255 sums to 2295, and 2295 * 7282 >> 16 is 255, where 7281 would give 254. The
        // added 1 keeps flat areas from darkening.
        const uint32_t inv = 65536u / uint32_t((2 * radius + 1) * (2 * radius + 1)) + 1;
        for (int y = 0; y < rows; ++y)
            for (int i = 0; i < bytes; ++i) {
                const uint32_t a = weights[size_t(y / rowsPerBlock) * size_t(weightStride) + size_t(i / 2)];
                if (!hasSkin[size_t(y / rowsPerBlock)])
                    continue;
                uint32_t sum = 0;
                // Sums are read from plane and not from want, so rows already blended do not feed
                // into the blur of the rows after them.
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx) {
                        // The clamp repeats the edge samples. Columns are counted in samples and
                        // turned back to bytes with the channel's offset, so Cb is averaged with
                        // Cb only: byte 5 of a chroma row is sample 2, channel 1.
                        const int yy = std::clamp(y + dy, 0, rows - 1), xx = std::clamp(i / step + dx, 0, n - 1);
                        sum += plane[size_t(yy) * size_t(stride) + size_t(xx * step + i % step)];
                    }
                const uint32_t v = plane[size_t(y) * size_t(stride) + size_t(i)] * (255 - a) + ((sum * inv) >> 16) * a + 128;
                want[size_t(y) * size_t(stride) + size_t(i)] = uint8_t((v + (v >> 8)) >> 8);
            }
        std::vector<uint16_t> sums;
        std::vector<uint32_t> column;
        auto got = plane;
        tandro::video::blendPlaneBlur(got.data(), stride, bytes, rows, step, radius, weights.data(), weightStride,
                                      rowsPerBlock, hasSkin.data(), sums, column);
        QCOMPARE(got, want);
    }
    // The touch-up as the camera runs it: skin weights from a chroma plane through a table, then
    // the blend of a luma or chroma plane, vector loops against the plain ones byte for byte.
    // Skin against the picture's edges, in the middle or everywhere, rows whose length leaves tails,
    // and the largest radius the 16-bit vector sums hold.
    void touchUpVectorMatchesPlain_data()
    {
        QTest::addColumn<int>("pairs"); // weights a row: a luma row is twice as many bytes
        QTest::addColumn<int>("blockRows");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("skin"); // 0 at the edges, 1 a face in the middle, 2 everywhere
        QTest::newRow("luma 720p face r1") << 640 << 360 << 1 << 1 << 1;
        QTest::newRow("chroma 720p face r1") << 640 << 360 << 2 << 1 << 1;
        QTest::newRow("luma edges r2 tails") << 37 << 11 << 1 << 2 << 0;
        QTest::newRow("chroma edges r2 tails") << 61 << 9 << 2 << 2 << 0;
        QTest::newRow("luma everywhere r3") << 45 << 17 << 1 << 3 << 2;
        QTest::newRow("chroma everywhere r1") << 23 << 5 << 2 << 1 << 2;
        // A window of 15 * 15 samples sums to at most 57375, which fits 16 bits. Radius 8 has 17 *
        // 17 samples and may reach 73695, which does not, so the row for it needs wider sums.
        QTest::newRow("luma r7 largest 16-bit") << 53 << 20 << 1 << 7 << 2;
        QTest::newRow("chroma r7 edges") << 41 << 30 << 2 << 7 << 0;
        QTest::newRow("luma r8 past it") << 40 << 20 << 1 << 8 << 1;
        QTest::newRow("one pair a row") << 1 << 6 << 1 << 1 << 2;
    }
    void touchUpVectorMatchesPlain()
    {
        QFETCH(int, pairs);
        QFETCH(int, blockRows);
        QFETCH(int, step);
        QFETCH(int, radius);
        QFETCH(int, skin);
        const int bytes = 2 * pairs, rowsPerBlock = step == 1 ? 2 : 1, rows = blockRows * rowsPerBlock;
        // Skin where Cb is in 100..130 and Cr in 140..170, any weight there.
        std::vector<uint8_t> table(256 * 256);
        // Entries outside the rectangle stay 0. Some inside are 0 as well: Cb 110 with Cr 170
        // gives 1280 % 256 = 0, so lying within the span does not by itself mean skin.
        for (int cb = 100; cb <= 130; ++cb)
            for (int cr = 140; cr <= 170; ++cr)
                table[size_t(cb) * 256 + size_t(cr)] = uint8_t((cb * 7 + cr * 3) % 256);
        // The span is worked out from the table and later passed along with it to pairWeights(),
        // so the two must belong together.
        const ChromaSpan span = chromaSpan(table.data());
        QCOMPARE(span.cbLo, 100);
        QCOMPARE(span.crHi, 170);
        QRandomGenerator random(uint32_t(pairs * 31 + blockRows + step * 7 + radius + skin));
        const int uvStride = bytes + 5;
        std::vector<uint8_t> uv(size_t(uvStride) * size_t(blockRows));
        for (int y = 0; y < blockRows; ++y)
            for (int x = 0; x < pairs; ++x) {
                const bool on = skin == 2 ||
                                (skin == 0 && (x < 3 || x >= pairs - 2 || y == 0 || y == blockRows - 1)) ||
                                (skin == 1 && x > pairs / 3 && x < pairs * 2 / 3 && y > blockRows / 4 &&
                                 y < blockRows * 3 / 4 && random.bounded(8) != 0);
                uint8_t *p = uv.data() + size_t(y) * size_t(uvStride) + size_t(2 * x);
                // Draws Cb from 98..132 and Cr from 138..172, two past each end of the table's
                // rectangle, so values on both sides of every limit of the span turn up.
                p[0] = uint8_t(on ? 98 + random.bounded(35) : random.bounded(256));
                p[1] = uint8_t(on ? 138 + random.bounded(35) : random.bounded(256));
            }
        std::vector<uint8_t> weights[2], hasSkin[2];
        for (int k = 0; k < 2; ++k) {
            // Starts at 1 and not 0, so a zero weight has to be written: a path that skipped pairs
            // without skin would leave 1s behind.
            weights[k].assign(size_t(pairs) * size_t(blockRows), 1);
            hasSkin[k].resize(size_t(blockRows));
            for (int y = 0; y < blockRows; ++y)
                hasSkin[k][size_t(y)] =
                    pairWeights(uv.data() + size_t(y) * size_t(uvStride), pairs, table.data(), span,
                                weights[k].data() + size_t(y) * size_t(pairs), k == 0 ? Path::Vector : Path::Scalar);
        }
        QCOMPARE(weights[0], weights[1]);
        QCOMPARE(hasSkin[0], hasSkin[1]);
        // Without a single row of skin the blend below would have nothing to do and its comparison
        // would prove nothing.
        QVERIFY(std::count(hasSkin[1].begin(), hasSkin[1].end(), 1) > 0);

        const int stride = bytes + 3;
        const auto plane = noise(size_t(stride) * size_t(rows), quint32(bytes + rows));
        std::vector<uint8_t> out[2];
        for (int k = 0; k < 2; ++k) {
            std::vector<uint16_t> sums;
            std::vector<uint32_t> column;
            out[k] = plane;
            // Both blends take the weights of the plain run, so a difference between the outputs
            // comes from the blend and not from the weights.
            blendPlaneBlur(out[k].data(), stride, bytes, rows, step, radius, weights[1].data(), pairs, rowsPerBlock,
                           hasSkin[1].data(), sums, column, k == 0 ? Path::Vector : Path::Scalar);
        }
        QCOMPARE(out[0], out[1]);
        // Rules out that the two agree only because neither touched the plane.
        QVERIFY(out[1] != plane);
    }
    // The low-light lift of both planes and the luma sum it is chosen by, vector against plain:
    // rows leaving tails, chroma gains to the largest the vector multiply holds and past it,
    // chroma driven to both clamps.
    void liftVectorMatchesPlain_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("topGain");
        QTest::newRow("720p") << 1280 << 720 << 410;
        QTest::newRow("tails") << 70 << 6 << 410;
        QTest::newRow("largest gain") << 98 << 4 << 511;
        QTest::newRow("past it") << 66 << 4 << 600;
        QTest::newRow("one block") << 2 << 2 << 300;
    }
    void liftVectorMatchesPlain()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, topGain);
        // The source rows are padded by different amounts while the outputs are packed tightly, so
        // using one plane's stride for the other shows.
        const int yStride = width + 9, uvStride = width + 5;
        const auto y = noise(size_t(yStride) * size_t(height), quint32(width * 3 + height));
        const auto uv = noise(size_t(uvStride) * size_t(height / 2), quint32(width + height * 5));
        const auto luma = noise(256, quint32(topGain));
        QRandomGenerator random(uint32_t(width + topGain));
        std::vector<uint16_t> gain(256);
        for (auto &k : gain)
            k = uint16_t(256 + random.bounded(topGain - 255));
        // Chance might not draw the largest gain, so one entry is set to it; the rows named after
        // that limit rely on its being in the table.
        gain[size_t(random.bounded(256))] = uint16_t(topGain);
        std::vector<uint8_t> outY[2], outUv[2];
        for (int k = 0; k < 2; ++k) {
            outY[k].assign(size_t(width) * size_t(height), 0);
            outUv[k].assign(size_t(width) * size_t(height / 2), 0);
            liftNv12(y.data(), yStride, uv.data(), uvStride, width, height, luma.data(), gain.data(), outY[k].data(),
                     width, outUv[k].data(), width, k == 0 ? Path::Vector : Path::Scalar);
        }
        QCOMPARE(outY[0], outY[1]);
        QCOMPARE(outUv[0], outUv[1]);
        // Anchors the plain path: output luma is the table's entry for the input luma, so
        // agreement on some other value would not pass.
        QCOMPARE(int(outY[1][1]), int(luma[y[1]]));
        // The mean luma the lift is chosen by.
        QCOMPARE(planeSum(y.data(), yStride, width, height, Path::Vector),
                 planeSum(y.data(), yStride, width, height, Path::Scalar));
    }
    // The self view's shrink of both planes, vector against plain: the stage's own ratios, odd
    // sizes leaving tails, one output row or column, and no shrink at all.
    void shrinkVectorMatchesPlain_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("outWidth");
        QTest::addColumn<int>("outHeight");
        QTest::addColumn<bool>("white");
        QTest::newRow("720p luma to the self view") << 1280 << 720 << 1 << 320 << 180 << false;
        QTest::newRow("720p chroma to the self view") << 640 << 360 << 2 << 160 << 90 << false;
        QTest::newRow("odd luma") << 301 << 77 << 1 << 43 << 13 << false;
        QTest::newRow("odd chroma") << 151 << 39 << 2 << 22 << 7 << false;
        QTest::newRow("one output row") << 97 << 40 << 1 << 9 << 1 << false;
        QTest::newRow("one output column") << 35 << 21 << 2 << 1 << 5 << false;
        QTest::newRow("same size") << 19 << 3 << 2 << 19 << 3 << false;
        // A received 720p picture in a stage tile.
        QTest::newRow("720p luma to a tile") << 1280 << 720 << 1 << 720 << 405 << false;
        QTest::newRow("720p chroma to a tile") << 640 << 360 << 2 << 360 << 203 << false;
        // Blocks whose totals outgrow 16 bits, and white blocks just inside and just past that.
        QTest::newRow("large blocks") << 600 << 300 << 1 << 2 << 1 << false;
        // A white block of 16 * 16 sums to 256 * 255 = 65280 and still fits 16 bits. One more row
        // makes 272 * 255 = 69360, which would wrap and come out far too dark.
        QTest::newRow("white 16 x 16 blocks") << 256 << 32 << 1 << 16 << 2 << true;
        QTest::newRow("white 16 x 17 blocks") << 256 << 34 << 2 << 16 << 2 << true;
    }
    void shrinkVectorMatchesPlain()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, channels);
        QFETCH(int, outWidth);
        QFETCH(int, outHeight);
        QFETCH(bool, white);
        // The seven padding bytes hold noise like the rest, so a block that reads beyond the row's
        // end takes in wrong samples.
        const int stride = width * channels + 7;
        auto plane = noise(size_t(stride) * size_t(height), quint32(width + height * 3 + channels));
        // The mean of a white block has to be 255 exactly. The last check counts this on the
        // vector output, where both a wrapped sum and a division that rounds down would show.
        if (white)
            std::fill(plane.begin(), plane.end(), uint8_t(255));
        std::vector<uint8_t> out[2];
        for (int k = 0; k < 2; ++k) {
            out[k].assign(size_t(outWidth) * size_t(outHeight) * size_t(channels), 0);
            detail::boxShrink(plane.data(), stride, width, height, channels, out[k].data(), outWidth, outHeight,
                              outWidth * channels, width, outWidth, height, outHeight,
                              k == 0 ? Path::Vector : Path::Scalar);
        }
        QCOMPARE(out[0], out[1]);
        // The outputs start as zeros, so two paths that wrote nothing would agree; at least one
        // byte must have become something else.
        QVERIFY(std::count(out[1].begin(), out[1].end(), 0) < std::ptrdiff_t(out[1].size()));
        if (white)
            QCOMPARE(std::count(out[0].begin(), out[0].end(), 255), std::ptrdiff_t(out[0].size()));
    }
};

QTEST_APPLESS_MAIN(TestPictureConvert)
#include "tst_picture_convert.moc"
