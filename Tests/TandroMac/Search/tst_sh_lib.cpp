#include "AppState.h"
#include "IdsOf.h"
#include "fake/FakeAnnouncer.h"
#include "fake/FakeWorkspace.h"
#include "SearchHostDouble.h"
#include "ServiceNotes.h"
#include "ServiceRecordings.h"
#include "ShA11y.h"
#include "ShellService.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShSearchKeys.h"
#include "ShWindowGuard.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>


using Hit = ShHomeModel::SearchHit;

namespace {

const QString kStudent = QStringLiteral("u-student1");
const QString kRecs = QStringLiteral("/v1/recordings/mine");
const QString kNotes = QStringLiteral("/v1/notes");

// A filler result with no group. It takes up room under the caps but is not counted by inGroup()
// for any section.
Hit pageHit(int n)
{
    Hit hit;
    hit.id = QStringLiteral("page-%1").arg(n);
    hit.title = QStringLiteral("Page");
    return hit;
}

// Goes by the group stored in each row, so it counts all of a section's rows and not just the one
// that shows the heading.
int inGroup(const QList<Hit> &hits, const QString &group)
{
    return int(std::count_if(hits.cbegin(), hits.cend(), [&](const Hit &h) { return h.group == group; }));
}

// The whiteboard and task stores: the lists the test sets, and the boards and tasks opened.
class StoresDouble : public ShLib::Boards, public ShLib::Tasks
{
public:
    QList<ShLib::Board> boardList;
    QList<ShLib::Task> taskList;
    // Borrowed from the running test, and null when a test does not care what is opened. The tests
    // that set it point it at a local list and clear it through a scope guard.
    QStringList *opened = nullptr;

    QList<ShLib::Board> boards() const override { return boardList; }
    QList<ShLib::Task> tasks() const override { return taskList; }
    // Always loaded, with a load() that does nothing: the lists a test sets are there at once and
    // no search has to wait for them.
    bool loaded() const override { return true; }
    void load() override {}
    // This is the whiteboards' overload. A search result refers to an existing board, so a
    // template key arriving here would mean a new board was being asked for. The overload with one
    // argument belongs to the tasks.
    void open(const QString &id, const QString &templateKey) override
    {
        QVERIFY(templateKey.isEmpty());
        if (opened)
            opened->append(QStringLiteral("board ") + id);
    }
    void open(const QString &id) override
    {
        if (opened)
            opened->append(QStringLiteral("task ") + id);
    }
};

} // namespace

// The search index against the stand-in service: what a load keeps, the 3 s rule of forced
// loads, resets dropping late answers, the result sections and their caps, the recording of an
// agenda meeting, opening a result, and the results' arrow keys.
class TestShLib : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellService> m_service;
    // The index reads its clock from here through the lambda given in init(). Time stands still
    // until a test moves it, so the 3 s rule is tested without waiting.
    QDateTime m_now;
    // Work the index wants done after a delay is queued here and the delay itself is ignored.
    // Nothing in it runs until a test calls it.
    QList<std::function<void()>> m_later;
    // Holds pointers to m_host and m_stores, which are declared after it and so are destroyed
    // before it. cleanup() resets it explicitly to keep that order from mattering.
    std::unique_ptr<ShLib> m_lib;
    SearchHostDouble m_host;
    StoresDouble m_stores;

    TandroService &service() { return m_service->service(); }

    void addRec(const QString &id, const QString &topic, const QDateTime &created, const QString &meetingId = {})
    {
        ServiceRecordings::add(service(), {id, kStudent, meetingId, topic, QStringLiteral("ready"), created, 600});
    }

    // Returns false at once when load() does not start anything, instead of waiting 5 s for a
    // signal that will not come. True means only that the load ended: a refused one ends too, so
    // tests check loaded() for success.
    bool loadNow(bool force = true)
    {
        // The spy is set up before the load so that no signal can slip by between the two.
        QSignalSpy finished(m_lib.get(), &ShLib::loadFinished);
        m_lib->load(force);
        if (!m_lib->loading())
            return false;
        return finished.wait(5000);
    }

private slots:
    void init()
    {
        // The shared index gets the host as well, because searchKeys() opens its result through
        // ShLib::shared() and not through m_lib.
        ShLib::shared().setHost(&m_host);
        QVERIFY(ShellService::reuse(m_service));
        QVERIFY(!m_service->signIn(QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026"))
                     .isEmpty());
        // The clock starts at the real time once and does not follow it afterwards.
        m_now = QDateTime::currentDateTimeUtc();
        m_later.clear();
        m_lib = std::make_unique<ShLib>(
            AppState::shared(), ShHomeModel::shared(), &Workspace::shared, [this] { return m_now; },
            [this](double, std::function<void()> work) { m_later.append(work); }, nullptr);
        m_lib->setHost(&m_host);
        // Assigning a fresh double empties the lists left by the test before. The object stays at
        // the same address, so the pointers handed over below refer to the emptied one.
        m_stores = StoresDouble();
        m_lib->setBoards(&m_stores);
        m_lib->setTasks(&m_stores);
    }

    void cleanup()
    {
        m_lib.reset();
        // Some tests leave a lambda here that refers to their local variables, which are gone by
        // now. It must be dropped before the next test can open a recording.
        m_host.recording = nullptr;
        AppState::shared().setRoute(AppRoute::home());
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
    }

    void cleanupTestCase()
    {
        // The shared index outlives this test object, so its pointer to m_host is taken away
        // before m_host is destroyed.
        ShLib::shared().setHost(nullptr);
        m_service.reset();
    }

    void loadKeepsRecordingsAndNotes()
    {
        addRec(QStringLiteral("r-new"), QStringLiteral("Algebra revision"), m_now.addSecs(-60),
               QStringLiteral("1112223334"));
        addRec(QStringLiteral("r-old"), QString(), m_now.addDays(-3));
        ServiceNotes::add(service(), QStringLiteral("n-1"), kStudent, QStringLiteral("Homework plan"), m_now);
        ServiceNotes::add(service(), QStringLiteral("n-2"), kStudent, QString(), m_now.addDays(-1));
        QSignalSpy recs(m_lib.get(), &ShLib::recsChanged);
        QVERIFY(loadNow());
        QCOMPARE(m_lib->recs().size(), 2);
        const ShLib::Rec first = m_lib->recs().constFirst();
        QCOMPARE(first.id, QStringLiteral("r-new"));
        QCOMPARE(first.topic, QStringLiteral("Algebra revision"));
        QCOMPARE(first.meetingId, QStringLiteral("1112223334"));
        // The time is kept as text in one fixed form: UTC with exactly three digits of
        // milliseconds and a closing Z.
        QVERIFY(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"))
                    .match(first.createdAt)
                    .hasMatch());
        QCOMPARE(m_lib->recs().constLast().topic, QStringLiteral("Class recording"));
        QCOMPARE(m_lib->notes(), (QList<ShLib::Note>{{QStringLiteral("n-1"), QStringLiteral("Homework plan")},
                                                     {QStringLiteral("n-2"), QStringLiteral("Untitled note")}}));
        QVERIFY(m_lib->loaded());
        QCOMPARE(m_lib->loadedAt(), m_now);
        QCOMPARE(recs.count(), 1);

        // An unchanged reload publishes nothing.
        m_now = m_now.addSecs(5);
        QVERIFY(loadNow());
        QCOMPARE(recs.count(), 1);
    }

    // Tells a body that cannot be read, which gives no value, from a list that is merely empty.
    // failedRecordingsKeepTheListAndRetry() shows why it matters: an unreadable answer leaves the
    // old list standing, while an empty list is a valid answer.
    void readRecs_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("topics");
        QTest::newRow("not JSON") << QByteArray("<html>") << false << QStringList{};
        QTest::newRow("an object") << QByteArray(R"({"items":[]})") << false << QStringList{};
        QTest::newRow("empty list") << QByteArray("[]") << true << QStringList{};
        // Five elements go in and one comes out: a missing id, an empty id, a number and a string
        // are each dropped without spoiling the rest of the list.
        QTest::newRow("elements without an id or not objects are skipped")
            << QByteArray(R"([{"topic":"no id"},{"id":"","topic":"empty id"},3,"x",{"id":"a","topic":"kept"}])") << true
            << QStringList{QStringLiteral("kept")};
        QTest::newRow("missing, empty or mistyped topics read as Class recording")
            << QByteArray(R"([{"id":"a"},{"id":"b","topic":""},{"id":"c","topic":7}])") << true
            << QStringList(3, QStringLiteral("Class recording"));
    }

    void readRecs()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(QStringList, topics);
        const auto recs = ShLib::readRecs(body);
        QCOMPARE(recs.has_value(), read);
        QStringList got;
        for (const ShLib::Rec &r : recs.value_or(QList<ShLib::Rec>{}))
            got.append(r.topic);
        QCOMPARE(got, topics);
    }

    void notesWithoutIdsAreKept()
    {
        // Unlike a recording, a note without an id is kept, with an empty id. The number at the
        // end is still skipped because it is not an object.
        const auto notes = ShLib::readNotes(R"([{"title":"Plan"},{"id":"n","title":""},1])");
        QVERIFY(notes);
        QCOMPARE(*notes, (QList<ShLib::Note>{{QString(), QStringLiteral("Plan")},
                                             {QStringLiteral("n"), QStringLiteral("Untitled note")}}));
    }

    void failedRecordingsKeepTheListAndRetry()
    {
        addRec(QStringLiteral("r-1"), QStringLiteral("Physics"), m_now);
        // The final 1 limits the fault to one request, so the next load gets the real answer
        // without clearFaults().
        service().injectFault(QStringLiteral("GET"), kRecs, {500, R"({"message":"down"})", 0, 1});
        QVERIFY(loadNow(false));
        QVERIFY(!m_lib->loaded());
        QVERIFY(m_lib->recs().isEmpty());
        QCOMPARE(m_service->count(QStringLiteral("GET"), kNotes), 1); // both are always asked for
        QVERIFY(loadNow(false)); // unforced, and tried again because nothing loaded
        QVERIFY(m_lib->loaded());
        QCOMPARE(m_lib->recs().size(), 1);

        // Status 200 with a body that is not JSON counts as a failure as well: the recording
        // loaded before has to stay in the list. The clock is moved 10 s so that the 3 s rule does
        // not stop the load.
        service().injectFault(QStringLiteral("GET"), kRecs, {200, "not json", 0, 1});
        m_now = m_now.addSecs(10);
        QVERIFY(loadNow());
        QCOMPARE(m_lib->recs().size(), 1);
    }

    void forcedLoadsWaitThreeSeconds_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("loads");
        QTest::newRow("forced, 2 s after") << true << 2000 << false;
        QTest::newRow("forced, 2.9 s after") << true << 2900 << false;
        // The limit itself is allowed: 2900 ms after the last load is too early, 3000 ms is
        // enough. Once something is loaded, an unforced load is not made even after a minute.
        QTest::newRow("forced, 3 s after") << true << 3000 << true;
        QTest::newRow("unforced once loaded") << false << 60000 << false;
    }

    void forcedLoadsWaitThreeSeconds()
    {
        QFETCH(bool, force);
        QFETCH(int, afterMs);
        QFETCH(bool, loads);
        QVERIFY(loadNow());
        m_now = m_now.addMSecs(afterMs);
        const int before = m_service->count(QStringLiteral("GET"), kRecs);
        m_lib->load(force);
        // load() decides at once whether it starts, so loading() can be checked without running
        // the event loop.
        QCOMPARE(m_lib->loading(), loads);
        if (loads)
            QVERIFY(QSignalSpy(m_lib.get(), &ShLib::loadFinished).wait(5000));
        QCOMPARE(m_service->count(QStringLiteral("GET"), kRecs) - before, loads ? 1 : 0);
    }

    void noLoadWithoutASession()
    {
        // Only the token is removed; init() signs in again for the next test. Even a forced load
        // must not start without it.
        AppState::shared().setToken(std::nullopt);
        m_lib->load(true);
        QVERIFY(!m_lib->loading());
    }

    void resetDropsALateAnswer()
    {
        addRec(QStringLiteral("r-1"), QStringLiteral("Physics"), m_now);
        // Holds back the answer to one recordings request by 300 ms, so the reset below comes
        // while it is still on its way.
        service().injectFault(QStringLiteral("GET"), kRecs, {0, {}, 300, 1});
        QSignalSpy finished(m_lib.get(), &ShLib::loadFinished);
        m_lib->load(true);
        m_lib->reset();
        QVERIFY(!m_lib->loading());
        // The dropped load still reports that it finished, though nothing from it is kept.
        QVERIFY(finished.wait(5000));
        QVERIFY(m_lib->recs().isEmpty());
        QVERIFY(!m_lib->loaded());
        // Notes are asked for only after the recordings have been answered, and a load that was
        // reset stops there. A refused recordings request, by contrast, still goes on to the
        // notes.
        QCOMPARE(m_service->count(QStringLiteral("GET"), kNotes), 0);
        // A load after the reset runs normally.
        QVERIFY(loadNow());
        // The clock has not moved since the dropped load, so a load that was reset does not hold
        // back the next forced one for 3 s.
        QCOMPARE(m_lib->recs().size(), 1);
    }

    void caps_data()
    {
        QTest::addColumn<int>("before"); // page and meeting results already in the list
        QTest::addColumn<int>("recs");   // matching recordings
        QTest::addColumn<int>("notes");  // matching notes
        QTest::addColumn<int>("recHits");
        QTest::addColumn<int>("noteHits");
        // The caps apply to the length of the whole list, not to a section: recordings are added
        // until it holds 60 rows, notes until it holds 80. From 0 that gives 60 and 80 − 60 = 20;
        // with 10 rows already there it gives 50 and again 20.
        QTest::newRow("recordings stop at 60, notes fill to 80") << 0 << 70 << 30 << 60 << 20;
        QTest::newRow("earlier results count towards the caps") << 10 << 70 << 30 << 50 << 20;
        // 85 rows are over both caps, yet each section with a match still adds one row, so neither
        // disappears from the results.
        QTest::newRow("a section over its cap still adds its first") << 85 << 5 << 5 << 1 << 1;
        QTest::newRow("below the caps everything shows") << 0 << 3 << 4 << 3 << 4;
    }

    void caps()
    {
        QFETCH(int, before);
        QFETCH(int, recs);
        QFETCH(int, notes);
        QFETCH(int, recHits);
        QFETCH(int, noteHits);
        for (int i = 0; i < recs; ++i)
            addRec(QStringLiteral("r-%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Algebra %1").arg(i), m_now);
        for (int i = 0; i < notes; ++i)
            ServiceNotes::add(service(), QStringLiteral("n-%1").arg(i), kStudent, QStringLiteral("algebra notes"),
                              m_now);
        QVERIFY(loadNow());
        QList<Hit> hits;
        for (int i = 0; i < before; ++i)
            hits.append(pageHit(i));
        m_lib->appendSearch(QStringLiteral("algebra"), hits);
        QCOMPARE(inGroup(hits, QStringLiteral("RECORDINGS")), recHits);
        QCOMPARE(inGroup(hits, QStringLiteral("NOTES")), noteHits);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("another case") << "Year 9 PHYSICS"
                                      << "physics" << true;
        QTest::newRow("a plain substring") << "Forces and motion"
                                           << "es and m" << true;
        QTest::newRow("an accent is not folded") << "Cafe talk" << QStringLiteral("café") << false;
        QTest::newRow("nor removed") << QStringLiteral("Café talk") << "cafe" << false;
        QTest::newRow("no pattern characters") << "Physics"
                                               << "p.ysics" << false;
    }

    void matching()
    {
        QFETCH(QString, topic);
        QFETCH(QString, query);
        QFETCH(bool, found);
        addRec(QStringLiteral("r-1"), topic, m_now);
        QVERIFY(loadNow());
        QList<Hit> hits;
        m_lib->appendSearch(query, hits);
        // The recording is the only thing that can match here, so a list with any row in it means
        // that the topic matched.
        QCOMPARE(!hits.isEmpty(), found);
    }

    void sectionRows()
    {
        addRec(QStringLiteral("r-1"), QStringLiteral("Lab safety"), m_now.addDays(-1));
        addRec(QStringLiteral("r-2"), QStringLiteral("Lab report"), m_now.addDays(-9));
        ServiceNotes::add(service(), QStringLiteral("dup"), kStudent, QStringLiteral("Lab notes"), m_now);
        ServiceNotes::add(service(), QStringLiteral("dup2"), kStudent, QStringLiteral("Lab notes"), m_now.addSecs(-5));
        m_stores.boardList = {{QStringLiteral("wb-a"), QStringLiteral("Lab layout"), false},
                              {QStringLiteral("wb-b"), QStringLiteral("Lab bin"), true}};
        m_stores.taskList = {{QStringLiteral("t-1"), QStringLiteral("Lab write-up"), true, false},
                             {QStringLiteral("t-2"), QStringLiteral("Lab gloves"), false, false},
                             {QStringLiteral("t-3"), QStringLiteral("Lab old"), false, true},
                             {QString(), QStringLiteral("Lab draft"), false, false}};
        QVERIFY(loadNow());
        QList<Hit> hits;
        m_lib->appendSearch(QStringLiteral("lab"), hits);
        // The row ids of notes contain the note's position as well as its id, so rows stay
        // distinct even if notes share an id or have none. "Lab bin", "Lab old" and "Lab draft"
        // are missing from the list.
        QCOMPARE(idsOf(hits),
                 (QStringList{"rec-r-1", "rec-r-2", "note-0-dup", "note-1-dup2", "wb-wb-a", "task-t-1", "task-t-2"}));
        QList<bool> headers;
        for (const Hit &h : hits)
            headers.append(h.header);
        // Only the first row of each section is marked as its header: rows 0, 2, 4 and 5 start
        // recordings, notes, whiteboards and tasks.
        QCOMPARE(headers, (QList<bool>{true, false, true, false, true, true, false}));

        QCOMPARE(hits[0].right, QStringLiteral("Yesterday"));
        QCOMPARE(hits[0].recId, QStringLiteral("r-1"));
        QCOMPARE(hits[0].glyph, 0xE768u);
        QCOMPARE(hits[2].url, ShLib::notesUrl());
        QVERIFY(hits[2].url.endsWith(QLatin1String("/notes")));
        QCOMPARE(hits[2].right, QStringLiteral("Note"));
        QCOMPARE(hits[4].wbId, QStringLiteral("wb-a"));
        QCOMPARE(hits[4].right, QStringLiteral("Whiteboard"));
        QCOMPARE(hits[5].right, QStringLiteral("Completed"));
        QCOMPARE(hits[6].right, QStringLiteral("Task"));
        // A task has no link of its own, so its id travels in the url field behind "task:". open()
        // has to recognise this form before treating the field as a web link; openResult() covers
        // that.
        QCOMPARE(hits[6].url, QStringLiteral("task:t-2"));
        for (const Hit &h : hits) {
            QVERIFY(h.sub.isEmpty());
            QVERIFY(!h.page && !h.meetingId);
        }
    }

    void dateLabel_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("label");
        // Built in local time and then converted, as the rows below are, so the expected days hold
        // in whatever time zone the test runs.
        const QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(12, 0)).toUTC();
        QTest::newRow("today") << now.addSecs(-3600).toString(Qt::ISODateWithMs) << "Today";
        // Only 12 and a half hours before noon of the 12th, but on the calendar day before. The
        // label goes by local days and not by blocks of 24 hours.
        QTest::newRow("yesterday") << QDateTime(QDate(2026, 3, 11), QTime(23, 30)).toUTC().toString(Qt::ISODate)
                                   << "Yesterday";
        QTest::newRow("earlier") << QDateTime(QDate(2026, 2, 3), QTime(10, 0)).toUTC().toString(Qt::ISODate) << "Feb 3";
        QTest::newRow("not a time") << "soon"
                                    << "";
    }

    void dateLabel()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, label);
        const QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(12, 0)).toUTC();
        QCOMPARE(ShLib::dateLabel(createdAt, now), label);
    }

    void agendaRec_data()
    {
        QTest::addColumn<QList<int>>("madeMinutes"); // relative to the start; the meeting lasts 60 min
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<int>("picked"); // index, -1 for none
        const QString id = QStringLiteral("4455667788");
        // The recording at 20 min lies inside the meeting and the other one before it, yet the
        // second is picked: closeness is measured from the start, where 10 is less than 20.
        QTest::newRow("the nearer of 10 min before and 20 min after") << QList<int>{20, -10} << id << 1;
        QTest::newRow("equal distances: the first listed") << QList<int>{15, -15} << id << 0;
        // The meeting ends 60 min after its start and 2 h more are allowed, so 180 is the last
        // minute that counts. 60 + 121 = 181 is one too many.
        QTest::newRow("2 h 1 min after the end is too late") << QList<int>{60 + 121} << id << -1;
        // The limit before the start is inclusive as well: a recording made exactly 120 min
        // earlier is still taken.
        QTest::newRow("exactly 2 h before the start counts") << QList<int>{-120} << id << 0;
        QTest::newRow("another meeting's recording") << QList<int>{0} << QStringLiteral("9999999999") << -1;
        QTest::newRow("no meeting id") << QList<int>{0} << QString() << -1;
    }

    void agendaRec()
    {
        QFETCH(QList<int>, madeMinutes);
        QFETCH(QString, meetingId);
        QFETCH(int, picked);
        const QDateTime start = QDateTime(QDate(2026, 3, 12), QTime(9, 0), QTimeZone::utc());
        // The service lists newest first; each row gives its times newest first, so the
        // service's order is the row's.
        for (int i = 0; i < madeMinutes.size(); ++i)
            addRec(QStringLiteral("r-%1").arg(i), QStringLiteral("Lesson"), start.addSecs(madeMinutes[i] * 60),
                   QStringLiteral("4455667788"));
        QVERIFY(loadNow());
        const QString expected = picked < 0 ? QString() : QStringLiteral("r-%1").arg(picked);
        QCOMPARE(m_lib->agendaRec(meetingId, start, start.addSecs(3600)), expected);
    }

    void openResult_data()
    {
        QTest::addColumn<QString>("recId");
        QTest::addColumn<QString>("wbId");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("page"); // -1 for none
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<QString>("opened");
        QTest::newRow("a recording opens in the player") << "r-9"
                                                         << ""
                                                         << "" << -1 << 0 << "recording r-9";
        QTest::newRow("a whiteboard opens on its page") << ""
                                                        << "wb-3"
                                                        << "" << -1 << 6 << "board wb-3";
        QTest::newRow("a task opens on its page") << ""
                                                  << ""
                                                  << "task:t-5" << -1 << 7 << "task t-5";
        QTest::newRow("a link opens in the browser")
            << ""
            << ""
            << "https://web.tandro.app/notes" << -1 << 0 << "url https://web.tandro.app/notes";
        QTest::newRow("a page result shows its page") << ""
                                                      << ""
                                                      << "" << 23 << 23 << "";
        QTest::newRow("without a page: Meetings") << ""
                                                  << ""
                                                  << "" << -1 << 1 << "";
    }

    void openResult()
    {
        QFETCH(QString, recId);
        QFETCH(QString, wbId);
        QFETCH(QString, url);
        QFETCH(int, page);
        QFETCH(int, shownPage);
        QFETCH(QString, opened);
        QStringList log;
        m_host.recording = [&](const QString &id) {
            log.append(QStringLiteral("recording ") + id);
        };
        m_stores.opened = &log;
        // The store outlives the local log. The guard clears the pointer even when a failed check
        // returns from the test early.
        const auto release = qScopeGuard([this] { m_stores.opened = nullptr; });
        // Installing takes over ownership, so the plain pointer is kept to read the opened links
        // afterwards.
        auto *workspace = new FakeWorkspace;
        Workspace::install(std::unique_ptr<Workspace>(workspace));
        // Any text will do; it is set so that the check below can see open() clear it.
        ShHomeModel::shared().setSearchText(QStringLiteral("lab"));

        Hit hit;
        hit.recId = recId;
        hit.wbId = wbId;
        hit.url = url;
        if (page >= 0)
            hit.page = page;
        m_lib->open(hit);
        QCOMPARE(ShHomeModel::shared().searchText(), QString());
        QCOMPARE(ShHomeModel::shared().page(), shownPage);
        // Runs what open() put off. A whiteboard, for one, is opened only in this step, after its
        // page has been shown.
        for (const std::function<void()> &work : std::as_const(m_later))
            work();
        for (const QUrl &u : std::as_const(workspace->opened))
            log.append(QStringLiteral("url ") + u.toString());
        // The whole log is compared, so a result that opened two things, or something besides its
        // page, would fail.
        QCOMPARE(log, opened.isEmpty() ? QStringList{} : QStringList{opened});
    }

    void pageLeftBeforeTheDelayOpensNothing()
    {
        QStringList opened;
        m_stores.opened = &opened;
        const auto release = qScopeGuard([this] { m_stores.opened = nullptr; });
        Hit hit;
        hit.wbId = QStringLiteral("wb-3");
        m_lib->open(hit);
        // The board is not open yet: open() has only gone to its page and queued the rest.
        QCOMPARE(m_later.size(), 1);
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        // The queued work still runs, but has to notice that its page is no longer the one shown
        // and leave the board closed.
        m_later.constFirst()();
        QCOMPARE(opened, QStringList());
    }

    void searchKeys()
    {
        QList<Hit> hits;
        Hit rec;
        rec.id = QStringLiteral("rec-1");
        rec.title = QStringLiteral("Lab safety");
        rec.group = QStringLiteral("RECORDINGS");
        rec.recId = QStringLiteral("r-1");
        Hit page;
        page.id = QStringLiteral("page-7");
        page.title = QStringLiteral("Tasks");
        page.sub = QStringLiteral("Page");
        hits << rec << page;
        bool empty = true;
        // The results are fetched through a function at the time of use, so flipping the empty
        // flag changes what the next key press finds.
        ShSearchKeys keys(
            ShLib::shared(), [&] { return empty ? QList<Hit>{} : hits; }, ShA11y::shared(), nullptr);
        auto *announcer = new FakeAnnouncer;
        Announcer::install(std::unique_ptr<Announcer>(announcer));
        // Makes the code believe a screen reader is running, so that moving the selection is
        // announced. The check is taken out again in the last line because it is shared.
        ShA11y::setReaderCheck([] { return true; });
        QWindow main;
        ShWindowGuard::shared().attach(&main);
        // Waits for the guard to report the window as its own before any key is pressed.
        QVERIFY(TestEnv::waitFor([&] { return ShWindowGuard::shared().window() == &main; }));

        QVERIFY2(!keys.key(Qt::Key_Down), "with no results the key reaches the field");
        empty = false;
        // With nothing selected, Up goes to the first result just as Down would.
        QVERIFY(keys.key(Qt::Key_Up));
        QCOMPARE(keys.sel(), 0);
        QVERIFY(keys.key(Qt::Key_Down));
        // The list does not wrap round: with two results a second Down stays on index 1, and the
        // result is spoken again, which is why "Tasks, Page" appears twice below.
        QVERIFY(keys.key(Qt::Key_Down));
        QCOMPARE(keys.sel(), 1);
        QVERIFY(keys.key(Qt::Key_Up));
        QCOMPARE(keys.sel(), 0);
        QStringList said;
        for (const FakeAnnouncer::Said &s : std::as_const(announcer->said))
            said.append(s.text);
        // A row is read as its title and then its group in small letters, or its sub text when it
        // has no group.
        QCOMPARE(said, (QStringList{"Lab safety, recordings", "Tasks, Page", "Tasks, Page", "Lab safety, recordings"}));
        // Left is not taken, so the search field can still move its caret.
        QVERIFY(!keys.key(Qt::Key_Left));

        QStringList opened;
        m_host.recording = [&](const QString &id) {
            opened.append(id);
        };
        QSignalSpy closed(&keys, &ShSearchKeys::closeRequested);
        // Return opens the selected row, here index 0 again after the last Up, and asks once for
        // the result list to close.
        QVERIFY(keys.key(Qt::Key_Return));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(opened, QStringList{QStringLiteral("r-1")});
        ShA11y::setReaderCheck(nullptr);
    }

    void searchKeysMonitorFollowsFocus()
    {
        Hit rec;
        rec.id = QStringLiteral("rec-1");
        rec.title = QStringLiteral("Lab");
        ShSearchKeys keys(
            ShLib::shared(), [&] { return QList<Hit>{rec}; }, ShA11y::shared(), nullptr);
        QObject target;
        auto pressDown = [&] {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            // A plain QObject does not handle key presses, so true can only come from the monitor
            // having taken the event before it reached the target.
            return QCoreApplication::sendEvent(&target, &event);
        };
        QVERIFY(!pressDown());
        QCOMPARE(keys.sel(), -1);
        keys.focusChanged(true);
        QVERIFY(keys.monitoring());
        QVERIFY2(pressDown(), "the monitor consumes the arrow");
        QCOMPARE(keys.sel(), 0);
        // Losing the focus both stops the monitor and clears the selection, so an arrow pressed
        // elsewhere reaches its own target and the next focus starts with nothing selected.
        keys.focusChanged(false);
        QVERIFY(!keys.monitoring());
        QCOMPARE(keys.sel(), -1);
        QVERIFY(!pressDown());
        QCOMPARE(keys.sel(), -1);
    }
};

TANDRO_TEST_MAIN(TestShLib)
#include "tst_sh_lib.moc"
