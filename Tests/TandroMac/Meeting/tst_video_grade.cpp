/*
 * Reads single lattice points out of the 32×32×32 colour cubes and checks them against the grade
 * specs, plain arithmetic and the matching byte tables. The first tests take the filter cubes and
 * their black levels; the later ones take the low-light gain, its cube and its luma and chroma
 * tables, and the skin cube and weight. The tests share no state, so they can run in any order.
 * Those with a _data twin run once for each of its rows.
 */
#include "MtVideoGrade.h"

#include <QTest>

#include <cmath>

// The colour cubes' promises: which filters exist, what black, white and grey become, and the
// automatic low-light gain.

namespace {

using MtVideoGrade::CubeData;

struct Entry
{
    float r, g, b;
};

// The first index varies fastest and each point takes four floats, of which the fourth is not
// read. (8, 4, 4) is point 8 + 32 * (4 + 32 * 4) = 4232, so its red is at 16928. The indices are
// not checked and must stay within 0 to 31.
Entry entry(const CubeData &d, int i, int j, int k)
{
    const size_t at = (size_t(i) + 32 * (size_t(j) + 32 * size_t(k))) * 4;
    return {d[at], d[at + 1], d[at + 2]};
}

bool grey(const Entry &e)
{
    return std::fabs(e.r - e.g) < 1e-4f && std::fabs(e.g - e.b) < 1e-4f;
}

} // namespace

class TestVideoGrade : public QObject
{
    Q_OBJECT

private slots:
    void filterNumbers()
    {
        // The filter numbers run from 1 to 7; 0 and 8 are the nearest values outside and give no
        // cube. Other tests dereference gradeCube() unchecked and rely on this range.
        QVERIFY(!MtVideoGrade::gradeCube(0));
        QVERIFY(!MtVideoGrade::gradeCube(8));
        for (int n = 1; n <= 7; ++n)
            QCOMPARE(MtVideoGrade::gradeCube(n)->size(), size_t(32 * 32 * 32 * 4));
    }

    void blackAndWhiteIsGreyEverywhere()
    {
        const auto cube = *MtVideoGrade::gradeCube(1);
        // The uneven strides test 11 * 7 * 5 = 385 of the 32768 points and mix unequal channels.
        for (int k = 0; k < 32; k += 3)
            for (int j = 0; j < 32; j += 5)
                for (int i = 0; i < 32; i += 7)
                    QVERIFY(grey(entry(cube, i, j, k)));
        // Sepia tones everything but pure black.
        const auto sepia = *MtVideoGrade::gradeCube(2);
        QVERIFY(grey(entry(sepia, 0, 0, 0)));
        QVERIFY(!grey(entry(sepia, 16, 16, 16)));
    }

    void blackGoesToTheFiltersBlack_data()
    {
        QTest::addColumn<int>("filter");
        QTest::newRow("Black & white") << 1;
        QTest::newRow("Sepia") << 2;
        QTest::newRow("Vivid") << 6;
        QTest::newRow("Faded") << 7;
    }

    void blackGoesToTheFiltersBlack()
    {
        QFETCH(int, filter);
        const Entry e = entry(*MtVideoGrade::gradeCube(filter), 0, 0, 0);
        // The weights sum to 1, so a black lifted equally in all three channels has that lift as
        // its luma.
        const float luma = 0.299f * e.r + 0.587f * e.g + 0.114f * e.b;
        QVERIFY2(std::fabs(luma - MtVideoGrade::spec(filter).black) < 0.005f, qPrintable(QString::number(luma)));
    }

    void neutralGradeKeepsModerateColours()
    {
        // spec(0) gives a usable neutral grade although gradeCube(0) gives no cube.
        const MtVideoGrade::Grade g = MtVideoGrade::spec(0);
        QCOMPARE(g.saturation, 1.0f);
        QCOMPARE(MtVideoGrade::tone(g, 0.37f), 0.37f);
    }

    void autoLowLight_data()
    {
        QTest::addColumn<double>("meanY");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // Means are video-range luma, 16 for black and 235 for white. This one is 107.98, or 42%
        // of the range, where the gain must already be exactly 0.
        QTest::newRow("bright enough") << 16 + 0.42 * 219 << 0.0 << 0.0;
        QTest::newRow("bright") << 200.0 << 0.0 << 0.0;
        QTest::newRow("black gets the most") << 16.0 << 0.69 << 0.7;
        QTest::newRow("dim") << 90.0 << 0.05 << 0.69;
    }

    void autoLowLight()
    {
        QFETCH(double, meanY);
        QFETCH(double, low);
        QFETCH(double, high);
        const float g = MtVideoGrade::autoLowLight(meanY);
        // The float is widened to double here; 0.7f becomes slightly less than 0.7, so a gain of
        // exactly 0.7f still passes.
        QVERIFY2(g >= low && g <= high, qPrintable(QString::number(g)));
    }

    void lowLightKeepsEndsAndGreys()
    {
        const auto cube = MtVideoGrade::lowLightCube(80);
        const Entry black = entry(cube, 0, 0, 0), white = entry(cube, 31, 31, 31);
        QCOMPARE(black.r + black.g + black.b, 0.0f);
        QVERIFY(std::fabs(white.r - 1) < 1e-5f && std::fabs(white.b - 1) < 1e-5f);
        const Entry mid = entry(cube, 10, 10, 10);
        QVERIFY(grey(mid));
        // The input grey is 10/31, about 0.323, so anything above it is a lift.
        QVERIFY(mid.r > 10.0f / 31.0f);
    }

    void lowLightLiftFollowsTheCube_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("gentle") << 20;
        QTest::newRow("strongest") << 80;
    }

    // The lift on luma bytes is the cube's on the greys of the lattice; black, white and what
    // lies outside video range stay, and the chroma gain is the cube's on a colour.
    void lowLightLiftFollowsTheCube()
    {
        QFETCH(int, key);
        const auto cube = MtVideoGrade::lowLightCube(key);
        const MtVideoGrade::LumaLift lift = MtVideoGrade::lowLightLift(key);
        for (int i = 0; i < 32; ++i) {
            // The cube works in 0 to 1 and the table in video-range bytes, so 0 maps to 16 and 1
            // to 235.
            const float want = 16 + 219 * entry(cube, i, i, i).r;
            // The nearest luma byte: half a step off the lattice, and the rounding.
            const int v = int(std::lround(16 + 219 * float(i) / 31.0f));
            QVERIFY2(std::fabs(lift.luma[v] - want) <= 1.5f,
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(v).arg(lift.luma[v]).arg(want)));
        }
        for (int v : {0, 10, 16, 235, 240, 255})
            QCOMPARE(int(lift.luma[v]), v);
        // Chroma gains are fixed point with 256 as one, so black gets no chroma gain.
        QCOMPARE(int(lift.chroma[16]), 256);
        // A dim red: the cube's chroma grows by the lift's gain at that luma.
        const Entry red = entry(cube, 8, 4, 4);
        // The input luma is 5.196 / 31, about 0.168, which reads the table at byte 53. Red minus
        // luma is proportional to the red chroma, so its ratio after and before the cube is the
        // chroma gain.
        const float y0 = 0.299f * 8 / 31 + 0.587f * 4 / 31 + 0.114f * 4 / 31;
        const float y1 = 0.299f * red.r + 0.587f * red.g + 0.114f * red.b;
        const float gain = (red.r - y1) / (8.0f / 31 - y0);
        const int at = int(std::lround(16 + 219 * y0));
        QVERIFY2(std::fabs(lift.chroma[at] / 256.0f - gain) < 0.03f,
                 qPrintable(QStringLiteral("%1 against %2").arg(lift.chroma[at] / 256.0f).arg(gain)));
        // Without this, a cube and table that both left colours alone would pass.
        QVERIFY(gain > 1.05f);
    }

    void skinCubeClampsStrengthAndIgnoresGreys()
    {
        // Strength is clamped to 1 to 100.
        QCOMPARE(MtVideoGrade::skinCube(0), MtVideoGrade::skinCube(1));
        QCOMPARE(MtVideoGrade::skinCube(250), MtVideoGrade::skinCube(100));
        const auto cube = MtVideoGrade::skinCube(50);
        // A cube that kept colours would give i / 31 here; this one holds 0 in red for every grey.
        for (int i = 0; i < 32; ++i)
            QCOMPARE(entry(cube, i, i, i).r, 0.0f);
        QCOMPARE(MtVideoGrade::skinWeight(0, 0), 0.0f);
        // A skin chroma at 123 degrees, moderate strength.
        const float a = 123.0f * 3.14159265f / 180.0f;
        QVERIFY(MtVideoGrade::skinWeight(20 * std::cos(a), 20 * std::sin(a)) > 0.99f);
    }
};

// No application object is created, so a test that needs an event loop would need another main
// macro.
QTEST_APPLESS_MAIN(TestVideoGrade)
#include "tst_video_grade.moc"
