// A guest the teacher let in forges the teacher's board messages: LiveKit's own Node client,
// through the real room server, asks for the shared board as any guest may, then sends a
// phishing board "shared by Daniel Okafor", an end and a new permission for the teacher's board.
// The student's drawn window shows none of it, and the teacher's share goes on.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatPixels.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QElapsedTimer>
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

// The teacher's board is a big honest one: twenty thousand squares, four over each other in each
// cell of a 100 x 50 grid.
constexpr int kHonestMarks = 20000;
constexpr QRgb kInk = 0x7A1FA2;
// The tool strip stands over the canvas's left side.
constexpr int kToolStrip = 100;

QJsonObject board(const QString &title)
{
    QJsonArray els;
    for (int i = 0; i < kHonestMarks; ++i) {
        const int cell = i % 5000;
        els.append(QJsonObject{{"id", QStringLiteral("q%1").arg(i)}, {"k", "rect"}, {"x", (cell % 100) * 48},
                               {"y", (cell / 100) * 48}, {"w", 24}, {"h", 24}, {"s", "#7A1FA2"}, {"f", "#7A1FA2"},
                               {"hf", true}, {"sw", 1}, {"z", i + 1}, {"a", "u-teacher1"}});
    }
    return {{"v", 1}, {"title", title}, {"bg", "#F2F2F2"}, {"els", els}};
}

// The share of the seat's drawn canvas in the squares' colour.
double inked(Seat &seat)
{
    const QRect canvas = seat.screenRect(QStringLiteral("wbCanvas")).adjusted(kToolStrip, 0, 0, 0);
    const QImage shot = seat.screen();
    return canvas.isEmpty() || shot.isNull() ? -1 : nearColour(shot, canvas, kInk, 40);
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

    QJsonObject admitGuest(const QString &name, const QString &device)
    {
        return SeatClass::admitGuest(*m_teacher, *m_world, name, device);
    }

    // LiveKit's Node client in `mode` with the guest's grant.
    static bool startClient(QProcess &client, const QString &mode, const QJsonObject &grant)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(TANDRO_ROOM_TEST_MODULES));
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral(TANDRO_NODE),
                     {QStringLiteral(TANDRO_HOSTILE_CLIENT), mode, grant.value(QStringLiteral("url")).toString(),
                      grant.value(QStringLiteral("token")).toString()});
        return client.waitForStarted(10000);
    }

    static void stopClient(QProcess &client)
    {
        client.closeWriteChannel();
        if (!client.waitForFinished(5000)) {
            client.kill();
            client.waitForFinished(5000);
        }
    }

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
        const QJsonObject grant = admitGuest(QStringLiteral("Eve"), QStringLiteral("hostile-device-1"));
        QVERIFY(!grant.isEmpty());

        // The guest's client joins the room and forges the teacher's board messages.
        QProcess client;
        QVERIFY(startClient(client, QStringLiteral("forge"), grant));
        const auto end = qScopeGuard([&] { stopClient(client); });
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

        // The forgeries reached the student's app, which dropped each kind as not the guest's to send.
        for (const char *kind : {"wb:open", "wb:close", "wb:perm", "wb:hb"}) {
            const QString line = QStringLiteral("data: dropped a \"%1\" message from a guest").arg(QLatin1String(kind));
            QVERIFY2(TestEnv::waitFor([&] { return student.logTail(1000000).contains(line); }, 10000),
                     qPrintable(line + QStringLiteral(" is not logged: ") + student.logTail(30)));
        }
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

    // Another guest, allowed to draw as the class's participants are, floods the teacher's board
    // of twenty thousand squares with a hundred thousand elements: texts of a million characters,
    // two thousand long texts, eight thousand rectangles at the ends of the doubles, a stroke of
    // 400,000 points and small marks away from the squares. All the while the student's window
    // answers a click within a second (its chat panel opens or closes), and it draws the
    // teacher's squares as before.
    void aGuestsFloodLeavesTheStudentAnswering()
    {
        QVERIFY2(inClass(), "the class of the test before is over");
        Seat &student = *m_student;
        const QString title = QString::fromLatin1(kBoardTitle);
        SEAT_DO(student, waitSees(title, 10000));
        // The teacher's squares, drawn on the student's canvas before the flood.
        double before = -1;
        QVERIFY2(TestEnv::waitFor([&] { return (before = inked(student)) > 0.05; }, 60000),
                 qPrintable(QStringLiteral("the board is %1 inked").arg(before) + student.grab(QStringLiteral("honest"))));
        const QJsonObject grant = admitGuest(QStringLiteral("Mallory"), QStringLiteral("hostile-device-2"));
        QVERIFY(!grant.isEmpty());
        QProcess client;
        QVERIFY(startClient(client, QStringLiteral("flood"), grant));
        const auto end = qScopeGuard([&] { stopClient(client); });

        QByteArray out;
        QList<QJsonObject> said;
        QList<qint64> answers;
        QElapsedTimer since;
        since.start();
        bool open = false;
        // Clicks through the flood, and for five seconds after it was all sent.
        qint64 sentAt = -1;
        while (since.elapsed() < 120000 && (sentAt < 0 || since.elapsed() - sentAt < 5000)) {
            said = events(client, out);
            if (sentAt < 0 && (hasEvent(said, "sent") || hasEvent(said, "failed") ||
                               client.state() == QProcess::NotRunning))
                sentAt = since.elapsed();
            QElapsedTimer click;
            click.start();
            QVERIFY2(student.click(QStringLiteral("tool:chat"), 20000),
                     qPrintable(student.error() + student.grab(QStringLiteral("flood-click"))));
            open = !open;
            // The chat panel's choice of whom a line goes to, shown and gone again.
            if (open)
                SEAT_DO(student, waitSees(QStringLiteral("Everyone"), 20000));
            else
                SEAT_DO(student, waitSeesNot(QStringLiteral("Everyone"), 20000));
            answers.append(click.elapsed());
            QTest::qWait(300);
        }
        QVERIFY2(hasEvent(said, "sent"), out.constData());
        QVERIFY2(std::count_if(said.begin(), said.end(),
                               [](const QJsonObject &o) { return o.value(QStringLiteral("event")) == QStringLiteral("op"); }) == 5,
                 out.constData());
        const qint64 slowest = *std::max_element(answers.begin(), answers.end());
        QString list;
        for (qint64 ms : answers)
            list += QString::number(ms) + u' ';
        qInfo().noquote() << "the student's clicks took (ms):" << list;
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("a click took %1 ms; all: %2").arg(slowest).arg(list)));
        // The flood did reach the student's app, which bounded it.
        QVERIFY2(TestEnv::waitFor([&] { return student.logTail(1000000).contains(QStringLiteral("whiteboard: bounded what a participant sent")); }, 10000),
                 qPrintable(student.logTail(30)));
        if (open) {
            SEAT_DO(student, click(QStringLiteral("tool:chat"), 20000));
            SEAT_DO(student, waitSeesNot(QStringLiteral("Everyone"), 20000));
        }
        SEAT_DO(student, waitSees(title, 10000));
        // The teacher's squares are still all drawn, and nothing of the flood over them.
        double after = -1;
        QVERIFY2(TestEnv::waitFor([&] { return std::abs((after = inked(student)) - before) < before * 0.03; }, 10000),
                 qPrintable(QStringLiteral("the board was %1 inked, now %2").arg(before).arg(after) +
                            student.grab(QStringLiteral("after-flood"))));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsHostileBoard)
#include "tst_seats_hostile_board.moc"
