// The stand-in's team chat: who reaches which conversation, older pages while messages arrive,
// cursors a client made up, the sender, long texts, retried sends, read positions, previews and
// a meeting's own chat kept in its team chat.
#include "DemoService.h"
#include "OpenRooms.h"
#include "RawHttp.h"
#include "ServiceTeamChat.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>

namespace {

// Exercises the academy's chat endpoints, and the meeting endpoints that feed them, over HTTP
// against a demo service started for each test. Requests go through `call`, which signs a person
// in on first use, or through `meetingCall`, where the caller supplies the headers; what a meeting
// produced is then read back as team chat. The service, its clock and the token cache are shared
// by the helpers and reset by `init`. The database is used directly to find ids, to check what was
// stored and to put a meeting into a given state.
const QByteArray kOrg = "/v1/orgs/org-northfield/chat";

} // namespace

class TestServiceTeamChat : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // The service's time, which stands still until a test moves it. The lambda set in `init` reads
    // this member on each call, so an assignment takes effect at once.
    QDateTime clock;
    // Tokens by the short names used in the tests, such as "owner" or "mei". They belong to one
    // service instance, so `init` empties the cache.
    QHash<QString, QString> tokens;

    // Signs a person in the first time they are needed and answers from the cache after that, so
    // each of them logs in at most once per test.
    QString token(const QString &who)
    {
        if (!tokens.contains(who)) {
            static const QHash<QString, QPair<QString, QString>> logins = {
                {QStringLiteral("owner"), {QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")}},
                {QStringLiteral("teacher"),
                 {QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026")}},
                {QStringLiteral("mei"), {QStringLiteral("mei.lin@northfield.test"), QStringLiteral("teacher-demo-2026")}},
                {QStringLiteral("student"),
                 {QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026")}},
            };
            // A name missing from the table yields two empty strings, so the login is tried with
            // no email or password; add new people to `logins` first.
            const auto login = logins.value(who);
            tokens[who] = loginToken(s->port(), login.first, login.second);
        }
        return tokens.value(who);
    }

    // An empty `who` passes an empty token instead of looking one up, which is how the row without
    // a sign-in gets its 401.
    RawHttp::Answer call(const QString &who, const QByteArray &method, const QByteArray &path,
                         const QJsonObject &body = {})
    {
        return RawHttp::json(s->port(), method, path, body, who.isEmpty() ? QString() : token(who));
    }

    // Reads the id from the database, so no one has to sign in or be able to list the channel. An
    // unknown name gives an empty string.
    QString channelId(const QString &name)
    {
        return s->db()
            .scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE kind = 1 AND name = ?"), {name})
            .value_or(QVariant())
            .toString();
    }

    // Creates the conversation or finds the existing one: asked again, from either end, the
    // service answers with the same id. The result is empty if the request was refused.
    QString dmBetween(const QString &who, const QString &otherId)
    {
        return call(who, "POST", kOrg + "/dms", {{QStringLiteral("userId"), otherId}})
            .json()
            .value(QStringLiteral("id"))
            .toString();
    }

    // A seeded meeting the teacher hosts, which has no team chat of its own yet.
    static constexpr const char *kMeeting = "2650813947";

    // The headers are the caller's because the two sides identify themselves differently: the host
    // with a bearer token, a guest with a chat token. They must end in CRLF, since Content-Type is
    // joined straight on. Only the status is returned, so effects are checked elsewhere.
    int meetingCall(const QByteArray &path, const QJsonObject &body, const QByteArray &headers)
    {
        return RawHttp::request(s->port(), "POST", "/v1/meetings/" + QByteArray(kMeeting) + path,
                                headers + "Content-Type: application/json\r\n",
                                QJsonDocument(body).toJson(QJsonDocument::Compact))
            .status;
    }
    // Asking for the host token as the teacher is what starts the meeting: afterwards its team
    // chat exists and is live.
    int hostStarts()
    {
        return meetingCall("/host-token", {}, "Authorization: Bearer " + token("teacher").toUtf8() + "\r\n");
    }
    // A guest joins and writes one line to everyone; their seat's identity.
    QString guestWrites(const QString &name, const QString &text)
    {
        const QString chat = chatToken(s->port(), QString::fromLatin1(kMeeting), name);
        // If the line is refused the result is empty, which the caller can check before using it
        // as an address.
        if (meetingCall("/chat", {{QStringLiteral("text"), text}}, "X-Chat-Token: " + chat.toUtf8() + "\r\n") != 200)
            return {};
        // The identity is looked up by guest name, so two guests in one test need different names.
        return s->db()
            .scalar(QStringLiteral("SELECT identity FROM meeting_room_seats WHERE meetingId = ? AND name = ?"),
                    {QString::fromLatin1(kMeeting), name})
            .value_or(QVariant())
            .toString();
    }
    // The meeting chats `who` is listed, archived ones too.
    QJsonArray meetingChats(const QString &who)
    {
        // One page of at most 50, with no cursor followed; a meeting further down the list would
        // not be found by `meetingChat`.
        return call(who, "GET", kOrg + "/meeting-chats?status=all&limit=50")
            .json()
            .value(QStringLiteral("items"))
            .toArray();
    }
    // Returns an empty object if the person is not listed a chat for `kMeeting`, which lets a test
    // check that none exists yet.
    QJsonObject meetingChat(const QString &who)
    {
        for (const QJsonValue &v : meetingChats(who))
            if (v.toObject().value(QStringLiteral("meetingId")).toString() == QLatin1String(kMeeting))
                return v.toObject();
        return {};
    }
    // Finds the conversation through the same person's list, so `who` must be listed the chat for
    // the path to hold an id. Extra parameters in `query` start with "&", because `limit` already
    // follows the "?".
    QJsonArray meetingMessages(const QString &who, const QByteArray &query = {})
    {
        return call(who, "GET",
                    kOrg + "/meeting-chats/" + meetingChat(who).value(QStringLiteral("id")).toString().toUtf8() +
                        "/messages?limit=50" + query)
            .json()
            .value(QStringLiteral("items"))
            .toArray();
    }

    // Returns the message texts, not their ids, in the order the page gives them.
    static QStringList ids(const QJsonObject &page)
    {
        QStringList out;
        for (const QJsonValue &m : page.value(QStringLiteral("items")).toArray())
            out << m.toObject().value(QStringLiteral("text")).toString();
        return out;
    }

private slots:
    void init()
    {
        QString error;
        s = std::make_unique<TandroService>();
        // Set before the service gets its clock and starts, so what it reads while the demo is
        // being set up is already this fixed time.
        clock = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
        s->setClock([this] { return clock; });
        tokens.clear();
        QVERIFY2(startDemo(*s, &error, openRooms), qPrintable(error));
    }
    void cleanup() { s.reset(); }

    void rolesDecideWhoReachesWhat_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        // The owner and the teacher send this same body, so 201 against 403 comes down to their
        // roles.
        const QJsonObject channel{{QStringLiteral("name"), QStringLiteral("Year 9 team")}};
        QTest::newRow("a teacher lists direct messages") << "teacher" << QByteArray("GET") << kOrg + "/dms"
                                                         << QJsonObject() << 200;
        QTest::newRow("a student is refused the chat") << "student" << QByteArray("GET") << kOrg + "/dms"
                                                       << QJsonObject() << 403;
        QTest::newRow("no sign-in") << "" << QByteArray("GET") << kOrg + "/channels" << QJsonObject() << 401;
        // The teacher is known but has no place in this academy, hence 403 and not the 401 of a
        // missing sign-in.
        QTest::newRow("another academy") << "teacher" << QByteArray("GET")
                                         << QByteArray("/v1/orgs/org-elsewhere/chat/dms") << QJsonObject() << 403;
        QTest::newRow("an owner creates a channel") << "owner" << QByteArray("POST") << kOrg + "/channels" << channel
                                                    << 201;
        QTest::newRow("a teacher may not create one") << "teacher" << QByteArray("POST") << kOrg + "/channels"
                                                      << channel << 403;
        // Three characters as sent but one without the spaces: the length that counts is that of
        // the trimmed name.
        QTest::newRow("a one-letter name") << "owner" << QByteArray("POST") << kOrg + "/channels"
                                           << QJsonObject{{QStringLiteral("name"), QStringLiteral(" x ")}} << 400;
        // "u-student1" is a real user. Students are refused the chat, so one cannot be the other
        // end of a direct message either.
        QTest::newRow("a student is no one to write to")
            << "teacher" << QByteArray("POST") << kOrg + "/dms"
            << QJsonObject{{QStringLiteral("userId"), QStringLiteral("u-student1")}} << 400;
        QTest::newRow("nor is oneself") << "teacher" << QByteArray("POST") << kOrg + "/dms"
                                        << QJsonObject{{QStringLiteral("userId"), QStringLiteral("u-teacher1")}} << 400;
        // The teacher may use the chat, so this gets past the role check and fails on the
        // conversation itself, with 404 instead of 403.
        QTest::newRow("a made-up conversation") << "teacher" << QByteArray("GET")
                                                << kOrg + "/channels/ch-nothing/messages" << QJsonObject() << 404;
    }

    void rolesDecideWhoReachesWhat()
    {
        QFETCH(QString, who);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QCOMPARE(call(who, method, path, body).status, status);
    }

    void aDirectMessageIsReadByItsTwoEndsAlone()
    {
        const QString dm = dmBetween(QStringLiteral("owner"), QStringLiteral("u-teacher1"));
        QVERIFY(!dm.isEmpty());
        // The other end asks for the conversation and gets the one already made, not a second one.
        QCOMPARE(dmBetween(QStringLiteral("teacher"), QStringLiteral("u-owner")), dm);
        const QByteArray path = kOrg + "/dms/" + dm.toUtf8() + "/messages";
        QCOMPARE(call(QStringLiteral("owner"), "POST", path, {{QStringLiteral("text"), QStringLiteral("Hi")}}).status, 201);
        QCOMPARE(ids(call(QStringLiteral("teacher"), "GET", path).json()), QStringList{QStringLiteral("Hi")});
        // Mei is a teacher and may use the chat, so what stops her is not being one of the two
        // ends. She gets the same 404 as for a made-up conversation, which does not tell her that
        // this one exists.
        QCOMPARE(call(QStringLiteral("mei"), "GET", path).status, 404);
        QCOMPARE(call(QStringLiteral("mei"), "POST", path, {{QStringLiteral("text"), QStringLiteral("x")}}).status, 404);
        QCOMPARE(call(QStringLiteral("mei"), "PUT", kOrg + "/stars/" + dm.toUtf8()).status, 404);
        QCOMPARE(call(QStringLiteral("mei"), "GET", kOrg + "/dms").json().value(QStringLiteral("items")).toArray().size(),
                 0);
    }

    void pagesNeitherSkipNorRepeatWhileMessagesArrive()
    {
        const QString ch = channelId(QStringLiteral("Timetable"));
        // Written through the service's own function and not over HTTP. Each text is its number,
        // so the order can be checked later.
        for (int i = 0; i < 120; ++i)
            QVERIFY(!ServiceTeamChat::addMessage(*s, ch, QStringLiteral("u-owner"), QString::number(i)).isEmpty());
        const QByteArray path = kOrg + "/channels/" + ch.toUtf8() + "/messages?limit=50";
        QJsonObject page = call(QStringLiteral("teacher"), "GET", path).json();
        QStringList seen = ids(page);
        // The newest page comes first, but within a page messages run from oldest to newest: with
        // 120 stored and a limit of 50 it holds 70 to 119.
        QCOMPARE(seen.first(), QStringLiteral("70"));
        QCOMPARE(seen.last(), QStringLiteral("119"));
        // The following pages are 20 to 69 and 0 to 19; the last has no `nextCursor`, which ends
        // the loop. Pages counted by offset from the newest message would shift by seven each
        // round and repeat lines.
        while (page.contains(QStringLiteral("nextCursor"))) {
            // New messages between pages go to the newest end, never into an older page.
            for (int i = 0; i < 7; ++i)
                ServiceTeamChat::addMessage(*s, ch, QStringLiteral("u-admin"), QStringLiteral("new"));
            const QByteArray cursor =
                QUrl::toPercentEncoding(page.value(QStringLiteral("nextCursor")).toString());
            page = call(QStringLiteral("teacher"), "GET", path + "&cursor=" + cursor).json();
            // Each page is older than those before it, so it goes in front to keep `seen` in time
            // order.
            seen = ids(page) + seen;
        }
        QStringList expected;
        for (int i = 0; i < 120; ++i)
            expected << QString::number(i);
        // One comparison of the whole list catches a gap, a repeat, a wrong order or a "new" line
        // that slipped into an older page.
        QCOMPARE(seen, expected);
    }

    // The rows name a change that the test function applies to a genuine cursor. "none" is the
    // control: without it, a service that refused every cursor would pass.
    void cursorsTheServiceDidNotGiveAreRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("as given") << "none";
        QTest::newRow("a forged position") << "forge";
        QTest::newRow("another conversation's") << "other";
        QTest::newRow("a day and more old") << "stale";
        QTest::newRow("not a cursor") << "junk";
    }

    void cursorsTheServiceDidNotGiveAreRefused()
    {
        QFETCH(QString, change);
        const QString ch = channelId(QStringLiteral("Timetable"));
        for (int i = 0; i < 5; ++i)
            ServiceTeamChat::addMessage(*s, ch, QStringLiteral("u-owner"), QString::number(i));
        const QByteArray path = kOrg + "/channels/" + ch.toUtf8() + "/messages?limit=2";
        // Of the messages 0 to 4 this page holds 3 and 4, so its cursor leads to 1 and 2, which
        // the unchanged row expects at the end.
        QString cursor = call(QStringLiteral("teacher"), "GET", path).json().value(QStringLiteral("nextCursor")).toString();
        QVERIFY(!cursor.isEmpty());
        QByteArray target = path;
        if (change == QLatin1String("forge")) {
            // The same signature over a position further back.
            const QStringList parts = cursor.split(u'.');
            // A cursor is two parts joined by a dot: base64url text with fields separated by "|",
            // and the signature over it. Only the second field is replaced, and the encoding again
            // leaves out the trailing "=", so the signature is what no longer fits.
            QByteArray body = QByteArray::fromBase64(parts[0].toLatin1(), QByteArray::Base64UrlEncoding);
            QList<QByteArray> fields = body.split('|');
            fields[1] = "999999";
            cursor = QString::fromLatin1(fields.join('|').toBase64(QByteArray::Base64UrlEncoding |
                                                                   QByteArray::OmitTrailingEquals)) +
                     u'.' + parts[1];
        } else if (change == QLatin1String("other")) {
            // The cursor stays exactly as given; just the channel in the path changes. Its
            // signature is still good, so it has to be tied to its conversation to be refused.
            target = kOrg + "/channels/" + channelId(QStringLiteral("General")).toUtf8() + "/messages?limit=2";
        } else if (change == QLatin1String("stale")) {
            // One second past a full day. The clock moves for the teacher's sign-in too; since 400
            // is expected and not 401, that sign-in must outlast the cursor.
            clock = clock.addSecs(24 * 3600 + 1);
        } else if (change == QLatin1String("junk")) {
            // There is no dot in it, so there is no signature part at all.
            cursor = QStringLiteral("eyJzZXEiOjF9");
        }
        const auto answer =
            call(QStringLiteral("teacher"), "GET", target + "&cursor=" + QUrl::toPercentEncoding(cursor));
        QCOMPARE(answer.status, change == QLatin1String("none") ? 200 : 400);
        if (change == QLatin1String("none"))
            QCOMPARE(ids(answer.json()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    // The limit is taken from the service's own constant, so the rows on either side of it follow
    // if it changes. The int casts are needed because a row's values must have exactly the type of
    // their column.
    void theSenderIsTheSignedInUserAndTextsAreBounded_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("status");
        QTest::newRow("a short line") << 5 << 201;
        QTest::newRow("the longest the composer allows") << int(ServiceTeamChat::kTextMax) << 201;
        QTest::newRow("one more") << int(ServiceTeamChat::kTextMax) + 1 << 400;
        QTest::newRow("a hundred thousand characters") << 100000 << 400;
    }

    void theSenderIsTheSignedInUserAndTextsAreBounded()
    {
        QFETCH(int, length);
        QFETCH(int, status);
        const QString ch = channelId(QStringLiteral("Timetable"));
        const QByteArray path = kOrg + "/channels/" + ch.toUtf8() + "/messages";
        // The Hebrew letter takes two bytes in UTF-8, so the longest accepted text is twice
        // `kTextMax` in bytes. This shows that the limit counts characters and not bytes.
        const QString text = QString(length, u'\u05d0');
        // The body claims to come from the owner. The stored row must still name the teacher,
        // whose token sent it.
        const auto answer = call(QStringLiteral("teacher"), "POST", path,
                                 {{QStringLiteral("text"), text},
                                  {QStringLiteral("authorId"), QStringLiteral("u-owner")},
                                  {QStringLiteral("authorName"), QStringLiteral("Alex Morgan")}});
        QCOMPARE(answer.status, status);
        // Reads the stored row instead of trusting the answer. Filtering by channel is enough, as
        // Timetable starts with no messages in the demo.
        QSqlQuery q = s->db().query(QStringLiteral("SELECT authorId, authorName, length(text) FROM team_chat_msgs "
                                                   "WHERE convId = ?"),
                                    {ch});
        if (status != 201) {
            // A refused text must leave nothing behind, not even a shortened row.
            QVERIFY(!q.next());
            return;
        }
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("u-teacher1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Daniel Okafor"));
        QCOMPARE(q.value(2).toInt(), length);
    }

    void aRetriedSendIsStoredOnce()
    {
        const QString ch = channelId(QStringLiteral("Timetable"));
        const QByteArray path = kOrg + "/channels/" + ch.toUtf8() + "/messages";
        const QJsonObject body{{QStringLiteral("text"), QStringLiteral("Cover for 9B?")},
                               {QStringLiteral("clientMsgId"), QStringLiteral("n-1-1-5")}};
        const QString first = call(QStringLiteral("teacher"), "POST", path, body).json().value(QStringLiteral("id")).toString();
        // Same sender, same `clientMsgId`: the service answers with the id of the first message
        // instead of storing another, so a client may repeat a send whose answer it lost.
        const QString again = call(QStringLiteral("teacher"), "POST", path, body).json().value(QStringLiteral("id")).toString();
        QCOMPARE(again, first);
        // The same id from another sender is another message.
        QVERIFY(call(QStringLiteral("mei"), "POST", path, body).json().value(QStringLiteral("id")).toString() != first);
        // Three sends leave two messages: one from the teacher and one from Mei.
        QCOMPARE(ids(call(QStringLiteral("owner"), "GET", path).json()).size(), 2);
    }

    void readPositionsDriveUnreadCounts()
    {
        const QString ch = channelId(QStringLiteral("Timetable"));
        const QByteArray path = kOrg + "/channels/" + ch.toUtf8();
        for (const char *t : {"one", "two", "three"})
            call(QStringLiteral("teacher"), "POST", path + "/messages", {{QStringLiteral("text"), QString::fromLatin1(t)}});
        // Gives -1 both when the channel is not listed and when it has no count, so neither can be
        // mistaken for zero unread.
        const auto unreadOf = [&](const QString &who) {
            for (const QJsonValue &v :
                 call(who, "GET", kOrg + "/channels?status=all&limit=100").json().value(QStringLiteral("items")).toArray())
                if (v.toObject().value(QStringLiteral("id")).toString() == ch)
                    return v.toObject().value(QStringLiteral("unreadCount")).toInt(-1);
            return -1;
        };
        QCOMPARE(unreadOf(QStringLiteral("owner")), 3);
        // The teacher wrote all three messages, and one's own do not count as unread.
        QCOMPARE(unreadOf(QStringLiteral("teacher")), 0);
        const QJsonArray items = call(QStringLiteral("owner"), "GET", path + "/messages").json().value(QStringLiteral("items")).toArray();
        const QString second = items.at(1).toObject().value(QStringLiteral("id")).toString();
        // Messages run from oldest to newest, so index 1 is "two". Reading up to it covers "one"
        // and "two" and leaves "three": one unread.
        auto read = call(QStringLiteral("owner"), "POST", path + "/read", {{QStringLiteral("messageId"), second}});
        QCOMPARE(read.json().value(QStringLiteral("unreadCount")).toInt(-1), 1);
        QVERIFY(!read.json().value(QStringLiteral("lastReadAt")).toString().isEmpty());
        // An earlier position never moves the mark back.
        const QString first = items.at(0).toObject().value(QStringLiteral("id")).toString();
        // Had the mark moved back to "one", two messages would be unread; the count stays at 1.
        read = call(QStringLiteral("owner"), "POST", path + "/read", {{QStringLiteral("messageId"), first}});
        QCOMPARE(read.json().value(QStringLiteral("unreadCount")).toInt(-1), 1);
        // With no `messageId` the whole conversation is marked as read.
        QCOMPARE(call(QStringLiteral("owner"), "POST", path + "/read").json().value(QStringLiteral("unreadCount")).toInt(-1), 0);
        QCOMPARE(unreadOf(QStringLiteral("owner")), 0);
    }

    void archivedChannelsRefuseNewMessages()
    {
        const QString ch = channelId(QStringLiteral("Timetable"));
        const QByteArray path = kOrg + "/channels/" + ch.toUtf8();
        // The teacher's attempt comes first, while the channel is still open, so the 403 is about
        // the role and not about the channel's state.
        QCOMPARE(call(QStringLiteral("teacher"), "PATCH", path, {{QStringLiteral("archived"), true}}).status, 403);
        QCOMPARE(call(QStringLiteral("owner"), "PATCH", path, {{QStringLiteral("archived"), true}}).status, 200);
        // The teacher could write here before; now the channel's state conflicts with the request,
        // hence 409 and not 403.
        QCOMPARE(call(QStringLiteral("teacher"), "POST", path + "/messages", {{QStringLiteral("text"), QStringLiteral("x")}})
                     .status,
                 409);
        const auto listed = [&](const QByteArray &query) {
            return call(QStringLiteral("owner"), "GET", kOrg + "/channels" + query).json().value(QStringLiteral("items")).toArray().size();
        };
        // The plain list leaves out archived channels. The difference is exactly one because
        // Timetable is the sole archived channel, which holds as long as the demo data has no
        // other.
        QCOMPARE(listed("?status=all"), listed("") + 1);
    }

    void previewsComeOnlyFromOurOwnPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        // "OWN" stands for the service's address, which cannot be filled in here: Qt Test calls
        // the data function before `init`, when no service is running and its port is not known.
        QTest::newRow("one of our pages") << "OWN/chat/pages/notes" << true;
        QTest::newRow("a page we do not have") << "OWN/chat/pages/nothing" << false;
        QTest::newRow("another host") << "https://example.invalid/chat/pages/notes" << false;
        // Being on the same machine is not enough: the port has to be the service's own as well.
        QTest::newRow("another port on loopback") << "http://127.0.0.1:1/v1/chat/pages/notes" << false;
    }

    void previewsComeOnlyFromOurOwnPages()
    {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        url.replace(QStringLiteral("OWN"), s->baseUrl());
        // The address is percent-encoded so that its own colon and slashes stay inside the one
        // query value.
        const auto answer = call(QStringLiteral("teacher"), "GET", kOrg + "/unfurl?url=" + QUrl::toPercentEncoding(url));
        // A page that cannot be previewed is not an HTTP error: the answer is 200 either way, and
        // `ok` carries the verdict.
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json().value(QStringLiteral("ok")).toBool(), ok);
        if (ok)
            QCOMPARE(answer.json().value(QStringLiteral("title")).toString(), QStringLiteral("Staff briefing notes"));
    }

    void meetingChatsCarryTheirMeeting()
    {
        const QJsonArray items = meetingChats(QStringLiteral("owner"));
        // The test leans on the demo data having at least one meeting chat; without this check an
        // empty list would fail further down with a less clear message.
        QVERIFY(!items.isEmpty());
        const QJsonObject chat = items.first().toObject();
        const QByteArray path = kOrg + "/meeting-chats/" + chat.value(QStringLiteral("id")).toString().toUtf8();
        const QJsonObject detail = call(QStringLiteral("owner"), "GET", path).json();
        // The list has the meeting's id at the top level and the single conversation nests it in
        // `meetingDetails`; both must name the same meeting.
        QCOMPARE(detail.value(QStringLiteral("meetingDetails")).toObject().value(QStringLiteral("meetingId")).toString(),
                 chat.value(QStringLiteral("meetingId")).toString());
        QVERIFY(!call(QStringLiteral("owner"), "GET", path + "/resources")
                     .json()
                     .value(QStringLiteral("recordings"))
                     .toArray()
                     .isEmpty());
    }

    // A meeting chat is live while its meeting runs: started by its host and not yet ended.
    void aMeetingChatIsLiveWhileItsMeetingRuns_data()
    {
        // The text holds the values for `hostStarted` and `endedAt`, in that order: "1, NULL" is a
        // meeting its host started that has not ended. An empty text inserts no row.
        QTest::addColumn<QString>("state"); // the meeting's row, or none
        QTest::addColumn<bool>("live");
        QTest::newRow("never started") << "" << false;
        QTest::newRow("started by its host") << "1, NULL" << true;
        QTest::newRow("opened, the host not yet there") << "0, NULL" << false;
        QTest::newRow("ended") << "1, 1700000000000" << false;
    }
    void aMeetingChatIsLiveWhileItsMeetingRuns()
    {
        QFETCH(QString, state);
        QFETCH(bool, live);
        const QJsonArray items = meetingChats(QStringLiteral("owner"));
        QVERIFY(!items.isEmpty());
        const QJsonObject chat = items.first().toObject();
        const QString meetingId = chat.value(QStringLiteral("meetingId")).toString();
        QVERIFY(!meetingId.isEmpty());
        // `state` is pasted into the SQL because it is two values, one of them possibly NULL,
        // which a single bound parameter could not carry. It comes just from the constant rows
        // above; the meeting id is bound. OR REPLACE overwrites a row the meeting may already
        // have.
        if (!state.isEmpty())
            QVERIFY(s->db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_live (meetingId, hostStarted, endedAt) "
                                                "VALUES (?, ") +
                                     state + u')',
                                 {meetingId}));
        const QByteArray path = kOrg + "/meeting-chats/" + chat.value(QStringLiteral("id")).toString().toUtf8();
        QCOMPARE(call(QStringLiteral("owner"), "GET", path).json().value(QStringLiteral("live")).toBool(), live);
        // The list is fetched after the insert and checked too, so the single conversation and the
        // list cannot disagree about `live`.
        const QJsonArray again = meetingChats(QStringLiteral("owner"));
        for (const QJsonValue &v : again)
            if (v.toObject().value(QStringLiteral("id")) == chat.value(QStringLiteral("id")))
                QCOMPARE(v.toObject().value(QStringLiteral("live")).toBool(), live);
    }
    // The in-meeting chat lands in the academy's team chat: the conversation appears when the
    // host starts, each start and end is marked once, and the lines say they came from the
    // meeting and who wrote them.
    void aMeetingsChatIsKeptInItsTeamChat()
    {
        // Shows that the conversation is made by the start below and was not in the demo data.
        QVERIFY(meetingChat(QStringLiteral("owner")).isEmpty());
        QCOMPARE(hostStarts(), 200);
        // Another of the host's devices starts it again: still one start.
        QCOMPARE(hostStarts(), 200);
        QJsonObject chat = meetingChat(QStringLiteral("owner"));
        QCOMPARE(chat.value(QStringLiteral("title")).toString(), QStringLiteral("Year 9 Physics: Lab safety"));
        QVERIFY(chat.value(QStringLiteral("live")).toBool());
        const QString bea = guestWrites(QStringLiteral("Bea"), QStringLiteral("Is the homework page 12?"));
        QVERIFY(!bea.isEmpty());
        // The host answers Bea alone.
        QCOMPARE(meetingCall("/chat",
                             {{QStringLiteral("text"), QStringLiteral("Yes, and 13")}, {QStringLiteral("to"), bea}},
                             "Authorization: Bearer " + token("teacher").toUtf8() + "\r\n"),
                 200);
        QCOMPARE(meetingCall("/host/end", {}, "Authorization: Bearer " + token("teacher").toUtf8() + "\r\n"), 200);
        // Ending a meeting that has already ended succeeds as well, but must not add a second end
        // mark to the list compared below.
        QCOMPARE(meetingCall("/host/end", {}, "Authorization: Bearer " + token("teacher").toUtf8() + "\r\n"), 200);

        // Fetched again, because the earlier object is a snapshot from when the meeting was live.
        chat = meetingChat(QStringLiteral("owner"));
        QVERIFY(!chat.value(QStringLiteral("live")).toBool());
        // Neither the marks nor the private line count as unread.
        QCOMPARE(chat.value(QStringLiteral("unreadCount")).toInt(), 1);
        QCOMPARE(chat.value(QStringLiteral("memberCount")).toInt(), 2);
        QStringList seen;
        for (const QJsonValue &v : meetingMessages(QStringLiteral("owner"), "&includePrivate=1")) {
            const QJsonObject m = v.toObject();
            // Flattens each message into one comparable string. Bea's line becomes
            // "|meeting|Bea|guest||": no system kind, and no visibility or addressee because it
            // went to everyone. Passing all values to one `arg` call fills the places in a single
            // pass, so a "%" in a value is left alone.
            seen << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(m.value(QStringLiteral("systemKind")).toString(),
                             m.value(QStringLiteral("source")).toString(),
                             m.value(QStringLiteral("authorName")).toString(),
                             m.value(QStringLiteral("guest")).toBool() ? QStringLiteral("guest") : QString(),
                             m.value(QStringLiteral("visibility")).toString(),
                             m.value(QStringLiteral("toName")).toString());
        }
        // Two starts and two ends gave one mark each, and the lines stand between them in the
        // order they were written.
        const QStringList expected{
            QStringLiteral("meeting_started|meeting||||"),
            QStringLiteral("|meeting|Bea|guest||"),
            QStringLiteral("|meeting|Daniel Okafor||private|Bea"),
            QStringLiteral("meeting_ended|meeting||||"),
        };
        QCOMPARE(seen, expected);
        // A restart is a new start.
        QCOMPARE(hostStarts(), 200);
        const QJsonArray again = meetingMessages(QStringLiteral("owner"));
        QCOMPARE(again.last().toObject().value(QStringLiteral("systemKind")).toString(),
                 QStringLiteral("meeting_started"));
        // Without `includePrivate` the private answer is left out even for the owner: start, Bea's
        // question, end and the new start make four.
        QCOMPARE(again.size(), 4);
        const QJsonArray members =
            call(QStringLiteral("owner"), "GET",
                 kOrg + "/meeting-chats/" + chat.value(QStringLiteral("id")).toString().toUtf8() + "/members")
                .json()
                .value(QStringLiteral("items"))
                .toArray();
        QStringList names;
        for (const QJsonValue &m : members)
            names << m.toObject().value(QStringLiteral("name")).toString() +
                         (m.toObject().value(QStringLiteral("guest")).toBool() ? QStringLiteral(" (guest)")
                                                                               : QString());
        // The host appears once although he has started the meeting three times by now, and the
        // guest is listed as a member after the meeting has ended.
        QCOMPARE(names, (QStringList{QStringLiteral("Daniel Okafor"), QStringLiteral("Bea (guest)")}));
    }

    // A meeting's private lines are read only by owners and admins who ask for them.
    void privateMeetingLinesAreTheManagersToAskFor_data()
    {
        // Role and request are varied apart: the owner with and without the parameter, and a
        // teacher with it. Only the two together bring the private line.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<bool>("seen");
        QTest::newRow("an owner who asks") << "owner" << QByteArray("&includePrivate=1") << true;
        QTest::newRow("an owner who does not") << "owner" << QByteArray() << false;
        QTest::newRow("a teacher who asks") << "mei" << QByteArray("&includePrivate=1") << false;
    }
    void privateMeetingLinesAreTheManagersToAskFor()
    {
        QFETCH(QString, who);
        QFETCH(QByteArray, query);
        QFETCH(bool, seen);
        // The host has to start first, since that is what creates the conversation the lines are
        // kept in.
        QCOMPARE(hostStarts(), 200);
        const QString bea = guestWrites(QStringLiteral("Bea"), QStringLiteral("Hello"));
        // Sent by the teacher to Bea, so neither the owner nor Mei, who read the chat below, is a
        // party to it.
        QCOMPARE(meetingCall("/chat",
                             {{QStringLiteral("text"), QStringLiteral("Only for Bea")}, {QStringLiteral("to"), bea}},
                             "Authorization: Bearer " + token("teacher").toUtf8() + "\r\n"),
                 200);
        // `ids` expects a whole page, so the array is wrapped in an object under "items" to get
        // the texts out.
        QCOMPARE(ids(QJsonObject{{QStringLiteral("items"), meetingMessages(who, query)}})
                     .contains(QStringLiteral("Only for Bea")),
                 seen);
    }
};

// As the class is declared in this .cpp, its moc output is included below; without it the signals
// and slots data that Qt Test uses to find the tests would be missing.
TANDRO_TEST_MAIN(TestServiceTeamChat)
#include "tst_service_team_chat.moc"
