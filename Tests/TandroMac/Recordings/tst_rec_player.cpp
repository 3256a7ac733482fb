#include "PgRecHub.h"
#include "Pasteboard.h"
#include "PgRecPlayerState.h"
#include "RecWorld.h"
#include "SettingsStore.h"
#include "ServiceTimes.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QTest>

namespace {

// The status decides whether the player asks for a link at all; the default "ready" does. The row
// says mine for whoever is signed in, so a refusal to another user cannot come from this flag.
PgRecRow row(const QString &id, const QString &status = QStringLiteral("ready"))
{
    PgRecRow r;
    r.id = id;
    r.topic = QStringLiteral("Staff briefing");
    r.status = status;
    r.createdAt = QStringLiteral("2026-04-12T09:30:00.000Z");
    // Agrees with the length of the clip, which playsSeeksAndEnds() checks as 4.0 give or take
    // 0.3.
    r.durationSec = 4;
    r.mine = true;
    return r;
}

} // namespace

// The player against the stand-in with a real short recording: it plays with pictures, pauses,
// seeks (also past the end), changes speed, asks for a fresh link when its link expired and
// keeps its position, keeps the position for the next opening, and says clearly when the media
// is missing, not a video or not to be played yet.
class TestRecPlayer : public QObject
{
    Q_OBJECT

    RecWorld m_world;
    // The player reads this through the function given in open(), so changing it moves the time of
    // a player that is already open. The service does not see it.
    QDateTime m_now = QDateTime::currentDateTimeUtc();

    // Returns a player that has already been started. Its clock function keeps a pointer to this
    // test object, so the player must not outlive it; as a local of a test it doesn't.
    std::unique_ptr<PgRecPlayerState> open(const PgRecRow &r)
    {
        tandro::playback::PlayerOptions options;
        options.silent = true;
        auto st = std::make_unique<PgRecPlayerState>(r, false, tandro::playback::makeGstPlayer(options),
                                                     PgRecHub::shared(), SettingsStore::shared(), Workspace::shared(),
                                                     Pasteboard::shared(), [this] { return m_now; });
        st->start();
        return st;
    }

    // Ticks the player as its view would, until the condition holds.
    static bool until(PgRecPlayerState &st, const std::function<bool()> &done, int ms = 15000)
    {
        // Each look ticks first and then asks, so the condition sees the state that tick left. The
        // result has to be checked by the caller: false means the time ran out.
        return TestEnv::waitFor(
            [&] {
                st.tick();
                return done();
            },
            ms);
    }

private slots:
    void initTestCase()
    {
        // QVERIFY leaves the function when it fails, so nobody is signed in to a service that did
        // not start.
        QVERIFY(m_world.start());
        m_world.signIn(RecWorld::kOwner);
    }

    // Qt Test calls this before each test function and each data row. A position saved by one
    // playback would otherwise move the start of the next, and renewsAnExpiredLink() leaves both
    // clocks two minutes ahead.
    void init()
    {
        SettingsStore::shared().set(QStringLiteral("recordings.pos.rec-staff-0412"), std::nullopt);
        m_world.service().setClock([] { return QDateTime::currentDateTimeUtc(); });
        m_now = QDateTime::currentDateTimeUtc();
    }

    void playsSeeksAndEnds()
    {
        auto st = open(row(QStringLiteral("rec-staff-0412")));
        // Right after the start, with no tick yet, the player must already show that it is
        // waiting.
        QVERIFY(st->waitOn());
        // A position past 0.3 shows that time is running, and a frame that is not null shows that
        // pictures arrive; playing() alone would prove neither.
        QVERIFY(until(*st, [&] { return st->playing() && st->pos() > 0.3 && !st->frame().isNull(); }));
        QVERIFY(!st->waitOn());
        QVERIFY(qAbs(st->dur() - 4.0) < 0.3);
        QCOMPARE(st->frame().size(), QSize(320, 240));

        st->togglePlay();
        QVERIFY(until(*st, [&] { return !st->playing(); }));
        // Read only after the pause has taken hold. Had playback gone on, 300 ms would add about
        // 0.3 s at normal speed, three times the 0.1 allowed below.
        const double paused = st->pos();
        QTest::qWait(300);
        st->tick();
        QVERIFY(qAbs(st->pos() - paused) < 0.1);

        st->seek(2.5);
        // The player is still paused here, so the position settles near 2.5 instead of running
        // through the window from 2.4 to 2.7.
        QVERIFY(until(*st, [&] { return st->pos() >= 2.4 && st->pos() < 2.7; }));
        st->chooseSpeed(QStringLiteral("2x"));
        QCOMPARE(st->speedName(), QStringLiteral("2x"));
        // A speed the player doesn't know is ignored and leaves the last good choice, 2x, in
        // place.
        st->chooseSpeed(QStringLiteral("9x"));
        QCOMPARE(st->speedName(), QStringLiteral("2x"));

        // The target is cut to the duration at once: the comparison follows without a tick in
        // between.
        st->seek(10000);
        QCOMPARE(st->pos(), st->dur());
        st->togglePlay();
        // Having stopped is not enough, as a pause in the middle would look the same; the position
        // must also be within 0.3 s of the end.
        QVERIFY(until(*st, [&] { return !st->playing() && st->pos() >= st->dur() - 0.3; }));
        // Play at the end starts again from the beginning.
        st->togglePlay();
        // The upper bound tells a restart from a position still near 4. The speed is still 2x, so
        // 1.5 s of the recording pass in about 0.75 s.
        QVERIFY(until(*st, [&] { return st->playing() && st->pos() < 1.5; }));
        st->seek(-3);
        // QCOMPARE on doubles allows a relative difference, which is nothing at all against 0.0,
        // so the position must be exactly zero.
        QCOMPARE(st->pos(), 0.0);
        // Pausing, seeking, changing speed and starting again all went through the one link from
        // the opening.
        QCOMPARE(st->linkRequests(), 1);
    }

    // The link runs out while the recording is open: the next read is refused, and the player
    // asks for a new link and goes on from where it was.
    void renewsAnExpiredLink()
    {
        // Has to come before the opening, because the link is issued then and this lifetime goes
        // with it.
        ServiceRecordingsCloud::setLinkLifetime(m_world.service(), 30);
        auto st = open(row(QStringLiteral("rec-staff-0412")));
        QVERIFY(until(*st, [&] { return st->playing() && st->pos() > 1.0; }));
        // Pausing first keeps the four-second clip from reaching its end while the clocks are
        // being moved.
        st->togglePlay();
        QVERIFY(until(*st, [&] { return !st->playing(); }));
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(120);
        // The function holds a fixed moment, so service time stands still from here: the old 30 s
        // link is long over at 120 s, while the new one doesn't age during the test.
        m_world.service().setClock([later] { return later; });
        // The player judges the age of its link by its own clock, so that goes forward by the same
        // 120 s.
        m_now = m_now.addSecs(120);
        // The seek needs bytes the expired link no longer gives.
        st->seek(3.0);
        // The count must be exactly 2. A player that kept asking would pass it, and the wait would
        // then run out.
        QVERIFY(until(*st, [&] { return st->linkRequests() == 2 && !st->waitOn(); }));
        // The renewal happens without telling the user: no note remains from the refused read.
        QCOMPARE(st->note(), QString());
        // Playback goes on from the target of the seek, 3.0, and not from the place of the pause a
        // little after 1.0. It also runs again although it was paused before. The position is
        // printed if the wait fails.
        QVERIFY2(until(*st, [&] { return st->playing() && st->pos() >= 2.9; }), qPrintable(QString::number(st->pos())));
        // The service is shared by the tests that follow, and 30 s would be short for them.
        ServiceRecordingsCloud::setLinkLifetime(m_world.service(), 300);
    }

    // The position is kept for the next opening, unless it is near either end.
    void remembersThePosition()
    {
        {
            auto st = open(row(QStringLiteral("rec-staff-0412")));
            QVERIFY(until(*st, [&] { return st->playing() && st->pos() > 1.0; }));
            st->release();
            // Releasing twice is allowed, and the position from the first call must survive the
            // second.
            st->release();
        }
        // Settings hold whole seconds, so a position just past 1.0 is stored as 1; hence at least
        // 1 and not more than 1.
        QVERIFY(SettingsStore::shared().intValue(QStringLiteral("recordings.pos.rec-staff-0412"), 0) >= 1);
        // In a four-second recording every position is within ten seconds of an end.
        auto again = open(row(QStringLiteral("rec-staff-0412")));
        QVERIFY(until(*again, [&] { return again->playing(); }));
        // The stored second is 1 or more, so a start below 1.0 shows that it was read as too near
        // an end and passed over.
        QVERIFY(again->pos() < 1.0);
    }

    // Rows that expect kCannotPlay may be tried again; the others state something a retry would
    // not change. Plain literals become QString in Qt Test, which matches the column types.
    void notes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("media"); // "clip", "text", "gone" or "" for none
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("retry");
        // This row and the next two share one recording. That works because each sets its media
        // anew before opening.
        QTest::newRow("not a video") << "rec-openday-0409"
                                     << "ready"
                                     << "text" << PgRecPlayerState::kCannotPlay << true;
        QTest::newRow("truncated") << "rec-openday-0409"
                                   << "ready"
                                   << "half" << PgRecPlayerState::kCannotPlay << true;
        QTest::newRow("file gone") << "rec-openday-0409"
                                   << "ready"
                                   << "gone" << PgRecPlayerState::kCannotPlay << true;
        // An empty media column changes nothing in the service, so the answer depends on how this
        // recording is already stored there.
        QTest::newRow("no media") << "rec-governors-0414"
                                  << "ready"
                                  << ""
                                  << "This recording is not available to play." << false;
        QTest::newRow("processing") << "rec-staff-0412"
                                    << "processing"
                                    << "clip"
                                    << "Processing" << false;
        QTest::newRow("deleted") << "rec-staff-0412"
                                 << "deleted"
                                 << "clip"
                                 << "Video deleted" << false;
        QTest::newRow("failed") << "rec-staff-0412"
                                << "upload_failed"
                                << "clip"
                                << "This recording could not be finished." << false;
    }

    void notes()
    {
        QFETCH(QString, id);
        QFETCH(QString, status);
        QFETCH(QString, media);
        QFETCH(QString, note);
        QFETCH(bool, retry);
        // The row's name gives each case a file of its own: "not a video" becomes "not-a-video".
        // For "file gone" the path is set but no file is ever written to it.
        const QString file =
            m_world.folder() + QStringLiteral("/") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        if (media == u"text" || media == u"half") {
            // The files close when this block ends, which writes out their content before the
            // player asks for it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (media == u"text") {
                f.write("this is not a video\n");
            } else {
                QFile clip(m_world.clip());
                QVERIFY(clip.open(QIODevice::ReadOnly));
                // The first 2000 bytes make a file that begins like the real clip and then breaks
                // off.
                f.write(clip.read(2000));
            }
        }
        if (media == u"text" || media == u"half" || media == u"gone")
            ServiceRecordingsCloud::setMedia(m_world.service(), id, file);
        auto st = open(row(id, status));
        QVERIFY(until(*st, [&] { return !st->note().isEmpty(); }));
        QCOMPARE(st->note(), note);
        QCOMPARE(st->canRetry(), retry);
        QVERIFY(!st->waitOn());
        // A status other than "ready" is answered from the row alone, without asking for a link.
        // "No media" is ready, so it asks once and learns it from the service; a failure does not
        // lead to a second request by itself.
        QCOMPARE(st->linkRequests(), status == u"ready" ? 1 : 0);
    }

    // The states seen here are 2 for a transcript that has loaded, 3 for one that failed to load
    // and 4 for a recording that has none.
    void transcript()
    {
        auto st = open(row(QStringLiteral("rec-allstaff-0413")));
        QVERIFY(until(*st, [&] { return st->transcriptState() == 2; }));
        QCOMPARE(st->paragraphs(), (QStringList{QStringLiteral("Welcome back. Timetables are out. Lunch moves."),
                                                QStringLiteral("Fire drill on Friday.")}));
        auto none = open(row(QStringLiteral("rec-staff-0412")));
        QVERIFY(until(*none, [&] { return none->transcriptState() == 4; }));
        // A transcript that could not be loaded says so; it is not taken for none.
        m_world.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/recordings/rec-allstaff-0413"),
                                      {500, QByteArray(), 0, 1});
        // The fault is set before this opening because the transcript is requested by it. It is
        // cleared afterwards so that the next recording loads normally.
        auto failed = open(row(QStringLiteral("rec-allstaff-0413")));
        QVERIFY(until(*failed, [&] { return failed->transcriptState() == 3; }));
        m_world.service().clearFaults();
        // One mostly in Arabic script reads right to left.
        auto rtl = open(row(QStringLiteral("rec-physics-0412")));
        QVERIFY(until(*rtl, [&] { return rtl->transcriptState() == 2; }));
        QVERIFY(rtl->transcriptRtl());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::newRow("plain") << RecWorld::kOwner << "Staff briefing, April"
                               << "Staff briefing, April"
                               << "";
        QTest::newRow("with a slash") << RecWorld::kOwner << "Term 1/2 review"
                                      << "Term 1/2 review"
                                      << "";
        // Too long a name is cut and accepted, not refused: 1000 characters in, 200 kept, and no
        // note.
        QTest::newRow("1000 characters") << RecWorld::kOwner << QString(1000, u'x') << QString(200, u'x') << "";
        QTest::newRow("blank") << RecWorld::kOwner << "   "
                               << "Staff briefing"
                               << "The name could not be saved.";
        QTest::newRow("control character") << RecWorld::kOwner << "a\u0007b"
                                           << "Staff briefing"
                                           << "The name could not be saved.";
        // The row handed to the player still says mine, so this refusal has to come from who is
        // signed in.
        QTest::newRow("not the owner") << RecWorld::kTeacher << "Mine now"
                                       << "Staff briefing"
                                       << "The name could not be saved.";
    }

    // A rename retitles the player and the recording, cut to 200 characters; a refused one
    // keeps the title and says so.
    void rename()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, note);
        m_world.signIn(user);
        // An earlier row may have renamed the recording. The topic goes back to the one row()
        // uses, so that a refused rename has the same old title in the player and in the database.
        m_world.service().db().exec(
            QStringLiteral("UPDATE recordings SET topic = 'Staff briefing' WHERE id = 'rec-staff-0412'"));
        // With "processing" no link is requested, so no playback runs beside the rename.
        PgRecRow r = row(QStringLiteral("rec-staff-0412"), QStringLiteral("processing"));
        auto st = open(r);
        st->setRenameShown(true);
        st->rename(name);
        // Waits without ticking: the answer to a rename arrives through the event loop alone.
        QVERIFY(TestEnv::waitFor([&] { return st->renaming() == 0; }));
        QCOMPARE(st->title(), title);
        QCOMPARE(st->renameNote(), note);
        // The name field closes after a success and stays open after a refusal, so the user can
        // correct the name.
        QCOMPARE(st->renameShown(), !note.isEmpty());
        // The stored topic must equal the title shown, which catches a player that cuts the name
        // for itself but sends or keeps another.
        QCOMPARE(m_world.service()
                     .db()
                     .scalar(QStringLiteral("SELECT topic FROM recordings WHERE id = 'rec-staff-0412'"))
                     ->toString(),
                 title);
        // init() doesn't sign in, so the owner has to be put back here for the tests that follow.
        m_world.signIn(RecWorld::kOwner);
    }

    // The owner sees how often the recording was opened and downloaded, all time and lately;
    // the meta line gains the views. Another user's recording has none to show.
    void statistics()
    {
        TandroService &svc = m_world.service();
        // Events from earlier playback would be counted too, so the table starts empty.
        svc.db().exec(QStringLiteral("DELETE FROM recording_events"));
        // The views are 0, 1 and 40 days old. All three count for all time, but the last falls
        // outside the thirty days, which gives 3 and 2.
        for (int daysAgo : {0, 1, 40})
            svc.db().exec(
                QStringLiteral(
                    "INSERT INTO recording_events (id, kind, atUtcSec) VALUES ('rec-physics-0412', 'view', ?)"),
                {ServiceTimes::toStored(svc.now().addDays(-daysAgo))});
        ServiceRecordingsCloud::note(svc, QStringLiteral("rec-physics-0412"), QStringLiteral("download"));
        PgRecRow r = row(QStringLiteral("rec-physics-0412"));
        r.creatorName = QStringLiteral("Daniel Okafor");
        tandro::playback::PlayerOptions options;
        options.silent = true;
        // Built without start(), since the statistics need no playback, and without a clock
        // function.
        PgRecPlayerState st(r, false, tandro::playback::makeGstPlayer(options), PgRecHub::shared(),
                            SettingsStore::shared(), Workspace::shared(), Pasteboard::shared());
        st.statsTab();
        QVERIFY(TestEnv::waitFor([&] { return st.renaming() == 0; }));
        QCOMPARE(st.statsText(),
                 QStringLiteral("All time: 3 views \u00B7 1 downloads\nLast 30 days: 2 views \u00B7 1 downloads"));
        // Only the two ends of the meta line are checked: the creator's name first and the views
        // last.
        QVERIFY2(st.meta().startsWith(QStringLiteral("Daniel Okafor")) &&
                     st.meta().endsWith(QStringLiteral(" \u00B7 3 views")),
                 qPrintable(st.meta()));

        m_world.signIn(RecWorld::kStudent);
        // The same row is used again and only the signed-in user differs, so the missing figures
        // follow from the account.
        PgRecPlayerState theirs(r, false, tandro::playback::makeGstPlayer(options), PgRecHub::shared(),
                                SettingsStore::shared(), Workspace::shared(), Pasteboard::shared());
        theirs.statsTab();
        QVERIFY(TestEnv::waitFor([&] { return theirs.renaming() == 0; }));
        QCOMPARE(theirs.statsText(), QStringLiteral("Statistics are not available right now."));
        // The statistics tab stays chosen even though it has only a message to show.
        QCOMPARE(theirs.tab(), 2);
        m_world.signIn(RecWorld::kOwner);
    }

    // "moved" is the step in seconds before clamping. Shift leaves the arrow key working, while
    // Ctrl makes the player decline it and stay where it is.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<double>("moved");
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << true << 5.0;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << true << -5.0;
        QTest::newRow("ctrl right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << false << 0.0;
        QTest::newRow("shift right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << true << 5.0;
        QTest::newRow("other") << int(Qt::Key_A) << 0 << false << 0.0;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, handled);
        QFETCH(double, moved);
        PgRecRow r = row(QStringLiteral("rec-staff-0412"));
        auto st = open(r);
        // Under way, not still waiting to play: the pause then takes at once instead of the
        // recording playing out to its end.
        QVERIFY(until(*st, [&] { return st->playing() && st->pos() > 0.3 && !st->frame().isNull(); }));
        st->togglePlay();
        QVERIFY(until(*st, [&] { return !st->playing(); }));
        // A paused player holds this position, so the comparison after the key can be exact.
        st->seek(2.0);
        // dur is 4 s, so moves are clamped into 0 … 4.
        QCOMPARE(st->key(key, modifiers), handled);
        // Right gives 2 + 5 = 7, cut to the duration; left gives 2 - 5 = -3, cut to 0; a declined
        // key leaves 2. The measured duration is used because it may differ slightly from 4.
        QCOMPARE(st->pos(), std::clamp(2.0 + moved, 0.0, st->dur()));
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included below it, under
// this source file's name.
TANDRO_TEST_MAIN(TestRecPlayer)
#include "tst_rec_player.moc"
