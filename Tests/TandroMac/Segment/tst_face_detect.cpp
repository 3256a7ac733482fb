// The face detector on the sample face picture through the model store, the choice of a box
// from raw outputs, and the face tracking front that hands the box on.
#include "FaceDetect.h"
#include "FxFaceFit.h"
#include "FxFaceTracker.h"
#include "FxLib.h"
#include "SampleFace.h"
#include "FxOnnx.h"
#include "FxOnnxFace.h"
#include "PictureConvert.h"
#include "SampleFace.h"
#include "TestEnv.h"

#include <QTest>

#include <cmath>
#include <vector>

using tandro::face::Detection;
using tandro::face::Detector;
using tandro::face::Roi;

namespace {

// A frame in NV12 layout: w * h bytes of luma, then half as many bytes of interleaved chroma
// pairs, both in rows of w bytes. At 640 x 480 the chroma begins at byte 307200. Width and height
// must be even for this arithmetic to hold.
struct Picture
{
    int w = 0, h = 0;
    std::vector<uint8_t> nv12;
    const uint8_t *luma() const { return nv12.data(); }
    const uint8_t *chroma() const { return nv12.data() + size_t(w) * size_t(h); }
};

Picture sampleFace(int w, int h)
{
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3 / 2)};
    tdx_fx_sample_face(p.nv12.data(), w, h);
    return p;
}

// The sample picture moved right by dx pixels (negative: left), its edge column repeated.
Picture shifted(const Picture &src, int dx)
{
    // Samples are read from src and written to the copy, so a value already moved is never read
    // again. The clamp repeats the edge: with dx = 120, columns 0 to 120 take source column 0.
    Picture p = src;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            p.nv12[size_t(y) * size_t(src.w) + size_t(x)] =
                src.nv12[size_t(y) * size_t(src.w) + size_t(std::clamp(x - dx, 0, src.w - 1))];
    // Chroma has half the columns and rows, so it moves by dx / 2 pairs, and k takes both bytes of
    // a pair together. An even dx keeps colour and luma aligned: -250 moves the pairs by -125.
    const int cw = src.w / 2;
    for (int y = 0; y < src.h / 2; ++y)
        for (int x = 0; x < cw; ++x)
            for (int k = 0; k < 2; ++k)
                p.nv12[size_t(src.w) * size_t(src.h) + size_t(y) * size_t(src.w) + size_t(2 * x + k)] =
                    src.nv12[size_t(src.w) * size_t(src.h) + size_t(y) * size_t(src.w) +
                             size_t(2 * std::clamp(x - dx / 2, 0, cw - 1) + k)];
    return p;
}

// The centres of the sample's two eye regions (the first two of its ten).
void sampleEyes(int w, int h, float &lx, float &ly, float &rx, float &ry)
{
    float pts[196];
    int32_t counts[10];
    tdx_fx_sample_landmarks(w, h, pts, counts);
    // Regions lie one after another in pts as x, y pairs, so the second eye starts at point
    // counts[0]. Each point adds its share, which makes the sum a mean.
    auto centre = [&](int from, int n, float &x, float &y) {
        x = y = 0;
        for (int i = from; i < from + n; ++i) {
            x += pts[2 * i] / float(n);
            y += pts[2 * i + 1] / float(n);
        }
    };
    centre(0, counts[0], lx, ly);
    centre(counts[0], counts[1], rx, ry);
}

// Raw detector outputs with the given anchors scoring high and a box of `side` (model pixels).
struct RawOutputs
{
    std::vector<float> regress = std::vector<float>(size_t(Detector::kAnchors) * Detector::kValues, 0.0f);
    // Anchors start too low to be picked, so only those given to face() compete. Their untouched
    // zero offsets leave each box centred on its anchor.
    std::vector<float> scores = std::vector<float>(size_t(Detector::kAnchors), -10.0f);
    void face(int anchor, float side, float score = 4.0f)
    {
        scores[size_t(anchor)] = score;
        float *r = regress.data() + size_t(anchor) * Detector::kValues;
        // Values 2 and 3 are the box's width and height. Values 4 and 6 put the eyes level at
        // equal distances from the centre, at -5 and +5 for a side of 20.
        r[2] = r[3] = side;
        r[4] = -side / 4;
        r[6] = side / 4;
    }
};

// The first anchor of the 16 x 16 layer's cell (row j, column k).
int anchorAt(int j, int k)
{
    // Each cell holds two anchors and cells run row by row: cell (8, 8) gives 272 and cell (8, 3)
    // gives 262.
    return (j * 16 + k) * 2;
}

} // namespace

// Qt Test runs initTestCase once, and the model it installs is the state the detector tests share.
// Each data row builds its own Detector, so no row depends on what an earlier one found.
class TestFaceDetect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::isolateHome();
        FxOnnx::installRunner();
        // A failed check here makes Qt Test skip the test functions, so none runs without its
        // model. The shape is one 128 x 128 picture with three channels, channels last.
        QVERIFY(FxOnnx::install(FxOnnx::FaceDetector, QStringLiteral(TANDRO_FACE_DETECTOR), {1, 128, 128, 3}, 1));
    }

    void findsTheSampleFace_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("shift");
        QTest::newRow("640x480") << 640 << 480 << 0;
        QTest::newRow("1280x720") << 1280 << 720 << 0;
        QTest::newRow("portrait 480x640") << 480 << 640 << 0;
        QTest::newRow("moved right") << 640 << 480 << 120;
        // The eyes' middle is near x = 320 at this width, so this shift leaves it near 70, with
        // repeated edge pixels filling the right side.
        QTest::newRow("at the left edge") << 640 << 480 << -250;
    }

    void findsTheSampleFace()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, shift);
        const Picture p = shifted(sampleFace(width, height), shift);
        float lx, ly, rx, ry;
        sampleEyes(width, height, lx, ly, rx, ry);
        // The known places are worked out for the unmoved frame. Only x needs the shift, since
        // shifted() leaves rows where they are.
        lx += float(shift);
        rx += float(shift);
        Detector d;
        QVERIFY(d.fill(p.luma(), width, p.chroma(), width, width, height));
        const auto found = d.detect(nullptr);
        QVERIFY(found);
        // Within a few pixels of the eyes' known places, whatever the frame's size: 2 % of its
        // longer side (about a pixel of the detector's input).
        const float tol = 0.02f * float(std::max(width, height));
        const float eyeX = (lx + rx) / 2, eyeY = (ly + ry) / 2;
        QVERIFY2(std::fabs(found->cx - eyeX) < tol, qPrintable(QStringLiteral("%1 vs %2").arg(found->cx).arg(eyeX)));
        // Comparing the smaller x with the smaller and the larger with the larger lets the
        // detector give the eyes in either order.
        QVERIFY2(std::fabs(std::min(found->kx[0], found->kx[1]) - std::min(lx, rx)) < tol,
                 qPrintable(QStringLiteral("%1 vs %2").arg(found->kx[0]).arg(std::min(lx, rx))));
        QVERIFY2(std::fabs(std::max(found->kx[0], found->kx[1]) - std::max(lx, rx)) < tol,
                 qPrintable(QStringLiteral("%1 vs %2").arg(found->kx[1]).arg(std::max(lx, rx))));
        QVERIFY2(std::fabs(found->ky[0] - eyeY) < tol, qPrintable(QString::number(found->ky[0])));
        // The box spans the eyes with room to spare.
        QVERIFY(found->w > 1.5f * std::fabs(rx - lx) && found->w < 5.0f * std::fabs(rx - lx));
        QVERIFY(std::fabs(found->roi.angle) < 0.1f);
    }

    void findsNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("grey");
        QTest::newRow("grey 640x480") << 640 << 480 << 128;
        QTest::newRow("black 1280x720") << 1280 << 720 << 16;
        QTest::newRow("2x2") << 2 << 2 << 128;
    }

    void findsNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, grey);
        std::vector<uint8_t> nv12(size_t(width) * size_t(height) * 3 / 2, 128);
        // Only luma takes the test's grey; chroma stays at its neutral 128, so the picture has no
        // colour.
        std::fill(nv12.begin(), nv12.begin() + width * height, uint8_t(grey));
        Detector d;
        QVERIFY(d.fill(nv12.data(), width, nv12.data() + width * height, width, width, height));
        QVERIFY(!d.detect(nullptr));
        // Tells a run that worked and saw no face from a run that failed, since detect() gives
        // nothing in both cases.
        QVERIFY(d.lastRunOk());
    }

    void refusesUnreadableFrames()
    {
        std::vector<uint8_t> nv12(6, 128);
        Detector d;
        // This is a copy, so the last check can show that refused frames left the detector's input
        // as it was.
        const std::vector<float> before = d.input();
        // The buffer holds six bytes, so fill() must refuse from its arguments before reading any
        // pixels: a 1 x 1 frame, then a null luma plane, then a luma stride of 32 for rows of 64.
        QVERIFY(!d.fill(nv12.data(), 1, nv12.data() + 1, 1, 1, 1));
        QVERIFY(!d.fill(nullptr, 64, nv12.data(), 64, 64, 64));
        QVERIFY(!d.fill(nv12.data(), 32, nv12.data(), 64, 64, 64));
        QCOMPARE(d.input(), before);
    }

    void picksOneBox_data()
    {
        QTest::addColumn<QList<int>>("anchors");
        QTest::addColumn<float>("side");
        QTest::addColumn<bool>("withPrior");
        QTest::addColumn<int>("expectCell"); // column of row 8 expected, -1 none
        // Fifty faces along row 8 and elsewhere: the one nearest the middle wins without a prior.
        QList<int> fifty;
        // These fill rows 0, 5 and 10 and two cells of row 15. The face added next, at (8, 8), is
        // then the nearest to the middle, and all score the same.
        for (int i = 0; i < 50; ++i)
            fifty << anchorAt(i / 16 * 5 % 16, i % 16);
        fifty << anchorAt(8, 8);
        QTest::newRow("fifty faces, the central one") << fifty << 20.0f << false << 8;
        // Without the prior the face in column 8 would win as the more central one; the prior lies
        // on column 3.
        QTest::newRow("one face, near the prior") << QList<int>{anchorAt(8, 3), anchorAt(8, 8)} << 20.0f << true << 3;
        QTest::newRow("far from the prior") << QList<int>{anchorAt(8, 12)} << 20.0f << true << -1;
        QTest::newRow("too small a region") << QList<int>{anchorAt(8, 8)} << 2.0f << false << -1;
        QTest::newRow("no score above one half") << QList<int>{} << 20.0f << false << -1;
    }

    void picksOneBox()
    {
        QFETCH(QList<int>, anchors);
        QFETCH(float, side);
        QFETCH(bool, withPrior);
        QFETCH(int, expectCell);
        // A 512 x 512 frame: detector pixels are 4 frame pixels.
        std::vector<uint8_t> nv12(512 * 512 * 3 / 2, 128);
        Detector d;
        // pick() is given no frame size, so fill() must come first for boxes to be scaled from the
        // 128 pixel input to 512.
        QVERIFY(d.fill(nv12.data(), 512, nv12.data() + 512 * 512, 512, 512, 512));
        RawOutputs raw;
        for (int a : anchors)
            raw.face(a, side);
        // The prior is centred on column 3 of row 8, at (112, 272). The face in column 12 is at x
        // = 400, 288 pixels away, and must be dropped.
        const Roi prior{(3 + 0.5f) / 16 * 512, (8 + 0.5f) / 16 * 512, 100, 0};
        const auto found = d.pick(raw.regress.data(), raw.scores.data(), withPrior ? &prior : nullptr);
        if (expectCell < 0) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        // Column 8 gives 272 and column 3 gives 112, the middle of the cell in frame pixels.
        QCOMPARE(found->cx, (float(expectCell) + 0.5f) / 16 * 512);
        QCOMPARE(found->cy, 8.5f / 16 * 512);
        QCOMPARE(found->w, side * 4);
    }

    // The sample's own eyes and mouth give back its landmarks; moved, turned and scaled ones give
    // the same change of every landmark; eyes on one point or a mouth on the eye line give none.
    void landmarksFollowTheDetectedFace_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("dx");
        QTest::addColumn<bool>("swapEyes");
        QTest::newRow("the sample itself") << 1.0 << 0.0 << 0.0 << false;
        QTest::newRow("eyes given the other way round") << 1.0 << 0.0 << 0.0 << true;
        QTest::newRow("half size, moved") << 0.5 << 0.0 << 120.0 << false;
        QTest::newRow("head tilted") << 1.0 << 0.3 << -40.0 << false;
    }
    void landmarksFollowTheDetectedFace()
    {
        QFETCH(double, scale);
        QFETCH(double, angle);
        QFETCH(double, dx);
        QFETCH(bool, swapEyes);
        std::vector<float> pts(2 * 98);
        int32_t counts[10];
        QCOMPARE(tdx_fx_sample_landmarks(1024, 1024, pts.data(), counts), 98);
        // Turns and scales about (512, 512), then moves along x only. At scale 0.5 and dx 120 with
        // no turn, (612, 512) becomes (682, 512).
        auto move = [&](double x, double y, float *out) {
            const double c = std::cos(angle), s = std::sin(angle);
            out[0] = float(scale * (c * (x - 512) - s * (y - 512)) + 512 + dx);
            out[1] = float(scale * (s * (x - 512) + c * (y - 512)) + 512);
        };
        auto mean = [&](int first, int n, double &x, double &y) {
            x = y = 0;
            for (int i = first; i < first + n; ++i) {
                x += pts[size_t(2 * i)] / n;
                y += pts[size_t(2 * i + 1)] / n;
            }
        };
        double ax, ay, bx, by, mx, my;
        mean(0, counts[0], ax, ay);
        mean(counts[0], counts[1], bx, by);
        // The mouth is the fifth region, so its first point comes after the lengths of the four
        // before it.
        mean(counts[0] + counts[1] + counts[2] + counts[3], counts[4], mx, my);
        float eyes[4], mouth[2];
        move(swapEyes ? bx : ax, swapEyes ? by : ay, eyes);
        move(swapEyes ? ax : bx, swapEyes ? ay : by, eyes + 2);
        move(mx, my, mouth);
        float nose[2];
        // The nose sits on the vertical line x = 512 before the move, so the face looks straight
        // ahead and the yaw checked below must be near zero.
        move(512, 512 + 0.6 * 0.5 * std::fabs(bx - ax), nose);
        const FxFaceFit::Fit f = FxFaceFit::fit(eyes, nose, mouth);
        QCOMPARE(f.points.size(), pts.size());
        QCOMPARE(f.counts[6], 17);
        for (size_t i = 0; i < pts.size(); i += 2) {
            float want[2];
            move(pts[i], pts[i + 1], want);
            QVERIFY2(std::fabs(f.points[i] - want[0]) < 0.05f && std::fabs(f.points[i + 1] - want[1]) < 0.05f,
                     qPrintable(QStringLiteral("point %1").arg(i / 2)));
        }
        QVERIFY(std::fabs(f.yaw) < 0.02f);

        // Eyes on one point give neither a size nor a direction, so the fit must come back empty.
        const float same[4] = {eyes[0], eyes[1], eyes[0], eyes[1]};
        QVERIFY(FxFaceFit::fit(same, nose, mouth).points.empty());
        // The midpoint of the eyes as the mouth leaves no height between eyes and mouth to fit to.
        const float onLine[2] = {(eyes[0] + eyes[2]) / 2, (eyes[1] + eyes[3]) / 2};
        QVERIFY(FxFaceFit::fit(eyes, nose, onLine).points.empty());
    }

    void frontHandsOnTheFace()
    {
        const int w = 640, h = 480;
        const Picture p = sampleFace(w, h);
        std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
        tandro::video::nv12PlanesToBgra(p.luma(), w, p.chroma(), w, w, h, bgra.data(), w * 4);
        tdx_fx_face_reset();
        FxOnnxFace mesh;
        FxFaceTracker tracker(mesh);
        double now = 1000;
        // The tracker reads the time through this reference, so the test can age a face without
        // sleeping. The variable is declared before the tracker and so outlives it.
        tracker.setClock([&now] { return now; });
        // The first call has no result to give yet: it posts the frame, and the next call after
        // waitIdle() hands out what was found.
        QVERIFY(!tracker.face(bgra.data(), w, h, w * 4));
        tracker.waitIdle();
        const auto box = tracker.face(bgra.data(), w, h, w * 4);
        QVERIFY(box);
        QVERIFY(std::fabs(box->cx - w / 2.0f) < 12);
        tandro::fx::Face face;
        QVERIFY(tracker.current(face));
        QVERIFY(face.valid && face.eyeDistance > 40 && face.eyeDistance < 200);
        // The effects library has the face too, with its landmarks on the detected eyes.
        QVERIFY(tdx_fx_face_age_ms() < 1000);
        float probe[27];
        std::vector<float> pts(2 * 98);
        int32_t counts[10];
        QCOMPARE(tdx_fx_sample_landmarks(w, h, pts.data(), counts), 98);
        // The probe measures the sample's known landmarks, and its first value serves as the eye
        // distance to compare with, to within a quarter.
        QVERIFY(tdx_fx_face_probe(pts.data(), counts, w, h, probe));
        QVERIFY(std::fabs(face.eyeDistance - probe[0]) < 0.25f * probe[0]);
        // Not seen again for longer than a face is kept: none is handed out.
        tracker.waitIdle();
        // Detection has been waited for, so no late result can be stamped with the new time. One
        // millisecond past the limit is enough to expire the face.
        now += FxFaceTracker::kFreshMs + 1;
        std::vector<uint8_t> grey(bgra.size(), 128);
        QVERIFY(!tracker.face(grey.data(), w, h, w * 4));
        QVERIFY(!tracker.current(face));
        // A frame the tracker cannot read is not posted.
        const int seen = tracker.detections();
        tracker.waitIdle();
        // The stride and buffer are ample for 63 pixels a row, so the width alone must cause the
        // refusal.
        QVERIFY(!tracker.face(bgra.data(), 63, h, w * 4));
        tracker.waitIdle();
        QCOMPARE(tracker.detections(), seen);
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestFaceDetect)
#include "tst_face_detect.moc"
