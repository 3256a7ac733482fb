// The face smoothing, prediction and measures on meshes placed by hand: restarts, the capped
// prediction, a jittery recorded track, the eye baselines and the mouth.
#include "FaceFixture.h"
#include "FaceSmooth.h"

#include <QTest>

#include <cmath>
#include <random>

using tandro::face::Smoother;

namespace {

// Places synthetic face meshes in a 2D frame, passes them to a Smoother with times in milliseconds
// and checks the face it hands out. Each test goes through the same two steps: feed() takes in a
// mesh at its time, then output() computes the face for a moment that may lie later, and only
// after that is face() read. The gap between the two times is what the smoother has to predict.
// All state lives in the Smoother, so every test starts with a new one.
void feed(Smoother &s, const tandro::face::Mesh &m, double t)
{
    s.ingest(m.x, m.y, m.z, t);
}

} // namespace

// Limits are mostly given as ranges, since the smoothing decides the exact figures. QVERIFY2
// prints the measured value, which a plain QVERIFY would not show.
class TestFaceSmooth : public QObject
{
    Q_OBJECT

private slots:
    void measuresOfAPlacedFace_data()
    {
        QTest::addColumn<float>("roll");
        QTest::addColumn<float>("yaw");
        QTest::newRow("frontal") << 0.f << 0.f;
        QTest::newRow("rolled") << 0.3f << 0.f;
        QTest::newRow("turned") << 0.f << 0.5f;
    }
    void measuresOfAPlacedFace()
    {
        QFETCH(float, roll);
        QFETCH(float, yaw);
        Smoother s;
        feed(s, facefix::place(320, 180, 8, roll, yaw), 0);
        s.output(0);
        const auto &f = s.face();
        QVERIFY(f.valid);
        QVERIFY2(std::abs(f.roll - roll) < 0.01f, qPrintable(QString::number(f.roll)));
        // Only the size of the yaw is compared, so this test does not fix which way counts as
        // positive.
        QVERIFY2(std::abs(std::abs(f.yaw) - yaw) < 0.03f, qPrintable(QString::number(f.yaw)));
        QVERIFY2(std::abs(f.pitch) < 0.03f, qPrintable(QString::number(f.pitch)));
        // The eye centres are 2 * (4.4459 + 1.8564) / 2 = 6.3023 face units apart, or about 50.4
        // pixels at 8 pixels per unit. Rolling keeps that distance, but yaw shortens it in the
        // picture by the cosine, so the turned row leaves it out.
        if (yaw == 0)
            QVERIFY2(std::abs(f.eyeDistance - 6.3023f * 8) < 0.1f, qPrintable(QString::number(f.eyeDistance)));
        QCOMPARE(f.mouthOpen, 0.f);
        QVERIFY(f.leftEyeOpen > 0.9f && f.rightEyeOpen > 0.9f);
    }

    // What carries over from one mesh to the next, and what restarts the smoothing.
    void restarts_data()
    {
        QTest::addColumn<double>("gapMs");
        QTest::addColumn<float>("shift");
        QTest::addColumn<float>("grow");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("next frame, a small step") << 33.0 << 3.f << 1.f << false;
        // The step is the same 3 pixels as in the row before, so the long gap alone must cause the
        // restart.
        QTest::newRow("500 ms later") << 500.0 << 3.f << 1.f << true;
        QTest::newRow("moved twice its scale") << 33.0 << 130.f << 1.f << true;
        // Growth by half restarts the smoothing and growth by a tenth does not; the limit lies
        // somewhere between the two.
        QTest::newRow("half as large again") << 33.0 << 0.f << 1.5f << true;
        QTest::newRow("a little larger") << 33.0 << 0.f << 1.1f << false;
    }
    void restarts()
    {
        QFETCH(double, gapMs);
        QFETCH(float, shift);
        QFETCH(float, grow);
        QFETCH(bool, restarted);
        Smoother s;
        feed(s, facefix::place(300, 180, 8), 0);
        feed(s, facefix::place(300 + shift, 180, 8 * grow), gapMs);
        s.output(gapMs);
        // The outer eye corners mirror each other, so their mean is the x at which the face was
        // placed, at any size.
        const float cx = (s.face().x[33] + s.face().x[263]) / 2;
        // After a restart nothing of the old face may remain: the speeds are exactly 0 and the
        // face stands where the new mesh is, not between the two.
        if (restarted) {
            QCOMPARE(s.velocity(0), 0.f);
            QCOMPARE(s.velocity(2), 0.f);
            QVERIFY2(std::abs(cx - (300 + shift)) < 0.01f, qPrintable(QString::number(cx)));
        } else {
            // Either speed may be the one that moved, since one row shifts the face and the other
            // only enlarges it. With a shift of 3 the result must lie between 300 and 304.5.
            QVERIFY(s.velocity(0) != 0 || s.velocity(2) != 0);
            // Towards the new place, with at most a little prediction past it.
            if (shift > 0)
                QVERIFY2(cx > 300 && cx < 300 + 1.5f * shift, qPrintable(QString::number(cx)));
        }
    }

    void stillFaceIsNotPredicted()
    {
        Smoother s;
        feed(s, facefix::place(300, 180, 8), 0);
        s.output(0);
        // The height is taken from the first output rather than assumed, because the centre the
        // smoother computes need not be the y passed to place().
        const float cy = s.face().centerY;
        for (int i = 1; i < 30; ++i)
            feed(s, facefix::place(300, 180, 8), i * 33.0);
        // Asks for a moment 80 ms after the last mesh, where any speed left over would show as a
        // shift.
        s.output(29 * 33.0 + 80);
        QVERIFY(std::abs(s.face().centerX - 300) < 0.01f);
        QVERIFY(std::abs(s.face().centerY - cy) < 0.01f);
    }

    // A steady move is predicted ahead, but never more than 0.1 s past the last mesh.
    void predictionStopsAfterATenth()
    {
        Smoother s;
        // The face moves 10 pixels every 33 ms, about 30 pixels in a tenth of a second. The check
        // below asks for more than 10, which leaves room for the smoothing.
        for (int i = 0; i <= 30; ++i)
            feed(s, facefix::place(200 + 10.f * float(i), 180, 8), i * 33.0);
        s.output(30 * 33.0);
        const float now = s.face().centerX;
        s.output(30 * 33.0 + 100);
        const float tenth = s.face().centerX;
        // No mesh arrives between the three outputs, so each must start from the same state. If
        // output() added its prediction to the previous one, the last two would differ.
        s.output(30 * 33.0 + 300);
        QVERIFY2(tenth > now + 10, qPrintable(QStringLiteral("%1 %2").arg(now).arg(tenth)));
        QCOMPARE(s.face().centerX, tenth);
    }

    // A recorded track with a quarter pixel of noise: resting, the face handed out moves less
    // from frame to frame than the raw meshes and never jumps further than they do; panning, it
    // stays on the path (the prediction makes up for the smoothing's lag).
    void jitterIsSmoothed_data()
    {
        QTest::addColumn<float>("pan");
        QTest::newRow("resting") << 0.f;
        QTest::newRow("panning") << 40.f;
    }
    void jitterIsSmoothed()
    {
        QFETCH(float, pan);
        // The fixed seed repeats the same noise on each run, so a failure can be reproduced.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
        Smoother s;
        float lastRaw = 0, lastOut = 0, rawSum = 0, outSum = 0, rawMax = 0, outMax = 0;
        for (int i = 0; i < 90; ++i) {
            const float path = 250 + pan * std::sin(float(i) / 30);
            const float raw = path + noise(rng);
            feed(s, facefix::place(raw, 180 + noise(rng), 8), i * 33.0);
            s.output(i * 33.0 + 10);
            const float out = s.face().centerX;
            if (i > 0) {
                rawSum += std::abs(raw - lastRaw);
                outSum += std::abs(out - lastOut);
                rawMax = std::max(rawMax, std::abs(raw - lastRaw));
                outMax = std::max(outMax, std::abs(out - lastOut));
            }
            // The first frames are left out while the smoothing settles. After that the face may
            // be at most 2 pixels from the path without noise, not from the noisy mesh.
            if (i > 10)
                QVERIFY2(std::abs(out - path) < 2,
                         qPrintable(QStringLiteral("frame %1: %2 for %3").arg(i).arg(out).arg(path)));
            lastRaw = raw;
            lastOut = out;
        }
        // Applies only to the resting face: in a pan the real movement adds to both sums and would
        // hide the effect on the noise.
        if (pan == 0) {
            QVERIFY2(outSum < 0.6f * rawSum, qPrintable(QStringLiteral("%1 against %2").arg(outSum).arg(rawSum)));
            QVERIFY2(outMax <= rawMax, qPrintable(QStringLiteral("%1 against %2").arg(outMax).arg(rawMax)));
        }
    }

    void closedEyesLowerTheBaselineSlowly()
    {
        Smoother s;
        // 0.3 is the baseline both eyes start with, so the first drop is measured from there.
        float before[2] = {0.3f, 0.3f};
        for (int i = 0; i < 400; ++i) {
            const auto m = facefix::place(300, 180, 8, 0, 0, 0.05f);
            feed(s, m, i * 33.0);
            s.output(i * 33.0);
            for (int e = 0; e < 2; ++e) {
                const float aspect = Smoother::earOf(s.face().x, s.face().y, s.face().z, e == 0);
                const float drop = before[e] - s.eyeBaseline(e);
                // The baseline may only fall, and by at most 0.002 of its distance to the current
                // opening: from 0.3 with an opening of 0.05, no more than 0.0005 in one frame. The
                // small extra allows for float rounding. Falling at that limit for 400 frames
                // would lead to about 0.16, so the floor of 0.18 matters here.
                QVERIFY2(drop >= 0 && drop <= 0.002f * (before[e] - aspect) + 1e-6f,
                         qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(drop)));
                QVERIFY(s.eyeBaseline(e) >= 0.18f);
                before[e] = s.eyeBaseline(e);
            }
        }
        // Even with the lowered baseline, shut eyes must still read as shut.
        QVERIFY(s.face().leftEyeOpen < 0.1f && s.face().rightEyeOpen < 0.1f);
    }

    // The eyes are as closed as in the test before, but the face is turned by 0.5 radians. Such
    // frames must not count towards the baselines, which stay at exactly 0.3.
    void aTurnedFaceKeepsTheBaselines()
    {
        Smoother s;
        for (int i = 0; i < 60; ++i) {
            feed(s, facefix::place(300, 180, 8, 0, 0.5f, 0.05f), i * 33.0);
            s.output(i * 33.0);
        }
        QCOMPARE(s.eyeBaseline(0), 0.3f);
        QCOMPARE(s.eyeBaseline(1), 0.3f);
    }

    void mouth_data()
    {
        QTest::addColumn<float>("gap");
        QTest::addColumn<float>("low");
        QTest::addColumn<float>("high");
        QTest::newRow("closed") << 0.15f << 0.f << 0.f;
        // Gaps are in face units. The threshold lies between 0.57, which still reads exactly 0,
        // and 0.8, which reads about a tenth; a wide gap reads exactly 1.
        QTest::newRow("just under the threshold") << 0.57f << 0.f << 0.f;
        QTest::newRow("ajar") << 0.8f << 0.09f << 0.12f;
        QTest::newRow("wide open") << 3.4f << 1.f << 1.f;
    }
    void mouth()
    {
        QFETCH(float, gap);
        QFETCH(float, low);
        QFETCH(float, high);
        Smoother s;
        // A single mesh read at its own time has no earlier one to be blended with. The eye gap is
        // given only to reach the last parameter.
        feed(s, facefix::place(300, 180, 8, 0, 0, 0.3f, gap), 0);
        s.output(0);
        QVERIFY2(s.face().mouthOpen >= low && s.face().mouthOpen <= high,
                 qPrintable(QString::number(s.face().mouthOpen)));
    }

    void resetForgetsTheFace()
    {
        Smoother s;
        feed(s, facefix::place(300, 180, 8), 0);
        s.output(0);
        // Both the smoother and the face already handed out must turn invalid, so a caller holding
        // on to face() does not go on using the old one.
        s.reset();
        QVERIFY(!s.valid());
        QVERIFY(!s.face().valid);
        QCOMPARE(s.eyeBaseline(0), 0.3f);
    }
};

QTEST_APPLESS_MAIN(TestFaceSmooth)
#include "tst_face_smooth.moc"
