#include "MediaPlayer.h"
#include "Pasteboard.h"
#include "PgRecPlayerState.h"
#include "RecWorld.h"
#include "PgRecHub.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QTest>

#include <cmath>

namespace {

using tandro::playback::MediaPlayer;

// A media player whose state the test sets; it records what it was told.
class ScriptedPlayer final : public MediaPlayer
{
public:
    // Lives in the test and not in the fake, so a test can still read the record after the player
    // has let go of its media.
    struct Script
    {
        ItemStatus status = ItemStatus::None;
        TimeControl control = TimeControl::Paused;
        double position = 0;
        // NaN stands for a length that is not known yet.
        double duration = NAN;
        QString error;
        QStringList sources;
        QList<double> seeks;
    };
    explicit ScriptedPlayer(Script *script)
        : m(script)
    {
    }

    void setSource(const QString &uri) override
    {
        // Each address is recorded in order, an empty one too. An address only brings the state to
        // Loading; it becomes Ready when the test says so.
        m->sources.append(uri);
        m->status = uri.isEmpty() ? ItemStatus::None : ItemStatus::Loading;
    }
    void play() override { m->control = TimeControl::Playing; }
    void pause() override { m->control = TimeControl::Paused; }
    // Records the target without moving the position. A test that wants the player to be elsewhere
    // sets the position itself.
    void seek(double seconds) override { m->seeks.append(seconds); }
    void setRate(double) override {}
    void setVolume(double) override {}
    void setMuted(bool muted) override { m_muted = muted; }
    bool muted() const override { return m_muted; }
    // Nothing advances by itself, so whatever changes between two ticks was changed by the test or
    // by the player's own commands.
    void poll() override {}
    bool hasItem() const override { return m->status != ItemStatus::None; }
    ItemStatus status() const override { return m->status; }
    QString error() const override { return m->error; }
    TimeControl timeControl() const override { return m->control; }
    double position() const override { return m->position; }
    double duration() const override { return m->duration; }
    bool atEnd() const override { return false; }
    void onFrame(std::function<void(const QImage &)>) override {}

private:
    // Not owned. The Script must outlive the player, and it does as a member of the test object.
    Script *m;
    bool m_muted = false;
};

PgRecRow row()
{
    PgRecRow r;
    r.id = QStringLiteral("rec-staff-0412");
    r.topic = QStringLiteral("Staff briefing");
    r.status = QStringLiteral("ready");
    r.mine = false;
    return r;
}

} // namespace

// The player's rules with a scripted media player and its own clock: the service's refusals
// as notes, the remembered position, the stall rule that waits for an old enough link, and a
// release that saves the position once.
class TestRecPlayerRules : public QObject
{
    Q_OBJECT

    RecWorld m_world;
    // A fixed start makes the age of a link depend on the seconds a test adds and not on how long
    // the test takes. It isn't reset between tests, which is fine as long as they use differences.
    QDateTime m_now = QDateTime(QDate(2026, 4, 14), QTime(9, 0), Qt::UTC);
    ScriptedPlayer::Script m_script;

    std::unique_ptr<PgRecPlayerState> open()
    {
        // Clears the record of the previous player. Its old sources would otherwise make linked()
        // true before the new link has come.
        m_script = {};
        auto st = std::make_unique<PgRecPlayerState>(row(), false, std::make_unique<ScriptedPlayer>(&m_script),
                                                     PgRecHub::shared(), SettingsStore::shared(), Workspace::shared(),
                                                     Pasteboard::shared(), [this] { return m_now; });
        st->start();
        return st;
    }

    // Waits for the link's answer: the player was given the address.
    bool linked(int links = 1)
    {
        // Counts the sources given since the opening, so linked(2) waits for the renewed link and
        // is not satisfied by the first.
        return TestEnv::waitFor([&] { return m_script.sources.size() >= links; });
    }

    // The linked media has loaded with `duration` seconds, and the player has looked once.
    void loaded(PgRecPlayerState &st, double duration)
    {
        // The duration is set before the tick that first sees Ready, because the saved position is
        // judged against it; without a length it is not used.
        m_script.duration = duration;
        m_script.status = MediaPlayer::ItemStatus::Ready;
        st.tick();
    }

private slots:
    void initTestCase() { QVERIFY(m_world.start()); }
    void init()
    {
        m_world.signIn(RecWorld::kOwner);
        SettingsStore::shared().set(QStringLiteral("recordings.pos.rec-staff-0412"), std::nullopt);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("retry");
        // This row and the next have the same status, 503. Only the code in the body tells
        // playback switched off, which is final, from a busy service, which may be tried again.
        QTest::newRow("playback off") << 503 << QByteArray(R"({"code":"RECORDING_PLAYBACK_DISABLED"})")
                                      << "Recording playback is switched off." << false;
        QTest::newRow("busy") << 503 << QByteArray(R"({"code":"BUSY"})") << PgRecPlayerState::kCannotPlay << true;
        QTest::newRow("signed out") << 401 << QByteArray("{}") << "Sign in again to play this recording." << false;
        // A success is not trusted by its status: this answer has no address, and the one in the
        // next row is not usable. Both end like a failed playback.
        QTest::newRow("ok without a link") << 200 << QByteArray("{}") << PgRecPlayerState::kCannotPlay << true;
        QTest::newRow("not a link") << 200 << QByteArray(R"({"url":"::"})") << PgRecPlayerState::kCannotPlay << true;
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, note);
        QFETCH(bool, retry);
        // Set before the opening, which sends this request straight away.
        m_world.service().injectFault(QStringLiteral("POST"),
                                      QStringLiteral("/v1/recordings/rec-staff-0412/media-link"), {status, body, 0, 1});
        auto st = open();
        QVERIFY(TestEnv::waitFor([&] { return !st->note().isEmpty(); }));
        // Must come before the retry below, which needs a real link from the service.
        m_world.service().clearFaults();
        QCOMPARE(st->note(), note);
        QCOMPARE(st->canRetry(), retry);
        // A refused or unusable answer must never reach the media player as a source.
        QVERIFY(m_script.sources.isEmpty());
        if (retry) {
            st->retry();
            QVERIFY(linked());
            QCOMPARE(st->note(), QString());
        }
    }

    void rememberedPosition_data()
    {
        QTest::addColumn<int>("saved");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QList<double>>("seeks");
        // Of 600 s, the first and last ten don't count as a place to resume: 95 is used, 8 is
        // below 10, and 595 is above 590.
        QTest::newRow("middle") << 95 << 600.0 << QList<double>{95};
        QTest::newRow("first ten seconds") << 8 << 600.0 << QList<double>{};
        QTest::newRow("last ten seconds") << 595 << 600.0 << QList<double>{};
        QTest::newRow("no duration yet") << 95 << double(NAN) << QList<double>{};
    }

    void rememberedPosition()
    {
        QFETCH(int, saved);
        QFETCH(double, duration);
        QFETCH(QList<double>, seeks);
        // Stored before the opening, so that it is there when the player looks for it.
        SettingsStore::shared().setValue(QStringLiteral("recordings.pos.rec-staff-0412"), saved);
        auto st = open();
        QVERIFY(linked());
        loaded(*st, duration);
        // Waiting ends as soon as the media is ready, even in the row where the duration is
        // unknown.
        QVERIFY(!st->waitOn());
        QCOMPARE(m_script.seeks, seeks);
    }

    // Twenty seconds of waiting right after a link asks for nothing; once the link is more
    // than a minute old, the next check asks for a fresh one and resumes where it was.
    void stallWaitsForAnOldLink()
    {
        auto st = open();
        QVERIFY(linked());
        loaded(*st, 600);
        m_script.position = 42;
        m_script.control = MediaPlayer::TimeControl::Waiting;
        // 120 ticks for 30 s make a tick a quarter of a second, so the limit of twenty seconds is
        // passed after 80. The clock hasn't moved, so the link still counts as new and no request
        // may follow.
        for (int i = 0; i < 120; ++i) // 30 s of ticks
            st->tick();
        m_now = m_now.addSecs(30);
        QCOMPARE(st->linkRequests(), 1);
        // 30 + 31 = 61 s, just over the minute a link must reach. The twenty ticks below are only
        // 5 s, so the earlier waiting has to count still.
        m_now = m_now.addSecs(31);
        for (int i = 0; i < 20; ++i)
            st->tick();
        // Exactly one more: ticks that follow the request must not send another.
        QCOMPARE(st->linkRequests(), 2);
        QVERIFY(linked(2));
        // The new source has put the state back to Loading. The duration of 600 is still in the
        // Script, so only the state needs setting.
        m_script.status = MediaPlayer::ItemStatus::Ready;
        // Leaves just the seek that resumes playback for the comparison.
        m_script.seeks.clear();
        st->tick();
        QCOMPARE(m_script.seeks, QList<double>{42});
    }

    void releaseSavesOnce()
    {
        auto st = open();
        QVERIFY(linked());
        loaded(*st, 600);
        // The fraction is dropped, not rounded: 77.8 is saved as 77. The tick lets the player see
        // the position before it is released.
        m_script.position = 77.8;
        st->tick();
        st->release();
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("recordings.pos.rec-staff-0412"), 0), 77);
        // A different value makes a second save visible: if the next release wrote again, the 5
        // would be gone.
        SettingsStore::shared().setValue(QStringLiteral("recordings.pos.rec-staff-0412"), 5);
        st->release();
        // After the release a seek does nothing; it neither reaches the media player nor changes
        // the saved position.
        st->seek(10);
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("recordings.pos.rec-staff-0412"), 0), 5);
        QVERIFY(m_script.seeks.isEmpty());
    }
};

TANDRO_TEST_MAIN(TestRecPlayerRules)
#include "tst_rec_player_rules.moc"
