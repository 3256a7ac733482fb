// The stand-in service's in-meeting calls: who may use the host tools, what they keep and
// announce into the room, the chat with its sender taken from the credentials, and the web
// portal's meeting settings.
#include "DemoService.h"
#include "OpenRooms.h"
#include "RawHttp.h"
#include "ServiceLiveRecording.h"
#include "ServiceMeetingHost.h"
#include "ServiceMeetingJoin.h"
#include "ServiceWebSettings.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QTest>

namespace {

const QString kMeeting = QStringLiteral("4817302956"); // hosted by the teacher

// One message the service handed to the room link. Both send callbacks append here, so a test
// reads the content from packet and the audience from to.
struct Sent
{
    QJsonObject packet;
    QStringList to; // empty: the whole room
};

} // namespace

// Runs the real service on its own port and talks to it over HTTP, while the room server is
// replaced by callbacks that only write down what they were asked. A test therefore checks three
// things: the HTTP status, what the service now holds (read through its C++ functions) and what
// reached the room. Every test, and every data row, begins with a new service and empty lists.
class TestServiceMeetingHost : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // In sending order, so sent.last() is the packet of the call just made. Tests that count
    // compare with a size taken earlier or clear the list first, since joins and the host's start
    // may add packets of their own.
    QList<Sent> sent;
    // Identities the service asked the room to put out.
    QStringList removed;
    // Identities whose microphone was muted; a camera goes to stopped instead.
    QStringList muted;
    // Identities whose camera was turned off, not participants who left.
    QStringList stopped;
    QList<bool> recorded; // the room marked recorded (true) or no longer, in order
    // Login tokens, renewed by init(). The teacher hosts kMeeting; the student is signed in but
    // has no rights in it until a test seats and promotes that account.
    QString teacher;
    QString student;

    // Asked of the service on each call, because each test has a new service and the port may
    // differ.
    quint16 port() const { return s->port(); }

    QString login(const QString &email, const QString &password) { return loginToken(port(), email, password); }

    RawHttp::Answer post(const QString &path, const QJsonObject &body, const QString &token = {})
    {
        return RawHttp::json(port(), "POST", path.toUtf8(), body, token);
    }

    // The Authorization header goes out even when the token is empty, so an empty string here
    // tests an empty bearer value, not an absent header.
    RawHttp::Answer get(const QString &path, const QString &token)
    {
        return RawHttp::request(port(), "GET", path.toUtf8(), "Authorization: Bearer " + token.toUtf8() + "\r\n");
    }

    // A guest's grant: identity and chat token.
    QJsonObject guestJoin(const QString &name, const QString &token = {})
    {
        // With a login token the seat belongs to that account, so a role given to the seat later
        // counts for calls made with the same login. The status is not looked at: a refused join
        // shows up as a missing token, and identityOf then gives an empty string.
        return post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/join"),
                    {{QStringLiteral("name"), name}}, token)
            .json();
    }

    // Reads the sub claim from the middle part of the token without checking the signature, which
    // is enough to learn the seat's identity. A string without a second part gives an empty
    // result, as value(1) does not fail on a short list.
    static QString identityOf(const QString &jwt)
    {
        const QStringList parts = jwt.split(u'.');
        return QJsonDocument::fromJson(QByteArray::fromBase64(parts.value(1).toLatin1(), QByteArray::Base64UrlEncoding))
            .object()
            .value(QStringLiteral("sub"))
            .toString();
    }

    // The caller passes the whole credential line, ending in \r\n, because chat is tried both with
    // X-Chat-Token and with a bearer login. It must keep that line ending, or the Content-Type
    // line would run into it.
    RawHttp::Answer chat(const QJsonObject &body, const QByteArray &header)
    {
        return RawHttp::request(port(), "POST", ("/v1/meetings/" + kMeeting + "/chat").toUtf8(),
                                header + "Content-Type: application/json\r\n",
                                QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. If a check
    // fails in here, the test itself is not run.
    void init()
    {
        s = std::make_unique<TandroService>();
        QString error;
        QVERIFY2(startDemo(*s, &error, openRooms), qPrintable(error));
        // The fixture object lives through the whole run, so without clearing, one test's records
        // would show up in the next.
        sent.clear();
        removed.clear();
        muted.clear();
        stopped.clear();
        recorded.clear();
        ServiceMeetingJoin::RoomLink link;
        // Marks for other rooms are dropped, so the list holds kMeeting's changes alone and can be
        // compared whole.
        link.record = [this](const QString &, const QString &room, bool on) {
            if (room == kMeeting)
                recorded.append(on);
        };
        // A broadcast is stored with an empty list of receivers, which is how tests tell it from a
        // packet sent to named seats.
        link.sendData = [this](const QString &, const QString &, const QByteArray &p, const QString &) {
            sent.append({QJsonDocument::fromJson(p).object(), {}});
        };
        link.sendDataTo = [this](const QString &, const QString &, const QByteArray &p, const QString &,
                                 const QStringList &to) {
            sent.append({QJsonDocument::fromJson(p).object(), to});
        };
        link.removeParticipant = [this](const QString &, const QString &, const QString &id) {
            removed.append(id);
        };
        link.muteMicrophone = [this](const QString &, const QString &, const QString &id) {
            muted.append(id);
        };
        link.muteCamera = [this](const QString &, const QString &, const QString &id) {
            stopped.append(id);
        };
        // Set before the host takes the seat and before any guest joins, so whatever the service
        // asks of the room from then on is recorded.
        ServiceMeetingJoin::setRoomLink(*s, link);
        teacher = login(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        student = login(QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026"));
        // An empty token would make later calls fail with 401 and hide the real cause, so a failed
        // login stops here.
        QVERIFY(!teacher.isEmpty() && !student.isEmpty());
        // The host's seat.
        QCOMPARE(post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host-token"), {}, teacher).status,
                 200);
    }
    // The callbacks write into lists declared after s, and members are destroyed in reverse order,
    // so those lists would go before the service. Ending the service here, after each test, means
    // it is gone while the lists still exist.
    void cleanup() { s.reset(); }

    // Each row is one host tool with a body it accepts, so the host's call must give 200 and a
    // refusal can only be about the caller. GUEST stands in the path for an identity that is known
    // only after the guest has joined.
    void onlyTheHostReachesTheHostTools_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("participants") << QStringLiteral("GET") << QStringLiteral("participants") << QJsonObject();
        QTest::newRow("waiting") << QStringLiteral("GET") << QStringLiteral("waiting") << QJsonObject();
        QTest::newRow("security") << QStringLiteral("POST") << QStringLiteral("security")
                                  << QJsonObject{{QStringLiteral("allowChat"), false}};
        QTest::newRow("lock") << QStringLiteral("POST") << QStringLiteral("lock")
                              << QJsonObject{{QStringLiteral("locked"), true}};
        QTest::newRow("mute all") << QStringLiteral("POST") << QStringLiteral("mute-all")
                                  << QJsonObject{{QStringLiteral("allowSelfUnmute"), false}};
        QTest::newRow("suspend") << QStringLiteral("POST") << QStringLiteral("suspend") << QJsonObject();
        // This test puts nobody in the waiting room, so the row also shows that clearing an empty
        // one succeeds.
        QTest::newRow("remove all waiting")
            << QStringLiteral("POST") << QStringLiteral("waiting/deny-all") << QJsonObject();
        QTest::newRow("remove") << QStringLiteral("POST") << QStringLiteral("participants/GUEST/remove")
                                << QJsonObject();
        QTest::newRow("rename") << QStringLiteral("POST") << QStringLiteral("participants/GUEST/rename")
                                << QJsonObject{{QStringLiteral("name"), QStringLiteral("Ann")}};
        QTest::newRow("role") << QStringLiteral("POST") << QStringLiteral("participants/GUEST/role")
                              << QJsonObject{{QStringLiteral("role"), QStringLiteral("cohost")}};
        QTest::newRow("mute") << QStringLiteral("POST") << QStringLiteral("participants/GUEST/mute")
                              << QJsonObject{{QStringLiteral("audio"), true}};
        QTest::newRow("ask to unmute") << QStringLiteral("POST") << QStringLiteral("participants/GUEST/ask-unmute")
                                       << QJsonObject();
    }
    // Calls the same tool with no login, with a signed-in account that is not the host, and with
    // the host, expecting 401, 403 and 200. The refused calls come first, since remove would
    // otherwise take away the seat that the path names.
    void onlyTheHostReachesTheHostTools()
    {
        QFETCH(QString, method);
        QFETCH(QString, action);
        QFETCH(QJsonObject, body);
        const QString guest = identityOf(guestJoin(QStringLiteral("Ada")).value(QStringLiteral("token")).toString());
        // Proves that the join gave a seat. With an empty identity the path would name no
        // participant, and the rows about one would fail for the wrong reason.
        QVERIFY(guest.startsWith(QLatin1String("p-")));
        // replace() edits the string in place, so it works on a copy; action is compared again
        // further down.
        const QString path = QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/") +
                             QString(action).replace("GUEST", guest);
        auto call = [&](const QString &token) {
            return method == QLatin1String("GET") ? get(path, token).status : post(path, body, token).status;
        };
        QCOMPARE(call(QString()), 401);
        QCOMPARE(call(student), 403);
        // Counted after the two refused calls, so the difference below is due to the host's call
        // alone.
        const int before = int(sent.size());
        QCOMPARE(call(teacher), 200);
        if (action == QLatin1String("security") || action == QLatin1String("lock") ||
            action == QLatin1String("mute-all")) {
            // All three tools announce through the same packet type, and once per call: mute-all
            // does not send a packet for each participant it mutes.
            QCOMPARE(int(sent.size()), before + 1);
            QCOMPARE(sent.last().packet.value(QStringLiteral("type")).toString(), QStringLiteral("security"));
        }
        // The ask goes to that participant alone; nobody else hears it.
        if (action.endsWith(QLatin1String("ask-unmute"))) {
            QCOMPARE(int(sent.size()), before + 1);
            QCOMPARE(sent.last().packet.value(QStringLiteral("type")).toString(), QStringLiteral("ask_unmute"));
            QCOMPARE(sent.last().to, QStringList{guest});
            // An identity without a seat gives 404 even to the host, so the host can tell a
            // missing participant from a refused right.
            QCOMPARE(post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/participants/nobody/ask-unmute"),
                          body, teacher)
                         .status,
                     404);
        }
    }

    // The host's cloud recording marks the room recorded while it runs; nobody else starts or
    // stops it, and nobody stops it while the admin locks it on.
    void aCloudRecordingMarksTheRoomWhileItRuns()
    {
        // Recording has its own path outside /host/, so its rights are checked here and not in the
        // table of host tools.
        const QString live = QStringLiteral("/v1/recordings/live/") + kMeeting;
        QCOMPARE(post(live + QStringLiteral("/start"), {}, student).status, 403);
        QCOMPARE(post(live + QStringLiteral("/start"), {}, teacher).status, 200);
        // The mark can reach the room link after the HTTP answer has returned, so the list is
        // polled until it matches or times out.
        QTRY_COMPARE(recorded, QList<bool>{true});
        QCOMPARE(post(live + QStringLiteral("/stop"), {}, student).status, 403);
        QCOMPARE(post(live + QStringLiteral("/stop"), {}, teacher).status, 200);
        // The extra parentheses keep the macro from reading the comma inside the braces as the
        // start of another argument.
        QTRY_COMPARE(recorded, (QList<bool>{true, false}));
        // Stopping also tells the room: the last packet carries a recording object whose active is
        // now false.
        QCOMPARE(sent.last().packet.value(QStringLiteral("recording")).toObject().value(QStringLiteral("active")),
                 QJsonValue(false));
        // Stopped already: nothing more is asked of the room server.
        QCOMPARE(post(live + QStringLiteral("/stop"), {}, teacher).status, 200);

        // Writes the recording's state straight into the service, as running and with
        // stopRecording locked. No start call is made, so no new mark is added to recorded.
        QVERIFY(ServiceLiveRecording::setMeta(
            *s, kMeeting,
            {{QStringLiteral("active"), true},
             {QStringLiteral("locked"), QJsonObject{{QStringLiteral("stopRecording"), true}}}}));
        QCOMPARE(post(live + QStringLiteral("/stop"), {}, teacher).status, 403);
        // A mark that must not come cannot be polled for, so the test gives a late one 100 ms to
        // arrive. The comparison after it covers both the repeated stop and the refused one: the
        // list still ends at true, false.
        QTest::qWait(100);
        QCOMPARE(recorded, (QList<bool>{true, false}));
    }

    // Walks one guest through lock, mute-all, rename and remove, checking after each step what the
    // service kept or what it asked of the room. The steps build on each other: Ada must join
    // before the lock, which turns Bea away, and must be renamed before she is removed.
    void hostToolsKeepAndAnnounceTheirChange()
    {
        const QString ada = identityOf(guestJoin(QStringLiteral("Ada")).value(QStringLiteral("token")).toString());
        const QString base = QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/");
        QCOMPARE(post(base + QStringLiteral("lock"), {{QStringLiteral("locked"), true}}, teacher).status, 200);
        QVERIFY(ServiceMeetingHost::isLocked(*s, kMeeting));
        // The packet carries the switch itself, so clients in the room learn the new state without
        // asking the service.
        QVERIFY(
            sent.last().packet.value(QStringLiteral("security")).toObject().value(QStringLiteral("locked")).toBool());
        const RawHttp::Answer refused = post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/join"),
                                             {{QStringLiteral("name"), QStringLiteral("Bea")}});
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.message(), QStringLiteral("This meeting is locked"));

        // The request says allowSelfUnmute while the stored switch is called allowUnmute; the
        // check below ties the two names together.
        QCOMPARE(post(base + QStringLiteral("mute-all"), {{QStringLiteral("allowSelfUnmute"), false}}, teacher).status,
                 200);
        // An exact match, so the host's own seat, taken in init(), was not muted along with the
        // guest.
        QCOMPARE(muted, QStringList{ada});
        QVERIFY(!ServiceMeetingHost::security(*s, kMeeting).value(QStringLiteral("allowUnmute")).toBool());

        QCOMPARE(post(base + QStringLiteral("participants/") + ada + QStringLiteral("/rename"),
                      {{QStringLiteral("name"), QStringLiteral("  Ada L.  ")}}, teacher)
                     .status,
                 200);
        // The spaces around the name are trimmed, while the one inside \"Ada L.\" stays.
        QCOMPARE(ServiceMeetingHost::seat(*s, kMeeting, ada)->name, QStringLiteral("Ada L."));
        QCOMPARE(post(base + QStringLiteral("participants/") + ada + QStringLiteral("/remove"), {}, teacher).status,
                 200);
        QCOMPARE(removed, QStringList{ada});
        // A removed seat is gone for the host tools and for chat.
        QCOMPARE(post(base + QStringLiteral("participants/") + ada + QStringLiteral("/mute"), {}, teacher).status, 404);
        // An identity that never had a seat gets the same 404 as one that was removed.
        QCOMPARE(post(base + QStringLiteral("participants/nobody/remove"), {}, teacher).status, 404);
        // The host's own seat stays.
        QCOMPARE(post(base + QStringLiteral("participants/host-u-teacher1-native/remove"), {}, teacher).status, 403);
    }

    // Each row gives the body and which of the two tracks must be asked for; the other must stay
    // untouched.
    void muteTakesTheTrackTheBodyNames_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("camera");
        QTest::newRow("audio") << QJsonObject{{QStringLiteral("audio"), true}} << true << false;
        QTest::newRow("video") << QJsonObject{{QStringLiteral("video"), true}} << false << true;
        // A mute without a body means the microphone, never the camera.
        QTest::newRow("no body") << QJsonObject() << true << false;
    }
    void muteTakesTheTrackTheBodyNames()
    {
        QFETCH(QJsonObject, body);
        QFETCH(bool, microphone);
        QFETCH(bool, camera);
        const QString ada = identityOf(guestJoin(QStringLiteral("Ada")).value(QStringLiteral("token")).toString());
        QCOMPARE(post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/participants/") + ada +
                          QStringLiteral("/mute"),
                      body, teacher)
                     .status,
                 200);
        // Both lists are compared in full on every row, so muting the wrong track fails the test
        // as surely as muting none.
        QCOMPARE(muted, microphone ? QStringList{ada} : QStringList());
        QCOMPARE(stopped, camera ? QStringList{ada} : QStringList());
    }

    // A body is accepted when it holds a known switch with a true or false value. The other rows
    // each break that in one way: a number in place of a bool, an unknown name, the lock, which is
    // set through its own call, and an empty body.
    void securityTakesOnlyItsSwitches_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("a switch") << QJsonObject{{QStringLiteral("allowShare"), false}} << 200;
        // 1 is not taken as true: the value must be a JSON bool.
        QTest::newRow("a number") << QJsonObject{{QStringLiteral("allowChat"), 1}} << 400;
        QTest::newRow("no switch") << QJsonObject{{QStringLiteral("bogus"), true}} << 400;
        QTest::newRow("lock has its own call") << QJsonObject{{QStringLiteral("locked"), true}} << 400;
        QTest::newRow("nothing") << QJsonObject() << 400;
    }
    void securityTakesOnlyItsSwitches()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        // Taken before the call, so a refused body can be shown to have changed no switch at all,
        // not just the one it named.
        const QJsonObject before = ServiceMeetingHost::security(*s, kMeeting);
        QCOMPARE(
            post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/security"), body, teacher).status,
            status);
        if (status != 200)
            QCOMPARE(ServiceMeetingHost::security(*s, kMeeting), before);
    }

    // Promotes a signed-in member's seat and tries the tools with that member's ordinary login. It
    // covers what the role opens (the participant list), what it does not (roles, mute-all,
    // suspend), and that refused calls leave no trace.
    void aCohostMayUseTheToolsButNotHandOutRoles()
    {
        // Joined with the student's login, which ties the seat to the account; the role given to
        // the seat is what later lets that login through.
        const QJsonObject grant = guestJoin(QStringLiteral("Sam"), student);
        const QString sam = identityOf(grant.value(QStringLiteral("token")).toString());
        const QString base = QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/");
        QCOMPARE(get(base + QStringLiteral("participants"), student).status, 403);
        QCOMPARE(post(base + QStringLiteral("participants/") + sam + QStringLiteral("/role"),
                      {{QStringLiteral("role"), QStringLiteral("cohost")}}, teacher)
                     .status,
                 200);
        // The same login that got 403 a moment ago now gets 200, so a new role takes effect
        // without signing in or joining again.
        const RawHttp::Answer list = get(base + QStringLiteral("participants"), student);
        QCOMPARE(list.status, 200);
        const QJsonArray rows = QJsonDocument::fromJson(list.body).array();
        // The list also holds other seats, and its order is not assumed, so the test looks for one
        // row having both Sam's identity and the new role.
        QVERIFY(std::any_of(rows.begin(), rows.end(), [&](const QJsonValue &v) {
            const QJsonObject o = v.toObject();
            return o.value(QStringLiteral("identity")).toString() == sam &&
                   o.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("role")).toString() ==
                       QLatin1String("cohost");
        }));
        // Refused even though it is the co-host's own seat and a step down: changing roles stays
        // with the host.
        QCOMPARE(post(base + QStringLiteral("participants/") + sam + QStringLiteral("/role"),
                      {{QStringLiteral("role"), QStringLiteral("member")}}, student)
                     .status,
                 403);
        // Mute all and suspend are the host's alone: they mute everyone but the host, the
        // co-host included.
        const QString ada = identityOf(guestJoin(QStringLiteral("Ada")).value(QStringLiteral("token")).toString());
        const QJsonObject before = ServiceMeetingHost::security(*s, kMeeting);
        // The message is checked as well as the status, because a plain 403 would look the same if
        // the co-host role had simply not been granted.
        for (const auto &[action, message] :
             {std::pair{QStringLiteral("mute-all"), QStringLiteral("Only the meeting's host can mute everyone")},
              std::pair{QStringLiteral("suspend"),
                        QStringLiteral("Only the meeting's host can suspend the meeting")}}) {
            const RawHttp::Answer refused = post(base + action, {}, student);
            QCOMPARE(refused.status, 403);
            QCOMPARE(refused.message(), message);
        }
        // Checked before the host's own mute-all below, which does fill the list.
        QVERIFY(muted.isEmpty());
        QCOMPARE(ServiceMeetingHost::security(*s, kMeeting), before);
        QCOMPARE(post(base + QStringLiteral("mute-all"), {}, teacher).status, 200);
        // Looks for both names and leaves their order open. Sam being there shows that a co-host
        // is muted like any other participant.
        QVERIFY(muted.contains(ada) && muted.contains(sam));
    }

    // Once the host ends the meeting its tokens open nothing at the service: no chat, no file,
    // no host tool, not even after the host starts it again; a new join's token works then.
    void anEndedMeetingTakesNothingFromItsTokens()
    {
        // Three kinds of credential are prepared while the meeting runs: a guest's chat token, a
        // co-host's login and the host's login. Each is then tried after the end.
        const QString guestChat = guestJoin(QStringLiteral("Ada")).value(QStringLiteral("chatToken")).toString();
        const QJsonObject samGrant = guestJoin(QStringLiteral("Sam"), student);
        const QString sam = identityOf(samGrant.value(QStringLiteral("token")).toString());
        const QString base = QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/");
        QCOMPARE(post(base + QStringLiteral("participants/") + sam + QStringLiteral("/role"),
                      {{QStringLiteral("role"), QStringLiteral("cohost")}}, teacher)
                     .status,
                 200);
        // One complete header line, as chat() and the raw requests below expect it.
        const QByteArray asGuest = "X-Chat-Token: " + guestChat.toUtf8() + "\r\n";
        const QJsonObject line{{QStringLiteral("text"), QStringLiteral("hello")}};
        auto upload = [&](const QByteArray &header) {
            return RawHttp::request(port(), "POST", ("/v1/meetings/" + kMeeting + "/chat/files?name=a.txt").toUtf8(),
                                    header + "Content-Type: application/octet-stream\r\n", "notes")
                .status;
        };
        // Turns chat on, not off, so this call cannot itself be why a later chat line is refused.
        const QJsonObject security{{QStringLiteral("allowChat"), true}};
        // Chat and the co-host's tool work before the end, so the refusals that follow are due to
        // the end and not to a bad token or a missing role.
        QCOMPARE(chat(line, asGuest).status, 200);
        QCOMPARE(post(base + QStringLiteral("security"), security, student).status, 200);

        QCOMPARE(post(base + QStringLiteral("end"), {}, teacher).status, 200);
        // The same dead chat token gives 401 for chat and translation but 403 for a file upload;
        // the checks hold each path to its own answer.
        QCOMPARE(chat(line, asGuest).status, 401);
        QCOMPARE(upload(asGuest), 403);
        QCOMPARE(RawHttp::request(port(), "POST", ("/v1/meetings/" + kMeeting + "/translate").toUtf8(),
                                  asGuest + "Content-Type: application/json\r\n",
                                  R"({"text":"hello","to":"fr"})")
                     .status,
                 401);
        // The account logins are still valid, so the answer is 410 for a meeting that is over, not
        // 401. The host gets it too.
        QCOMPARE(post(base + QStringLiteral("security"), security, student).status, 410);
        QCOMPARE(post(base + QStringLiteral("security"), security, teacher).status, 410);
        QCOMPARE(post(base + QStringLiteral("lock"), {{QStringLiteral("locked"), true}}, teacher).status, 410);

        // Started again: the old tokens stay dead, a new join chats.
        QCOMPARE(post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host-token"), {}, teacher).status,
                 200);
        // Starting again does not revive tokens from before the end, though the meeting number is
        // the same. Ada has to join again for a token that works.
        QCOMPARE(chat(line, asGuest).status, 401);
        const QString again = guestJoin(QStringLiteral("Ada")).value(QStringLiteral("chatToken")).toString();
        QCOMPARE(chat(line, "X-Chat-Token: " + again.toUtf8() + "\r\n").status, 200);
        QCOMPARE(post(base + QStringLiteral("security"), security, teacher).status, 200);
    }

    // A seat the host removed keeps its chat token, not what it opened.
    void aRemovedSeatsTokenOpensNothing()
    {
        const QJsonObject grant = guestJoin(QStringLiteral("Ada"));
        const QString ada = identityOf(grant.value(QStringLiteral("token")).toString());
        const QByteArray asAda = "X-Chat-Token: " + grant.value(QStringLiteral("chatToken")).toString().toUtf8() + "\r\n";
        auto translate = [&] {
            return RawHttp::request(port(), "POST", ("/v1/meetings/" + kMeeting + "/translate").toUtf8(),
                                    asAda + "Content-Type: application/json\r\n", R"({"text":"hello","to":"fr"})")
                .status;
        };
        // The token must work first; otherwise the 403 after the removal would prove nothing.
        QCOMPARE(translate(), 200);
        QCOMPARE(post(QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/participants/") + ada +
                          QStringLiteral("/remove"),
                      {}, teacher)
                     .status,
                 200);
        // A removed seat gets 403, while a token from an ended meeting gets 401 on the same path.
        QCOMPARE(translate(), 403);
        QCOMPARE(chat({{QStringLiteral("text"), QStringLiteral("hi")}}, asAda).status, 403);
    }

    // Chat goes out at a person's pace: a burst, then two lines a second per seat. A class of
    // guests behind one address all send theirs; one address's guest seats together are held to
    // a room's worth, and a signed-in seat at that address is not held by them. Only the lines
    // taken reach the room.
    void chatIsHeldToAPersonsPace()
    {
        // The service reads its time from now, which stands still unless the test moves it. The
        // allowance therefore refills by exact amounts, however long the requests really take.
        const QDateTime start = QDateTime::currentDateTimeUtc();
        QDateTime now = start;
        s->setClock([&now] { return now; });
        // Each call joins a new guest, so each call also gives a seat with its own full burst.
        auto seatToken = [&](const QString &name) {
            return "X-Chat-Token: " + guestJoin(name).value(QStringLiteral("chatToken")).toString().toUtf8() + "\r\n";
        };
        // Counts the lines taken. A refusal is expected only as 429 with a Retry-After of at least
        // 1; any other answer returns -1, which upsets the count the caller compares with.
        auto send = [&](const QByteArray &as, int lines) {
            int taken = 0;
            for (int i = 0; i < lines; ++i) {
                const RawHttp::Answer a = chat({{QStringLiteral("text"), QStringLiteral("line %1").arg(i)}}, as);
                if (a.status == 200)
                    ++taken;
                else if (a.status != 429 || a.header("Retry-After").toInt() < 1)
                    return -1;
            }
            return taken;
        };
        const QByteArray ada = seatToken(QStringLiteral("Ada"));
        // Drops the packets from joining, so the size below counts chat lines alone.
        sent.clear();
        // The burst is ten: with the clock still, 10 of 25 lines pass and 15 are refused. The next
        // check finds just those 10 in the room.
        QCOMPARE(send(ada, 25), 10);
        QCOMPARE(sent.size(), 10);
        now = start.addSecs(1);
        // One second later the seat has earned two more lines, so 2 of 5 pass.
        QCOMPARE(send(ada, 5), 2);
        int students = 0;
        for (int i = 0; i < 7; ++i)
            students += send(seatToken(QStringLiteral("Student %1").arg(i)), 10);
        // Seven seats send ten lines each, all within their own burst, and the shared address
        // holds none of them back.
        QCOMPARE(students, 70);
        // The address's four hundred, full again after that second, less Ada's two and the class's.
        int bots = 0;
        for (int i = 0; i < 35; ++i)
            bots += send(seatToken(QStringLiteral("Bot %1").arg(i)), 10);
        // That leaves 328. The bots try 35 x 10 = 350 lines: 32 of them get all ten through (320),
        // the next gets 8, and the last two get none, although their own bursts are unused.
        QCOMPARE(bots, 400 - 2 - 70);
        const QByteArray member =
            "X-Chat-Token: " +
            guestJoin(QStringLiteral("Sam"), student).value(QStringLiteral("chatToken")).toString().toUtf8() + "\r\n";
        // Sent from the same address while its guest allowance is used up, so all ten passing
        // shows that a signed-in seat is not counted against it.
        QCOMPARE(send(member, 10), 10);
        s->setClock([] { return QDateTime::currentDateTimeUtc(); });
    }

    // Both rows use a body the tool accepts, so a refusal is about the seat it is aimed at. The
    // empty mute body means the microphone.
    void aCohostCannotRenameOrMuteTheHost_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("rename") << QStringLiteral("rename") << QJsonObject{{QStringLiteral("name"), QStringLiteral("Nobody")}};
        QTest::newRow("mute") << QStringLiteral("mute") << QJsonObject();
    }

    void aCohostCannotRenameOrMuteTheHost()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, body);
        const QString sam = identityOf(guestJoin(QStringLiteral("Sam"), student).value(QStringLiteral("token")).toString());
        const QString base = QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/participants/");
        QCOMPARE(post(base + sam + QStringLiteral("/role"), {{QStringLiteral("role"), QStringLiteral("cohost")}}, teacher)
                     .status,
                 200);
        // The identity of the seat init() took for the teacher; the student's co-host login now
        // aims at it.
        const QString hostSeat = QStringLiteral("host-u-teacher1-native");
        const RawHttp::Answer refused = post(base + hostSeat + u'/' + tool, body, student);
        QCOMPARE(refused.status, 403);
        // Beyond the 403, nothing may have happened: no mute was asked of the room, and the host's
        // seat still has its name.
        QVERIFY(muted.isEmpty());
        QCOMPARE(ServiceMeetingHost::seat(*s, kMeeting, hostSeat)->name, QStringLiteral("Daniel Okafor"));
        // The co-host's tools still reach everyone else.
        const QString ada = identityOf(guestJoin(QStringLiteral("Ada")).value(QStringLiteral("token")).toString());
        // The same tool, body and login succeed on a guest, so the refusal above was for the
        // host's seat and not for the co-host.
        QCOMPARE(post(base + ada + u'/' + tool, body, student).status, 200);
    }

    // Tries to pass as the host in three ways: a guest name that looks like a host identity, a
    // fromIdentity in the body, and an altered token. Then it checks what a bearer login may do in
    // chat.
    void theChatSenderComesFromTheCredentials()
    {
        const QJsonObject grant = guestJoin(QStringLiteral("host-x"));
        const QString chatToken = grant.value(QStringLiteral("chatToken")).toString();
        const QString me = identityOf(grant.value(QStringLiteral("token")).toString());
        // The name given at the join does not shape the identity, so a guest cannot get the host-
        // prefix by choosing a name.
        QVERIFY(!me.startsWith(QLatin1String("host-")));
        // The body claims the host's identity, yet the line is accepted: the field is ignored, not
        // refused, and the packet carries the seat's own identity.
        const RawHttp::Answer ok = chat({{QStringLiteral("text"), QStringLiteral("hi")},
                                         {QStringLiteral("clientMsgId"), QStringLiteral("n-1")},
                                         {QStringLiteral("fromIdentity"), QStringLiteral("host-u-teacher1-native")}},
                                        "X-Chat-Token: " + chatToken.toUtf8() + "\r\n");
        QCOMPARE(ok.status, 200);
        const QJsonObject packet = sent.last().packet;
        QCOMPARE(packet.value(QStringLiteral("fromIdentity")).toString(), me);
        QCOMPARE(packet.value(QStringLiteral("fromName")).toString(), QStringLiteral("host-x"));
        QCOMPARE(packet.value(QStringLiteral("v")).toInt(), 2);
        // The answer and the room packet share one id, and clientMsgId comes back unchanged, so a
        // sender can match its own line when the room delivers it.
        QCOMPARE(packet.value(QStringLiteral("id")).toString(), ok.json().value(QStringLiteral("id")).toString());
        QCOMPARE(packet.value(QStringLiteral("clientMsgId")).toString(), QStringLiteral("n-1"));

        QString forged = chatToken;
        // Changes the last character but one. The final character of a 32-byte signature in
        // base64url carries only four real bits, so a change there could decode to the same bytes.
        // Swapping A for B, and anything else for A, makes sure the character differs.
        forged[forged.size() - 2] = forged.at(forged.size() - 2) == u'A' ? u'B' : u'A';
        QCOMPARE(
            chat({{QStringLiteral("text"), QStringLiteral("hi")}}, "X-Chat-Token: " + forged.toUtf8() + "\r\n").status,
            401);
        // The student is signed in but has not joined in this test, so a login alone does not open
        // the chat.
        QCOMPARE(
            chat({{QStringLiteral("text"), QStringLiteral("hi")}}, "Authorization: Bearer " + student.toUtf8() + "\r\n")
                .status,
            401);
        // The teacher's login is enough, because that account holds the host's seat; the line goes
        // out under that seat's identity.
        QCOMPARE(
            chat({{QStringLiteral("text"), QStringLiteral("hi")}}, "Authorization: Bearer " + teacher.toUtf8() + "\r\n")
                .status,
            200);
        QCOMPARE(sent.last().packet.value(QStringLiteral("fromIdentity")).toString(),
                 QStringLiteral("host-u-teacher1-native"));
        // A line of spaces alone counts as empty and is refused.
        QCOMPARE(chat({{QStringLiteral("text"), QStringLiteral("   ")}}, "X-Chat-Token: " + chatToken.toUtf8() + "\r\n")
                     .status,
                 400);
    }

    // The limit counts UTF-8 bytes, not characters. One family is three emoji of 4 bytes and two
    // joiners of 3, so 18 bytes; 4,000 of them make 72,000, far over 16,000.
    void aChatLineIsBoundInBytesWhereItIsAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // One byte per letter, so 4,000 bytes: well inside the limit.
        QTest::newRow("4,000 letters") << QString(4000, u'a') << 200 << QString();
        // 4,000 family emoji are 4,000 characters to a reader, and 72 KB: more than a room packet.
        QTest::newRow("4,000 family emoji")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(4000) << 400
            << QStringLiteral("text must be shorter than or equal to 16000 bytes");
    }

    void aChatLineIsBoundInBytesWhereItIsAccepted()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString chatToken = guestJoin(QStringLiteral("Ada")).value(QStringLiteral("chatToken")).toString();
        const qsizetype before = sent.size();
        const RawHttp::Answer a = chat({{QStringLiteral("text"), text}}, "X-Chat-Token: " + chatToken.toUtf8() + "\r\n");
        QCOMPARE(a.status, status);
        QCOMPARE(a.message(), message);
        // A taken line adds exactly one packet and a refused one adds none, so the size is checked
        // before anything goes to the room.
        QCOMPARE(sent.size(), before + (status == 200 ? 1 : 0));
        // Measures the whole packet as compact JSON, with the sender and ids around the text,
        // since that is what the room has to carry.
        if (status == 200)
            QVERIFY(QJsonDocument(sent.last().packet).toJson(QJsonDocument::Compact).size() < 64 * 1024);
    }

    // A lenient base64 decoder reads all three spellings as the same claims. The service must
    // accept only the first, so one token cannot be written in several ways.
    void aChatTokenIsReadOnlyAsWritten_data()
    {
        QTest::addColumn<QByteArray>("spelling"); // how the claims part is written again
        QTest::addColumn<int>("status");
        QTest::newRow("as written") << QByteArray("same") << 200;
        QTest::newRow("padding after it") << QByteArray("padded") << 401;
        QTest::newRow("a character to skip") << QByteArray("junk") << 401;
    }

    // Takes a real chat token apart, rewrites the claims part, signs the result and sends it. The
    // signature is right on every row, which leaves the spelling as the only reason to refuse.
    void aChatTokenIsReadOnlyAsWritten()
    {
        QFETCH(QByteArray, spelling);
        QFETCH(int, status);
        const QStringList parts =
            guestJoin(QStringLiteral("Ada")).value(QStringLiteral("chatToken")).toString().split(u'.');
        QCOMPARE(parts.size(), 3);
        QByteArray claims = parts[1].toLatin1();
        // Padding fills the length up to a multiple of four: 2 left over needs two signs, 3 needs
        // one. When the length already fits, that would add nothing and the row would test an
        // unchanged token, so four signs are added. The junk row puts in a character outside the
        // base64url alphabet.
        if (spelling == "padded")
            claims += (4 - claims.size() % 4) % 4 == 0 ? QByteArray("====") : QByteArray((4 - claims.size() % 4) % 4, '=');
        else if (spelling == "junk")
            claims.insert(claims.size() / 2, '!');
        // Signed again with the service's own secret, so only the spelling differs.
        const QByteArray secret =
            s->db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'chatSecret'"))->toString().toUtf8();
        const QByteArray head = parts[0].toLatin1();
        // Signed after the claims were changed, over the head and claims as they will be sent, and
        // written without padding as a token's signature is.
        const QByteArray signature =
            QMessageAuthenticationCode::hash(head + '.' + claims, secret, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        // The row \"as written\" goes through the same steps and gets 200, which shows that the
        // signing here matches the service's own.
        const QByteArray token = head + '.' + claims + '.' + signature;
        QCOMPARE(chat({{QStringLiteral("text"), QStringLiteral("hi")}}, "X-Chat-Token: " + token + "\r\n").status,
                 status);
    }

    // Closes the chat in two steps, first direct lines and then everyone's, and checks that the
    // host can still write at the end.
    void chatFollowsTheRoomsSwitches()
    {
        const QJsonObject ada = guestJoin(QStringLiteral("Ada"));
        const QJsonObject bea = guestJoin(QStringLiteral("Bea"));
        const QByteArray adaChat =
            "X-Chat-Token: " + ada.value(QStringLiteral("chatToken")).toString().toUtf8() + "\r\n";
        const QString beaId = identityOf(bea.value(QStringLiteral("token")).toString());
        const QString adaId = identityOf(ada.value(QStringLiteral("token")).toString());
        // A direct line goes to its two ends only.
        QCOMPARE(
            chat({{QStringLiteral("text"), QStringLiteral("psst")}, {QStringLiteral("to"), beaId}}, adaChat).status,
            200);
        // Compared as sets, since the order of the receivers does not matter. The sender is among
        // them and so gets the line back from the room.
        QCOMPARE(QSet<QString>(sent.last().to.begin(), sent.last().to.end()), (QSet<QString>{beaId, adaId}));
        QVERIFY(sent.last().packet.value(QStringLiteral("private")).toBool());
        QCOMPARE(sent.last().packet.value(QStringLiteral("toName")).toString(), QStringLiteral("Bea"));

        const QString base = QStringLiteral("/v1/meetings/") + kMeeting + QStringLiteral("/host/");
        // The very same direct line that passed above is now refused, so the switch is what stops
        // it.
        QCOMPARE(post(base + QStringLiteral("security"), {{QStringLiteral("allowPrivateChat"), false}}, teacher).status,
                 200);
        QCOMPARE(
            chat({{QStringLiteral("text"), QStringLiteral("psst")}, {QStringLiteral("to"), beaId}}, adaChat).status,
            403);
        // With allowChat off a guest's line to the whole room gets 403, while the host's line
        // right after it still gets 200.
        QCOMPARE(post(base + QStringLiteral("security"), {{QStringLiteral("allowChat"), false}}, teacher).status, 200);
        QCOMPARE(chat({{QStringLiteral("text"), QStringLiteral("hello")}}, adaChat).status, 403);
        QCOMPARE(chat({{QStringLiteral("text"), QStringLiteral("hello")}},
                      "Authorization: Bearer " + teacher.toUtf8() + "\r\n")
                     .status,
                 200);
    }

    void webSettings()
    {
        // Someone without stored settings gets an empty object. A missing field would not equal
        // it, so the portal can count on settings being there.
        QCOMPARE(get(QStringLiteral("/v1/users/me/web-settings"), teacher).json().value(QStringLiteral("settings")),
                 QJsonValue(QJsonObject()));
        const QJsonObject mine{{QStringLiteral("meeting.chat"), false}};
        // Stored through the service's own function; the HTTP calls in this test only read.
        QVERIFY(ServiceWebSettings::setUserSettings(*s, QStringLiteral("u-teacher1"), mine));
        QCOMPARE(get(QStringLiteral("/v1/users/me/web-settings"), teacher).json().value(QStringLiteral("settings")),
                 QJsonValue(mine));
        // The student still gets an empty object, so one user's settings do not show up for
        // another.
        QCOMPARE(get(QStringLiteral("/v1/users/me/web-settings"), student).json().value(QStringLiteral("settings")),
                 QJsonValue(QJsonObject()));

        // The organisation's id is looked up through the teacher's membership, so the test does
        // not depend on the demo data's id.
        const QString org =
            s->db().scalar(QStringLiteral("SELECT orgId FROM memberships WHERE userId = 'u-teacher1'"))->toString();
        // An organisation's setting is an object holding a value and a locked flag, unlike the
        // plain value in the user's settings above. It must come back just as it was stored.
        const QJsonObject orgSettings{{QStringLiteral("meeting.waitingRoom"),
                                       QJsonObject{{QStringLiteral("v"), true}, {QStringLiteral("locked"), true}}}};
        QVERIFY(ServiceWebSettings::setOrgSettings(*s, org, orgSettings));
        const RawHttp::Answer a = get(QStringLiteral("/v1/orgs/") + org + QStringLiteral("/web-settings"), teacher);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.json().value(QStringLiteral("settings")), QJsonValue(orgSettings));
        // An organisation that exists but has no membership for the teacher. The next call names
        // one that does not exist and gets the same 403, so the answer does not tell which ids are
        // real.
        QVERIFY(s->db().exec(QStringLiteral("INSERT INTO orgs (id, name) VALUES ('o-other', 'Other')")));
        QCOMPARE(get(QStringLiteral("/v1/orgs/o-other/web-settings"), teacher).status, 403);
        // An organisation that does not exist answers as one the caller is not in.
        QCOMPARE(get(QStringLiteral("/v1/orgs/o-none/web-settings"), teacher).status, 403);
        // The path speaks of \"me\", so without a login there is nobody to answer for: 401, not an
        // empty object.
        QCOMPARE(get(QStringLiteral("/v1/users/me/web-settings"), QString()).status, 401);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header; its generated code has to see the full class.
TANDRO_TEST_MAIN_CORE(TestServiceMeetingHost)
#include "tst_service_meeting_host.moc"
