// The scheduler's rules and its model against the stand-in service: times of day and their
// pickers, the check of a day's ranges, slugs; one day's hours copied to others; the delayed
// save of a schedule on a fake clock (one save for a burst of edits, none while a range is
// wrong, again after a failure); and an unreadable scheduler.json kept aside with the user told.
#include "Api.h"
#include "AppState.h"
#include "Pasteboard.h"
#include "PgSchedModel.h"
#include "PgShot.h"
#include "SettingsStore.h"
#include "ShellService.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Lets a day's ranges, and a whole week as a list of days, be used as column types in the data
// tables. QFETCH has to name the same type that addColumn was given.
Q_DECLARE_METATYPE(QList<PgSchedRange>)
Q_DECLARE_METATYPE(QList<QList<PgSchedRange>>)

namespace {

// Passes the accessor functions rather than the objects they return, so building this constant
// looks up neither the workspace nor the pasteboard. Each model built in these tests is given it.
const PgSchedModel::Desk kDesk{&Workspace::shared, &Pasteboard::shared};

// The delayed save's timer on the test's own clock.
class FakeTimer final : public PgSchedTimer
{
public:
    // A second start() replaces both the deadline and the callback, which is how an edit postpones
    // the save. Started at 0 with 400 ms the deadline is 400; started again at 300 it becomes 700,
    // and the first deadline is forgotten.
    void start(int ms, std::function<void()> fire) override
    {
        m_due = m_now + ms;
        m_fire = std::move(fire);
    }
    // Dropping the callback is enough to disarm the timer. The old deadline stays in m_due but has
    // no effect, because advance() looks for a callback first.
    void stop() override { m_fire = nullptr; }
    bool armed() const override { return bool(m_fire); }
    // Moves the clock and runs the callback inside this call, at most once however far the clock
    // jumps. A callback that starts the timer again counts from the new time and needs another
    // advance() to fire.
    void advance(int ms)
    {
        m_now += ms;
        if (m_fire && m_now >= m_due) {
            // The callback is taken out and the member cleared before it runs, because it may call
            // start() itself. Clearing afterwards would wipe out the newly set callback and leave
            // the timer disarmed.
            auto fire = std::move(m_fire);
            m_fire = nullptr;
            fire();
        }
    }

private:
    qint64 m_now = 0, m_due = 0;
    std::function<void()> m_fire;
};

} // namespace

// Every test gets its own service, signed-in teacher, model and fake timer from init(), and
// cleanup() takes them down again. A test that edits hours usually runs in the same order: load,
// create a schedule, clear the request log, edit, advance the clock, wait for the answer, then
// count the PATCH requests.
class TestSchedModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellService> shell;
    // A borrowed pointer: init() hands the timer itself to the model's constructor, so this is to
    // be used only while that model lives. hostsOfANewPage() replaces the model with one that gets
    // no fake timer and does not use this pointer afterwards.
    FakeTimer *timer = nullptr;
    std::unique_ptr<PgSchedModel> model;

    // Counts schedule PATCH requests since the log was last cleared. Each comparison adds 0 or 1
    // to the total. A rename, or a PATCH the test sends itself, has the same kind of path and
    // would count too, so tests clear the log just before the edits they measure.
    int patches() const
    {
        int n = 0;
        for (const LoggedRequest &r : shell->service().requests())
            n += r.method == QLatin1String("PATCH") && r.path.startsWith(QLatin1String("/v1/scheduler/availability/"));
        return n;
    }
    // Goes through onShow(), the way a shown page loads, and then waits. A QVERIFY that fails in a
    // helper returns only from the helper: the test is marked as failed, but its next lines still
    // run.
    void loaded()
    {
        model->onShow();
        QVERIFY(TestEnv::waitFor([&] { return model->loaded(); }));
    }
    // Waits for the save started by the timer to be answered.
    void saved()
    {
        // Call this straight after the advance() that fires the timer. With no save under way the
        // condition is already true, so a call made too early would prove nothing.
        QVERIFY(TestEnv::waitFor([&] { return !model->saving(); }));
    }

private slots:
    // -1 stands for text that is not a time of day. Seconds are accepted and ignored, and an empty
    // part between colons is skipped, so "9::30" reads as 9 × 60 + 30 = 570. The hour stops at 23:
    // "24:00" is refused here even though a range may end at minute 1440.
    void parseHM_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::newRow("9:05") << "9:05" << 545;
        QTest::newRow("seconds") << "09:30:00" << 570;
        QTest::newRow("double colon") << "9::30" << 570;
        QTest::newRow("24:00") << "24:00" << -1;
        QTest::newRow("12:60") << "12:60" << -1;
        QTest::newRow("negative") << "-1:30" << -1;
        QTest::newRow("no minutes") << "7" << -1;
        QTest::newRow("letters") << "ab:cd" << -1;
    }
    void parseHM()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(PgSchedK::parseHM(text), minutes);
    }

    void rangeError_data()
    {
        QTest::addColumn<QList<PgSchedRange>>("ranges");
        QTest::addColumn<QString>("error");
        const QString end = QStringLiteral("Choose an end time later than the start time.");
        const QString overlap = QStringLiteral("Times overlap with another set of times.");
        // Two rules are broken at once: 540–600 and 570–660 overlap, and 600–540 runs backwards.
        // The message about the end time has to win, although the overlapping pair comes first in
        // the list.
        QTest::newRow("end before start wins") << QList<PgSchedRange>{{540, 600}, {570, 660}, {600, 540}} << end;
        // The later range is listed first, so a check that only compared neighbours in the order
        // given, expecting them sorted, could miss the shared half hour from 570 to 600.
        QTest::newRow("overlap") << QList<PgSchedRange>{{570, 660}, {540, 600}} << overlap;
        // A range may begin at the very minute another ends: 600 is shared here and is not an
        // overlap.
        QTest::newRow("touching") << QList<PgSchedRange>{{540, 600}, {600, 660}} << QString();
        QTest::newRow("empty") << QList<PgSchedRange>{} << QString();
    }
    void rangeError()
    {
        QFETCH(QList<PgSchedRange>, ranges);
        QFETCH(QString, error);
        QCOMPARE(PgSchedK::rangeError(ranges), error);
    }

    void slug_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("slug");
        QTest::newRow("words") << "Free trial class" << "free-trial-class";
        QTest::newRow("punctuation") << "  Math & Science!! " << "math-science";
        // Letters with accents are not turned into plain ones; they separate words like
        // punctuation does. The "é" and the space after "Caf" together give one hyphen, and the
        // final "é" leaves none behind.
        QTest::newRow("accents") << QString::fromUtf8("Caf\u00e9 Ol\u00e9") << "caf-ol";
        QTest::newRow("nothing usable") << "!!!" << "";
        // The limit is 60 characters. After 59 letters the hyphen would be the 60th with no room
        // for a letter behind it, so the slug ends at 59 rather than in a hyphen.
        QTest::newRow("hyphen does not fit") << QString(59, u'a') + " bbb" << QString(59, u'a');
        QTest::newRow("long") << QString(70, u'a') << QString(60, u'a');
    }
    void slug()
    {
        QFETCH(QString, title);
        QFETCH(QString, slug);
        QCOMPARE(PgSchedK::slug(title), slug);
    }

    void passcode_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("passcode");
        QTest::newRow("pwd then more") << "https://w.test/j/1?pwd=ab12&x=1" << "ab12";
        QTest::newRow("pwd to the end") << "https://w.test/j/1?pwd=ab12" << "ab12";
        // "pc" is preferred whatever the order in the link: here it comes second and its 77 still
        // replaces zz.
        QTest::newRow("pc before pwd") << "https://w.test/j/1?pwd=zz&pc=77" << "77";
        QTest::newRow("none") << "https://w.test/j/1" << "";
    }
    void passcode()
    {
        QFETCH(QString, url);
        QFETCH(QString, passcode);
        QCOMPARE(PgSchedK::passcode(url), passcode);
    }

    // Turning a picker position into minutes and back must give the same position, for all 96
    // entries of both the start and the end list. Two entries sharing one minute value would fail
    // for at least one of them.
    void timeChoicesRoundTrip()
    {
        for (const bool end : {false, true}) {
            for (int i = 0; i < 96; ++i)
                QCOMPARE(PgSchedK::timeChoice(PgSchedK::choiceMinutes(i, end), end), i);
        }
        QCOMPARE(PgSchedK::timeLabels(true).last(), QStringLiteral("11:59 PM"));
        // The end of the day goes out as 23:59, never as 24:00.
        QCOMPARE(PgSchedK::rangesJson({{540, 1440}}), (QJsonArray{QJsonArray{"09:00", "23:59"}}));
    }

    // The service and the sign-in come first because loading needs a session. Tests that need a
    // schedule create it themselves.
    void init()
    {
        shell = std::make_unique<ShellService>();
        QVERIFY(shell->start());
        QVERIFY(!shell->signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());
        auto fake = std::make_unique<FakeTimer>();
        // The pointer has to be taken before the move below, after which fake is null.
        timer = fake.get();
        model = std::make_unique<PgSchedModel>(AppState::shared(), SettingsStore::shared(), kDesk, std::move(fake));
        // The settings file is read no earlier than when the model is shown, so removing it after
        // the model is built still gives the test a start without settings from an earlier one.
        // unreadableStateFileIsKeptAside() depends on the same order when it writes its broken
        // file.
        QFile::remove(PgSchedK::prefsPath());
    }
    // The model goes first, while the session and the service it talks to still exist. The user is
    // then cleared from the shared AppState, which outlives the test.
    void cleanup()
    {
        model.reset();
        AppState::shared().setUser(std::nullopt);
        shell.reset();
    }

    // Only a refused schedules request counts as a failed load, and the next good one clears it.
    void loadFailed_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no schedules yet") << QList<int>{200} << false;
        QTest::newRow("refused") << QList<int>{500} << true;
        QTest::newRow("refused, then answered") << QList<int>{500, 200} << false;
        QTest::newRow("answered, then refused") << QList<int>{200, 503} << true;
    }
    void loadFailed()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, failed);
        for (const int status : answers) {
            // An injected fault stays until it is cleared. Without this the row {500, 200} would
            // be refused twice. For a 200 nothing is injected and the service gives its own
            // answer, an empty list.
            shell->service().clearFaults();
            if (status != 200)
                shell->service().injectFault("GET", "/v1/scheduler/availability", ServiceFault{status, QByteArray(), 0});
            QCoro::waitFor(model->load());
        }
        // A refused load still counts as loaded, so loaded() alone cannot tell an empty account
        // from a failure; loadFailed() makes that difference.
        QVERIFY(model->loaded());
        QCOMPARE(model->loadFailed(), failed);
        QVERIFY(model->schedules().isEmpty());
    }

    // The save waits for 400 ms without edits. The edits fall at 0, 300 and 600 ms, so the
    // deadline moves from 400 to 700 and then to 1000. The clock is stopped at 999, where nothing
    // may have gone out, and then at 1000.
    void burstOfEditsSavesOnce()
    {
        loaded();
        QCoro::waitFor(model->createSchedule(QStringLiteral("Term hours")));
        QCOMPARE(model->schedules().size(), 1);
        shell->service().clearRequests();
        model->setRange(0, 0, 600, 720);
        timer->advance(300);
        model->setTimezone(QStringLiteral("Europe/Berlin"));
        timer->advance(300);
        model->addRange(2);
        // The clock is at 600 here, past the first edit's own deadline of 400. No request shows
        // that the later edits really moved it.
        QCOMPARE(patches(), 0);
        timer->advance(399);
        QCOMPARE(patches(), 0);
        timer->advance(1);
        saved();
        QCOMPARE(patches(), 1);
        QCOMPARE(model->saveNote(), QStringLiteral("All changes saved"));
        // What the service holds now is what was edited.
        PgSchedModel again(AppState::shared(), SettingsStore::shared(), kDesk, nullptr);
        // A second model, with a null timer, reads the schedule from the service, so the
        // comparisons below cannot pass on the first model's local copy.
        again.onShow();
        QVERIFY(TestEnv::waitFor([&] { return again.loaded(); }));
        QCOMPARE(again.schedules().first().days.at(0), (QList<PgSchedRange>{{600, 720}}));
        QCOMPARE(again.schedules().first().timezone, QStringLiteral("Europe/Berlin"));
        QCOMPARE(again.schedules().first().days.at(2).size(), 2);
    }

    // A stored zone the table lacks is offered first and kept through a save of other hours.
    void storedZoneOutsideTheTable()
    {
        loaded();
        QCoro::waitFor(model->createSchedule(QStringLiteral("Term hours")));
        const QString id = model->schedules().first().id;
        // The zone is changed behind the model's back, straight through the API, so the model
        // learns of it only from the load() that follows. Api::call is given the path without the
        // /v1 that the service's log shows.
        QVERIFY(QCoro::waitFor(Api::call(QStringLiteral("PATCH"), QStringLiteral("/scheduler/availability/") + id,
                                         std::optional<QJsonValue>(QJsonObject{{"timezone", "Asia/Tokyo"}}),
                                         AppState::shared().token().value_or(QString())))
                    .has_value());
        QCoro::waitFor(model->load());
        const PgSchedView cur = model->currentView();
        QCOMPARE(cur.zoneList.size(), PgSchedK::zones.size() + 1);
        QCOMPARE(cur.zoneList.first(), QStringLiteral("Asia/Tokyo"));
        QCOMPARE(cur.zoneIndex, 0);
        // Drops the test's own PATCH above from the log, so the count of 1 further down is the
        // model's save alone.
        shell->service().clearRequests();
        // Choosing the zone the schedule already has is not an edit, so no save is armed. The
        // change of hours below is what starts one, and the stored zone must survive it.
        model->setTimezone(QStringLiteral("Asia/Tokyo"));
        QVERIFY(!timer->armed());
        model->setRange(0, 0, 600, 720);
        timer->advance(400);
        saved();
        QCOMPARE(patches(), 1);
        QCoro::waitFor(model->load());
        QCOMPARE(model->schedules().first().timezone, QStringLiteral("Asia/Tokyo"));
    }

    void wrongRangeHoldsTheSave()
    {
        loaded();
        QCoro::waitFor(model->createSchedule(QStringLiteral("Term hours")));
        shell->service().clearRequests();
        // 600 to 540 ends before it starts. The edit is kept in the model but the timer is left
        // unarmed, so even 5000 ms on the clock sends nothing.
        model->setRange(0, 0, 600, 540);
        QCOMPARE(model->saveNote(), QStringLiteral("Fix the times in red to save."));
        QVERIFY(!timer->armed());
        timer->advance(5000);
        QCOMPARE(patches(), 0);
        // Correcting the range is itself the edit that arms the save; nothing else has to be
        // called to resume.
        model->setRange(0, 0, 540, 600);
        QVERIFY(timer->armed());
        timer->advance(400);
        saved();
        QCOMPARE(patches(), 1);
    }

    void failedSaveIsTriedAgain()
    {
        loaded();
        QCoro::waitFor(model->createSchedule(QStringLiteral("Term hours")));
        const QString path = "/v1/scheduler/availability/" + model->schedules().first().id;
        // The fault is tied to this schedule's path. Its body matters as well: the message in it
        // is what infoMsg() has to show, where a failure with an empty body gets a sentence of the
        // model's own, as in defaultRenameAndDelete().
        shell->service().injectFault("PATCH", path, ServiceFault{503, R"({"message":"Down for a moment."})", 0});
        shell->service().clearRequests();
        model->addOverride(QStringLiteral("2027-03-24"));
        timer->advance(400);
        saved();
        QCOMPARE(model->saveNote(), QStringLiteral("Not saved"));
        QCOMPARE(model->infoMsg(), QStringLiteral("Down for a moment."));
        QVERIFY(model->infoError());
        // The failure arms the timer again without a new edit. One more wait of 400 ms therefore
        // sends the second PATCH, which makes two with the refused one.
        QVERIFY(timer->armed());
        shell->service().clearFaults();
        timer->advance(400);
        saved();
        QCOMPARE(patches(), 2);
        QCOMPARE(model->saveNote(), QStringLiteral("All changes saved"));
    }

    // One day's hours copied onto the ticked days: their own ranges are replaced, never merged,
    // and the day copied from stays as it was.
    void copyHours_data()
    {
        using Days = QList<QList<PgSchedRange>>;
        QTest::addColumn<Days>("before");
        QTest::addColumn<int>("day");
        QTest::addColumn<QVariantList>("to");
        QTest::addColumn<Days>("after");
        const QList<PgSchedRange> two{{480, 720}, {780, 960}};
        const QList<PgSchedRange> own{{600, 660}};
        const QList<PgSchedRange> overlap{{540, 720}, {660, 780}};
        // Day 0 is Monday and day 6 is Sunday. The week mixes days with two ranges, one range and
        // none, so a replaced day, a merged day and an untouched day all look different in the
        // result.
        const Days week{two, own, {}, own, {}, {}, {{1380, 1439}}};
        QTest::newRow("some days, one off") << week << 0 << QVariantList{true, false, true, false, true, false, false}
                                            << Days{two, own, two, own, two, {}, {{1380, 1439}}};
        QTest::newRow("all") << week << 0 << QVariantList(7, true) << Days(7, two);
        QTest::newRow("only itself") << week << 0 << QVariantList{true, false, false, false, false, false, false}
                                     << week;
        QTest::newRow("from Sunday") << week << 6 << QVariantList{true, true, false, false, false, false, false}
                                     << Days{{{1380, 1439}}, {{1380, 1439}}, {}, own, {}, {}, {{1380, 1439}}};
        QTest::newRow("an empty day switches others off")
            << week << 2 << QVariantList{true, false, false, true, false, false, false}
            << Days{{}, own, {}, {}, {}, {}, {{1380, 1439}}};
        // 540–720 and 660–780 share the hour from 660 to 720. Copying does not check or repair the
        // ranges; the mistake spreads to day 1 and the save is held back instead.
        QTest::newRow("overlapping kept as they are")
            << Days{overlap, own, {}, {}, {}, {}, {}} << 0 << QVariantList{false, true, false, false, false, false, false}
            << Days{overlap, overlap, {}, {}, {}, {}, {}};
        // Days past the end of the tick list count as not ticked: with three entries only day 2
        // can change, and days 3 to 6 stay as they were.
        QTest::newRow("short tick list") << week << 1 << QVariantList{false, false, true}
                                         << Days{two, own, own, own, {}, {}, {{1380, 1439}}};
        // Day 7 is past the end of the week, so nothing is copied although all seven days are
        // ticked.
        QTest::newRow("no such day") << week << 7 << QVariantList(7, true) << week;
    }
    void copyHours()
    {
        QFETCH(QList<QList<PgSchedRange>>, before);
        QFETCH(int, day);
        QFETCH(QVariantList, to);
        QFETCH(QList<QList<PgSchedRange>>, after);
        loaded();
        QCoro::waitFor(model->createSchedule(QStringLiteral("Term hours")));
        // Puts the whole week in place in one step. The wait that follows lets its save finish, so
        // an armed timer after copyHours() can only come from the copy. In the overlapping row no
        // save is started at all, because that week is already invalid.
        model->edit([&](PgSchedSchedule &s) { s.days = before; });
        timer->advance(400);
        saved();
        QVERIFY(!timer->armed());
        model->copyHours(day, to);
        QCOMPARE(model->current()->days, after);
        // Every copy, even one that changes nothing, counts as an edit: the save waits again.
        const bool valid = std::all_of(after.begin(), after.end(),
                                       [](const QList<PgSchedRange> &d) { return PgSchedK::rangeError(d).isEmpty(); });
        // Validity is judged over the whole week, not only the days copied to: one bad day
        // anywhere keeps the timer off and shows the note about the red times.
        QCOMPARE(timer->armed(), valid);
        QCOMPARE(model->saveNote(), valid ? QString() : QStringLiteral("Fix the times in red to save."));
    }

    // The default cannot go; once another is the default it can. A refused rename keeps the name.
    void defaultRenameAndDelete()
    {
        loaded();
        QCoro::waitFor(model->createSchedule(QStringLiteral("Term")));
        QCoro::waitFor(model->createSchedule(QStringLiteral("Holidays")));
        QCOMPARE(model->schedules().size(), 2);
        // The first schedule created becomes the default without being asked for, which is what
        // the refused deletion below relies on.
        QVERIFY(model->schedules().at(0).isDefault);
        model->selectSchedule(0);
        QCoro::waitFor(model->deleteSchedule());
        QCOMPARE(model->infoMsg(), QStringLiteral("The default schedule can't be deleted. Set another schedule as default first."));
        QCOMPARE(model->schedules().size(), 2);

        model->selectSchedule(1);
        QCoro::waitFor(model->setDefaultSchedule());
        QCOMPARE(model->infoMsg(), QStringLiteral("Holidays is now your default schedule."));
        QVERIFY(!model->schedules().at(0).isDefault && model->schedules().at(1).isDefault);

        const QString path = "/v1/scheduler/availability/" + model->schedules().at(1).id;
        // An empty body gives the model no message to repeat, so its own sentence about the name
        // is expected. The name must still be the old one afterwards.
        shell->service().injectFault("PATCH", path, ServiceFault{500, QByteArray(), 0});
        QCoro::waitFor(model->renameSchedule(QStringLiteral("Summer")));
        QCOMPARE(model->schedules().at(1).name, QStringLiteral("Holidays"));
        QCOMPARE(model->infoMsg(), QStringLiteral("The name could not be changed."));
        shell->service().clearFaults();

        // The same schedule that could not be deleted above can go now that Holidays is the
        // default. The selection then has to land on the schedule that is left.
        model->selectSchedule(0);
        QCoro::waitFor(model->deleteSchedule());
        QCOMPARE(model->schedules().size(), 1);
        QCOMPARE(model->schedules().first().name, QStringLiteral("Holidays"));
        QCOMPARE(model->current()->id, model->schedules().first().id);
    }

    // A teacher hosts their own pages; an owner may make one for a teacher of the academy, which
    // then carries that host and none of the owner's hours.
    void hostsOfANewPage()
    {
        loaded();
        const PgSchedModel::Hosts mine = QCoro::waitFor(model->loadHosts());
        QCOMPARE(mine.ids, QStringList{"u-teacher1"});
        QCOMPARE(mine.names, QStringList{"Daniel Okafor (you)"});
        // A teacher can host only their own pages, so the directory must not even be asked for.
        QVERIFY(!shell->service().lastRequest("GET", "/v1/orgs/org-northfield/directory"));

        QVERIFY(!shell->signIn("owner@northfield.test", "owner-demo-2026").isEmpty());
        // Replaces the teacher's model after the sign-in as owner. With a null timer there is no
        // fake clock here, so this part checks requests that do not wait for the delayed save.
        model = std::make_unique<PgSchedModel>(AppState::shared(), SettingsStore::shared(), kDesk, nullptr);
        loaded();
        QCoro::waitFor(model->createSchedule(QStringLiteral("Owner hours")));
        const PgSchedModel::Hosts hosts = QCoro::waitFor(model->loadHosts());
        QCOMPARE(hosts.names, (QStringList{"Alex Morgan (you)", "Daniel Okafor", "Mei Lin", "Priya Shah"}));
        const int mei = int(hosts.names.indexOf("Mei Lin"));
        shell->service().clearRequests();
        // The host is given as a position in hosts.ids. Schedule 0, the owner's hours, is passed
        // as well, yet the request may not carry it because the page belongs to Mei Lin.
        const QString error = QCoro::waitFor(
            model->savePage(-1, QStringLiteral("  Piano  "), QStringLiteral("piano-mei"), 45, QString(), 0, mei, hosts.ids));
        QCOMPARE(error, QString());
        const QJsonObject sent =
            QJsonDocument::fromJson(shell->service().lastRequest("POST", "/v1/scheduler/pages")->body).object();
        QCOMPARE(sent.value("hostId").toString(), QStringLiteral("u-teacher2"));
        QCOMPARE(sent.value("title").toString(), QStringLiteral("Piano"));
        QVERIFY(!sent.contains("availability") && !sent.contains("availabilityId"));
        QCOMPARE(model->pages().size(), 1);
        QCOMPARE(model->pages().first().hostName, QStringLiteral("Mei Lin"));
        // The owner's own page goes on the owner's hours and off them again.
        QVERIFY(QCoro::waitFor(model->savePage(-1, QStringLiteral("Own"), QStringLiteral("own-page"), 30, QString(), -1, 0, hosts.ids)).isEmpty());
        const QString own = model->pages().at(1).id;
        QCOMPARE(model->pages().at(1).availabilityId, QString());
        model->setPageOnCurrent(own, true);
        QVERIFY(TestEnv::waitFor([&] { return model->schedules().first().pageIds == QStringList{own}; }));
        QCOMPARE(model->schedules().first().activeOn, 1);
        model->setPageOnCurrent(own, false);
        QVERIFY(TestEnv::waitFor([&] { return model->schedules().first().pageIds.isEmpty(); }));
        // "Active on" offers only the member's own pages and never sends another host's.
        const QList<PgSchedChoice> choices = model->activeChoices();
        QCOMPARE(choices.size(), 1);
        QCOMPARE(choices.first().id, own);
        QVERIFY(!choices.first().on);
        shell->service().clearRequests();
        // Another host's page is put in on purpose. Only the owner's own page may appear in the
        // request body and in the schedule afterwards.
        model->applyActiveOn({model->pages().at(0).id, own});
        QVERIFY(TestEnv::waitFor([&] { return model->schedules().first().pageIds == QStringList{own}; }));
        const auto put = shell->service().lastRequest(
            "PUT", "/v1/scheduler/availability/" + model->schedules().first().id + "/pages");
        // Checked before put is dereferenced below; without a logged request there would be no
        // body to read.
        QVERIFY(put);
        QCOMPARE(QJsonDocument::fromJson(put->body).object().value("pageIds").toArray(), QJsonArray{own});
        QVERIFY(model->activeChoices().first().on);
        QCOMPARE(model->currentView().activeLabel, QStringLiteral("1 booking page"));
        // The same link again is refused with the dialog's own sentence.
        QCOMPARE(QCoro::waitFor(model->savePage(-1, QStringLiteral("Piano"), QStringLiteral("piano-mei"), 30, QString(), 0)),
                 QStringLiteral("That booking link is already in use \u2014 pick another."));
    }

    // Screenshot mode shows the sample teacher without asking the service.
    void screenshotSamples()
    {
        PgSchedModel m(AppState::shared(), SettingsStore::shared(), kDesk, nullptr);
        m.fillShot(PgShot::scheduler());
        QVERIFY(m.loaded());
        QCOMPARE(m.schedules().size(), 1);
        // Day 4 is Friday, and 540 to 780 is 9:00 to 13:00.
        QCOMPARE(m.schedules().first().days.at(4), (QList<PgSchedRange>{{540, 780}}));
        QCOMPARE(m.pages().size(), 2);
        QCOMPARE(m.pages().at(1).durationMin, 45);
        QCOMPARE(m.bookings().size(), 2);
        QCOMPARE(m.bookings().first().pageTitle, QStringLiteral("Parent meeting"));
        QVERIFY(m.bookingModel()->get(0).value("time").toString().contains(QStringLiteral("\u2013")));
    }

    void eventsPath_data()
    {
        QTest::addColumn<int>("when");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("upcoming") << 0 << false << "" << "/scheduler/bookings?when=upcoming";
        QTest::newRow("past with canceled") << 1 << true << "" << "/scheduler/bookings?when=past&includeCancelled=1";
        // A value outside the known ones falls back to upcoming instead of producing a link the
        // service would not know.
        QTest::newRow("other value") << 7 << false << "" << "/scheduler/bookings?when=upcoming";
        // The page id is percent-encoded. Left as it is, the "&" in "pg 1&x" would end the pageId
        // value and begin another parameter.
        QTest::newRow("one page") << 2 << false << "pg 1&x" << "/scheduler/bookings?when=all&pageId=pg%201%26x";
    }
    void eventsPath()
    {
        QFETCH(int, when);
        QFETCH(bool, cancelled);
        QFETCH(QString, page);
        QFETCH(QString, path);
        loaded();
        model->setEvWhen(when);
        model->setEvCancelled(cancelled);
        model->setEvPage(page);
        QCOMPARE(model->eventsPath(), path);
    }

    void unreadableStateFileIsKeptAside()
    {
        // Opening a file for writing does not create missing folders, so the folder has to exist
        // first.
        QDir().mkpath(QFileInfo(PgSchedK::prefsPath()).absolutePath());
        QFile f(PgSchedK::prefsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // JSON cut off in the middle of a value, as an interrupted write would leave it. The same
        // bytes are compared again below, so the copy kept aside must be exact.
        f.write("{\"users\": {\"u-teacher1\": {\"hours\": tru");
        // Closing flushes the text to disk before the model reads the file.
        f.close();
        loaded();
        QVERIFY(model->infoError());
        QVERIFY(model->infoMsg().startsWith(QStringLiteral("Your scheduler settings could not be read")));
        const QStringList aside = QDir(QFileInfo(PgSchedK::prefsPath()).absolutePath())
                                      .entryList({QStringLiteral("scheduler.json.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(PgSchedK::prefsPath()).absolutePath() + u'/' + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{\"users\": {\"u-teacher1\": {\"hours\": tru"));
        // The next write starts from the defaults.
        model->showTab(2);
        QFile fresh(PgSchedK::prefsPath());
        QVERIFY(fresh.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(fresh.readAll()).object().value("tab").toInt(), 2);
    }
};

TANDRO_TEST_MAIN_CORE(TestSchedModel)
#include "tst_sched_model.moc"
