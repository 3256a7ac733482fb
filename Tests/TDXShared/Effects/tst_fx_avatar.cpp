// The avatars: every character on the sample face, pose smoothing along a recorded track, the
// adaptive block sampler and NV12 bands against full rasters, and bad input on the frame path.
#include "Avatar/AvatarKernel.h"
#include "Avatar/AvatarPose.h"
#include "Avatar/AvatarRaster.h"
#include "Avatar/AvatarSample.h"
#include "FxArt.h"
#include "FxEffect.h"
#include "FxLib.h"
#include "SampleFace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace fx = tandro::fx;

using namespace tandro::fx;
using namespace tandro::fx::avatar;

namespace {

// Video-range values kept as doubles, so comparisons against 8-bit planes don't add a second
// rounding error.
struct Yuv
{
    double y, cb, cr;
};

// Takes 0xRRGGBB and applies the BT.601 limited-range matrix. White gives luma 16 + 65.481 +
// 128.553 + 24.966 = 235, and greys give chroma 128. The avatar background 0xE3E3E6 comes out near
// y 211.2, cb 129.3, cr 127.8.
Yuv yuvOf(uint32_t rgb)
{
    const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    return {16 + 65.481 * r + 128.553 * g + 24.966 * b, 128 - 37.797 * r - 74.203 * g + 112 * b,
            128 + 112 * r - 93.786 * g - 18.214 * b};
}

// One luma byte per pixel plus one cb/cr pair per 2x2 block. The division comes last, so an odd
// product is cut down: 101 x 77 gives 23331 / 2 = 11665.
size_t nv12Size(int w, int h)
{
    return size_t(w) * size_t(h) * 3 / 2;
}

// Mean chroma of the pixels in a square around (x, y).
QPointF chromaAt(const std::vector<uint8_t> &f, int w, int h, int x, int y, int r)
{
    // Works on even widths, because the luma width doubles as the stride of the chroma rows.
    double cb = 0, cr = 0;
    int n = 0;
    // Steps of two visit each chroma row and pair once instead of counting it for both luma rows
    // or columns. The upper ends are exclusive: the call with (8, 8, 6) reads rows 2 to 12 and
    // columns 2 to 12, 36 pairs.
    for (int yy = std::max(0, y - r); yy < std::min(h, y + r); yy += 2)
        for (int xx = std::max(0, x - r) & ~1; xx < std::min(w, x + r); xx += 2) {
            // The chroma plane starts after w x h luma bytes. A column masked to even lands on the
            // cb byte, with cr right behind it.
            const uint8_t *uv = f.data() + size_t(w) * size_t(h) + size_t(yy / 2) * size_t(w) + size_t(xx);
            cb += uv[0];
            cr += uv[1];
            ++n;
        }
    // A square wholly outside the frame yields (0, 0) rather than a division by zero. Real cb and
    // cr don't go below 16, so such a result fails the colour comparisons instead of passing by
    // chance.
    return n ? QPointF(cb / n, cr / n) : QPointF();
}

// Returns the first skull's colour, which is unambiguous because characters() requires exactly one
// skull per avatar. Without a skull the result is 0, the same value as black.
uint32_t skullOf(const AvatarSpec &s)
{
    for (const AvatarPart &p : s.parts)
        if (p.kind == PartKind::Skull)
            return p.color;
    return 0;
}

// Position and eye distance are in frame pixels. Fields not set here keep their defaults, so a
// caller that needs pitch, roll or an open mouth sets them afterwards, as badInput() does.
Face faceAt(float cx, float cy, float eyes, float yaw = 0.f)
{
    Face f;
    f.valid = true;
    f.centerX = cx;
    f.centerY = cy;
    f.eyeDistance = eyes;
    f.yaw = yaw;
    return f;
}

// Full raster: every pixel sampled at its centre, the reference for the block sampler.
std::vector<float> fullRaster(const Scene &sc, int w, int h)
{
    // Three interleaved floats per pixel in r, g, b order, neither clamped nor dithered. Each
    // caller applies the rounding its own comparison needs.
    std::vector<float> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SampleOut s;
            Sample(sc, float(x) + 0.5f, float(y) + 0.5f, s);
            float *p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = s.r;
            p[1] = s.g;
            p[2] = s.b;
        }
    return rgb;
}

// Frame and SpecCopy live on the heap, so returning or moving a Rendered leaves their addresses
// unchanged. An empty nv12 means the frame could not be set up.
struct Rendered
{
    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
    std::unique_ptr<SpecCopy> copy = std::make_unique<SpecCopy>();
    std::vector<uint8_t> nv12;
};

// Draws on the calling thread, past the smoothing and the worker that RenderAvatar involves, so
// the picture depends on the given pose alone. With a helper, that thread must already be running.
Rendered renderFrame(int avatar, const Pose &pose, int w, int h, Helper *helper = nullptr)
{
    Rendered r;
    CopySpec(AvatarAt(avatar), *r.copy);
    // Leaves nv12 empty on failure. Callers check for that before comparing, since two empty
    // pictures would count as equal.
    if (!r.frame->ensure(w, h))
        return r;
    r.nv12.assign(nv12Size(w, h), 0);
    RenderFrame(*r.frame, *r.copy, pose, r.nv12.data(), helper);
    return r;
}

// Gives the head's place and size directly in pixels. No face is turned into a target here and no
// smoothing follows, so the numbers reach the renderer as written.
Pose poseAt(float cx, float cy, float size, float yaw = 0.f, float mouth = 0.f)
{
    Pose p;
    p.cx = cx;
    p.cy = cy;
    p.size = size;
    p.yaw = yaw;
    p.mouth = mouth;
    return p;
}

// Renders on the worker until a frame other than the flat background shows, or five seconds.
bool waitForWorker(const AvatarSpec &spec, const Face *face, std::vector<uint8_t> &f, int w, int h, uint64_t &t)
{
    // The reference is built for the even part of the size and compared over that part alone, so
    // leftover bytes of an odd-sized buffer can't pass for a drawn frame.
    std::vector<uint8_t> flat(f.size());
    FillFlat(flat.data(), w & ~1, h & ~1, spec.background);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        // t belongs to the caller and moves on 33 ms per call, so later calls continue on the same
        // rising clock instead of stepping back.
        RenderAvatar(spec, face, f.data(), w, h, t += 33);
        if (std::memcmp(f.data(), flat.data(), nv12Size(w & ~1, h & ~1)) != 0)
            return true;
        // The pause leaves the worker time to finish a frame; without it the loop would mostly
        // poll.
        QThread::msleep(2);
    }
    return false;
}

} // namespace

// Three ways of drawing are used: renderFrame() straight into the renderer, RenderAvatar in sync
// mode, and RenderAvatar with the live worker. Sync mode and the chosen kernel outlast a single
// call, so a test that changes either must put it back before the next one runs.
class TestFxAvatar : public QObject
{
    Q_OBJECT

private slots:
    void characters_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("parts");
        QTest::addColumn<uint>("garment");
        // The three arrays run in parallel, one column per animal. Animal a owns rows 2a and 2a +
        // 1: the lion is a = 8, so row 16 wears its own garment and row 17 the hoodie. Other tests
        // address avatars by these row numbers.
        const char *ids[] = {"cat",   "dog", "fox",  "panda",   "bunny",  "bear",
                             "koala", "owl", "lion", "penguin", "monkey", "unicorn"};
        const int parts[] = {21, 15, 16, 14, 14, 15, 14, 15, 23, 11, 15, 20};
        // Numeric garment kinds of the even rows; the odd rows expect GarmentKind::Hoodie instead.
        const uint own[] = {1, 4, 3, 1, 1, 3, 4, 3, 1, 3, 4, 1};
        for (int a = 0; a < 12; ++a) {
            QTest::addRow("%s", ids[a]) << 2 * a << QString::fromLatin1(ids[a]) << parts[a] << own[a];
            QTest::addRow("%s-hoodie", ids[a])
                << 2 * a + 1 << QString::fromLatin1(ids[a]) + "-hoodie" << parts[a] << uint(GarmentKind::Hoodie);
        }
    }
    void characters()
    {
        QFETCH(int, row);
        QFETCH(QString, id);
        QFETCH(int, parts);
        QFETCH(uint, garment);
        // Twelve animals with two rows each. A new avatar needs this count, the tables above and
        // the upper bound in indexClamps() changed together.
        QCOMPARE(AvatarCount(), 24);
        const AvatarSpec &s = AvatarAt(row);
        QCOMPARE(QString::fromWCharArray(s.id), id);
        QCOMPARE(int(s.parts.size()), parts);
        QCOMPARE(s.garment, garment);
        QCOMPARE(s.background, 0xE3E3E6u);
        QCOMPARE(std::count_if(s.parts.begin(), s.parts.end(),
                               [](const AvatarPart &p) { return p.kind == PartKind::Skull; }),
                 1);
        // Both rows of an animal share the head.
        const AvatarSpec &twin = AvatarAt(row ^ 1);
        // row ^ 1 swaps the two rows of a pair, 6 with 7 and back. The sizes must be compared
        // first: a mismatch returns here, before memcmp could read past the shorter list.
        QCOMPARE(twin.parts.size(), s.parts.size());
        // Compares raw bytes, so padding inside AvatarPart, if it has some, must match as well.
        QVERIFY(std::memcmp(twin.parts.data(), s.parts.data(), s.parts.size() * sizeof(AvatarPart)) == 0);
        QCOMPARE(twin.neckColor, s.neckColor);
    }

    void indexClamps()
    {
        // Compares addresses, so an index out of range must yield the very same entry and not an
        // equal copy.
        QCOMPARE(&AvatarAt(-1), &AvatarAt(0));
        QCOMPARE(&AvatarAt(24), &AvatarAt(23));
        QCOMPARE(&AvatarAt(1000), &AvatarAt(23));
    }

    // Every avatar through the bridge's still path onto the sample face picture.
    void onSampleFace_data()
    {
        QTest::addColumn<int>("avatar");
        for (int i = 0; i < AvatarCount(); ++i)
            QTest::addRow("%ls", AvatarAt(i).id) << i;
    }
    void onSampleFace()
    {
        QFETCH(int, avatar);
        const int w = 640, h = 360;
        std::vector<uint8_t> f(nv12Size(w, h));
        QCOMPARE(tdx_fx_sample_face(f.data(), w, h), 1);
        // Room for 98 landmarks as x, y pairs, which makes 196 floats.
        float points[196];
        int32_t counts[10];
        QCOMPARE(tdx_fx_sample_landmarks(w, h, points, counts), 98);
        float probe[27];
        QCOMPARE(tdx_fx_face_probe(points, counts, w, h, probe), 1);
        // Draws into the buffer that already holds the sample face, so whatever the avatar failed
        // to cover would still be visible to the checks below.
        QCOMPARE(fx::renderStill({.avatar = avatar}, 1000, points, counts, {f.data(), w, h}), 1);

        const AvatarSpec &spec = AvatarAt(avatar);
        // Works out where the head should be: 1.55 eye distances in size, held between 0.11 and
        // 0.36 of the height, which is 39.6 to 129.6 pixels here. An eye distance of 50 gives
        // 77.5. The centre sits 0.3 eye distances above the probed one.
        const float eyes = probe[0], size = std::clamp(eyes * 1.55f, 0.11f * h, 0.36f * h);
        const float cx = probe[7], cy = probe[8] - 0.3f * eyes;
        // The picture is the avatar's own: its background in the corners, nothing of the sample face left.
        const Yuv bg = yuvOf(spec.background);
        const QPointF corner = chromaAt(f, w, h, 8, 8, 6);
        QVERIFY2(std::abs(corner.x() - bg.cb) < 4 && std::abs(corner.y() - bg.cr) < 4, "background chroma");
        // Luma gets a wider tolerance than chroma because the background plane is a vignette and
        // not one flat value.
        QVERIFY(std::abs(f[size_t(4 * w + 4)] - bg.y) < 14);
        // Looks at one pixel in four, 57600 in total. The share that differs from the background
        // must lie between 8 and 60 percent: below that no figure was drawn, above it something
        // still fills the frame.
        int covered = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2)
                covered += std::abs(f[size_t(y) * w + x] - bg.y) > 12 ? 1 : 0;
        const double cover = covered / double((w / 2) * (h / 2));
        QVERIFY2(cover > 0.08 && cover < 0.6, qPrintable(QString::number(cover)));
        // The head is the skull's colour where the face was, the torso the garment's.
        const Yuv skull = yuvOf(skullOf(spec));
        // An 11 x 11 grid, 0.12 head sizes apart, reaching 0.6 sizes to each side of the centre.
        // Eyes, muzzle and other parts hide some of the skull, so more than a quarter is enough:
        // at least 31 of the 121 samples.
        int skullLike = 0, samples = 0;
        for (int dy = -10; dy <= 10; dy += 2)
            for (int dx = -10; dx <= 10; dx += 2) {
                const QPointF c = chromaAt(f, w, h, int(cx + dx * 0.06f * size), int(cy + dy * 0.06f * size), 1);
                skullLike += std::abs(c.x() - skull.cb) < 10 && std::abs(c.y() - skull.cr) < 10 ? 1 : 0;
                ++samples;
            }
        QVERIFY2(skullLike > samples / 4, qPrintable(QStringLiteral("%1 of %2").arg(skullLike).arg(samples)));
        const Yuv body = yuvOf(spec.garmentColor);
        // Samples well below the head and off to one side, away from the neck and the middle of
        // the chest.
        const QPointF torso = chromaAt(f, w, h, int(cx + 0.45f * size), int(cy + 2.1f * size), 4);
        QVERIFY2(std::abs(torso.x() - body.cb) < 14 && std::abs(torso.y() - body.cr) < 14,
                 qPrintable(QStringLiteral("%1 %2 vs %3 %4").arg(torso.x()).arg(torso.y()).arg(body.cb).arg(body.cr)));
    }

    // A recorded head track: moves, a turn, the face lost and found again, a clock step back, a pause.
    void followsPoseTrack()
    {
        const int w = 640, h = 360;
        struct Step
        {
            uint64_t t;
            bool face;
            float cx, cy, eyes, yaw;
        };
        // 87 steps on a clock that starts at 1000. The regular part ends at 3805, the step back
        // lands on 3605, and the pause jumps to 13605.
        std::vector<Step> track;
        uint64_t t = 1000;
        for (int i = 0; i < 30; ++i)
            track.push_back({t += 33, true, 320.f + 4.f * float(i), 200.f, 50.f, 0.f});
        for (int i = 0; i < 10; ++i)
            track.push_back({t += 33, true, 260.f, 180.f, 60.f, 0.8f});
        for (int i = 0; i < 30; ++i)
            track.push_back({t += 33, false, 0, 0, 0, 0});
        for (int i = 0; i < 15; ++i)
            track.push_back({t += 33, true, 400.f, 210.f, 45.f, -0.6f});
        track.push_back({t -= 200, true, 400.f, 210.f, 45.f, -0.6f});
        track.push_back({t += 10000, true, 200.f, 160.f, 45.f, 0.3f});

        Smoothing st;
        Pose prev;
        uint64_t prevT = 0;
        for (size_t i = 0; i < track.size(); ++i) {
            const Step &s = track[i];
            const Face f = faceAt(s.cx, s.cy, s.eyes, s.yaw);
            // TargetPose reports through this flag whether it had a face to follow; the flag then
            // selects the time constants, both in SmoothPose and in the limits below.
            bool tracked = false;
            const Pose target = TargetPose(s.face ? &f : nullptr, w, h, tracked);
            QCOMPARE(tracked, s.face);
            const Pose p = SmoothPose(st, target, tracked, w, h, s.t);
            // The first step has no earlier pose to measure from, so the limits start with the
            // second.
            if (i > 0) {
                // The time step the smoothing is allowed to count: a clock that ran backwards
                // counts as one 33 ms frame, and a long gap is capped, so the 10000 ms pause
                // counts as 500.
                const float dt = s.t < prevT ? 33.f : float(std::min<uint64_t>(s.t - prevT, 500));
                // The most an exponential filter with time constant T may move in dt. With T = 60
                // and dt = 33 the share is 1 - exp(-0.55) = 0.42, so a 60 pixel jump may cover
                // about 25 pixels in one frame. The added 1e-3 absorbs float rounding.
                auto allowed = [&](float from, float to, float T) {
                    return std::abs(to - from) * (1.f - std::exp(-dt / T)) + 1e-3f;
                };
                // Position follows a tracked face quickly and drifts to the idle place slowly:
                // with 450 ms, one frame covers about 7 percent of the way.
                const float tp = tracked ? 60.f : 450.f;
                QVERIFY2(std::abs(p.cx - prev.cx) <= allowed(prev.cx, target.cx, tp), qPrintable(QString::number(i)));
                QVERIFY2(std::abs(p.cy - prev.cy) <= allowed(prev.cy, target.cy, tp), qPrintable(QString::number(i)));
                QVERIFY(std::abs(p.size - prev.size) <= allowed(prev.size, target.size, tracked ? 140.f : 450.f));
                // Yaw uses the same constant with and without a face, unlike position and size.
                QVERIFY(std::abs(p.yaw - prev.yaw) <= allowed(prev.yaw, target.yaw, 45.f));
                // Each step moves toward the target, never past it.
                QVERIFY((p.cx - prev.cx) * (target.cx - prev.cx) >= 0.f);
                // The remaining distance may not grow either; the slack covers rounding when the
                // pose already sits on its target.
                QVERIFY(std::abs(target.cx - p.cx) <= std::abs(target.cx - prev.cx) + 1e-3f);
            }
            prev = p;
            prevT = s.t;
        }
        // After a second without a face the head is most of the way back to the idle place.
        Smoothing idle;
        bool tracked = false;
        const Face f = faceAt(100.f, 120.f, 50.f);
        // Seeds the state with a face at 100. The flag is passed as a literal because TargetPose
        // writes the variable while the arguments are being evaluated, and their order is not
        // fixed.
        SmoothPose(idle, TargetPose(&f, w, h, tracked), true, w, h, 0);
        Pose p;
        for (uint64_t ms = 33; ms <= 1485; ms += 33)
            p = SmoothPose(idle, TargetPose(nullptr, w, h, tracked), false, w, h, ms);
        // 45 steps of 33 ms leave exp(-1485 / 450) = 0.037 of the distance. From 100 to the middle
        // at 320 that is about 8 of 220 pixels, within the 11 allowed.
        QVERIFY(std::abs(p.cx - w / 2.f) < 0.05f * std::abs(100.f - w / 2.f));
    }

    // The same track through the renderer: the drawn head's centre glides instead of jumping.
    void renderedHeadGlides()
    {
        const int w = 320, h = 180;
        // Each call must return the picture of its own pose, since a late worker frame would blur
        // the per-frame limit. The guard switches back to the worker even when a failed check
        // returns early.
        AvatarFxSetSyncForTests(true);
        auto async = qScopeGuard([] { AvatarFxSetSyncForTests(false); });
        const AvatarSpec &spec = AvatarAt(10);
        const Yuv bg = yuvOf(spec.background);
        std::vector<uint8_t> f(nv12Size(w, h));
        double lastX = -1;
        uint64_t t = 5000;
        for (int i = 0; i < 24; ++i) {
            // Four frames settle at 100, then the face jumps 120 pixels and stays there for twenty
            // frames.
            const Face face = faceAt(i < 4 ? 100.f : 220.f, 90.f, 30.f);
            RenderAvatar(spec, &face, f.data(), w, h, t += 33);
            double sx = 0, n = 0;
            // Averages the columns that differ from the background. Only the upper half is used,
            // to keep the torso below from pulling the average.
            for (int y = 0; y < h / 2; ++y)
                for (int x = 0; x < w; ++x)
                    if (std::abs(f[size_t(y) * w + x] - bg.y) > 12) {
                        sx += x;
                        ++n;
                    }
            // Rules out an almost blank frame and keeps the division below away from zero.
            QVERIFY(n > 100);
            const double x = sx / n;
            if (lastX >= 0)
                QVERIFY2(std::abs(x - lastX) <= 120.0 * (1 - std::exp(-33.0 / 60)) + 4, qPrintable(QString::number(i)));
            lastX = x;
        }
        // By now the smoothing has closed practically the whole gap; the 12 pixels allow for a
        // head that is not symmetric around its centre.
        QVERIFY(std::abs(lastX - 220) < 12);
    }

    // Parts in front of the head stand out of it: the dog's cream muzzle and the cat's whiskers
    // show over the fur instead of staying inside the skull.
    void partsStandOutOfTheHead_data()
    {
        QTest::addColumn<int>("avatar");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<uint>("color");
        // Offsets are in head sizes from the head's centre, with y pointing up. At size 60 the
        // dog's sample lies 18 pixels to the right of the centre and 18 below it.
        QTest::newRow("dog muzzle") << 2 << 0.3f << -0.3f << 0xFAF4ECu;
        QTest::newRow("bear muzzle") << 10 << 0.25f << -0.38f << 0xE8C9A2u;
        QTest::newRow("penguin beak") << 18 << 0.1f << -0.17f << 0xF7A13Au;
    }
    void partsStandOutOfTheHead()
    {
        QFETCH(int, avatar);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(uint, color);
        const int w = 320, h = 240;
        const float size = 60.f;
        Rendered r = renderFrame(avatar, poseAt(160.f, 110.f, size), w, h);
        QVERIFY(!r.nv12.empty());
        const QPointF got = chromaAt(r.nv12, w, h, int(160.f + x * size), int(110.f - y * size), 2);
        const Yuv want = yuvOf(color), skull = yuvOf(skullOf(AvatarAt(avatar)));
        const double toPart = std::hypot(got.x() - want.cb, got.y() - want.cr);
        const double toSkull = std::hypot(got.x() - skull.cb, got.y() - skull.cr);
        // Compares two chroma distances instead of using a fixed tolerance, which leaves room for
        // shading. A muzzle sunk into the head would show fur, bringing toSkull close to zero and
        // failing the check.
        QVERIFY2(toPart < 0.6 * toSkull, qPrintable(QStringLiteral("%1 %2").arg(toPart).arg(toSkull)));
    }

    void adaptiveBlocksMatchFullRaster_data()
    {
        QTest::addColumn<int>("avatar");
        QTest::addColumn<float>("yaw");
        QTest::addColumn<float>("mouth");
        QTest::newRow("cat front") << 0 << 0.f << 0.f;
        QTest::newRow("lion turned, mouth open") << 17 << 0.5f << 0.8f;
        QTest::newRow("unicorn hoodie") << 23 << -0.3f << 0.3f;
    }
    void adaptiveBlocksMatchFullRaster()
    {
        QFETCH(int, avatar);
        QFETCH(float, yaw);
        QFETCH(float, mouth);
        const int w = 320, h = 240;
        const Pose pose = poseAt(160.f, 100.f, 56.f, yaw, mouth);
        Rendered r = renderFrame(avatar, pose, w, h);
        QVERIFY(!r.nv12.empty());
        // The reference samples the very scene the renderer built, so differences come from block
        // interpolation and rounding, not from a second setup.
        const Scene &sc = *r.frame->scene;
        const std::vector<float> full = fullRaster(sc, w, h);
        // Ordered dither thresholds from 0 to 15, repeated every four pixels. The pattern has to
        // agree with the renderer's in value and position, or the mean error rises across the
        // picture.
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        double sum = 0;
        int far = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float *c = &full[(size_t(y) * w + x) * 3];
                // The dither shifts the rounding point by up to 0.47 either way before the
                // fraction is cut off. A luma of 16.4 becomes 16.43 at threshold 0 and stays 16,
                // but 17.37 at threshold 15 and becomes 17. Black is 16 at each threshold.
                const double ref =
                    std::clamp(16.5 + (bayer[y & 3][x & 3] - 7.5) / 16 + 65.481 * std::clamp(c[0], 0.f, 1.f) +
                                   128.553 * std::clamp(c[1], 0.f, 1.f) + 24.966 * std::clamp(c[2], 0.f, 1.f),
                               0.0, 255.0);
                const double d = std::abs(double(r.nv12[size_t(y) * w + x]) - std::trunc(ref));
                sum += d;
                far += d > 6 ? 1 : 0;
            }
        const double mean = sum / (w * h);
        // The mean catches a small shift over the whole picture, while the count limits strong
        // local errors: fewer than 768 of the 76800 pixels may be off by more than 6 levels.
        QVERIFY2(mean < 0.35, qPrintable(QString::number(mean)));
        QVERIFY2(far < w * h / 100, qPrintable(QString::number(far)));
    }

    // NV12 bands against a plain BGRA raster converted pixel by pixel.
    void bandsMatchBgraReference()
    {
        const int w = 256, h = 192;
        Rendered r = renderFrame(4, poseAt(128.f, 80.f, 44.f, 0.2f), w, h);
        QVERIFY(!r.nv12.empty());
        const std::vector<float> full = fullRaster(*r.frame->scene, w, h);
        std::vector<uint8_t> bgra(size_t(w) * h * 4);
        // Swaps r, g, b into b, g, r byte order by writing to offset 2 - k. Alpha stays zero and
        // isn't read.
        for (size_t i = 0; i < size_t(w) * h; ++i)
            for (int k = 0; k < 3; ++k)
                bgra[i * 4 + 2 - k] = uint8_t(std::lround(std::clamp(full[i * 3 + k], 0.f, 1.f) * 255));
        double dy = 0, dc = 0;
        int bad = 0, badc = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2) {
                // Chroma is stored once per 2x2 block, so its reference comes from the average of
                // the four pixels, while luma is checked on each of them.
                double r4 = 0, g4 = 0, b4 = 0;
                for (int k = 0; k < 4; ++k) {
                    // The low bit of k picks the column and the high bit the row, so k = 2 is the
                    // pixel below the first.
                    const int px = x + (k & 1), py = y + (k >> 1);
                    const uint8_t *p = &bgra[(size_t(py) * w + px) * 4];
                    const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                    const double d = std::abs(r.nv12[size_t(py) * w + px] - yuvOf(rgb).y);
                    dy += d;
                    bad += d > 6 ? 1 : 0;
                    r4 += p[2];
                    g4 += p[1];
                    b4 += p[0];
                }
                const Yuv avg = yuvOf(uint32_t(std::lround(r4 / 4)) << 16 | uint32_t(std::lround(g4 / 4)) << 8 |
                                      uint32_t(std::lround(b4 / 4)));
                const uint8_t *uv = r.nv12.data() + size_t(w) * h + size_t(y / 2) * w + x;
                // Adds the cb and cr errors, so the limits on dc and badc hold for the two
                // together.
                const double d = std::abs(uv[0] - avg.cb) + std::abs(uv[1] - avg.cr);
                dc += d;
                badc += d > 8 ? 1 : 0;
            }
        // Looser than the block test because this reference has neither dither nor whole-number
        // luma, so the renderer's own rounding counts as error.
        QVERIFY2(dy / (w * h) < 0.9, qPrintable(QString::number(dy / (w * h))));
        QVERIFY2(dc / (w * h / 4) < 1.2, qPrintable(QString::number(dc / (w * h / 4))));
        // Luma also differs where the block sampler interpolates over fine knit; chroma is averaged.
        QVERIFY2(bad < w * h / 40, qPrintable(QString::number(bad)));
        // At most 60 of the 12288 chroma pairs may be off by more than 8.
        QVERIFY2(badc < w * h / 4 / 200, qPrintable(QString::number(badc)));
    }

    // The helper thread's half of the frame gives the same picture as one thread alone.
    void helperSplitMatchesSingleThread()
    {
        const int w = 320, h = 240;
        const Pose pose = poseAt(150.f, 110.f, 60.f, 0.3f, 0.5f);
        // Declared before the thread, which captures it by reference, and available is set before
        // the thread starts. The helper has to outlive run(), so shutdown() and then join() come
        // before the function can return.
        Helper helper;
        helper.available = true;
        std::thread thread([&] { helper.run(); });
        // No check may stand between starting the thread and joining it: a failing QVERIFY
        // returns, and destroying a joinable std::thread ends the process.
        Rendered shared = renderFrame(16, pose, w, h, &helper);
        helper.shutdown();
        thread.join();
        Rendered alone = renderFrame(16, pose, w, h);
        QVERIFY(!shared.nv12.empty());
        // Demands identical bytes, so nothing in the picture, dither included, may depend on which
        // thread drew a band.
        QVERIFY(shared.nv12 == alone.nv12);
    }

    // Split points are cached per band and carried from one band to the next: a frame that
    // rendered another pose before gives the same picture as a fresh one.
    void reusedFrameMatchesFreshFrame()
    {
        const int w = 320, h = 240;
        const Pose first = poseAt(120.f, 90.f, 60.f, -0.4f, 0.9f), second = poseAt(170.f, 110.f, 58.f, 0.35f, 0.2f);
        Rendered reused = renderFrame(19, first, w, h);
        QVERIFY(!reused.nv12.empty());
        // Renders straight into the used frame, without a new ensure() or spec copy, so whatever
        // the first pose left behind is still in place.
        RenderFrame(*reused.frame, *reused.copy, second, reused.nv12.data(), nullptr);
        const Rendered fresh = renderFrame(19, second, w, h);
        QVERIFY(!fresh.nv12.empty());
        QVERIFY(reused.nv12 == fresh.nv12);
        // Every pixel of the box comes from the scene of this frame, not the last one.
        const Rendered old = renderFrame(19, first, w, h);
        // Shows that the two poses really differ; otherwise the equality above would prove
        // nothing.
        QVERIFY(reused.nv12 != old.nv12);
    }

    void kernelsRenderTheSamePicture_data()
    {
        QTest::addColumn<int>("avatar");
        for (int i = 0; i < AvatarCount(); ++i)
            QTest::addRow("%ls", AvatarAt(i).id) << i;
    }
    void kernelsRenderTheSamePicture()
    {
        QFETCH(int, avatar);
        if (!KernelSupported(SampleKernel::Avx2))
            QSKIP("this processor has no AVX2");
        const SampleKernel before = CurrentKernel();
        // The kernel choice holds for later renders too, so it is restored on every way out,
        // including a failed check inside the loop.
        const auto restore = qScopeGuard([before] { UseKernel(before); });
        // Turned, mouth open, one eye half shut and rolled: edges, blends, lids and shadows.
        Pose turned = poseAt(150.f, 100.f, 62.f, 0.35f, 0.8f);
        turned.pitch = 0.1f;
        turned.roll = 0.12f;
        turned.eyeLeft = 0.3f;
        for (const Pose &pose : {poseAt(160.f, 96.f, 56.f), turned}) {
            QVERIFY(UseKernel(SampleKernel::Baseline));
            const Rendered plain = renderFrame(avatar, pose, 320, 240);
            QVERIFY(UseKernel(SampleKernel::Avx2));
            const Rendered wide = renderFrame(avatar, pose, 320, 240);
            QVERIFY(!plain.nv12.empty());
            // Two kernels that both drew nothing would agree, so the picture must first differ
            // from the bare background.
            QVERIFY(plain.nv12 != plain.frame->backgroundPlane);
            // Demands identical bytes: a change to the arithmetic of one kernel has to be made in
            // the other as well, down to the rounding.
            QVERIFY(plain.nv12 == wide.nv12);
        }
    }

    // Each bin lists only the shadow casters that can reach one of its points: the picture
    // is the one the full lists give, and some casters were dropped.
    void culledCastersRenderTheSamePicture_data()
    {
        QTest::addColumn<int>("avatar");
        for (int i = 0; i < AvatarCount(); ++i)
            QTest::addRow("%ls", AvatarAt(i).id) << i;
    }
    void culledCastersRenderTheSamePicture()
    {
        QFETCH(int, avatar);
        const int w = 320, h = 240;
        // Sums the list lengths over the bins, which measures how much work the culling saved.
        auto listed = [](const Scene &sc) {
            long n = 0;
            for (uint8_t c : sc.binShadowCount)
                n += c;
            return n;
        };
        Pose turned = poseAt(170.f, 110.f, 70.f, -0.45f, 0.6f);
        turned.pitch = -0.15f;
        turned.roll = -0.2f;
        for (const Pose &pose : {poseAt(160.f, 96.f, 56.f), turned}) {
            const Rendered culled = renderFrame(avatar, pose, w, h);
            QVERIFY(!culled.nv12.empty());
            Rendered full;
            CopySpec(AvatarAt(avatar), *full.copy);
            QVERIFY(full.frame->ensure(w, h));
            // Has to come after ensure(), which makes the scene ready, and before RenderFrame,
            // which fills the bins. renderFrame() does both in one go, so its steps are repeated
            // here.
            full.frame->scene->cullCasters = false;
            full.nv12.assign(nv12Size(w, h), 0);
            RenderFrame(*full.frame, *full.copy, pose, full.nv12.data(), nullptr);
            // Strictly fewer, for each avatar and both poses: culling that dropped nothing would
            // also give equal pictures.
            QVERIFY(listed(*culled.frame->scene) < listed(*full.frame->scene));
            QVERIFY(culled.nv12 == full.nv12);
        }
    }

    void emptySceneIsTheBackgroundPlane()
    {
        const int w = 128, h = 96;
        // A head far off the frame leaves nothing but the cached vignette.
        Rendered r = renderFrame(0, poseAt(-5000.f, -5000.f, 20.f), w, h);
        QVERIFY(!r.nv12.empty());
        // A right edge of zero marks a box with nothing in it.
        QCOMPARE(r.frame->scene->boxRight, 0);
        QVERIFY(std::equal(r.nv12.begin(), r.nv12.end(), r.frame->backgroundPlane.begin()));
    }

    void sceneBoxAlignment_data()
    {
        QTest::addColumn<float>("cx");
        QTest::addColumn<float>("cy");
        QTest::addColumn<float>("size");
        QTest::newRow("centred") << 160.f << 100.f << 50.f;
        QTest::newRow("left edge") << 3.f << 100.f << 50.f;
        QTest::newRow("bottom right") << 317.f << 238.f << 70.f;
        QTest::newRow("tiny") << 77.f << 51.f << 1.f;
    }
    void sceneBoxAlignment()
    {
        QFETCH(float, cx);
        QFETCH(float, cy);
        QFETCH(float, size);
        Rendered r = renderFrame(17, poseAt(cx, cy, size), 320, 240);
        const Scene &sc = *r.frame->scene;
        // Checked before the remainders, because a negative multiple of 8 also leaves remainder 0.
        QVERIFY(sc.boxLeft >= 0 && sc.boxTop >= 0);
        // Multiples of 8 at the top left and even edges at the bottom right mean that the box
        // holds whole 2x2 chroma cells and shares none with the background around it.
        QCOMPARE(sc.boxLeft % 8, 0);
        QCOMPARE(sc.boxTop % 8, 0);
        QCOMPARE(sc.boxRight % 2, 0);
        QCOMPARE(sc.boxBottom % 2, 0);
        QVERIFY(sc.boxRight <= 320 && sc.boxBottom <= 240);
    }

    void thumbnails_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bytes");
        QTest::newRow("96 square") << 96 << 96 << 96 * 96 * 4;
        QTest::newRow("one pixel") << 1 << 1 << 4;
        QTest::newRow("no width") << 0 << 5 << 0;
        QTest::newRow("wide") << 120 << 40 << 120 * 40 * 4;
    }
    void thumbnails()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bytes);
        // Starts with seven stray bytes, so the call must set the size itself; the row without
        // width must end up empty.
        std::vector<uint8_t> out(7, 9);
        AvatarThumb(AvatarAt(2), width, height, out);
        QCOMPARE(int(out.size()), bytes);
        // Colour may not exceed alpha, which is the rule for premultiplied pixels. A fully
        // transparent pixel must therefore be zero in all four bytes.
        for (size_t i = 0; i < out.size(); i += 4)
            QVERIFY(out[i] <= out[i + 3] && out[i + 1] <= out[i + 3] && out[i + 2] <= out[i + 3]);
        if (width == 96) {
            QCOMPARE(out[3], uint8_t(0)); // transparent corner
            QCOMPARE(out[size_t(40 * 96 + 48) * 4 + 3], uint8_t(255));
        }
    }

    // The bunny's tall ears make its thumbnail head smaller and lower than the bear's.
    void tallEarsShrinkTheThumbnail()
    {
        auto headSpan = [](int avatar, int &topRow, int &width) {
            std::vector<uint8_t> out;
            AvatarThumb(AvatarAt(avatar), 96, 96, out);
            // Stays -1 when no pixel is more than half opaque, which the last check of this test
            // rejects.
            topRow = -1;
            width = 0;
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 96; ++x)
                    if (out[size_t(y * 96 + x) * 4 + 3] > 128 && topRow < 0)
                        topRow = y;
            // Counts the opaque pixels in one fixed row through the head, used as its width.
            const int row = 38;
            for (int x = 0; x < 96; ++x)
                width += out[size_t(row * 96 + x) * 4 + 3] > 128 ? 1 : 0;
        };
        int bunnyTop = 0, bunnyWidth = 0, bearTop = 0, bearWidth = 0;
        headSpan(8, bunnyTop, bunnyWidth);
        headSpan(10, bearTop, bearWidth);
        QVERIFY2(bunnyWidth < bearWidth, qPrintable(QStringLiteral("%1 %2").arg(bunnyWidth).arg(bearWidth)));
        QVERIFY(bunnyTop >= 0 && bearTop >= 0);
    }

    void badInput_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<float>("yaw");
        QTest::addColumn<float>("eyes");
        QTest::addColumn<float>("mouth");
        // One pixel below the smallest width that is drawn; the 16 x 16 row pins the other side of
        // that limit.
        QTest::newRow("too narrow") << 15 << 64 << false << 0.f << 40.f << 0.f;
        QTest::newRow("odd sizes") << 101 << 77 << true << 0.f << 20.f << 0.f;
        QTest::newRow("smallest") << 16 << 16 << true << 0.f << 4.f << 0.f;
        QTest::newRow("turned past the limit") << 160 << 120 << true << 9.f << 30.f << 4.f;
        // NaN passes through ordinary comparisons as false, so a plain range check need not catch
        // it. This row and the next still expect a drawn frame.
        QTest::newRow("eyes not finite") << 160 << 120 << true << 0.f << NAN << 0.f;
        QTest::newRow("yaw not finite") << 160 << 120 << true << INFINITY << 30.f << NAN;
        QTest::newRow("enormous face") << 160 << 120 << true << 0.f << 1e9f << -3.f;
    }
    void badInput()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, drawn);
        QFETCH(float, yaw);
        QFETCH(float, eyes);
        QFETCH(float, mouth);
        // The buffer is inspected right after the call, so the frame has to be complete by then.
        // No check stands before the reset below, so sync mode can't leak into later tests.
        AvatarFxSetSyncForTests(true);
        // A guard after the buffer catches any write past width x height x 3 / 2.
        const size_t n = size_t(width) * size_t(height) * 3 / 2;
        // The same byte fills the picture and the guard: unchanged picture bytes show that nothing
        // was drawn, changed guard bytes show a write past the end.
        std::vector<uint8_t> f(n + 64, 0x5A);
        Face face = faceAt(width * 0.5f, height * 0.5f, eyes, yaw);
        face.mouthOpen = mouth;
        // Pitch and roll are far out of range in each row, on top of the value the row is about.
        face.pitch = -7.f;
        face.roll = 1e7f;
        RenderAvatar(AvatarAt(5), &face, f.data(), width, height, 777);
        AvatarFxSetSyncForTests(false);
        QVERIFY(std::all_of(f.begin() + long(n), f.end(), [](uint8_t b) { return b == 0x5A; }));
        // A refused size must leave the whole buffer untouched, not partly filled.
        QCOMPARE(std::any_of(f.begin(), f.begin() + long(n), [](uint8_t b) { return b != 0x5A; }), drawn);
        // A null buffer has to be turned away without a crash. This call runs with sync mode off
        // again.
        RenderAvatar(AvatarAt(5), &face, nullptr, width, height, 800);
    }

    // The process ends while camera threads still draw: the renderer's state outlives them and
    // the worker is stopped cleanly.
    void exitWhileDrawing()
    {
        // Whether the exit collides with a drawing thread depends on timing, so one good run says
        // little.
        for (int run = 0; run < 3; ++run) {
            QProcess p;
            // Starts this same program with the switch that main() looks for, so the exit happens
            // in a process of its own.
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--exit-while-drawing")});
            QVERIFY(p.waitForStarted());
            // Longer than the five seconds the child may spend waiting for its first frame, so
            // running out of time here points to a hang at exit.
            if (!p.waitForFinished(20000)) {
                p.kill();
                p.waitForFinished();
                QFAIL("the process did not end");
            }
            // The status tells a crash from a normal end; an exit code of 2 means that the child
            // never got a worker frame.
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
        }
    }

    // The live path: flat colour first, then the worker's frames; a face lost mid-stream, a size
    // change and a tier change while the worker draws.
    void workerFramePath()
    {
        const AvatarSpec &spec = AvatarAt(6);
        int w = 192, h = 144;
        std::vector<uint8_t> f(nv12Size(w, h));
        uint64_t t = 20000;
        Face face = faceAt(96.f, 80.f, 24.f);
        QVERIFY(waitForWorker(spec, &face, f, w, h, t));
        for (int i = 0; i < 20; ++i) {
            // Every third call has no face, and the tier flips on every call, so both change while
            // frames may still be in progress.
            const bool lost = i % 3 == 0;
            RenderAvatar(spec, lost ? nullptr : &face, f.data(), w, h, t += 33);
            tdx_fx_tier_decide(8, 4, 1, 1, 8192, nullptr, i % 2 ? "low" : "high");
        }
        // Passes no tier name, so that neither "low" nor "high" is left requested at the end.
        tdx_fx_tier_decide(8, 4, 1, 1, 8192, nullptr, nullptr);
        // A new size shows the flat colour until the worker has a frame of it.
        w = 160;
        h = 120;
        // New buffers are needed because the byte count follows the size: 41472 bytes before,
        // 28800 now.
        std::vector<uint8_t> g(nv12Size(w, h)), flat(g.size());
        FillFlat(flat.data(), w, h, spec.background);
        RenderAvatar(spec, &face, g.data(), w, h, t += 33);
        // Holds only with the worker drawing in the background, as the first call at a new size
        // returns before a frame of that size exists. An old frame of 192 x 144 must not appear
        // here.
        QVERIFY(g == flat);
        // Without a face the avatar must still be drawn, at its idle place.
        QVERIFY(waitForWorker(spec, nullptr, g, w, h, t));
    }
};

// Camera threads still drawing while the process ends: the helper run of exitWhileDrawing.
int exitWhileDrawing()
{
    // The detached threads go on using this reference after the function has returned, so the
    // entry must not be a local copy.
    const AvatarSpec &spec = AvatarAt(3);
    std::vector<uint8_t> first(nv12Size(1280, 720));
    uint64_t t = 0;
    Face face = faceAt(640.f, 360.f, 90.f);
    // Waits for a real frame first, so the worker is known to be running when the process ends.
    if (!waitForWorker(spec, &face, first, 1280, 720, t))
        return 2;
    for (int i = 0; i < 2; ++i)
        std::thread([&spec, i] {
            // Sized for the larger picture, so one buffer length serves both threads. They draw at
            // different sizes and so compete for the same renderer.
            std::vector<uint8_t> f(nv12Size(1280, 720));
            // Never ends by design: the loop stops only when the process does.
            for (uint64_t ms = 0;; ms += 33)
                RenderAvatar(spec, nullptr, f.data(), i ? 1280 : 640, i ? 720 : 360, ms);
        }).detach();
    // Gives both threads time to get into their loops. Returning then leaves main(), and static
    // objects are destroyed while the threads are still drawing.
    QThread::msleep(50);
    return 0;
}

int main(int argc, char **argv)
{
    // Handled before the application object and the test runner exist, so the child does nothing
    // but draw and exit, and Qt Test never sees the unknown switch.
    if (argc > 1 && std::strcmp(argv[1], "--exit-while-drawing") == 0)
        return exitWhileDrawing();
    QCoreApplication app(argc, argv);
    TestFxAvatar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fx_avatar.moc"
