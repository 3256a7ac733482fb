// The frame overlays when memory or threads run out: a failed art build leaves the picture as it
// was and is not retried for that frame and size, and a builder thread that cannot start hands
// the Low tier over to the camera thread for good. A process of its own: that hand-over lasts
// for the rest of the run.
#include "FramesCheck.h"
#include "FxArt.h"
#include "FxLib.h"
#include "Frames/FramesFx.h"
#include "SampleFace.h"

#include <QDeadlineTimer>
#include <QTest>

#include <string>
#include <vector>

using namespace tandro::fx;

namespace {

size_t Bytes(int w, int h)
{
    return size_t(w) * size_t(h) * 3 / 2;
}

std::vector<uint8_t> Picture(int w, int h)
{
    std::vector<uint8_t> f(Bytes(w, h));
    if (tdx_fx_sample_face(f.data(), w, h) != 1)
        f.clear();
    return f;
}

// The worker logs its failure after it has gone idle: wait for the line itself.
bool LoggedOnce(const std::string &text)
{
    int n = 0;
    QDeadlineTimer deadline(20000);
    while ((n += LogCount(text)) == 0 && !deadline.hasExpired())
        QTest::qWait(5);
    return n == 1;
}

// Renders one camera frame of the overlay on a fresh copy of the picture.
std::vector<uint8_t> Shown(int index, const std::vector<uint8_t> &picture, int w, int h, uint64_t timeMs)
{
    std::vector<uint8_t> f = picture;
    RenderFrame(index, f.data(), w, h, timeMs);
    return f;
}

constexpr const char *kOutOfMemory = "frames: low tier - the frame could not be built (out of memory), it stays off";
constexpr const char *kNoThread = "frames: low tier - no worker thread, frames are built on the camera thread";

} // namespace

class TestFxFramesFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        frm::SetFaultsForTests(-1, false);
        SetTier("high");
        LogCount("");
    }
    void cleanup()
    {
        QVERIFY(frm::LowIdleForTests(60000));
        frm::SetFaultsForTests(-1, false);
        SetTier("high");
    }

    // On the camera thread a failed build draws nothing, and nothing more for that frame and
    // size (not even phases built before); another size or frame builds afresh.
    void cameraThreadOutOfMemory_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("buildsBefore");
        QTest::addColumn<qulonglong>("failingAt");
        QTest::newRow("film, its only phase") << 1 << 0 << 0ull;
        QTest::newRow("marquee, its second phase") << 4 << 1 << 140ull;
        QTest::newRow("neon, a flicker phase") << 9 << 1 << 1540ull;
    }
    void cameraThreadOutOfMemory()
    {
        QFETCH(int, index);
        QFETCH(int, buildsBefore);
        QFETCH(qulonglong, failingAt);
        constexpr int w = 320, h = 180;
        const std::vector<uint8_t> face = Picture(w, h), small = Picture(w / 2, h / 2);
        QVERIFY(!face.empty() && !small.empty());
        RenderFrame(0, std::vector<uint8_t>(face).data(), w, h, 0); // another frame's art in the cache

        frm::SetFaultsForTests(buildsBefore, false);
        if (failingAt > 0)
            QVERIFY(Shown(index, face, w, h, 0) == Reference(index, face, w, h, 0));
        QVERIFY(Shown(index, face, w, h, failingAt) == face);
        frm::SetFaultsForTests(-1, false);
        QVERIFY(Shown(index, face, w, h, failingAt) == face);
        QVERIFY(Shown(index, face, w, h, 0) == face);

        QVERIFY(Shown(index, small, w / 2, h / 2, failingAt) == Reference(index, small, w / 2, h / 2, failingAt));
        QVERIFY(Shown(index, face, w, h, failingAt) == Reference(index, face, w, h, failingAt));
    }

    // On the Low tier the worker builds every phase before any shows; if one fails, the frame
    // stays off for that combination, the failure is logged once, and only asking for something
    // else builds again. The failed combination is not retried while it is the last failure.
    void lowTierOutOfMemory_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("buildsBefore");
        QTest::newRow("curtains, the only phase") << 2 << 0;
        QTest::newRow("marquee, the fourth of six phases") << 4 << 3;
    }
    void lowTierOutOfMemory()
    {
        QFETCH(int, index);
        QFETCH(int, buildsBefore);
        constexpr int w = 320, h = 180;
        const std::vector<uint8_t> face = Picture(w, h);
        QVERIFY(!face.empty());
        SetTier("low");
        // A finished build of another frame stays current through the failure but is not shown.
        QVERIFY(Shown(8, face, w, h, 0) == face);
        QVERIFY(frm::LowIdleForTests(60000));
        QVERIFY(Shown(8, face, w, h, 0) == Reference(8, face, w, h, 0));

        frm::SetFaultsForTests(buildsBefore, false);
        QVERIFY(Shown(index, face, w, h, 0) == face);
        QVERIFY(frm::LowIdleForTests(60000));
        frm::SetFaultsForTests(-1, false);
        QVERIFY(LoggedOnce(kOutOfMemory));
        for (int k = 0; k < 3; ++k) {
            QVERIFY(Shown(index, face, w, h, 0) == face);
            QVERIFY(frm::LowIdleForTests(60000));
        }
        QCOMPARE(LogCount(kOutOfMemory), 0);

        // Another frame builds and shows; coming back does not retry the failed one.
        QVERIFY(Shown(7, face, w, h, 0) == face);
        QVERIFY(frm::LowIdleForTests(60000));
        QVERIFY(Shown(7, face, w, h, 0) == Reference(7, face, w, h, 0));
        QVERIFY(Shown(index, face, w, h, 0) == face);
        QVERIFY(frm::LowIdleForTests(60000));
        QVERIFY(Shown(index, face, w, h, 0) == face);

        // A later failure of another size replaces the remembered one: the first is built again.
        const std::vector<uint8_t> small = Picture(w / 2, h / 2);
        frm::SetFaultsForTests(0, false);
        QVERIFY(Shown(index, small, w / 2, h / 2, 0) == small);
        QVERIFY(frm::LowIdleForTests(60000));
        frm::SetFaultsForTests(-1, false);
        QVERIFY(LoggedOnce(kOutOfMemory));
        QVERIFY(Shown(index, face, w, h, 0) == face);
        QVERIFY(frm::LowIdleForTests(60000));
        QVERIFY(Shown(index, face, w, h, 0) == Reference(index, face, w, h, 0));
    }

    // Last: a builder thread that cannot start moves the Low tier to the camera thread, which
    // draws this very frame and every later one, and says so once.
    void lowTierWithoutThreads()
    {
        constexpr int w = 320, h = 180;
        const std::vector<uint8_t> face = Picture(w, h);
        QVERIFY(!face.empty());
        SetTier("low");
        frm::SetFaultsForTests(-1, true);
        QVERIFY(Shown(5, face, w, h, 0) == Reference(5, face, w, h, 0));
        QVERIFY(frm::LowIdleForTests(0));
        frm::SetFaultsForTests(-1, false);
        QCOMPARE(LogCount(kNoThread), 1);
        QVERIFY(Shown(3, face, w, h, 0) == Reference(3, face, w, h, 0));
        QVERIFY(Shown(4, face, w, h, 840) == Reference(4, face, w, h, 840));
        QCOMPARE(LogCount(kNoThread), 0);
        // The camera thread's own failure handling applies from now on.
        frm::SetFaultsForTests(0, false);
        QVERIFY(Shown(6, face, w, h, 0) == face);
        QCOMPARE(LogCount(kOutOfMemory), 0);
    }
};

QTEST_GUILESS_MAIN(TestFxFramesFaults)
#include "tst_fx_frames_faults.moc"
