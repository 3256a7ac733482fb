// The face mesh from landmark regions, and the live face's smoothing and prediction over
// recorded tracks of face boxes.
#include "FaceMesh.h"
#include "FaceState.h"
#include "FxEffect.h"
#include "FxLib.h"
#include "SampleFace.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

namespace fx = tandro::fx;

using tandro::fx::RawFace;

namespace {

// The sample face is drawn and measured at this size; 640 x 360 also makes (320, 180) the middle
// that angleAcrossPiDoesNotSpin turns the mesh about.
constexpr int kW = 640, kH = 360;

// A landmark in picture pixels, y growing downwards. Regions holds one list per landmark region,
// and the index matters: 0 and 1 are the eyes, 4 the outer lips, 5 the inner lips, 6 the contour,
// 7 and 8 the nose.
struct Pt
{
    float x, y;
};
using Regions = std::vector<std::vector<Pt>>;

Regions sample()
{
    // 256 floats hold up to 128 x, y pairs, packed region after region. The running index below
    // counts points, not floats, and carries on across regions, so counts alone says where one
    // region ends.
    std::vector<float> pts(256);
    std::vector<int32_t> counts(10);
    tdx_fx_sample_landmarks(kW, kH, pts.data(), counts.data());
    Regions r(10);
    size_t at = 0;
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < counts[size_t(k)]; ++i, ++at)
            r[size_t(k)].push_back({pts[2 * at], pts[2 * at + 1]});
    return r;
}

struct Flat
{
    std::vector<float> points;
    std::vector<int32_t> counts;
};

// The reverse of sample(). An emptied region still adds a count of 0, which keeps the later
// regions at their own indexes.
Flat flat(const Regions &r)
{
    Flat f;
    for (const auto &reg : r) {
        f.counts.push_back(int32_t(reg.size()));
        for (const Pt &p : reg) {
            f.points.push_back(p.x);
            f.points.push_back(p.y);
        }
    }
    return f;
}

// The mean of all points, so a region with more points weighs more. It needs at least one point,
// since 0 / 0 would give NaN.
Pt centreOf(const Regions &r)
{
    double x = 0, y = 0;
    int n = 0;
    for (const auto &reg : r)
        for (const Pt &p : reg) {
            x += p.x;
            y += p.y;
            ++n;
        }
    return {float(x / n), float(y / n)};
}

// The sample face moved to a box: centre offset, scale and turn about its own centre.
Regions placed(const Regions &base, float dx, float dy, float scale = 1.f, float turn = 0.f)
{
    // The turn and scale work on offsets from this centre, so they do not move the face by
    // themselves. With y downwards a positive turn is clockwise: at a quarter turn the offset (1,
    // 0) becomes (0, 1), from right to below.
    const Pt c = centreOf(base);
    const float ca = std::cos(turn), sa = std::sin(turn);
    Regions out = base;
    for (auto &reg : out)
        for (Pt &p : reg) {
            const float x = (p.x - c.x) * scale, y = (p.y - c.y) * scale;
            p = {c.x + dx + x * ca - y * sa, c.y + dy + x * sa + y * ca};
        }
    return out;
}

// Builds with a fresh PoseCal on each call, so no calibration carries over from one mesh to the
// next.
bool mesh(const Regions &r, RawFace &out, int w = kW, int h = kH)
{
    tandro::fx::PoseCal cal;
    const Flat f = flat(r);
    return tandro::fx::buildMesh(f.points.data(), f.counts.data(), NAN, NAN, w, h, cal, out);
}

// The distance between the midpoints of the two eyes' corner pairs, used as the unit that makes
// the checks independent of face size.
float eyeDistance(const RawFace &m)
{
    return std::hypot((m.x[263] + m.x[362]) / 2 - (m.x[33] + m.x[133]) / 2,
                      (m.y[263] + m.y[362]) / 2 - (m.y[33] + m.y[133]) / 2);
}

int ingest(const Regions &r, double t, int w = kW, int h = kH)
{
    const Flat f = flat(r);
    return tdx_fx_face_ingest(f.points.data(), f.counts.data(), w, h, NAN, NAN, t);
}

// Runs output() for the time asked and copies the result while the lock is still held, so the
// caller can compare two predictions after the state has moved on.
tandro::fx::Face predict(double now)
{
    auto &s = tandro::fx::faceState();
    std::lock_guard guard(s.lock);
    s.output(now);
    return s.predicted;
}

// A recorded track: stamps every 33 ms with the box moving at a steady speed.
struct Box
{
    double t;
    float dx, dy;
};
// The offset comes from the stamp rather than from adding steps, so no rounding builds up: at 250
// pixels per second frame 1 is at 8.25 and frame 39, at 2287 ms, is at 321.75.
std::vector<Box> track(float pxPerSecond, int frames)
{
    std::vector<Box> out;
    for (int i = 0; i < frames; ++i) {
        const double t = 1000.0 + i * 33.0;
        out.push_back({t, float(pxPerSecond * (t - 1000.0) / 1000.0), 0.f});
    }
    return out;
}

} // namespace

class TestFxFace : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The face state is shared by the whole process, so
    // a track left by one case would otherwise be continued by the next.
    void init() { tdx_fx_face_reset(); }

    void meshRefuses_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<int>("width");
        QTest::newRow("NaN in the contour") << 0 << kW;
        QTest::newRow("an eye of three points") << 1 << kW;
        QTest::newRow("outer lips of five points") << 2 << kW;
        // Damage -1 matches no branch, so the landmarks stay whole and only the width can cause
        // the refusal.
        QTest::newRow("a picture below 64") << -1 << 62;
        QTest::newRow("eyes 4 pixels apart") << 3 << kW;
    }
    void meshRefuses()
    {
        QFETCH(int, damage);
        QFETCH(int, width);
        Regions r = sample();
        if (damage == 0)
            r[6][3].x = NAN;
        else if (damage == 1)
            r[0].resize(3);
        else if (damage == 2)
            r[4].resize(5);
        else if (damage == 3) {
            // Leaves the second eye's centre 4 pixels to the right of the first. With centres at
            // 280 and 340 the shift is 56, which puts the second at 284.
            const float shift = centreOf({r[1]}).x - centreOf({r[0]}).x - 4.f;
            for (Pt &p : r[1])
                p.x -= shift;
        }
        RawFace out;
        QVERIFY(!mesh(r, out, width));
        // The whole sample at the normal size must still pass, which ties the refusal above to the
        // damage or the width.
        QVERIFY(mesh(sample(), out));
    }

    void meshNullInput()
    {
        tandro::fx::PoseCal cal;
        RawFace out;
        const int32_t counts[10] = {};
        QVERIFY(!tandro::fx::buildMesh(nullptr, counts, NAN, NAN, kW, kH, cal, out));
    }

    void swappedEyesGiveTheSameMesh()
    {
        const Regions r = sample();
        Regions s = r;
        // Regions 2 and 3 go with the eyes, so both pairs change sides together and the result
        // must not depend on which side comes first.
        std::swap(s[0], s[1]);
        std::swap(s[2], s[3]);
        RawFace a, b;
        QVERIFY(mesh(r, a));
        QVERIFY(mesh(s, b));
        for (int i : tandro::fx::usedPoints()) {
            QCOMPARE(a.x[i], b.x[i]);
            QCOMPARE(a.y[i], b.y[i]);
        }
    }

    void frontalFaceWithoutContourGetsTheModelJaw()
    {
        Regions r = sample();
        r[6].clear();
        RawFace m;
        QVERIFY(mesh(r, m));
        QVERIFY2(std::abs(m.yaw) < 0.05f, qPrintable(QString::number(m.yaw)));
        QCOMPARE(m.pitch, 0.f);
        const float d = eyeDistance(m);
        const float eyeLine = (m.y[33] + m.y[133] + m.y[263] + m.y[362]) / 4;
        // Chin drop below the eye line in eye distances. The expected ratio is about 1.909, so
        // eyes 60 pixels apart put the chin about 114.5 pixels lower.
        const float drop = (m.y[152] - eyeLine) / d;
        QVERIFY2(std::abs(drop - 12.028f / 6.3023f) < 0.08f, qPrintable(QString::number(drop)));
        QCOMPARE(tandro::fx::usedPoints().size(), size_t(104));
    }

    void sidewaysNoseTurnsTheHead()
    {
        Regions r = sample();
        RawFace m;
        QVERIFY(mesh(r, m));
        // Measured before the nose moves, because m is rebuilt afterwards. Moving the nose by one
        // whole eye distance should give a yaw of about 1.004 radians, or 57.5 degrees.
        const float d = eyeDistance(m);
        for (int k : {7, 8})
            for (Pt &p : r[size_t(k)])
                p.x += d;
        QVERIFY(mesh(r, m));
        QVERIFY2(std::abs(m.yaw - std::atan(1.5716654f)) < 0.03f, qPrintable(QString::number(m.yaw)));
    }

    void closedMouthWithoutInnerLips()
    {
        Regions r = sample();
        r[5].clear();
        RawFace m;
        QVERIFY(mesh(r, m));
        // With no inner lips, points 13 and 14 must fall together, leaving no gap between the
        // lips.
        QCOMPARE(m.x[13], m.x[14]);
        QCOMPARE(m.y[13], m.y[14]);
    }

    void stillFaceConverges()
    {
        const Regions r = sample();
        RawFace raw;
        QVERIFY(mesh(r, raw));
        // A little jitter around the true place, then still.
        for (int i = 0; i < 30; ++i)
            QCOMPARE(ingest(placed(r, (i % 2) ? 1.5f : -1.5f, 0), 1000 + i * 33.0), 1);
        // The stamps carry straight on from the jitter, giving the filters about a second of still
        // face to settle within 0.3 pixels.
        for (int i = 30; i < 60; ++i)
            QCOMPARE(ingest(r, 1000 + i * 33.0), 1);
        const auto f = predict(1000 + 59 * 33.0);
        QVERIFY(f.valid);
        for (int i : {1, 33, 263, 61, 291, 152})
            QVERIFY2(
                std::abs(f.x[i] - raw.x[i]) < 0.3f && std::abs(f.y[i] - raw.y[i]) < 0.3f,
                qPrintable(
                    QStringLiteral("%1: %2,%3 vs %4,%5").arg(i).arg(f.x[i]).arg(f.y[i]).arg(raw.x[i]).arg(raw.y[i])));
    }

    void predictionOverATrack_data()
    {
        QTest::addColumn<float>("speed"); // pixels per second
        QTest::addColumn<bool>("leads");
        // The sample face is about 100 pixels across at this size.
        QTest::newRow("fast face") << 250.f << true;
        // 50 ms at this speed is only half a pixel, and the prediction must hold still instead of
        // following it.
        QTest::newRow("slow face") << 10.f << false;
    }
    void predictionOverATrack()
    {
        QFETCH(float, speed);
        QFETCH(bool, leads);
        const Regions r = sample();
        const auto boxes = track(speed, 40);
        for (const Box &b : boxes)
            QCOMPARE(ingest(placed(r, b.dx, b.dy), b.t), 1);
        const double last = boxes.back().t;
        const auto now = predict(last);
        const auto ahead = predict(last + 50);
        // Both predictions come from the same last sample, so their difference is pure look-ahead:
        // 12.5 pixels for the fast face.
        const float moved = ahead.x[1] - now.x[1];
        if (leads) {
            // Lag and 50 ms of motion: the nose is where the box is 50 ms later.
            RawFace truth;
            QVERIFY(mesh(placed(r, boxes.back().dx + speed * 0.05f, 0), truth));
            QVERIFY2(std::abs(ahead.x[1] - truth.x[1]) < 2.0f,
                     qPrintable(QStringLiteral("%1 vs %2").arg(ahead.x[1]).arg(truth.x[1])));
            QVERIFY2(std::abs(moved - speed * 0.05f) < 1.5f, qPrintable(QString::number(moved)));
        } else {
            // Comparing with zero leaves no tolerance, so the slow face may not creep at all.
            QCOMPARE(moved, 0.f);
        }
    }

    void jumpRestartsTheTrack()
    {
        const Regions r = sample();
        for (int i = 0; i < 10; ++i)
            ingest(r, 1000 + i * 33.0);
        RawFace raw;
        // 220 pixels in one 33 ms step is over twice the face's width. The output must land on the
        // new mesh at once, with no smoothing from the old place.
        QVERIFY(mesh(placed(r, 220, 0), raw));
        QCOMPARE(ingest(placed(r, 220, 0), 1000 + 10 * 33.0), 1);
        const auto f = predict(1000 + 10 * 33.0);
        QVERIFY2(std::abs(f.x[1] - raw.x[1]) < 0.01f, qPrintable(QString::number(f.x[1] - raw.x[1])));
    }

    void angleAcrossPiDoesNotSpin()
    {
        // The mesh always runs its x axis to the picture's right, so an upside-down face is
        // handed to the filters directly: turned to 3.1 and then to -3.1 radians.
        RawFace m;
        QVERIFY(mesh(sample(), m));
        auto turned = [&m](float to) {
            // The present direction of the eye line. Sums do instead of means, as atan2 depends
            // only on the ratio of its arguments.
            const float from =
                std::atan2((m.y[263] + m.y[362]) - (m.y[33] + m.y[133]), (m.x[263] + m.x[362]) - (m.x[33] + m.x[133]));
            const float a = to - from, ca = std::cos(a), sa = std::sin(a);
            RawFace r = m;
            for (int i : tandro::fx::usedPoints()) {
                const float x = m.x[i] - 320, y = m.y[i] - 180;
                r.x[i] = 320 + x * ca - y * sa;
                r.y[i] = 180 + x * sa + y * ca;
            }
            return r;
        };
        auto &s = tandro::fx::faceState();
        std::lock_guard guard(s.lock);
        s.clear();
        s.ingest(turned(3.1f), 1000);
        s.ingest(turned(-3.1f), 1033);
        s.ingest(turned(-3.1f), 1066);
        QVERIFY(s.hasTrack);
        // -3.1 is the same direction as 3.183, only 0.083 past 3.1. The angle must go on past pi
        // to there; a plain average of 3.1 and -3.1 would swing it through 0.
        QVERIFY2(s.angle > 3.1f && s.angle < 3.2f, qPrintable(QString::number(s.angle)));
    }

    void sameStampChangesNothing()
    {
        const Regions r = sample();
        ingest(r, 1000);
        ingest(placed(r, 3, 0), 1033);
        const auto before = predict(1033);
        // A repeated stamp still returns 1, but its different position must be ignored.
        QCOMPARE(ingest(placed(r, 9, 0), 1033), 1);
        const auto after = predict(1033);
        QCOMPARE(after.x[1], before.x[1]);
    }

    void resetAndSizeChange()
    {
        const Regions r = sample();
        // The age is measured against the library's own clock, so this stamp has to come from it,
        // unlike the made-up stamps of the track tests.
        ingest(r, tdx_fx_now_ms());
        QVERIFY(tdx_fx_face_age_ms() < 1000);
        tdx_fx_face_reset();
        // With no face the age is huge: 1e11 ms is about three years.
        QVERIFY(tdx_fx_face_age_ms() > 1e11);
        {
            auto &s = tandro::fx::faceState();
            std::lock_guard guard(s.lock);
            QVERIFY(!s.hasTrack);
        }
        ingest(r, 2000);
        ingest(placed(r, 5, 0), 2033, kW + 2, kH);
        auto &s = tandro::fx::faceState();
        std::lock_guard guard(s.lock);
        // The new size started a new track at the new set.
        QCOMPARE(s.tLast, 2033.0);
        QCOMPARE(s.width, kW + 2);
        // 5 pixels in 33 ms would be about 150 pixels per second on a continued track, so a
        // velocity of 0 shows that the track began anew.
        QCOMPARE(s.vel[0], 0.f);
    }

    void liveFaceAgesOutByTier_data()
    {
        QTest::addColumn<QByteArray>("tier");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("high drops a 300 ms face") << QByteArray("high") << false;
        QTest::newRow("low keeps it") << QByteArray("low") << true;
    }
    void liveFaceAgesOutByTier()
    {
        QFETCH(QByteArray, tier);
        QFETCH(bool, drawn);
        tdx_fx_tier_decide(8, 8, 1, 1, 16384, tier.constData(), nullptr);
        const Regions r = sample();
        // 345600 bytes: 230400 of luma, then half as many of chroma.
        std::vector<uint8_t> pic(size_t(kW * kH * 3 / 2));
        QCOMPARE(tdx_fx_sample_face(pic.data(), kW, kH), 1);
        const auto before = pic;
        QCOMPARE(ingest(r, tdx_fx_now_ms() - 300), 1);
        // A moustache is drawn only on a face the state still holds.
        QCOMPARE(fx::process({.moustache = {1, 0x2B1D14}}, true, {pic.data(), kW, kH}), 1);
        // The copy was taken after the sample face was drawn, so a difference can only come from
        // the moustache.
        QCOMPARE(pic != before, drawn);
        // Decides again without a tier name, so that the row's choice does not stay in force.
        tdx_fx_tier_decide(8, 8, 1, 1, 16384, nullptr, nullptr);
    }
};

// Runs the tests on a core application, with no need for a display.
QTEST_GUILESS_MAIN(TestFxFace)
#include "tst_fx_face.moc"
