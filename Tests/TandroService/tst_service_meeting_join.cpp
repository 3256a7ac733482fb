// Joining a meeting against hostile use: what a grant may do and when it was issued, passcode
// guesses, who may manage a meeting, what removing, locking, ending and deleting take back, and
// one seat per device of the host.
#include "DemoService.h"
#include "OpenRooms.h"
#include "RawHttp.h"
#include "ServiceMeetingJoin.h"
#include "ServiceMeetings.h"
#include "ServiceWebSettings.h"
#include "TandroService.h"
#include "TestEnv.h"
#include "ThrottleSteps.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <QUrl>

namespace {

// Tests reach this meeting with the host already in: init() takes the teacher's host token for it,
// so a join here is not held back by a missing host unless the test sends the host away again.
const QString kMeeting = QStringLiteral("4817302956");   // the teacher's, no passcode
// Nothing in init() starts this one. That makes it the meeting for tests of what happens before
// the host arrives, and the one to delete, since deletion needs a meeting with a time.
const QString kScheduled = QStringLiteral("2650813947"); // the teacher's, with a time
// The teacher's token is not used to host this meeting. The one test that needs its link logs in
// as the owner and asks for the host token with that login.
const QString kWithPasscode = QStringLiteral("7290461385");
const QString kPasscode = QStringLiteral("brief.2026");

// Reads the claims in the middle part of a token without checking its signature. Text without a
// dot, or a part that is not JSON, gives an empty object, so a claim read from it falls back to
// its default. Check that some claim is present before relying on one being absent.
QJsonObject claimsOf(const QString &jwt)
{
    // A JWT is header.payload.signature, so index 1 is the payload. value(1) yields an empty
    // string where there is no second part, while operator[] would run past the end of the list.
    const QStringList parts = jwt.split(u'.');
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts.value(1).toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

// A second academy that the teacher also belongs to, with an owner of its own.
bool addSecondAcademy(ServiceDb &db)
{
    // The three inserts run in order and stop at the first that fails, because && does not
    // evaluate what follows a false. The new owner is given no password here, so tests open its
    // session with createSession() and not through login().
    return db.exec(QStringLiteral("INSERT INTO orgs (id, name) VALUES ('org-second', 'Second')")) &&
           db.exec(QStringLiteral("INSERT INTO users (id, email, name, activeOrg) VALUES ('u-owner2', "
                                  "'owner@second.test', 'Other Owner', 'org-second')")) &&
           db.exec(QStringLiteral("INSERT INTO memberships (userId, orgId, role) VALUES ('u-owner2', "
                                  "'org-second', 'OWNER'), ('u-teacher1', 'org-second', 'TEACHER')"));
}

} // namespace

// QTest runs init() and cleanup() around each data row as well as each plain test, so rows share
// no service, meetings, seats or spent allowances. The object itself lives for the whole run,
// though: a member that init() does not set again keeps what the last test left in it.
class TestServiceMeetingJoin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // The service reads its time from here, so time stands still until a test moves it and no
    // allowance comes back by itself during a long loop. init() does not set it back, so advances
    // add up over the run: two of a day and a second each, and some minutes. Keep them small
    // enough that the dates tests schedule stay in the future.
    QDateTime m_now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    // Filled by the room link that init() installs, in the order of the calls, so a test can
    // compare the whole list and notice an extra removal as well as a lacking one.
    QStringList removed; // "room identity"
    QStringList closed;  // rooms
    // One call of sendDataTo as the service made it. The seats are kept beside the payload because
    // tests check who was told as well as what was said.
    struct Told
    {
        QString room;
        QByteArray payload;
        QStringList to;
    };
    QList<Told> told; // data sent to some seats
    QString teacher;
    QString student;

    // Asked of the service at each call and not stored, because every test starts a service of its
    // own.
    quint16 port() const { return s->port(); }

    QString login(const QString &email, const QString &password) { return loginToken(port(), email, password); }

    // All requests go over a real socket, so status codes, headers and the caller's address are
    // those a client would meet. The addresses used for from are loopback ones, which lets one
    // machine play hundreds of callers to the limits kept per address.
    RawHttp::Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                         const QString &token = {}, const QHostAddress &from = {})
    {
        return RawHttp::json(port(), method, path.toUtf8(), body, token, from);
    }

    // Besides returning a grant, this starts the meeting: a place that waits with host_not_started
    // moves on after this call. The teacher's login is built in, so it suits the teacher's
    // meetings only.
    RawHttp::Answer hostToken(const QString &meetingId, const QJsonObject &body = {})
    {
        return call("POST", QStringLiteral("/v1/meetings/%1/host-token").arg(meetingId), body, teacher);
    }

    // An empty token makes the caller a guest, and the student's or teacher's login makes it a
    // member or the host. Several tests make the same call both ways from one address to show that
    // a limit holds guests and not members.
    RawHttp::Answer join(const QString &meetingId, const QJsonObject &body, const QString &token = {},
                         const QHostAddress &from = {})
    {
        return call("POST", QStringLiteral("/v1/meetings/%1/join").arg(meetingId), body, token, from);
    }

    // Bound to kMeeting and to the teacher. Tests that act on another meeting, or as someone who
    // is not its host, build the path themselves and use call().
    RawHttp::Answer host(const QString &tool, const QJsonObject &body = {})
    {
        return call("POST", QStringLiteral("/v1/meetings/%1/host/%2").arg(kMeeting, tool), body, teacher);
    }

    // QCOMPARE returns from the function it stands in, so on a failure this helper ends early
    // while the calling test goes on. The test is still marked as failed, and the first message is
    // the one to read.
    void turnWaitingRoom(bool on)
    {
        QCOMPARE(host(QStringLiteral("security"), {{QStringLiteral("waitingRoom"), on}}).status, 200);
    }

private slots:
    // Brings up a service with demo data, a recording room link, two logged-in users and one
    // running meeting. A failed check here makes QTest skip the test function, so no test runs on
    // a half-built service.
    void init()
    {
        s = std::make_unique<TandroService>();
        // Set before startDemo(), so the demo data and the first logins are made by the test's
        // clock. The lambda reads m_now at each call, which is why a test can simply assign to
        // m_now later without telling the service.
        s->setClock([this] { return m_now; });
        QString error;
        QVERIFY2(startDemo(*s, &error, openRooms), qPrintable(error));
        // The test object outlives each service, so the records of the last test have to be
        // emptied here, or their leftovers would fail the exact list comparisons in the next.
        removed.clear();
        closed.clear();
        // Takes the place of a room server. The callbacks write down what the service asks for and
        // do nothing else, so tests can check the calls without any room existing.
        ServiceMeetingJoin::RoomLink link;
        link.removeParticipant = [this](const QString &, const QString &room, const QString &id) {
            removed.append(room + u' ' + id);
        };
        link.closeRoom = [this](const QString &, const QString &room) { closed.append(room); };
        told.clear();
        link.sendDataTo = [this](const QString &, const QString &room, const QByteArray &payload, const QString &,
                                 const QStringList &to) { told.append({room, payload, to}); };
        // Has to come before the host token at the end, the first step that puts anyone into a
        // meeting, so that no call about a room goes past the recorder.
        ServiceMeetingJoin::setRoomLink(*s, link);
        // Both logins go through the service's own login route. An empty token would turn later
        // calls into guest calls and give misleading results, so the next check stops the test at
        // once.
        teacher = login(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        student = login(QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026"));
        QVERIFY(!teacher.isEmpty() && !student.isEmpty());
        // Starts kMeeting and gives the teacher a seat in it. Without this a join could be told to
        // wait for the host, and tests that expect a token at once would fail for a reason that
        // has nothing to do with them.
        QCOMPARE(hostToken(kMeeting).status, 200);
    }
    // Runs after a failed test too. The old service is gone before init() builds the next, so the
    // two never exist side by side.
    void cleanup() { s.reset(); }

    void grantsAreNoRoomAdminAndSayWhenTheyWereIssued_data()
    {
        QTest::addColumn<bool>("asHost");
        QTest::newRow("host") << true;
        QTest::newRow("guest") << false;
    }

    // One body serves both kinds of grant: the host's comes from the host-token route and the
    // guest's from the join route, and the same claims are then read from either.
    void grantsAreNoRoomAdminAndSayWhenTheyWereIssued()
    {
        QFETCH(bool, asHost);
        const RawHttp::Answer a = asHost ? hostToken(kMeeting) : join(kMeeting, {{QStringLiteral("name"), "Ada"}});
        QCOMPARE(a.status, 200);
        const QJsonObject claims = claimsOf(a.json().value(QStringLiteral("token")).toString());
        const QJsonObject video = claims.value(QStringLiteral("video")).toObject();
        // Proves that the token was really decoded. The check after it would pass on an empty
        // object too, since a claim that is not there reads as false.
        QCOMPARE(video.value(QStringLiteral("room")).toString(), kMeeting);
        QVERIFY(!video.value(QStringLiteral("roomAdmin")).toBool(false));
        // Exact equality works because m_now does not move between the request and this line. A
        // real clock could tick over a second and make the test fail now and then.
        QCOMPARE(claims.value(QStringLiteral("iat")).toInteger(), m_now.toSecsSinceEpoch());
        QCOMPARE(claims.value(QStringLiteral("nbf")).toInteger(), m_now.toSecsSinceEpoch());
    }

    void passcodeGuessesAreThrottled_data()
    {
        // Steps "passcode status [@N]" (from 127.0.0.N), or "+seconds".
        QTest::addColumn<QStringList>("steps");
        // Five wrong passcodes are checked and answered 401; the sixth is turned away with 429
        // unchecked. The right passcode gets 429 as well while the hold lasts, so a guesser learns
        // nothing from it. One second later the right passcode is let in.
        QTest::newRow("five wrong, then every try waits")
            << QStringList{"wrong 401", "wrong 401", "wrong 401", "wrong 401", "wrong 401", "wrong 429",
                           kPasscode + " 429", "+1", kPasscode + " 200"};
        // The hold belongs to the address: the first has spent its five guesses, while the right
        // passcode from the second address is taken at once.
        QTest::newRow("another address is not held up")
            << QStringList{"wrong 401", "wrong 401", "wrong 401", "wrong 401", "wrong 401", "wrong 429",
                           kPasscode + " 200 @2"};
        // After four wrong tries and a right one, five more wrong tries are still checked and the
        // sixth gets 429. Had the count gone on from four, the second of them would already have
        // been the sixth and been refused.
        QTest::newRow("the right passcode clears the address's guesses")
            << QStringList{"wrong 401", "wrong 401", "wrong 401", "wrong 401", kPasscode + " 200", "wrong 401",
                           "wrong 401", "wrong 401", "wrong 401", "wrong 401", "wrong 429"};
    }

    void passcodeGuessesAreThrottled()
    {
        QFETCH(QStringList, steps);
        // The helper walks through the steps; this lambda only turns one step into a join.
        // words[0] is the passcode and from is the address the step names.
        runThrottleSteps(steps, m_now, {QLatin1String("Too many wrong passcodes."), QStringLiteral("token")},
                         [this](const QStringList &words, const QHostAddress &from) {
                             return join(kWithPasscode, {{QStringLiteral("passcode"), words[0]}}, {}, from);
                         });
    }

    // Guessers spread over many addresses: the guesses checked stay within the meeting's two
    // rules whatever the number of addresses, while a new address with no wrong passcode of its
    // own gets in until they are spent, and an address that came in before and a signed-in member
    // of the academy get in all along.
    void spreadGuessersAreBoundWhileOthersJoin()
    {
        // Counts the guesses the service really compared with the passcode. A 401 means it was
        // checked and wrong; a 429 means it was refused before that and told the guesser nothing.
        int checked = 0;
        // Any third status would mean that a guess got in or the request broke, so it fails here
        // at once. The comparison adds 1 for a 401 and 0 for a 429.
        auto guess = [&](int a, int b) {
            const RawHttp::Answer r = join(kWithPasscode, {{QStringLiteral("passcode"), QStringLiteral("wrong")}}, {},
                                           QHostAddress(QStringLiteral("127.0.%1.%2").arg(a).arg(b)));
            QVERIFY2(r.status == 401 || r.status == 429, qPrintable(QString::number(r.status)));
            checked += r.status == 401;
        };
        auto rightFrom = [&](const QString &address, const QString &token = {}) {
            return join(kWithPasscode, {{QStringLiteral("passcode"), kPasscode}}, token, QHostAddress(address)).status;
        };
        // Forty addresses, two guesses each: more than the meeting's own rule lets through.
        for (int i = 1; i <= 40; ++i) {
            guess(1, i);
            guess(1, i);
        }
        // Two wrong guesses are well under the five that one address may make. It is refused all
        // the same because the eighty guesses have spent the meeting's shared allowance, and this
        // address has wrong guesses of its own.
        QCOMPARE(rightFrom(QStringLiteral("127.0.1.1")), 429); // a guesser's address is held
        // This success does a second job: it makes the address one that came in before, which the
        // later check from the same address relies on. Do not remove it or move it below the next
        // loop.
        QCOMPARE(rightFrom(QStringLiteral("127.0.9.1")), 200); // a clean one is not
        // Comes from one of the guessing addresses. The student's login is what gets it in, where
        // a guest with the same passcode from such an address is held.
        QCOMPARE(rightFrom(QStringLiteral("127.0.1.2"), student), 200);

        // A hundred more addresses spend what clean addresses may fail too.
        for (int i = 1; i <= 100; ++i)
            guess(2, i);
        // 80 guesses came before and 100 more now, 180 in all, with the clock standing still. At
        // most 30 + 60 = 90 may have been checked. The lower bound after it makes sure that the
        // limit did not simply refuse nearly everything, which would satisfy the upper bound
        // alone.
        QVERIFY2(checked <= 30 + 60, qPrintable(QStringLiteral("%1 guesses checked").arg(checked)));
        QVERIFY(checked >= 60);
        // An address just as clean as the one that got in above is now refused even with the right
        // passcode, because the hundred new addresses have spent the allowance that clean
        // addresses share. The student's login still works from an address equally new.
        QCOMPARE(rightFrom(QStringLiteral("127.0.9.2")), 429);
        QCOMPARE(rightFrom(QStringLiteral("127.0.9.3"), student), 200);
        // The guest who came in from 127.0.9.1 before is not held by guessers on new addresses.
        QCOMPARE(rightFrom(QStringLiteral("127.0.9.1")), 200);

        // Whoever follows the meeting's link comes in from an address new to it all the same:
        // the link carries a key of its own, not the passcode.
        const QString owner = login(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        // Asked with the owner's login, as hostToken() would send the teacher's. Only the joinUrl
        // of the answer is of interest.
        const QString link = call("POST", QStringLiteral("/v1/meetings/%1/host-token").arg(kWithPasscode), {}, owner)
                                 .json()
                                 .value(QStringLiteral("joinUrl"))
                                 .toString();
        // The link carries its key in the query parameter pwd. An answer without a link gives an
        // empty key here, and the size check that follows catches it.
        const QString key = QUrlQuery(QUrl(link).query()).queryItemValue(QStringLiteral("pwd"));
        QVERIFY2(key.size() >= 13 && !key.contains(kPasscode), qPrintable(link));
        // Sends the key in the field pwd, where the other lambdas send passcode. The two are
        // separate ways in, and this one has to work while the allowance for passcode guesses is
        // spent.
        const auto following = [&](const QString &address, const QString &pwd) {
            return join(kWithPasscode, {{QStringLiteral("pwd"), pwd}}, {}, QHostAddress(address)).status;
        };
        // Ten addresses the meeting has not seen all get in, although a new address with the right
        // passcode has just been refused. That is the difference between the link's key and a
        // typed passcode.
        for (int i = 10; i < 20; ++i)
            QCOMPARE(following(QStringLiteral("127.0.9.%1").arg(i), key), 200);
        // Even from a guesser's address; a made-up key of that length is a guess like another.
        QCOMPARE(following(QStringLiteral("127.0.1.1"), key), 200);
        // As long as a real key but with wrong contents. It gets 429 and not 401 because the
        // guesses for new addresses are used up: looking like a key opens no second allowance.
        QCOMPARE(following(QStringLiteral("127.0.9.30"), QString(key.size(), u'A')), 429);
        QCOMPARE(following(QStringLiteral("127.0.9.31"), QString(key.size(), u'A')), 429);
    }

    // A flood of guests from a hundred addresses leaves room for an honest guest and never keeps
    // a member out; the host turns them all away in one call, and a bot turned away stays out
    // whether it comes back with its device id or without one, while a new guest still waits and
    // the member who waited among them may ask again.
    void aFloodOfGuestsNeverKeepsOthersOut()
    {
        turnWaitingRoom(true);
        // The device id goes into the body only when there is one, because an app that sends none
        // is treated differently from one that names itself. The token is empty for guests.
        auto waitFrom = [&](const QString &address, const QString &device = {}, const QString &token = {}) {
            QJsonObject body{{QStringLiteral("name"), QStringLiteral("Guest")}};
            if (!device.isEmpty())
                body.insert(QStringLiteral("deviceId"), device);
            return join(kMeeting, body, token, QHostAddress(address));
        };
        // Each address asks three times, once with a device id and twice without, and is given a
        // place each time: 100 x 3 = 300 places. The later checks need both kinds of bot, those
        // known by device and those known by address alone.
        for (int a = 1; a <= 100; ++a) {
            for (int i = 0; i < 3; ++i)
                QCOMPARE(
                    waitFrom(QStringLiteral("127.0.4.%1").arg(a), i == 0 ? QStringLiteral("bot-%1").arg(a) : QString())
                        .status,
                    200);
        }
        QVERIFY(waitFrom(QStringLiteral("127.0.5.1"), QStringLiteral("honest-1"))
                    .json()
                    .contains(QStringLiteral("waitId")));
        // The student asks from the first bot address on purpose, so that turning the bots away
        // also covers an address that a member uses.
        const RawHttp::Answer member = waitFrom(QStringLiteral("127.0.4.1"), {}, student);
        QCOMPARE(member.status, 200);
        QVERIFY(member.json().contains(QStringLiteral("waitId")));
        // Counts the rows in the host's own list. A body that is not a JSON array counts as 0, so
        // the expected 302 before the clearing and 2 at the end also show that the route answers.
        auto waiting = [&] {
            const RawHttp::Answer list =
                RawHttp::request(port(), "GET", QStringLiteral("/v1/meetings/%1/host/waiting").arg(kMeeting).toUtf8(),
                                 "Authorization: Bearer " + teacher.toUtf8() + "\r\n");
            return QJsonDocument::fromJson(list.body).array().size();
        };
        // 300 bots, one honest guest and the student.
        QCOMPARE(waiting(), 302);
        // Only the host's side clears the room.
        QCOMPARE(
            call("POST", QStringLiteral("/v1/meetings/%1/host/waiting/deny-all").arg(kMeeting), {}, student).status,
            403);
        const RawHttp::Answer cleared = host(QStringLiteral("waiting/deny-all"));
        QCOMPARE(cleared.status, 200);
        QCOMPARE(cleared.json().value(QStringLiteral("denied")).toInt(), 302);
        QCOMPARE(waiting(), 0);
        // Known by its device id although the address is new.
        QCOMPARE(waitFrom(QStringLiteral("127.0.6.1"), QStringLiteral("bot-7")).status, 403);
        // Sends no device id, so its address alone gives it away.
        QCOMPARE(waitFrom(QStringLiteral("127.0.4.9")).status, 403);
        // From the same address that the bots used, the student gets a new place: turning away
        // everyone who waits does not bar a signed-in member.
        QVERIFY(waitFrom(QStringLiteral("127.0.4.1"), {}, student).json().contains(QStringLiteral("waitId")));
        // The guest at this address was turned away with the rest. Another device from there may
        // still wait, so the refusal sticks to an app that names itself and not to its whole
        // address.
        QVERIFY(waitFrom(QStringLiteral("127.0.5.1"), QStringLiteral("honest-2"))
                    .json()
                    .contains(QStringLiteral("waitId")));
        // The student and the new guest. The two refused bots left no place behind.
        QCOMPARE(waiting(), 2);
    }

    // One attacker behind the school's address fills its waiting places with bots, and from
    // eight addresses takes grant after grant; the school's own keep their way in all along: the
    // student who signs in, the guest the host let in before, and, once the host has turned the
    // bots away with Remove all, a new guest from the school. What the bots held stays out.
    void aFloodAtTheSchoolsAddressLeavesItsPeopleTheirWayIn()
    {
        turnWaitingRoom(true);
        const QHostAddress school(QStringLiteral("127.0.7.1"));
        auto waitFrom = [&](const QHostAddress &from, const QString &device, const QString &token = {}) {
            QJsonObject body{{QStringLiteral("name"), QStringLiteral("Guest")}};
            if (!device.isEmpty())
                body.insert(QStringLiteral("deviceId"), device);
            return join(kMeeting, body, token, from);
        };
        auto waits = [](const RawHttp::Answer &a) { return a.json().contains(QStringLiteral("waitId")); };
        // Sends no login: the wait id in the path is all the caller needs to ask after its place.
        // An admitted place is given its token in the answer to this poll.
        auto poll = [&](const RawHttp::Answer &placed) {
            return RawHttp::request(port(), "GET",
                                    QStringLiteral("/v1/meetings/%1/wait/%2")
                                        .arg(kMeeting, placed.json().value(QStringLiteral("waitId")).toString())
                                        .toUtf8());
        };
        // Ann, a guest from the school, was let in earlier in the lesson.
        const RawHttp::Answer ann = waitFrom(school, QStringLiteral("ann-laptop"));
        QVERIFY(waits(ann));
        // Admitting and then polling turns this device into a guest the host let in before. The
        // two later checks for the same device depend on that, so this has to happen before the
        // flood.
        QCOMPARE(host(QStringLiteral("waiting/%1/admit").arg(ann.json().value(QStringLiteral("waitId")).toString()))
                     .status,
                 200);
        QVERIFY(poll(ann).json().contains(QStringLiteral("token")));

        int bots = 0;
        RawHttp::Answer refused;
        // Of sixty bots at one address forty get a place and twenty are refused; refused keeps the
        // last of those answers. The guest admitted just before does not use up one of the forty.
        for (int i = 0; i < 60; ++i) {
            const RawHttp::Answer a = waitFrom(school, QStringLiteral("bot-%1").arg(i));
            if (waits(a))
                ++bots;
            else
                refused = a;
        }
        QCOMPARE(bots, 40);
        QCOMPARE(refused.status, 429);
        // Meanwhile Ann's app drops and comes back, and the student signs in at the school.
        const RawHttp::Answer annBack = waitFrom(school, QStringLiteral("ann-laptop"));
        // The address has its forty waiting already, so a place given here must come from this
        // device having been let in before. The student gets one the same way by being signed in.
        QVERIFY2(waits(annBack), annBack.body.constData());
        QVERIFY(waits(waitFrom(school, QStringLiteral("student-laptop"), student)));

        const RawHttp::Answer cleared = host(QStringLiteral("waiting/deny-all"));
        QCOMPARE(cleared.status, 200);
        // Forty bots, the returning guest and the student. The first admission no longer counts as
        // waiting.
        QCOMPARE(cleared.json().value(QStringLiteral("denied")).toInt(), 42);
        // What the bots held stays out: their apps anywhere, and apps from the school that say
        // nothing of themselves.
        QCOMPARE(waitFrom(QHostAddress(QStringLiteral("127.0.7.2")), QStringLiteral("bot-3")).status, 403);
        // No device id from an address where guests were turned away, so the address decides and
        // the answer is 403. The same address with a device id the service has not turned away is
        // served below.
        QCOMPARE(waitFrom(school, {}).status, 403);
        // The school's people do not: the student, Ann, and a guest new to the meeting.
        const RawHttp::Answer studentAgain = waitFrom(school, QStringLiteral("student-laptop"), student);
        QVERIFY2(waits(studentAgain), studentAgain.body.constData());
        // This device was cleared out with the bots a moment ago, yet it may ask again because the
        // host had admitted it earlier. Bots that were never admitted get 403 after the same
        // clearing.
        QVERIFY(waits(waitFrom(school, QStringLiteral("ann-laptop"))));
        QVERIFY(waits(waitFrom(school, QStringLiteral("new-laptop"))));
        // Having been turned away once must not spoil a later admission: the host admits the
        // student's new place and the poll then gives a token.
        QCOMPARE(host(QStringLiteral("waiting/%1/admit")
                          .arg(studentAgain.json().value(QStringLiteral("waitId")).toString()))
                     .status,
                 200);
        QVERIFY(poll(studentAgain).json().contains(QStringLiteral("token")));

        // Without a waiting room, eight addresses take sixty grants each: each opens the room only
        // while new guests leave seats for the rest, whom no such bound holds.
        turnWaitingRoom(false);
        // Reads the seat limit that the grant itself carries for its room. The value is returned
        // as it is and not as a number, so a grant without a limit can be told apart from one with
        // a limit of 0.
        auto roomCap = [](const RawHttp::Answer &grant) {
            return claimsOf(grant.json().value(QStringLiteral("token")).toString())
                .value(QStringLiteral("roomConfig"))
                .toObject()
                .value(QStringLiteral("maxParticipants"));
        };
        // A set keeps one entry per different limit, so a single comparison at the end covers all
        // the grants.
        QSet<int> botCaps;
        int granted = 0;
        for (int a = 1; a <= 8; ++a) {
            for (int i = 0; i < 60; ++i) {
                const RawHttp::Answer g =
                    waitFrom(QHostAddress(QStringLiteral("127.0.9.%1").arg(a)), QStringLiteral("b%1-%2").arg(a).arg(i));
                QCOMPARE(g.status, 200);
                ++granted;
                botCaps.insert(roomCap(g).toInt());
            }
        }
        // 8 x 60 = 480 grants were made and every one of them carried the limit 250; one grant
        // with another limit, or with none, would have added a second entry to the set.
        QCOMPARE(granted, 480);
        QCOMPARE(botCaps, QSet<int>{250});
        // The student, and the guest the host admitted earlier. Their grants must carry no limit
        // at all, which is what leaves them a seat when newcomers have filled the room up to
        // theirs.
        for (const RawHttp::Answer &g :
             {join(kMeeting, {}, student, school), waitFrom(school, QStringLiteral("ann-laptop"))}) {
            QCOMPARE(g.status, 200);
            QVERIFY2(roomCap(g).isUndefined(), g.body.constData());
        }
    }

    // The meeting's thousand waiting places taken by bots from twenty-five addresses: the next
    // bot hears the waiting room is full, while the school's own are served all the same - the
    // guest the host let in before and the signed-in student get a place, the host's list shows
    // them among the bots, and the student let in gets a seat. The bots' and the honest calls'
    // times are printed side by side.
    void aFullWaitingRoomStillTakesTheSchoolsPeople()
    {
        turnWaitingRoom(true);
        auto waitFrom = [&](const QHostAddress &from, const QString &device, const QString &token = {}) {
            return join(kMeeting, {{QStringLiteral("name"), QStringLiteral("Guest")}, {QStringLiteral("deviceId"), device}},
                        token, from);
        };
        // Gives an empty string when the answer holds no place, so the same lambda serves to test
        // for a place and to build the path of the poll.
        auto waitId = [](const RawHttp::Answer &a) { return a.json().value(QStringLiteral("waitId")).toString(); };
        const QHostAddress school(QStringLiteral("127.0.7.1"));
        const RawHttp::Answer ann = waitFrom(school, QStringLiteral("ann-laptop"));
        QVERIFY(!waitId(ann).isEmpty());
        QCOMPARE(host(QStringLiteral("waiting/%1/admit").arg(waitId(ann))).status, 200);
        const auto seatOf = [&](const RawHttp::Answer &placed) {
            return RawHttp::request(port(), "GET",
                                    QStringLiteral("/v1/meetings/%1/wait/%2").arg(kMeeting, waitId(placed)).toUtf8());
        };
        QVERIFY(seatOf(ann).json().contains(QStringLiteral("token")));

        // Measures real time, which has nothing to do with m_now. The figures are printed and
        // never compared, so a slow machine cannot fail the test.
        QElapsedTimer clock;
        clock.start();
        int bots = 0;
        // 25 x 40 = 1000. Forty is as many as one address is given, so each address is used to its
        // limit and no bot is refused before the meeting itself is full.
        for (int a = 1; a <= 25; ++a) {
            for (int i = 0; i < 40; ++i)
                bots += !waitId(waitFrom(QHostAddress(QStringLiteral("127.0.10.%1").arg(a)), QStringLiteral("b%1-%2").arg(a).arg(i))).isEmpty();
        }
        // Total milliseconds divided by the thousand bots gives the average time of one place.
        const double botMs = double(clock.elapsed()) / 1000;
        QCOMPARE(bots, 1000);
        // Comes from an address with no places of its own, so the refusal must be due to the
        // meeting's thousand and not to the limit per address.
        const RawHttp::Answer more = waitFrom(QHostAddress(QStringLiteral("127.0.10.99")), QStringLiteral("b-more"));
        QCOMPARE(more.status, 429);
        QCOMPARE(more.message(), QStringLiteral("The waiting room is full. Try again later."));

        // restart() returns the time since the last start and begins the next lap at once.
        // Whatever is put between two laps is counted in the later one, so the checks wait until
        // the first two are taken.
        clock.restart();
        const RawHttp::Answer annBack = waitFrom(school, QStringLiteral("ann-laptop"));
        const qint64 annMs = clock.restart();
        const RawHttp::Answer sam = waitFrom(school, QStringLiteral("student-laptop"), student);
        const qint64 samMs = clock.restart();
        QVERIFY2(!waitId(annBack).isEmpty(), annBack.body.constData());
        QVERIFY2(!waitId(sam).isEmpty(), sam.body.constData());
        const RawHttp::Answer list =
            call("GET", QStringLiteral("/v1/meetings/%1/host/waiting").arg(kMeeting), {}, teacher);
        const qint64 listMs = clock.restart();
        QCOMPARE(list.status, 200);
        const QJsonArray rows = QJsonDocument::fromJson(list.body).array();
        // The thousand bots and the two people from the school. The list goes beyond the limit
        // that stopped the last bot, since these two were placed on top of it.
        QCOMPARE(rows.size(), 1002);
        QVERIFY(list.body.contains(waitId(sam).toUtf8()) && list.body.contains(waitId(annBack).toUtf8()));
        QCOMPARE(host(QStringLiteral("waiting/%1/admit").arg(waitId(sam))).status, 200);
        const RawHttp::Answer seat = seatOf(sam);
        // Runs from the end of the list's lap, so this figure covers reading the list and
        // admitting the student as well as the poll that hands out the seat.
        const qint64 seatMs = clock.elapsed();
        QVERIFY2(seat.json().contains(QStringLiteral("token")), seat.body.constData());
        qInfo("a bot's place took %.2f ms on average; with 1,000 waiting: Ann's place %lld ms, the student's %lld ms, "
              "the host's list %lld ms, the student's seat %lld ms",
              botMs, annMs, samMs, listMs, seatMs);
    }

    // One passcode from one address seats a class, not a crowd of bots; one account joins a few
    // times, not endlessly. A guest elsewhere and the host are served all along, and the address
    // gets in again at a person's pace.
    void joinsAreBoundedPerCredential()
    {
        // The clock stands still through both loops, so the counts below are what an address or an
        // account may do at one moment, with nothing earned back in between.
        const QHostAddress bots(QStringLiteral("127.0.8.1"));
        auto guestFrom = [&](const QHostAddress &from) {
            return join(kMeeting, {{QStringLiteral("name"), QStringLiteral("G")}}, {}, from);
        };
        int granted = 0;
        RawHttp::Answer refused;
        // Three hundred tries, of which 120 are granted and 180 refused. refused keeps the last of
        // them for the checks of the message and the header.
        for (int i = 0; i < 300; ++i) {
            const RawHttp::Answer a = guestFrom(bots);
            if (a.status == 200)
                ++granted;
            else
                refused = a;
        }
        QCOMPARE(granted, 120);
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.message(), QStringLiteral("Too many people joined from here at once. Try again in a moment."));
        QVERIFY(refused.header("Retry-After").toInt() > 0);
        QCOMPARE(guestFrom(QHostAddress(QStringLiteral("127.0.8.2"))).status, 200);
        QCOMPARE(hostToken(kMeeting).status, 200);
        int mine = 0;
        // The account is counted apart from the address: these joins come from the address that
        // has just been refused, and thirty of the sixty still succeed.
        for (int i = 0; i < 60; ++i)
            mine += join(kMeeting, {}, student, bots).status == 200;
        QCOMPARE(mine, 30);
        // Half a second earns back one guest grant and not two: the next join is let in and the
        // one straight after it is refused.
        m_now = m_now.addMSecs(500);
        QCOMPARE(guestFrom(bots).status, 200);
        QCOMPARE(guestFrom(bots).status, 429);
    }

    // A school is one address: a class of seven waits for its teacher, four parents wait in four
    // meetings, while one address still cannot fill a meeting's waiting room.
    void aSchoolBehindOneAddressWaits()
    {
        // The two lists run side by side, so index i gives a meeting and its passcode. Index 0 is
        // kMeeting with no passcode; the loop adds three new meetings with the passcodes they were
        // given.
        QStringList meetings{kMeeting};
        QStringList passcodes{QString()};
        for (int i = 0; i < 3; ++i) {
            const RawHttp::Answer made = call("POST", QStringLiteral("/v1/meetings"), {}, teacher);
            QCOMPARE(made.status, 201);
            meetings.append(made.json().value(QStringLiteral("meetingId")).toString());
            passcodes.append(made.json().value(QStringLiteral("passcode")).toString());
            // The host has to be in each new meeting and its waiting room on, so that the parents
            // wait for the waiting room itself.
            QCOMPARE(hostToken(meetings.last()).status, 200);
            QCOMPARE(call("POST", QStringLiteral("/v1/meetings/%1/host/security").arg(meetings.last()),
                          {{QStringLiteral("waitingRoom"), true}}, teacher)
                         .status,
                     200);
        }
        turnWaitingRoom(true);
        const QHostAddress school(QStringLiteral("127.0.0.7"));
        for (int i = 0; i < 7; ++i) {
            const RawHttp::Answer a =
                join(kMeeting, {{QStringLiteral("name"), QStringLiteral("Student %1").arg(i)}}, {}, school);
            QVERIFY2(a.json().contains(QStringLiteral("waitId")), a.body.constData());
        }
        // Starts at 1 because kMeeting already has its seven students. One parent joins each of
        // the three new meetings, all from the same address as the class.
        for (int i = 1; i < 4; ++i) {
            const RawHttp::Answer a = join(meetings[i],
                                           {{QStringLiteral("name"), QStringLiteral("Parent %1").arg(i)},
                                            {QStringLiteral("passcode"), passcodes[i]}},
                                           {}, school);
            QVERIFY2(a.json().contains(QStringLiteral("waitId")), a.body.constData());
        }
        // Begins with the seven students who already hold places. Of the sixty further tries 33
        // succeed, 7 + 33 = 40. The three parents are not in this sum and take nothing from it, so
        // the limit is kept per meeting and address together.
        int waiting = 7;
        for (int i = 0; i < 60; ++i)
            waiting += join(kMeeting, {{QStringLiteral("name"), QStringLiteral("G")}}, {}, school)
                           .json()
                           .contains(QStringLiteral("waitId"));
        QCOMPARE(waiting, 40);
    }

    // A name others see is plain text that cannot pass for someone else: no control characters,
    // direction marks or invisible-only names, never the marks the app gives the host and
    // co-hosts, and a guest under a member's name is shown as a guest.
    void namesCannotPassForSomeoneElse_data()
    {
        // The rows cover three outcomes: a name shown as sent apart from outer spaces, a name with
        // (Guest) added, and a refusal. The honest names at the end guard the other side: the
        // family emoji is held together by zero-width joiners, and Hostetler begins with Host, yet
        // both must pass unmarked.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown"); // the grant's name, or the refusal's message
        QTest::newRow("a name") << QStringLiteral(" Zoë Adeyemi ") << false << 200 << QStringLiteral("Zoë Adeyemi");
        // Letter case and the doubled space do not hide the likeness to the host's name. The text
        // itself is kept as typed and only the mark is added.
        QTest::newRow("the host's name") << QStringLiteral("daniel  okafor") << false << 200
                                         << QStringLiteral("daniel  okafor (Guest)");
        QTest::newRow("a member's name") << QStringLiteral("Sam Rivera") << false << 200
                                         << QStringLiteral("Sam Rivera (Guest)");
        // The same name as in the row before, now from the member's own login, so nothing is
        // added.
        QTest::newRow("the member's own name")
            << QStringLiteral("Sam Rivera") << true << 200 << QStringLiteral("Sam Rivera");
        // U+200B draws nothing, so it is ignored in the comparison with the host's name but left
        // in the name that is shown.
        QTest::newRow("the host's name, a blank hidden in it")
            << QStringLiteral("Daniel\u200b Okafor") << false << 200 << QStringLiteral("Daniel\u200b Okafor (Guest)");
        QTest::newRow("the host's mark, a blank hidden in it")
            << QStringLiteral("Ann (Ho\u200bst)") << false << 400
            << QStringLiteral("The name may not carry (Host) or (Co-host)");
        QTest::newRow("the host's mark") << QStringLiteral("Daniel Okafor (Host)") << false << 400
                                         << QStringLiteral("The name may not carry (Host) or (Co-host)");
        // Signed in on purpose: being a member does not allow the mark, and neither does writing
        // it in small letters.
        QTest::newRow("the co-host's mark") << QStringLiteral("Ann (co-host)") << true << 400
                                            << QStringLiteral("The name may not carry (Host) or (Co-host)");
        QTest::newRow("zero-width only") << QStringLiteral("\u200b\u200c\u2060") << false << 400
                                         << QStringLiteral("The name should not be empty");
        QTest::newRow("direction override")
            << QStringLiteral("Ann\u202e") << false << 400
            << QStringLiteral("The name may not hold marks that change the text's direction");
        // U+2028 is a line separator, which could break a name into two lines, and it is refused
        // with the same message as a control character.
        QTest::newRow("line separator") << QStringLiteral("Ann\u2028Host") << false << 400
                                        << QStringLiteral("The name may not hold control characters or line breaks");
        QTest::newRow("NUL") << QStringLiteral("Ann") + QChar(0) + QStringLiteral("x") << false << 400
                             << QStringLiteral("The name may not hold control characters or line breaks");
        // Look-alikes of other scripts and forms, and characters that draw nothing.
        const QString mark = QStringLiteral("The name may not carry (Host) or (Co-host)");
        const QString empty = QStringLiteral("The name should not be empty");
        // U+041D is the Cyrillic letter that looks like a Latin H. A plain text comparison would
        // see a different word here.
        QTest::newRow("Cyrillic H in the host's mark")
            << QStringLiteral("Daniel Okafor (\u041Dost)") << false << 400 << mark;
        QTest::newRow("full-width brackets") << QStringLiteral("Daniel Okafor \uFF08Host\uFF09") << false << 400 << mark;
        // A look-alike letter in a name is not refused, since names in other scripts are welcome.
        // It only fails to hide the likeness, so the guest's mark is added.
        QTest::newRow("Cyrillic a in the host's name")
            << QStringLiteral("D\u0430niel Okafor") << false << 200 << QStringLiteral("D\u0430niel Okafor (Guest)");
        // U+2800 is a Braille pattern with no dots. It looks like a space but is not one to
        // Unicode, so trimming white space would not remove it.
        QTest::newRow("the host's name and a Braille blank")
            << QStringLiteral("Daniel Okafor\u2800") << false << 200 << QStringLiteral("Daniel Okafor\u2800 (Guest)");
        QTest::newRow("Host alone") << QStringLiteral("Host") << false << 200 << QStringLiteral("Host (Guest)");
        QTest::newRow("a Hangul filler only") << QStringLiteral("\u3164") << false << 400 << empty;
        // Four different characters that draw nothing. Together they must count as an empty name
        // just as one alone does.
        QTest::newRow("Hangul fillers and a Braille blank") << QStringLiteral("\u115F\u1160\uFFA0\u2800") << false << 400 << empty;
        // Honest names in many scripts pass as they are written.
        for (const QString &honest :
             {QStringLiteral("Дмитрий Иванов"), QStringLiteral("فاطمة الزهراء"), QStringLiteral("王小明"),
              QStringLiteral("김민준"), QStringLiteral("Zoë Ångström-Núñez"), QStringLiteral("Mia 🦊🌈"),
              QStringLiteral("👩‍👩‍👧 Family"), QStringLiteral("अनन्या शर्मा"), QStringLiteral("Hostetler")})
            QTest::newRow(qPrintable(QStringLiteral("honest: ") + honest)) << honest << false << 200 << honest;
    }
    void namesCannotPassForSomeoneElse()
    {
        QFETCH(QString, name);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, shown);
        // The shown name is read from the token's name claim, because that is what a grant carries
        // into the room. For refused names the same column holds the message instead.
        const RawHttp::Answer a = join(kMeeting, {{QStringLiteral("name"), name}}, signedIn ? student : QString());
        QCOMPARE(a.status, status);
        if (status == 200)
            QCOMPARE(
                claimsOf(a.json().value(QStringLiteral("token")).toString()).value(QStringLiteral("name")).toString(),
                shown);
        else
            QCOMPARE(a.message(), shown);
    }

    void topicsAreShownAsWritten_data()
    {
        // Both routes that take a topic are given the same rows, so a rule added to one and
        // forgotten in the other shows up as a failed row.
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("status");
        QTest::newRow("a topic") << QStringLiteral("Year 9 maths") << 201;
        // U+202E makes the text after it run from right to left, so this would be read as maths
        // while the stored letters say something else.
        QTest::newRow("direction override") << QStringLiteral("\u202eshtam") << 400;
        QTest::newRow("zero-width only") << QStringLiteral("\u200b\ufeff") << 400;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << 400;
        QTest::newRow("a Hangul filler only") << QStringLiteral("\u3164") << 400;
        QTest::newRow("a Braille blank only") << QStringLiteral("\u2800\u2800") << 400;
        // Text that runs from right to left by nature is welcome; only the marks that override a
        // text's direction are refused.
        QTest::newRow("Arabic") << QStringLiteral("الرياضيات للصف التاسع") << 201;
    }
    void topicsAreShownAsWritten()
    {
        QFETCH(QString, topic);
        QFETCH(int, status);
        QCOMPARE(call("POST", QStringLiteral("/v1/meetings"), {{QStringLiteral("topic"), topic}}, teacher).status,
                 status);
        QCOMPARE(call("POST", QStringLiteral("/v1/meetings/schedule"),
                      {{QStringLiteral("topic"), topic},
                       {QStringLiteral("scheduledAt"), QStringLiteral("2026-03-30T08:00:00Z")},
                       {QStringLiteral("durationMin"), 30}},
                      teacher)
                     .status,
                 status);
    }

    void managementFollowsTheMeetingsOwnAcademy_data()
    {
        // Each row is sent twice, first by the owner of another academy and then by the owner of
        // the meeting's own. Only the second result differs between rows and needs a column; the
        // first is 403 for every row.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("ownStatus"); // for the owner of the meeting's own academy
        const QJsonObject when{{QStringLiteral("scheduledAt"), QStringLiteral("2026-03-09T10:00:00Z")},
                               {QStringLiteral("durationMin"), 30}};
        QTest::newRow("edit") << QByteArray("PATCH") << QStringLiteral("/v1/meetings/") + kScheduled << when << 200;
        QTest::newRow("passcode") << QByteArray("PATCH") << QStringLiteral("/v1/meetings/%1/passcode").arg(kScheduled)
                                  << QJsonObject{{QStringLiteral("passcode"), QStringLiteral("1234")}} << 204;
        QTest::newRow("delete") << QByteArray("DELETE") << QStringLiteral("/v1/meetings/") + kScheduled
                                << QJsonObject() << 204;
    }

    void managementFollowsTheMeetingsOwnAcademy()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, ownStatus);
        // The teacher who hosts the meeting now belongs to both academies. A check that asked
        // whether the caller owns some academy of the host would let the second owner in, and that
        // is the mistake this setup brings out.
        QVERIFY(addSecondAcademy(s->db()));
        // createSession() opens a session without a password, which the second owner does not
        // have.
        const QString other = s->createSession(QStringLiteral("u-owner2"));
        const QString owner = s->createSession(QStringLiteral("u-owner"));

        // The refused call comes first. In the delete row the rightful owner removes the meeting,
        // so in the other order the second owner would be answered for a meeting that is gone.
        QCOMPARE(call(method, path, body, other).status, 403);
        const QString agenda = QStringLiteral("/v1/meetings/agenda?scope=org&from=2020-01-01T00:00:00Z&to=2030-01-01T00:00:00Z");
        const QByteArray seen =
            RawHttp::request(port(), "GET", agenda.toUtf8(), "Authorization: Bearer " + other.toUtf8() + "\r\n").body;
        // Asks for ten years of the second academy's agenda, so the meeting cannot be left out
        // merely because of its date.
        QVERIFY(!seen.contains(kScheduled.toUtf8()));
        // The very same request now succeeds, so the 403 above was about who asked and not about a
        // bad path or body.
        QCOMPARE(call(method, path, body, owner).status, ownStatus);
    }

    void passcodesAreWhatALinkCarries_data()
    {
        // Each passcode is tried on both routes that can set one, changing a meeting's passcode
        // and scheduling a new meeting, so the two cannot drift apart in what they accept.
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<bool>("taken");
        QTest::newRow("letters, digits and marks") << QStringLiteral("Ab9+-./=_~") << true;
        QTest::newRow("a space inside") << QStringLiteral("12 34") << false;
        // The length is given because the text holds a NUL: 1, 2, NUL, 3, 4 makes five units.
        // Without it the string would end at the NUL, and the row would test a plain 12.
        QTest::newRow("a NUL") << QString::fromUtf16(u"12\u000034", 5) << false;
        QTest::newRow("a letter outside ASCII") << QStringLiteral("p\u00e4ss1") << false;
        QTest::newRow("a tab") << QStringLiteral("12\t34") << false;
    }

    void passcodesAreWhatALinkCarries()
    {
        QFETCH(QString, passcode);
        QFETCH(bool, taken);
        const RawHttp::Answer changed = call("PATCH", QStringLiteral("/v1/meetings/%1/passcode").arg(kScheduled),
                                             {{QStringLiteral("passcode"), passcode}}, teacher);
        QCOMPARE(changed.status, taken ? 204 : 400);
        const RawHttp::Answer made =
            call("POST", QStringLiteral("/v1/meetings/schedule"),
                 {{QStringLiteral("scheduledAt"), QStringLiteral("2026-03-09T10:00:00Z")},
                  {QStringLiteral("durationMin"), 30},
                  {QStringLiteral("passcode"), passcode}},
                 teacher);
        QCOMPARE(made.status, taken ? 201 : 400);
        // An accepted passcode must also open the meeting. The most telling row is the one with
        // marks, where a character changed on its way in would still be stored but would no longer
        // match.
        if (taken)
            QCOMPARE(join(kScheduled, {{QStringLiteral("passcode"), passcode}}).status, 200);
    }

    void removingLockingEndingAndDeletingTakeTheSeatBack_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("roomCall"); // what the room server is told; "" for nothing
        QTest::newRow("remove") << QStringLiteral("remove") << QStringLiteral("remove");
        QTest::newRow("lock") << QStringLiteral("lock") << QString();
        QTest::newRow("end") << QStringLiteral("end") << QStringLiteral("close");
        QTest::newRow("delete") << QStringLiteral("delete") << QStringLiteral("close");
    }

    // Follows two people through each action: a student who already has a grant, and a guest whom
    // the host admitted. Neither may get a token afterwards, and the room link must have been told
    // exactly what the row expects.
    void removingLockingEndingAndDeletingTakeTheSeatBack()
    {
        QFETCH(QString, action);
        QFETCH(QString, roomCall);
        // This row is checked from start to end in here, because it needs kScheduled while the
        // rest of the test is built on kMeeting.
        if (action == QLatin1String("delete")) {
            // Only meetings with a time are deleted.
            QCOMPARE(join(kScheduled, {}, student).status, 200);
            QCOMPARE(call("DELETE", QStringLiteral("/v1/meetings/") + kScheduled, {}, teacher).status, 204);
            QCOMPARE(join(kScheduled, {}, student).status, 404);
            QCOMPARE(closed, QStringList{kScheduled});
            return;
        }
        // The sub claim is the seat's identity in the room, the name by which the host's remove
        // call addresses a person.
        auto identityIn = [](const RawHttp::Answer &grant) {
            return claimsOf(grant.json().value(QStringLiteral("token")).toString()).value(QStringLiteral("sub")).toString();
        };
        // The student is in the room; a guest waits and is admitted; then the host acts.
        const RawHttp::Answer in = join(kMeeting, {}, student);
        QCOMPARE(in.status, 200);
        // Turned on only after the student has joined, so that the student is in the room while
        // the guest who comes next has to wait.
        turnWaitingRoom(true);
        const QString waitId = join(kMeeting, {{QStringLiteral("name"), "Ada"}}).json().value("waitId").toString();
        QVERIFY(!waitId.isEmpty());
        QCOMPARE(host(QStringLiteral("waiting/%1/admit").arg(waitId)).status, 200);
        // Called again after the host has acted. In the lock and end rows that is the first poll
        // since the admission, so a grant not yet collected must be lost as well.
        auto poll = [&] {
            return RawHttp::request(port(), "GET",
                                    QStringLiteral("/v1/meetings/%1/wait/%2").arg(kMeeting, waitId).toUtf8());
        };
        QStringList expectRemoved;
        if (action == QLatin1String("remove")) {
            // The guest has no identity the test can know until a poll hands out the grant, so the
            // remove row polls once before it removes anyone.
            const QString guest = identityIn(poll());
            QVERIFY(!guest.isEmpty());
            for (const QString &identity : {identityIn(in), guest}) {
                QCOMPARE(host(QStringLiteral("participants/%1/remove").arg(identity)).status, 200);
                // Written just as the recorder in init() writes it, room, space, identity, so the
                // two lists can be compared whole.
                expectRemoved << kMeeting + u' ' + identity;
            }
        } else if (action == QLatin1String("lock")) {
            QCOMPARE(host(QStringLiteral("lock"), {{QStringLiteral("locked"), true}}).status, 200);
        } else {
            QCOMPARE(host(QStringLiteral("end")).status, 200);
        }
        // No new grant for the student, and none for the admitted guest's poll.
        const RawHttp::Answer again = join(kMeeting, {}, student);
        QVERIFY2(again.status >= 400, again.body.constData());
        QVERIFY(!again.json().contains(QStringLiteral("token")));
        const RawHttp::Answer polled = poll();
        QVERIFY2(!polled.json().contains(QStringLiteral("token")), polled.body.constData());
        // Stays empty for lock and end, which must not remove people one by one. For remove it
        // holds the student and then the guest, in that order.
        QCOMPARE(removed, expectRemoved);
        // Only the value close is looked at here. In the remove and lock rows the room must stay
        // open, so the list of closed rooms has to be empty.
        QCOMPARE(closed, roomCall == QLatin1String("close") ? QStringList{kMeeting} : QStringList());
    }

    // A guest the host removed stays out of the meeting by what its app holds, whatever name it
    // gives next, while another guest at the same address gets in; an app that sends no device id
    // is known by its address alone, and only such apps are.
    void aRemovedGuestStaysOutWhileOthersAtItsAddressAreServed_data()
    {
        // An empty removedDevice or device means that the app sends no device id. The rows pair
        // the two ways of being known, by device and by address, at the removal and at the next
        // join.
        QTest::addColumn<QString>("removedDevice");
        QTest::addColumn<QString>("device"); // of the next join from the same address
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("waitingRoom");
        QTest::addColumn<int>("status");
        QTest::newRow("same device, another name") << "troll" << "troll" << "Nice Kid" << false << 403;
        QTest::newRow("same device, no name") << "troll" << "troll" << "" << false << 403;
        QTest::newRow("same device, to the waiting room") << "troll" << "troll" << "Kid" << true << 403;
        // A removal of an app with a device id also counts against its address, but only for apps
        // that send no id. Otherwise leaving the id out would be enough to get back in.
        QTest::newRow("no device after a removal with one") << "troll" << "" << "Kid" << false << 403;
        QTest::newRow("no device again") << "" << "" << "Kid" << false << 403;
        QTest::newRow("another guest's app") << "troll" << "honest" << "Ann" << false << 200;
        // The other way round: a removal known by address alone does not hold an app that names
        // itself, so one removed guest cannot shut out a whole school.
        QTest::newRow("another guest's app after a removal without one") << "" << "honest" << "Ann" << false << 200;
        QTest::newRow("another guest waits") << "troll" << "honest" << "Ann" << true << 200;
    }

    void aRemovedGuestStaysOutWhileOthersAtItsAddressAreServed()
    {
        QFETCH(QString, removedDevice);
        QFETCH(QString, device);
        QFETCH(QString, name);
        QFETCH(bool, waitingRoom);
        QFETCH(int, status);
        turnWaitingRoom(false);
        const QHostAddress school(QStringLiteral("127.0.3.1"));
        // Leaves the field out for an empty id instead of sending an empty string, which is what
        // an app without a device id does.
        auto body = [](const QString &who, const QString &app) {
            QJsonObject b{{QStringLiteral("name"), who}};
            if (!app.isEmpty())
                b.insert(QStringLiteral("deviceId"), app);
            return b;
        };
        const RawHttp::Answer in = join(kMeeting, body(QStringLiteral("Troll"), removedDevice), {}, school);
        QCOMPARE(in.status, 200);
        const QString troll = claimsOf(in.json().value(QStringLiteral("token")).toString()).value("sub").toString();
        QVERIFY(!troll.isEmpty());
        QCOMPARE(host(QStringLiteral("participants/%1/remove").arg(troll)).status, 200);
        // Set after the removal, because the first join has to go straight in to give an identity
        // to remove. With the waiting room on, a removed guest must be refused at the door and not
        // given a place.
        turnWaitingRoom(waitingRoom);

        const RawHttp::Answer next = join(kMeeting, body(name, device), {}, school);
        QCOMPARE(next.status, status);
        if (status == 403) {
            QCOMPARE(next.message(), QStringLiteral("You were removed from this meeting"));
            QVERIFY(!next.json().contains(QStringLiteral("token")));
        } else {
            QVERIFY2(next.json().contains(waitingRoom ? QStringLiteral("waitId") : QStringLiteral("token")),
                     next.body.constData());
        }
        // Elsewhere the removed app is still known by its device.
        if (!removedDevice.isEmpty())
            QCOMPARE(join(kMeeting, body(QStringLiteral("Kid"), removedDevice), {}, QHostAddress("127.0.3.9")).status,
                     403);
    }

    // The pre-join card of a join by ID alone asks for the meeting's title. IDs can be guessed,
    // so only the host and members of the meeting's own academy hear it, never for a meeting
    // behind a passcode, and a refusal reads as an unknown ID does.
    void aMeetingsTitleGoesOnlyToItsAcademy_data()
    {
        // who is a word and not a token because the data function has no service to log in to. The
        // test turns it into a login once init() has run.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<int>("status");
        QTest::newRow("the host") << "teacher" << kMeeting << 200;
        QTest::newRow("a student of the academy") << "student" << kMeeting << 200;
        QTest::newRow("another academy's owner, the host a member there too") << "other" << kMeeting << 404;
        QTest::newRow("an unknown ID") << "student" << QStringLiteral("1234567890") << 404;
        QTest::newRow("a meeting behind a passcode") << "student" << kWithPasscode << 404;
        QTest::newRow("signed out") << "" << kMeeting << 401;
    }
    void aMeetingsTitleGoesOnlyToItsAcademy()
    {
        QFETCH(QString, who);
        QFETCH(QString, meetingId);
        QFETCH(int, status);
        QVERIFY(addSecondAcademy(s->db()));
        // Any word other than the three named gives an empty token, and the request is then sent
        // without an Authorization header. That is the signed-out row, which expects 401.
        const QString token = who == "teacher"   ? teacher
                              : who == "student" ? student
                              : who == "other"   ? s->createSession(QStringLiteral("u-owner2"))
                                                 : QString();
        const auto topic = [&](const QString &id) {
            return RawHttp::request(port(), "GET", QStringLiteral("/v1/meetings/%1/topic").arg(id).toUtf8(),
                                    token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token.toUtf8() + "\r\n");
        };
        const RawHttp::Answer a = topic(meetingId);
        QCOMPARE(a.status, status);
        if (status == 200)
            QCOMPARE(a.json().value(QStringLiteral("topic")).toString(), QStringLiteral("Year 9 Physics: Forces and Motion"));
        // Compares whole bodies, not just the status: if the answer for a hidden meeting differed
        // in one word from that for an unknown ID, it would tell a guesser that the meeting
        // exists.
        if (status == 404)
            QCOMPARE(a.body, topic(QStringLiteral("1234567890")).body);
    }

    void anEndToEndMeetingKeepsOutAppsThatCannotEncrypt_data()
    {
        QTest::addColumn<bool>("waitingRoom");
        QTest::addColumn<bool>("canEncrypt");
        QTest::newRow("straight in, cannot encrypt") << false << false;
        QTest::newRow("straight in, can encrypt") << false << true;
        QTest::newRow("through the waiting room, cannot encrypt") << true << false;
        QTest::newRow("through the waiting room, can encrypt") << true << true;
    }

    void anEndToEndMeetingKeepsOutAppsThatCannotEncrypt()
    {
        QFETCH(bool, waitingRoom);
        QFETCH(bool, canEncrypt);
        // The host's own app says that it can encrypt before the meeting is switched to that mode,
        // so the joiner is the only one whose ability varies between rows.
        QCOMPARE(hostToken(kMeeting, {{QStringLiteral("e2ee"), 1}}).status, 200);
        QCOMPARE(host(QStringLiteral("e2ee"), {{QStringLiteral("mode"), QStringLiteral("e2ee")}}).status, 200);
        turnWaitingRoom(waitingRoom);
        QJsonObject body{{QStringLiteral("name"), QStringLiteral("Ada")}, {QStringLiteral("client"), "native"}};
        if (canEncrypt)
            body.insert(QStringLiteral("e2ee"), 1);
        RawHttp::Answer a = join(kMeeting, body);
        // The refusal comes at a different moment in each way in. Straight in, the join itself is
        // answered 403. Through the waiting room the join is 200 and gives a place, the host may
        // even admit it, and only the poll says denied.
        if (waitingRoom) {
            QCOMPARE(a.status, 200);
            const QString waitId = a.json().value(QStringLiteral("waitId")).toString();
            QCOMPARE(host(QStringLiteral("waiting/%1/admit").arg(waitId)).status, 200);
            a = RawHttp::request(port(), "GET", QStringLiteral("/v1/meetings/%1/wait/%2").arg(kMeeting, waitId).toUtf8());
            QCOMPARE(a.status, 200);
            QCOMPARE(a.json().value(QStringLiteral("status")).toString(),
                     canEncrypt ? QStringLiteral("admitted") : QStringLiteral("denied"));
        } else {
            QCOMPARE(a.status, canEncrypt ? 200 : 403);
        }
        // Holds for both ways in, since a is by now either the join's answer or the poll's. An
        // absent code reads as an empty string, which is what the encrypting rows expect.
        QCOMPARE(a.json().contains(QStringLiteral("token")), canEncrypt);
        QCOMPARE(a.json().value(QStringLiteral("code")).toString(),
                 canEncrypt ? QString() : QStringLiteral("E2EE_UNSUPPORTED_CLIENT"));
        // The host hears of a refusal, with the name the joiner gave, and nobody else does.
        const auto refusals = [&] {
            // Picks the refusals out by type, because other packets may have been sent to seats in
            // the meantime.
            QList<Told> out;
            for (const Told &t : std::as_const(told))
                if (QJsonDocument::fromJson(t.payload).object().value(QStringLiteral("type")) == QStringLiteral("e2ee_refused"))
                    out.append(t);
            return out;
        };
        // The packet may be sent after the answer, so this keeps the event loop turning until it
        // arrives. Where none is expected the check is met at the first look.
        QTRY_COMPARE(refusals().size(), canEncrypt ? 0 : 1);
        if (!canEncrypt) {
            const Told refusal = refusals().first();
            QCOMPARE(QJsonDocument::fromJson(refusal.payload).object().value(QStringLiteral("name")).toString(),
                     QStringLiteral("Ada"));
            QCOMPARE(refusal.room, kMeeting);
            // Looks up the host's seat in the database, since the test has not kept it. value_or
            // turns a failed query into an empty string, which the next check reports.
            const QString hostSeat = s->db()
                                         .scalar(QStringLiteral("SELECT identity FROM meeting_room_seats WHERE "
                                                                "meetingId = ? AND role = 'host'"),
                                                 {kMeeting})
                                         .value_or(QVariant())
                                         .toString();
            QVERIFY(!hostSeat.isEmpty());
            // The list must hold the host's seat and no other.
            QCOMPARE(refusal.to, QStringList{hostSeat});
        }
    }

    void joiningAppliesTheMeetingsStoredOptions_data()
    {
        // Each row gives the stored settings and then follows a guest in time: the answer to the
        // join, the poll after the host has come, and the settings the final grant says it
        // applied.
        QTest::addColumn<QJsonObject>("mine");      // the host's web settings
        QTest::addColumn<QJsonObject>("academy");   // key to {"v", "locked"}
        QTest::addColumn<QString>("beforeHost");    // "in" or "waiting"
        QTest::addColumn<QString>("onceHostIsIn");  // the waiter's poll then: "in" or "waiting"
        QTest::addColumn<bool>("waitingRoom");      // what the grant says it applied
        QTest::addColumn<bool>("joinBeforeHost");
        // The academy's form of a setting: a value together with a flag that says whether a host
        // may change it.
        const QJsonObject lockedOn{{QStringLiteral("meeting.waitingRoom"),
                                    QJsonObject{{QStringLiteral("v"), true}, {QStringLiteral("locked"), true}}}};
        QTest::newRow("nothing stored: the host, then the waiting room")
            << QJsonObject() << QJsonObject() << "waiting" << "waiting" << true << false;
        QTest::newRow("open, before the host too")
            << QJsonObject{{QStringLiteral("meeting.waitingRoom"), false},
                           {QStringLiteral("meeting.joinBeforeHost"), true}}
            << QJsonObject() << "in" << "in" << false << true;
        QTest::newRow("no join before the host")
            << QJsonObject{{QStringLiteral("meeting.waitingRoom"), false},
                           {QStringLiteral("meeting.joinBeforeHost"), false}}
            << QJsonObject() << "waiting" << "in" << false << false;
        QTest::newRow("no waiting room, join before the host left unset")
            << QJsonObject{{QStringLiteral("meeting.waitingRoom"), false}} << QJsonObject() << "waiting" << "in"
            << false << false;
        // The host stored true for joining before the host, but the grant reports false: with the
        // waiting room on, that wish has no effect.
        QTest::newRow("waiting room on")
            << QJsonObject{{QStringLiteral("meeting.waitingRoom"), true},
                           {QStringLiteral("meeting.joinBeforeHost"), true}}
            << QJsonObject() << "waiting" << "waiting" << true << false;
        QTest::newRow("the academy's lock wins over the host's own")
            << QJsonObject{{QStringLiteral("meeting.waitingRoom"), false}} << lockedOn << "waiting" << "waiting" << true
            << false;
    }

    void joiningAppliesTheMeetingsStoredOptions()
    {
        QFETCH(QJsonObject, mine);
        QFETCH(QJsonObject, academy);
        QFETCH(QString, beforeHost);
        QFETCH(QString, onceHostIsIn);
        QFETCH(bool, waitingRoom);
        QFETCH(bool, joinBeforeHost);
        QVERIFY(ServiceWebSettings::setUserSettings(*s, QStringLiteral("u-teacher1"), mine));
        QVERIFY(ServiceWebSettings::setOrgSettings(*s, QStringLiteral("org-northfield"), academy));
        // An answer that is neither a token nor a wait returns its whole body, so a failing
        // comparison prints what the service really said.
        auto state = [](const RawHttp::Answer &a) {
            return a.json().contains(QStringLiteral("token")) ? QStringLiteral("in")
                   : a.json().value(QStringLiteral("status")) == QLatin1String("waiting") ? QStringLiteral("waiting")
                                                                                           : QString::fromUtf8(a.body);
        };
        RawHttp::Answer a = join(kScheduled, {{QStringLiteral("name"), "Ada"}});
        QCOMPARE(state(a), beforeHost);
        if (beforeHost == QLatin1String("waiting")) {
            // Whatever the row, a wait before the host has come is put down to the host. That the
            // waiting room would hold the guest as well shows only afterwards.
            QCOMPARE(a.json().value(QStringLiteral("waitReason")).toString(), QStringLiteral("host_not_started"));
            const QString waitId = a.json().value(QStringLiteral("waitId")).toString();
            QCOMPARE(hostToken(kScheduled).status, 200);
            a = RawHttp::request(port(), "GET",
                                 QStringLiteral("/v1/meetings/%1/wait/%2").arg(kScheduled, waitId).toUtf8());
            // The host's arrival is enough where there is no waiting room. Where there is one, the
            // place goes on waiting until the host admits it in the call below.
            QCOMPARE(state(a), onceHostIsIn);
            if (onceHostIsIn == QLatin1String("waiting")) {
                QCOMPARE(call("POST", QStringLiteral("/v1/meetings/%1/host/waiting/%2/admit").arg(kScheduled, waitId),
                              {}, teacher)
                             .status,
                         200);
                a = RawHttp::request(port(), "GET",
                                     QStringLiteral("/v1/meetings/%1/wait/%2").arg(kScheduled, waitId).toUtf8());
                QCOMPARE(state(a), QStringLiteral("in"));
            }
        }
        // By now a is the answer that carried the token, from the join or from one of the polls.
        // The settings are read from there, as a waiting answer is not what the row describes.
        const QJsonObject applied = a.json().value(QStringLiteral("meetingSettings")).toObject();
        QCOMPARE(applied.value(QStringLiteral("waitingRoom")).toBool(), waitingRoom);
        QCOMPARE(applied.value(QStringLiteral("joinBeforeHost")).toBool(), joinBeforeHost);
    }

    void nobodyIsInBeforeTheHost_data()
    {
        QTest::addColumn<QJsonObject>("mine");
        QTest::addColumn<bool>("admitEarly"); // the host admits the place before starting
        QTest::addColumn<QString>("onceHostIsIn"); // the poll's answer then: "in", or the wait's reason
        const QJsonObject waitingRoom{{QStringLiteral("meeting.waitingRoom"), true}};
        const QJsonObject noEarlyEntry{{QStringLiteral("meeting.waitingRoom"), false},
                                       {QStringLiteral("meeting.joinBeforeHost"), false}};
        QTest::newRow("waiting room") << waitingRoom << false << "host_admission";
        QTest::newRow("waiting room, admitted early") << waitingRoom << true << "in";
        QTest::newRow("no waiting room") << noEarlyEntry << false << "in";
        QTest::newRow("no waiting room, admitted early") << noEarlyEntry << true << "in";
    }

    // Before the host starts, neither the join nor the place's poll hands out a room token, and
    // the answer says why; an admission given early waits for the host as well.
    void nobodyIsInBeforeTheHost()
    {
        QFETCH(QJsonObject, mine);
        QFETCH(bool, admitEarly);
        QFETCH(QString, onceHostIsIn);
        QVERIFY(ServiceWebSettings::setUserSettings(*s, QStringLiteral("u-teacher1"), mine));
        QVERIFY(ServiceWebSettings::setOrgSettings(*s, QStringLiteral("org-northfield"), {}));
        // Unlike the state lambda of the test above, this one returns the reason for a wait,
        // because the reason is what changes when the host arrives.
        auto state = [](const RawHttp::Answer &a) {
            const QJsonObject o = a.json();
            if (o.contains(QStringLiteral("token")))
                return QStringLiteral("in");
            return o.value(QStringLiteral("status")) == QLatin1String("waiting")
                       ? o.value(QStringLiteral("waitReason")).toString()
                       : QString::fromUtf8(a.body);
        };
        const RawHttp::Answer first = join(kScheduled, {{QStringLiteral("name"), "Ada"}}, student);
        QCOMPARE(first.status, 200);
        QCOMPARE(state(first), QStringLiteral("host_not_started"));
        const QString waitId = first.json().value(QStringLiteral("waitId")).toString();
        QVERIFY(!waitId.isEmpty());
        const QByteArray poll = QStringLiteral("/v1/meetings/%1/wait/%2").arg(kScheduled, waitId).toUtf8();
        // The call must succeed although the meeting has not started. The admission is kept and
        // takes effect when the host is in, as the row with the waiting room shows:
        // host_not_started first, then in.
        if (admitEarly)
            QCOMPARE(call("POST", QStringLiteral("/v1/meetings/%1/host/waiting/%2/admit").arg(kScheduled, waitId), {},
                          teacher)
                         .status,
                     200);
        QCOMPARE(state(RawHttp::request(port(), "GET", poll)), QStringLiteral("host_not_started"));
        // A second join is no way around the wait.
        QCOMPARE(state(join(kScheduled, {{QStringLiteral("name"), "Ada"}}, student)),
                 QStringLiteral("host_not_started"));

        QCOMPARE(hostToken(kScheduled).status, 200);
        // Without an early admission the waiting room takes over and the reason becomes
        // host_admission. With one, or with no waiting room, the same place now gives a token.
        QCOMPARE(state(RawHttp::request(port(), "GET", poll)), onceHostIsIn);
    }

    void theHostJoiningByIdStartsTheirMeeting_data()
    {
        QTest::addColumn<bool>("byHost");
        QTest::newRow("the host") << true;
        QTest::newRow("a member of the academy") << false;
    }

    // The host who joins their own meeting through the join road gets the host's seat and starts
    // the meeting; anyone else who joins first still waits for the host.
    void theHostJoiningByIdStartsTheirMeeting()
    {
        QFETCH(bool, byHost);
        // Nobody but the host is let in before the host.
        QVERIFY(ServiceWebSettings::setUserSettings(*s, QStringLiteral("u-teacher1"),
                                                    {{QStringLiteral("meeting.waitingRoom"), false},
                                                     {QStringLiteral("meeting.joinBeforeHost"), false}}));
        QVERIFY(ServiceWebSettings::setOrgSettings(*s, QStringLiteral("org-northfield"), {}));
        const RawHttp::Answer a = join(kScheduled, {{QStringLiteral("name"), "Ms Teacher"}}, byHost ? teacher : student);
        QCOMPARE(a.status, 200);
        const QJsonObject o = a.json();
        // A missing field reads as false, so the member's row passes whether the answer says false
        // or says nothing.
        QCOMPARE(o.value(QStringLiteral("asHost")).toBool(false), byHost);
        QCOMPARE(o.contains(QStringLiteral("token")), byHost);
        // A guest shows whether the meeting has started. If the host joined first, the guest gets
        // a token; if only the student did, the guest is told to wait like the student.
        const RawHttp::Answer other = join(kScheduled, {{QStringLiteral("name"), "Ada"}});
        QCOMPARE(other.status, 200);
        QCOMPARE(other.json().contains(QStringLiteral("token")), byHost);
    }

    void theHostLeavingSendsTheClassBackToWait_data()
    {
        QTest::addColumn<bool>("joinBeforeHost");
        QTest::newRow("nobody in before the host") << false;
        QTest::newRow("join before the host") << true;
    }

    // The host leaves without ending. Where nobody may be in before the host, each seat in the
    // room is told to wait with a place of its own, which reopens the room to that same seat
    // once the host is back, and newcomers wait for the host too; else nothing changes.
    void theHostLeavingSendsTheClassBackToWait()
    {
        QFETCH(bool, joinBeforeHost);
        QVERIFY(ServiceWebSettings::setUserSettings(
            *s, QStringLiteral("u-teacher1"),
            {{QStringLiteral("meeting.waitingRoom"), false}, {QStringLiteral("meeting.joinBeforeHost"), joinBeforeHost}}));
        // Hides the member of the same name inside this test and keeps one entry per seat, so its
        // size is the number of seats told and not the number of calls.
        QList<QPair<QString, QJsonObject>> told; // seat, packet
        ServiceMeetingJoin::RoomLink link;
        link.sendDataTo = [&](const QString &, const QString &, const QByteArray &payload, const QString &,
                              const QStringList &to) {
            for (const QString &seat : to)
                told.append({seat, QJsonDocument::fromJson(payload).object()});
        };
        ServiceMeetingJoin::setRoomLink(*s, link);
        const QString leavePath = QStringLiteral("/v1/meetings/%1/host/leave").arg(kMeeting);
        // Joins while the host is still in, thanks to init(), and so gets a seat at once even in
        // the row where nobody may be in before the host.
        const RawHttp::Answer ada = join(kMeeting, {{QStringLiteral("name"), "Ada"}});
        const QString adaSeat = claimsOf(ada.json().value(QStringLiteral("token")).toString()).value("sub").toString();
        QVERIFY(!adaSeat.isEmpty());
        // Only the host says the host left.
        QCOMPARE(call("POST", leavePath, {}, student).status, 403);
        QCOMPARE(call("POST", leavePath, {}, teacher).status, 200);
        // Lets a packet that was queued for the loop go out now. In the row that expects silence
        // this gives an unwanted packet its chance to show up before the list is checked.
        QCoreApplication::processEvents();
        const RawHttp::Answer newcomer = join(kMeeting, {{QStringLiteral("name"), "Bo"}});
        if (joinBeforeHost) {
            QVERIFY(told.isEmpty());
            QVERIFY(newcomer.json().contains(QStringLiteral("token")));
            return;
        }
        // One seat besides the host's is in the room, so one packet is expected. A second would
        // mean that the leaving host, or the newcomer who never got in, had been told too.
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.at(0).first, adaSeat);
        QCOMPARE(told.at(0).second.value(QStringLiteral("type")).toString(), QStringLiteral("moved_to_waiting"));
        const QString waitId = told.at(0).second.value(QStringLiteral("waitId")).toString();
        QVERIFY(!waitId.isEmpty());
        QVERIFY(!newcomer.json().contains(QStringLiteral("token")));
        QCOMPARE(newcomer.json().value(QStringLiteral("waitReason")).toString(), QStringLiteral("host_not_started"));
        const QByteArray poll = QStringLiteral("/v1/meetings/%1/wait/%2").arg(kMeeting, waitId).toUtf8();
        RawHttp::Answer a = RawHttp::request(port(), "GET", poll);
        QVERIFY(!a.json().contains(QStringLiteral("token")));
        QCOMPARE(a.json().value(QStringLiteral("waitReason")).toString(), QStringLiteral("host_not_started"));

        QCOMPARE(hostToken(kMeeting).status, 200);
        a = RawHttp::request(port(), "GET", poll);
        QCOMPARE(a.json().value(QStringLiteral("status")).toString(), QStringLiteral("admitted"));
        // The new grant is for the old seat. With another identity the person would come back as
        // someone new, and whatever is kept under the old seat would no longer belong to them.
        QCOMPARE(claimsOf(a.json().value(QStringLiteral("token")).toString()).value("sub").toString(), adaSeat);
    }

    void theActiveSeatPollIsHeldUntilTheSeatChanges()
    {
        const QByteArray auth = "Authorization: Bearer " + teacher.toUtf8() + "\r\n";
        const QByteArray path = "/v1/meetings/active-seat?deviceId=laptop";
        const RawHttp::Answer first = RawHttp::request(port(), "GET", path, auth);
        QCOMPARE(first.status, 200);
        // The tag stands for the state the caller has seen. Sent back with wait, it asks the
        // service to answer only when that state has changed.
        const QByteArray etag = first.json().value(QStringLiteral("etag")).toString().toUtf8();
        QVERIFY(!etag.isEmpty());
        // A tag that no longer names the state is answered at once.
        QCOMPARE(RawHttp::request(port(), "GET", path + "&wait=15&etag=stale", auth).status, 200);

        // Sent by hand on its own connection, because the test has to go on working while this
        // request is without an answer.
        RawHttp held(port());
        QVERIFY(held.connect());
        held.send("GET " + path + "&wait=15&etag=" + etag + " HTTP/1.1\r\n" + auth + "\r\n");
        // Other requests go on while it is held.
        QCOMPARE(RawHttp::request(port(), "GET", "/v1/auth/me", auth).status, 200);
        // The request just before has been answered in full, so the service has had its chance to
        // reply here too. No bytes means that it is holding the poll back.
        QCOMPARE(held.socket().bytesAvailable(), 0);

        m_now = m_now.addSecs(60);
        // A seat in another meeting on another device changes what the held poll is waiting for.
        // The meeting named in the answer shows that the change released it and that it did not
        // merely run out.
        QCOMPARE(hostToken(kScheduled, {{QStringLiteral("deviceId"), QStringLiteral("desk")}}).status, 200);
        const RawHttp::Answer changed = held.read();
        QCOMPARE(changed.status, 200);
        QCOMPARE(changed.json().value(QStringLiteral("meetingId")).toString(), kScheduled);
        QVERIFY(changed.json().value(QStringLiteral("etag")).toString().toUtf8() != etag);
    }

    // The first look at the seat is taken on a worker; a change stored before its answer is
    // handled must not be answered with what that look saw.
    void aSeatChangeDuringTheFirstLookIsSeen()
    {
        const QByteArray auth = "Authorization: Bearer " + teacher.toUtf8() + "\r\n";
        const RawHttp::Answer first = RawHttp::request(port(), "GET", "/v1/meetings/active-seat?deviceId=laptop", auth);
        QCOMPARE(first.status, 200);
        const QString etag = first.json().value(QStringLiteral("etag")).toString();
        QVERIFY(!etag.isEmpty());

        // Given to the service directly and not over a socket, so that the test decides when the
        // event loop turns. Over a connection the steps below could not be kept in order.
        ServiceRequest poll;
        poll.method = QStringLiteral("GET");
        poll.path = QStringLiteral("/v1/meetings/active-seat");
        poll.query = QUrlQuery(QStringLiteral("deviceId=laptop&wait=15&etag=") + etag);
        poll.headers.append({"Authorization", "Bearer " + teacher.toUtf8()});
        // Stays empty until the service replies, which tells no answer yet from an answer of any
        // kind.
        std::optional<ServiceReply> answer;
        s->dispatch(poll, [&](const ServiceReply &r) { answer = r; });
        // The session check on a worker, its answer on the loop, which starts the first look;
        // that look is let finish while the loop is not turning, then the seat changes.
        QThread::msleep(200);
        // Delivers only the calls queued for the service, and nothing else the loop may hold. That
        // lets the session check's result in and starts the first look without also handling the
        // look's own result, which comes later.
        QCoreApplication::sendPostedEvents(s.get(), QEvent::MetaCall);
        QThread::msleep(300);
        // Written while the first look's result is still waiting to be handled. That result now
        // holds the old seat, and the service must notice it and not send it.
        QVERIFY(ServiceMeetings::addSeat(*s, QStringLiteral("4817302956"), QStringLiteral("u-teacher1"),
                                         QStringLiteral("ipad-3f6c1a9e"), QStringLiteral("Daniel's tablet")));
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QCOMPARE(answer->status, 200);
        const QJsonObject seat = QJsonDocument::fromJson(answer->body).object();
        // A reply built from the old look would carry the old tag and not name the tablet. Both
        // are checked, so neither a new tag on old data nor the reverse gets through.
        QVERIFY2(seat.value(QStringLiteral("etag")).toString() != etag, answer->body.constData());
        QCOMPARE(seat.value(QStringLiteral("deviceName")).toString(), QStringLiteral("Daniel's tablet"));
    }

    void theWaitingRoomIsBounded_data()
    {
        // One address makes 50 tries and gets 40 places. In the other row 340 x 3 = 1020 tries
        // meet the meeting's limit of 1000, with three from each address, far below the forty one
        // address may hold.
        QTest::addColumn<int>("addresses"); // guests come from 127.0.1.2, 127.0.1.3, … 250 to a block
        QTest::addColumn<int>("each");
        QTest::addColumn<int>("taken");
        QTest::newRow("one address") << 1 << 50 << 40;
        QTest::newRow("many addresses, one meeting") << 340 << 3 << 1000;
    }

    void theWaitingRoomIsBounded()
    {
        QFETCH(int, addresses);
        QFETCH(int, each);
        QFETCH(int, taken);
        turnWaitingRoom(true);
        int waiting = 0;
        int full = 0;
        for (int a = 0; a < addresses; ++a) {
            // Spreads the callers over blocks of 250, so the last number stays within 2 to 251.
            // For a = 0 the last two numbers are 1 and 2; for a = 339 they are 1 + 1 = 2 and 2 +
            // 89 = 91.
            const QHostAddress from(QStringLiteral("127.0.%1.%2").arg(1 + a / 250).arg(2 + a % 250));
            for (int i = 0; i < each; ++i) {
                const RawHttp::Answer answer = join(kMeeting, {{QStringLiteral("name"), "G"}}, {}, from);
                if (answer.status == 200 && answer.json().contains(QStringLiteral("waitId")))
                    ++waiting;
                else if (answer.status == 429 && answer.message() == QLatin1String("The waiting room is full. Try again later."))
                    ++full;
            }
        }
        QCOMPARE(waiting, taken);
        // Together with the line before it this accounts for every try, 10 refused in the first
        // row and 20 in the second. An answer of any other kind would be counted in neither and
        // leave the sum short.
        QCOMPARE(full, addresses * each - taken);
        // Places free again as they expire.
        m_now = m_now.addSecs(11 * 60);
        QVERIFY(join(kMeeting, {{QStringLiteral("name"), "G"}}, {}, QHostAddress(QStringLiteral("127.0.1.2")))
                    .json()
                    .contains(QStringLiteral("waitId")));
    }

    void seriesAndTheAgendaAreBounded()
    {
        // Each call makes one series of twenty weeks. Series i starts i minutes after the first,
        // so no two of them begin at the same time.
        auto series = [this](int i) {
            return call("POST", QStringLiteral("/v1/meetings/schedule"),
                        {{QStringLiteral("scheduledAt"),
                          QDateTime(QDate(2026, 4, 1), QTime(8, 0), Qt::UTC).addSecs(i * 60).toString(Qt::ISODate)},
                         {QStringLiteral("durationMin"), 30},
                         {QStringLiteral("weeks"), 20}},
                        teacher)
                .status;
        };
        for (int i = 0; i < 100; ++i)
            QCOMPARE(series(i), 201);
        // The hundred and first series is refused with 409, a conflict with what the host already
        // has, where the tests of meetings made in a day expect 429.
        QCOMPARE(series(100), 409);
        // One-off meetings are not series.
        QCOMPARE(call("POST", QStringLiteral("/v1/meetings/schedule"),
                      {{QStringLiteral("scheduledAt"), QStringLiteral("2026-03-30T08:00:00Z")},
                       {QStringLiteral("durationMin"), 30}},
                      teacher)
                     .status,
                 201);
        const RawHttp::Answer agenda =
            RawHttp::request(port(), "GET", "/v1/meetings/agenda?from=2026-03-20T00:00:00Z&to=2027-03-01T00:00:00Z",
                             "Authorization: Bearer " + teacher.toUtf8() + "\r\n");
        QCOMPARE(agenda.status, 200);
        const QJsonArray items = agenda.json().value(QStringLiteral("items")).toArray();
        // 100 series of 20 weeks are 2000 meetings in the asked range, so the answer is cut at
        // 1000 and has to say so.
        QCOMPARE(items.size(), 1000);
        QVERIFY(agenda.json().value(QStringLiteral("truncated")).toBool());
        // The one-off meeting was made last but lies two days before the first series, so finding
        // it at the front shows that the list is in order of time and is cut at its far end.
        QCOMPARE(QDateTime::fromString(items.first().toObject().value(QStringLiteral("start")).toString(),
                                       Qt::ISODateWithMs),
                 QDateTime(QDate(2026, 3, 30), QTime(8, 0), Qt::UTC));
    }

    // Instant meetings are bounded as the series are: a day's hundred, then 429, and the next
    // day again; another host is not held by them.
    void instantMeetingsAreBounded()
    {
        auto instant = [this](const QString &token) {
            return call("POST", QStringLiteral("/v1/meetings"), {}, token).status;
        };
        // A student can start meetings too, and the limit counts them per account. The teacher's
        // call further down succeeds while the student is held.
        for (int i = 0; i < 100; ++i)
            QCOMPARE(instant(student), 201);
        const RawHttp::Answer refused = call("POST", QStringLiteral("/v1/meetings"), {}, student);
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.message(), QStringLiteral("You have started 100 meetings today. Try again tomorrow."));
        QVERIFY(refused.header("Retry-After").toInt() > 0);
        QCOMPARE(instant(teacher), 201);
        // One second more than a day, so the hundred meetings have left the count however its edge
        // is drawn.
        m_now = m_now.addSecs(24 * 3600 + 1);
        QCOMPARE(instant(student), 201);
    }

    // Every route that makes meetings counts against one bound a day per host: scheduled ones
    // as well as instant ones, so a student cannot stack up rooms with host grants.
    void everyWayOfMakingMeetingsIsBounded()
    {
        auto scheduled = [this](const QString &token, int i) {
            return call("POST", QStringLiteral("/v1/meetings/schedule"),
                        {{QStringLiteral("scheduledAt"),
                          QDateTime(QDate(2026, 4, 1), QTime(8, 0), Qt::UTC).addSecs(i * 60).toString(Qt::ISODate)},
                         {QStringLiteral("durationMin"), 30}},
                        token);
        };
        for (int i = 0; i < 150; ++i)
            QCOMPARE(scheduled(student, i).status, 201);
        // 150 scheduled and 50 instant make the 200 that the message names. Fifty is below the
        // hundred allowed for instant meetings alone, so that other limit cannot be what refuses
        // the calls below.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(call("POST", QStringLiteral("/v1/meetings"), {}, student).status, 201);
        const RawHttp::Answer refused = scheduled(student, 200);
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.message(), QStringLiteral("You have made 200 meetings today. Try again tomorrow."));
        QVERIFY(refused.header("Retry-After").toInt() > 0);
        // An instant meeting is refused as well, although this student started only fifty. The
        // shared count must be what stops it.
        QCOMPARE(call("POST", QStringLiteral("/v1/meetings"), {}, student).status, 429);
        QCOMPARE(scheduled(teacher, 0).status, 201);
        m_now = m_now.addSecs(24 * 3600 + 1);
        QCOMPARE(scheduled(student, 201).status, 201);
    }

    void deletingAMeetingLeavesNothingOfIt()
    {
        // The host's seat with a device id and a guest's join put rows into all the tables listed
        // below.
        QCOMPARE(hostToken(kScheduled, {{QStringLiteral("deviceId"), QStringLiteral("dev-a")}}).status, 200);
        QCOMPARE(join(kScheduled, {{QStringLiteral("name"), "Ada"}}).status, 200);
        const QStringList tables = {QStringLiteral("meeting_live"), QStringLiteral("meeting_room_seats"),
                                    QStringLiteral("meeting_seat_e2ee"), QStringLiteral("meeting_seats")};
        // Checked before the deletion, because the same count of 0 afterwards would prove nothing
        // about a table that had never held a row. The table's name is put into the text, as SQL
        // cannot bind one; the meeting is bound as a value.
        for (const QString &table : tables)
            QVERIFY2(s->db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE meetingId = ?").arg(table),
                                    {kScheduled})
                             ->toInt() > 0,
                     qPrintable(table));
        QCOMPARE(call("DELETE", QStringLiteral("/v1/meetings/") + kScheduled, {}, teacher).status, 204);
        for (const QString &table : tables)
            QVERIFY2(s->db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE meetingId = ?").arg(table),
                                    {kScheduled})
                             ->toInt() == 0,
                     qPrintable(table));
    }

    // A participant's seat ends in "-native" when the desktop app joins, whatever the
    // participant's role, signed in or not; a browser's seat does not.
    void desktopSeatsEndInNative_data()
    {
        // An empty client means that the field is not sent at all, and such a seat is treated like
        // a browser's.
        QTest::addColumn<QString>("client");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("native");
        QTest::newRow("desktop guest") << QStringLiteral("native") << false << true;
        QTest::newRow("desktop student") << QStringLiteral("native") << true << true;
        QTest::newRow("browser guest") << QStringLiteral("web") << false << false;
        QTest::newRow("no client named") << QString() << false << false;
    }
    void desktopSeatsEndInNative()
    {
        QFETCH(QString, client);
        QFETCH(bool, signedIn);
        QFETCH(bool, native);
        QCOMPARE(hostToken(kMeeting).status, 200);
        QJsonObject body{{QStringLiteral("name"), QStringLiteral("Ada")}};
        if (!client.isEmpty())
            body.insert(QStringLiteral("client"), client);
        const RawHttp::Answer a = join(kMeeting, body, signedIn ? student : QString());
        QCOMPARE(a.status, 200);
        const QString id =
            claimsOf(a.json().value(QStringLiteral("token")).toString()).value(QStringLiteral("sub")).toString();
        // The prefix marks a participant's seat, signed in or not. The host's seats begin
        // differently, as the next test checks.
        QVERIFY2(id.startsWith(QLatin1String("p-")), qPrintable(id));
        QCOMPARE(id.endsWith(QLatin1String("-native")), native);
    }

    void eachDeviceOfTheHostIsASeatOfItsOwn()
    {
        auto identityFor = [this](const QString &device) {
            const RawHttp::Answer a = hostToken(kMeeting, {{QStringLiteral("deviceId"), device}});
            return claimsOf(a.json().value(QStringLiteral("token")).toString()).value(QStringLiteral("sub")).toString();
        };
        const QString first = identityFor(QStringLiteral("laptop-1"));
        // A device id with a slash and spaces, which could not stand in a path as it is. The
        // service has to make an identity of it that can.
        const QString second = identityFor(QStringLiteral("desk/2 with spaces"));
        QVERIFY(first != second);
        // Asking again from the same device must give the same seat back, or an app that
        // reconnects would sit in the room twice.
        QCOMPARE(identityFor(QStringLiteral("laptop-1")), first);
        for (const QString &id : {first, second}) {
            // What the app reads as the host's native seat, and safe in a path.
            QVERIFY2(id.startsWith(QLatin1String("host-u-teacher1-")) && id.endsWith(QLatin1String("-native")),
                     qPrintable(id));
            // Percent-encoding leaves letters, digits and - . _ ~ alone, so a text that comes out
            // unchanged can be put into a path as it is. The host's remove call carries identities
            // in just that way.
            QCOMPARE(QString::fromLatin1(QUrl::toPercentEncoding(id)), id);
        }
        // The other device sees the meeting running here.
        const RawHttp::Answer seat = RawHttp::request(port(), "GET", "/v1/meetings/active-seat?deviceId=laptop-1",
                                                      "Authorization: Bearer " + teacher.toUtf8() + "\r\n");
        QCOMPARE(seat.json().value(QStringLiteral("meetingId")).toString(), kMeeting);
        // The host's chat speaks for the seat it names.
        const RawHttp::Answer chat =
            call("POST", QStringLiteral("/v1/meetings/%1/chat").arg(kMeeting),
                 {{QStringLiteral("text"), QStringLiteral("hi")}, {QStringLiteral("fromIdentity"), first}}, teacher);
        QCOMPARE(chat.status, 200);
        // Read from the database and not from the reply, because what counts is the seat stored
        // with the message, which later readers will see.
        QCOMPARE(s->db()
                     .scalar(QStringLiteral("SELECT fromIdentity FROM meeting_chat WHERE id = ?"),
                             {chat.json().value(QStringLiteral("id")).toString()})
                     ->toString(),
                 first);
    }
    void joinLinksCarryTheConfiguredWebBase_data()
    {
        // configured is what the service is given, and expected is how every link must then begin.
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not configured") << QString() << QStringLiteral("https://web.tandro.app/j/");
        QTest::newRow("the stand-in itself") << QStringLiteral("http://127.0.0.1:8123")
                                             << QStringLiteral("http://127.0.0.1:8123/j/");
        // The spaces around the address and the slash at its end are dropped, while the path
        // within it is kept. Without that the links would hold a double slash before j.
        QTest::newRow("with a trailing slash") << QStringLiteral(" http://127.0.0.1:8123/portal/ ")
                                               << QStringLiteral("http://127.0.0.1:8123/portal/j/");
    }

    // The personal room and its invitation, the host's meetings and a join grant all link to
    // the one web address.
    void joinLinksCarryTheConfiguredWebBase()
    {
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        // Set after the service has started and before any link is asked for, so the links must be
        // built from the address at the time of each request.
        s->setWebBase(configured);
        QStringList links;
        const QJsonObject personal = call("GET", QStringLiteral("/v1/meetings/personal"), {}, teacher).json();
        links << personal.value(QStringLiteral("joinUrl")).toString();
        const QString invite = personal.value(QStringLiteral("invite")).toString();
        QVERIFY2(invite.contains(links.first()), qPrintable(invite));
        const RawHttp::Answer mine = call("GET", QStringLiteral("/v1/meetings/mine"), {}, teacher);
        QCOMPARE(mine.status, 200);
        const QJsonArray list = QJsonDocument::fromJson(mine.body).array();
        // An empty list would let the loop below pass without looking at a single link.
        QVERIFY(!list.isEmpty());
        for (const QJsonValue &m : list)
            links << m.toObject().value(QStringLiteral("joinUrl")).toString();
        links << hostToken(kMeeting).json().value(QStringLiteral("joinUrl")).toString();
        // The length check makes sure that something follows the base, since a link that stops
        // there names no meeting.
        for (const QString &link : std::as_const(links))
            QVERIFY2(link.startsWith(expected) && link.size() > expected.size(), qPrintable(link));
    }
};

// The class is declared in a .cpp file, so the code that moc makes for it is included right after
// this line. Without that include the class's meta-object would be undefined and the test would
// not link.
TANDRO_TEST_MAIN_CORE(TestServiceMeetingJoin)
#include "tst_service_meeting_join.moc"
