// The meeting window's tasks panel as the app wires it, on the LiveKit room client and
// tandro-room, with a signed-in student and a guest in the class: the host opens it from the
// More grid, hands a task to the class and ticks it, then hands the student one from the
// student's row; the service keeps what the panel did.
#include "FakeMediaMain.h"
#include "AppMeeting.h"
#include "QmlWarnings.h"
#include "QuickFind.h"

#include "MtMenu.h"
#include "PgTasks.h"
#include "ShLive.h"

#include "LocalParticipant.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>


class TestAppTaskPanel : public QObject
{
    Q_OBJECT

    static QQuickItem *root() { return ShLive::shared().window()->contentItem(); }

    static QQuickItem *waitItem(const QString &name) { return waitShown(root(), name); }

    static void click(QQuickItem *item) { clickMiddle(ShLive::shared().window(), item); }

    static QList<QJsonObject> tasksOf(const QString &token)
    {
        const Api::Result r = QCoro::waitFor(Api::call("GET", "/tasks?view=all", std::nullopt, token));
        QList<QJsonObject> out;
        for (const QJsonValue &v : QJsonDocument::fromJson(r ? *r : QByteArray()).object().value("items").toArray())
            out << v.toObject();
        return out;
    }

private slots:
    void hostHandsOutAndTicks()
    {
        AppMeeting app;
        QVERIFY(app.start());
        app.openWindows();

        // A guest without an account and a student of the academy take seats first.
        MeetingWorld::signOut();
        auto guest = app.world.session(kOpenMeeting, false, {}, QStringLiteral("Visitor"));
        guest->start();
        QVERIFY(TestEnv::waitFor([&] { return connected(*guest) && guest->inRoom(); }, 20000));
        const QString studentToken = app.world.shell.signIn("student@northfield.test", "student-demo-2026");
        QVERIFY(!studentToken.isEmpty());
        const QString studentId = AppState::shared().user()->id;
        auto sam = app.world.session(kOpenMeeting, false, {}, QStringLiteral("Sam"));
        sam->start();
        QVERIFY(TestEnv::waitFor([&] { return connected(*sam) && sam->inRoom(); }, 20000));

        // The teacher hosts the class in the app's window.
        MeetingJoin join = AppMeeting::hostJoin();
        MeetingSession *host = app.teacherOpens(join);
        QVERIFY(host);
        QVERIFY(TestEnv::waitFor(
            [&] { return host->inRoom() && connected(*host) && host->features()->tiles->tileList().size() >= 3; },
            20000));

        // From the More grid.
        host->features()->dialogs->setMenu(MtMenu::More);
        QQuickItem *tile = waitItem(QStringLiteral("moreTile:Tasks"));
        QVERIFY(tile);
        QVERIFY(tile->property("available").toBool());
        // The tile's own handler: the grid may still move while its size settles.
        QVERIFY(QMetaObject::invokeMethod(tile, "activated"));
        QQuickItem *line = waitItem(QStringLiteral("meetingTaskLine"));
        QVERIFY(line);
        // Sam's account comes with the seat; the visitor has none and counts as a guest.
        QQuickItem *note = waitItem(QStringLiteral("meetingTaskNote"));
        QVERIFY(note);
        QVERIFY(TestEnv::waitFor([&] {
            return note->property("text").toString().endsWith(
                QStringLiteral("1 guest is not signed in and can't receive tasks."));
        }));
        QVERIFY(TestEnv::waitFor([] { return PgTasks::shared().loaded(); }, 10000));
        QCOMPARE(waitItem(QStringLiteral("meetingTaskMessage"))->property("text").toString(),
                 QStringLiteral("No tasks for this class yet. Add one above."));

        line->forceActiveFocus();
        for (const char c : QByteArray("Read chapter 3 tomorrow !high"))
            QTest::keyClick(ShLive::shared().window(), c);
        click(waitItem(QStringLiteral("meetingTaskAdd")));
        QVERIFY(TestEnv::waitFor([&] {
            return note->property("text").toString().startsWith(QStringLiteral("Task added, assigned to everyone (1)."));
        }));
        QVERIFY(TestEnv::waitFor([&] { return tasksOf(app.world.teacherToken).size() == 1; }));
        const QJsonObject made = tasksOf(app.world.teacherToken).at(0);
        QCOMPARE(made.value("title").toString(), QStringLiteral("Read chapter 3"));
        QCOMPARE(made.value("priority").toString(), QStringLiteral("high"));
        QCOMPARE(made.value("meetingId").toString(), kOpenMeeting);
        QCOMPARE(made.value("meetingTopic").toString(), host->topic());
        QCOMPARE(made.value("assignees").toArray().size(), 1);
        QCOMPARE(made.value("assignees").toArray().at(0).toObject().value("id").toString(), studentId);
        QCOMPARE(line->property("text").toString(), QString());

        // The row shows, and the host, who made it, ticks it.
        QQuickItem *tick = waitItem(QStringLiteral("meetingTaskTick:Read chapter 3"));
        QVERIFY(tick);
        QVERIFY(tick->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(tick, "clicked"));
        QVERIFY(TestEnv::waitFor(
            [&] { return tasksOf(app.world.teacherToken).at(0).value("status") == QLatin1String("done"); }));
        QVERIFY(sam->inRoom());
        QVERIFY(QmlWarnings::grabIfAsked(ShLive::shared().window(), "tasks-meeting-panel"));

        // From Sam's row in the participants panel: the menu opens with Sam preselected.
        host->features()->dialogs->closeMenu();
        host->features()->hostTools->toggleParticipantsPanel();
        const QString samSeat = sam->room()->localParticipant().identity();
        QQuickItem *samRow = waitItem(QStringLiteral("part:") + samSeat);
        QVERIFY(samRow);
        QQuickItem *more = findItem(samRow, QStringLiteral("partMore"));
        QVERIFY(more);
        click(more);
        QQuickItem *assign = waitItem(QStringLiteral("menuRow:Assign a task"));
        QVERIFY(assign);
        QVERIFY(QMetaObject::invokeMethod(assign, "triggered"));
        QVERIFY(TestEnv::waitFor([&] { return host->features()->dialogs->menu() == MtMenu::Tasks; }));
        QCOMPARE(host->windowPort()->x().tasksPrefill, studentId);
        line = waitItem(QStringLiteral("meetingTaskLine"));
        QVERIFY(line);
        line->forceActiveFocus();
        for (const char c : QByteArray("Practise scales"))
            QTest::keyClick(ShLive::shared().window(), c);
        click(waitItem(QStringLiteral("meetingTaskAdd")));
        note = waitItem(QStringLiteral("meetingTaskNote"));
        QVERIFY(note);
        QVERIFY(TestEnv::waitFor([&] {
            return note->property("text").toString().startsWith(QStringLiteral("Task added, assigned to Sam."));
        }));
        QJsonObject handed;
        QVERIFY(TestEnv::waitFor([&] {
            for (const QJsonObject &t : tasksOf(studentToken))
                if (t.value("title") == QLatin1String("Practise scales"))
                    handed = t;
            return !handed.isEmpty();
        }));
        const QJsonArray assignees = handed.value("assignees").toArray();
        QCOMPARE(assignees.size(), 1);
        QCOMPARE(assignees.at(0).toObject().value("id").toString(), studentId);

        // The visitor's row has no account behind it, so no such entry.
        host->features()->dialogs->closeMenu();
        const QString visitorSeat = guest->room()->localParticipant().identity();
        QQuickItem *visitorRow = waitItem(QStringLiteral("part:") + visitorSeat);
        QVERIFY(visitorRow);
        click(findItem(visitorRow, QStringLiteral("partMore")));
        QStringList offered;
        QVERIFY(TestEnv::waitFor([&] {
            offered.clear();
            for (const QVariant &v : visitorRow->property("menuItems").toList())
                offered << v.toMap().value("action").toString();
            return !offered.isEmpty();
        }));
        QVERIFY(offered.contains(QStringLiteral("chat")));
        QVERIFY(!offered.contains(QStringLiteral("assignTask")));
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TestAppTaskPanel>(argc, argv);
}
#include "tst_app_task_panel.moc"
