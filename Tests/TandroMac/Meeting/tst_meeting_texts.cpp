// Small meeting pieces: texts, the send-statistics line, tool tips and menu names.
#include "MtB5.h"
#include "MediaDevices.h"
#include "MtMenu.h"
#include "MtSounds.h"
#include "MtText.h"
#include "TestEnv.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using tandro::room::OutboundRtpStats;
using tandro::room::TrackStatistics;

namespace {

// The frame rate is fixed at 30 and the target is in bits per second, so 1500000 shows up in the
// send line as 1500 kbps. Fields not passed in, such as active and the limitation reason, keep
// their defaults until the test sets them.
OutboundRtpStats layer(QString rid, uint32_t ssrc, uint64_t bytes, uint32_t w, uint32_t h, double target)
{
    OutboundRtpStats s;
    s.rid = std::move(rid);
    s.ssrc = ssrc;
    s.bytesSent = bytes;
    s.frameWidth = w;
    s.frameHeight = h;
    s.framesPerSecond = 30;
    s.targetBitrate = target;
    return s;
}

// Speakers that count what they were given.
class CountingDevices : public tandro::room::MediaDevices
{
public:
    // Holds a reference to the counter of the devices object that made it, so the devices object
    // must outlive each output it hands out.
    struct Output : tandro::room::AudioOutput
    {
        explicit Output(std::atomic<int> &blocks)
            : blocks(blocks)
        {
        }
        tandro::room::RoomResult<void> start() override { return {}; }
        void write(const tandro::room::AudioBuffer &) override { ++blocks; }
        void stop() override {}
        std::atomic<int> &blocks;
    };
    // Ids in the order they were opened, repeats included; a refused id is not recorded.
    QStringList opened;
    // One counter for the blocks of all outputs together. It is atomic, so write may run on
    // another thread while a test reads the sum.
    std::atomic<int> blocks{0};
    std::vector<tandro::room::AudioDevice> audioInputs() const override { return {}; }
    std::vector<tandro::room::AudioDevice> audioOutputs() const override
    {
        return {{QStringLiteral("spk-1"), QStringLiteral("Desk")}, {QStringLiteral("spk-2"), QStringLiteral("Headset")}};
    }
    std::vector<tandro::room::CameraDevice> cameras() const override { return {}; }
    QString defaultAudioInputId() const override { return {}; }
    // Must be one of the ids createSpeaker accepts, because the fallback for a vanished speaker is
    // checked against it.
    QString defaultAudioOutputId() const override { return QStringLiteral("spk-1"); }
    tandro::room::RoomResult<std::unique_ptr<tandro::room::VideoSource>> createCamera(const QString &) override
    {
        return tandro::room::roomError(tandro::room::RoomErrorKind::DeviceNotFound);
    }
    tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioSource>> createMicrophone(const QString &) override
    {
        return tandro::room::roomError(tandro::room::RoomErrorKind::DeviceNotFound);
    }
    tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioOutput>> createSpeaker(const QString &id) override
    {
        // An unknown id fails before anything is recorded, so opened lists only speakers that
        // really gave an output.
        if (id != QLatin1String("spk-1") && id != QLatin1String("spk-2"))
            return tandro::room::roomError(tandro::room::RoomErrorKind::DeviceNotFound);
        opened.append(id);
        return std::make_unique<Output>(blocks);
    }
};

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data; the type in
// addColumn must match the one in QFETCH, or the fetch aborts.
class TstMeetingParts : public QObject
{
    Q_OBJECT

private slots:
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // At most two words count: the third name adds no letter.
        QTest::newRow("three words") << "ada byron lovelace" << "AB";
        QTest::newRow("one word") << "ada" << "A";
        // Without any word the result is a question mark rather than an empty string.
        QTest::newRow("spaces only") << "   " << "?";
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("accented") << QStringLiteral("élise ñu") << QStringLiteral("ÉÑ");
        // Words are split at spaces only, so "a\tb" is a single word giving A, and "c" gives the
        // second letter.
        QTest::newRow("tab is no space") << "a\tb c" << "AC";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(MtText::initials(name), initials);
    }

    void clocksAndIds_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // A negative duration is shown as zero, without a minus sign.
        QTest::newRow("negative") << -5 << "00:00";
        QTest::newRow("minutes") << 75 << "01:15";
        QTest::newRow("last minute of the hour") << 3599 << "59:59";
        // 3725 is 3600 + 2 * 60 + 5. From a full hour on, an hour field appears without padding,
        // while minutes and seconds keep two digits.
        QTest::newRow("hours") << 3725 << "1:02:05";
    }
    void clocksAndIds()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(MtText::recClock(seconds), text);
        // Ten digits are grouped 3-3-4. Five digits, or ten characters that are letters, come back
        // unchanged. These three checks do not depend on the row.
        QCOMPARE(MtText::meetingId(QStringLiteral("1234567890")), QStringLiteral("123 456 7890"));
        QCOMPARE(MtText::meetingId(QStringLiteral("12345")), QStringLiteral("12345"));
        QCOMPARE(MtText::meetingId(QStringLiteral("abcdefghij")), QStringLiteral("abcdefghij"));
    }

    void chatClock_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << 9 << 5 << "9:05 AM";
        // Hour 0 is written as 12 AM and hour 12 as 12 PM; the hour has no leading zero but the
        // minute does.
        QTest::newRow("after midnight") << 0 << 30 << "12:30 AM";
        QTest::newRow("noon") << 12 << 0 << "12:00 PM";
        QTest::newRow("evening") << 23 << 59 << "11:59 PM";
    }
    void chatClock()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, text);
        // The time is built as local time, so the hour in the row is the hour to be shown,
        // whatever zone the test runs in.
        QCOMPARE(MtText::chatClock(QDateTime(QDate(2026, 12, 19), QTime(hour, minute), Qt::LocalTime)), text);
    }

    // The engine remembers the byte counters of earlier calls for the track name, so the calls
    // below depend on their order and on the millisecond times passed as the last argument.
    void sendLine()
    {
        MtB5Engine ze;
        TrackStatistics stats;
        // Given as q, f and a layer without a rid, but expected as f, - and q: the line does not
        // follow the input order, and an empty rid is printed as a dash.
        stats.outboundRtp = {layer("q", 3, 1000, 320, 180, 150000), layer("f", 1, 100000, 1280, 720, 1500000),
                             layer("", 2, 50000, 640, 360, 500000)};
        // A layer that is off prints only its rid and "off". Its bandwidth reason must not reach
        // the line either, which is why the expected limit is cpu, taken from the active f layer.
        stats.outboundRtp[0].active = false;
        stats.outboundRtp[0].qualityLimitationReason = QStringLiteral("bandwidth");
        stats.outboundRtp[1].qualityLimitationReason = QStringLiteral("cpu");
        stats.outboundRtp[1].qualityLimitationResolutionChanges = 2;
        stats.outboundRtp[2].encoderImplementation = QStringLiteral("libvpx");
        // The first call has no earlier counter to compare with, so only targets appear.
        QCOMPARE(ze.sendLine(QStringLiteral("camera"), stats, 0).value(),
                 QStringLiteral("send-stats: camera: f 1280x720 30.0 fps (target 1500 kbps) | - 640x360 30.0 fps "
                                "(target 500 kbps) | q off; limit cpu (resolution changes 2); libvpx"));
        // A second later: rates; a counter that went back has none.
        stats.outboundRtp[1].bytesSent = 100000 + 181250;
        // f sent 181250 more bytes in 1000 ms: 181250 * 8 / 1000 = 1450 kbps. The other layer
        // falls from 50000 to 40000, and a difference of -10000 must leave out the rate instead of
        // printing a negative one.
        stats.outboundRtp[2].bytesSent = 40000;
        QCOMPARE(ze.sendLine(QStringLiteral("camera"), stats, 1000).value(),
                 QStringLiteral("send-stats: camera: f 1280x720 30.0 fps 1450 kbps (target 1500) | - 640x360 30.0 fps "
                                "(target 500 kbps) | q off; limit cpu (resolution changes 2); libvpx"));
        // Too soon for a rate.
        stats.outboundRtp[1].bytesSent += 1000;
        // Only 100 ms have passed since the last call. The 1000 new bytes would make 80 kbps, but
        // the text goes straight from fps to the target.
        QVERIFY(ze.sendLine(QStringLiteral("camera"), stats, 1100)->contains(QStringLiteral("f 1280x720 30.0 fps (target")));
        // Statistics without outbound layers give no line at all, not an empty one.
        QVERIFY(!ze.sendLine(QStringLiteral("camera"), TrackStatistics{}, 2000));
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("tip");
        // The anchor is not the action name: "audio" has to be looked up as "mic" to find its key.
        QTest::newRow("bound") << "audio" << "Mute (Ctrl+D)";
        QTest::newRow("no key") << "share" << "Mute";
        QTest::newRow("no row") << "chat" << "Mute";
        QTest::newRow("no shortcut item") << "more" << "Mute";
    }
    void toolTips()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, tip);
        // The lookup has three outcomes: a key, an empty string for an action without a key, and
        // nullopt for an unknown action. The last two must both leave the tip bare, without empty
        // brackets.
        MtTip::setLookup([](const QString &action) -> std::optional<QString> {
            if (action == QLatin1String("mic"))
                return QStringLiteral("Ctrl+D");
            if (action == QLatin1String("share"))
                return QString();
            return std::nullopt;
        });
        QCOMPARE(MtTip::text(QStringLiteral("Mute"), anchor), tip);
        // The lookup is shared state of MtTip, so it is cleared to keep this one out of later
        // tests.
        MtTip::setLookup({});
    }

    void cuesAreDrawnAndDistinct()
    {
        QSet<QList<float>> seen;
        for (int cue = 0; cue <= 9; ++cue) {
            const std::vector<float> samples = MtSounds::render(cue);
            // Must come before the peak: max_element of an empty range returns its end, which may
            // not be dereferenced.
            QVERIFY(!samples.empty());
            // Cues are whole blocks, which also lets the speaker test work out the number of
            // writes by plain division.
            QCOMPARE(samples.size() % size_t(tandro::room::AudioBuffer::kFrames), size_t(0));
            const float peak = *std::max_element(samples.begin(), samples.end());
            // Samples are floats on the 16-bit scale: loud enough to hear, yet below the largest
            // 16-bit value.
            QVERIFY(peak > 3000 && peak < 32767);
            seen.insert(QList<float>(samples.begin(), samples.end()));
        }
        // Two cues with identical samples would fall together in the set and leave fewer than ten.
        QCOMPARE(seen.size(), 10);
        QVERIFY(MtSounds::render(10).empty());
        QVERIFY(MtSounds::render(-1).empty());
    }

    // Each cue is as long as it is meant to sound.
    void cueLengths_data()
    {
        QTest::addColumn<int>("cue");
        // Lengths are in samples, not milliseconds. A new length must still be a multiple of
        // kFrames, or cuesAreDrawnAndDistinct fails.
        QTest::addColumn<int>("samples");
        QTest::newRow("chat") << int(MtSounds::Chat) << 5760;
        QTest::newRow("joined") << int(MtSounds::Joined) << 7200;
        QTest::newRow("left") << int(MtSounds::Left) << 7200;
        QTest::newRow("hand") << int(MtSounds::Hand) << 19200;
        QTest::newRow("waiting") << int(MtSounds::Waiting) << 55200;
        QTest::newRow("chime") << int(MtSounds::Admitted) << 36480;
    }

    void cueLengths()
    {
        QFETCH(int, cue);
        QFETCH(int, samples);
        QCOMPARE(int(MtSounds::render(cue).size()), samples);
    }

    // The three recording prompts are speech: a second or more of words after 0.3 s of silence,
    // in bursts of syllables whose strongest pitch moves all the time, unlike a few held notes.
    void recordingPromptsAreSpoken_data()
    {
        QTest::addColumn<int>("cue");
        QTest::newRow("stopped") << int(MtSounds::RecordingStopped);
        QTest::newRow("on join") << int(MtSounds::RecordingOnJoin);
        QTest::newRow("started") << int(MtSounds::RecordingStarted);
    }
    void recordingPromptsAreSpoken()
    {
        QFETCH(int, cue);
        const std::vector<float> s = MtSounds::render(cue);
        constexpr int rate = tandro::room::AudioBuffer::kSampleRate;
        const double seconds = double(s.size()) / rate;
        // The whole length, opening silence included. The lower bound also guarantees that the 0.3
        // s range read next lies inside the samples.
        QVERIFY2(seconds > 1.8 && seconds < 3.5, qPrintable(QString::number(seconds)));
        QVERIFY(std::all_of(s.begin(), s.begin() + rate * 3 / 10, [](float v) { return std::abs(v) < 1; }));
        // 20 ms frames: their loudness, and the strongest 50 Hz band between 100 Hz and 4 kHz.
        const int n = rate / 50;
        std::vector<double> loud;
        // A tail shorter than a full frame is ignored.
        for (size_t at = 0; at + n <= s.size(); at += n) {
            double e = 0;
            for (int i = 0; i < n; ++i)
                e += double(s[at + i]) * s[at + i];
            loud.push_back(std::sqrt(e / n));
        }
        // The threshold is relative to the loudest frame, so the check does not depend on how loud
        // the cue is.
        const double floor = 0.3 * *std::max_element(loud.begin(), loud.end());
        int bursts = 0;
        QSet<int> bands;
        for (size_t f = 0; f < loud.size(); ++f) {
            // A burst is counted where it begins: loud, loud, quiet, loud makes two.
            if (loud[f] >= floor && (f == 0 || loud[f - 1] < floor))
                ++bursts;
            // Quiet frames are skipped, since their strongest band would be noise and would
            // inflate the number of bands.
            if (loud[f] < floor)
                continue;
            int best = 0;
            double strongest = -1;
            // Correlates the frame with a cosine and a sine at each of the 79 frequencies. The sum
            // of both squares is the strength whatever the phase.
            for (int hz = 100; hz <= 4000; hz += 50) {
                double re = 0, im = 0;
                for (int i = 0; i < n; ++i) {
                    const double w = 2 * std::numbers::pi * hz * i / rate;
                    re += s[f * n + i] * std::cos(w);
                    im += s[f * n + i] * std::sin(w);
                }
                if (re * re + im * im > strongest)
                    strongest = re * re + im * im, best = hz;
            }
            bands.insert(best);
        }
        QVERIFY2(bursts >= 4, qPrintable(QString::number(bursts)));
        // A few held notes would put only a few different bands in the set, even with many bursts.
        QVERIFY2(bands.size() >= 8, qPrintable(QString::number(bands.size())));
    }

    // A fifth cue over four still sounding is dropped; once they end, cues play again.
    void atMostFourCuesAtOnce()
    {
        // Declared before the sounds so that it is destroyed after them; their outputs count into
        // it.
        CountingDevices devices;
        MtSpeakerSounds sounds(devices);
        for (int i = 0; i < 5; ++i)
            sounds.play(MtSounds::Hand, QString());
        // Checked without waiting, so play has to open the speaker before it returns.
        QCOMPARE(devices.opened.size(), 4);
        // Waits for the cues to end on their own; playing must fall back to zero or the later cue
        // would be dropped too.
        QTRY_COMPARE_WITH_TIMEOUT(sounds.playing(), size_t(0), 10000);
        sounds.play(MtSounds::Chat, QString());
        // The list is never cleared: four earlier openings plus this one.
        QCOMPARE(devices.opened.size(), 5);
    }

    void cuesPlayOnTheChosenSpeaker()
    {
        CountingDevices devices;
        MtSpeakerSounds sounds(devices);
        sounds.play(MtSounds::Joined, QStringLiteral("spk-2"));
        // This id is not among the speakers, so the cue moves to the default one instead of being
        // lost.
        sounds.play(MtSounds::Left, QStringLiteral("gone"));
        QCOMPARE(devices.opened, (QStringList{"spk-2", "spk-1"}));
        const int perCue = int(MtSounds::render(MtSounds::Joined).size()) / tandro::room::AudioBuffer::kFrames;
        // Both outputs add to the same counter, so the expected value is the sum of both cues. It
        // is polled because the blocks may arrive after play has returned.
        QTRY_COMPARE(devices.blocks.load(), perCue + int(MtSounds::render(MtSounds::Left).size()) /
                                                         tandro::room::AudioBuffer::kFrames);
    }

    void menuNames()
    {
        QCOMPARE(MtMenuText::from(QStringLiteral("recordCardFromMore")), MtMenu::RecordCardFromMore);
        // Names match exactly: a capital letter or a trailing space gives no menu, with no
        // trimming or case folding.
        QCOMPARE(MtMenuText::from(QStringLiteral("Audio")), std::nullopt);
        QCOMPARE(MtMenuText::from(QStringLiteral("audio ")), std::nullopt);
        QCOMPARE(MtMenuText::raw(MtMenu::EndFromClose), QStringLiteral("endFromClose"));
    }
};

TANDRO_TEST_MAIN(TstMeetingParts)
#include "tst_meeting_texts.moc"
