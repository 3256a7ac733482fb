/*
 * Drives ScSoundMic through a scripted meeting and a clock that moves only when a test advances
 * it. share() hands beginWith a ScriptedPort, and the port and the test hold the same Meeting: the
 * test edits its fields to play the room and the track, and reads back the volume, the track
 * requests and the announcements. A track request stays open until opened() runs its stored
 * completion, so a test can look at the state in between. Outcomes that depend on time are checked
 * on both sides of the expected moment, while peers' packets are fed straight to onPacket without
 * any share.
 */
#include "FakeClock.h"

#include "ScSoundMic.h"
#include "ScSoundMicPort.h"

#include <QJsonDocument>
#include <QTest>

// QTest carries column values in a QVariant, so the optional sender column of packetsIgnored needs
// its type known to the meta-type system.
Q_DECLARE_METATYPE(std::optional<QString>)

// Peers' announcements: whether muted, and when (seconds).
using Packets = QList<QPair<bool, int>>;

namespace {

// A meeting the test scripts: the microphone's track, the mixer's volume, and what was sent
// and asked.
struct Meeting
{
    bool alive = true;
    bool hasRoom = true;
    bool connected = true;
    bool forbidden = false;
    ScSoundMicPort::MicState mic = ScSoundMicPort::Muted;
    float volume = 1.0f;
    // Requests in the order they were made, true for on. A request is recorded here even if it is
    // never completed.
    QList<bool> switches;
    // Completions of those requests, held back until a test runs them. An empty string passed to
    // one means success.
    std::vector<std::function<void(const QString &)>> pending;
    // The muted flag of each announcement, oldest first.
    QList<bool> sent;
};

// beginWith takes ownership of the port, so the test keeps no pointer to it. The shared Meeting is
// what stays reachable, and it lives as long as either side holds it.
class ScriptedPort final : public ScSoundMicPort
{
public:
    explicit ScriptedPort(std::shared_ptr<Meeting> m)
        : m_m(std::move(m))
    {
    }
    bool alive() const override { return m_m->alive; }
    bool hasRoom() const override { return m_m->hasRoom; }
    bool connected() const override { return m_m->connected; }
    MicState micState() const override { return m_m->mic; }
    float micVolume() const override { return m_m->volume; }
    void setMicVolume(float v) override { m_m->volume = v; }
    bool micForbidden() const override { return m_m->forbidden; }
    // Only records the request: neither the track state nor the completion follows by itself.
    // Tests change mic by hand, which lets them play a slow, failed or ignored request.
    void switchMic(bool on, std::function<void(const QString &)> done) override
    {
        m_m->switches << on;
        m_m->pending.push_back(std::move(done));
    }
    void send(const QByteArray &payload) override
    {
        const QJsonObject o = QJsonDocument::fromJson(payload).object();
        // A mismatch fails the test and returns by default, so a payload of another type never
        // reaches the sent list.
        QCOMPARE(o.value(QStringLiteral("type")).toString(), QStringLiteral("mic_soft"));
        m_m->sent << o.value(QStringLiteral("muted")).toBool();
    }

private:
    std::shared_ptr<Meeting> m_m;
};

} // namespace

// The microphone's soft-mute while computer sound is shared, on a clock the test moves: what
// begin opens, what the button does, when the watch hands the microphone back, and how peers'
// announcements are counted.
class TestSoundMic : public QObject
{
    Q_OBJECT

    FakeClock m_clock;
    std::unique_ptr<ScSoundMic> m_mic;
    std::shared_ptr<Meeting> m_m;
    int m_posts = 0;
    QObject m_context;

    // Returns the notice for the user, empty when there is nothing to tell.
    QString share() { return m_mic->beginWith(std::make_unique<ScriptedPort>(m_m)); }

    // The track's enable request completes with the track live.
    void opened(const QString &error = {})
    {
        // Exactly one request must be open. By default a failed check here returns only from this
        // helper, so the calling test runs on, already marked as failed.
        QCOMPARE(m_m->pending.size(), size_t(1));
        // The completion is taken out and the list emptied before it runs, so a new request made
        // from inside it would be kept rather than wiped.
        auto done = std::move(m_m->pending.front());
        m_m->pending.clear();
        // The track turns live before the completion runs, so code called from it already sees the
        // new state. With an error the track stays as it was.
        if (error.isEmpty())
            m_m->mic = ScSoundMicPort::Live;
        done(error);
    }

    // Shared with the microphone muted, the track opened and silent.
    void softMuted()
    {
        QCOMPARE(share(), QString());
        opened();
        QVERIFY(m_mic->softMuted() && m_mic->guarding() && !m_mic->opening());
    }

private slots:
    // Runs before every test function and every data row. The clock is not reset, so tests may
    // rely only on the time they advance themselves.
    void init()
    {
        m_mic = std::make_unique<ScSoundMic>(m_clock);
        // The connection ends with the old ScSoundMic when init replaces it, so m_posts counts
        // notices of the current one only.
        connect(m_mic.get(), &ScSoundMic::noticed, &m_context, [this] { ++m_posts; });
        m_m = std::make_shared<Meeting>();
        m_posts = 0;
    }

    // The permission matters only when the track is not live: then it decides between opening the
    // track silently and showing the notice. The state travels as int and is cast back in begin.
    void begin_data()
    {
        QTest::addColumn<int>("mic");
        QTest::addColumn<bool>("forbidden");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("opens");
        QTest::newRow("live: nothing opened") << int(ScSoundMicPort::Live) << false << false << false;
        QTest::newRow("live, self-unmute off") << int(ScSoundMicPort::Live) << true << false << false;
        QTest::newRow("muted: opened silent") << int(ScSoundMicPort::Muted) << false << false << true;
        QTest::newRow("no track: opened silent") << int(ScSoundMicPort::NoTrack) << false << false << true;
        QTest::newRow("muted, may not open") << int(ScSoundMicPort::Muted) << true << true << false;
        QTest::newRow("no track, may not open") << int(ScSoundMicPort::NoTrack) << true << true << false;
    }
    void begin()
    {
        QFETCH(int, mic);
        QFETCH(bool, forbidden);
        QFETCH(bool, notice);
        QFETCH(bool, opens);
        m_m->mic = ScSoundMicPort::MicState(mic);
        m_m->forbidden = forbidden;
        const QString text = share();
        QCOMPARE(text, notice ? QStringLiteral("Sharing without sound: your microphone is muted and cannot be opened "
                                               "in this meeting.")
                              : QString());
        QVERIFY(m_mic->active());
        QCOMPARE(m_mic->guarding(), opens);
        QCOMPARE(m_mic->softMuted(), opens);
        QCOMPARE(m_mic->opening(), opens);
        // The request is still pending here, so zero shows that the mixer is silenced before the
        // track can go live. Silencing it later could let the voice out for a moment.
        QCOMPARE(m_m->volume, opens ? 0.0f : 1.0f);
        QCOMPARE(m_m->switches, opens ? QList<bool>{true} : QList<bool>{});
        // Nothing is announced before the track is open.
        QVERIFY(m_m->sent.isEmpty());
        m_mic->end();
        // With nothing opened there is nothing to hand back, so the share and the watch stop at
        // once.
        if (!opens) {
            QVERIFY(!m_mic->active() && !m_mic->watching());
        }
    }

    // Open: peers hear of it, again every 10 s; the button switches the voice at the mixer only.
    void softMuteAnnouncesAndTheButtonSwitchesTheVoice()
    {
        softMuted();
        QCOMPARE(m_m->sent, QList<bool>{true});
        // The 10 s mark lies between the two checks, at 9.6 s and 10.6 s, so the exact moment of
        // the repeat does not matter.
        m_clock.advance(9600);
        QCOMPARE(m_m->sent, QList<bool>{true});
        m_clock.advance(1000);
        QCOMPARE(m_m->sent, QList<bool>({true, true}));
        QCOMPARE(m_m->volume, 0.0f);

        // The returned value is the voice's new state, true for audible. An announcement carries
        // the opposite sense, so true here goes with a sent false.
        QCOMPARE(m_mic->toggleFromUser(), std::optional(true));
        QCOMPARE(m_m->volume, 1.0f);
        QVERIFY(!m_mic->softMuted() && !m_mic->guarding());
        QCOMPARE(m_m->sent.last(), false);
        QCOMPARE(m_mic->toggleFromUser(), std::optional(false));
        QCOMPARE(m_m->volume, 0.0f);
        QVERIFY(m_mic->softMuted() && m_mic->guarding());
        QCOMPARE(m_m->sent.last(), true);
        // The track itself was never switched again.
        QCOMPARE(m_m->switches, QList<bool>{true});
    }

    // An empty optional means the press was not handled, as opposed to false, which means the
    // voice was switched off.
    void buttonNotHandled_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while the track opens") << QStringLiteral("opening");
        QTest::newRow("not sharing sound") << QStringLiteral("idle");
        QTest::newRow("track muted") << QStringLiteral("muted");
        QTest::newRow("meeting gone") << QStringLiteral("gone");
    }
    void buttonNotHandled()
    {
        QFETCH(QString, when);
        if (when != QLatin1String("idle"))
            QCOMPARE(share(), QString());
        // Both cases finish the opening first, so the pending request cannot be the reason for the
        // refusal. For "gone" the track stays live, which leaves alive as the only difference from
        // a handled press.
        if (when == QLatin1String("muted") || when == QLatin1String("gone")) {
            opened();
            m_m->mic = when == QLatin1String("muted") ? ScSoundMicPort::Muted : ScSoundMicPort::Live;
            m_m->alive = when != QLatin1String("gone");
        }
        QCOMPARE(m_mic->toggleFromUser(), std::nullopt);
    }

    // Sharing with the microphone live: the button silences the voice instead of the track.
    void liveMicrophoneButtonSilencesAtTheMixer()
    {
        m_m->mic = ScSoundMicPort::Live;
        QCOMPARE(share(), QString());
        QVERIFY(m_m->sent.isEmpty());
        // The voice starts audible at volume 1, so the first press turns it off and is also the
        // first thing peers hear about.
        QCOMPARE(m_mic->toggleFromUser(), std::optional(false));
        QCOMPARE(m_m->volume, 0.0f);
        QCOMPARE(m_m->sent, QList<bool>{true});
        QVERIFY(m_m->switches.isEmpty());
    }

    // The watch hands the microphone back: a missing track after 5 s, a muted one at once.
    void releases_data()
    {
        QTest::addColumn<int>("mic");
        // The microphone must still be guarded after notBeforeMs and released by byMs. For a
        // missing track that brackets the 5 s limit between 4.9 s and 5.6 s.
        QTest::addColumn<int>("notBeforeMs");
        QTest::addColumn<int>("byMs");
        QTest::newRow("no track for 5 s") << int(ScSoundMicPort::NoTrack) << 4900 << 5600;
        QTest::newRow("track muted") << int(ScSoundMicPort::Muted) << 0 << 500;
        // -1 is no track state; it makes releases fail the opening and then remove the track.
        QTest::newRow("opening failed, no track") << -1 << 4900 << 5600;
    }
    void releases()
    {
        QFETCH(int, mic);
        QFETCH(int, notBeforeMs);
        QFETCH(int, byMs);
        QCOMPARE(share(), QString());
        if (mic < 0) {
            opened(QStringLiteral("no device"));
            m_m->mic = ScSoundMicPort::NoTrack;
        } else {
            opened();
            m_m->mic = ScSoundMicPort::MicState(mic);
        }
        // This holds for the failed opening too: peers are told of the soft-mute once, and the
        // release below takes it back.
        QCOMPARE(m_m->sent, QList<bool>{true});
        m_clock.advance(notBeforeMs);
        QVERIFY(m_mic->guarding());
        m_clock.advance(byMs - notBeforeMs);
        QVERIFY(!m_mic->guarding() && !m_mic->softMuted());
        // Only the hold on the microphone ends; the share itself goes on.
        QVERIFY(m_mic->active());
        QCOMPARE(m_m->volume, 1.0f);
        QCOMPARE(m_m->sent, QList<bool>({true, false}));
    }

    // End while soft-muted: peers hear it is over, the track is asked to mute (again every
    // 2 s), and the voice's volume comes back only once the track is seen muted.
    void endHandsTheMicrophoneBack()
    {
        softMuted();
        m_mic->end();
        // The share ends at once, but guarding lasts because the track is still live.
        QVERIFY(!m_mic->active() && m_mic->guarding() && !m_mic->softMuted());
        QCOMPARE(m_m->sent, QList<bool>({true, false}));
        QCOMPARE(m_m->switches, QList<bool>({true, false}));
        // The mute request is left unanswered and the track live. At 1.6 s nothing new is asked;
        // at 2.1 s the request is repeated.
        m_clock.advance(1600);
        QCOMPARE(m_m->switches, QList<bool>({true, false}));
        m_clock.advance(500);
        QCOMPARE(m_m->switches, QList<bool>({true, false, false}));
        // Restoring the volume now would make the voice audible through the track that is still
        // live.
        QCOMPARE(m_m->volume, 0.0f);
        m_m->mic = ScSoundMicPort::Muted;
        m_clock.advance(500);
        QCOMPARE(m_m->volume, 1.0f);
        QVERIFY(!m_mic->guarding());
        // The watch outlasts the guard by one more step of the clock and then stops by itself.
        QVERIFY(m_mic->watching());
        m_clock.advance(500);
        QVERIFY(!m_mic->watching());
        QCOMPARE(m_m->sent, QList<bool>({true, false}));
    }

    // The room goes: the share's sound is over; the mixer stays silent until the next meeting.
    void disconnectClearsTheShare()
    {
        softMuted();
        // Opening the soft-mute may already have posted notices, so only the increase is compared.
        const int before = m_posts;
        m_m->connected = false;
        m_clock.advance(500);
        QVERIFY(!m_mic->active() && !m_mic->softMuted());
        QCOMPARE(m_posts, before + 1);
        QCOMPARE(m_m->volume, 0.0f);
        m_mic->meetingOpened();
        QCOMPARE(m_m->volume, 1.0f);
        QVERIFY(!m_mic->guarding() && !m_mic->watching());
    }

    // The counterpart of the previous test: with a share running, the same call must not restore
    // the volume, or the soft-muted voice would be heard.
    void meetingOpenedWhileActiveChangesNothing()
    {
        softMuted();
        m_mic->meetingOpened();
        QVERIFY(m_mic->active() && m_mic->softMuted() && m_mic->guarding() && m_mic->watching());
        QCOMPARE(m_m->volume, 0.0f);
    }

    // Peers' announcements: (muted, at seconds) in order; how many changes were posted.
    void peers_data()
    {
        // An announcement counts for 25 s, and its lapse is not posted. Muted at 0 and over at 30
        // therefore gives one post, as the peer was no longer counted; muted at 0 and again at 30
        // gives two, as the second counts as new.
        QTest::addColumn<Packets>("packets");
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("known");
        QTest::newRow("muted twice within 25 s") << Packets{{true, 0}, {true, 10}} << 1 << true;
        QTest::newRow("then over within 25 s") << Packets{{true, 0}, {false, 20}} << 2 << false;
        QTest::newRow("over after a long silence") << Packets{{true, 0}, {false, 30}} << 1 << false;
        QTest::newRow("muted again after 25 s") << Packets{{true, 0}, {true, 30}} << 2 << true;
        QTest::newRow("over from a stranger") << Packets{{false, 0}} << 0 << false;
    }
    void peers()
    {
        QFETCH(Packets, packets);
        QFETCH(int, posts);
        QFETCH(bool, known);
        int at = 0;
        for (const auto &[muted, when] : packets) {
            // Packets hold absolute seconds while the clock takes steps: for times 0 and 20 it
            // advances by 0 and then by 20000 ms.
            m_clock.advance(qint64(when - at) * 1000);
            at = when;
            // No share was begun, so peers are counted whether or not this side is sharing.
            m_mic->onPacket(QStringLiteral("mic_soft"), QStringLiteral("bea"),
                            QJsonObject{{QStringLiteral("muted"), muted}});
        }
        QCOMPARE(m_posts, posts);
        QCOMPARE(m_mic->others().contains(QStringLiteral("bea")), known);
    }

    // Each row spoils one part of a packet that would otherwise be counted, so a failure points to
    // the check concerned. The number 1 must not pass for true.
    void packetsIgnored_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<QString>>("sender");
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject muted{{QStringLiteral("muted"), true}};
        QTest::newRow("another type") << QStringLiteral("share_paused") << std::optional(QStringLiteral("bea")) << muted;
        QTest::newRow("no sender") << QStringLiteral("mic_soft") << std::optional<QString>() << muted;
        QTest::newRow("empty sender") << QStringLiteral("mic_soft") << std::optional(QString()) << muted;
        QTest::newRow("muted not a boolean") << QStringLiteral("mic_soft") << std::optional(QStringLiteral("bea"))
                                             << QJsonObject{{QStringLiteral("muted"), 1}};
    }
    void packetsIgnored()
    {
        QFETCH(QString, type);
        QFETCH(std::optional<QString>, sender);
        QFETCH(QJsonObject, body);
        m_mic->onPacket(type, sender, body);
        QCOMPARE(m_posts, 0);
        QVERIFY(m_mic->others().isEmpty());
    }
};

// Runs the tests on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestSoundMic)
#include "tst_sound_mic.moc"
