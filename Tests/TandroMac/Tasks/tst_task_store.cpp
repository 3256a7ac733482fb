// The task store against the stand-in service: loading and people, debounced versioned saves
// on a fake clock, a second writer's conflict, a save after the task was deleted, creation,
// actions and toasts.
#include "AppState.h"
#include "FakeTaskTimers.h"
#include "Pasteboard.h"
#include "PgTaskDates.h"
#include "PgTaskQuickAdd.h"
#include "PgTasks.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QTest>

// Two kinds of time are at work. The stores' delays run on FakeTaskTimers and move just when a
// test calls advance(); requests to the service take real time, so their results are awaited with
// TestEnv::waitFor(). A save therefore takes both: advance past the delay, then wait until nothing
// is pending.
class TestTaskStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellService> shell;
    // What signIn() returned for the teacher; requests that bypass the store pass it as their
    // credential.
    QString teacher;

    // A task of the teacher's made on the service, given to the first student.
    QString made(const QString &title)
    {
        // Goes straight to the service, so a store learns of the task by loading it. A failed call
        // returns an empty id.
        const Api::Result r = QCoro::waitFor(
            Api::call(QStringLiteral("POST"), QStringLiteral("/tasks"),
                      QJsonObject{{"title", title}, {"assigneeIds", QJsonArray{"u-student1"}}}, teacher));
        return r ? QJsonDocument::fromJson(*r).object().value("id").toString() : QString();
    }
    // The service logs the path with its "/v1" prefix, which Api::call() is given without.
    int patches(const QString &id) const { return shell->count("PATCH", "/v1/tasks/" + id); }
    // Needs a PATCH for this task in the log already, since the logged request is dereferenced at
    // once; the tests wait for the save first.
    QJsonObject lastPatch(const QString &id) const
    {
        return QJsonDocument::fromJson(shell->service().lastRequest("PATCH", "/v1/tasks/" + id)->body).object();
    }
    // loaded() also turns true when the load failed, as failedLoadKeepsListAndSaysWhy() relies on,
    // so true means finished and not successful.
    static bool loadedList(PgTasks &s)
    {
        s.appear();
        return TestEnv::waitFor([&s] { return s.loaded(); });
    }

private slots:
    // Runs before each test, giving it a fresh service with an empty request log; the exact
    // request counts depend on that.
    void init()
    {
        shell = std::make_unique<ShellService>();
        QVERIFY(shell->start());
        teacher = shell->signIn("teacher@northfield.test", "teacher-demo-2026");
        QVERIFY(!teacher.isEmpty());
    }
    void cleanup()
    {
        // AppState is shared and outlives the test, so its user must be cleared or the next test
        // would begin with the old one.
        AppState::shared().setUser(std::nullopt);
        shell.reset();
    }

    void loadsTasksAndPeopleOnce()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        QCOMPARE(store.tasks().size(), 1);
        // The task was posted with the student's id alone; the name shown here was filled in
        // afterwards.
        QCOMPARE(store.find(id)->assignees.at(0).name, QStringLiteral("Sam Rivera"));
        // The people come in separately from the tasks and may still be under way when loaded() is
        // true, hence a second wait.
        QVERIFY(TestEnv::waitFor([&] { return store.people().size() == 7; }));
        QCOMPARE(store.people().at(0).id, QStringLiteral("u-teacher1"));
        QCOMPARE(store.people().at(1).name, QStringLiteral("Alex Morgan"));
        // Showing the page again must not load the list a second time.
        store.appear();
        QCOMPARE(shell->count("GET", "/v1/tasks"), 1);
    }

    void failedLoadKeepsListAndSaysWhy()
    {
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        shell->service().injectFault("GET", "/v1/tasks", ServiceFault{500, R"({"message":"Database asleep"})", 0, 1});
        QVERIFY(loadedList(store));
        // The text comes from the "message" in the service's reply, not from a fixed phrase of the
        // store.
        QCOMPARE(store.error(), QStringLiteral("Database asleep"));
        store.appear(); // an error shown: no retry until asked
        QCOMPARE(shell->count("GET", "/v1/tasks"), 1);
    }

    void burstOfEditsIsOnePatchOfChangedFields()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        PgTask t = *store.find(id);
        t.title = "Essay draft";
        store.save(t);
        timers.advance(100);
        t.priority = PgTaskPriority::High;
        store.save(t);
        // The second save restarts the wait: 399 ms after the first edit and 299 after the second
        // nothing has been sent. One more millisecond completes the 300.
        timers.advance(299);
        QCOMPARE(patches(id), 0);
        timers.advance(1);
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(id); }));
        QCOMPARE(patches(id), 1);
        // The patch holds the fields that differ from the service's copy, plus the version they
        // are based on; the service answers with version 2.
        QCOMPARE(lastPatch(id), (QJsonObject{{"title", "Essay draft"}, {"priority", "high"}, {"version", 1}}));
        QCOMPARE(store.find(id)->version, quint64(2));
    }

    void restoringTheConfirmedValuesSendsNothing()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        PgTask t = *store.find(id);
        t.title = "Other";
        store.save(t);
        // Changes are measured against the last copy confirmed by the service, not against the
        // previous save, so going back to "Essay" leaves nothing to send.
        t.title = "Essay";
        store.save(t);
        timers.advance(300);
        QVERIFY(!store.hasPending(id));
        QCOMPARE(patches(id), 0);
    }

    void editDuringPatchFollowsOnTheNewVersion()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        // This changes no outcome: the first patch still succeeds, but its reply is held back long
        // enough for the next edit to arrive while it is under way.
        shell->service().injectFault("PATCH", "/v1/tasks/" + id, ServiceFault{0, {}, 150, 1});
        PgTask t = *store.find(id);
        t.title = "One";
        store.save(t);
        timers.advance(300);
        // "t" still carries version 1 and the new title from before the first patch.
        t.notes = "Two";
        store.save(t);
        timers.advance(300); // in flight: nothing more is sent
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(id); }));
        QCOMPARE(patches(id), 2);
        // The follow-up is worked out after the first reply: the title is confirmed by then and
        // left out, and the version is the service's 2, not the 1 in the edited copy.
        QCOMPARE(lastPatch(id), (QJsonObject{{"notes", "Two"}, {"version", 2}}));
        QCOMPARE(store.find(id)->version, quint64(3));
        QCOMPARE(store.find(id)->title, QStringLiteral("One"));
    }

    void secondWriterConflictShowsServiceCopyAndSaysSo()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        // Both stores share one clock, so a single advance sends both saves, each based on version
        // 1. The service accepts the first to arrive and refuses the other.
        PgTasks first(AppState::shared(), timers, &Pasteboard::shared),
            second(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(first));
        QVERIFY(loadedList(second));
        PgTask a = *first.find(id);
        a.title = "From the first window";
        first.save(a);
        PgTask b = *second.find(id);
        b.notes = "From the second window";
        second.save(b);
        timers.advance(300);
        QVERIFY(TestEnv::waitFor([&] { return !first.hasPending(id) && !second.hasPending(id); }));
        // One of them was refused: its copy is now the service's, and it was told.
        PgTasks &lost = first.toast() ? first : second;
        // Which of the two arrives first is not fixed, so the loser is recognised by its toast.
        PgTasks &won = first.toast() ? second : first;
        QVERIFY(lost.toast() && !won.toast());
        QCOMPARE(lost.toastText(), QStringLiteral("This task was changed by someone else"));
        // The refused store gives up its own edit and takes the service's copy, so the two are
        // equal again at version 2.
        QCOMPARE(*lost.find(id), *won.find(id));
        QCOMPARE(lost.find(id)->version, quint64(2));
        // The fake clock stood still while the reply was awaited, so the toast's full 4000 ms
        // still lie ahead: there at 3999, gone one later.
        timers.advance(3999);
        QVERIFY(lost.toast());
        timers.advance(1);
        QVERIFY(!lost.toast());
    }

    void saveAfterDeleteRevertsAndSaysItIsGone()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        // Deletes behind the store's back, so the store still lists the task and tries to save it.
        QVERIFY(QCoro::waitFor(Api::call("DELETE", "/tasks/" + id, std::nullopt, teacher)).has_value());
        PgTask t = *store.find(id);
        t.title = "Too late";
        store.save(t);
        timers.advance(300);
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(id); }));
        QCOMPARE(store.toastText(), PgTasks::kGone);
        // The edit is undone to the last confirmed title, while the task itself stays in the list.
        QCOMPARE(store.find(id)->title, QStringLiteral("Essay"));
    }

    void quickAddCreatesAndLists()
    {
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        store.quickAdd("Quiz tomorrow !high");
        QVERIFY(TestEnv::waitFor([&] { return store.tasks().size() == 1; }));
        const PgTask t = store.tasks().at(0);
        QCOMPARE(t.title, QStringLiteral("Quiz"));
        QCOMPARE(t.priority, PgTaskPriority::High);
        // The store reads the line against the real date, so the expected day is computed from
        // today() and not written out.
        QCOMPARE(t.due, PgTaskK::parseQuickAdd("tomorrow", PgTaskK::today()).due);
        QCOMPARE(t.ownerId, QStringLiteral("u-teacher1"));
        QCOMPARE(store.toastText(), QStringLiteral("Task created"));
    }

    void draftIsCreatedOnceAndEditsDuringCreationFollow()
    {
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        // Holds back the reply to the creation, so the second commit and the due date below fall
        // in the time before the task has an id.
        shell->service().injectFault("POST", "/v1/tasks", ServiceFault{0, {}, 150, 1});
        store.open("new");
        store.setEditTitle("Lab report");
        store.typed(true);
        // Typing reaches the draft after a pause but doesn't create anything; that takes
        // commitTitle().
        timers.advance(800);
        QCOMPARE(store.draft().title, QStringLiteral("Lab report"));
        QCOMPARE(shell->count("POST", "/v1/tasks"), 0);
        store.commitTitle(true);
        // A second commit while the first is under way must not create a second task.
        store.commitTitle(true);
        // There is no id to patch yet, so this edit has to wait until the creation is answered.
        store.setDue("2030-01-02");
        // "new" stands for the draft. When the service answers, the open pane moves over to the
        // real id without being closed.
        QVERIFY(TestEnv::waitFor([&] { return store.openId() != QLatin1String("new"); }));
        QCOMPARE(shell->count("POST", "/v1/tasks"), 1);
        const QString id = store.openId();
        timers.advance(300);
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(id); }));
        // The title went out with the creation, so the follow-up holds the due date alone, on the
        // new task's version 1.
        QCOMPARE(lastPatch(id), (QJsonObject{{"due", "2030-01-02"}, {"version", 1}}));
    }

    void failedDeleteReturnsTaskToItsPlace()
    {
        made("One");
        const QString id = made("Two");
        made("Three");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        // Read from the list and not assumed, because the order comes from the service.
        const qsizetype at = store.tasks().indexOf(*store.find(id));
        shell->service().injectFault("DELETE", "/v1/tasks/" + id, ServiceFault{500, {}, 0, 1});
        store.open(id);
        store.action(id, "delete");
        // The pane closes and the task leaves the list at once, before the service has answered.
        QVERIFY(store.openId().isEmpty());
        QVERIFY(!store.find(id));
        QVERIFY(TestEnv::waitFor([&] { return store.find(id).has_value(); }));
        // The failed call puts the task back where it was, not at the end of the list. The pane
        // stays closed, as the last check shows.
        QCOMPARE(store.tasks().indexOf(*store.find(id)), at);
        QCOMPARE(store.toastText(), QStringLiteral("The task could not be deleted."));
        QVERIFY(store.openId().isEmpty());
    }

    // An id is one path segment: one holding "/" or "?" cannot reach another route.
    void taskIdStaysOneSegment()
    {
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        PgTask odd;
        odd.id = "x/../../auth/sessions?all";
        odd.title = "Odd";
        // Puts a task into the store without asking the service, which doesn't know this id; both
        // requests below therefore fail, but their paths are logged.
        store.applyLocal(odd);
        store.action(odd.id, "trash");
        odd.title = "Odder";
        store.save(odd);
        timers.advance(300);
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(odd.id) && store.toast(); }));
        QVERIFY(TestEnv::waitFor([&] { return shell->service().requests().size() >= 2; }));
        QStringList paths;
        for (const LoggedRequest &r : shell->service().requests())
            paths << r.method + u' ' + r.path;
        // Each "/" in the id has become %2F and the "?" %3F, so the id stays a single segment and
        // "/trash" is the real end of the path.
        QVERIFY2(paths.contains("POST /v1/tasks/x%2F..%2F..%2Fauth%2Fsessions%3Fall/trash"),
                 qPrintable(paths.join(", ")));
        QVERIFY2(paths.contains("PATCH /v1/tasks/x%2F..%2F..%2Fauth%2Fsessions%3Fall"), qPrintable(paths.join(", ")));
    }

    // Checklist rows act by place and text as drawn, and the pane's edits go out as one save.
    void checklistRowsEditThroughTheStore()
    {
        const QJsonArray items{QJsonObject{{"text", "Beaker"}, {"done", false}},
                               QJsonObject{{"text", "Flask"}, {"done", false}},
                               QJsonObject{{"text", "Pipette"}, {"done", false}}};
        const Api::Result r = QCoro::waitFor(Api::call(QStringLiteral("POST"), QStringLiteral("/tasks"),
                                                       QJsonObject{{"title", "Lab"}, {"checklist", items}}, teacher));
        QVERIFY(r.has_value());
        const QString id = QJsonDocument::fromJson(*r).object().value("id").toString();
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        store.open(id);
        // The place and the text must both match the item, or the call does nothing.
        store.setCheckDone(0, "Beaker", true);
        // The new text is cleaned like a title: the tab becomes a blank and the ends are trimmed,
        // giving "Round flask".
        store.renameCheck(1, "Flask", " Round\tflask ");
        store.removeCheckAt(2, "Pipette");
        // Rows drawn before those changes no longer match their items.
        store.setCheckDone(1, "Flask", true);
        // Place 0 now holds "Beaker", so a removal meant for "Flask" must not touch it.
        store.removeCheckAt(0, "Flask");
        store.renameCheck(2, "Pipette", "Burette");
        // Nothing is left of this text once cleaned, so no item is added.
        store.addCheck("  \t ");
        store.addCheck("Goggles");
        QCOMPARE(patches(id), 0);
        // The fake clock has not moved since the first edit, so all of them fall into one 300 ms
        // wait and one patch.
        timers.advance(299);
        QCOMPARE(patches(id), 0);
        timers.advance(1);
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(id); }));
        QCOMPARE(patches(id), 1);
        const QJsonArray sent{QJsonObject{{"text", "Beaker"}, {"done", true}},
                              QJsonObject{{"text", "Round flask"}, {"done", false}},
                              QJsonObject{{"text", "Goggles"}, {"done", false}}};
        // The checklist is sent as a whole, not item by item.
        QCOMPARE(lastPatch(id).value("checklist").toArray(), sent);

        // Text that cleans to what it was is no change; cleared text removes the item.
        store.renameCheck(1, "Round flask", "Round flask  ");
        QVERIFY(!store.hasPending(id));
        store.renameCheck(1, "Round flask", " \n ");
        // "Flask" at place 1 is gone by now; place 0 is unaffected, so this still finds "Beaker",
        // and both changes go out together.
        store.setCheckDone(0, "Beaker", false);
        timers.advance(300);
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(id); }));
        QCOMPARE(patches(id), 2);
        const QJsonArray after{QJsonObject{{"text", "Beaker"}, {"done", false}},
                               QJsonObject{{"text", "Goggles"}, {"done", false}}};
        QCOMPARE(lastPatch(id).value("checklist").toArray(), after);
        QCOMPARE(store.find(id)->checklist.size(), 2);
    }

    void fullChecklistTakesNoMore()
    {
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        PgTask t;
        t.id = "t1";
        // 100 items is the limit; adding one more leaves the list as it was.
        for (int i = 0; i < 100; ++i)
            t.checklist.append(PgTaskCheck{QString::number(i), false});
        store.applyLocal(t);
        store.open("t1");
        store.addCheck("One more");
        QCOMPARE(store.find("t1")->checklist, t.checklist);
    }

    // The pane's status and priority menus: a pick of the set value sends nothing, leaving done
    // drops the completion time, and on a new task only the draft changes.
    void menuPicks()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        store.open(id);
        // The numbers are the enum values: 0 is what a new task has in both fields, so these two
        // picks change nothing.
        store.setField("priority", 0);
        store.setField("status", 0);
        QVERIFY(!store.hasPending(id));
        store.setField("status", 2);
        // The store doesn't set a completion time of its own when a task is marked done.
        QVERIFY(store.find(id)->completedAt.isEmpty());
        store.setField("priority", 3);
        timers.advance(300);
        QVERIFY(TestEnv::waitFor([&] { return !store.hasPending(id); }));
        QCOMPARE(lastPatch(id).value("status").toString(), QStringLiteral("done"));
        QCOMPARE(lastPatch(id).value("priority").toString(), QStringLiteral("high"));
        PgTask done = *store.find(id);
        // Set by hand, so that the step back to "in progress" has a completion time to clear.
        done.completedAt = "2030-01-02T10:00:00.000Z";
        store.applyLocal(done);
        store.setField("status", 1);
        QCOMPARE(store.find(id)->status, PgTaskStatus::InProgress);
        QVERIFY(store.find(id)->completedAt.isEmpty());
        // Neither a status outside the enum nor an unknown field name may change the task.
        store.setField("status", 7);
        store.setField("colour", 1);
        QCOMPARE(store.find(id)->status, PgTaskStatus::InProgress);

        store.open("new");
        store.setField("priority", 2);
        QCOMPARE(store.draft().priority, PgTaskPriority::Medium);
        // The existing task keeps its high priority: with "new" open, the pick went to the draft.
        QCOMPARE(store.find(id)->priority, PgTaskPriority::High);
    }

    void dueIsADayOrNone_data()
    {
        QTest::addColumn<QString>("typed");
        // Each task starts with 2029-12-31, so finding that date again means the input was
        // refused; an empty text is accepted and clears the date.
        QTest::addColumn<QString>("due"); // what the task then holds
        QTest::newRow("a day") << "2030-01-02"
                               << "2030-01-02";
        QTest::newRow("with blanks") << " 2030-01-02 "
                                     << "2030-01-02";
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("31 Feb") << "2030-02-31"
                                << "2029-12-31";
        // The words that quick-add understands are not read here.
        QTest::newRow("words") << "next friday"
                               << "2029-12-31";
        // Stricter than parseDay(), which looks no further than the separator: a time is accepted
        // in the full UTC form of the next row, not in this short one.
        QTest::newRow("a time too") << "2030-01-02T10:00"
                                    << "2029-12-31";
        QTest::newRow("the due panel's time") << "2030-01-02T15:30:00.000Z"
                                              << "2030-01-02T15:30:00.000Z";
        // The day is checked even when the time is well formed.
        QTest::newRow("31 Feb with a time") << "2030-02-31T15:30:00.000Z"
                                            << "2029-12-31";
    }
    void dueIsADayOrNone()
    {
        QFETCH(QString, typed);
        QFETCH(QString, due);
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        PgTask t;
        t.id = "t1";
        t.due = "2029-12-31";
        store.applyLocal(t);
        store.open("t1");
        store.setDue(typed);
        QCOMPARE(store.find("t1")->due, due);
    }

    void starTwiceSendsOnce()
    {
        const QString id = made("Essay");
        FakeTaskTimers timers;
        PgTasks store(AppState::shared(), timers, &Pasteboard::shared);
        QVERIFY(loadedList(store));
        store.action(id, "star");
        // Repeated before the first request is answered, it must neither send another nor switch
        // the star off again.
        store.action(id, "star");
        QVERIFY(TestEnv::waitFor([&] { return shell->count("POST", "/v1/tasks/" + id + "/star") == 1; }));
        QVERIFY(store.find(id)->starred);
        // An unknown action name is ignored and sends nothing.
        store.action(id, "unknown");
        QCOMPARE(shell->count("POST", "/v1/tasks/" + id + "/star"), 1);
    }
};

TANDRO_TEST_MAIN_CORE(TestTaskStore)
#include "tst_task_store.moc"
