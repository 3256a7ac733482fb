// The captions window while sharing: where it first sits and how it stays on screen, and
// whether it is ordered in, drawn and takes the mouse in each state of a share.
#include "CcSharePanel.h"
#include "TestEnv.h"

#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>

// Makes the list usable as a test column type; it has to stand at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(QList<CcScreen>)

namespace {

// Two screens side by side, each with a top bar and a dock taken from its visible part.
const CcScreen kLeft{QRect(0, 0, 1920, 1080), QRect(0, 28, 1920, 1000)};
// Placements are measured from the visible parts, which end at 1028 on the left screen and 760 on
// the right, not from the full heights of 1080 and 800.
const CcScreen kRight{QRect(1920, 0, 1280, 800), QRect(1920, 0, 1280, 760)};

// The left screen alone, the pointer near its corner.
class LeftScreen final : public CcSharePanel::Screens
{
public:
    QList<CcScreen> screens() const override { return {kLeft}; }
    int primaryScreen() const override { return 0; }
    QPoint pointer() const override { return QPoint(10, 10); }
};

void onTheLeftScreen(CcSharePanel &panel)
{
    // The panel is given a bare pointer, so the object is static and outlives every panel of these
    // tests.
    static const LeftScreen left;
    panel.setScreens(&left);
}

} // namespace

// The placement and estimate slots check static arithmetic without a window; the states and drag
// slots attach a real QRasterWindow and read back what the panel did to it.
class TstCcSharePanel : public QObject
{
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<QList<CcScreen>>("screens");
        QTest::addColumn<QPoint>("pointer");
        // An empty spot means the first placement, else the remembered left and bottom edges.
        QTest::addColumn<QPoint>("remembered");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("frame");
        const QList<CcScreen> two{kLeft, kRight};
        // Centred, with the bottom edge 96 above the end of the visible part: (1920 - 620) / 2 is
        // 650, 1028 - 96 is 932, and a height of 80 puts the top at 852.
        QTest::newRow("pointer on the first screen")
            << two << QPoint(300, 500) << QPoint() << 80 << QRect(650, 1028 - 96 - 80, 620, 80);
        QTest::newRow("pointer on the second screen")
            << two << QPoint(2500, 100) << QPoint() << 80 << QRect(1920 + 330, 760 - 96 - 80, 620, 80);
        QTest::newRow("pointer off every screen: the primary one")
            << two << QPoint(-50, -50) << QPoint() << 80 << QRect(650, 852, 620, 80);
        // With an empty list the result is what a 1280 by 800 area at the origin would give: (1280
        // - 620) / 2 is 330 and the bottom edge is 704.
        QTest::newRow("no screen at all")
            << QList<CcScreen>() << QPoint(10, 10) << QPoint() << 80 << QRect(330, 800 - 96 - 80, 620, 80);
        QTest::newRow("taller grows upward from the same bottom edge")
            << two << QPoint(300, 500) << QPoint() << 300 << QRect(650, 932 - 300, 620, 300);
        // The spot's y is a bottom edge, so 700 with height 100 gives top 600. The left edge is
        // held at 1300, the last one where 620 still fits.
        QTest::newRow("dragged past the right edge comes back")
            << two << QPoint() << QPoint(1500, 700) << 100 << QRect(1920 - 620, 600, 620, 100);
        QTest::newRow("dragged under the dock is lifted")
            << two << QPoint() << QPoint(100, 1075) << 100 << QRect(100, 928, 620, 100);
        // A bottom edge of 120 would put the top at -80; it is held at 28, which moves the bottom
        // to 228.
        QTest::newRow("dragged against the top pushes down only as far as needed")
            << two << QPoint() << QPoint(100, 120) << 200 << QRect(100, 28, 620, 200);
        // Centring would give -10; the left limit wins over the right one when the panel can't fit
        // between them.
        QTest::newRow("a screen narrower than the panel: its left edge")
            << QList<CcScreen>{{QRect(0, 0, 600, 900), QRect(0, 0, 600, 900)}} << QPoint(10, 10) << QPoint() << 80
            << QRect(0, 900 - 96 - 80, 620, 80);
        QTest::newRow("its screen removed: brought onto the one left")
            << QList<CcScreen>{kLeft} << QPoint() << QPoint(2250, 580) << 80 << QRect(1300, 500, 620, 80);
    }
    void placement()
    {
        QFETCH(QList<CcScreen>, screens);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, remembered);
        QFETCH(int, height);
        QFETCH(QRect, frame);
        // QPoint() is (0, 0), so a row can't use that point as a remembered spot.
        const QPoint spot = remembered.isNull() ? CcSharePanel::firstSpot(screens, 0, pointer) : remembered;
        QCOMPARE(CcSharePanel::keptOnScreen(screens, screens.isEmpty() ? -1 : 0, -1, spot, height), frame);
    }

    void estimate_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("textPx");
        QTest::addColumn<int>("height");
        QTest::newRow("one line at 19") << 1 << 19 << 18 + 2 * 27 + 30;
        QTest::newRow("two lines at 19") << 2 << 19 << 36 + 3 * 27 + 30;
        // Same formula as for two lines, with 53 in place of 27 at the larger text size: 36 + 159
        // + 30 is 225.
        QTest::newRow("five lines count as more than one") << 5 << 37 << 36 + 3 * 53 + 30;
    }
    void estimate()
    {
        QFETCH(int, lines);
        QFETCH(int, textPx);
        QFETCH(int, height);
        QCOMPARE(CcSharePanel::estimatedHeight(lines, textPx), height);
    }

    // Ordered in or out, drawn or clear, taking the mouse or letting it through, through the
    // steps of a share; the window is built once and only when first needed.
    void states_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("clickThrough");
        QTest::addColumn<int>("builds");
        QTest::newRow("nothing yet") << QStringList{} << false << false << true << 0;
        // The "empty" step is show() with zero lines, which must not create the window either.
        QTest::newRow("hidden before any share builds nothing")
            << QStringList{"hide", "empty"} << false << false << true << 0;
        QTest::newRow("prepared for a share: in, clear, click-through")
            << QStringList{"prepare"} << true << false << true << 1;
        QTest::newRow("lines while sharing") << QStringList{"prepare", "lines"} << true << true << false << 1;
        QTest::newRow("lines without a prepared share") << QStringList{"lines"} << true << true << false << 1;
        // hide(true) only clears the window and lets the mouse through, while hide(false) in the
        // next row also orders it out.
        QTest::newRow("hidden while sharing stays in, clear")
            << QStringList{"prepare", "lines", "hide sharing"} << true << false << true << 1;
        QTest::newRow("hidden after the share goes out")
            << QStringList{"prepare", "lines", "hide"} << false << false << true << 1;
        QTest::newRow("closed, then shown again: built anew")
            << QStringList{"lines", "close", "lines"} << true << true << false << 2;
    }
    void states()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, ordered);
        QFETCH(bool, drawn);
        QFETCH(bool, clickThrough);
        QFETCH(int, builds);
        // Declared before the panel so that it is destroyed after it; the panel keeps working on
        // this window once attached.
        QRasterWindow window;
        window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
        CcSharePanel panel;
        onTheLeftScreen(panel);
        // Listens before attach(), so a build as early as that would be counted too.
        QSignalSpy built(&panel, &CcSharePanel::windowBuilt);
        panel.attach(&window);
        for (const QString &step : steps) {
            if (step == u"prepare")
                panel.prepareForShare();
            else if (step == u"lines")
                panel.show(2, 19);
            else if (step == u"empty")
                panel.show(0, 19);
            else if (step == u"hide sharing")
                panel.hide(true);
            else if (step == u"hide")
                panel.hide(false);
            else if (step == u"close")
                panel.close();
        }
        QCOMPARE(window.isVisible(), ordered);
        QCOMPARE(panel.opaque(), drawn);
        // Flags, opacity and width are compared only for a window that is ordered in, so
        // clickThrough matters just in those rows.
        if (ordered) {
            QCOMPARE(window.flags().testFlag(Qt::WindowTransparentForInput), clickThrough);
            QCOMPARE(window.opacity(), drawn ? 1.0 : 0.0);
        }
        QCOMPARE(built.count(), builds);
        if (ordered)
            QCOMPARE(window.geometry().width(), CcSharePanel::kWidth);
    }

    // A drag by the user moves the spot of every later placement; the panel's own moves do not.
    void dragIsRemembered()
    {
        QRasterWindow window;
        window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
        CcSharePanel panel;
        onTheLeftScreen(panel);
        panel.attach(&window);
        panel.show(1, 19);
        const QPoint first = panel.spot();
        QCOMPARE(first, QPoint(650, 932));
        // QRect::bottom() is top + height - 1, hence the added 1 to get the edge that spot()
        // reports.
        QCOMPARE(window.geometry().bottom() + 1, 932);
        // Moving the window directly, not through the panel, plays the part of the user's drag.
        // The move is noticed through window events, so the next line has to wait.
        window.setPosition(200, 300);
        QTRY_COMPARE(panel.spot(), QPoint(200, 300 + window.height()));
        panel.fit(200);
        // One line at 19 is 102 high, so the drag left the bottom edge at 300 + 102 = 402. Growing
        // to 200 puts the top at 202 and keeps that edge.
        QCOMPARE(window.geometry(), QRect(200, 300 + 102 - 200, 620, 200));
        QCOMPARE(panel.spot(), QPoint(200, 402));
    }
};

TANDRO_TEST_MAIN(TstCcSharePanel)
#include "tst_cc_share_panel.moc"
