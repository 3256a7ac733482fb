// The edge model's mask merged into the segmentation mask: the ramp of the segmentation's own
// mask, the edge cover deciding where it is sure, edge masks of another size, and refusals that
// leave the mask as it was.
#include "EdgeFuse.h"

#include <QTest>

#include <vector>

class TestFxEdgeFuse : public QObject
{
    Q_OBJECT

private slots:
    // Against a full edge cover each byte follows the ramp from 3 % to 15 % of full scale.
    void rampUnderFullCover_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("7") << 7 << 0;
        QTest::newRow("8") << 8 << 3;
        QTest::newRow("20") << 20 << 103;
        QTest::newRow("38") << 38 << 253;
        QTest::newRow("39") << 39 << 255;
        QTest::newRow("200") << 200 << 255;
    }
    void rampUnderFullCover()
    {
        QFETCH(int, in);
        QFETCH(int, out);
        std::vector<uint8_t> mask(16 * 16, uint8_t(in));
        const std::vector<uint8_t> edge(16 * 16, 255);
        QCOMPARE(tdx_fx_edge_fuse(mask.data(), 16, 16, 16, edge.data(), 16, 16, 16), 1);
        for (uint8_t b : mask)
            QCOMPARE(int(b), out);
    }

    // Where the segmentation is sure, the edge model's cover decides; an empty edge clears all.
    void coverDecides_data()
    {
        QTest::addColumn<int>("edgeByte");
        QTest::addColumn<int>("out");
        QTest::newRow("edge 0") << 0 << 0;
        QTest::newRow("edge 128") << 128 << 128;
        QTest::newRow("edge 255") << 255 << 255;
    }
    void coverDecides()
    {
        QFETCH(int, edgeByte);
        QFETCH(int, out);
        std::vector<uint8_t> mask(12 * 10, 255);
        const std::vector<uint8_t> edge(20 * 20, uint8_t(edgeByte));
        QCOMPARE(tdx_fx_edge_fuse(mask.data(), 12, 10, 12, edge.data(), 20, 20, 20), 1);
        for (uint8_t b : mask)
            QCOMPARE(int(b), out);
    }

    // An 8 x 8 edge mask over a 16 x 16 mask: each edge pixel covers 2 x 2 mask pixels; a
    // 32 x 32 one is averaged over 2 x 2 boxes. Strides wider than the rows are kept.
    void otherSizes()
    {
        std::vector<uint8_t> small(8 * 10, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                small[size_t(y) * 10 + size_t(x)] = (x + y) % 2 ? 255 : 0;
        std::vector<uint8_t> mask(16 * 20, 255);
        QCOMPARE(tdx_fx_edge_fuse(mask.data(), 16, 16, 20, small.data(), 8, 8, 10), 1);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                QCOMPARE(int(mask[size_t(y) * 20 + size_t(x)]), (x / 2 + y / 2) % 2 ? 255 : 0);
            for (int x = 16; x < 20; ++x)
                QCOMPARE(int(mask[size_t(y) * 20 + size_t(x)]), 255); // past the row: untouched
        }
        std::vector<uint8_t> big(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                big[size_t(y) * 32 + size_t(x)] = x % 2 ? 255 : 0;
        std::vector<uint8_t> m2(16 * 16, 255);
        QCOMPARE(tdx_fx_edge_fuse(m2.data(), 16, 16, 16, big.data(), 32, 32, 32), 1);
        for (uint8_t b : m2)
            QCOMPARE(int(b), 128);
    }

    void refused_data()
    {
        QTest::addColumn<int>("maskW");
        QTest::addColumn<int>("maskH");
        QTest::addColumn<int>("maskStride");
        QTest::addColumn<int>("edgeW");
        QTest::addColumn<int>("edgeH");
        QTest::addColumn<int>("edgeStride");
        QTest::addColumn<bool>("nullEdge");
        QTest::newRow("mask 7 wide") << 7 << 16 << 16 << 16 << 16 << 16 << false;
        QTest::newRow("mask 7 high") << 16 << 7 << 16 << 16 << 16 << 16 << false;
        QTest::newRow("edge 7 wide") << 16 << 16 << 16 << 7 << 16 << 16 << false;
        QTest::newRow("edge 7 high") << 16 << 16 << 16 << 16 << 7 << 16 << false;
        QTest::newRow("mask stride below width") << 16 << 16 << 15 << 16 << 16 << 16 << false;
        QTest::newRow("edge stride below width") << 16 << 16 << 16 << 16 << 16 << 15 << false;
        QTest::newRow("no edge") << 16 << 16 << 16 << 16 << 16 << 16 << true;
    }
    void refused()
    {
        QFETCH(int, maskW);
        QFETCH(int, maskH);
        QFETCH(int, maskStride);
        QFETCH(int, edgeW);
        QFETCH(int, edgeH);
        QFETCH(int, edgeStride);
        QFETCH(bool, nullEdge);
        std::vector<uint8_t> mask(16 * 16, 200);
        const std::vector<uint8_t> edge(16 * 16, 0);
        QCOMPARE(tdx_fx_edge_fuse(mask.data(), maskW, maskH, maskStride, nullEdge ? nullptr : edge.data(), edgeW,
                                  edgeH, edgeStride),
                 0);
        QCOMPARE(mask, std::vector<uint8_t>(16 * 16, 200));
        QCOMPARE(tdx_fx_edge_fuse(nullptr, 16, 16, 16, edge.data(), 16, 16, 16), 0);
    }
};

QTEST_APPLESS_MAIN(TestFxEdgeFuse)
#include "tst_fx_edge_fuse.moc"
