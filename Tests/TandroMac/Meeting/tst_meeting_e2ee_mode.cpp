// The service's side of a meeting's encryption mode: what grants tell the client, the host's
// switch with its refusals, and the mode packet the service sends into the room.
#include "MeetingWorld.h"
#include "MtApiResult.h"
#include "MtE2eeMode.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// A refusal and a success are brought to this one shape, so a test compares a status and a body
// without asking which branch of the call it came from.
struct Answer
{
    int status = 0;
    QJsonObject body;
};

// Blocks until the call is done, so the requests of a test reach the service one after another in
// the order written. A success is reported as 200; a refusal keeps its own status, and its body is
// parsed too because the tests read the code and the participants from it. A body that is not a
// JSON object becomes an empty object, not an error.
Answer post(const QString &path, const QJsonObject &body, const QString &token)
{
    const Api::Result r = QCoro::waitFor(Api::call(QStringLiteral("POST"), path, QJsonValue(body), token));
    if (r)
        return {200, QJsonDocument::fromJson(*r).object()};
    return {r.error().failure.status, QJsonDocument::fromJson(r.error().failure.body.toUtf8()).object()};
}

// Keeps what the service itself says in the room. The packets are stored in the order they arrive,
// which the revision checks depend on.
class DataLog : public tandro::room::RoomDelegate
{
public:
    void dataReceived(tandro::room::RoomClient &, tandro::room::RemoteParticipant *from, const QByteArray &payload,
                      const QString &, tandro::room::EncryptionType) override
    {
        // A packet from the service has no participant, so the null pointer is what tells it
        // apart; anything a participant sent is left out of the list and of its size.
        if (!from)
            fromService.append(QJsonDocument::fromJson(payload).object());
    }
    QList<QJsonObject> fromService;
};

// Keeps "no settings in this answer" apart from "settings that are empty": a missing key, as in
// the body of a refusal, gives nullopt, while an empty object is handed on as an object.
std::optional<QJsonObject> grantSettings(const QJsonObject &grant)
{
    const QJsonValue v = grant.value(QStringLiteral("meetingSettings"));
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

} // namespace

// Qt Test runs every private slot as a test, and one with a matching _data slot once per row. Each
// test starts a MeetingWorld of its own, so no mode, revision or guest carries over from one row
// to the next.
class TstMeetingE2eeMode : public QObject
{
    Q_OBJECT

private slots:
    // Follows one meeting through three requests: on gives revision 1, on again stays at 1, off
    // gives 2. The guest's room must therefore hear two packets, not three.
    void hostSwitchesAndEveryoneHears()
    {
        MeetingWorld w;
        QVERIFY(w.start());
        QVERIFY(!w.signInTeacher().isEmpty());
        const QString base = QStringLiteral("/meetings/") + kOpenMeeting;

        // The flag says that the host's app can encrypt. Without it the host would be among those
        // who hold up the switch, and the request below would be refused.
        const Answer seat = post(base + QStringLiteral("/host-token"), {{QStringLiteral("e2ee"), 1}}, w.teacherToken);
        QCOMPARE(seat.status, 200);
        MtE2eeMode mode = MtE2eeMode::fromGrant(grantSettings(seat.body));
        QVERIFY(mode.known);
        QVERIFY(!mode.on);
        // The same mode is read by both sides, but only the host's grant lets its holder change
        // it; the guest's grant is checked for the opposite further down.
        QVERIFY(mode.canToggle);

        // A guest in the room hears every change from the service, without a sender.
        const Answer guest =
            post(base + QStringLiteral("/join"), {{QStringLiteral("name"), QStringLiteral("Ben")}, {QStringLiteral("e2ee"), 1}}, {});
        QCOMPARE(guest.status, 200);
        const MtE2eeMode guestMode = MtE2eeMode::fromGrant(grantSettings(guest.body));
        QVERIFY(guestMode.known);
        QVERIFY(!guestMode.canToggle);
        tandro::room::LoopbackRoom room(w.hub, w.devices, w.audio);
        DataLog log;
        // The log is attached before connecting and the room connects before the first switch, so
        // neither packet can slip by unheard.
        room.addDelegate(&log);
        QVERIFY(QCoro::waitFor(room.connect(guest.body.value("url").toString(), guest.body.value("token").toString())));

        const Answer on = post(base + QStringLiteral("/host/e2ee"), {{QStringLiteral("mode"), QStringLiteral("e2ee")}},
                               w.teacherToken);
        QCOMPARE(on.status, 200);
        QCOMPARE(on.body.value("mode").toString(), QStringLiteral("e2ee"));
        QCOMPARE(on.body.value("rev").toInteger(), 1);
        // Asking for the mode it already has changes nothing and sends nothing.
        const Answer again = post(base + QStringLiteral("/host/e2ee"),
                                  {{QStringLiteral("mode"), QStringLiteral("e2ee")}}, w.teacherToken);
        QCOMPARE(again.body.value("rev").toInteger(), 1);
        const Answer off = post(base + QStringLiteral("/host/e2ee"),
                                {{QStringLiteral("mode"), QStringLiteral("standard")}}, w.teacherToken);
        // Revision 2 shows that the repeated request used up no number: 1, 1, 2.
        QCOMPARE(off.body.value("rev").toInteger(), 2);

        // The answers above can be back before the packets have reached the room, so the event
        // loop has to run until both are there.
        QTRY_COMPARE(log.fromService.size(), 2);
        QCOMPARE(log.fromService[0].value("type").toString(), QStringLiteral("e2ee_mode"));
        // The packets follow the client's own revision rule.
        auto first = mtE2eeReadModePacket(log.fromService[0], mode);
        // Here mode still holds what the host's grant said, so revision 1 is news to it and the
        // packet asks for encryption to be turned on.
        QCOMPARE(first.apply, std::optional<bool>(true));
        // The reader hands back what to apply and leaves it to the caller to apply it. The second
        // packet has to be judged against the mode after the first, so mode and revision are
        // carried forward by hand.
        mode.on = true;
        mode.rev = first.rev;
        auto second = mtE2eeReadModePacket(log.fromService[1], mode);
        QCOMPARE(second.apply, std::optional<bool>(false));
        QCOMPARE(second.rev, 2.0);

        // A new grant carries the mode now in force.
        const Answer later = post(base + QStringLiteral("/join"), {{QStringLiteral("name"), QStringLiteral("Cy")}}, {});
        QVERIFY(!MtE2eeMode::fromGrant(grantSettings(later.body)).on);
        // The log is declared after the room and so is destroyed before it. Disconnecting first
        // ends the deliveries that would reach it.
        QCoro::waitFor(room.disconnect());
    }

    // One row per make-up of the room. Status is what the host's switch must answer and named is
    // who must be listed; a row that expects 200 names nobody.
    void switchOnWaitsForEveryoneToEncrypt_data()
    {
        QTest::addColumn<bool>("hostCan");
        // Each guest as "name:1" (can encrypt) or "name:0".
        QTest::addColumn<QStringList>("guests");
        QTest::addColumn<bool>("removeThoseWhoCannot");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("everyone can") << true << QStringList{"Ben:1", "Cy:1"} << false << 200 << QStringList{};
        QTest::newRow("one guest cannot") << true << QStringList{"Ben:1", "Cy:0"} << false << 409 << QStringList{"Cy"};
        // "Ben:" splits into "Ben" and an empty part, so the request has no flag at all. Silence
        // has to count as unable, the same as a 0.
        QTest::newRow("a guest sends no flag") << true << QStringList{"Ben:"} << false << 409 << QStringList{"Ben"};
        // The host is a participant like the others here: its own app can hold up the switch, and
        // it is listed by name.
        QTest::newRow("the host's own app cannot")
            << false << QStringList{"Ben:1"} << false << 409 << QStringList{"Daniel Okafor"};
        // Cy, who can encrypt, sits between the two who cannot, so the row shows both that Cy is
        // skipped and that the order of joining is kept.
        QTest::newRow("two cannot, in join order")
            << true << QStringList{"Ben:0", "Cy:1", "Di:0"} << false << 409 << QStringList{"Ben", "Di"};
        // Cy joins with 0 and is removed before the switch is asked for. Only those still in the
        // meeting count, so the answer is 200.
        QTest::newRow("the one who cannot was removed")
            << true << QStringList{"Ben:1", "Cy:0"} << true << 200 << QStringList{};
    }

    // Seats the host and the row's guests, asks for encryption, then checks the answer from three
    // sides: its status, what a later guest is told, and, when refused, the text the host would
    // read.
    void switchOnWaitsForEveryoneToEncrypt()
    {
        QFETCH(bool, hostCan);
        QFETCH(QStringList, guests);
        QFETCH(bool, removeThoseWhoCannot);
        QFETCH(int, status);
        QFETCH(QStringList, named);
        MeetingWorld w;
        QVERIFY(w.start());
        QVERIFY(!w.signInTeacher().isEmpty());
        const QString base = QStringLiteral("/meetings/") + kOpenMeeting;
        QJsonObject hostBody;
        // An app that cannot encrypt is played by leaving the key out, not by sending 0.
        if (hostCan)
            hostBody.insert(QStringLiteral("e2ee"), 1);
        QCOMPARE(post(base + QStringLiteral("/host-token"), hostBody, w.teacherToken).status, 200);
        for (const QString &g : guests) {
            const QStringList parts = g.split(u':');
            // Each guest's app says which it is, as the apps do: one removed keeps only itself out.
            QJsonObject body{{QStringLiteral("name"), parts[0]}, {QStringLiteral("deviceId"), QStringLiteral("app-") + parts[0]}};
            // The number is sent as it stands, so "Cy:0" becomes a flag of 0, while an empty part
            // sends none.
            if (!parts[1].isEmpty())
                body.insert(QStringLiteral("e2ee"), parts[1].toInt());
            const Answer joined = post(base + QStringLiteral("/join"), body, {});
            QCOMPARE(joined.status, 200);
            if (removeThoseWhoCannot && parts[1] != QLatin1String("1")) {
                // Removing someone takes the identity the service gave them, not the name they
                // typed. It is read out of the token in their own join answer.
                const QString identity = MeetingSession::jwtIdentity(joined.body.value("chatToken").toString());
                QVERIFY(!identity.isEmpty());
                QCOMPARE(post(base + QStringLiteral("/host/participants/") + identity + QStringLiteral("/remove"), {},
                              w.teacherToken)
                             .status,
                         200);
            }
        }

        const Answer a = post(base + QStringLiteral("/host/e2ee"), {{QStringLiteral("mode"), QStringLiteral("e2ee")}},
                              w.teacherToken);
        QCOMPARE(a.status, status);
        // A later guest whose app can encrypt hears the mode in its grant (one that cannot is kept out).
        const Answer later = post(base + QStringLiteral("/join"),
                                  {{QStringLiteral("name"), QStringLiteral("Ed")}, {QStringLiteral("deviceId"), QStringLiteral("app-Ed")},
                                   {QStringLiteral("e2ee"), 1}},
                                  {});
        // A refused switch must leave the meeting on standard. Ed can encrypt, so Ed's join is let
        // in whichever way the switch went.
        QCOMPARE(MtE2eeMode::fromGrant(grantSettings(later.body)).on, status == 200);
        if (status == 200)
            return;
        QCOMPARE(a.body.value("code").toString(), QStringLiteral("E2EE_INCAPABLE_PARTICIPANTS"));
        QStringList names;
        for (const QJsonValue &p : a.body.value("participants").toArray())
            names.append(p.toObject().value("name").toString());
        // Compared as lists, so a name too many, one missing or another order fails.
        QCOMPARE(names, named);
        QCOMPARE(a.body.value("count").toInt(), named.size());
        // The host's note lists them.
        MtApiResult refused;
        // The refusal is rebuilt from the answer just received, so the note is made from the
        // service's real body and not from one written for the test.
        refused.status = a.status;
        refused.body = QJsonDocument(a.body).toJson();
        const QString note = mtE2eeRefusalText(refused);
        for (const QString &n : named)
            QVERIFY2(note.contains(QStringLiteral("\u2022  ") + n), qPrintable(note));
        // Going back to standard is never held up.
        QCOMPARE(post(base + QStringLiteral("/host/e2ee"), {{QStringLiteral("mode"), QStringLiteral("standard")}},
                      w.teacherToken)
                     .status,
                 200);
    }

    // The two refusals differ: without a sign-in the answer is 401 and has no code, while a
    // signed-in account that is not the host gets 403 with a code the client can recognise.
    void onlyTheHostMaySwitch_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("not signed in") << false << QJsonObject{{"mode", "e2ee"}} << 401 << "";
        QTest::newRow("another account") << true << QJsonObject{{"mode", "e2ee"}} << 403 << "E2EE_HOST_ONLY";
    }

    void onlyTheHostMaySwitch()
    {
        QFETCH(bool, signedIn);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        MeetingWorld w;
        QVERIFY(w.start());
        // The passcode meeting is the owner's; the teacher is not its host.
        const QString token = signedIn ? w.signInTeacher() : QString();
        const Answer a = post(QStringLiteral("/meetings/") + kPassMeeting + QStringLiteral("/host/e2ee"), body, token);
        QCOMPARE(a.status, status);
        QCOMPARE(a.body.value("code").toString(), code);
    }

    // The request comes from the host of the meeting, so what is refused is the value and not the
    // person. The match is exact: "E2EE" is not "e2ee", and true is not text.
    void badModesAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("missing") << QJsonObject{};
        QTest::newRow("other case") << QJsonObject{{"mode", "E2EE"}};
        QTest::newRow("not a string") << QJsonObject{{"mode", true}};
    }

    void badModesAreRefused()
    {
        QFETCH(QJsonObject, body);
        MeetingWorld w;
        QVERIFY(w.start());
        QVERIFY(!w.signInTeacher().isEmpty());
        const Answer a =
            post(QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/e2ee"), body, w.teacherToken);
        QCOMPARE(a.status, 400);
        // A body without a code reads as an empty string; a malformed request is told by its
        // status alone.
        QCOMPARE(a.body.value("code").toString(), QString());
    }
};

TANDRO_TEST_MAIN(TstMeetingE2eeMode)
#include "tst_meeting_e2ee_mode.moc"
