/*
 * Tests how the camera's send plan is chosen and how it steps down when the encoder falls behind.
 * The early tests call the pure functions directly: tier and step to plan, plan to publish options
 * and log line, capture size under a line cap. The later ones build a Machine, which ties a real
 * MtSendPlan to a scripted host and scripted CPU counters, and feed it five-second samples. What
 * the plan does comes back as the host's event list, the step count and the captured log lines.
 * Environment switches and the settings store are shared by the whole process, so init clears them
 * before each row.
 */
#include "LogTail.h"
#include "MtS56.h"
#include "MtSend.h"
#include "MtSendPlan.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "fake/FakeHostStats.h"

#include <QTest>

using namespace tandro::room;

namespace {

// The meeting as the plan sees it. Tests write the public fields to set the scene, and the plan's
// calls back into the host are noted in events in the order they arrive, so a test can compare a
// whole republish as one list.
class FakePlanHost : public MtSendPlanHost
{
public:
    bool room = true;
    int secs = 0;
    bool cam = true;
    bool busy = false;
    bool host = false;
    // Empty means the room has no statistics to give; the read is still counted in statsReads.
    std::optional<TrackStatistics> stats;
    int statsReads = 0;
    // When set, publishCamera fails with this text; otherwise it succeeds.
    std::optional<QString> publishError;
    // Stays false throughout these tests, so after a failed publish the host reports that no
    // camera is running.
    bool enabledAfterFailure = false;
    // Set by Machine once the plan exists. publishCamera follows it without a null check, so a
    // host used on its own must not publish.
    MtSendPlan *plan = nullptr;
    QStringList events;

    bool inRoom() const override { return room; }
    int clock() const override { return secs; }
    bool camOn() const override { return cam; }
    void setCamOn(bool on) override
    {
        // The flag really changes as well as being logged, because camOn() must give the new value
        // to the plan's next question.
        cam = on;
        events << QStringLiteral("cam %1").arg(on ? "on" : "off");
    }
    bool busyAv() const override { return busy; }
    void setBusyAv(bool b) override
    {
        busy = b;
        events << QStringLiteral("busy %1").arg(b ? "on" : "off");
    }
    bool isHost() const override { return host; }
    std::optional<TrackStatistics> cameraStatistics() const override
    {
        // The interface makes this read const, but the count is how tests prove whether the plan
        // sampled at all. The cast is sound since each host here is a non-const member of a
        // Machine.
        ++const_cast<FakePlanHost *>(this)->statsReads;
        return stats;
    }
    QCoro::Task<> unpublishCamera() override
    {
        // The body has no co_await, so nothing suspends here and the event is in the list before
        // the caller goes on.
        events << QStringLiteral("unpublish");
        co_return;
    }
    QCoro::Task<RoomResult<void>> publishCamera() override
    {
        // Asks the plan for the size and rate at the moment of publishing. The event thus shows
        // whether the new step was already in force: 640x360@24 after Mid's first step, where
        // 1280x720@30 would mean the old plan was still used.
        const auto size = plan->captureSize();
        events << QStringLiteral("publish %1x%2@%3").arg(size.width).arg(size.height).arg(plan->captureFps());
        // The attempt is logged before it fails, so the failing row in republishes still has its
        // publish event.
        if (publishError)
            co_return roomError(RoomErrorKind::DeviceNotFound, *publishError);
        co_return RoomResult<void>{};
    }
    bool cameraEnabled() const override { return enabledAfterFailure; }
    void rebuildTiles() override { events << QStringLiteral("rebuild"); }
};

// The outbound camera layers as the room client reports them: "fps reason" for the top layer,
// with a quarter layer beside it; "-" for no statistics at all.
std::optional<TrackStatistics> statsFor(const QString &sample)
{
    // A lone dash gives an empty optional, which is different from statistics that report 0 fps.
    if (sample == QLatin1String("-"))
        return std::nullopt;
    // The quarter layer runs at a steady 15 fps and stands first in the list. Code that took the
    // first entry instead of the largest layer would read 15 whatever the sample says, and the
    // "22.0 of 30" log lines would not match.
    TrackStatistics s;
    OutboundRtpStats q;
    q.frameWidth = 320;
    q.frameHeight = 180;
    q.framesPerSecond = 15;
    OutboundRtpStats top;
    top.frameWidth = 1280;
    top.frameHeight = 720;
    top.framesPerSecond = sample.section(' ', 0, 0).toDouble();
    // Takes the second word only, so in "22 none busy" the reason is "none" and the third word is
    // left for fiveSeconds.
    top.qualityLimitationReason = sample.section(' ', 1, 1);
    s.outboundRtp = {q, top};
    return s;
}

// One computer in a meeting: scripted CPU counters, scripted host and the plan under test, wired
// together. Tests set the environment and the settings before they build it.
struct Machine
{
    FakeHostStats cpu;
    FakePlanHost host;
    // Declared last so that it is destroyed first, while the host and the CPU counters it works
    // with are still alive.
    std::unique_ptr<MtSendPlan> plan;

    Machine(MtPerfTierKind tier, int cores = 8)
    {
        // A reading of zeros, not an empty one: fiveSeconds adds to the value inside the optional
        // and needs it to be there.
        cpu.times = CpuTimes{0, 0, 0};
        plan = std::make_unique<MtSendPlan>(host, tier, cores, SettingsStore::shared(), cpu);
        // Closes the circle between host and plan; it has to come before the first tick, since a
        // tick can lead to publishCamera.
        host.plan = plan.get();
    }

    // Five seconds of the meeting with these statistics; "busy" in the sample makes the
    // machine 95 % busy over them, else 20 %.
    void fiveSeconds(const QString &sample)
    {
        // Set once for all five ticks. The plan reads it on one of them, which is why stepDown
        // expects as many reads as samples.
        host.stats = statsFor(sample);
        for (int i = 0; i < 5; ++i) {
            // The clock and the counters move before the tick, so the plan sees a full second gone
            // by. Over five ticks the total grows by 500 and busy by 475 or 100, which is 95 % or
            // 20 %.
            ++host.secs;
            CpuTimes &t = *cpu.times;
            t.total += 100;
            t.busy += sample.contains(QLatin1String("busy")) ? 95 : 20;
            plan->sendStatsTick();
            // Gives queued work its turn, so that a republish started by this tick can go on
            // before the next second begins.
            QCoreApplication::processEvents();
        }
    }
};

// Keeps the plan's own lines and drops the rest, such as the "camera: " lines a publish may add,
// so the step-down rows list only what the watch decided.
QStringList videoLines(const LogTail &log)
{
    QStringList out;
    for (const QString &l : log.lines())
        if (l.startsWith(QLatin1String("video: ")))
            out << l;
    return out;
}

} // namespace

class TestSendPlan : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row, not just every function. Several tests set these
    // variables or video.hd and do not put them back, so without it a row such as "unset" in
    // sendTier would inherit the value of the row before.
    void init()
    {
        qunsetenv("TANDRO_WEAK_OFF");
        qunsetenv("TANDRO_SEND_TIER_OFF");
        qunsetenv("TANDRO_S54_OFF");
        SettingsStore::shared().remove(QStringLiteral("video.hd"));
    }

    // The step is clamped at both ends: Mid takes -3 as 0, weak Mid takes 9 as 2, and Low takes 4
    // as 1. Low begins where ordinary Mid stands after one step ("1 24 1 0 0 0"), so it has one
    // step fewer to give. Weak changes the plan for Mid only; High ignores both step and weak.
    void planCamTier_data()
    {
        QTest::addColumn<MtSendTier>("tier");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("weak");
        QTest::addColumn<QString>("plan"); // reduced fps level weak single maxLines

        const auto H = MtSendTier::High, M = MtSendTier::Mid, L = MtSendTier::Low;
        QTest::newRow("high") << H << 0 << false << "0 30 0 0 0 0";
        QTest::newRow("high ignores steps and weak") << H << 5 << true << "0 30 0 0 0 0";
        // Weak Mid keeps its 480 line cap at each step and saves elsewhere: the first step cuts 24
        // fps to 15, the second keeps 15 and gives up simulcast. Its level is one above the step.
        QTest::newRow("mid weak 0") << M << 0 << true << "0 24 1 1 0 480";
        QTest::newRow("mid weak 1") << M << 1 << true << "0 15 2 1 0 480";
        QTest::newRow("mid weak 2") << M << 2 << true << "0 15 3 1 1 480";
        QTest::newRow("mid weak 9") << M << 9 << true << "0 15 3 1 1 480";
        QTest::newRow("mid 0") << M << 0 << false << "0 30 0 0 0 0";
        QTest::newRow("mid 1") << M << 1 << false << "1 24 1 0 0 0";
        QTest::newRow("mid 2") << M << 2 << false << "1 15 2 0 0 0";
        QTest::newRow("mid negative step") << M << -3 << false << "0 30 0 0 0 0";
        QTest::newRow("low 0 ignores weak") << L << 0 << true << "1 24 1 0 0 0";
        QTest::newRow("low 1") << L << 1 << false << "1 15 2 0 0 0";
        QTest::newRow("low 4") << L << 4 << false << "1 15 2 0 0 0";
    }

    // Packs the six fields into one string in the column's order, so a failure shows the whole
    // plan and not just the first field that differs.
    void planCamTier()
    {
        QFETCH(MtSendTier, tier);
        QFETCH(int, step);
        QFETCH(bool, weak);
        const MtCamTierPlan p = MtS56::planCamTier(tier, step, weak);
        QTEST(QStringLiteral("%1 %2 %3 %4 %5 %6")
                  .arg(int(p.reduced))
                  .arg(p.fps)
                  .arg(p.level)
                  .arg(int(p.weak))
                  .arg(int(p.singleLayer))
                  .arg(p.maxLines),
              "plan");
    }

    // The bitrate follows the size, and the host gets more for the same picture: 2500000 against
    // 1700000 at 720p. HD off or a reduced plan means a single layer. The tier goes only into the
    // log line, where the "send plan" tail appears for rows with a level above 0.
    void cameraPublish_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hdOff");
        QTest::addColumn<bool>("host");
        QTest::addColumn<MtCamTierPlan>("plan");
        QTest::addColumn<MtSendTier>("tier");
        QTest::addColumn<QString>("options"); // bitrate fps layers
        QTest::addColumn<QString>("line");

        const MtCamTierPlan full = MtS56::planCamTier(MtSendTier::High, 0, false);
        QTest::newRow("720p host")
            << QSize(1280, 720) << false << true << full << MtSendTier::High
            << "2500000 30 320x180@15/160000,640x360@20/450000"
            << "camera: publish 1280x720 VP8 simulcast (3 layers), max 2500 kbps @ 30 fps (host)";
        QTest::newRow("720p") << QSize(1280, 720) << false << false << full << MtSendTier::High
                              << "1700000 30 320x180@15/160000,640x360@20/450000"
                              << "camera: publish 1280x720 VP8 simulcast (3 layers), max 1700 kbps @ 30 fps";
        QTest::newRow("1080p host")
            << QSize(1920, 1080) << false << true << full << MtSendTier::High
            << "3500000 30 320x180@15/160000,640x360@20/450000"
            << "camera: publish 1920x1080 VP8 simulcast (3 layers), max 3500 kbps @ 30 fps (host)";
        QTest::newRow("mid one step")
            << QSize(640, 360) << false << false << MtS56::planCamTier(MtSendTier::Mid, 1, false) << MtSendTier::Mid
            << "750000 24 -"
            << "camera: publish 640x360 VP8 single layer (simulcast off), max 750 kbps @ 24 fps; "
               "send plan mid level 1";
        QTest::newRow("mid weak") << QSize(852, 480) << false << false << MtS56::planCamTier(MtSendTier::Mid, 0, true)
                                  << MtSendTier::Mid << "1000000 24 320x180@15/160000,640x360@20/450000"
                                  << "camera: publish 852x480 VP8 simulcast (2 layers), max 1000 kbps @ 24 fps; "
                                     "send plan mid level 1";
        QTest::newRow("mid weak two steps")
            << QSize(852, 480) << false << false << MtS56::planCamTier(MtSendTier::Mid, 2, true) << MtSendTier::Mid
            << "1000000 15 -"
            << "camera: publish 852x480 VP8 single layer (simulcast off), max 1000 kbps @ 15 fps; "
               "send plan mid level 3";
        QTest::newRow("hd off")
            << QSize(640, 360) << true << true << full << MtSendTier::High << "750000 30 -"
            << "camera: publish 640x360 VP8 single layer (simulcast off), max 750 kbps @ 30 fps (host)";
        QTest::newRow("hd off, larger capture")
            << QSize(1280, 720) << true << false << full << MtSendTier::High << "800000 30 -"
            << "camera: publish 1280x720 VP8 single layer (simulcast off), max 800 kbps @ 30 fps";
        // The options hold the same two lower layers here as for 720p, yet the line says 2 layers
        // and not 3. In these rows the line counts 2 at widths 480 and 852 and 3 from 960 up, so
        // its number is not the list length plus one.
        QTest::newRow("small, one layer simulcast")
            << QSize(480, 270) << false << false << full << MtSendTier::High
            << "700000 30 320x180@15/160000,640x360@20/450000"
            << "camera: publish 480x270 VP8 simulcast (2 layers), max 700 kbps @ 30 fps";
        QTest::newRow("tiny, no simulcast")
            << QSize(320, 240) << false << false << full << MtSendTier::High << "700000 30 -"
            << "camera: publish 320x240 VP8 single layer (simulcast off), max 700 kbps @ 30 fps";
        QTest::newRow("960x540") << QSize(960, 540) << false << false << full << MtSendTier::High
                                 << "1500000 30 320x180@15/160000,640x360@20/450000"
                                 << "camera: publish 960x540 VP8 simulcast (3 layers), max 1500 kbps @ 30 fps";
    }

    // Checks the options and the log line from the same inputs, so the text cannot drift away from
    // what is really asked of the encoder.
    void cameraPublish()
    {
        QFETCH(QSize, size);
        QFETCH(bool, hdOff);
        QFETCH(bool, host);
        QFETCH(MtCamTierPlan, plan);
        QFETCH(MtSendTier, tier);
        const VideoPublishOptions o = MtSend::cameraPublishOptions(size.width(), size.height(), hdOff, host, plan);
        QStringList layers;
        for (const VideoLayer &l : o.simulcastLayers)
            layers << QStringLiteral("%1x%2@%3/%4")
                          .arg(l.dimensions.width)
                          .arg(l.dimensions.height)
                          .arg(l.encoding.maxFps)
                          .arg(l.encoding.maxBitrate);
        // Must come first: the encoding is optional and is dereferenced below, and a failed
        // QVERIFY leaves the function.
        QVERIFY(o.encoding);
        // The flag and the list have to agree; a set flag with no layers, or layers with the flag
        // off, fails here.
        QCOMPARE(o.simulcast, !layers.isEmpty());
        QCOMPARE(o.preferredCodec, VideoCodec::Vp8);
        QVERIFY(!o.backupCodec && !o.screenShareEncoding);
        QCOMPARE(o.degradation, DegradationPreference::MaintainResolution);
        QTEST(QStringLiteral("%1 %2 %3")
                  .arg(o.encoding->maxBitrate)
                  .arg(o.encoding->maxFps)
                  .arg(layers.isEmpty() ? QStringLiteral("-") : layers.join(',')),
              "options");
        QTEST(MtSend::cameraLine(size.width(), size.height(), hdOff, host, plan, tier), "line");
    }

    // The cap applies to the shorter side, so portrait 720x1280 becomes 480x852. The other side is
    // scaled and brought down to an even number: 1280 * 480 / 720 = 853.3, giving 852. The leading
    // 0 or 1 says whether reopening the camera is worthwhile; where it is 0, the output size comes
    // back as it went in.
    void weakCaptureSize_data()
    {
        QTest::addColumn<QList<int>>("args"); // nativeW nativeH outW outH maxLines
        QTest::addColumn<QString>("result");
        QTest::newRow("720p to 480 lines") << QList<int>{0, 0, 1280, 720, 480} << "1 852x480";
        QTest::newRow("cap above the size") << QList<int>{0, 0, 1280, 720, 720} << "0 1280x720";
        QTest::newRow("no output width") << QList<int>{0, 0, 0, 720, 480} << "0 0x720";
        QTest::newRow("native size wins") << QList<int>{1920, 1080, 1280, 720, 480} << "1 852x480";
        // A cap of 0 means no cap, so nothing is scaled and the odd sides stay as they are.
        QTest::newRow("odd sides made even") << QList<int>{0, 0, 1281, 721, 0} << "0 1281x721";
        // 700 lines would save under 3 % on each side, too little to reopen the camera for.
        QTest::newRow("barely smaller is not worth it") << QList<int>{0, 0, 1280, 720, 700} << "0 1280x720";
        QTest::newRow("portrait") << QList<int>{0, 0, 720, 1280, 480} << "1 480x852";
        QTest::newRow("collapses below 2") << QList<int>{0, 0, 1000, 1, 1} << "0 1000x1";
    }

    void weakCaptureSize()
    {
        QFETCH(QList<int>, args);
        const auto r = MtS56::weakCaptureSize(args[0], args[1], args[2], args[3], args[4]);
        QTEST(QStringLiteral("%1 %2x%3").arg(int(r.reopen)).arg(r.w).arg(r.h), "result");
    }

    // Samples "fps limit"; the answers of feed, one character each ("." false, "T" true, "S" true from slowRun).
    void cpuWatch_data()
    {
        QTest::addColumn<QStringList>("samples");
        QTest::addColumn<double>("captureFps");
        QTest::addColumn<QString>("answers");
        // The first two samples are warm-up. A CPU limit with a moderate shortfall then needs
        // three in a row, so the answer comes on the fifth.
        QTest::newRow("cpu 22 of 30") << QStringList(6, "22 cpu") << 0.0 << "....T.";
        // 12 of 30 is far below the plan, and after the warm-up two samples in a row are enough.
        // That makes it the fourth, marked S.
        QTest::newRow("cpu 12 of 30") << QStringList(4, "12 cpu") << 0.0 << "...S";
        // Firing clears the run but not the warm-up, so the next answer needs only two more
        // samples and comes on the sixth.
        QTest::newRow("none 12 of 30") << QStringList(6, "12 none") << 0.0 << "...S.S";
        QTest::newRow("bandwidth never") << QStringList(8, "5 bandwidth") << 0.0 << "........";
        QTest::newRow("other never") << QStringList(8, "5 other") << 0.0 << "........";
        // Invalid samples use up the warm-up although they add nothing to a run, so the two valid
        // ones that follow are enough.
        QTest::newRow("invalid never, warm counts")
            << QStringList{"x", "x", "x", "12 none", "12 none"} << 0.0 << "....S";
        // Samples three and four make a run of two, the 30 fps sample clears it, and the last
        // three build a new run that fires on the eighth.
        QTest::newRow("a good sample breaks the run")
            << QStringList{"22 cpu", "22 cpu", "22 cpu", "22 cpu", "30 cpu", "22 cpu", "22 cpu", "22 cpu"} << 0.0
            << ".......T";
        QTest::newRow("zero fps counts for nothing") << QStringList(5, "0 cpu") << 0.0 << ".....";
        // The camera itself delivers only 16 fps, so 12 is 75 % of what the encoder could get and
        // is not blamed on it. At 20 fps, in the next row, 12 is 60 % and does count.
        QTest::newRow("capture rate also far above") << QStringList(4, "12 none") << 16.0 << "....";
        QTest::newRow("capture rate far above too") << QStringList(4, "12 none") << 20.0 << "...S";
    }

    // One watch lives through the whole row, since its warm-up and runs carry over from sample to
    // sample.
    void cpuWatch()
    {
        QFETCH(QStringList, samples);
        QFETCH(double, captureFps);
        MtCpuWatch w;
        QString answers;
        for (const QString &s : samples) {
            const QString reason = s.section(' ', 1, 1);
            // Any other word, and a missing one as with "x", falls through to None.
            const MtSendLimit limit = reason == "cpu"         ? MtSendLimit::Cpu
                                      : reason == "bandwidth" ? MtSendLimit::Bandwidth
                                      : reason == "other"     ? MtSendLimit::Other
                                                              : MtSendLimit::None;
            const bool fired = w.feed(s != "x", limit, s.section(' ', 0, 0).toDouble(), 30, captureFps);
            // lastSlow tells which run led to the answer, so it is read straight after the feed
            // that fired.
            answers += fired ? (w.lastSlow ? 'S' : 'T') : '.';
            // A limit from the network must also wipe what had been counted, not merely hold the
            // answer back; otherwise slow samples on either side of it would add up.
            if (reason == "bandwidth" || reason == "other")
                QVERIFY(w.run == 0 && w.slowRun == 0);
        }
        QTEST(answers, "answers");
    }

    // What decides is whether the value begins with "1": "10" and "1yes" switch the tiers off and
    // give High, while "0" and "true" leave Mid in place.
    void sendTier_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<MtSendTier>("tier");
        QTest::newRow("unset") << QByteArray() << MtSendTier::Mid;
        QTest::newRow("1") << QByteArray("1") << MtSendTier::High;
        QTest::newRow("10") << QByteArray("10") << MtSendTier::High;
        QTest::newRow("1yes") << QByteArray("1yes") << MtSendTier::High;
        QTest::newRow("0") << QByteArray("0") << MtSendTier::Mid;
        QTest::newRow("true") << QByteArray("true") << MtSendTier::Mid;
        QTest::newRow("empty") << QByteArray("") << MtSendTier::Mid;
    }

    void sendTier()
    {
        QFETCH(QByteArray, env);
        // A null array leaves the variable unset, which is a different case from setting it to an
        // empty value.
        if (!env.isNull())
            qputenv("TANDRO_SEND_TIER_OFF", env);
        QTEST(MtSend::tierFrom(MtPerfTierKind::Mid), "tier");
        // The switch must lift a Low machine to High as well, and without it Low must never come
        // out as High.
        QCOMPARE(MtSend::tierFrom(MtPerfTierKind::Low) == MtSendTier::High, env.startsWith('1'));
    }

    // The camera's capture and publication for a machine, after a number of steps.
    void cameraNow_data()
    {
        QTest::addColumn<MtPerfTierKind>("perf");
        QTest::addColumn<int>("cores");
        QTest::addColumn<QByteArray>("weakOff");
        QTest::addColumn<bool>("hd");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("camera"); // capture, fps, bitrate, simulcast

        // Mid with one or two cores counts as weak and captures 852x480; with four cores it starts
        // at the full 1280x720. TANDRO_WEAK_OFF set to "1" takes that away, set to "0" it does
        // not. HD off wins over the weak size and gives 640x360.
        const auto M = MtPerfTierKind::Mid;
        QTest::newRow("two cores, mid") << M << 2 << QByteArray() << true << 0 << "852x480 24 1000000 1";
        QTest::newRow("two cores, mid, two steps") << M << 2 << QByteArray() << true << 2 << "852x480 15 1000000 0";
        QTest::newRow("one core, mid") << M << 1 << QByteArray() << true << 0 << "852x480 24 1000000 1";
        QTest::newRow("two cores, weak off") << M << 2 << QByteArray("1") << true << 0 << "1280x720 30 1700000 1";
        QTest::newRow("two cores, weak off 0") << M << 2 << QByteArray("0") << true << 0 << "852x480 24 1000000 1";
        QTest::newRow("four cores, mid") << M << 4 << QByteArray() << true << 0 << "1280x720 30 1700000 1";
        QTest::newRow("four cores, mid, one step") << M << 4 << QByteArray() << true << 1 << "640x360 24 750000 0";
        QTest::newRow("two cores, high") << MtPerfTierKind::High << 2 << QByteArray() << true << 0
                                         << "1280x720 30 1700000 1";
        QTest::newRow("hd off, high") << MtPerfTierKind::High << 8 << QByteArray() << false << 0
                                      << "640x360 30 750000 0";
        QTest::newRow("hd off, two cores mid") << M << 2 << QByteArray() << false << 0 << "640x360 24 750000 0";
        QTest::newRow("low") << MtPerfTierKind::Low << 8 << QByteArray() << true << 0 << "640x360 24 750000 0";
        QTest::newRow("low, one step") << MtPerfTierKind::Low << 8 << QByteArray() << true << 1
                                       << "640x360 15 750000 0";
    }

    void cameraNow()
    {
        QFETCH(MtPerfTierKind, perf);
        QFETCH(int, cores);
        QFETCH(QByteArray, weakOff);
        QFETCH(bool, hd);
        QFETCH(int, steps);
        if (!weakOff.isNull())
            qputenv("TANDRO_WEAK_OFF", weakOff);
        SettingsStore::shared().set(QStringLiteral("video.hd"), QJsonValue(hd));
        Machine m(perf, cores);
        // Steps are reached the real way, by slow samples: 10 fps is far below both 30 and 24. The
        // limit of 20 rounds keeps a plan that never steps from hanging the test, and the
        // comparison after the loop then reports it.
        for (int i = 0; i < 20 && m.plan->cpuStep() < steps; ++i)
            m.fiveSeconds(QStringLiteral("10 none"));
        QCOMPARE(m.plan->cpuStep(), steps);
        const auto size = m.plan->captureSize();
        const auto o = m.plan->cameraPublishOptionsNow();
        QTEST(QStringLiteral("%1x%2 %3 %4 %5")
                  .arg(size.width)
                  .arg(size.height)
                  .arg(m.plan->captureFps())
                  .arg(o.encoding->maxBitrate)
                  .arg(int(o.simulcast)),
              "camera");
    }

    // Five-second samples of the top camera layer and what the step-down made of them.
    void stepDown_data()
    {
        QTest::addColumn<MtPerfTierKind>("perf");
        QTest::addColumn<QStringList>("samples");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("lines");

        // The seconds in the expected lines are the length of the run without the warm-up: five
        // samples at 22 fps are two of warm-up and three that count, so 15 s; the far slower ones
        // fire after 10 s.
        const auto M = MtPerfTierKind::Mid;
        const QString steps1 = "video: the camera steps down to 24 fps (send plan mid, step 1 of 2)";
        QTest::newRow("cpu at 22 of 30") << M << QStringList(5, "22 cpu") << 1
                                         << QStringList{"video: CPU step-down - the top layer ran at 22.0 of 30 fps "
                                                        "for 15 s (limit cpu)",
                                                        steps1};
        QTest::newRow("cpu at 20 of 30 fires sooner")
            << M << QStringList(4, "20 cpu") << 1
            << QStringList{"video: CPU step-down - the top layer ran at 20.0 of 30 fps for 10 s (limit cpu)", steps1};
        QTest::newRow("no limit at 10 of 30")
            << M << QStringList(4, "10 none") << 1
            << QStringList{"video: CPU step-down - the top layer ran at 10.0 of 30 fps for 10 s (limit none)", steps1};
        QTest::newRow("bandwidth never steps") << M << QStringList(8, "5 bandwidth") << 0 << QStringList();
        QTest::newRow("not far enough without a limit") << M << QStringList(8, "22 none") << 0 << QStringList();
        // The same 22 fps without a limit does nothing on an idle machine, as the row above shows.
        // With the machine 95 % busy the sample is treated as limited by the CPU.
        QTest::newRow("a busy machine names the cpu")
            << M << QStringList(5, "22 none busy") << 1
            << QStringList{"video: CPU step-down - the top layer ran at 22.0 of 30 fps for 15 s (limit cpu)", steps1};
        // Four valid samples are two of warm-up and a run of two, one short of firing. Had the two
        // missing ones counted as warm-up, the run would have been four and the camera would have
        // stepped down.
        QTest::newRow("missing statistics are skipped, not warm-up")
            << M << (QStringList{"-", "-"} << QStringList(4, "22 cpu")) << 0 << QStringList();
        QTest::newRow("an idle machine never steps back up")
            << M << (QStringList(4, "10 none") << QStringList(10, "30 none")) << 1
            << QStringList{"video: CPU step-down - the top layer ran at 10.0 of 30 fps for 10 s (limit none)", steps1};
        // After the first step the shortfall is measured against the new plan, hence "10.0 of 24
        // fps". Once the last step is taken, the closing line comes once, although the samples
        // stay slow to the end.
        QTest::newRow("mid takes two steps, then nothing lower")
            << M << QStringList(12, "10 none") << 2
            << QStringList{
                   "video: CPU step-down - the top layer ran at 10.0 of 30 fps for 10 s (limit none)", steps1,
                   "video: CPU step-down - the top layer ran at 10.0 of 24 fps for 10 s (limit none)",
                   "video: the camera steps down to 15 fps (send plan mid, step 2 of 2)",
                   "video: the encoder is still short of CPU on the lowest send plan - nothing lower to step to"};
        QTest::newRow("low: one step, then one line")
            << MtPerfTierKind::Low << QStringList(12, "5 none") << 1
            << QStringList{
                   "video: CPU step-down - the top layer ran at 5.0 of 24 fps for 10 s (limit none)",
                   "video: the camera steps down to 15 fps (send plan low, step 1 of 1)",
                   "video: the encoder is still short of CPU on the lowest send plan - nothing lower to step to"};
        QTest::newRow("high never samples") << MtPerfTierKind::High << QStringList(8, "5 none") << 0 << QStringList();
    }

    void stepDown()
    {
        QFETCH(MtPerfTierKind, perf);
        QFETCH(QStringList, samples);
        Machine m(perf);
        // Begins after the machine is built, so the expected lines hold only what the samples
        // caused.
        LogTail log;
        for (const QString &s : samples)
            m.fiveSeconds(s);
        QTEST(m.plan->cpuStep(), "step");
        QTEST(videoLines(log), "lines");
        // Each step takes the camera down exactly once, and a step that did not republish would
        // show here too.
        QCOMPARE(m.host.events.count(QStringLiteral("unpublish")), m.plan->cpuStep());
        // One read for each five seconds, missing statistics included. High has no lower plan to
        // go to and must not even ask.
        QCOMPARE(m.host.statsReads, perf == MtPerfTierKind::High ? 0 : int(samples.size()));
        QVERIFY(!m.host.busy);
    }

    // With the tiers switched off a Low machine runs the High plan, and then eight samples that
    // would otherwise force a step are not read at all.
    void sendTierOffNeverSamples()
    {
        qputenv("TANDRO_SEND_TIER_OFF", "1");
        Machine m(MtPerfTierKind::Low);
        for (int i = 0; i < 8; ++i)
            m.fiveSeconds(QStringLiteral("5 cpu"));
        QCOMPARE(m.plan->tier(), MtSendTier::High);
        QCOMPARE(m.host.statsReads, 0);
        QCOMPARE(m.plan->cpuStep(), 0);
    }

    // Busy is held around the whole change, and the tiles are rebuilt after it is released. When
    // publishing fails, the camera is marked off while busy is still held, so the flag is right
    // before anything else may act on the camera.
    void republishes_data()
    {
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<bool>("camOn");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("ok") << std::optional<QString>() << true
                            << QStringList{"busy on", "unpublish", "publish 640x360@24", "busy off", "rebuild"};
        QTest::newRow("fails") << std::optional<QString>("The camera is gone.") << false
                               << QStringList{"busy on", "unpublish", "publish 640x360@24",
                                              "cam off", "busy off",  "rebuild"};
    }

    void republishes()
    {
        QFETCH(std::optional<QString>, error);
        Machine m(MtPerfTierKind::Mid);
        m.host.publishError = error;
        LogTail log;
        for (int i = 0; i < 4; ++i)
            m.fiveSeconds(QStringLiteral("10 none"));
        QTEST(m.host.events, "events");
        QTEST(m.host.cam, "camOn");
        // The step stands even when the camera did not come back, so the next start uses the
        // lighter plan.
        QCOMPARE(m.plan->cpuStep(), 1);
        if (error)
            QCOMPARE(
                log.lines().last(),
                QStringLiteral("video: the camera could not start again after the step-down - The camera is gone."));
    }

    // Three slow samples leave the watch one short of a step, so any further sample that is read
    // would fire. Each blocked spell must therefore leave the step at 0. The final sample steps at
    // once, which shows that the blocked spells also did not clear the count.
    void noRepublishWhileBusyOrOff()
    {
        Machine m(MtPerfTierKind::Mid);
        m.fiveSeconds("10 none");
        m.fiveSeconds("10 none");
        m.fiveSeconds("10 none");
        m.host.busy = true;
        m.fiveSeconds("10 none"); // busy: not sampled
        QCOMPARE(m.plan->cpuStep(), 0);
        m.host.busy = false;
        m.host.cam = false;
        m.fiveSeconds("10 none"); // camera off: not sampled
        QCOMPARE(m.plan->cpuStep(), 0);
        m.host.cam = true;
        m.host.room = false;
        m.fiveSeconds("10 none");
        QCOMPARE(m.plan->cpuStep(), 0);
        m.host.room = true;
        m.fiveSeconds("10 none");
        QCOMPARE(m.plan->cpuStep(), 1);
    }

    void resetWatchClearsCounters()
    {
        Machine m(MtPerfTierKind::Mid);
        m.fiveSeconds("10 none");
        m.fiveSeconds("10 none");
        m.fiveSeconds("10 none");
        // Of the three samples two were warm-up, so one slow sample has been counted.
        QCOMPARE(m.plan->cpuWatch().slowRun, 1);
        m.plan->resetWatch();
        QCOMPARE(m.plan->cpuWatch().slowRun, 0);
        QCOMPARE(m.plan->cpuWatch().warm, 0);
        m.fiveSeconds("10 none");
        m.fiveSeconds("10 none");
        m.fiveSeconds("10 none");
        QCOMPARE(m.plan->cpuStep(), 0); // warming up again
        m.fiveSeconds("10 none");
        QCOMPARE(m.plan->cpuStep(), 1);
    }

    // The summary line names the tier and what it allows; the camera line gives the publish as it
    // would be made now. The step count is part of the summary for Mid and Low only, as High has
    // no step-down.
    void sendPlanLog_data()
    {
        QTest::addColumn<MtPerfTierKind>("perf");
        QTest::addColumn<QByteArray>("s54");
        QTest::addColumn<bool>("host");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("high") << MtPerfTierKind::High << QByteArray() << false
                              << QStringList{
                                     "video: dynacast off, adaptive stream off, per-tile layers on; send plan high "
                                     "(today's: camera 720p simulcast 30 fps, share 15/30 fps, no CPU step-down)",
                                     "camera: publish 1280x720 VP8 simulcast (3 layers), max 1700 kbps @ 30 fps"};
        QTest::newRow("mid, layers off, host")
            << MtPerfTierKind::Mid << QByteArray("1") << true
            << QStringList{
                   "video: dynacast off, adaptive stream off, per-tile layers off (TANDRO_S54_OFF); send plan mid "
                   "(share 15/30 fps, CPU step-down on, steps taken 0)",
                   "camera: publish 1280x720 VP8 simulcast (3 layers), max 2500 kbps @ 30 fps (host)"};
        QTest::newRow("low") << MtPerfTierKind::Low << QByteArray() << false
                             << QStringList{
                                    "video: dynacast off, adaptive stream off, per-tile layers on; send plan low "
                                    "(share 10/15 fps, CPU step-down on, steps taken 0)",
                                    "camera: publish 640x360 VP8 single layer (simulcast off), max 750 kbps @ 24 fps; "
                                    "send plan low level 1"};
    }

    void sendPlanLog()
    {
        QFETCH(MtPerfTierKind, perf);
        QFETCH(QByteArray, s54);
        QFETCH(bool, host);
        QFETCH(QStringList, lines);
        if (!s54.isNull())
            qputenv("TANDRO_S54_OFF", s54);
        Machine m(perf);
        // Set after the plan is built: the plan has to ask the host when it logs, or the host's
        // 2500 kbps and "(host)" would be missing.
        m.host.host = host;
        LogTail log;
        m.plan->logSendPlan();
        // The log grows through the test: two lines from the first call, one from the second, two
        // from the third. The mid(2) and mid(3) below skip what was already checked.
        QCOMPARE(log.lines(), lines);
        m.plan->logSendPlan(); // only the camera line again
        QCOMPARE(log.lines().mid(2), QStringList{lines[1]});
        // A new room makes the summary due again, so each meeting's log says which plan it ran on.
        m.plan->roomEntered();
        m.plan->logSendPlan();
        QCOMPARE(log.lines().mid(3), lines);
    }

    // Readings "busy/total" ("-" unreadable); the load each sample gives ("-" none).
    void cpuLoad_data()
    {
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<QStringList>("loads");
        // Load is the growth of busy over the growth of the total between two readings: from
        // 10/100 to 60/200 is 50 of 100, so 0.5. A total that stands still, or a busy count that
        // falls, gives no load instead of a division by zero or a negative share.
        QTest::newRow("first has nothing to compare") << QStringList{"10/100"} << QStringList{"-"};
        QTest::newRow("busy share between readings")
            << QStringList{"10/100", "60/200", "160/300"} << QStringList{"-", "0.5", "1"};
        // The unreadable sample also drops the older reading, so 60/200 has nothing to compare
        // with and only starts a new pair; 70/300 then gives 10 of 100.
        QTest::newRow("unreadable breaks the pair")
            << QStringList{"10/100", "-", "60/200", "70/300"} << QStringList{"-", "-", "-", "0.1"};
        QTest::newRow("clock did not move") << QStringList{"10/100", "10/100"} << QStringList{"-", "-"};
        QTest::newRow("counters went back") << QStringList{"50/100", "40/200"} << QStringList{"-", "-"};
    }

    void cpuLoad()
    {
        QFETCH(QStringList, readings);
        FakeHostStats stats;
        // The same object takes all readings of the row, because each load depends on the reading
        // before it.
        MtCpuLoad load(stats);
        QStringList got;
        for (const QString &r : readings) {
            if (r == "-")
                stats.times.reset();
            else
                stats.times = CpuTimes{r.section('/', 0, 0).toULongLong(), r.section('/', 1).toULongLong(), 0};
            const auto l = load.sample();
            got << (l ? QString::number(*l) : QStringLiteral("-"));
        }
        QTEST(got, "loads");
    }

    // Entering a room makes the summary due again but does not undo the step: the count reads 1
    // and the camera stays at 640x360 and 24 fps.
    void stepsTakenInTheSummary()
    {
        Machine m(MtPerfTierKind::Mid);
        for (int i = 0; i < 4; ++i)
            m.fiveSeconds("10 none");
        m.plan->roomEntered();
        // Created only now, so the lines logged by the step itself are not among those compared.
        LogTail log;
        m.plan->logSendPlan();
        QCOMPARE(log.lines(),
                 (QStringList{"video: dynacast off, adaptive stream off, per-tile layers on; send plan mid "
                              "(share 15/30 fps, CPU step-down on, steps taken 1)",
                              "camera: publish 640x360 VP8 single layer (simulcast off), max 750 kbps @ 24 fps; "
                              "send plan mid level 1"}));
    }
};

// The moc include that follows has to stay, because the Q_OBJECT class is declared in this source
// file and not in a header.
TANDRO_TEST_MAIN_CORE(TestSendPlan)
#include "tst_send_plan.moc"
