// The segmentation's budgets and switches. The environment is read once per process, so CTest
// runs this program once per setting with the value it should give in TDX_EXPECT_BUDGET.
#include "SegBudget.h"

#include <QTest>

#include <cmath>

class TestSegBudget : public QObject
{
    Q_OBJECT

private slots:
    void edgeBudgetFromTheEnvironment()
    {
        bool ok = false;
        // An unset variable falls back to 12, and text that is not a number leaves ok false and
        // fails the test.
        const double expected = qEnvironmentVariable("TDX_EXPECT_BUDGET", QStringLiteral("12")).toDouble(&ok);
        QVERIFY(ok);
        QCOMPARE(tdx_fx_edge_budget_ms(), expected);
        QCOMPARE(tdx_fx_oseg_budget(2), expected);
        // Fits within the budget, too slow beyond one and a half times it.
        QVERIFY(tdx_fx_edge_fits(expected - 3, 3));
        // With a budget of 12 the limit is inclusive: 9 + 3 = 12 fits, 9 + 3.5 = 12.5 does not.
        QVERIFY(!tdx_fx_edge_fits(expected - 3, 3.5));
        // A negative first value is refused, although -1 + 2 is far below a budget of 12.
        QVERIFY(!tdx_fx_edge_fits(-1, 2));
        // With 12 again, 12 + 6 = 18 is still allowed and 18.1 is too slow.
        QVERIFY(!tdx_fx_edge_too_slow(expected, 0.5 * expected));
        QVERIFY(tdx_fx_edge_too_slow(expected, 0.5 * expected + 0.1));
    }

    void budgetTable_data()
    {
        // Index 2 has no row because its value follows the environment;
        // edgeBudgetFromTheEnvironment checks it.
        QTest::addColumn<int>("tier");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::newRow("model, mid") << 1 << 0 << 20.0;
        QTest::newRow("model, low") << 0 << 0 << 10.0;
        QTest::newRow("with the veto") << 1 << 1 << 24.0;
        QTest::newRow("accelerated to the CPU") << 2 << 3 << 12.0;
        QTest::newRow("threads, mid") << 1 << 4 << 2.0;
        QTest::newRow("threads, low") << 0 << 4 << 1.0;
        QTest::newRow("smallest side") << 1 << 5 << 64.0;
        QTest::newRow("largest side") << 1 << 6 << 512.0;
        QTest::newRow("past the table") << 1 << 7 << 0.0;
        QTest::newRow("before it") << 1 << -1 << 0.0;
    }

    void budgetTable()
    {
        QFETCH(int, tier);
        QFETCH(int, index);
        QFETCH(double, value);
        // The tier is state outside this object, so each row sets its own before reading, and 1 is
        // put back afterwards.
        tandro::segSetTier(tier);
        QCOMPARE(tdx_fx_oseg_budget(index), value);
        tandro::segSetTier(1);
    }

    void edgeAspect_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("ok");
        QTest::newRow("720p") << 1280 << 720 << true;
        QTest::newRow("4:3") << 640 << 480 << false;
        // 1433 is just under 1280 * 1.12 = 1433.6 and 1447 just over 1280 * 1.13 = 1446.4, so the
        // limit lies between the two.
        QTest::newRow("12 % wider") << 1433 << 720 << true;
        QTest::newRow("13 % wider") << 1447 << 720 << false;
        QTest::newRow("no height") << 640 << 0 << false;
    }

    void edgeAspect()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, ok);
        QCOMPARE(tdx_fx_edge_aspect_ok(width, height) != 0, ok);
    }

    void firmPass()
    {
        float p[] = {0.1f, 0.2f, 0.35f, 0.5f, 0.9f, NAN, -1.0f};
        tandro::segFirm(p, 7);
        // The pass works in place. 0.35 is halfway between 0.2, which gives 0, and 0.5, which
        // gives 1; NaN and negative input must come out as 0.
        const float expected[] = {0, 0, 0.5f, 1, 1, 0, 0};
        for (int i = 0; i < 7; ++i)
            QVERIFY2(std::fabs(p[i] - expected[i]) < 1e-5f, qPrintable(QString::number(i)));
    }
};

QTEST_GUILESS_MAIN(TestSegBudget)
#include "tst_seg_budget.moc"
