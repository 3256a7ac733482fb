#include "MeetingsWorld.h"
#include "PgScheduleModel.h"
#include "ServiceSchedule.h"
#include "SettingsStore.h"
#include "ShAgendaItem.h"
#include "ShMeetingsModel.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// New York puts its clocks forward on Sunday 8 March 2026, two days after the default clock, so a
// week from that clock is an hour short.
const QTimeZone kNewYork("America/New_York");

QDateTime ny(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kNewYork);
}

// Builds an agenda body as the service would send it. Ids count up from 1000000001 and each
// meeting lasts 30 minutes. Times are written in UTC, so the body names the same instants whatever
// zone the page uses.
QByteArray answer(const QList<QPair<QString, QDateTime>> &meetings)
{
    QJsonArray items;
    int n = 0;
    for (const auto &[topic, start] : meetings) {
        items.append(QJsonObject{{"kind", "schedule"},
                                 {"meetingId", QString::number(1000000000 + ++n)},
                                 {"topic", topic},
                                 {"start", start.toUTC().toString(Qt::ISODateWithMs)},
                                 {"end", start.addSecs(1800).toUTC().toString(Qt::ISODateWithMs)}});
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson();
}

// Flattens each section to "title:topic,topic" so that a whole page compares as one list. A
// section without meetings shows as "Today:", which keeps it apart from a section that is missing.
QStringList titles(const QList<ShMeetingsModel::DayGroup> &groups)
{
    QStringList out;
    for (const ShMeetingsModel::DayGroup &g : groups) {
        QStringList topics;
        for (const ShMtgItem &i : g.items)
            topics << i.topic;
        out << g.title + u':' + topics.join(u',');
    }
    return out;
}

// The page's outside: a clock and zone the test sets, the home agenda it fills, and what
// the model copied or refreshed. Held timers wait for the test; otherwise they run.
class Outside : public ShMeetingsModel::Deps
{
public:
    QDateTime clock = ny(2026, 3, 6, 12, 0);
    QTimeZone tz = kNewYork;
    QList<ShAgendaItem> agenda;
    int refreshes = 0;
    QString copied;
    // Not owned. While it is set, timers are stored here with their delay and run only when the
    // test calls them; null means real timers.
    std::vector<std::pair<int, std::function<void()>>> *held = nullptr;

    QDateTime now() const override { return clock; }
    QTimeZone zone() const override { return tz; }
    // Who is signed in comes from the shared AppState, not from a field here, so the sign-in calls
    // on m_service also decide what the model sees.
    bool signedIn() const override { return AppState::shared().token().has_value(); }
    QString userId() const override { return AppState::shared().user() ? AppState::shared().user()->id : QString(); }
    QString meName() const override { return QStringLiteral("Alex Morgan"); }
    bool meetingLive() const override { return false; }
    std::optional<ShPmi> personalRoom() const override { return std::nullopt; }
    QList<ShAgendaItem> homeAgenda() const override { return agenda; }
    void startClass(const QString &, const QString &, const QString &) override {}
    void joinMeeting(const QString &, const QString &) override {}
    void refreshHomeAgenda() override { ++refreshes; }
    void copy(const QString &text) override { copied = text; }
    void announce(const QString &) override {}
    void later(int ms, std::function<void()> fire) override
    {
        if (held)
            held->emplace_back(ms, std::move(fire));
        else
            QTimer::singleShot(ms, std::move(fire));
    }
};

} // namespace

// The Meetings page's model: the day sections in the page's own zone, also across a clock
// change; loading the user's own or the academy's meetings from the stand-in service, as an
// owner and as a teacher; deleting one meeting of a series or all of it; the status line.
class TestMeetingsModel : public QObject
{
    Q_OBJECT

    MeetingsService m_service;
    // Used by every model in the class. init() resets its clock, zone and refresh count only; a
    // test that depends on agenda, copied or held has to set them itself.
    Outside m_out;
    QList<int> m_answers; // what the next questions are answered with
    QStringList m_asked;

    // The page's alert, answering each question at once with the next of m_answers.
    std::unique_ptr<ShMeetingsModel> model()
    {
        auto m = std::make_unique<ShMeetingsModel>(m_out, SettingsStore::shared(), nullptr);
        // The lambda needs a plain pointer because the unique_ptr is moved out on return; the
        // model itself does not move. As the connection's context object it also ends the
        // connection when the model goes.
        ShMeetingsModel *raw = m.get();
        QObject::connect(raw, &ShMeetingsModel::asked, raw,
                         [this, raw](const QString &, const QString &informative, const QStringList &) {
                             m_asked << informative;
                             // With nothing queued the reply is -1, which is none of the choices
                             // 0, 1 and 2 that the tests use.
                             raw->answer(m_answers.isEmpty() ? -1 : m_answers.takeFirst());
                         });
        return m;
    }

    void loadAndWait(ShMeetingsModel &m)
    {
        // The wait relies on load() raising loading() before it returns; otherwise it would end
        // before the answer. A failed QVERIFY leaves only this helper, and the calling test goes
        // on.
        m.load();
        QVERIFY(TestEnv::waitFor([&] { return !m.loading(); }));
    }

    // Schedules through the form's model, as the window does.
    void schedule(const QString &topic, const QDateTime &day, int weeks)
    {
        FormOutside d;
        // The form's clock stands an hour before the meeting, so the chosen time lies ahead of it.
        d.clock = day.addSecs(-3600);
        d.tz = m_out.tz;
        PgScheduleModel form(d, std::nullopt, day);
        form.setTopic(topic);
        if (weeks > 1) {
            form.setRepeatMode(1);
            // Index 0 stands for two weeks, so three weeks is index 1. A single meeting leaves the
            // repeat mode untouched.
            form.setWeeksIndex(weeks - 2);
        }
        form.save();
        // The count rises for error announcements too, so this waits for an outcome, not for
        // success. The callers look for the meetings themselves.
        QVERIFY(TestEnv::waitFor([&] { return d.posts > 0; }));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        // The tests expect the owner to be signed in, and init() does not sign in again, so a test
        // that changes the user has to change it back.
        QVERIFY(!m_service.signInOwner().isEmpty());
    }

    void init()
    {
        m_out.clock = ny(2026, 3, 6, 12, 0);
        m_out.tz = kNewYork;
        m_answers.clear();
        m_asked.clear();
        m_out.refreshes = 0;
        // A fault that its test did not use up would otherwise answer a request of the next test.
        m_service.service().clearFaults();
    }

    void rangeAndTitle()
    {
        auto m = model();
        m->setSelected(ny(2026, 3, 4, 15, 0)); // a Wednesday
        ShMeetingsModel::Range r = m->range();
        // The seven days start at the selected day's midnight, not at the start of its week; the
        // 15:00 is dropped.
        QCOMPARE(r.from, ny(2026, 3, 4, 0, 0));
        QCOMPARE(r.to, ny(2026, 3, 11, 0, 0)); // seven calendar days across the clock change
        // 167 hours. Adding 7 * 86400 seconds to the start would end the range at 01:00 on 11
        // March instead of midnight.
        QCOMPARE(r.from.secsTo(r.to), qint64(7 * 24 - 1) * 3600);
        QCOMPARE(m->title(), QStringLiteral("March 2026"));
        m->setView(1);
        QCOMPARE(m->title(), QStringLiteral("March 4, 2026"));
        QCOMPARE(m->range().to, ny(2026, 3, 5, 0, 0));
    }

    // Days are the page's zone's days: a meeting late in the evening stays on its evening, on
    // both sides of the spring clock change, and a meeting at the range's end is the next range's.
    void groupingAcrossAClockChange_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("expected");
        // Today's section is listed even when empty, as the London row shows, while later days
        // without meetings get none. "End" is in neither list because the range excludes its end.
        QTest::newRow("New York")
            << QByteArray("America/New_York")
            << QStringList{"Today:Late Fri", "Tomorrow:Sat", "Sunday, March 8:After the change,Late Sun",
                           "Monday, March 9:Mon"};
        // The same instants seen from London (no change that week) fall on other days.
        QTest::newRow("London")
            << QByteArray("Europe/London")
            << QStringList{"Today:", "Tomorrow:Late Fri,Sat", "Sunday, March 8:After the change",
                           "Monday, March 9:Late Sun,Mon"};
    }

    void groupingAcrossAClockChange()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, expected);
        // London is five hours ahead before New York's change and four after it. Late Fri at 23:30
        // is 04:30 on Saturday there, and Late Sun at 23:15 is 03:15 on Monday, so both move a
        // day; Sat and Mon keep theirs.
        const QByteArray body = answer({{"Late Fri", ny(2026, 3, 6, 23, 30)},
                                        {"Sat", ny(2026, 3, 7, 10, 0)},
                                        {"After the change", ny(2026, 3, 8, 3, 30)},
                                        {"Late Sun", ny(2026, 3, 8, 23, 15)},
                                        {"Mon", ny(2026, 3, 9, 9, 0)},
                                        {"End", ny(2026, 3, 13, 0, 0)}});
        m_out.tz = QTimeZone(zone);
        QVERIFY(m_out.tz.isValid());
        // Noon on 6 March in the zone under test, so that "Today" is the same date in both rows.
        m_out.clock = QDateTime(m_out.tz == kNewYork ? ny(2026, 3, 6, 12, 0)
                                             : QDateTime(QDate(2026, 3, 6), QTime(12, 0), m_out.tz));
        auto m = model();
        m->setSelected(m_out.clock);
        const QList<ShMtgItem> items = ShMeetingsModel::parse(body);
        QCOMPARE(items.size(), 6);
        // As a load would set them.
        m_out.agenda.clear();
        for (const ShMtgItem &i : items)
            m_out.agenda.append(ShAgendaItem{QString(), i.start, i.meetingId, i.topic, QString(), 30, QString(), QString(),
                                              QString(), QString()});
        // Takes the items from the home agenda at once, without a request, so groups() can be read
        // with no wait.
        m->fallbackFromMine();
        QCOMPARE(titles(m->groups()), expected);
    }

    void parsing()
    {
        const QByteArray body = R"({"items":[
            {"meetingId":"1","start":"2026-03-06T15:00:00Z","topic":"b"},
            {"meetingId":2,"start":"2026-03-06T14:00:00Z","topic":"numeric id"},
            {"meetingId":"3","start":"soon","topic":"bad start"},
            {"meetingId":"4","start":"2026-03-06T15:00:00Z","end":"2026-03-06T14:00:00Z","topic":"c","canEdit":1},
            {"meetingId":"5","start":"2026-03-06T14:00:00Z","topic":"a","canEdit":true,"seriesId":"s"},
            7]})";
        const QList<ShMtgItem> items = ShMeetingsModel::parse(body);
        // Of six entries three are dropped: the numeric id, the start that is no date, and the
        // bare 7.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].topic, QStringLiteral("a"));
        QCOMPARE(items[1].topic, QStringLiteral("b")); // equal starts keep the answer's order
        QCOMPARE(items[2].topic, QStringLiteral("c"));
        // Its end lies an hour before its start and is pulled up to the start, so the length is
        // never negative here.
        QCOMPARE(items[2].end, items[2].start);
        // Only a JSON true gives edit rights; the number 1 does not.
        QVERIFY(items[0].canEdit && !items[2].canEdit);
        // The id joins the meeting's id and its start, here "1|1772809200.0", so two occurrences
        // under one meeting id still differ.
        QCOMPARE(items[1].id(), QStringLiteral("1|") + QString::number(items[1].start.toSecsSinceEpoch()) + ".0");
        QVERIFY(ShMeetingsModel::parse("not json").isEmpty());
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("fallback");
        // A 404 counts as a service without an agenda and is no error: the page shows the home
        // agenda instead. A 500 is an error and shows no items, even though the home agenda has
        // one.
        QTest::newRow("no agenda: the home agenda") << 404 << QByteArray() << QString() << true;
        QTest::newRow("the service's message") << 500 << QByteArray(R"({"message":"Down for upkeep"})")
                                               << "Down for upkeep" << false;
        QTest::newRow("no message") << 500 << QByteArray() << "Your meetings could not be loaded." << false;
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(bool, fallback);
        m_service.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/meetings/agenda"), {status, body, 0, 1});
        m_out.agenda = {ShAgendaItem{QString(), m_out.clock.addSecs(3600), QStringLiteral("77"), QStringLiteral("Home's"),
                                     QString(), 30, QString(), QString(), QString(), QString()}};
        auto m = model();
        loadAndWait(*m);
        QCOMPARE(m->errorText(), error);
        QCOMPARE(m->fallback(), fallback);
        QCOMPARE(m->itemCount(), fallback ? 1 : 0);
        if (fallback) {
            QCOMPARE(m->items()[0].status, QStringLiteral("upcoming"));
            // Items from the home agenda can be shown but not edited.
            QVERIFY(!m->editable(m->items()[0]));
        }
    }

    // Only the last of two quick loads is shown, and loading ends with its answer only.
    void lastLoadWins()
    {
        auto m = model();
        m_service.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/meetings/agenda"),
                                        {200, answer({{"stale", m_out.clock}}), 300, 1});
        m->load();
        // chooseView() starts the second load itself while the first is still unanswered.
        m->chooseView(1);
        QVERIFY(TestEnv::waitFor([&] { return !m->loading(); }));
        // Loading has ended with the second answer; this gives the stale one time to arrive, so
        // the checks below would catch it replacing the items.
        QTest::qWait(400);
        for (const ShMtgItem &i : m->items())
            QVERIFY(i.topic != QLatin1String("stale"));
        QVERIFY(!m->loading());
    }

    void orgScope_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("owner") << true;
        QTest::newRow("teacher") << false;
    }

    // An owner sees every teacher's meetings of the academy and may edit them; a teacher is
    // refused the academy's list and may edit only their own.
    void orgScope()
    {
        QFETCH(bool, owner);
        QVERIFY(!(owner ? m_service.signInOwner() : m_service.signInTeacher()).isEmpty());
        m_out.clock = QDateTime::currentDateTime();
        m_out.tz = QTimeZone::systemTimeZone();
        auto m = model();
        m->chooseScope(true);
        QVERIFY(TestEnv::waitFor([&] { return !m->loading(); }));
        if (owner) {
            QVERIFY2(m->errorText().isEmpty(), qPrintable(m->errorText()));
            QStringList hosts;
            for (const ShMtgItem &i : m->items()) {
                hosts << i.hostId;
                QVERIFY(i.canEdit);
            }
            QVERIFY(hosts.contains(QStringLiteral("u-teacher1")));
            QVERIFY(hosts.contains(QStringLiteral("u-owner")));
            // The check above has already found a meeting of u-teacher1, so the search cannot come
            // back empty and the result can be dereferenced.
            const auto other = std::find_if(m->items().begin(), m->items().end(),
                                            [](const ShMtgItem &i) { return i.hostId == QLatin1String("u-teacher1"); });
            QVERIFY(!m->isMine(*other)); // joined, not started as host
        } else {
            QCOMPARE(m->errorText(), QStringLiteral("Only academy owners and admins can see every teacher's meetings"));
            QCOMPARE(m->itemCount(), 0);
            // The other name of the academy's list is refused alike.
            QVERIFY(!m_service.agenda(m_out.clock.addDays(-1), m_out.clock.addDays(7), QStringLiteral("all")));
            // The same range with the user's own scope succeeds, which shows that the refusal is
            // about the scope and not the dates or the sign-in.
            QVERIFY(m_service.agenda(m_out.clock.addDays(-1), m_out.clock.addDays(7), QStringLiteral("mine")));
            m->chooseScope(false);
            QVERIFY(TestEnv::waitFor([&] { return !m->loading(); }));
            // Going back to the user's own meetings must also clear the refusal's text.
            QVERIFY(m->errorText().isEmpty());
            QVERIFY(m->itemCount() > 0);
            for (const ShMtgItem &i : m->items())
                QCOMPARE(i.hostId, QStringLiteral("u-teacher1"));
        }
        // Restores the sign-in made in initTestCase(), which the tests after this one rely on.
        QVERIFY(!m_service.signInOwner().isEmpty());
    }

    void deleteOneOrAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("hint");
        // The answer is the index of the chosen button, and left is what remains of three weekly
        // meetings: 3 - 1 = 2, then 0, then 3. An empty hint marks the row where nothing is sent.
        QTest::newRow("this meeting only") << 0 << 2 << "The meeting was deleted.";
        QTest::newRow("all of the series") << 1 << 0 << "The meetings in the series were deleted.";
        QTest::newRow("cancelled") << 2 << 3 << "";
    }

    void deleteOneOrAll()
    {
        // Inside this test the name answer is this number and hides the helper that builds agenda
        // bodies.
        QFETCH(int, answer);
        QFETCH(int, left);
        QFETCH(QString, hint);
        m_out.tz = kNewYork;
        // Each row needs its own topic: all use the same dates, and the first leaves two meetings
        // behind.
        const QString topic = QStringLiteral("Series %1").arg(answer);
        const QDateTime first = ny(2026, 5, 4, 12, 0);
        schedule(topic, first, 3);
        m_out.clock = ny(2026, 5, 1, 12, 0);
        auto m = model();
        m->setSelected(ny(2026, 5, 4, 0, 0));
        m->setView(0);
        // Filters by topic because the range may hold other meetings. It reads the model at each
        // call, so it follows every load.
        const auto mine = [&] {
            QList<ShMtgItem> out;
            for (const ShMtgItem &i : m->items()) {
                if (i.topic == topic)
                    out << i;
            }
            return out;
        };
        // Three weeks: load each week's first day.
        loadAndWait(*m);
        QCOMPARE(mine().size(), 1);
        // In the seven-day view this moves from 4 to 11 May, so each load holds one meeting of the
        // series.
        m->step(1);
        QVERIFY(TestEnv::waitFor([&] { return !m->loading(); }));
        // A copy, since the delete reloads the model's items while second[0] is still needed to
        // find the request.
        const QList<ShMtgItem> second = mine();
        QCOMPARE(second.size(), 1);
        QVERIFY(!second[0].seriesId.isEmpty());
        QVERIFY(m->editable(second[0]));

        // Must be queued before remove(), because the question is answered while that call is
        // still running.
        m_answers = {answer};
        // Clears what the loads sent, so that the cancelled row can require no request at all.
        m_service.service().clearRequests();
        m->remove(second[0]);
        QCOMPARE(m_asked.constLast(), QStringLiteral("\u201C") + topic +
                                          QStringLiteral("\u201D repeats every week. Which meetings do you want to delete?"));
        if (!hint.isEmpty()) {
            // A successful delete is followed by a reload, so both have to finish before the items
            // are read.
            QVERIFY(TestEnv::waitFor([&] { return m->deletesRunning() == 0 && !m->loading(); }));
            QCOMPARE(m->hintText(), hint);
            QVERIFY(!m->hintIsError());
            QCOMPARE(m_out.refreshes, 1);
            const std::optional<LoggedRequest> del =
                m_service.service().lastRequest(QStringLiteral("DELETE"), QStringLiteral("/v1/meetings/") + second[0].meetingId);
            QVERIFY(del);
            QVERIFY(del->query.contains(answer == 1 ? QLatin1String("series=all") : QLatin1String("series=one")));
        } else {
            QCOMPARE(m_service.service().requests().size(), 0);
        }
        // Asks the service for all of May, which covers 4, 11 and 18 May, while the model holds
        // only the middle week.
        QCOMPARE(m_service.withTopic(ny(2026, 5, 1, 0, 0), ny(2026, 6, 1, 0, 0), topic).size(), left);
        QVERIFY(mine().size() == (answer == 2 ? 1 : 0));
    }

    // A weekly series keeps the wall-clock time of the zone it was made in, on either side of a
    // daylight-saving change (Berlin moves its clocks on 28 March 2027).
    void weeklySeriesKeepsLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("first");
        // The meetings fall on 22 and 29 March and 5 April, so the change comes after the first.
        // In the New York row they fall on 25 October and 1 and 8 November, and the change on 7
        // November comes after the second.
        QTest::newRow("Berlin, spring change") << QByteArray("Europe/Berlin") << QDate(2027, 3, 22);
        QTest::newRow("New York, autumn change") << QByteArray("America/New_York") << QDate(2027, 10, 25);
    }

    void weeklySeriesKeepsLocalTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, first);
        m_out.tz = QTimeZone(zone);
        const QString topic = QStringLiteral("Local series ") + QString::fromLatin1(zone);
        schedule(topic, QDateTime(first, QTime(9, 0), m_out.tz), 3);
        const QList<QJsonObject> weeks =
            m_service.withTopic(QDateTime(first, QTime(0, 0), m_out.tz), QDateTime(first.addDays(21), QTime(0, 0), m_out.tz), topic);
        QCOMPARE(weeks.size(), 3);
        // Indexing by week relies on the agenda listing the meetings in order of start.
        const auto localStart = [&](int i) {
            return QDateTime::fromString(weeks.at(i).value(QStringLiteral("start")).toString(), Qt::ISODateWithMs)
                .toTimeZone(m_out.tz);
        };
        // The form picks the time of day; every week keeps it, in both offsets.
        QVERIFY(localStart(0).offsetFromUtc() != localStart(2).offsetFromUtc());
        // The expected time is built from the calendar date and the first week's wall-clock time.
        // Adding 7 * 24 hours would be an hour off after the change.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(localStart(i), QDateTime(first.addDays(7 * i), localStart(0).time(), m_out.tz));
    }

    void deleteSingleAndFailure()
    {
        const QString topic = QStringLiteral("Single to delete");
        schedule(topic, ny(2026, 6, 1, 12, 0), 1);
        m_out.clock = ny(2026, 5, 30, 12, 0);
        auto m = model();
        m->setSelected(ny(2026, 6, 1, 0, 0));
        loadAndWait(*m);
        const auto it = std::find_if(m->items().begin(), m->items().end(),
                                     [&](const ShMtgItem &i) { return i.topic == topic; });
        QVERIFY(it != m->items().end());
        // Copied because the same item is removed twice and the iterator points into the model's
        // list.
        const ShMtgItem item = *it;
        // The path holds the meeting's id, so the fault can only be set once the meeting has been
        // loaded.
        m_service.service().injectFault(QStringLiteral("DELETE"), QStringLiteral("/v1/meetings/") + item.meetingId,
                                        {500, QByteArray(), 0, 1});
        m_answers = {0};
        m->remove(item);
        QCOMPARE(m_asked.constLast(), QStringLiteral("Delete \u201C") + topic +
                                          QStringLiteral("\u201D? People with the link will no longer be able to join it."));
        // A failed delete leaves the home agenda unrefreshed, as the count of 0 below checks.
        QVERIFY(TestEnv::waitFor([&] { return m->deletesRunning() == 0; }));
        QCOMPARE(m->hintText(), QStringLiteral("The meeting could not be deleted."));
        QVERIFY(m->hintIsError());
        QCOMPARE(m_out.refreshes, 0);
        // The first question used up the queued answer. The fault is spent as well, so the same
        // item now goes through.
        m_answers = {0};
        m->remove(item);
        QVERIFY(TestEnv::waitFor([&] { return m->deletesRunning() == 0 && !m->loading(); }));
        QCOMPARE(m->hintText(), QStringLiteral("The meeting was deleted."));
        QVERIFY(m_service.withTopic(ny(2026, 6, 1, 0, 0), ny(2026, 6, 2, 0, 0), topic).isEmpty());
    }

    // A newer hint keeps its own full time.
    void hintTimer()
    {
        std::vector<std::pair<int, std::function<void()>>> timers;
        m_out.held = &timers;
        // The list is local to this test. The guard clears the pointer even when a check returns
        // early, so later timers do not write to a list that is gone.
        const auto release = qScopeGuard([this] { m_out.held = nullptr; });
        ShMeetingsModel m(m_out, SettingsStore::shared(), nullptr);
        m.hint(QStringLiteral("first"), false);
        m.hint(QStringLiteral("second"), true);
        QCOMPARE(timers.size(), size_t(2));
        QCOMPARE(timers[0].first, ShMeetingsModel::kHintMs);
        QCOMPARE(timers[1].first, ShMeetingsModel::kHintMs);
        // The first hint's time runs out while the second shows.
        timers[0].second();
        // Each timer has to know which hint it was set for; one that simply cleared the text would
        // take the second hint away early.
        QCOMPARE(m.hintText(), QStringLiteral("second"));
        QVERIFY(m.hintIsError());
        timers[1].second();
        QCOMPARE(m.hintText(), QString());
    }

    void invitation()
    {
        // Without a topic the text is the short form, and the passcode line stays even when it is
        // empty.
        QCOMPARE(ShMeetingsModel::buildInvite(QString(), QString(), QString(), "https://x/j/1", "123", QString()),
                 QStringLiteral("Join Tandro Meeting\nhttps://x/j/1\n\nMeeting ID: 123\nPasscode: "));
        // With a topic the long form is used, and the empty fields read "Your host" and "Anytime".
        QCOMPARE(ShMeetingsModel::buildInvite(QString(), "Algebra", QString(), "u", "1", "pc"),
                 QStringLiteral("Your host is inviting you to a scheduled Tandro meeting.\n\nTopic: Algebra\nTime: Anytime\n\n"
                                "Join Tandro Meeting\nu\n\nMeeting ID: 1\nPasscode: pc"));
    }

    void resetDropsALateAnswer()
    {
        auto m = model();
        m_service.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/meetings/agenda"),
                                        {200, answer({{"late", m_out.clock}}), 200, 1});
        // Set to a value other than the one restored at the end, to show that reset() drops the
        // items but keeps the side's state.
        m->setSideCollapsed(true);
        m->load();
        m->reset();
        // Gives the answer to the abandoned load time to come in; it must neither fill the items
        // nor bring loading back.
        QTest::qWait(400);
        QCOMPARE(m->itemCount(), 0);
        QVERIFY(!m->loading());
        QVERIFY(m->sideCollapsed());
        m->setSideCollapsed(false);
    }
};

TANDRO_QTEST_MAIN(TestMeetingsModel)
#include "tst_meetings_model.moc"
