// When a session turns frame encryption on or off, what its status view shows and why, and
// which outgoing messages it seals.

#include "E2eeBus.h"
#include "E2eePuppet.h"
#include "TestEnv.h"

#include <QObject>
#include <QTest>

using namespace e2eetest;
using namespace tandro::e2ee;

namespace {

// A small copy of the two view fields these tests compare most.
struct State
{
    // As the tests use it: 0 is pending, 1 is encrypted, 2 is encrypted while a recording runs,
    // and 3 is not encrypted.
    int state;
    // As the tests use it: 0 is none, 1 a peer that cannot encrypt, 2 encryption unavailable here,
    // 3 no agreement on the key, 4 the recorder, and 5 a plain track.
    int reason;
};

// Reads a fresh view on every call, so a result taken before an event says nothing about the time
// after it. The braces fill State by position, state first.
State stateOf(const E2eeBus::Member &m)
{
    const auto v = m.view();
    return {v.state, v.reason};
}

// alice alone, encrypted; mallory (spoken for by the test) is in the room once added.
struct Room
{
    E2eeBus bus;
    E2eePuppet mallory{"mallory"};

    // Alice runs alone first, so she has her key and has asked for encryption before mallory
    // appears. Adding mallory sends no hello; until a test sends one, she is a silent peer.
    explicit Room(bool plainTrack = false)
    {
        bus.join("alice");
        bus.run(500);
        bus.addPuppet({"mallory", true, plainTrack});
    }

    E2eeBus::Member &alice() { return *bus.member("alice"); }
    void tellAlice(const Packet &p) { bus.inject("alice", p); }
    // Names alice's current key and alice as its owner, which is all it takes to count as
    // agreeing. Alice must already have a key.
    void helloAgreeing() { tellAlice(mallory.hello(true, alice().keyId(), "alice")); }
    // Hands alice a chosen time directly without running the bus, which lets the tests hit a limit
    // to the millisecond.
    void timer(int64_t at) { tdx_mt_e2ee_on_timer(alice().handle, at); }
};

} // namespace

class TstE2eeSwitch : public QObject
{
    Q_OBJECT

private slots:
    void silentPeer_data()
    {
        QTest::addColumn<int>("silentMs");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("reason");
        QTest::newRow("2000 ms is still pending") << 2000 << 0 << 0;
        // The limit is exclusive: exactly 2000 ms is still tolerated, and one more millisecond
        // turns encryption off.
        QTest::newRow("2001 ms cannot encrypt") << 2001 << 3 << 1;
    }

    void silentPeer()
    {
        QFETCH(int, silentMs);
        QFETCH(int, state);
        QFETCH(int, reason);
        Room room;
        // The list records what the session asked for, 1 for on and 0 for off. Alone in the room,
        // alice has asked for on once.
        QCOMPARE(room.alice().requests, std::vector<int>{1});
        room.timer(room.bus.now() + silentMs);
        QCOMPARE(stateOf(room.alice()).state, state);
        QCOMPARE(stateOf(room.alice()).reason, reason);
        // While the peer is merely pending, encryption stays requested; it is withdrawn together
        // with the verdict.
        QCOMPARE(room.alice().requests.back(), reason == 1 ? 0 : 1);
    }

    void peerThatCannotEncrypt()
    {
        Room room;
        // An explicit statement that mallory cannot encrypt takes effect at once. No timer runs
        // here, unlike with a silent peer.
        room.tellAlice(room.mallory.hello(false, {}, {}));
        QCOMPARE(stateOf(room.alice()).state, 3);
        QCOMPARE(stateOf(room.alice()).reason, 1);
        QCOMPARE(room.alice().requests, (std::vector<int>{1, 0}));
    }

    void keyDisagreement_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("state");
        QTest::newRow("8000 ms still converging") << 8000 << 0;
        // As with silence, the limit itself still counts as waiting: 8000 ms is pending and 8001
        // ms is not.
        QTest::newRow("8001 ms no agreement") << 8001 << 3;
    }

    void keyDisagreement()
    {
        QFETCH(int, afterMs);
        QFETCH(int, state);
        Room room;
        // A worse key of the same epoch: alice keeps hers, so the two disagree.
        room.tellAlice(room.mallory.hello(true, room.mallory.kidOf(1, keyOf(7)), "zzz"));
        room.timer(room.bus.now() + afterMs);
        QCOMPARE(stateOf(room.alice()).state, state);
        // No reason is shown while the keys may still converge.
        QCOMPARE(stateOf(room.alice()).reason, state == 3 ? 3 : 0);
    }

    // Switching off is immediate, but switching on again waits until 2000 ms after the off at time
    // t. At t + 1999 there are still two requests, and at t + 2000 the third one appears.
    void switchingBackOnWaitsTwoSeconds()
    {
        Room room;
        room.helloAgreeing();
        QCOMPARE(stateOf(room.alice()).state, 1);
        const int64_t t = room.bus.now();
        room.tellAlice(room.mallory.hello(false, {}, {}));
        QCOMPARE(room.alice().requests, (std::vector<int>{1, 0}));
        // The 1 reports that the request succeeded, not that encryption is on. The request was for
        // off, so the view shows 0 afterwards.
        tdx_mt_e2ee_on_encryption_result(room.alice().handle, 1, t);
        QCOMPARE(room.alice().view().encryptionOn, 0);

        // Agreement is back right away, so from here on only the waiting time holds back the
        // request.
        room.helloAgreeing();
        room.timer(t + 1999);
        QCOMPARE(room.alice().requests.size(), size_t(2));
        room.timer(t + 2000);
        QCOMPARE(room.alice().requests, (std::vector<int>{1, 0, 1}));
        tdx_mt_e2ee_on_encryption_result(room.alice().handle, 1, t + 2000);
        QCOMPARE(stateOf(room.alice()).state, 1);
    }

    // If switching on fails, the session asks for off once and stays there, even though that
    // answer is a failure too. Repeating either request would make the list longer than two.
    void failedSwitchOnFallsBackOnce()
    {
        E2eeBus bus;
        auto &alice = bus.join("alice", true, [](E2eeBus::Member &m) { m.switchSucceeds = false; });
        bus.run(5000);
        // One fallback request, whose failed answer still leaves encryption off.
        QCOMPARE(alice.requests, (std::vector<int>{1, 0}));
        const auto v = alice.view();
        QCOMPARE(v.state, 3);
        QCOMPARE(v.reason, 2);
        QCOMPARE(v.encryptionOn, 0);
        // Alice also withdraws her claim to the others, so they do not wait for encryption from
        // her.
        QVERIFY(!bus.lastHello("alice")->cap);
    }

    // The early state is read 7.5 seconds after recording starts and the late one at 8.5 seconds.
    // Without an announcement the session gives up between the two; an announcement without a
    // public key is refused before the first reading.
    void recording_data()
    {
        QTest::addColumn<QString>("recorder");
        QTest::addColumn<int>("stateEarly");
        QTest::addColumn<int>("stateLate");
        QTest::addColumn<int>("reasonLate");
        QTest::newRow("recorder holds the key") << "served" << 2 << 2 << 0;
        QTest::newRow("no recorder announcement") << "none" << 2 << 3 << 4;
        QTest::newRow("recorder without a public key") << "keyless" << 3 << 3 << 4;
    }

    void recording()
    {
        QFETCH(QString, recorder);
        QFETCH(int, stateEarly);
        QFETCH(int, stateLate);
        QFETCH(int, reasonLate);
        E2eeBus bus;
        bus.joinTogether({"amy", "ben"});
        QVERIFY(bus.runUntilAgreed(10000));
        // Lets the waits that follow joining run out, so the states read later stem from the
        // recording.
        bus.run(20000);
        bus.setRecording(true);
        if (recorder == "served") {
            bus.startRecorder();
        } else if (recorder == "keyless") {
            Msg rec;
            rec.t = Msg::Type::Rec;
            rec.recBody = RecInfo{1, "", "", 0};
            // The announcement has no sender, because it does not come from a participant, and it
            // has to be given to each member separately.
            for (auto *m : bus.members())
                bus.inject(m->identity, Packet{{}, std::string(kTopic), {}, encodeMsg(rec)});
        }
        bus.run(7500);
        QCOMPARE(stateOf(*bus.member("amy")).state, stateEarly);
        bus.run(1000);
        QCOMPARE(stateOf(*bus.member("amy")).state, stateLate);
        QCOMPARE(stateOf(*bus.member("amy")).reason, reasonLate);
        // Ben must reach the same verdict, since each member judges the recorder for itself.
        QCOMPARE(stateOf(*bus.member("ben")).state, stateLate);
    }

    // An announcement that arrives before the session sees the recording waits up to 4999 ms.
    void earlyRecorderAnnouncement_data()
    {
        QTest::addColumn<int>("earlyMs");
        QTest::addColumn<bool>("served");
        QTest::newRow("4999 ms early") << 4999 << true;
        QTest::newRow("5000 ms early") << 5000 << false;
    }

    // Alice is told of the recorder first and of the recording later. Whether she still used the
    // announcement shows in the bus log, as a key message addressed to the recorder.
    void earlyRecorderAnnouncement()
    {
        QFETCH(int, earlyMs);
        QFETCH(bool, served);
        E2eeBus bus;
        auto &alice = bus.join("alice");
        bus.run(500);
        E2eePuppet recorder("recorder");
        Msg rec;
        rec.t = Msg::Type::Rec;
        // The second field is the recorder's public key, which alice needs in order to wrap the
        // room key for it.
        rec.recBody = RecInfo{1, recorder.pub(), "", 0};
        const int64_t t = bus.now();
        QCOMPARE(bus.inject("alice", Packet{{}, std::string(kTopic), {}, encodeMsg(rec)}), 1);
        // Marks the end of the log, so the search below sees only what alice sends from here on.
        const size_t logged = bus.log().size();
        tdx_mt_e2ee_set_recording(alice.handle, 1);
        // Setting the recording flag carries no time. This call supplies it, and so decides how
        // old the announcement is.
        tdx_mt_e2ee_on_room_changed(alice.handle, t + earlyMs);
        bool keyForRecorder = false;
        for (size_t i = logged; i < bus.log().size(); ++i) {
            const auto m =
                parseE2eeMsg(reinterpret_cast<const uint8_t *>(bus.log()[i].bytes.data()), bus.log()[i].bytes.size());
            // Entries that do not parse give an empty result, so m must be tested before it is
            // read.
            keyForRecorder = keyForRecorder || (m && m->t == Msg::Type::Key && m->to == kRecorderLabel);
        }
        QCOMPARE(keyForRecorder, served);
    }

    void plainTrack_data()
    {
        QTest::addColumn<bool>("plainTrack");
        QTest::newRow("all tracks encrypted") << false;
        QTest::newRow("a visible plain track") << true;
    }

    void plainTrack()
    {
        QFETCH(bool, plainTrack);
        Room room(plainTrack);
        room.helloAgreeing();
        // With a plain track the state is pending at 9.5 seconds and final at 10.5. The keys agree
        // in both rows, so the track alone makes the difference.
        room.bus.run(9500);
        QCOMPARE(stateOf(room.alice()).state, plainTrack ? 0 : 1);
        room.bus.run(1000);
        QCOMPARE(stateOf(room.alice()).state, plainTrack ? 3 : 1);
        QCOMPARE(stateOf(room.alice()).reason, plainTrack ? 5 : 0);
        QCOMPARE(room.alice().view().people, 2);
    }

    // Taken means the session accepted the message, and sent means an envelope went out. They
    // differ in the last row alone, where the message is accepted but goes to nobody.
    void sendSealed_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("sent");
        // An empty list addresses the whole room.
        const QStringList all;
        QTest::newRow("cc") << QByteArray(R"({"type":"cc","text":"hi"})") << true << all << true << true;
        QTest::newRow("cc_i") << QByteArray(R"({"type":"cc_i","text":"hi"})") << true << all << true << true;
        QTest::newRow("cc_want") << QByteArray(R"({"type":"cc_want","on":1})") << true << all << true << true;
        QTest::newRow("cc_lang") << QByteArray(R"({"type":"cc_lang","lang":"de"})") << true << all << true << true;
        QTest::newRow("cc_i with a suffix") << QByteArray(R"({"type":"cc_ix"})") << true << all << false << false;
        QTest::newRow("cc with a suffix") << QByteArray(R"({"type":"ccx"})") << true << all << false << false;
        QTest::newRow("chat") << QByteArray(R"({"type":"chat","text":"hi"})") << true << all << false << false;
        // Whiteboard messages are recognised by the field t, not by type.
        QTest::newRow("whiteboard") << QByteArray(R"({"t":"wb","k":"op","id":"b1","op":{"op":"clear"}})") << true
                                    << all << true << true;
        QTest::newRow("another t") << QByteArray(R"({"t":"seat-moved"})") << true << all << false << false;
        // The same kind of message is declined here because encryption is not on.
        QTest::newRow("whiteboard while not encrypted") << QByteArray(R"({"t":"wb","k":"hb","id":"b1"})") << false
                                                        << all << false << false;
        QTest::newRow("type not a string") << QByteArray(R"({"type":1})") << true << all << false << false;
        QTest::newRow("not json") << QByteArray("cc") << true << all << false << false;
        QTest::newRow("cc while not encrypted") << QByteArray(R"({"type":"cc","text":"hi"})") << false << all << false
                                                << false;
        QTest::newRow("annotation") << QByteArray(R"({"type":"anno","op":"add","id":"s1"})") << true << all << true
                                    << true;
        QTest::newRow("annotation rights") << QByteArray(R"({"type":"anno_allow","allowed":false})") << true << all
                                           << true << true;
        QTest::newRow("remote input to one") << QByteArray(R"({"type":"rc_input","k":"a"})") << true
                                             << QStringList{"mallory"} << true << true;
        QTest::newRow("clipboard to one") << QByteArray(R"({"type":"rc_clip","text":"secret"})") << true
                                          << QStringList{"mallory"} << true << true;
        QTest::newRow("caption to one") << QByteArray(R"({"type":"cc","text":"hi"})") << true
                                        << QStringList{"mallory"} << true << true;
        QTest::newRow("rc without its underscore") << QByteArray(R"({"type":"rcx"})") << true << QStringList{"mallory"}
                                                   << false << false;
        QTest::newRow("remote input while not encrypted") << QByteArray(R"({"type":"rc_input","k":"a"})") << false
                                                          << QStringList{"mallory"} << false << false;
        // A list naming nobody is never widened into a broadcast, nor sent in plain.
        QTest::newRow("to a blank name") << QByteArray(R"({"type":"rc_input","k":"a"})") << true << QStringList{""}
                                         << true << false;
    }

    void sendSealed()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, encrypted);
        QFETCH(QStringList, to);
        QFETCH(bool, taken);
        QFETCH(bool, sent);
        E2eeBus bus;
        // If the requests are never answered, encryption is never confirmed. Alice then still
        // adopts the key below but declines to seal, which is what the rows without encryption
        // need.
        auto &alice = bus.join("alice", true, [&](E2eeBus::Member &m) { m.answerRequests = encrypted; });
        bus.run(500);
        // mallory brings a better key that the test knows, so it can read what alice seals.
        E2eePuppet mallory("mallory");
        bus.addPuppet({"mallory", true, false});
        const Key32 k2 = keyOf(0x2a);
        const std::string kid2 = mallory.kidOf(2, k2);
        bus.inject("alice", mallory.hello(true, kid2, "mallory"));
        bus.inject("alice", mallory.packet(mallory.keyFor("alice", bus.lastHello("alice")->pub, k2, 2, "mallory")));
        QCOMPARE(alice.keyId(), kid2);

        const size_t logged = bus.log().size();
        // Owns the UTF-8 bytes that list points into, so it has to live until the call has
        // returned.
        std::vector<QByteArray> names;
        std::vector<const char *> list;
        for (const QString &id : to)
            names.push_back(id.toUtf8());
        for (const QByteArray &n : names)
            list.push_back(n.constData());
        QCOMPARE(tdx_mt_e2ee_send_sealed_to(alice.handle, reinterpret_cast<const uint8_t *>(message.constData()),
                                            size_t(message.size()), list.data(), list.size()),
                 taken ? 1 : 0);
        std::vector<Packet> envelopes;
        for (size_t i = logged; i < bus.log().size(); ++i) {
            // Envelopes have an empty topic in the log, which separates them from the key
            // protocol's own messages.
            if (bus.log()[i].topic.empty())
                envelopes.push_back(bus.log()[i]);
        }
        QCOMPARE(envelopes.size(), size_t(sent ? 1 : 0));
        if (sent) {
            std::vector<std::string> want;
            for (const QString &id : to)
                want.push_back(id.toStdString());
            // The recipients must be passed on unchanged and in order; for a broadcast both lists
            // are empty.
            QCOMPARE(envelopes.front().to, want);
            QCOMPARE(mallory.open(k2, "alice", envelopes.front()), std::optional<std::string>(message.toStdString()));
            // Opening under another sender's name must fail even with the right key, so the name
            // is tied to the seal.
            QVERIFY(!mallory.open(k2, "mallory", envelopes.front()));
        }
    }

    // The first error applies the secret again at once. After that, an error 2999 ms later is
    // ignored and one at 3000 ms is acted on, so a burst of errors does not cause a burst of
    // applications.
    void encryptionErrorReappliesTheSecret()
    {
        E2eeBus bus;
        auto &alice = bus.join("alice");
        bus.run(5000);
        const size_t before = alice.secrets.size();
        const int64_t t = bus.now();
        tdx_mt_e2ee_on_encryption_error(alice.handle, t);
        QCOMPARE(alice.secrets.size(), before + 1);
        // Alice is alone and keeps her one key, so the repeated secret must equal the first.
        QCOMPARE(alice.secrets.back(), alice.secrets.front());
        tdx_mt_e2ee_on_encryption_error(alice.handle, t + 2999);
        QCOMPARE(alice.secrets.size(), before + 1);
        tdx_mt_e2ee_on_encryption_error(alice.handle, t + 3000);
        QCOMPARE(alice.secrets.size(), before + 2);
    }

    void unavailableHere_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("acceptSecret");
        QTest::newRow("session not enabled") << false << true;
        QTest::newRow("media secret refused") << true << false;
    }

    // Whether the session is disabled or the media layer refuses the secret, the outcome is the
    // same: alice has no key and tells the others that she cannot encrypt.
    void unavailableHere()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, acceptSecret);
        E2eeBus bus;
        auto &alice = bus.join("alice", enabled, [&](E2eeBus::Member &m) { m.acceptSecret = acceptSecret; });
        auto &bob = bus.join("bob");
        bus.run(3000);
        QCOMPARE(stateOf(alice).state, 3);
        QCOMPARE(stateOf(alice).reason, 2);
        QVERIFY(alice.keyId().empty());
        QVERIFY(!bus.lastHello("alice")->cap);
        // The other side sees a participant that cannot encrypt.
        QCOMPARE(stateOf(bob).state, 3);
        // The same cause has a different reason on each side: alice reports 2 for herself, while
        // bob reports 1 about his peer.
        QCOMPARE(stateOf(bob).reason, 1);
    }
};

TANDRO_TEST_MAIN_CORE(TstE2eeSwitch)
#include "tst_e2ee_switch.moc"
