#include "MeetingsWorld.h"
#include "PgScheduleModel.h"
#include "PgWebSettings.h"
#include "ServiceWebSettings.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// A fixed zone keeps the results the same on any machine. Berlin goes from UTC+1 to UTC+2 on 29
// March 2026, which several tests cross.
const QTimeZone kBerlin("Europe/Berlin");

// A Berlin wall-clock time; comparing it with a UTC time compares the moments, not the digits.
QDateTime berlin(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kBerlin);
}

} // namespace

// Scheduling and changing meetings through the schedule form's model against the stand-in
// service: once and weekly, one week of a series or a single meeting changed, the passcode's
// rules, the web settings' locks, and the form's own time rules.
class TestSchedule : public QObject
{
    Q_OBJECT

    MeetingsService m_service;
    // What the model sees of the app and reports back to: clock, zone, user and passcode rule go
    // in, while the hint, the error flag and the count of posts come out.
    FormOutside m_out;

    // Starts each test on Monday 23 March 2026 at 10:00, six days before the clock change. A new
    // form therefore begins at 10:30, minute 630, and ends at 11:00; many expected values below
    // are built on that.
    void resetOutside()
    {
        m_out = FormOutside();
        m_out.clock = berlin(2026, 3, 23, 10, 0);
        m_out.tz = kBerlin;
        m_out.user = QStringLiteral("Alex Morgan");
        m_out.passcode = true;
    }

    // Without arguments this is a new meeting's form; with an edit it opens that meeting, and with
    // a date it is a new meeting on that day. Anything a test wants different in m_out is set
    // before this call.
    std::unique_ptr<PgScheduleModel> model(const std::optional<PgScheduleEdit> &edit = std::nullopt,
                                           const std::optional<QDateTime> &date = std::nullopt)
    {
        auto m = std::make_unique<PgScheduleModel>(m_out, edit, date);
        return m;
    }

    // Saves and waits for the outcome; false when the save ended in an error line instead.
    bool saveAndWait(PgScheduleModel &m)
    {
        // The count goes on within a test, so it is compared with its value before the save: the
        // second save in editOneWeekOrTheMeeting() starts at 1 and waits for 2. The wait also ends
        // on an error line, to spare a failed save the full timeout, and the last check then tells
        // the two apart.
        const int before = m_out.posts;
        m.save();
        return TestEnv::waitFor([&] { return m_out.posts > before || (!m.saving() && !m.err().isEmpty()); }) &&
               m_out.posts > before;
    }

    // Gives an empty object when no such request came. A check that a key is absent would pass on
    // that too, so it belongs after a successful saveAndWait().
    QJsonObject lastBody(const QString &method, const QString &path)
    {
        const std::optional<LoggedRequest> r = m_service.service().lastRequest(method, path);
        return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject();
    }

    // Counts stored rows and not listed weeks. A query without a result gives -1, which cannot be
    // taken for "no rows".
    int meetingRows(const QString &topic)
    {
        const std::optional<QVariant> n = m_service.service().db().scalar(
            QStringLiteral("SELECT COUNT(*) FROM meetings WHERE topic = ?"), {topic});
        return n ? n->toInt() : -1;
    }

private slots:
    // Runs once. The tests depend on the owner being signed in, so one that signs in somebody else
    // has to change back.
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(!m_service.signInOwner().isEmpty());
    }

    // Clearing the log lets the request counts start from zero in each row. The database is not
    // cleared here.
    void init()
    {
        resetOutside();
        m_service.service().clearFaults();
        m_service.service().clearRequests();
    }

    // The start is the next half hour after now: 10:00 gives 10:30, which is 630, and 10:31 gives
    // 11:00, which is 660. From 23:40 that is midnight, so the date moves to the next day unless a
    // day was given.
    void startOfANewMeeting_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<int>("startMin");
        QTest::addColumn<int>("endMin");
        QTest::newRow("on the hour") << berlin(2026, 3, 23, 10, 0) << QDateTime() << "3/23/2026" << 630 << 660;
        QTest::newRow("just past the half") << berlin(2026, 3, 23, 10, 31) << QDateTime() << "3/23/2026" << 660 << 690;
        QTest::newRow("late evening: tomorrow") << berlin(2026, 3, 23, 23, 40) << QDateTime() << "3/24/2026" << 0 << 30;
        // The given day is kept with minute 0 and is not pushed on to the 28th, though the clock
        // has passed its last half hour.
        QTest::newRow("late evening, a given day stays")
            << berlin(2026, 3, 23, 23, 40) << berlin(2026, 3, 27, 18, 5) << "3/27/2026" << 0 << 30;
        // The time comes from the clock at 9:00, so 9:30 or minute 570, and the 22:00 of the given
        // date is dropped.
        QTest::newRow("the given day's time does not count")
            << berlin(2026, 3, 23, 9, 0) << berlin(2026, 3, 27, 22, 0) << "3/27/2026" << 570 << 600;
    }

    void startOfANewMeeting()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, date);
        QFETCH(QString, startDate);
        QFETCH(int, startMin);
        QFETCH(int, endMin);
        m_out.clock = now;
        // An invalid date in the row stands for no given day.
        auto m = model(std::nullopt, date.isValid() ? std::optional(date) : std::nullopt);
        QCOMPARE(m->startDateText(), startDate);
        QCOMPARE(m->startMin(), startMin);
        QCOMPARE(m->endMin(), endMin);
        QCOMPARE(m->topic(), QStringLiteral("Alex Morgan's Tandro Meeting"));
        QCOMPARE(m->passcode().size(), 6);
        QVERIFY(m->showPass());
    }

    void scheduleOnce()
    {
        auto m = model();
        m->setTopic(QStringLiteral("Parents' evening rehearsal"));
        // The spaces are there to be trimmed: the service must end up with pe.2026 alone.
        m->setPasscode(QStringLiteral("  pe.2026 "));
        QVERIFY(saveAndWait(*m));
        QCOMPARE(m_out.hint, QStringLiteral("Meeting scheduled."));
        QVERIFY(!m_out.error);
        const QJsonObject body = lastBody(QStringLiteral("POST"), QStringLiteral("/v1/meetings/schedule"));
        // The form's 10:30 in Berlin goes out as UTC, one hour less before the clock change.
        QCOMPARE(body.value("scheduledAt").toString(), QStringLiteral("2026-03-23T09:30:00.000Z")); // UTC+1
        QCOMPARE(body.value("durationMin").toInt(), 30);
        // A single meeting is sent as one week, not without the field.
        QCOMPARE(body.value("weeks").toInt(), 1);

        const QList<QJsonObject> listed = m_service.withTopic(berlin(2026, 3, 23, 0, 0), berlin(2026, 3, 24, 0, 0),
                                                              QStringLiteral("Parents' evening rehearsal"));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].value("start").toString(), QStringLiteral("2026-03-23T09:30:00.000Z"));
        QCOMPARE(listed[0].value("passcode").toString(), QStringLiteral("pe.2026"));
        // A meeting held once belongs to no series, and that is how it differs from a weekly one
        // in the list.
        QCOMPARE(listed[0].value("seriesId").toString(), QString());
        QVERIFY(listed[0].value("canEdit").toBool());
    }

    // A weekly series is one meeting with its weeks computed: the same ID every week, seven
    // days apart, and across the spring clock change the local start stays put only in UTC.
    void scheduleWeekly_data()
    {
        // The index counts from the shortest series of two weeks, so the number of weeks is the
        // index plus 2: 0 gives 2, 10 gives 12 and 22 gives 24.
        QTest::addColumn<int>("weeksIndex");
        QTest::addColumn<int>("weeks");
        QTest::addColumn<QString>("hint");
        QTest::newRow("the shortest") << 0 << 2 << "2 weekly meetings scheduled.";
        QTest::newRow("the default") << 10 << 12 << "12 weekly meetings scheduled.";
        QTest::newRow("the longest") << 22 << 24 << "24 weekly meetings scheduled.";
    }

    void scheduleWeekly()
    {
        QFETCH(int, weeksIndex);
        QFETCH(int, weeks);
        QFETCH(QString, hint);
        // The number in the topic keeps the three rows apart, since their meetings all stay in the
        // same database.
        const QString topic = QStringLiteral("Weekly %1").arg(weeks);
        auto m = model();
        m->setTopic(topic);
        m->setRepeatMode(1);
        m->setWeeksIndex(weeksIndex);
        // The weekday is taken from the start date, and 23 March 2026 is a Monday.
        QCOMPARE(m->weekday(), QStringLiteral("Monday"));
        QVERIFY(saveAndWait(*m));
        QCOMPARE(m_out.hint, hint);
        QCOMPARE(lastBody(QStringLiteral("POST"), QStringLiteral("/v1/meetings/schedule")).value("weeks").toInt(), weeks);

        // The range is wide enough for the longest row, whose 24th week falls on 31 August.
        const QList<QJsonObject> listed =
            m_service.withTopic(berlin(2026, 3, 1, 0, 0), berlin(2026, 12, 31, 0, 0), topic);
        QCOMPARE(listed.size(), weeks);
        // The list shows one entry a week, yet the table holds a single row for the series.
        QCOMPARE(meetingRows(topic), 1);
        const QString id = listed[0].value("meetingId").toString();
        const QString series = listed[0].value("seriesId").toString();
        QVERIFY(!series.isEmpty());
        for (int k = 0; k < listed.size(); ++k) {
            QCOMPARE(listed[k].value("meetingId").toString(), id);
            QCOMPARE(listed[k].value("seriesId").toString(), series);
            // 10:30 in Berlin every week, also after the clock change of 29 March.
            const QDateTime start = QDateTime::fromString(listed[k].value("start").toString(), Qt::ISODateWithMs);
            // Adding days to a Berlin time keeps its wall clock. Week 0 is 09:30 UTC and week 1,
            // after the change, is 08:30 UTC, both 10:30 in Berlin.
            QCOMPARE(start, berlin(2026, 3, 23, 10, 30).addDays(7 * k));
        }
    }

    void editOneWeekOrTheMeeting()
    {
        auto m = model();
        m->setTopic(QStringLiteral("Choir"));
        m->setRepeatMode(1);
        m->setWeeksIndex(2); // 4 weeks
        QVERIFY(saveAndWait(*m));
        const QDateTime from = berlin(2026, 3, 1, 0, 0);
        const QDateTime to = berlin(2026, 5, 1, 0, 0);
        QList<QJsonObject> weeks = m_service.withTopic(from, to, QStringLiteral("Choir"));
        QCOMPARE(weeks.size(), 4);
        // The weeks fall on 23 and 30 March and 6 and 13 April, so the third is 6 April, after the
        // clock change.
        const QJsonObject third = weeks[2];
        const QDateTime thirdStart = QDateTime::fromString(third.value("start").toString(), Qt::ISODateWithMs);

        // The third week moves to the afternoon with a topic of its own.
        PgScheduleEdit edit{third.value("meetingId").toString(), QStringLiteral("Choir"), thirdStart,
                            thirdStart.addSecs(30 * 60), third.value("passcode").toString()};
        auto e = model(edit);
        QVERIFY(e->isEdit());
        QCOMPARE(e->startDateText(), QStringLiteral("4/6/2026"));
        // Moving the start moves the end with it: 10:30 to 11:00 becomes 15:00 to 15:30.
        e->pickStartTime(15 * 60);
        QCOMPARE(e->endMin(), 15 * 60 + 30); // the length stays
        e->setTopic(QStringLiteral("Choir: concert rehearsal"));
        QVERIFY(saveAndWait(*e));
        QCOMPARE(m_out.hint, QStringLiteral("Meeting updated."));
        // One week's change is a single request to the series' own meeting, with no second meeting
        // scheduled for it.
        QCOMPARE(m_service.count(QStringLiteral("PATCH"), QStringLiteral("/v1/meetings/") + edit.meetingId), 1);

        weeks = m_service.withTopic(from, to, QStringLiteral("Choir"));
        QCOMPARE(weeks.size(), 3); // the others keep the series' topic and time
        for (const QJsonObject &w : weeks) {
            const QDateTime start = QDateTime::fromString(w.value("start").toString(), Qt::ISODateWithMs);
            QCOMPARE(start.toTimeZone(QTimeZone("Europe/Berlin")).time(), QTime(10, 30));
        }
        // The moved week is found by its new topic and still carries the series' ID, so it has not
        // been split off.
        const QList<QJsonObject> moved = m_service.withTopic(from, to, QStringLiteral("Choir: concert rehearsal"));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved[0].value("start").toString(), QStringLiteral("2026-04-06T13:00:00.000Z")); // UTC+2
        QCOMPARE(moved[0].value("seriesId").toString(), third.value("seriesId").toString());
    }

    void editASingleMeeting()
    {
        auto m = model();
        m->setTopic(QStringLiteral("Budget"));
        QVERIFY(saveAndWait(*m));
        const QJsonObject once =
            m_service.withTopic(berlin(2026, 3, 23, 0, 0), berlin(2026, 3, 24, 0, 0), QStringLiteral("Budget")).value(0);
        // The end is set 300 minutes after the start, longer than a meeting may be, to see the
        // form cut it to 240.
        const QDateTime start = QDateTime::fromString(once.value("start").toString(), Qt::ISODateWithMs);
        PgScheduleEdit edit{once.value("meetingId").toString(), QStringLiteral("Budget"), start, start.addSecs(300 * 60),
                            once.value("passcode").toString()};
        auto e = model(edit);
        QCOMPARE(e->when().duration(kBerlin), 240); // clamped to the longest meeting
        // Only the day of this date counts. The start stays at 10:30, so the saved time is 09:30
        // UTC on the 25th and not noon.
        e->pickStartDate(berlin(2026, 3, 25, 12, 0));
        QVERIFY(saveAndWait(*e));
        // The range covers the old day and the new one, so a single result shows that the meeting
        // was moved and not copied.
        const QList<QJsonObject> after =
            m_service.withTopic(berlin(2026, 3, 20, 0, 0), berlin(2026, 3, 30, 0, 0), QStringLiteral("Budget"));
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].value("start").toString(), QStringLiteral("2026-03-25T09:30:00.000Z"));
        QCOMPARE(after[0].value("durationMin").toInt(), 240);
    }

    // Both limits are tried from each side. The end is the start's 630 plus the length, so 630 +
    // 14 means 10:44.
    void lengthRules_data()
    {
        QTest::addColumn<int>("endMin");
        QTest::addColumn<QString>("err");
        const QString length = QStringLiteral("A meeting can be 15 minutes to 4 hours long \u2014 choose another end time.");
        QTest::newRow("14 minutes") << 630 + 14 << length;
        QTest::newRow("15 minutes") << 630 + 15 << QString();
        QTest::newRow("240 minutes") << 630 + 240 << QString();
        QTest::newRow("241 minutes") << 630 + 241 << length;
    }

    void lengthRules()
    {
        QFETCH(int, endMin);
        QFETCH(QString, err);
        auto m = model();
        m->pickEndTime(endMin);
        if (err.isEmpty()) {
            QVERIFY(saveAndWait(*m));
        } else {
            // The length is checked before anything is sent, so the error line is there as soon as
            // save() returns and no wait is needed.
            m->save();
            QCOMPARE(m->err(), err);
            QVERIFY(!m->saving());
        }
    }

    // The numbers pick the branch in the test below, so the two lists have to be kept in step.
    void viewsAreToldOfChanges_data()
    {
        QTest::addColumn<int>("act");
        QTest::newRow("start time") << 0;
        QTest::newRow("start date") << 1;
        QTest::newRow("end time, overnight") << 2;
        QTest::newRow("end date") << 3;
        QTest::newRow("weekly") << 4;
    }

    // Whatever a pick changes, the window's fields bound to it are told, or they show the old value.
    void viewsAreToldOfChanges()
    {
        QFETCH(int, act);
        auto m = model();
        const QMetaObject *mo = m->metaObject();
        QList<QMetaProperty> props;
        QVariantList before;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        // Starts after the inherited properties. A property without a notify signal is passed
        // over, as there is nothing to listen to.
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (!p.hasNotifySignal())
                continue;
            // The three lists grow together, so one index finds a property, its old value and its
            // spy.
            props.append(p);
            before.append(p.read(m.get()));
            spies.push_back(std::make_unique<QSignalSpy>(m.get(), p.notifySignal()));
        }
        // The third case sets 9:00, before the 10:30 start, so the end date moves as well as the
        // end time and both must be announced.
        if (act == 0)
            m->pickStartTime(14 * 60);
        else if (act == 1)
            m->pickStartDate(berlin(2026, 3, 26, 12, 0));
        else if (act == 2)
            m->pickEndTime(9 * 60);
        else if (act == 3)
            m->pickEndDate(berlin(2026, 3, 25, 12, 0));
        else
            m->setRepeatMode(1);
        int moved = 0;
        for (qsizetype i = 0; i < props.size(); ++i) {
            // Only a changed value needs its signal; one sent without a change is no failure.
            if (props[i].read(m.get()) == before[i])
                continue;
            ++moved;
            QVERIFY2(spies[i]->count() >= 1, props[i].name());
        }
        // Without this, a pick that changed nothing would pass the test.
        QVERIFY(moved > 0);
    }

    void endBeforeStart()
    {
        // The start is 10:30 on 23 March, so an end at 9:00 can only be on the 24th, while an end
        // date of the 22nd is kept as picked.
        auto m = model();
        // An end time before the start on the same day makes an overnight meeting...
        m->pickEndTime(9 * 60);
        QCOMPARE(m->endDateText(), QStringLiteral("3/24/2026"));
        // ...but an end date picked before the start stays until Save refuses it.
        m->pickEndDate(berlin(2026, 3, 22, 12, 0));
        m->save();
        QCOMPARE(m->err(), QStringLiteral("The end time must be after the start time."));
        // The refusal comes from the form itself: no request left it.
        QCOMPARE(m_service.count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/schedule")), 0);
    }

    // "Kept" is the field's text right after typing, "accepted" is what Save makes of it. The
    // first row is five characters with its spaces but two without them, so it stays as typed and
    // is refused. Twenty letters are cut to twelve while typing, and an empty field means no
    // passcode.
    void passcodeRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("two digits in spaces") << " 12  " << " 12  " << false;
        QTest::newRow("three") << "abc" << "abc" << false;
        QTest::newRow("four") << "abcd" << "abcd" << true;
        QTest::newRow("twelve") << "abcdefghijkl" << "abcdefghijkl" << true;
        QTest::newRow("twenty, cut to twelve") << "abcdefghijklmnopqrst" << "abcdefghijkl" << true;
        QTest::newRow("none") << "" << "" << true;
    }

    void passcodeRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, accepted);
        auto m = model();
        m->setPasscode(typed);
        QCOMPARE(m->passcode(), kept);
        if (!accepted) {
            m->save();
            QCOMPARE(m->err(), QStringLiteral("The passcode must be 4 to 12 characters."));
            return;
        }
        QVERIFY(saveAndWait(*m));
        const QJsonObject body = lastBody(QStringLiteral("POST"), QStringLiteral("/v1/meetings/schedule"));
        // An empty passcode is left out of the request altogether, not sent as an empty text.
        QCOMPARE(body.contains("passcode"), !kept.isEmpty());
    }

    // A new passcode on an edit is a second request after the meeting's; the same one is none.
    void passcodeChange_data()
    {
        // A fault of 0 means none; any other value is the status with which the service answers
        // the passcode request. An emptied field sends nothing, so an edit cannot remove a
        // passcode this way.
        QTest::addColumn<QString>("newPass");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("passRequests");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("error");
        QTest::newRow("unchanged") << "old.pass" << 0 << 0 << "Meeting updated." << false;
        QTest::newRow("emptied: kept") << "" << 0 << 0 << "Meeting updated." << false;
        QTest::newRow("changed") << "new.pass" << 0 << 1 << "Meeting updated." << false;
        QTest::newRow("change refused")
            << "new.pass" << 500 << 1 << "The meeting was saved, but the passcode was not changed: please try again."
            << true;
    }

    void passcodeChange()
    {
        QFETCH(QString, newPass);
        QFETCH(int, fault);
        QFETCH(int, passRequests);
        QFETCH(QString, hint);
        QFETCH(bool, error);
        auto m = model();
        m->setTopic(QStringLiteral("Passcodes"));
        m->setPasscode(QStringLiteral("old.pass"));
        QVERIFY(saveAndWait(*m));
        const QJsonObject made = m_service.withTopic(berlin(2026, 3, 23, 0, 0), berlin(2026, 3, 24, 0, 0),
                                                     QStringLiteral("Passcodes")).constLast();
        const QString id = made.value("meetingId").toString();
        const QDateTime start = QDateTime::fromString(made.value("start").toString(), Qt::ISODateWithMs);
        // The passcode has a path of its own below the meeting's, so the two requests can be
        // counted, and made to fail, separately.
        const QString passPath = QStringLiteral("/v1/meetings/") + id + QStringLiteral("/passcode");
        if (fault)
            m_service.service().injectFault(QStringLiteral("PATCH"), passPath, {fault, QByteArray(), 0, 1});
        // Drops the requests that made the meeting, so that the first entry in the log is the
        // first one the edit sends.
        m_service.service().clearRequests();

        auto e = model(PgScheduleEdit{id, QStringLiteral("Passcodes"), start, start.addSecs(1800), QStringLiteral("old.pass")});
        e->setPasscode(newPass);
        // This holds in the refused row too, because the meeting itself was saved; the hint and
        // the error flag tell of the passcode.
        QVERIFY(saveAndWait(*e));
        QCOMPARE(m_out.hint, hint);
        QCOMPARE(m_out.error, error);
        QCOMPARE(m_service.count(QStringLiteral("PATCH"), QStringLiteral("/v1/meetings/") + id), 1);
        QCOMPARE(m_service.count(QStringLiteral("PATCH"), passPath), passRequests);
        if (passRequests) {
            // The order matters to the hint: it can say that the meeting was saved because that
            // request came before the passcode's.
            const QList<LoggedRequest> &log = m_service.service().requests();
            QCOMPARE(log.constFirst().path, QStringLiteral("/v1/meetings/") + id); // meeting first
        }
        const QString stored = m_service.withTopic(berlin(2026, 3, 23, 0, 0), berlin(2026, 3, 24, 0, 0),
                                                   QStringLiteral("Passcodes")).constLast().value("passcode").toString();
        // The new passcode is stored only when it was sent and not refused; in the other rows the
        // old one remains.
        QCOMPARE(stored, passRequests && !fault ? newPass : QStringLiteral("old.pass"));
        // The four rows use the same topic and day, so each removes its meeting and the next one
        // finds its own.
        m_service.service().db().exec(QStringLiteral("DELETE FROM meetings WHERE id = ?"), {id});
    }

    void editWithoutPasscodeHasNoSecurity()
    {
        const QDateTime start = berlin(2026, 3, 24, 9, 0);
        // The given 600 seconds are ten minutes, below the shortest meeting, and the form raises
        // them to 15.
        auto e = model(PgScheduleEdit{QStringLiteral("5128403617"), QStringLiteral("x"), start, start.addSecs(600), QString()});
        QVERIFY(!e->showPass());
        QCOMPARE(e->when().duration(kBerlin), 15);
    }

    void serviceRefusal()
    {
        // Someone else's meeting: the service's own sentence reaches the error line.
        const QDateTime start = berlin(2026, 3, 24, 9, 0);
        // The teacher is neither this meeting's host nor an admin, so the form accepts the edit
        // but the service does not.
        QVERIFY(!m_service.signInTeacher().isEmpty());
        auto e = model(PgScheduleEdit{QStringLiteral("6039174825"), QStringLiteral("Budget review"), start,
                                      start.addSecs(3600), QStringLiteral("gov.2026")});
        e->save();
        // Waits for the request to end, not for a post, since none is expected.
        QVERIFY(TestEnv::waitFor([&] { return !e->saving(); }));
        QCOMPARE(e->err(), QStringLiteral("Only the host or an academy admin can change this meeting"));
        QCOMPARE(m_out.posts, 0);
        // The tests that follow need the owner again.
        QVERIFY(!m_service.signInOwner().isEmpty());
    }

    // The organisation's lock wins over the user's own value; an unlocked value only fills in.
    void webSettingsResolve_data()
    {
        QTest::addColumn<QJsonValue>("user");
        QTest::addColumn<QJsonValue>("org");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");
        // Builds an organisation's entry as a value with its lock; an undefined lock leaves the
        // key out, which is not the same as a lock of false.
        const auto entry = [](const QJsonValue &v, const QJsonValue &locked) {
            QJsonObject o{{"v", v}};
            if (!locked.isUndefined())
                o.insert("locked", locked);
            return QJsonValue(o);
        };
        // The order is a locked organisation value, the user's value, an unlocked organisation
        // value, then the default. Only true and false count as values: a locked 1 is passed over
        // and the default holds, and a user's 0 gives way to the organisation's false.
        QTest::newRow("locked org wins") << QJsonValue(true) << entry(false, true) << true << false;
        QTest::newRow("unlocked org gives way") << QJsonValue(true) << entry(false, false) << true << true;
        QTest::newRow("org fills in") << QJsonValue() << entry(false, QJsonValue::Undefined) << true << false;
        QTest::newRow("a numeric lock value is none") << QJsonValue() << entry(1, true) << true << true;
        QTest::newRow("a string user value is none") << QJsonValue("false") << QJsonValue() << true << true;
        QTest::newRow("a numeric user value is none") << QJsonValue(0) << entry(false, false) << true << false;
        QTest::newRow("nothing: the default") << QJsonValue() << QJsonValue() << false << false;
    }

    void webSettingsResolve()
    {
        QFETCH(QJsonValue, user);
        QFETCH(QJsonValue, org);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);
        // An object of its own, filled by hand, so the shared settings stay untouched and no
        // reload is needed.
        PgWebSettings web(&Workspace::shared);
        QJsonObject u;
        // A null in the row means the key is missing, not that it is stored as null.
        if (!user.isNull() && !user.isUndefined())
            u.insert("meeting.passcode", user);
        QJsonObject o;
        if (!org.isNull() && !org.isUndefined())
            o.insert("meeting.passcode", org);
        web.setUser(u);
        web.setOrg(o);
        QCOMPARE(web.value(QStringLiteral("meeting.passcode"), fallback), expected);
    }

    // The rules come from the service; the academy's lock on passcodes gives new meetings none.
    void webSettingsFromTheService()
    {
        TandroService &s = m_service.service();
        // The user wants both settings on and the academy has both off, but locks only the
        // passcode. The two results below therefore differ by the lock alone.
        QVERIFY(ServiceWebSettings::setUserValue(s, QStringLiteral("u-owner"), QStringLiteral("meeting.passcode"), true));
        QVERIFY(ServiceWebSettings::setUserValue(s, QStringLiteral("u-owner"), QStringLiteral("meeting.muteOnEntry"), true));
        QVERIFY(ServiceWebSettings::setOrgValue(s, QStringLiteral("org-northfield"), QStringLiteral("meeting.passcode"),
                                                     false, true));
        QVERIFY(ServiceWebSettings::setOrgValue(s, QStringLiteral("org-northfield"), QStringLiteral("meeting.muteOnEntry"),
                                                     false, false));
        PgWebSettings web(&Workspace::shared);
        // The spy is made before the reload, so the signal cannot slip past it.
        QSignalSpy loaded(&web, &PgWebSettings::loaded);
        web.reload();
        QVERIFY(loaded.wait());
        QVERIFY(!web.value(QStringLiteral("meeting.passcode"), true)); // locked off
        QVERIFY(web.value(QStringLiteral("meeting.muteOnEntry"), false)); // the user's own
        QVERIFY(!web.value(QStringLiteral("meeting.waitingRoom"), false)); // nobody's: the default

        // The form asks its outside for the passcode rule, so the resolved value is put there
        // before the model is made. The next init() sets it back to true.
        m_out.passcode = web.value(QStringLiteral("meeting.passcode"), true);
        auto m = model();
        QCOMPARE(m->passcode(), QString());
        QVERIFY(saveAndWait(*m));
        QVERIFY(!lastBody(QStringLiteral("POST"), QStringLiteral("/v1/meetings/schedule")).contains("passcode"));
    }

    // The personal room is no scheduled meeting: nothing here moves or deletes it.
    void personalRoomStays()
    {
        // Both methods are tried with the whole series asked for, and only the change carries a
        // body.
        for (const QString &method : {QStringLiteral("PATCH"), QStringLiteral("DELETE")}) {
            const std::optional<QJsonValue> body =
                method == QLatin1String("PATCH")
                    ? std::optional<QJsonValue>(QJsonObject{{"scheduledAt", "2026-03-23T09:00:00.000Z"}, {"durationMin", 30}})
                    : std::nullopt;
            const Api::Result r = QCoro::waitFor(Api::call(method, QStringLiteral("/meetings/8802746153?series=all"), body,
                                                           *AppState::shared().token()));
            QVERIFY(!r);
            // The log holds the path with its version prefix and without the query. Checking the
            // status shows that the service refused with a conflict, not that the call failed on
            // its way.
            QCOMPARE(m_service.service().lastRequest(method, QStringLiteral("/v1/meetings/8802746153"))->status, 409);
        }
        // Reads the table directly, so the refusal is known to have left the room in place.
        QVERIFY(m_service.service().db().scalar(QStringLiteral("SELECT 1 FROM meetings WHERE id = '8802746153'")));
    }

    void otherAcademysSettingsRefused()
    {
        // The signed-in owner belongs to another academy, so a valid token alone must not be
        // enough.
        const Api::Result r = QCoro::waitFor(Api::call(QStringLiteral("GET"), QStringLiteral("/orgs/org-elsewhere/web-settings"),
                                                       std::nullopt, *AppState::shared().token()));
        QVERIFY(!r);
        QCOMPARE(m_service.service().lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/orgs/org-elsewhere/web-settings"))->status,
                 403);
    }

    void doubleSaveIsOneRequest()
    {
        auto m = model();
        m->save();
        // Comes while the first save is still on its way and has to be ignored.
        m->save();
        QVERIFY(TestEnv::waitFor([&] { return m_out.posts == 1; }));
        // Gives a second request time to arrive; counting at once could miss it.
        QTest::qWait(50);
        QCOMPARE(m_service.count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/schedule")), 1);
    }

    void timeChoices_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("at");
        // A day has 96 quarters and 570 / 15 is number 38. 605 lies between 600 and 615, the
        // quarters 40 and 41, so it is added at place 41 and the list grows to 97.
        QTest::newRow("on a quarter") << 570 << 96 << 38;
        QTest::newRow("between quarters") << 605 << 97 << 41;
        QTest::newRow("midnight") << 0 << 96 << 0;
    }

    void timeChoices()
    {
        QFETCH(int, selected);
        QFETCH(int, count);
        QFETCH(int, at);
        const QList<int> times = PgScheduleModel::timeChoices(selected);
        QCOMPARE(times.size(), count);
        // A selected time missing from the list would give -1 here, so this also proves it is
        // offered.
        QCOMPARE(times.indexOf(selected), at);
        QVERIFY(std::is_sorted(times.begin(), times.end()));
    }

    void dstNightLength()
    {
        // 01:30 to 03:30 on the night the clocks go forward is one real hour.
        auto m = model(std::nullopt, berlin(2026, 3, 29, 12, 0));
        // The clock shows 90 to 210, 120 minutes, but the hour from 02:00 to 03:00 does not exist
        // that night, which leaves 60.
        m->pickStartTime(90);
        m->pickEndTime(210);
        QCOMPARE(m->when().duration(kBerlin), 60);
        // The month counts from 1 and 570 is 09:30, which at UTC+1 is 08:30 UTC.
        QCOMPARE(PgSdWhen::isoUtcFromLocal(2026, 3, 10, 570, QTimeZone("UTC+01:00")), QStringLiteral("2026-03-10T08:30:00.000Z"));
    }
};

TANDRO_QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
