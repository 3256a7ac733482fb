// Reliable data from a meeting on the LiveKit room client and tandro-room, sent back to back past
// what the room lets one sender have waiting: every message reaches the other seat, in order, or
// its sender is told it did not, also for what still waited when the sender's session ended.
#include "FakeMediaMain.h"
#include "LiveRoomWorld.h"

#include "MeetingDataChannel.h"
#include "RoomClient.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {

MeetingJoin joinAs(bool host)
{
    return openMeetingJoin(host ? QStringLiteral("Teacher") : QStringLiteral("Student"), host);
}

std::unique_ptr<MeetingSession> seat(MeetingWorld &world, bool host)
{
    return world.ownDevicesSession(joinAs(host));
}

} // namespace

class TstMeetingReliable : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageArrivesOrItsSenderIsTold_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("leaveEarly");
        QTest::newRow("1,000, the sender stays") << 1000 << false;
        QTest::newRow("5,000, the sender stays") << 5000 << false;
        QTest::newRow("5,000, the sender leaves with a backlog") << 5000 << true;
    }
    void everyMessageArrivesOrItsSenderIsTold()
    {
        QFETCH(int, count);
        QFETCH(bool, leaveEarly);
        LiveWorld live;
        QVERIFY(live.start());
        MeetingWorld &world = live.world;
        auto host = hostWithOpenDoor(world, joinAs(true), [](const MeetingSession &s) { return connected(s); });
        QVERIFY(host);
        auto student = seat(world, false);
        student->start();
        QVERIFY(TestEnv::waitFor([&] { return connected(*student); }, 20000));
        QVERIFY(TestEnv::waitFor([&] { return host->room()->remoteParticipants().size() == 1; }, 10000));

        QList<int> arrived;
        student->features()->dataChannel->onData(
            [&](const QString &topic, const QByteArray &payload, const std::optional<QString> &) {
                if (topic == QStringLiteral("cc_want"))
                    arrived.append(QJsonDocument::fromJson(payload).object().value(QStringLiteral("n")).toInt());
            });
        QSet<int> told;
        // A kind the meeting reads and any participant may send, that changes nothing here: a kind
        // nobody reads would reach no handler.
        for (int i = 0; i < count; ++i)
            host->features()->dataChannel->publishRaw(
                QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("cc_want")},
                                          {QStringLiteral("on"), false},
                                          {QStringLiteral("n"), i}})
                    .toJson(),
                QStringLiteral("cc_want"), {}, true, [&told, i] { told.insert(i); });
        // Whatever the client had already handed to its connection when that closed may be lost
        // unreported: never more than one burst of the room's pace (150 packets).
        const int inFlight = leaveEarly ? 150 : 0;
        const auto accounted = [&] {
            return arrived.size() + told.size() + inFlight >= count;
        };
        if (leaveEarly) {
            // Gone while most of it still waits at the sender.
            QVERIFY(TestEnv::waitFor([&] { return !arrived.isEmpty(); }, 20000));
            QCoro::waitFor(host->room()->disconnect());
        }
        // What took the room's pace arrives at 50 a second; what waited at a sender gone is
        // reported at once.
        QVERIFY2(TestEnv::waitFor(accounted, leaveEarly ? 15000 : 120000),
                 qPrintable(QStringLiteral("%1 arrived, %2 told, of %3").arg(arrived.size()).arg(told.size()).arg(count)));
        // In order, each once, and none both arrived and reported lost.
        for (qsizetype i = 1; i < arrived.size(); ++i)
            QVERIFY2(arrived[i] > arrived[i - 1], qPrintable(QString::number(arrived[i])));
        for (int n : std::as_const(arrived))
            QVERIFY2(!told.contains(n), qPrintable(QString::number(n)));
        if (leaveEarly)
            QVERIFY(!told.isEmpty());
        else if (count <= 1000)
            QVERIFY(told.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TstMeetingReliable>(argc, argv);
}
#include "tst_meeting_reliable.moc"
