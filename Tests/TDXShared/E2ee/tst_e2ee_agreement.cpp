// Sessions agreeing on one room key over an in-memory meeting: who generates it, how it reaches
// newcomers and late joiners, rotation after a recording, leaders that leave or stall, and the
// security code every side shows.

#include "E2eeBus.h"
#include "E2eePuppet.h"
#include "TestEnv.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <cstring>

using namespace e2eetest;

namespace {

std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    for (const auto &s : list)
        out.push_back(s.toStdString());
    return out;
}

// The key owner as named in the member's latest hello, or empty when it sent none. It shows what
// the member tells others, not its inner state.
std::string ownerSeenBy(const E2eeBus &bus, const std::string &member)
{
    const auto hello = bus.lastHello(member);
    return hello ? hello->ko : std::string();
}

// Every member encrypted with the same non-empty security code; returns that code.
std::string commonCode(E2eeBus &bus, int expectedState = 1)
{
    std::string code;
    for (auto *m : bus.members()) {
        if (m->frozen)
            continue;
        const auto v = m->view();
        // The state is 1 in a normal encrypted room; the rotation test passes 2 while the recorder
        // holds the key. An empty result means a wrong state, a missing code or two members that
        // differ.
        if (v.state != expectedState || std::strlen(v.code) != 19)
            return {};
        if (!code.empty() && code != v.code)
            return {};
        code = v.code;
    }
    return code;
}

} // namespace

// Each test builds its own bus, so nothing carries over between them, and the simulated clock
// makes long waits cost no real time.
class TstE2eeAgreement : public QObject
{
    Q_OBJECT

private slots:
    void aloneGeneratesAtOnce()
    {
        E2eeBus bus;
        auto &solo = bus.join("solo");
        // No timer has ticked yet: join() only starts the session and delivers, so the key must
        // exist at time zero. The part before the dot is the epoch, 1 for a first key.
        QVERIFY(solo.keyId().starts_with("1."));
        QCOMPARE(ownerSeenBy(bus, "solo"), std::string("solo"));
        QCOMPARE(solo.secrets.size(), size_t(1));
        QCOMPARE(solo.secrets.front().size(), size_t(44));
        QCOMPARE(solo.requests, std::vector<int>{1});
        // One step is needed so that answerRequests() grants the request to switch encryption on;
        // only then can the view report it.
        bus.run(500);
        const auto v = solo.view();
        QCOMPARE(v.state, 1);
        QCOMPARE(v.people, 1);
        QCOMPARE(v.encryptionOn, 1);
        QCOMPARE(v.settled, 1);
        QCOMPARE(std::strlen(v.code), size_t(19));
    }

    void leaderElection_data()
    {
        QTest::addColumn<QStringList>("identities");
        QTest::addColumn<QString>("owner");
        QTest::newRow("three") << QStringList{"carol", "alice", "bob"} << "alice";
        // Names compare by character code, not alphabetically: Z is 0x5A and a is 0x61, so Zed
        // comes before amy. For the same reason Liam leads the next row.
        QTest::newRow("upper case sorts first") << QStringList{"bob", "amy", "Zed"} << "Zed";
        QTest::newRow("four") << QStringList{"mia", "olivia", "Liam", "noah"} << "Liam";
    }

    void leaderElection()
    {
        QFETCH(QStringList, identities);
        QFETCH(QString, owner);
        E2eeBus bus;
        const int64_t start = bus.now();
        bus.joinTogether(toStd(identities));
        QVERIFY(bus.runUntilAgreed(15000));
        const std::string kid = bus.members().front()->keyId();
        QVERIFY(kid.starts_with("1."));
        for (auto *m : bus.members())
            QCOMPARE(ownerSeenBy(bus, m->identity), owner.toStdString());
        // Exactly one key was ever made, and not before the others could be heard.
        for (const auto &packet : bus.log()) {
            // The log holds whatever was published, so a short-lived second key would show up in
            // some hello even if the members later agreed.
            const auto msg =
                tandro::e2ee::parseE2eeMsg(reinterpret_cast<const uint8_t *>(packet.bytes.data()), packet.bytes.size());
            if (msg && msg->t == tandro::e2ee::Msg::Type::Hello && !msg->kid.empty())
                QCOMPARE(msg->kid, kid);
        }
        // The clock moves in steps of 500 ms, so the earliest agreement that passes is at 1500 ms.
        QVERIFY(bus.now() - start >= 1200);
    }

    void largerIdentityWaitsThreeSeconds()
    {
        E2eeBus bus;
        bus.joinTogether({"amy", "bob"});
        // joinTogether() has already delivered amy's first hello, so bob knows of a smaller name
        // and holds back. He still has no key at 3000 ms and makes his own by 3500.
        bus.member("amy")->frozen = true; // heard once, then silent
        bus.run(3000);
        QVERIFY(bus.member("bob")->keyId().empty());
        bus.run(500);
        QVERIFY(bus.member("bob")->keyId().starts_with("1."));
    }

    void twoFirstKeysConvergeOnTheSmallerOwner()
    {
        E2eeBus bus;
        bool cut = true;
        // Set before the members join, so that even the first hello is cut. Only the direction
        // from amy to bob is blocked; amy still hears bob.
        bus.filter = [&](const Packet &p, const std::string &target) {
            return !(cut && p.from == "amy" && target == "bob");
        };
        bus.joinTogether({"bob", "amy"});
        bus.run(4000);
        const std::string amyKey = bus.member("amy")->keyId();
        const std::string bobKey = bus.member("bob")->keyId();
        QVERIFY(amyKey.starts_with("1.") && bobKey.starts_with("1."));
        // Both keys have epoch 1, so the epoch cannot decide between them and the owner's name has
        // to: amy sorts before bob.
        QVERIFY(amyKey != bobKey);
        cut = false;
        bus.run(500); // the next hellos carry both key ids
        QVERIFY(bus.runUntilAgreed(20000));
        QCOMPARE(bus.member("bob")->keyId(), amyKey);
    }

    void newcomerGetsTheRoomKey()
    {
        E2eeBus bus;
        bus.joinTogether({"amy", "ben", "cat"});
        QVERIFY(bus.runUntilAgreed(15000));
        bus.run(1000);
        const std::string codeOfThree = commonCode(bus);
        QVERIFY(!codeOfThree.empty());
        const std::string kid = bus.member("amy")->keyId();

        // A long quiet time first, so dan joins a settled room and not one still choosing its key.
        bus.run(20000);
        auto &dan = bus.join("dan");
        QVERIFY(bus.runUntilAgreed(10000));
        QCOMPARE(dan.keyId(), kid);
        // runUntilAgreed() looks only at key ids. The codes need more time, because each member
        // must also have dan's public key.
        bus.run(1500);
        const std::string codeOfFour = commonCode(bus);
        QVERIFY(!codeOfFour.empty());
        QVERIFY(codeOfFour != codeOfThree); // the code covers every participant's public key
        QCOMPARE(dan.view().people, 4);
    }

    void rotationAfterRecordingAndLateJoiner()
    {
        E2eeBus bus;
        bus.joinTogether({"amy", "host-teacher", "ben"});
        QVERIFY(bus.runUntilAgreed(15000));
        const std::string first = bus.member("amy")->keyId();
        // For the first key the name alone decides, so amy owns it although a host is present. The
        // rotation below picks the host instead.
        QCOMPARE(ownerSeenBy(bus, "ben"), std::string("amy"));

        bus.setRecording(true);
        bus.run(500);
        bus.startRecorder();
        bus.run(2000);
        // The recorder has really unwrapped the key here, which is what makes a rotation necessary
        // once recording ends.
        QCOMPARE(bus.recorderHas(), first);
        QVERIFY(!commonCode(bus, 2).empty());
        QCOMPARE(bus.member("amy")->view().recording, 1);
        QCOMPARE(bus.member("amy")->view().people, 3); // the hidden recorder does not count

        bus.setRecording(false);
        // This returns at once if the members still share the old key. The epoch 2 check below
        // therefore also shows that the change had begun during the delivery inside
        // setRecording().
        QVERIFY(bus.runUntilAgreed(10000));
        const std::string second = bus.member("amy")->keyId();
        QVERIFY(second.starts_with("2."));
        QVERIFY(second != first);
        // Host seats lead the rotation.
        QCOMPARE(ownerSeenBy(bus, "amy"), std::string("host-teacher"));
        bus.run(2500);
        QVERIFY(!commonCode(bus).empty());

        bus.run(30000);
        auto &zoe = bus.join("zoe");
        QVERIFY(bus.runUntilAgreed(10000));
        QCOMPARE(zoe.keyId(), second);
    }

    // Recording is switched on, but startRecorder() is not called, so no key goes to a recorder
    // and there is no reason to replace it. The 8000 ms afterwards leave ample time for a wrong
    // rotation to show.
    void noRotationWithoutServedRecorder()
    {
        E2eeBus bus;
        bus.joinTogether({"amy", "ben"});
        QVERIFY(bus.runUntilAgreed(15000));
        const std::string kid = bus.member("amy")->keyId();
        bus.setRecording(true);
        bus.run(2000);
        bus.setRecording(false);
        bus.run(8000);
        QCOMPARE(bus.member("amy")->keyId(), kid);
        QCOMPARE(bus.member("ben")->keyId(), kid);
    }

    void leavingLeader()
    {
        E2eeBus bus;
        bus.joinTogether({"amy", "ben", "cat", "dan"});
        QVERIFY(bus.runUntilAgreed(15000));
        bus.run(1000);
        const std::string kid = bus.member("ben")->keyId();
        QCOMPARE(ownerSeenBy(bus, "ben"), std::string("amy"));
        const std::string codeWithAmy = commonCode(bus);
        QVERIFY(!codeWithAmy.empty());

        // The owner leaves, but the key stays, since the others hold it too. The code changes
        // because amy's public key no longer counts, and eve can still get the key from those who
        // remain.
        bus.leave("amy");
        bus.run(1000);
        QCOMPARE(bus.member("ben")->keyId(), kid);
        QCOMPARE(bus.member("ben")->view().people, 3);
        const std::string codeWithoutAmy = commonCode(bus);
        QVERIFY(!codeWithoutAmy.empty());
        QVERIFY(codeWithoutAmy != codeWithAmy);

        auto &eve = bus.join("eve");
        QVERIFY(bus.runUntilAgreed(10000));
        QCOMPARE(eve.keyId(), kid);
    }

    // Each retry of a newcomer's need moves the answer to the next holder in UTF-16 order.
    void needDutyRotatesOverHolders_data()
    {
        QTest::addColumn<int>("tries");
        QTest::addColumn<QString>("answerer");
        // The holders sort as Cat, amy, ben, as C (0x43) comes before a (0x61). The try number
        // modulo three picks the answerer: 3 % 3 = 0 is Cat again.
        QTest::newRow("try 0") << 0 << "Cat";
        QTest::newRow("try 1") << 1 << "amy";
        QTest::newRow("try 2") << 2 << "ben";
        QTest::newRow("try 3 wraps around") << 3 << "Cat";
    }

    void needDutyRotatesOverHolders()
    {
        QFETCH(int, tries);
        QFETCH(QString, answerer);
        E2eeBus bus;
        bus.joinTogether({"amy", "ben", "Cat"});
        QVERIFY(bus.runUntilAgreed(15000));
        E2eePuppet zoe("zoe");
        // zoe must be listed in the room, yet has no session that would send needs of its own and
        // disturb the count.
        bus.addPuppet({"zoe", true, false});
        tandro::e2ee::Msg need;
        need.t = tandro::e2ee::Msg::Type::Need;
        // A real public key, since the holder has to wrap the room key for it.
        need.pub = zoe.pub();
        need.tries = tries;
        // Collects who sent a key to zoe from a given log position on, so each round of questions
        // is counted separately.
        const auto keysToZoe = [&](size_t from) {
            std::vector<std::string> senders;
            for (size_t i = from; i < bus.log().size(); ++i) {
                const auto &p = bus.log()[i];
                const auto m =
                    tandro::e2ee::parseE2eeMsg(reinterpret_cast<const uint8_t *>(p.bytes.data()), p.bytes.size());
                if (m && m->t == tandro::e2ee::Msg::Type::Key && m->to == "zoe")
                    senders.push_back(p.from);
            }
            return senders;
        };
        size_t logged = bus.log().size();
        // All holders get the same question, and each decides alone whether it is its turn.
        // Replies are in the log as soon as inject() returns, so no deliver() is needed before
        // counting.
        for (auto *m : bus.members())
            bus.inject(m->identity, zoe.packet(need));
        QCOMPARE(keysToZoe(logged), std::vector<std::string>{answerer.toStdString()});

        // Asked again within 500 ms: no second answer; after 500 ms: answered again.
        logged = bus.log().size();
        for (auto *m : bus.members())
            bus.inject(m->identity, zoe.packet(need));
        QVERIFY(keysToZoe(logged).empty());
        bus.run(500);
        // Taken again after the run, so packets published during that step are not searched.
        logged = bus.log().size();
        for (auto *m : bus.members())
            bus.inject(m->identity, zoe.packet(need));
        QCOMPARE(keysToZoe(logged).size(), size_t(1));
    }

    void stalledLeaderHandsRotationOn()
    {
        E2eeBus bus;
        bus.joinTogether({"host-a", "ben", "cat"});
        QVERIFY(bus.runUntilAgreed(15000));
        const std::string first = bus.member("ben")->keyId();
        bus.setRecording(true);
        bus.startRecorder();
        bus.run(1000);
        QCOMPARE(bus.recorderHas(), first);

        // Frozen before recording ends, so the host stays listed as the expected leader but never
        // acts on the change.
        bus.member("host-a")->frozen = true;
        bus.setRecording(false);
        // The others wait for the host first: at 3500 ms both still hold the old key, and by 4000
        // ms ben has taken over. With the host passed over, ben sorts before cat.
        bus.run(3500);
        QCOMPARE(bus.member("ben")->keyId(), first);
        QCOMPARE(bus.member("cat")->keyId(), first);
        bus.run(500);
        const std::string second = bus.member("ben")->keyId();
        QVERIFY(second.starts_with("2."));
        // Equal ids show that cat took ben's key and did not make a second one for epoch 2.
        QCOMPARE(bus.member("cat")->keyId(), second);
        QCOMPARE(ownerSeenBy(bus, "cat"), std::string("ben"));
    }
};

TANDRO_TEST_MAIN_CORE(TstE2eeAgreement)
#include "tst_e2ee_agreement.moc"
