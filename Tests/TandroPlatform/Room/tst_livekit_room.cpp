// The C++ room session (signalling + webrtcbin data channels) against a real tandro-room:
// join on both paths, participants, data by destination and channel, leave, and the three ways
// back after a fault: resume after a dropped socket, rejoin on leave{RECONNECT}, server restart.

#include "LkRoom.h"
#include "LkTestServer.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using tandro::livekit::LkRoom;

namespace {

// One delivered data message as a test compares it. The payload is kept as UTF-8 text, so the
// tests send printable text and match on it directly.
struct Received
{
    QString from, topic, text;
    bool reliable;
};

// One joined participant and everything it received.
struct Member
{
    // The slots connected in the constructor capture this, so a Member has to stay at the address
    // where it was built. The tests hold members as plain locals and pass them by reference.
    std::unique_ptr<LkRoom> room = std::make_unique<LkRoom>();
    // Messages are kept in order of arrival and not cleared between steps, which is what lets the
    // flood and pacing tests check order.
    QList<Received> data;
    QStringList joinedIds, leftIds;

    // The slots are connected before any join, so participants and data reported during the join
    // itself are recorded too. The room is also the context object, so each connection ends with
    // it.
    Member()
    {
        QObject::connect(room.get(), &LkRoom::dataReceived, room.get(),
                         [this](const QString &from, const QString &topic, const QByteArray &payload, bool reliable) {
                             data.append({from, topic, QString::fromUtf8(payload), reliable});
                         });
        QObject::connect(room.get(), &LkRoom::participantJoined, room.get(),
                         [this](const LkRoom::Participant &p) { joinedIds << p.identity; });
        QObject::connect(room.get(), &LkRoom::participantLeft, room.get(),
                         [this](const LkRoom::Participant &p) { leftIds << p.identity; });
    }
    // Waits for either outcome, so a refusal ends the wait at once and logs its text instead of
    // running out the 15 seconds. A timeout gives false with no warning. Both spies exist before
    // connectTo, so an early signal is not missed.
    bool join(const LkTestServer &server, const QString &identity)
    {
        QSignalSpy joined(room.get(), &LkRoom::joined);
        QSignalSpy failed(room.get(), &LkRoom::failed);
        room->connectTo(server.url(), LkTestServer::token(identity));
        if (TestEnv::waitFor([&] { return joined.count() || failed.count(); }, 15000) && failed.count())
            qWarning("%s did not join: %s", qUtf8Printable(identity), qUtf8Printable(failed.first().at(1).toString()));
        return joined.count() > 0;
    }
    // Looks through everything received since the member was made. A text that was used before
    // matches at once, so each step needs a text of its own.
    bool got(const QString &text) const
    {
        return std::any_of(data.begin(), data.end(), [&](const Received &r) { return r.text == text; });
    }
    // Identities of the participants the room lists now, sorted so a test can compare them with a
    // literal list whatever order the room keeps.
    QStringList others() const
    {
        QStringList ids;
        for (const auto &p : room->participants())
            ids << p.identity;
        ids.sort();
        return ids;
    }
};

// Proves that data flows both ways. With the tag "after resume", a sends "after resume a" and b
// sends "after resume b", and each must receive the other's text. The tag must be new to both
// members, since got() also finds old messages. If a's send is refused, b sends nothing and the
// result is false at once.
bool exchange(Member &a, Member &b, const QString &tag)
{
    return a.room->publishData(tag.toUtf8() + " a", tag) && b.room->publishData(tag.toUtf8() + " b", tag) &&
           TestEnv::waitFor([&] { return a.got(tag + " b") && b.got(tag + " a"); }, 10000);
}

// A main-thread timer's turns, watched from another thread: a main thread that stops for longer
// than a rejoin ever takes ends the test there, since no wait on it would return to say so.
class MainThreadWatch
{
public:
    // Has to be built on the thread to be watched, with that thread's event loop running
    // afterwards: the timer fires there, and each turn renews m_last.
    MainThreadWatch()
    {
        m_tick.setInterval(50);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_last = now(); });
        m_tick.start();
        // The watcher wakes every 200 ms, or at once when told to stop, and compares the age of
        // the last turn with the limit. A stall is therefore reported at most about 200 ms after
        // it passes 15 seconds. qFatal ends the whole process, so no later test runs.
        m_watcher = std::thread([this] {
            std::unique_lock lock(m_lock);
            while (!m_done.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; }))
                if (now() - m_last > kStallMs)
                    qFatal("the main thread stalled for %lld ms", static_cast<long long>(now() - m_last));
        });
    }
    ~MainThreadWatch()
    {
        {
            // The flag is set under the lock so that the change cannot fall between the watcher's
            // check of it and its going to sleep, where the notification would be lost.
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_done.notify_all();
        // A std::thread that is destroyed while still joinable ends the program, and the watcher
        // uses the members until it returns.
        m_watcher.join();
    }

private:
    static constexpr qint64 kStallMs = 15000;
    // The steady clock does not jump when the system time is set, so a clock change cannot look
    // like a stall.
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    QTimer m_tick;
    // Written by the main thread and read by the watcher without the lock, hence atomic. It starts
    // at the present time, so the first check does not measure from zero.
    std::atomic<qint64> m_last{now()};
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_watcher;
};

// The serialized bytes of a reliable user packet, for a test that writes to the peer's channel
// itself instead of going through publishData.
QByteArray userPacket(const QByteArray &payload, const QString &topic)
{
    ::livekit::DataPacket packet;
    packet.set_kind(::livekit::DataPacket::RELIABLE);
    packet.mutable_user()->set_payload(payload.toStdString());
    packet.mutable_user()->set_topic(topic.toStdString());
    return QByteArray::fromStdString(packet.SerializeAsString());
}

} // namespace

// Each test starts its own server and makes its own clients, so no room state passes from one test
// or data row to the next. A slot ending in _data supplies the rows for the slot of the same name.
class TstLiveKitRoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void meeting_data();
    void meeting();
    void refusedToken();
    void resumeAfterDroppedSocket();
    void rejoinOnLeaveReconnect();
    void leaveFromTheServer_data();
    void leaveFromTheServer();
    void serverRestart();
    void floodedSenderIsHeldBack();
    void pacedReliableData_data();
    void pacedReliableData();
};

void TstLiveKitRoom::meeting_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("/rtc/v1") << QStringList{};
    // This flag turns the v1 path off at the server, so the client has to join through the older
    // one. The whole meeting then runs again unchanged.
    QTest::newRow("/rtc") << QStringList{"--no-v1"};
}

void TstLiveKitRoom::meeting()
{
    QFETCH(QStringList, args);
    LkTestServer server(args);
    Member alice, bob, carol;
    QVERIFY(alice.join(server, "alice"));
    qInfo("C++ peer join time: %lld ms", static_cast<long long>(alice.room->joinTimeMs()));
    QVERIFY(bob.join(server, "bob"));
    QVERIFY(carol.join(server, "carol"));
    // Alice was in the room first and learns of the others by later updates, so this check waits.
    // Carol came last and must have both in her list as soon as her join is done, so the next one
    // does not.
    QTRY_COMPARE_WITH_TIMEOUT(alice.others(), QStringList({"bob", "carol"}), 5000);
    QCOMPARE(carol.others(), QStringList({"alice", "bob"}));
    QVERIFY(alice.joinedIds.contains("bob"));

    // Three kinds of send: to the whole room, to one named identity, and to the whole room on the
    // lossy channel.
    QVERIFY(alice.room->publishData("hello all", "chat"));
    QVERIFY(bob.room->publishData("just alice", "direct", {"alice"}));
    QVERIFY(carol.room->publishData("quick", "cursor", {}, false));
    QVERIFY(TestEnv::waitFor(
        [&] { return bob.got("hello all") && carol.got("hello all") && alice.got("just alice") && alice.got("quick"); },
        10000));
    // The search cannot come back empty: the wait above has already seen this text in bob's list.
    const auto first =
        *std::find_if(bob.data.begin(), bob.data.end(), [](const Received &r) { return r.text == "hello all"; });
    QCOMPARE(first.from, QStringLiteral("alice"));
    QCOMPARE(first.topic, QStringLiteral("chat"));
    QVERIFY(first.reliable);
    const auto lossy =
        *std::find_if(alice.data.begin(), alice.data.end(), [](const Received &r) { return r.text == "quick"; });
    QVERIFY(!lossy.reliable);
    QCOMPARE(lossy.from, QStringLiteral("carol"));
    // That a message does not arrive cannot be waited for, so a misdirected one gets 200 ms to
    // show up before the check.
    QTest::qWait(200);
    QVERIFY(!carol.got("just alice"));

    carol.room->disconnectFrom();
    QTRY_VERIFY_WITH_TIMEOUT(alice.leftIds.contains("carol") && bob.leftIds.contains("carol"), 5000);
    QCOMPARE(alice.others(), QStringList({"bob"}));
    // The exact list also catches a departure that is reported twice, which contains() would let
    // through.
    QCOMPARE(alice.leftIds, QStringList({"carol"}));
}

// The token names a valid identity but is signed with another secret. The failure must carry both
// the error code and the server's own wording, and leave the room not joined.
void TstLiveKitRoom::refusedToken()
{
    LkTestServer server;
    LkRoom room;
    QSignalSpy failed(&room, &LkRoom::failed);
    room.connectTo(server.url(), LkTestServer::token("alice", "a-wrong-secret-of-some-length"));
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.first().at(0).value<LkRoom::ErrorCode>(), LkRoom::ErrorCode::Unauthorized);
    QCOMPARE(failed.first().at(1).toString(), QStringLiteral("invalid token signature"));
    QVERIFY(!room.isJoined());
}

void TstLiveKitRoom::resumeAfterDroppedSocket()
{
    LkTestServer server({"--allow-simulate", "--resume"});
    Member alice, bob;
    QVERIFY(alice.join(server, "alice"));
    QVERIFY(bob.join(server, "bob"));
    // Kept to tell the two ways back apart: a resume keeps the participant's sid, while a full
    // rejoin gets a new one.
    const QString sid = alice.room->localSid();
    QSignalSpy reconnected(alice.room.get(), &LkRoom::reconnected);
    ::livekit::SimulateScenario drop;
    drop.set_node_failure(true);
    alice.room->simulate(drop);
    QVERIFY(reconnected.wait(10000));
    // The server closed the socket: the loss was its, not this side's network.
    QVERIFY(alice.room->serverWentAway());
    QCOMPARE(alice.room->localSid(), sid);
    // For the others a resume is invisible: bob must not have been told that alice left.
    QVERIFY(bob.leftIds.isEmpty());
    QVERIFY(exchange(alice, bob, "after resume"));
}

void TstLiveKitRoom::rejoinOnLeaveReconnect()
{
    LkTestServer server({"--allow-simulate"});
    Member alice, bob;
    // Set before the join so the delays are in place when the fault comes.
    alice.room->setReconnectDelays({0, 100, 300});
    QVERIFY(alice.join(server, "alice"));
    QVERIFY(bob.join(server, "bob"));
    const QString sid = alice.room->localSid();
    QSignalSpy reconnected(alice.room.get(), &LkRoom::reconnected);
    ::livekit::SimulateScenario leave;
    leave.set_leave_request_full_reconnect(true);
    alice.room->simulate(leave);
    QVERIFY(reconnected.wait(15000));
    QVERIFY(alice.room->localSid() != sid);
    // bob saw the old participant go and the new one come, under one identity.
    QTRY_VERIFY_WITH_TIMEOUT(bob.leftIds.contains("alice") && bob.joinedIds.count("alice") == 2, 5000);
    QCOMPARE(bob.others(), QStringList({"alice"}));
    QVERIFY(exchange(alice, bob, "after rejoin"));
}

void TstLiveKitRoom::leaveFromTheServer_data()
{
    using L = ::livekit::LeaveRequest;
    // The protobuf enums travel as plain integers, so QtTest needs no metatype for them. The test
    // casts them back when it builds the message.
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("canReconnect");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("ridden");
    QTest::newRow("shutting down, as older servers say it") << int(L::DISCONNECT) << false
                                                             << int(::livekit::SERVER_SHUTDOWN) << true;
    QTest::newRow("shutting down, come back") << int(L::RECONNECT) << true << int(::livekit::SERVER_SHUTDOWN) << true;
    QTest::newRow("resume") << int(L::RESUME) << true << int(::livekit::UNKNOWN_REASON) << true;
    // Same action and same can_reconnect flag as the first row; only the reason differs. The
    // client therefore has to look at the reason to know that a shutdown is ridden out and a
    // closed room is final.
    QTest::newRow("room closed") << int(L::DISCONNECT) << false << int(::livekit::ROOM_CLOSED) << false;
    QTest::newRow("removed") << int(L::DISCONNECT) << false << int(::livekit::PARTICIPANT_REMOVED) << false;
}

// A leave from the server either ends the session with its reason, or is a loss the client rides
// out as the server's (not its network's), back in the room on its own.
void TstLiveKitRoom::leaveFromTheServer()
{
    QFETCH(int, action);
    QFETCH(bool, canReconnect);
    QFETCH(int, reason);
    QFETCH(bool, ridden);
    LkTestServer server;
    Member alice, bob;
    alice.room->setReconnectDelays({0, 300, 600});
    QVERIFY(alice.join(server, "alice"));
    QVERIFY(bob.join(server, "bob"));
    QSignalSpy reconnecting(alice.room.get(), &LkRoom::reconnecting);
    QSignalSpy reconnected(alice.room.get(), &LkRoom::reconnected);
    QSignalSpy disconnected(alice.room.get(), &LkRoom::disconnected);
    QSignalSpy failed(alice.room.get(), &LkRoom::failed);
    bool serverSide = false;
    // Asked at the moment the signal is emitted, because that is when a listener would decide what
    // to tell the user.
    connect(alice.room.get(), &LkRoom::reconnecting, this, [&] { serverSide = alice.room->serverWentAway(); });
    ::livekit::SignalResponse leave;
    leave.mutable_leave()->set_action(::livekit::LeaveRequest::Action(action));
    leave.mutable_leave()->set_can_reconnect(canReconnect);
    leave.mutable_leave()->set_reason(::livekit::DisconnectReason(reason));
    // The message is handed straight to the client and the real server knows nothing of it. The
    // server stays up, so the way back can succeed in the ridden rows.
    alice.room->receive(leave);
    if (!ridden) {
        // Checked without waiting: the client must have acted on the leave by the time receive()
        // returns. The same holds for the reconnecting count below.
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(reconnecting.count(), 0);
        QVERIFY(!alice.room->isJoined());
        return;
    }
    QCOMPARE(reconnecting.count(), 1);
    QVERIFY(serverSide);
    QVERIFY(reconnected.wait(15000));
    // A ridden leave must not show up as an end or a failure on the way back.
    QVERIFY(disconnected.isEmpty() && failed.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(alice.others(), QStringList({"bob"}), 10000);
    QVERIFY(exchange(alice, bob, "after the leave"));
}

void TstLiveKitRoom::serverRestart()
{
    LkTestServer server;
    Member alice, bob;
    for (Member *m : {&alice, &bob})
        m->room->setReconnectDelays({0, 300, 600, 1000, 1000, 1000, 1000});
    QVERIFY(alice.join(server, "alice"));
    QVERIFY(bob.join(server, "bob"));
    QSignalSpy aliceBack(alice.room.get(), &LkRoom::reconnected);
    QSignalSpy bobBack(bob.room.get(), &LkRoom::reconnected);
    QVERIFY(server.restart());
    // The signal may already have come during restart(), or for bob during alice's wait.
    // QSignalSpy::wait() looks only for a new emission, so the count is tested first.
    QVERIFY(aliceBack.count() || aliceBack.wait(20000));
    QVERIFY(bobBack.count() || bobBack.wait(20000));
    // Both lists must be right at the same moment, since the two clients come back independently
    // and one may be in the room before the other.
    QTRY_VERIFY_WITH_TIMEOUT(alice.others() == QStringList({"bob"}) && bob.others() == QStringList({"alice"}), 10000);
    QVERIFY(exchange(alice, bob, "after restart"));
}

// A client of its own writing straight onto the channel, past the client's pacing and past what
// the room lets wait: the room holds it back rather than cutting it off, what it sent comes
// through in order, and the main thread goes on meanwhile.
void TstLiveKitRoom::floodedSenderIsHeldBack()
{
    LkTestServer server;
    Member alice, bob;
    QVERIFY(alice.join(server, "alice"));
    QVERIFY(bob.join(server, "bob"));
    // Declared after the members, so it is destroyed before them and does not watch their
    // teardown.
    MainThreadWatch watch;
    QSignalSpy reconnecting(alice.room.get(), &LkRoom::reconnecting);
    QSignalSpy failed(alice.room.get(), &LkRoom::failed);
    // 16384 bytes in each of 5000 messages make about 82 MB in all.
    const QByteArray filler(16 << 10, 'x');
    for (int i = 0; i < 5000; ++i)
        QVERIFY(alice.room->publisher()->send(tandro::livekit::LkPeer::Channel::Reliable,
                                              userPacket(QByteArray::number(i) + filler, "flood")));
    // Reads back the number in front of the filler: "123xxx..." is cut at the first x and gives
    // 123.
    const auto flood = [&] {
        QList<int> got;
        for (const Received &r : std::as_const(bob.data))
            if (r.topic == QLatin1String("flood"))
                got.append(r.text.left(r.text.indexOf(u'x')).toInt());
        return got;
    };
    // The first 300 are enough to show that the flood gets through; waiting for all 5000 would
    // only measure the room's pace.
    QVERIFY(TestEnv::waitFor([&] { return flood().size() >= 300; }, 60000));
    const QList<int> got = flood();
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], i);
    QCOMPARE(reconnecting.count(), 0);
    QVERIFY(failed.isEmpty());
}

void TstLiveKitRoom::pacedReliableData_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("within what waits") << 1000;
    QTest::newRow("past what waits") << 5000;
}

// Reliable messages sent back to back leave at the room's pace: each one the client took arrives,
// in order, without a rejoin; the ones it could not hold it refused, at the call.
void TstLiveKitRoom::pacedReliableData()
{
    QFETCH(int, count);
    LkTestServer server;
    Member alice, bob;
    QVERIFY(alice.join(server, "alice"));
    QVERIFY(bob.join(server, "bob"));
    QSignalSpy reconnecting(alice.room.get(), &LkRoom::reconnecting);
    QSignalSpy dropped(alice.room.get(), &LkRoom::reliableDropped);
    // Only the accepted numbers, in the order of the calls. If 3 were refused between 2 and 4, the
    // list would hold "2", "4", and the receiver must see just that.
    QStringList taken;
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        if (alice.room->publishData(QByteArray::number(i), "paced"))
            taken << QString::number(i);
        else
            ++refused;
    }
    auto arrived = [&] {
        QStringList texts;
        for (const Received &r : std::as_const(bob.data))
            if (r.topic == "paced")
                texts << r.text;
        return texts;
    };
    // A reconnect also ends the wait, so a broken session fails on the next line instead of after
    // 90 seconds.
    QVERIFY(TestEnv::waitFor([&] { return arrived().size() >= taken.size() || !reconnecting.isEmpty(); }, 90000));
    QVERIFY(reconnecting.isEmpty());
    // Compares whole lists, so a message that is lost, repeated or out of order fails here.
    QCOMPARE(arrived(), taken);
    QCOMPARE(alice.room->reliableWaiting(), 0);
    // Accepting a message is a promise: none of those taken may be given up later.
    QVERIFY(dropped.isEmpty());
    // What waits within bounds is all taken; a flood past them is refused, not held without end.
    QCOMPARE(taken.size() + refused, count);
    if (count <= 1000)
        QCOMPARE(refused, 0);
    else
        QVERIFY(refused > 0);
}

TANDRO_TEST_MAIN_CORE(TstLiveKitRoom)
#include "tst_livekit_room.moc"
