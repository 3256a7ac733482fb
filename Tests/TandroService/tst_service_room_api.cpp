// The service's client of the room server's API, against a real tandro-room: listing, updating
// and removing participants, sending as the service, and the refusals it must report as such.

#include "AudioDeviceManager.h"
#include "DemoStart.h"
#include "LkRoom.h"
#include "MediaDevices.h"
#include "OpenRooms.h"
#include "LiveKitRoom.h"
#include "RawHttp.h"
#include "ServiceMeetingJoin.h"
#include "ServiceRoomLink.h"
#include "TandroService.h"
#include "RoomHarness.h"
#include "ServiceDb.h"
#include "ServiceRoomApi.h"
#include "ServiceRoomKeys.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tandro::room::ConnectionState;

namespace {
// Sorted so that a listing can be compared with a fixed list, whatever order the room server
// answers in. Duplicates are kept: someone listed twice gives an extra entry and fails the
// comparison. It does not look at r.ok(), so a test that has to tell a failed call from an empty
// room checks that itself.
QStringList identities(const ServiceRoomApi::Result &r)
{
    QStringList ids;
    for (const QJsonObject &p : r.participants())
        ids << p.value("identity").toString();
    ids.sort();
    return ids;
}
} // namespace

// The class has no fields: a test builds its own harness, databases and service as locals, so
// nothing carries over from one test or data row to the next. Three layers are exercised:
// ServiceRoomApi called directly, the room link that ServiceRoomLink::make builds on it, and a
// running TandroService that uses such a link. What a room client sees arrives later than the call
// that caused it, hence the waits with a time limit.
class TstServiceRoomApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsUpdatesAndRemoves()
    {
        // Declared before the members, so it is destroyed after them and the room server outlives
        // its clients.
        RoomHarness h;
        QCOMPARE(identities(RoomHarness::wait(h.api().listParticipants("lesson"))), QStringList());
        RoomMember alice, bob;
        QVERIFY(alice.join(h, "alice"));
        QVERIFY(bob.join(h, "bob"));
        const auto listed = RoomHarness::wait(h.api().listParticipants("lesson"));
        QVERIFY(listed.ok());
        QCOMPARE(identities(listed), QStringList({"alice", "bob"}));
        // The service itself is no participant.
        QVERIFY(!identities(listed).contains("tandro-service"));

        // The name is given and the last argument left empty, which must leave the metadata alone:
        // the reply below has the new name "Al" beside the "meta of alice" she joined with.
        const auto updated = RoomHarness::wait(h.api().updateParticipant("lesson", "alice", QString("Al"), {}));
        QVERIFY(updated.ok());
        QCOMPARE(updated.body.value("name").toString(), QStringLiteral("Al"));
        QCOMPARE(updated.body.value("metadata").toString(), QStringLiteral("meta of alice"));
        // The reply above tells only that the server took the change. Bob hears of it over his own
        // connection, so this is polled for up to 5 seconds. Alice is the one other participant,
        // so front() is her.
        QTRY_COMPARE_WITH_TIMEOUT(bob.room->remoteParticipants().front()->name(), QStringLiteral("Al"), 5000);

        // An ok reply is not enough here either: bob's client must see itself disconnected, and a
        // fresh listing must hold alice alone.
        QVERIFY(RoomHarness::wait(h.api().removeParticipant("lesson", "bob")).ok());
        QTRY_COMPARE_WITH_TIMEOUT(bob.room->connectionState(), ConnectionState::Disconnected, 5000);
        QCOMPARE(identities(RoomHarness::wait(h.api().listParticipants("lesson"))), QStringList({"alice"}));
    }

    void sendsAsTheService_data()
    {
        // An empty destinations list means the whole room. The reached column names who must get
        // the packet; whoever of alice and bob is not in it must get nothing.
        QTest::addColumn<QStringList>("destinations");
        QTest::addColumn<bool>("reliable");
        QTest::addColumn<QStringList>("reached");
        QTest::newRow("everyone, reliable") << QStringList{} << true << QStringList{"alice", "bob"};
        QTest::newRow("everyone, lossy") << QStringList{} << false << QStringList{"alice", "bob"};
        QTest::newRow("bob only") << QStringList{"bob"} << true << QStringList{"bob"};
    }

    void sendsAsTheService()
    {
        QFETCH(QStringList, destinations);
        QFETCH(bool, reliable);
        QFETCH(QStringList, reached);
        RoomHarness h;
        tandro::livekit::LkRoom alice, bob;
        QHash<QString, QStringList> got;
        for (auto [room, id] : {std::pair{&alice, QString("alice")}, std::pair{&bob, QString("bob")}}) {
            // Connected before connectTo, so no packet can arrive ahead of its handler. The
            // captured id tells whose list the packet goes in.
            QObject::connect(
                room, &tandro::livekit::LkRoom::dataReceived, room,
                [&got, id](const QString &from, const QString &topic, const QByteArray &payload, bool viaReliable) {
                    // Flattens a packet to sender, topic, payload and channel, so one string
                    // comparison covers all four. A reliable packet sent by the service reads
                    // "|notice|bell|1", a lossy one "|notice|bell|0"; the empty start is the
                    // missing sender.
                    got[id]
                        << QStringLiteral("%1|%2|%3|%4").arg(from, topic, QString::fromUtf8(payload)).arg(viaReliable);
                });
            // The spy has to exist before connectTo, or a quick join could go unseen. Waiting
            // inside the loop means both are in the room before anything is sent.
            QSignalSpy joined(room, &tandro::livekit::LkRoom::joined);
            room->connectTo(h.server().url(), h.token(id));
            QVERIFY(joined.wait(15000));
        }
        const auto sent = RoomHarness::wait(h.api().sendData("lesson", "bell", "notice", destinations, reliable));
        QVERIFY(sent.ok());
        // No sender, the topic kept, on the channel asked for.
        const QString expected = QStringLiteral("|notice|bell|%1").arg(reliable);
        // Compared with a list of exactly one entry, so a packet delivered twice fails just as a
        // missing one does.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(reached.begin(), reached.end(),
                                             [&](const QString &id) { return got[id] == QStringList{expected}; }),
                                 10000);
        // Gives a stray packet time to arrive. Without the pause, an empty list for someone
        // outside destinations could just mean that it was looked at too early.
        QTest::qWait(200);
        for (const QString id : {"alice", "bob"})
            if (!reached.contains(id))
                QCOMPARE(got[id], QStringList());
    }

    // Lines the service passes on one after another reach a participant in that order, to the
    // whole room and to some seats alike, though the room server's API answers calls side by side.
    void theLinkKeepsTheOrderOfPackets()
    {
        RoomHarness h;
        // Built on the harness's own API client, so h must outlive the link.
        const ServiceMeetingJoin::RoomLink link = ServiceRoomLink::make(h.server().url().toString(), &h.api());
        tandro::livekit::LkRoom bob;
        QStringList got;
        QObject::connect(&bob, &tandro::livekit::LkRoom::dataReceived, &bob,
                         [&got](const QString &, const QString &, const QByteArray &payload, bool) {
                             got << QString::fromUtf8(payload).section(u' ', 0, 1);
                         });
        QSignalSpy joined(&bob, &tandro::livekit::LkRoom::joined);
        bob.connectTo(h.server().url(), h.token("bob"));
        QVERIFY(joined.wait(15000));
        QStringList sent;
        // Mixes length and kind of call. Even lines carry 6000 characters of filler and odd ones a
        // single character; multiples of 3 go to bob by name and the others to the whole room. So
        // 0 is long and addressed, 1 short to the room, 2 long to the room, 3 short and addressed.
        // Sending these without a wait between them gives a later call the chance to overtake an
        // earlier one.
        for (int i = 0; i < 40; ++i) {
            // Long and short lines: a short one answered sooner must still wait its turn.
            const QString line = QStringLiteral("line %1 ").arg(i) + QString(i % 2 ? 1 : 6000, u'x');
            sent << line.section(u' ', 0, 1);
            if (i % 3)
                link.sendData(QString(), QStringLiteral("lesson"), line.toUtf8(), QStringLiteral("chat"));
            else
                link.sendDataTo(QString(), QStringLiteral("lesson"), line.toUtf8(), QStringLiteral("chat"), {"bob"});
        }
        // Waits for the count first and compares the order afterwards, so a lost line shows as a
        // timeout and a swapped one as a difference between the lists.
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), sent.size(), 20000);
        QCOMPARE(got, sent);
    }

    // The link's recording marks the room recorded for whoever is in it. Asked in a burst, each
    // ask waits for the one before: one recorder runs, and one stop ends it.
    void theLinkMarksTheRoomRecorded()
    {
        RoomHarness h;
        const ServiceMeetingJoin::RoomLink link = ServiceRoomLink::make(h.server().url().toString(), &h.api());
        RoomMember alice;
        QVERIFY(alice.join(h, "alice"));
        QVERIFY(!alice.room->isRecording());
        // The test takes no result from record(), so the effect is read from alice's client, which
        // learns from the room server whether the room is being recorded.
        link.record(QString(), QStringLiteral("lesson"), true);
        QTRY_VERIFY_WITH_TIMEOUT(alice.room->isRecording(), 10000);
        link.record(QString(), QStringLiteral("lesson"), false);
        QTRY_VERIFY_WITH_TIMEOUT(!alice.room->isRecording(), 10000);

        // The burst ends with recording on. The second true comes while recording has already been
        // asked for, and must not start another recorder: the single stop below would then leave
        // one running, and alice would go on seeing the room as recorded.
        for (const bool on : {true, true, false, true})
            link.record(QString(), QStringLiteral("lesson"), on);
        QTRY_VERIFY_WITH_TIMEOUT(alice.room->isRecording(), 10000);
        link.record(QString(), QStringLiteral("lesson"), false);
        QTRY_VERIFY_WITH_TIMEOUT(!alice.room->isRecording(), 10000);
    }

    // A question still under way when the service's client of the room server goes (the service
    // shutting down mid-meeting) is dropped: its answer never comes and nothing runs on the client.
    void aQuestionUnderWayWhenTheClientGoes()
    {
        RoomHarness h;
        // A client of the test's own, not h.api(), so that it can be destroyed while the room
        // server is still up and able to answer.
        auto api = std::make_unique<ServiceRoomApi>(h.server().url(), h.keys());
        const ServiceMeetingJoin::RoomLink link = ServiceRoomLink::make(h.server().url().toString(), api.get());
        int answers = 0;
        // Two questions are left open, one through the link with a callback and one asked of the
        // client directly with a future. The test does not wait between asking and api.reset(), so
        // both are still under way when the client goes.
        link.present(QString(), QStringLiteral("lesson"), [&](const std::optional<QStringList> &) { ++answers; });
        QFuture<ServiceRoomApi::Result> asked = api->listParticipants(QStringLiteral("lesson"));
        api.reset();
        // The future ends as cancelled, so code waiting on it is released instead of waiting for a
        // reply that no longer has a receiver.
        QVERIFY(asked.isCanceled());
        // Leaves time for a late reply to turn up; the count is worth checking only after that.
        QTest::qWait(200);
        QCOMPARE(answers, 0);
    }

    // The running service's room link: the host's list shows only who is in the room now.
    void theParticipantListShowsWhoIsInTheRoom()
    {
        RoomHarness h;
        // Declared after the harness and so destroyed first: the link it is given below points at
        // the harness's API client.
        TandroService service;
        QString error;
        QVERIFY2(startDemo(service, &error, openRooms), qPrintable(error));
        ServiceMeetingJoin::setRoomLink(service, ServiceRoomLink::make(h.server().url().toString(), &h.api()));
        const QString meeting = QStringLiteral("4817302956");
        const QString teacher = RawHttp::json(service.port(), "POST", "/v1/auth/login",
                                              {{"email", "teacher@northfield.test"}, {"password", "teacher-demo-2026"}})
                                    .json()
                                    .value("accessToken")
                                    .toString();
        // Takes a seat over HTTP and returns the identity the service gave it. The token is a JWT,
        // three parts joined by dots; the middle one is base64url JSON, and its "sub" is the
        // identity. The signature is not checked here. If the request fails, the result is an
        // empty string, which the check after the three calls catches.
        auto seat = [&](const QByteArray &path, const QJsonObject &body, const QString &token) {
            const QString jwt = RawHttp::json(service.port(), "POST", path, body, token).json().value("token").toString();
            return QJsonDocument::fromJson(
                       QByteArray::fromBase64(jwt.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding))
                .object()
                .value("sub")
                .toString();
        };
        const QString host = seat("/v1/meetings/" + meeting.toUtf8() + "/host-token", {}, teacher);
        const QString stays = seat("/v1/meetings/" + meeting.toUtf8() + "/join", {{"name", "Ada"}}, {});
        const QString leaves = seat("/v1/meetings/" + meeting.toUtf8() + "/join", {{"name", "Bo"}}, {});
        QVERIFY(!host.isEmpty() && !stays.isEmpty() && !leaves.isEmpty());
        RoomMember hostIn, ada, bo;
        // The clients enter with the harness's grants but under the identities the service handed
        // out, in a room named after the meeting. The service can match its seats to the people in
        // the room only because the two agree.
        for (auto [member, identity] : {std::pair{&hostIn, host}, {&ada, stays}, {&bo, leaves}})
            QVERIFY(QCoro::waitFor(member->room->connect(h.server().url().toString(), h.token(identity, meeting))));
        QCoro::waitFor(bo.room->disconnect());
        // Waits until the room server itself counts two. Asked sooner, the service could rightly
        // still be told that Bo is there.
        QTRY_COMPARE_WITH_TIMEOUT(identities(RoomHarness::wait(h.api().listParticipants(meeting))).size(), 2, 5000);

        RawHttp http(service.port());
        QVERIFY(http.connect());
        http.send("GET /v1/meetings/" + meeting.toUtf8() + "/host/participants HTTP/1.1\r\nAuthorization: Bearer " +
                  teacher.toUtf8() + "\r\n\r\n");
        const RawHttp::Answer list = http.read(10000);
        QCOMPARE(list.status, 200);
        QStringList listed;
        for (const QJsonValue &v : QJsonDocument::fromJson(list.body).array())
            listed << v.toObject().value("identity").toString();
        listed.sort();
        // The service makes up the identities, so their order is not known beforehand and both
        // lists are sorted before comparing.
        QStringList expected{host, stays};
        expected.sort();
        QCOMPARE(listed, expected);
    }

    // The room server is down while the host removes a guest, ends one meeting and deletes
    // another, and the service restarts before it is back: the room server, back up, asks the
    // service for what it missed before it admits anyone, so the old grants open nothing from
    // the first try, while a guest who was not removed still joins.
    void removalsWaitForTheRoomServer()
    {
        RoomHarness h;
        QTemporaryDir dir;
        // A database on disk, because the service is destroyed halfway and opened again from this
        // file: what it still has to tell the room server must survive there.
        const QString file = dir.filePath(QStringLiteral("service.sqlite"));
        auto service = std::make_unique<TandroService>();
        QString error;
        QVERIFY2(service->open(file, &error) && service->seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), &error) &&
                     openRooms(*service) && service->listen() != 0,
                 qPrintable(error));
        ServiceMeetingJoin::setRoomLink(*service, ServiceRoomLink::make(h.server().url().toString(), &h.api()));
        // Good only until service.reset(). The restarted service listens anew, so the room server
        // is later given service->port() and not this value.
        const int port = service->port();
        const QString teacher = RawHttp::json(port, "POST", "/v1/auth/login",
                                              {{"email", "teacher@northfield.test"}, {"password", "teacher-demo-2026"}})
                                    .json()
                                    .value("accessToken")
                                    .toString();
        // Schedules a meeting an hour ahead and returns its id, or an empty string if the request
        // failed.
        auto made = [&] {
            return RawHttp::json(port, "POST", "/v1/meetings/schedule",
                                 {{"scheduledAt", QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate)},
                                  {"durationMin", 30}},
                                 teacher)
                .json()
                .value("meetingId")
                .toString();
        };
        const QString kept = QStringLiteral("4817302956");
        const QString ended = made();
        const QString deleted = made();
        QVERIFY(!ended.isEmpty() && !deleted.isEmpty());
        auto guest = [&](const QString &meeting, const QString &name) {
            return tokenSubject(
                RawHttp::json(port, "POST", "/v1/meetings/" + meeting.toUtf8() + "/join", {{"name", name}}, {})
                    .json()
                    .value("token")
                    .toString());
        };
        for (const QString &meeting : {kept, ended})
            QCOMPARE(
                RawHttp::json(port, "POST", "/v1/meetings/" + meeting.toUtf8() + "/host-token", {}, teacher).status,
                200);
        const QString ada = guest(kept, QStringLiteral("Ada"));
        const QString bo = guest(kept, QStringLiteral("Bo"));
        const QString cy = guest(ended, QStringLiteral("Cy"));
        const QString dee = guest(deleted, QStringLiteral("Dee"));
        QVERIFY(!ada.isEmpty() && !bo.isEmpty() && !cy.isEmpty() && !dee.isEmpty());
        // The grants they hold, from before the removals.
        const QList<std::pair<QString, QString>> removed{
            {ada, h.token(ada, kept)}, {cy, h.token(cy, ended)}, {dee, h.token(dee, deleted)}};
        // Bo's grant is for the same meeting as Ada's and just as old. That it still works at the
        // end shows that removing one guest does not shut out the others.
        const QString boGrant = h.token(bo, kept);

        // Stopped before the removals, so none of them can reach the room server as it happens.
        // The service must still report success to the host for all three.
        h.server().stop();
        QCOMPARE(RawHttp::json(port, "POST",
                               "/v1/meetings/" + kept.toUtf8() + "/host/participants/" + ada.toUtf8() + "/remove", {},
                               teacher)
                     .status,
                 200);
        QCOMPARE(RawHttp::json(port, "POST", "/v1/meetings/" + ended.toUtf8() + "/host/end", {}, teacher).status, 200);
        QCOMPARE(RawHttp::request(port, "DELETE", "/v1/meetings/" + deleted.toUtf8() + "?series=all",
                                  "Authorization: Bearer " + teacher.toUtf8() + "\r\n")
                     .status,
                 204);
        // The old service is gone before the new one opens the same file. It is not seeded again:
        // the meetings and the waiting removals come from the database.
        service.reset();
        service = std::make_unique<TandroService>();
        QVERIFY2(service->open(file, &error) && service->listen() != 0, qPrintable(error));
        ServiceMeetingJoin::setRoomLink(*service, ServiceRoomLink::make(h.server().url().toString(), &h.api()));
        // Added before resume(), since a process gets its arguments when it starts. This address
        // is where the room server asks for what it missed.
        h.server().addArgs(
            {QStringLiteral("--service-url"), QStringLiteral("http://127.0.0.1:%1").arg(service->port())});
        QVERIFY2(h.server().resume(), qPrintable(h.server().log()));

        // Empty once in, else why not.
        auto joins = [&](const QString &grant) {
            // A new client for each grant, so no state from a refused try reaches the next.
            tandro::room::LiveKitRoom room{
                {&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
            tandro::room::RoomOptions options;
            options.singlePeerConnection = true;
            const auto in = QCoro::waitFor(room.connect(h.server().url().toString(), grant, options));
            if (!in)
                return QStringLiteral("%1 %2").arg(in.error().code()).arg(in.error().message);
            QCoro::waitFor(room.disconnect());
            return QString();
        };
        // There is no retry: a room server that admitted people before asking the service would
        // let the first grant in. joins() then returns an empty string, which lacks the expected
        // words and fails the check.
        QString why;
        for (const auto &[identity, grant] : removed)
            QVERIFY2((why = joins(grant)).contains(QLatin1String("token was revoked")),
                     qPrintable(identity + QStringLiteral(": ") + why + QStringLiteral("\n") + h.server().log()));
        QVERIFY2((why = joins(boGrant)).isEmpty(), qPrintable(why));
    }

    // What waits in the outbox goes only to the room server, which proves itself with the
    // secret of the room keys over the present time; a proof of other keys, an old one or none
    // is refused.
    void onlyTheRoomServerReadsTheOutbox_data()
    {
        // The proof column picks a branch of the chain that builds the header. "none" has no
        // branch, so its header stays empty and the request goes out without an Authorization
        // line.
        QTest::addColumn<QString>("proof");
        QTest::addColumn<int>("status");
        QTest::newRow("the room server's") << "good" << 200;
        QTest::newRow("none") << "none" << 401;
        QTest::newRow("a bearer token") << "bearer" << 401;
        QTest::newRow("other keys") << "other keys" << 401;
        QTest::newRow("two minutes old") << "old" << 401;
        QTest::newRow("its time changed") << "changed time" << 401;
        QTest::newRow("no time") << "no time" << 401;
    }
    void onlyTheRoomServerReadsTheOutbox()
    {
        QFETCH(QString, proof);
        QFETCH(int, status);
        QTemporaryDir dir;
        // Two databases give two independent sets of keys: one for the service's link, the other
        // for a proof that is well formed but made with the wrong secret.
        ServiceDb keysDb;
        QVERIFY(keysDb.open(dir.filePath("keys.sqlite")));
        const auto keys = ServiceRoomKeys::ensure(keysDb);
        ServiceDb otherDb;
        QVERIFY(otherDb.open(dir.filePath("other.sqlite")));
        const auto other = ServiceRoomKeys::ensure(otherDb);
        // The secrets, as the room server reads them from the file the service writes.
        auto secretOf = [&](const ServiceRoomKeys &k, const QString &name) {
            const QString file = dir.filePath(name);
            k.writeFile(file);
            QFile f(file);
            return f.open(QIODevice::ReadOnly)
                       ? QJsonDocument::fromJson(f.readAll()).object().value("secret").toString().toUtf8()
                       : QByteArray();
        };
        // No room server runs in this test. The client is there to bring the keys to the service
        // by way of the link; its address is never needed for a reply.
        ServiceRoomApi api(QUrl("ws://127.0.0.1:1"), *keys);
        TandroService service;
        QString error;
        QVERIFY2(service.open(dir.filePath("service.sqlite"), &error) &&
                     service.seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), &error) && service.listen() != 0,
                 qPrintable(error));
        ServiceMeetingJoin::setRoomLink(service, ServiceRoomLink::make(QStringLiteral("ws://127.0.0.1:1"), &api));
        // Queued directly, without removing anyone through the API. The first row is about one
        // participant; the second has an empty identity, which the reply must give as null.
        QVERIFY(service.db().exec("INSERT INTO room_revocations (room, identity, queuedAt) VALUES ('4817302956', "
                                  "'p-gone', 1700000000000), ('4817302957', '', 1700000001000)"));

        // Read once, so that the altered times below differ from the signed one by exactly the
        // intended amount.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Builds "time.mac". The mac is an HMAC-SHA256 over a fixed text followed by the same
        // time, in base64url without padding. For 1700000000 the signed text is "tandro-room
        // revocations 1700000000", so the time sent in clear cannot be altered without breaking
        // the mac.
        auto sign = [](const QByteArray &secret, qint64 at) {
            return QByteArray::number(at) + '.' +
                   QMessageAuthenticationCode::hash("tandro-room revocations " + QByteArray::number(at), secret,
                                                    QCryptographicHash::Sha256)
                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        const QByteArray secret = secretOf(*keys, "keys.json");
        // In the "changed time" case, mid() cuts the digits off a valid proof and now + 1 is put
        // in front: 1700000001 followed by the mac for 1700000000. "no time" keeps just the dot
        // and the mac. "old" is signed correctly, so its age alone must get it refused.
        QByteArray header;
        if (proof == "good")
            header = "TandroRoom " + sign(secret, now);
        else if (proof == "bearer")
            header = "Bearer " + sign(secret, now);
        else if (proof == "other keys")
            header = "TandroRoom " + sign(secretOf(*other, "other.json"), now);
        else if (proof == "old")
            header = "TandroRoom " + sign(secret, now - 120);
        else if (proof == "changed time")
            header =
                "TandroRoom " + QByteArray::number(now + 1) + sign(secret, now).mid(QByteArray::number(now).size());
        else if (proof == "no time")
            header = "TandroRoom " + sign(secret, now).mid(QByteArray::number(now).size());
        const RawHttp::Answer a =
            RawHttp::request(service.port(), "GET", "/v1/room/revocations",
                             header.isEmpty() ? QByteArray() : "Authorization: " + header + "\r\n");
        QCOMPARE(a.status, status);
        // The comparison is sensitive to order: the entry queued earlier comes first, and the
        // times come back as they were stored.
        if (status == 200)
            QCOMPARE(a.json().value("revocations").toArray(),
                     (QJsonArray{QJsonArray{"4817302956", "p-gone", qint64(1700000000000)},
                                 QJsonArray{"4817302957", QJsonValue(), qint64(1700000001000)}}));
    }

    void refusals_data()
    {
        // Status 0 stands for no HTTP answer at all. There is no code to report then, so the test
        // asks for a message instead.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown participant") << "remove nobody" << 404 << "not_found";
        QTest::newRow("unknown track") << "mute" << 404 << "not_found";
        QTest::newRow("other keys") << "other keys" << 401 << "unauthenticated";
        QTest::newRow("no room") << "empty room" << 403 << "permission_denied";
        QTest::newRow("no server") << "no server" << 0 << "";
    }

    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(int, status);
        QFETCH(QString, code);
        RoomHarness h;
        // With alice in the room, the two 404 rows can only be about the unknown identity and the
        // unknown track, not about a room that does not exist.
        RoomMember alice;
        QVERIFY(alice.join(h, "alice"));
        QTemporaryDir dir;
        ServiceDb otherDb;
        QVERIFY(otherDb.open(dir.filePath("other.sqlite")));
        // Reaches the right room server but signs with keys from another database, so the refusal
        // is about the keys alone.
        ServiceRoomApi otherKeys(h.server().url(), *ServiceRoomKeys::ensure(otherDb));
        // The same host with the port changed to 1, where no room server listens, so the
        // connection itself fails.
        QUrl dead = h.server().url();
        dead.setPort(1);
        ServiceRoomApi noServer(dead, h.keys());

        ServiceRoomApi::Result r;
        if (what == "remove nobody")
            r = RoomHarness::wait(h.api().removeParticipant("lesson", "nobody"));
        else if (what == "mute")
            r = RoomHarness::wait(h.api().mutePublishedTrack("lesson", "alice", "TR_none", true));
        else if (what == "other keys")
            r = RoomHarness::wait(otherKeys.sendData("lesson", "x"));
        else if (what == "empty room")
            r = RoomHarness::wait(h.api().sendData("", "x"));
        else
            r = RoomHarness::wait(noServer.listParticipants("lesson"));
        QVERIFY(!r.ok());
        QCOMPARE(r.status, status);
        QCOMPARE(r.code, code);
        if (status == 0)
            QVERIFY(!r.message.isEmpty());
        // A refused call must have no side effect: alice is still connected after it.
        QCOMPARE(alice.room->connectionState(), ConnectionState::Connected);
    }
};

TANDRO_TEST_MAIN_CORE(TstServiceRoomApi)
#include "tst_service_room_api.moc"
