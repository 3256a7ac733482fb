/*
 * Checks ColourCube's byte lookup against a trilinear interpolation worked out here in doubles,
 * and checks that malformed data and text give no cube. randomCube() makes the lattice from a
 * fixed seed, so a failure repeats with the same numbers. interpolation() ties map() to
 * reference(), and the two apply tests then use map() as their own yardstick, so a fault in map()
 * is best looked for in interpolation() first. cubeText() writes the text that parse() reads.
 */
#include "ColourCube.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <vector>

using tandro::video::ColourCube;

// Trilinear lookup at lattice points and between them, and the cube data and files that must
// be refused.

namespace {

// Gives n * n * n entries of four floats, the colours in 0..1 without 1 itself and the fourth
// float fixed at 1. For n = 32 that is 131072 floats.
std::vector<float> randomCube(int n, quint32 seed)
{
    QRandomGenerator rng(seed);
    // The cast on the first factor makes the whole product size_t.
    std::vector<float> data(size_t(n) * n * n * 4);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = i % 4 == 3 ? 1.0f : float(rng.generateDouble());
    return data;
}

// Red runs fastest, then green, then blue. With n = 4, entry (1, 2, 3) is 1 + 4 * (2 + 4 * 3) =
// 57, so its floats start at 228. Indices are not checked; reference() keeps them below n.
float at(const std::vector<float> &d, int n, int r, int g, int b, int c)
{
    return d[(size_t(r) + size_t(n) * (size_t(g) + size_t(n) * size_t(b))) * 4 + size_t(c)];
}

// Float trilinear reference.
float reference(const std::vector<float> &d, int n, int r8, int g8, int b8, int c)
{
    // Maps 0..255 onto 0..n-1. With n = 18, a value of 7 lands at 7 * 17 / 255 = 0.47, between
    // entries 0 and 1.
    const double pr = r8 * (n - 1) / 255.0, pg = g8 * (n - 1) / 255.0, pb = b8 * (n - 1) / 255.0;
    const int ir = int(pr), ig = int(pg), ib = int(pb);
    // At 255 the position is the last entry itself, which has no upper neighbour. Clamping keeps
    // the read inside the data, and the fraction is 0 there, so the repeated entry adds nothing.
    const int jr = std::min(ir + 1, n - 1), jg = std::min(ig + 1, n - 1), jb = std::min(ib + 1, n - 1);
    const double fr = pr - ir, fg = pg - ig, fb = pb - ib;
    auto lerp = [](double a, double b, double f) {
        return a + (b - a) * f;
    };
    // Blends along red first. In the four names the first digit is the green side and the second
    // the blue side, which the return line then blends in that order.
    const double c00 = lerp(at(d, n, ir, ig, ib, c), at(d, n, jr, ig, ib, c), fr);
    const double c10 = lerp(at(d, n, ir, jg, ib, c), at(d, n, jr, jg, ib, c), fr);
    const double c01 = lerp(at(d, n, ir, ig, jb, c), at(d, n, jr, ig, jb, c), fr);
    const double c11 = lerp(at(d, n, ir, jg, jb, c), at(d, n, jr, jg, jb, c), fr);
    return float(lerp(lerp(c00, c10, fg), lerp(c01, c11, fg), fb) * 255.0);
}

// The line count is given apart from n so that a caller can write too few or too many: n = 2 needs
// 8. Each line holds the same value, which makes a cube of one colour.
QByteArray cubeText(int n, int lines, const char *value = "0.5 0.25 1")
{
    QByteArray s = "# look\nTITLE \"x\"\nLUT_3D_SIZE " + QByteArray::number(n) + "\nDOMAIN_MIN 0 0 0\n";
    for (int i = 0; i < lines; ++i)
        s += QByteArray(value) + "\n";
    return s;
}

} // namespace

class TestColourCube : public QObject
{
    Q_OBJECT

private slots:
    // With 18 points a side the lattice falls on multiples of 15, so those colours hit an entry
    // and only round it; everything else is within one step of the float interpolation.
    void interpolation_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<int>("step");
        QTest::newRow("18, lattice points") << 18 << 15;
        QTest::newRow("18, between") << 18 << 7;
        QTest::newRow("32, between") << 32 << 11;
        // Steps of 15 and 17 reach 255, so these rows touch the far corner of the cube; steps of 7
        // and 11 stop at 252 and 253.
        QTest::newRow("2, corners and between") << 2 << 17;
    }

    void interpolation()
    {
        QFETCH(int, dimension);
        QFETCH(int, step);
        const auto data = randomCube(dimension, quint32(dimension * step));
        const auto cube = ColourCube::fromRgbaFloats(data.data(), data.size() * sizeof(float), dimension);
        QVERIFY(cube);
        // True when one step moves a whole number of entries: 15 * 17 = 255 does, 7 * 17 = 119
        // does not.
        const bool lattice = (step * (dimension - 1)) % 255 == 0;
        for (int r = 0; r < 256; r += step)
            for (int g = 0; g < 256; g += step)
                for (int b = 0; b < 256; b += step) {
                    uint8_t out[3];
                    cube->map(r, g, b, out);
                    for (int c = 0; c < 3; ++c) {
                        const float want = reference(data, dimension, r, g, b, c);
                        // On the lattice only the rounding to a byte remains.
                        const float slack = lattice ? 0.5f + 1.0f / 256 : 1.0f;
                        QVERIFY2(std::fabs(out[c] - want) <= slack,
                                 qPrintable(QStringLiteral("%1 %2 %3 ch %4: %5 vs %6")
                                                .arg(r)
                                                .arg(g)
                                                .arg(b)
                                                .arg(c)
                                                .arg(out[c])
                                                .arg(want)));
                    }
                }
    }

    void applyMapsBgraAndKeepsAlpha()
    {
        const auto data = randomCube(4, 9);
        const auto cube = ColourCube::fromRgbaFloats(data.data(), data.size() * sizeof(float), 4);
        QVERIFY(cube);
        // Two pixels in B, G, R, A order. The first is red 30, green 20, blue 10, hence map(30,
        // 20, 10) below, whose red answer belongs in px[2].
        uint8_t px[8] = {10, 20, 30, 77, 255, 0, 128, 5};
        cube->apply(px, 8, 2, 1);
        uint8_t want[3];
        cube->map(30, 20, 10, want);
        QCOMPARE(px[2], want[0]);
        QCOMPARE(px[1], want[1]);
        QCOMPARE(px[0], want[2]);
        QCOMPARE(int(px[3]), 77);
        QCOMPARE(int(px[7]), 5);
    }

    // Runs of one colour are looked up once: every pixel still gets its own colour's value,
    // across a change back and forth and from one row to the next, and the padding after each
    // row is left alone.
    void applyOverRunsOfOneColour()
    {
        const auto data = randomCube(17, 3);
        const auto cube = ColourCube::fromRgbaFloats(data.data(), data.size() * sizeof(float), 17);
        QVERIFY(cube);
        // The first two differ in blue alone, so a run test that looked at red and green only
        // would give the second the first one's result.
        const uint8_t colours[3][3] = {{40, 90, 200}, {40, 90, 20}, {0, 0, 0}};
        // The first row ends with the colour the second begins with, and the second with that of
        // the third, so runs also meet across the row padding.
        const int pattern[3][5] = {{0, 0, 1, 0, 0}, {0, 2, 2, 2, 1}, {1, 1, 1, 1, 1}};
        constexpr int kStride = 5 * 4 + 4;
        uint8_t px[3 * kStride];
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                uint8_t *p = px + y * kStride + x * 4;
                const uint8_t *c = colours[pattern[y][x]];
                p[0] = c[2];
                p[1] = c[1];
                p[2] = c[0];
                // Alpha differs at each pixel, 0..4, 10..14 and 20..24, so copying a whole
                // finished pixel along a run would show.
                p[3] = uint8_t(x + 10 * y);
            }
            for (int i = 0; i < 4; ++i)
                px[y * kStride + 20 + i] = 0xab;
        }
        cube->apply(px, kStride, 5, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const uint8_t *c = colours[pattern[y][x]];
                uint8_t want[3];
                cube->map(c[0], c[1], c[2], want);
                const uint8_t *p = px + y * kStride + x * 4;
                QVERIFY2(p[2] == want[0] && p[1] == want[1] && p[0] == want[2],
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                QCOMPARE(int(p[3]), x + 10 * y);
            }
            for (int i = 0; i < 4; ++i)
                QCOMPARE(int(px[y * kStride + 20 + i]), 0xab);
        }
    }

    void refusedData_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<int>("bytesOff");
        QTest::addColumn<bool>("nan");
        QTest::newRow("one float short") << 32 << -4 << false;
        QTest::newRow("one float long") << 32 << 4 << false;
        // For both bad dimensions the byte count is the right one for that dimension, which leaves
        // the dimension as the only reason to refuse.
        QTest::newRow("dimension 1") << 1 << 0 << false;
        QTest::newRow("dimension 65") << 65 << 0 << false;
        QTest::newRow("not a number") << 8 << 0 << true;
    }

    void refusedData()
    {
        QFETCH(int, dimension);
        QFETCH(int, bytesOff);
        QFETCH(bool, nan);
        auto data = randomCube(dimension, 1);
        if (nan)
            data[40] = std::nanf("");
        // A surplus is added here and a shortfall taken off in the call. For dimension 32 the true
        // size is 524288 bytes, so the rows pass 524292 and 524284.
        const size_t bytes = data.size() * sizeof(float) + size_t(std::max(0, bytesOff));
        // Must come after the count is taken: the spare float keeps the overlong size within the
        // buffer.
        data.resize(data.size() + 1);
        QVERIFY(!ColourCube::fromRgbaFloats(data.data(), bytes - size_t(std::max(0, -bytesOff)), dimension));
    }

    void parsesCubeText()
    {
        const auto cube = ColourCube::parse(cubeText(2, 8).toStdString());
        QVERIFY(cube);
        QCOMPARE(cube->dimension(), 2);
        uint8_t out[3];
        // Any colour would do, as the entries are alike: 0.5 * 255 = 127.5 rounds to 128, 0.25
        // gives 63.75 and so 64, and 1 gives 255.
        cube->map(90, 200, 3, out);
        QCOMPARE(int(out[0]), 128);
        QCOMPARE(int(out[1]), 64);
        QCOMPARE(int(out[2]), 255);
    }

    void refusedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no size") << QByteArray("0 0 0\n1 1 1\n");
        QTest::newRow("one line short") << QByteArray(cubeText(2, 7));
        QTest::newRow("one line extra") << QByteArray(cubeText(2, 9));
        // One line is the right number for size 1, so the size alone is at fault.
        QTest::newRow("size 1") << QByteArray(cubeText(1, 1));
        QTest::newRow("size 65") << QByteArray("LUT_3D_SIZE 65\n");
        QTest::newRow("size twice") << QByteArray("LUT_3D_SIZE 2\nLUT_3D_SIZE 2\n");
        QTest::newRow("size not a number") << QByteArray("LUT_3D_SIZE two\n");
        QTest::newRow("value above 1") << QByteArray(cubeText(2, 8, "0.5 1.5 0"));
        QTest::newRow("two values") << QByteArray(cubeText(2, 8, "0.5 0.5"));
        QTest::newRow("four values") << QByteArray(cubeText(2, 8, "0.5 0.5 0.5 0.5"));
        QTest::newRow("word") << QByteArray(cubeText(2, 8, "0.5 x 0.5"));
        QTest::newRow("infinite") << QByteArray(cubeText(2, 8, "inf 0 0"));
        QTest::newRow("one-dimensional") << QByteArray("LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
        QTest::newRow("other domain") << QByteArray("LUT_3D_SIZE 2\nDOMAIN_MAX 2 2 2\n");
    }

    void refusedText()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!ColourCube::parse(std::string_view(text.constData(), size_t(text.size()))));
    }
};

QTEST_APPLESS_MAIN(TestColourCube)
#include "tst_colour_cube.moc"
