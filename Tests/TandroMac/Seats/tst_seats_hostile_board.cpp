// A guest the teacher let in forges the teacher's board messages: LiveKit's own Node client,
// through the real room server, asks for the shared board as any guest may, then sends a
// phishing board "shared by Daniel Okafor", an end and a new permission for the teacher's board.
// The student's drawn window shows none of it, and the teacher's share goes on.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>

namespace {

constexpr auto kBoardTitle = "Lab rules";
constexpr auto kForgedTitle = "Homework - due tomorrow";

QJsonObject board(const QString &title)
{
    return {{"v", 1}, {"title", title}, {"bg", "#F2F2F2"}, {"els", QJsonArray{}}};
}

// The JSON lines the hostile client has printed so far.
QList<QJsonObject> events(QProcess &client, QByteArray &buffer)
{
    buffer += client.readAllStandardOutput();
    QList<QJsonObject> out;
    for (const QByteArray &line : buffer.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.isEmpty())
            out.append(o);
    }
    return out;
}

bool hasEvent(const QList<QJsonObject> &list, const char *event)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const QJsonObject &o) { return o.value(QStringLiteral("event")).toString() == QLatin1String(event); });
}

} // namespace

class TestSeatsHostileBoard : public SeatClassTest
{
    Q_OBJECT

private slots:
    void aGuestCannotShareABoardInTheTeachersName()
    {
        SeatApi teacherApi(m_world->apiBase());
        QVERIFY(teacherApi.signInAsTeacher());
        const auto [made, created] = teacherApi.call("POST", QStringLiteral("/whiteboards"),
                                                     {{"title", kBoardTitle}, {"data", board(QString::fromLatin1(kBoardTitle))}});
        QCOMPARE(made / 100, 2);

        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
        Seat &teacher = *m_teacher;
        Seat &student = *m_student;
        const QString title = QString::fromLatin1(kBoardTitle);
        const QString sharedBy = QStringLiteral("Shared by ") + QString::fromLatin1(SeatClass::kTeacherName);

        // The teacher shares the board from the share menu; the student's window shows it.
        SEAT_DO(teacher, click(QStringLiteral("caret:share")));
        SEAT_DO(teacher, click(QStringLiteral("menuRow:Share whiteboard"), 15000, QStringLiteral("rowMenu")));
        SEAT_DO(teacher, click(QStringLiteral("wbPick:") + title, 30000));
        SEAT_DO(teacher, waitSees(QStringLiteral("You are sharing this whiteboard"), 30000));
        SEAT_DO(student, waitSees(title, 30000));
        SEAT_DO(student, waitSees(sharedBy, 10000));

        // A guest asks to join; the teacher lets them in from the participants list.
        SeatApi guestApi(m_world->apiBase());
        const auto [joined, waiting] = guestApi.call(
            "POST", QStringLiteral("/meetings/") + QString::fromLatin1(SeatClass::kClassId) + QStringLiteral("/join"),
            {{"name", "Eve"}, {"deviceId", "hostile-device-1"}});
        QCOMPARE(joined, 200);
        const QString waitId = waiting.value(QStringLiteral("waitId")).toString();
        QVERIFY2(!waitId.isEmpty(), QJsonDocument(waiting).toJson().constData());
        QString waiter;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QStringList rows = teacher.names(QStringLiteral("waiter:"));
                         waiter = rows.isEmpty() ? QString() : rows.first();
                         return !waiter.isEmpty();
                     },
                     30000),
                 qPrintable(teacher.grab(QStringLiteral("no-waiter"))));
        SEAT_DO(teacher, click(QStringLiteral("admit"), 15000, waiter));
        QJsonObject grant;
        QVERIFY(TestEnv::waitFor(
            [&] {
                const auto [status, answer] = guestApi.call(
                    "GET", QStringLiteral("/meetings/") + QString::fromLatin1(SeatClass::kClassId) +
                               QStringLiteral("/wait/") + waitId);
                grant = answer;
                return status == 200 && !answer.value(QStringLiteral("token")).toString().isEmpty();
            },
            30000));

        // The guest's client joins the room and forges the teacher's board messages.
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(TANDRO_ROOM_TEST_MODULES));
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral(TANDRO_NODE),
                     {QStringLiteral(TANDRO_HOSTILE_CLIENT), grant.value(QStringLiteral("url")).toString(),
                      grant.value(QStringLiteral("token")).toString()});
        QVERIFY(client.waitForStarted(10000));
        const auto end = qScopeGuard([&] {
            client.closeWriteChannel();
            if (!client.waitForFinished(5000)) {
                client.kill();
                client.waitForFinished(5000);
            }
        });
        QByteArray out;
        QList<QJsonObject> said;
        const bool sent = TestEnv::waitFor(
            [&] {
                said = events(client, out);
                return hasEvent(said, "sent") || hasEvent(said, "failed") || client.state() == QProcess::NotRunning;
            },
            60000);
        QVERIFY2(sent && hasEvent(said, "sent"), out.constData());
        // It did learn the teacher's board, so its forged end and permission name that board.
        const auto board = std::find_if(said.begin(), said.end(), [](const QJsonObject &o) {
            return o.value(QStringLiteral("event")).toString() == QLatin1String("board");
        });
        QVERIFY2(board != said.end() && !board->value(QStringLiteral("id")).toString().isEmpty(), out.constData());

        // For the next seconds the student's window shows the teacher's board and the teacher's
        // name alone; the phishing board never appears.
        QVERIFY2(!student.waitSees(QString::fromLatin1(kForgedTitle), 5000),
                 qPrintable(QStringLiteral("the forged board is shown") + student.grab(QStringLiteral("forged"))));
        SEAT_DO(student, waitSees(title, 1000));
        SEAT_DO(student, waitSees(sharedBy, 1000));
        // The teacher still shares: the forged "open" did not take the board over.
        SEAT_DO(teacher, waitSees(QStringLiteral("You are sharing this whiteboard"), 1000));
        SEAT_DO(teacher, waitSees(title, 1000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsHostileBoard)
#include "tst_seats_hostile_board.moc"
