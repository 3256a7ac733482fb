// The room interface over the LiveKit session, against a real tandro-room and the stand-in
// service's API: joins and leaves in order, data by destination and topic, the service's own
// packets, resume, rejoin, removal, refused tokens, and media calls that fail cleanly.

#include "AudioDeviceManager.h"
#include "LkRoom.h"
#include "MediaDevices.h"
#include "RoomClientFactory.h"
#include "RoomHarness.h"
#include "RoomToken.h"
#include "TestEnv.h"
#include "loopback/LoopbackRoom.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

using namespace tandro::room;

namespace {

// Matches a whole log entry of the form sender:topic:payload, so a wrong sender or topic fails
// too. Checks that something did not arrive sometimes search the joined log instead, which finds
// the payload under whatever sender or topic.
bool has(const RoomMember &m, const QString &line)
{
    return m.log.data.contains(line);
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data is not a test
// itself: it fills a table, and the slot of the same name then runs once per row. Rooms and
// harnesses are locals of the tests, so no connection carries over from one row to the next.
class TstLiveKitClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void meeting_data();
    void meeting();
    void serviceActsOnTheRoom();
    void refusedToken_data();
    void refusedToken();
    void resumeAfterDroppedSocket();
    void rejoinOnLeaveReconnect();
    void leaveFromACallbackDuringRejoin();
    void mediaCallsRefuseBadInput();
    void badAddressAndState();
    void disconnectWhileConnecting_data();
    void disconnectWhileConnecting();
    void newsWhileConnecting_data();
    void newsWhileConnecting();
    void serverNews();
    void trackUnderOneParticipant();
    void factoryChoice_data();
    void factoryChoice();
};

void TstLiveKitClient::meeting_data()
{
    // QFETCH looks a column up by its name and type while the test runs, so a renamed column or
    // another type fails at run time, not when compiling.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("/rtc/v1") << QStringList{};
    QTest::newRow("/rtc") << QStringList{"--no-v1"};
}

void TstLiveKitClient::meeting()
{
    QFETCH(QStringList, args);
    // Declared before the members so that it is destroyed after them: the clients are gone before
    // the server they talk to.
    RoomHarness h(args);
    RoomMember alice, bob, carol;
    // The second of slack covers a server time cut to whole seconds. With now at 12:00:05.700, a
    // room made at once may report 12:00:05.000, which still passes against 12:00:04.700.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QVERIFY(alice.join(h, "alice"));
    qInfo("LiveKitRoom join time (connect to joined): %lld ms",
          static_cast<long long>(alice.room->session().joinTimeMs()));
    QCOMPARE(alice.room->connectionState(), ConnectionState::Connected);
    QCOMPARE(alice.room->name(), QStringLiteral("lesson"));
    QVERIFY(alice.room->sid().startsWith("RM_"));
    QVERIFY(alice.room->creationTime() && *alice.room->creationTime() >= before);
    QCOMPARE(alice.room->localParticipant().identity(), QStringLiteral("alice"));
    QCOMPARE(alice.room->localParticipant().name(), QStringLiteral("ALICE"));
    QVERIFY(alice.room->localParticipant().sid().startsWith("PA_"));

    QVERIFY(bob.join(h, "bob"));
    // The first join of a process also makes its DTLS certificate.
    qInfo("LiveKitRoom join time, second client: %lld ms", static_cast<long long>(bob.room->session().joinTimeMs()));
    QVERIFY(carol.join(h, "carol"));
    // News of later joins comes over the network, so the lists are polled while events are
    // processed. Comparing at once would race with the server.
    QTRY_COMPARE_WITH_TIMEOUT(alice.others(), QStringList({"bob", "carol"}), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(bob.others(), QStringList({"alice", "carol"}), 5000);
    // Those already there at connect are listed, not announced.
    QCOMPARE(carol.others(), QStringList({"alice", "bob"}));
    QCOMPARE(carol.log.only("joined"), QStringList());
    QCOMPARE(alice.log.only("joined"), QStringList({"joined:bob", "joined:carol"}));
    QCOMPARE(bob.log.only("joined"), QStringList({"joined:carol"}));
    // The comparison with carol.others() above has shown that alice is first in this list.
    const auto seen = carol.room->remoteParticipants().front();
    QCOMPARE(seen->name(), QStringLiteral("ALICE"));
    QCOMPARE(seen->metadata(), QStringLiteral("meta of alice"));
    QCOMPARE(seen->kind(), ParticipantKind::Standard);
    QVERIFY(seen->joinedAt() && *seen->joinedAt() >= before);
    QVERIFY(seen->permissions().canPublishData);

    // The fields are the destination identities, the topic and whether delivery is reliable. With
    // no destinations the packet goes to everyone but its sender, as the checks below show for
    // "hello all" and "quick".
    DataPublishOptions all{{}, "chat", true};
    DataPublishOptions direct{{"alice"}, "direct", true};
    DataPublishOptions lossy{{}, "cursor", false};
    QVERIFY(wait(alice.room->localParticipant().publishData("hello all", all)));
    QVERIFY(wait(bob.room->localParticipant().publishData("just alice", direct)));
    QVERIFY(wait(carol.room->localParticipant().publishData("quick", lossy)));
    QVERIFY(TestEnv::waitFor(
        [&] {
            return has(bob, "alice:chat:hello all") && has(carol, "alice:chat:hello all") &&
                   has(alice, "bob:direct:just alice") && has(alice, "carol:cursor:quick") &&
                   has(bob, "carol:cursor:quick");
        },
        10000));
    // An absence cannot be waited for, so a stray copy gets 200 ms to turn up before the two
    // negative checks: a direct packet must not reach a third member, and a broadcast must not
    // come back to its sender.
    QTest::qWait(200);
    QVERIFY(!carol.log.data.join('\n').contains("just alice"));
    QVERIFY(!alice.log.data.join('\n').contains("hello all"));

    wait(carol.room->disconnect());
    QCOMPARE(carol.room->connectionState(), ConnectionState::Disconnected);
    // A leave the client asked for itself is logged with -1. A removal by the service carries
    // another number, see serviceActsOnTheRoom().
    QCOMPARE(carol.log.only("disconnected"), QStringList({"disconnected:-1"}));
    QTRY_VERIFY_WITH_TIMEOUT(alice.log.lines.contains("left:carol") && bob.log.lines.contains("left:carol"), 5000);
    // Compares alice's whole history of arrivals and departures, so a repeated or misplaced
    // announcement fails here even though the wait above has already passed.
    QCOMPARE(alice.log.lines.filter(QRegularExpression("^(joined|left)")),
             QStringList({"joined:bob", "joined:carol", "left:carol"}));
    QCOMPARE(alice.others(), QStringList({"bob"}));
}

void TstLiveKitClient::serviceActsOnTheRoom()
{
    RoomHarness h;
    RoomMember alice, bob, carol;
    QVERIFY(alice.join(h, "alice"));
    QVERIFY(bob.join(h, "bob"));
    QVERIFY(carol.join(h, "carol"));
    // Alice has to know both others before the service acts. Had she first met bob already
    // renamed, there would be no change for her to hear of, and the name and metadata lines
    // checked below would be missing.
    QTRY_COMPARE_WITH_TIMEOUT(alice.others().size(), qsizetype(2), 5000);

    QVERIFY(RoomHarness::wait(h.api().sendData("lesson", "for all", "notice")).ok());
    // The last argument limits the packet to the identities it names; the call above leaves it out
    // and reaches all three members. Neither packet has a participant behind it, so the log gives
    // the sender as (server).
    QVERIFY(RoomHarness::wait(h.api().sendData("lesson", "for bob", "notice", {"bob"})).ok());
    QVERIFY(TestEnv::waitFor(
        [&] {
            return has(alice, "(server):notice:for all") && has(bob, "(server):notice:for all") &&
                   has(carol, "(server):notice:for all") && has(bob, "(server):notice:for bob");
        },
        10000));
    QTest::qWait(200);
    QVERIFY(!has(alice, "(server):notice:for bob"));

    // Name and metadata reach everyone, the participant itself included.
    QVERIFY(RoomHarness::wait(h.api().updateParticipant("lesson", "bob", QString("Robert"), QString("teacher"))).ok());
    // The metadata line follows the name line, so once it is there both can be compared without
    // another wait.
    QTRY_VERIFY_WITH_TIMEOUT(alice.log.lines.contains("metadata:teacher") && bob.log.lines.contains("metadata:teacher"),
                             5000);
    QCOMPARE(alice.log.only("(name|metadata)"), QStringList({"name:Robert", "metadata:teacher"}));
    QCOMPARE(bob.log.only("(name|metadata)"), QStringList({"name:Robert", "metadata:teacher"}));
    QCOMPARE(bob.room->localParticipant().name(), QStringLiteral("Robert"));

    // Taking away data publishing is heard and enforced on this side.
    ServiceRoomApi::Permission muted;
    muted.canPublishData = false;
    QVERIFY(RoomHarness::wait(h.api().updateParticipant("lesson", "carol", {}, {}, muted)).ok());
    // Carol must have heard of the change before she publishes. The refusal below comes from the
    // permissions her own client holds, so an earlier attempt could still go out.
    QTRY_VERIFY_WITH_TIMEOUT(carol.log.lines.contains("permissions:carol:0"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(alice.log.lines.contains("permissions:carol:0"), 5000);
    const auto refused = wait(carol.room->localParticipant().publishData("no", {}));
    QVERIFY(!refused);
    QCOMPARE(refused.error().kind, RoomErrorKind::InsufficientPermissions);

    QVERIFY(RoomHarness::wait(h.api().removeParticipant("lesson", "carol")).ok());
    QTRY_COMPARE_WITH_TIMEOUT(carol.room->connectionState(), ConnectionState::Disconnected, 5000);
    // 502 marks the removal by the service, as against the -1 of a member's own disconnect. The
    // list holds a single entry, so the end of the session must be told once and not again when
    // the connection closes.
    QCOMPARE(carol.log.only("disconnected"), QStringList({"disconnected:502"}));
    QTRY_VERIFY_WITH_TIMEOUT(alice.log.lines.contains("left:carol"), 5000);
    // A disconnected room forgets its remote participants, so alice and bob are not left behind as
    // stale entries.
    QCOMPARE(carol.room->remoteParticipants().size(), size_t(0));
}

void TstLiveKitClient::refusedToken_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("key");
    // Both times are seconds from now, negative for the past. The usual row is valid from 5
    // seconds ago for 10 minutes; "expired" has a window that closed a minute ago, and "not yet
    // valid" one that opens in 5 minutes.
    QTest::addColumn<int>("notBeforeS");
    QTest::addColumn<int>("expiresS");
    QTest::addColumn<bool>("roomJoin");
    QTest::addColumn<QString>("room");
    QTest::addColumn<RoomErrorKind>("kind");
    QTest::addColumn<QString>("why");
    // V is for tokens that fail as tokens: signature, key or validity time. P is for tokens that
    // are genuine and current but grant too little to enter a room.
    const auto V = RoomErrorKind::Validation;
    const auto P = RoomErrorKind::InsufficientPermissions;
    QTest::newRow("bad signature") << "another-secret"
                                   << "" << -5 << 600 << true << "lesson" << V << "signature";
    QTest::newRow("unknown key") << ""
                                 << "APIother" << -5 << 600 << true << "lesson" << V << "unknown API key";
    QTest::newRow("expired") << ""
                             << "" << -600 << -60 << true << "lesson" << V << "expired";
    QTest::newRow("not yet valid") << ""
                                   << "" << 300 << 600 << true << "lesson" << V << "not valid yet";
    QTest::newRow("no roomJoin") << ""
                                 << "" << -5 << 600 << false << "lesson" << P << "does not grant joining";
    QTest::newRow("no room") << ""
                             << "" << -5 << 600 << true << "" << P << "names no room";
}

void TstLiveKitClient::refusedToken()
{
    QFETCH(QString, secret);
    QFETCH(QString, key);
    QFETCH(int, notBeforeS);
    QFETCH(int, expiresS);
    QFETCH(bool, roomJoin);
    QFETCH(QString, room);
    QFETCH(RoomErrorKind, kind);
    QFETCH(QString, why);
    RoomHarness h;
    // A good token first, so the refusal is the token's and not the set-up's.
    RoomMember good;
    QVERIFY(good.join(h, "good"));

    // The key file is written into this directory, which is deleted with its contents when the row
    // ends.
    QTemporaryDir dir;
    RoomTokenClaims claims;
    claims.identity = "mallory";
    claims.grants.roomJoin = roomJoin;
    claims.grants.room = room;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    claims.notBefore = now.addSecs(notBeforeS);
    claims.expires = now.addSecs(expiresS);
    // The service's own key signs unless the row names another; the secret is read from its key file.
    QFile file(QDir(dir.path()).filePath("k"));
    QVERIFY(h.keys().writeFile(file.fileName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject pair = QJsonDocument::fromJson(file.readAll()).object();
    const QString token =
        RoomToken::mint(key.isEmpty() ? pair["key"].toString() : key,
                        secret.isEmpty() ? pair["secret"].toString().toUtf8() : secret.toUtf8(), claims);

    RoomMember mallory;
    // Connects directly because the token is the one minted above, with the row's faults in it.
    const auto result = wait(mallory.room->connect(h.server().url().toString(), token));
    QVERIFY(!result);
    QCOMPARE(result.error().kind, kind);
    // Four rows share the Validation kind and two share InsufficientPermissions, so the kind alone
    // would not show that the intended check refused the token. The message tells them apart.
    QVERIFY2(result.error().message.contains(why), qPrintable(result.error().message));
    QCOMPARE(mallory.room->connectionState(), ConnectionState::Disconnected);
    // A failed connect is not a disconnect.
    QCOMPARE(mallory.log.only("disconnected"), QStringList());
    // Gives the server 100 ms to announce mallory, if it were going to, before checking that the
    // member in the room heard of nobody.
    QTest::qWait(100);
    QCOMPARE(good.log.only("joined"), QStringList());
}

void TstLiveKitClient::resumeAfterDroppedSocket()
{
    RoomHarness h({"--allow-simulate", "--resume"});
    RoomMember alice, bob;
    QVERIFY(alice.join(h, "alice"));
    QVERIFY(bob.join(h, "bob"));
    // The sid tells a resume from a rejoin: a resumed session keeps it, while a rejoin, as in
    // rejoinOnLeaveReconnect(), gets a new one.
    const QString sid = alice.room->localParticipant().sid();
    alice.nodeFails();
    QTRY_VERIFY_WITH_TIMEOUT(alice.log.lines.contains("reconnected"), 10000);
    QCOMPARE(alice.log.only("reconnect"), QStringList({"reconnecting", "reconnected"}));
    QCOMPARE(alice.room->connectionState(), ConnectionState::Connected);
    QCOMPARE(alice.room->localParticipant().sid(), sid);
    // To the others a resume is invisible: bob must not have heard alice leave at any point.
    QCOMPARE(bob.log.only("left"), QStringList());
    // Being connected again is not enough; the data path has to work as well, so a reliable packet
    // is sent through to bob.
    QVERIFY(wait(alice.room->localParticipant().publishData("after resume", {{}, "t", true})));
    QTRY_VERIFY_WITH_TIMEOUT(has(bob, "alice:t:after resume"), 10000);
}

void TstLiveKitClient::rejoinOnLeaveReconnect()
{
    RoomHarness h({"--allow-simulate"});
    RoomMember alice, bob;
    // Short delays between attempts keep the rejoin well inside the 15 second wait below.
    alice.room->session().setReconnectDelays({0, 100, 300});
    QVERIFY(alice.join(h, "alice"));
    QVERIFY(bob.join(h, "bob"));
    const QString sid = alice.room->localParticipant().sid();
    alice.askedToRejoin();
    QTRY_VERIFY_WITH_TIMEOUT(alice.log.lines.contains("reconnected"), 15000);
    QVERIFY(alice.room->localParticipant().sid() != sid);
    // bob is still bob to alice; bob saw the old alice go and the new one come.
    QCOMPARE(alice.log.except("quality:"), QStringList({"joined:bob", "reconnecting", "reconnected"}));
    // Bob joined after alice and so had her listed, not announced. The two lines here therefore
    // both come from the rejoin, and the old sid must go before the new one arrives under the same
    // identity.
    QTRY_COMPARE_WITH_TIMEOUT(bob.log.only("(joined|left)"), QStringList({"left:alice", "joined:alice"}), 5000);
    QCOMPARE(bob.others(), QStringList({"alice"}));
    QVERIFY(wait(alice.room->localParticipant().publishData("after rejoin", {{}, "t", true})));
    QTRY_VERIFY_WITH_TIMEOUT(has(bob, "alice:t:after rejoin"), 10000);
}

// A delegate that leaves while hearing of a newcomer on the way back (on /rtc, where the
// session still has its own offer to send after the join answer).
void TstLiveKitClient::leaveFromACallbackDuringRejoin()
{
    // QCoro::waitFor runs a nested event loop, so the room is fully disconnected before this
    // callback returns to the session code that is still handling the join answer. That code must
    // cope with finding its session ended beneath it.
    struct Leaver : RoomDelegate
    {
        LiveKitRoom *room = nullptr;
        void participantDidConnect(RoomClient &, RemoteParticipant &p) override
        {
            // The test on the identity keeps the delegate quiet for everyone but carol, whose
            // arrival alice learns of on the way back.
            if (p.identity() == QLatin1String("carol"))
                QCoro::waitFor(room->disconnect());
        }
    };
    RoomHarness h({"--no-v1", "--allow-simulate"});
    RoomMember alice, bob, carol;
    QVERIFY(alice.join(h, "alice"));
    QVERIFY(bob.join(h, "bob"));
    Leaver leaver;
    leaver.room = alice.room.get();
    alice.room->addDelegate(&leaver);
    // Long enough for carol to join while alice is away.
    alice.room->session().setReconnectDelays({1500});
    alice.askedToRejoin();
    // Carol may join only once alice is away. If she came earlier, alice would hear of her and
    // leave before the rejoin had begun, and the case under test would not occur.
    QTRY_VERIFY_WITH_TIMEOUT(alice.log.lines.contains("reconnecting"), 5000);
    QVERIFY(carol.join(h, "carol"));
    QTRY_COMPARE_WITH_TIMEOUT(alice.room->connectionState(), ConnectionState::Disconnected, 10000);
    // There is no "reconnected" line: the leave takes effect during the rejoin, so its end is
    // never announced. The -1 shows that it counts as alice's own leave.
    QCOMPARE(alice.log.except("quality:"),
             QStringList({"joined:bob", "reconnecting", "joined:carol", "disconnected:-1"}));
    // leaver is declared after alice and so is destroyed first. It has to come off the room while
    // both still exist, or the room would keep a dangling pointer.
    alice.room->removeDelegate(&leaver);
    QTRY_VERIFY_WITH_TIMEOUT(bob.log.lines.contains("left:alice"), 5000);
}

// On the single connection media calls are live: what they refuse is bad input, and the
// session stays up.
void TstLiveKitClient::mediaCallsRefuseBadInput()
{
    RoomHarness h;
    RoomMember alice;
    QVERIFY(alice.join(h, "alice"));
    // Guards the premise of the test: with the default arguments the client must be on the single
    // connection.
    QVERIFY(alice.room->session().usesV1());
    auto &local = alice.room->localParticipant();
    // The braces make an initializer_list, which needs both calls to give the same result type.
    // Its array lives as long as checks does, so the loop can safely refer into it.
    const auto checks = {
        wait(local.publishVideoTrack(nullptr)),
        wait(local.publishAudioTrack(nullptr)),
    };
    for (const auto &r : checks) {
        QVERIFY(!r);
        QCOMPARE(r.error().kind, RoomErrorKind::InvalidParameter);
        QVERIFY(!r.error().message.isEmpty());
    }
    const auto unpublished = wait(local.unpublish(nullptr));
    QVERIFY(!unpublished);
    QCOMPARE(unpublished.error().kind, RoomErrorKind::InvalidParameter);
    // Switching off what is not on succeeds with nothing.
    const auto off = wait(local.setCameraEnabled(false));
    // The result is tested before it is dereferenced: success holding a null publication is
    // expected, which is different from an error.
    QVERIFY(off && *off == nullptr);
    QVERIFY(!local.isMicrophoneEnabled() && !local.isCameraEnabled());
    QCOMPARE(alice.room->connectionState(), ConnectionState::Connected);
}

void TstLiveKitClient::badAddressAndState()
{
    RoomHarness h;
    RoomMember alice;
    // An empty address, a scheme that is not a websocket one, and a websocket scheme without a
    // host. The error kind shows that parsing refused them and not a failed connection.
    for (const QString url : {"", "http://127.0.0.1:1", "ws://"}) {
        const auto r = wait(alice.room->connect(url, h.token("alice")));
        QVERIFY(!r);
        QCOMPARE(r.error().kind, RoomErrorKind::AddressNotParsed);
    }
    // The three failed connects leave the room unconnected, so publishing is refused for its
    // state. The join that follows shows that such failures do not use the room up.
    const auto early = wait(alice.room->localParticipant().publishData("x", {}));
    QCOMPARE(early.error().kind, RoomErrorKind::InvalidState);
    QVERIFY(alice.join(h, "alice"));
    const auto twice = wait(alice.room->connect(h.server().url().toString(), h.token("alice")));
    QCOMPARE(twice.error().kind, RoomErrorKind::InvalidState);
}

void TstLiveKitClient::disconnectWhileConnecting_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("disconnected") << false;
    // A rejoin replaces the room while it connects: the connect still ends, never waits on.
    QTest::newRow("room closed") << true;
}

void TstLiveKitClient::disconnectWhileConnecting()
{
    QFETCH(bool, closed);
    RoomHarness h;
    RoomMember alice;
    // The call is not awaited yet, but it has already run up to its first suspension, which is why
    // the state reads Connecting on the next line without any events being processed.
    auto pending = alice.room->connect(h.server().url().toString(), h.token("alice"));
    QCOMPARE(alice.room->connectionState(), ConnectionState::Connecting);
    if (closed) {
        alice.replaceRoom();
    } else {
        wait(alice.room->disconnect());
    }
    // Awaited only after the room was disconnected or replaced, so it has to finish as cancelled.
    // If the pending connect were forgotten, this wait would not end as it should.
    const auto r = wait(std::move(pending));
    QVERIFY(!r);
    QCOMPARE(r.error().kind, RoomErrorKind::Cancelled);
    // The room never got as far as connected, so there is no session whose end the delegates could
    // be told of.
    QCOMPARE(alice.log.only("disconnected"), QStringList());
    // The room can connect again afterwards.
    QVERIFY(alice.join(h, "alice"));
}

namespace {

// A participant update about dave, with his cameras (sid, muted), or his leaving.
::livekit::SignalResponse daveNews(std::initializer_list<std::pair<const char *, bool>> tracks, bool gone = false)
{
    ::livekit::SignalResponse r;
    auto *info = r.mutable_update()->add_participants();
    info->set_sid("PA_dave");
    info->set_identity("dave");
    info->set_name("Dave");
    info->set_state(gone ? ::livekit::ParticipantInfo::DISCONNECTED : ::livekit::ParticipantInfo::ACTIVE);
    // An update carries the participant's complete track list. A track known from before and
    // absent here counts as withdrawn, which the tests use to unpublish.
    for (const auto &[trackSid, muted] : tracks) {
        auto *t = info->add_tracks();
        t->set_sid(trackSid);
        t->set_type(::livekit::VIDEO);
        t->set_source(::livekit::CAMERA);
        t->set_muted(muted);
    }
    return r;
}

// The message as bytes, so that the data table holds plain Qt types; newsWhileConnecting() parses
// it back.
QByteArray daveUpdate(std::initializer_list<std::pair<const char *, bool>> tracks, bool gone = false)
{
    return QByteArray::fromStdString(daveNews(tracks, gone).SerializeAsString());
}

} // namespace

void TstLiveKitClient::newsWhileConnecting_data()
{
    QTest::addColumn<QList<QByteArray>>("messages");
    // Written as identity, colon, then the track sids joined by commas, so "dave:" is a
    // participant without tracks and an empty list is a room without participants.
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<bool>("recording");
    ::livekit::SignalResponse quality;
    auto *q = quality.mutable_connection_quality()->add_updates();
    // The report names its participant by sid, the same one daveNews() sets. In its row the
    // participant update therefore comes first, or there would be nobody to apply the quality to.
    q->set_participant_sid("PA_dave");
    q->set_quality(::livekit::EXCELLENT);
    ::livekit::SignalResponse recording;
    recording.mutable_room_update()->mutable_room()->set_active_recording(true);
    QTest::newRow("a participant with a track")
        << QList<QByteArray>{daveUpdate({{"TR_cam", false}})} << QStringList{"dave:TR_cam"} << false;
    // After the first message dave holds TR_cam, after the second TR_cam (muted) and TR_screen,
    // and after the third TR_screen alone, which is what has to be held at the end.
    QTest::newRow("its tracks change") << QList<QByteArray>{daveUpdate({{"TR_cam", false}}),
                                                            daveUpdate({{"TR_cam", true}, {"TR_screen", false}}),
                                                            daveUpdate({{"TR_screen", false}})}
                                       << QStringList{"dave:TR_screen"} << false;
    QTest::newRow("it leaves") << QList<QByteArray>{daveUpdate({{"TR_cam", false}}),
                                                    daveUpdate({{"TR_cam", false}}, true)}
                               << QStringList{} << false;
    QTest::newRow("quality and recording")
        << QList<QByteArray>{daveUpdate({}), QByteArray::fromStdString(quality.SerializeAsString()),
                             QByteArray::fromStdString(recording.SerializeAsString())}
        << QStringList{"dave:"} << true;
}

// Until the room is connected its participants are listed, not announced (as those of the join
// answer are): what the server says of them meanwhile is applied without a word to the delegates,
// which would otherwise hear of tracks and departures of participants they never met.
void TstLiveKitClient::newsWhileConnecting()
{
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QStringList, held);
    QFETCH(bool, recording);
    // A server that takes the connection and never answers: the room stays connecting.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    RoomMember alice;
    // The server never reads the token, so any text will do. The port is the one the system picked
    // when listening.
    auto pending = alice.room->connect(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()), "token");
    QCOMPARE(alice.room->connectionState(), ConnectionState::Connecting);
    for (const QByteArray &bytes : messages) {
        ::livekit::SignalResponse r;
        QVERIFY(r.ParseFromArray(bytes.constData(), int(bytes.size())));
        // Handed over directly and applied before the call returns, so the checks below need no
        // waiting.
        alice.room->session().receive(r);
    }
    // The unfiltered log is compared: not even a quality or recording line may have been written.
    QCOMPARE(alice.log.lines, QStringList());
    QStringList now;
    for (const auto &p : alice.room->remoteParticipants()) {
        QStringList tracks;
        for (const auto &t : p->trackPublications())
            tracks << t->sid();
        now << p->identity() + ':' + tracks.join(',');
    }
    QCOMPARE(now, held);
    QCOMPARE(alice.room->isRecording(), recording);
    // The row that leaves no participant has nobody to ask. In the others the recording flag
    // doubles as the mark of the one row that also sends a quality report.
    if (!held.isEmpty())
        QCOMPARE(alice.room->remoteParticipants().front()->connectionQuality(),
                 recording ? ConnectionQuality::Excellent : ConnectionQuality::Unknown);
    wait(alice.room->disconnect());
    QVERIFY(!wait(std::move(pending)));
    // Neither the abandoned connect nor the disconnect adds a line.
    QCOMPARE(alice.log.lines, QStringList());
}

// Tracks, speakers, quality and recording as a server reports them; tandro-room sends none of
// these yet, so the messages are handed to the joined session as if they had come from it, about
// a participant tandro-room does not know (so its own updates cannot interleave).
void TstLiveKitClient::serverNews()
{
    RoomHarness h;
    RoomMember alice;
    QVERIFY(alice.join(h, "alice"));
    auto &session = alice.room->session();
    const std::string aliceSid = alice.room->localParticipant().sid().toStdString();
    // Dave as an agent that joined at a known time, his cameras 640x360.
    auto update = [](std::initializer_list<std::pair<const char *, bool>> tracks, bool gone = false) {
        ::livekit::SignalResponse r = daveNews(tracks, gone);
        // daveNews() puts exactly one participant into the update, so index 0 is dave.
        auto *info = r.mutable_update()->mutable_participants(0);
        info->set_kind(::livekit::ParticipantInfo::AGENT);
        info->set_joined_at_ms(1'700'000'000'123);
        for (auto &t : *info->mutable_tracks()) {
            t.set_width(640);
            t.set_height(360);
        }
        return r;
    };
    session.receive(update({{"TR_cam", false}}));
    // The real server may report alice's own quality at any moment, so those lines alone are
    // dropped; a quality line for dave would still show up. The participant must be announced
    // before its track.
    QCOMPARE(alice.log.except("quality:alice"), QStringList({"joined:dave", "published:dave:TR_cam"}));
    const auto dave = alice.room->remoteParticipants().front();
    QCOMPARE(dave->kind(), ParticipantKind::Agent);
    QCOMPARE(dave->joinedAt()->toMSecsSinceEpoch(), 1'700'000'000'123);
    const auto cam = dave->publication("TR_cam");
    QVERIFY(cam);
    QCOMPARE(cam->kind(), TrackKind::Video);
    QCOMPARE(cam->source(), TrackSource::Camera);
    QCOMPARE(cam->dimensions(), (VideoDimensions{640, 360}));
    alice.log.lines.clear();

    // The first update mutes TR_cam and adds TR_screen; the second no longer lists TR_cam, which
    // withdraws it. This gives the muted, published and unpublished lines in that order.
    session.receive(update({{"TR_cam", true}, {"TR_screen", false}}));
    session.receive(update({{"TR_screen", false}}));
    QCOMPARE(alice.log.except("quality:alice"),
             QStringList({"muted:dave:1", "published:dave:TR_screen", "unpublished:dave:TR_cam"}));
    alice.log.lines.clear();

    // Only changed speakers arrive; the list is kept loudest first.
    auto speakers = [](std::initializer_list<std::tuple<std::string, float, bool>> list) {
        ::livekit::SignalResponse r;
        for (const auto &[sid, level, active] : list) {
            auto *s = r.mutable_speakers_changed()->add_speakers();
            s->set_sid(sid);
            s->set_level(level);
            s->set_active(active);
        }
        return r;
    };
    // Alice at 0.9 leads dave at 0.4. Dave then rises to 0.95 and moves ahead although alice is
    // not mentioned again, and alice drops out when reported inactive. The unknown PA_nobody is
    // ignored and causes no fourth line.
    session.receive(speakers({{"PA_dave", 0.4f, true}, {aliceSid, 0.9f, true}}));
    session.receive(speakers({{"PA_dave", 0.95f, true}}));
    session.receive(speakers({{aliceSid, 0, false}}));
    session.receive(speakers({{"PA_nobody", 0.5f, true}}));
    QCOMPARE(alice.log.except("quality:alice"),
             QStringList({"speakers:alice,dave", "speakers:dave,alice", "speakers:dave"}));
    QVERIFY(!alice.room->localParticipant().isSpeaking());
    QCOMPARE(alice.room->activeSpeakers().front()->identity(), QStringLiteral("dave"));
    alice.log.lines.clear();

    ::livekit::SignalResponse quality;
    auto *q = quality.mutable_connection_quality()->add_updates();
    q->set_participant_sid("PA_dave");
    q->set_quality(::livekit::EXCELLENT);
    session.receive(quality);
    // The same report again changes nothing, so the log below holds one quality line for dave and
    // not two.
    session.receive(quality);
    ::livekit::SignalResponse recording;
    recording.mutable_room_update()->mutable_room()->set_active_recording(true);
    recording.mutable_room_update()->mutable_room()->set_metadata("recorded lesson");
    session.receive(recording);
    QCOMPARE(alice.log.except("quality:alice"),
             QStringList({QStringLiteral("quality:dave:%1").arg(int(ConnectionQuality::Excellent)), "recording:1"}));
    QVERIFY(alice.room->isRecording());
    QCOMPARE(alice.room->metadata(), QStringLiteral("recorded lesson"));
    // The update set no name in its room, and that must not wipe the name learned at the join.
    QCOMPARE(alice.room->name(), QStringLiteral("lesson"));
    alice.log.lines.clear();

    // A departing participant's tracks go first, and it leaves the speakers.
    session.receive(update({{"TR_screen", false}}, true));
    // The departure message still lists TR_screen, yet the track is unpublished because its owner
    // is gone. "speakers:" with nothing after it is the now empty speaker list.
    QCOMPARE(alice.log.except("quality:alice"), QStringList({"unpublished:dave:TR_screen", "speakers:", "left:dave"}));
    QVERIFY(alice.room->activeSpeakers().empty());
    QVERIFY(alice.room->remoteParticipants().empty());
}

// A server that lists one track sid under two participants: the first keeps it, and the second
// is never told to hold it.
void TstLiveKitClient::trackUnderOneParticipant()
{
    RoomHarness h;
    RoomMember alice;
    QVERIFY(alice.join(h, "alice"));
    auto update = [](const char *sid, const char *identity) {
        ::livekit::SignalResponse r;
        auto *info = r.mutable_update()->add_participants();
        info->set_sid(sid);
        info->set_identity(identity);
        info->set_state(::livekit::ParticipantInfo::ACTIVE);
        auto *t = info->add_tracks();
        t->set_sid("TR_cam");
        t->set_type(::livekit::VIDEO);
        t->set_source(::livekit::CAMERA);
        return r;
    };
    alice.room->session().receive(update("PA_dave", "dave"));
    alice.room->session().receive(update("PA_erin", "erin"));
    // Erin arrives without a published line, though her update listed the same track. Participants
    // keep their order of arrival, so index 0 below is dave and index 1 erin.
    QCOMPARE(alice.log.except("quality:"), QStringList({"joined:dave", "published:dave:TR_cam", "joined:erin"}));
    const auto remotes = alice.room->remoteParticipants();
    QCOMPARE(remotes.size(), size_t(2));
    QVERIFY(remotes[0]->publication("TR_cam"));
    QVERIFY(!remotes[1]->publication("TR_cam"));
}

void TstLiveKitClient::factoryChoice_data()
{
    QTest::addColumn<QString>("env");
    QTest::addColumn<RoomBackend>("backend");
    QTest::addColumn<bool>("loopback");
    // FromAddress leaves the choice open: the environment may ask for loopback, and otherwise a
    // websocket address gives the LiveKit room. A backend named by the caller overrides the
    // environment in both directions.
    QTest::newRow("ws address") << "" << RoomBackend::FromAddress << false;
    QTest::newRow("environment asks for loopback") << "loopback" << RoomBackend::FromAddress << true;
    QTest::newRow("caller asks for loopback") << "" << RoomBackend::Loopback << true;
    QTest::newRow("caller's choice wins") << "loopback" << RoomBackend::LiveKit << false;
}

void TstLiveKitClient::factoryChoice()
{
    QFETCH(QString, env);
    QFETCH(RoomBackend, backend);
    QFETCH(bool, loopback);
    qputenv("TANDRO_ROOM", env.toUtf8());
    // Declared before the room, because a loopback room made below may refer to it and has to be
    // destroyed first.
    LoopbackHub hub;
    const RoomClientHubs hubs{[&hub]() -> LoopbackHub & { return hub; },
                              {&MediaDevices::shared, &AudioDeviceManager::shared}};
    // The room is built but not connected, so nothing needs to answer at this address.
    const auto room = makeRoomClient("wss://media.example:7880", backend, hubs);
    // The variable belongs to the whole process. It is cleared before the checks because a failing
    // check returns at once and would leave it set for later rows.
    qunsetenv("TANDRO_ROOM");
    QVERIFY(room);
    // qobject_cast gives null for any other class, so the pair of checks proves which of the two
    // rooms was made, not just that one was refused.
    QCOMPARE(qobject_cast<LoopbackRoom *>(room.get()) != nullptr, loopback);
    QCOMPARE(qobject_cast<LiveKitRoom *>(room.get()) != nullptr, !loopback);
}

TANDRO_TEST_MAIN_CORE(TstLiveKitClient)
#include "tst_livekit_client.moc"
