/*
 * Drives the recordings service through two doors and checks the status and body that come back.
 * send() goes through PgApi as whoever m_world last signed in, while fetch() makes a bare GET on a
 * media link, so there the link alone has to carry the right to play. The tests share one RecWorld
 * and Qt Test runs them in the order they are declared, so changes outlive a test: trash() ends
 * with one recording deleted for good, and the last row of shareChecks() leaves another one shared
 * by link. Each test therefore signs in its own user before its first request.
 */
#include "PgApi.h"
#include "RecWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

namespace {

// What is kept of a reply once the reply itself is gone. fetch() fills it by position, so the
// order of the members matters.
struct Got
{
    // Stays 0 when no HTTP status arrived, which matches none of the expected codes, so a dead
    // connection fails the comparison.
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
};

// Blocks until the reply is finished or ten seconds have passed. An empty range sends no Range
// header at all, which asks for the whole file.
Got fetch(const QString &url, const QByteArray &range = {})
{
    QNetworkAccessManager net;
    QNetworkRequest request{QUrl(url)};
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = net.get(request);
    TestEnv::waitFor([&] { return reply->isFinished(); }, 10000);
    // Status, body and header are taken out here because the reply is deleted just below. An
    // absent status attribute turns into 0.
    Got g{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
          reply->rawHeader("Content-Range")};
    delete reply;
    return g;
}

// Runs the coroutine to its end on a local event loop, so a test can read the result on the next
// line. Leaving body out passes nullopt, which differs from passing an empty JSON object, as the
// POST calls do.
PgEnv send(const QString &method, const QString &path, std::optional<QJsonValue> body = std::nullopt)
{
    return QCoro::waitFor(PgApi::send(method, path, std::move(body)));
}

// Asks for a media link and gives back its address, or an empty string when the reply holds no
// "url". The status is not looked at: the callers take an empty string as a refusal.
QString linkFor(const QString &id)
{
    const PgEnv env =
        send(QStringLiteral("POST"), QStringLiteral("/recordings/%1/media-link").arg(id), QJsonValue(QJsonObject()));
    return QJsonDocument::fromJson(env.body).object().value(QStringLiteral("url")).toString();
}

// Collects the ids in the order of the reply. Without a key the body itself must be the array, as
// for /recordings/mine; with a key the array sits inside an object, as "items" does in the academy
// list. A body of another shape gives an empty list, not an error.
QStringList ids(const QByteArray &body, const QString &key = {})
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonArray list = key.isEmpty() ? doc.array() : doc.object().value(key).toArray();
    QStringList out;
    for (const QJsonValue &v : list)
        out.append(v.toObject().value(QStringLiteral("id")).toString());
    return out;
}

} // namespace

// The stand-in's cloud recordings: who may see, play, manage and share a recording (the
// academy's owners and admins, the owner, the people it is shared with; never another
// academy), the academy list, the Trash, the media links and their range requests, and the
// checks on share settings.
class TestRecService : public QObject
{
    Q_OBJECT

    RecWorld m_world;

private slots:
    // When this check fails Qt Test skips the test functions, so none of them runs against a
    // service that did not start.
    void initTestCase() { QVERIFY(m_world.start()); }

    // A user without the right gets the same 404 as for an id that does not exist, so the answer
    // does not reveal that the recording is there. The same ids recur under different users to
    // show that the user decides the outcome.
    void mediaLinkRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::newRow("owner, own") << RecWorld::kOwner << "rec-staff-0412" << 200;
        QTest::newRow("academy owner, a teacher's") << RecWorld::kOwner << "rec-physics-0412" << 200;
        QTest::newRow("teacher, own") << RecWorld::kTeacher << "rec-physics-0412" << 200;
        QTest::newRow("teacher, not shared") << RecWorld::kTeacher << "rec-staff-0412" << 404;
        QTest::newRow("student, not shared") << RecWorld::kStudent << "rec-physics-0412" << 404;
        QTest::newRow("owner, other academy") << RecWorld::kOwner << "rec-elsewhere" << 404;
        QTest::newRow("outsider, this academy") << RecWorld::kOutsider << "rec-staff-0412" << 404;
        // The owner does have this recording, as trash() finds it in the owner's own list; the 404
        // comes from the lack of media, not from a lack of rights.
        QTest::newRow("no media") << RecWorld::kOwner << "rec-openday-0409" << 404;
        QTest::newRow("unknown") << RecWorld::kOwner << "nope" << 404;
    }

    void mediaLinkRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, id);
        QFETCH(int, status);
        // An empty result means that nobody was signed in, and the status below would then say
        // nothing about this user's rights.
        QVERIFY(!m_world.signIn(user).isEmpty());
        const PgEnv env = send(QStringLiteral("POST"), QStringLiteral("/recordings/%1/media-link").arg(id),
                               QJsonValue(QJsonObject()));
        QCOMPARE(env.status, status);
    }

    // Refusals are 403 here, unlike the 404 for a single recording: the request names an academy
    // and asks for a manager's view of it. The teacher is refused even for the academy whose
    // recordings the teacher can make.
    void academyList_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("org");
        QTest::addColumn<int>("status");
        QTest::newRow("owner") << RecWorld::kOwner << "org-northfield" << 200;
        QTest::newRow("teacher") << RecWorld::kTeacher << "org-northfield" << 403;
        QTest::newRow("owner, other academy") << RecWorld::kOwner << "org-elsewhere" << 403;
    }

    void academyList()
    {
        QFETCH(QString, user);
        QFETCH(QString, org);
        QFETCH(int, status);
        m_world.signIn(user);
        const PgEnv env =
            send(QStringLiteral("GET"),
                 QStringLiteral("/orgs/%1/recording-management?view=recordings&page=1&limit=100").arg(org));
        QCOMPARE(env.status, status);
        // A refused request has no items to look through, so the contents are checked for the 200
        // row alone.
        if (status == 200) {
            const QStringList got = ids(env.body, QStringLiteral("items"));
            // This recording is the teacher's, so finding it shows that the owner's list reaches
            // beyond the owner's own recordings.
            QVERIFY(got.contains(QStringLiteral("rec-physics-0412")));
            QVERIFY(!got.contains(QStringLiteral("rec-elsewhere")));
        }
    }

    // A link serves its own recording's file in ranges; it names its viewer and expiry, so an
    // altered one, another recording's path or an expired one is refused.
    void mediaLinks()
    {
        m_world.signIn(RecWorld::kOwner);
        const QString url = linkFor(QStringLiteral("rec-staff-0412"));
        QVERIFY(url.startsWith(QStringLiteral("http://127.0.0.1:")));
        QFile clip(m_world.clip());
        QVERIFY(clip.open(QIODevice::ReadOnly));
        const QByteArray whole = clip.readAll();

        // Both ends of a byte range count, so 100-199 is 100 bytes, the same as mid(100, 100).
        const Got part = fetch(url, "bytes=100-199");
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, whole.mid(100, 100));
        QCOMPARE(part.contentRange, "bytes 100-199/" + QByteArray::number(whole.size()));
        // A range without a start counts from the end: -10 means the last ten bytes, not the bytes
        // up to position 10.
        QCOMPARE(fetch(url, "bytes=-10").body, whole.right(10));
        // Positions start at 0, so the file's size is one past its last byte. With 1000 bytes the
        // last is 999, and a range from 1000 has nothing to serve.
        QCOMPARE(fetch(url, "bytes=" + QByteArray::number(whole.size()) + "-").status, 416);
        QCOMPARE(fetch(url).body, whole);

        QString otherPath = url;
        // The rest of the link stays as it was issued. The owner may play this other recording
        // too, as mediaLinkRights() shows, so the 403 can come only from the link not belonging to
        // that path.
        otherPath.replace(QStringLiteral("rec-staff-0412"), QStringLiteral("rec-physics-0412"));
        QCOMPARE(fetch(otherPath).status, 403);
        QString traversal = url;
        // The slashes are percent-encoded, so the text stays one path segment in the place where
        // the id was.
        traversal.replace(QStringLiteral("rec-staff-0412"), QStringLiteral("..%2F..%2Fetc%2Fpasswd"));
        QCOMPARE(fetch(traversal).status, 403);
        QUrl altered(url);
        QUrlQuery q(altered);
        q.removeQueryItem(QStringLiteral("u"));
        q.addQueryItem(QStringLiteral("u"), QStringLiteral("u-teacher1"));
        // QUrlQuery works on a copy, so the change has no effect on the address until it is set
        // back.
        altered.setQuery(q);
        QCOMPARE(fetch(altered.toString()).status, 403);

        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The time is captured by value, so the service sees a clock standing still at 301 seconds
        // from now, and the test need not wait for the link to run out.
        m_world.service().setClock([now] { return now.addSecs(301); });
        const Got late = fetch(url);
        // The real clock comes back before the checks, because a failing QCOMPARE leaves the
        // function at once and would otherwise leave the later tests with the shifted time.
        m_world.service().setClock([] { return QDateTime::currentDateTimeUtc(); });
        QCOMPARE(late.status, 403);
        QVERIFY(late.body.contains("LINK_EXPIRED"));
    }

    // Only the owner (or an academy admin) moves a recording to the Trash; there it leaves the
    // lists and its links, and comes back on recover; deleting it for good removes it.
    void trash()
    {
        m_world.signIn(RecWorld::kTeacher);
        // The teacher has no access to this recording, so the refusal is the 404 of an unknown id.
        QCOMPARE(send(QStringLiteral("DELETE"), QStringLiteral("/recordings/rec-staff-0412")).status, 404);
        m_world.signIn(RecWorld::kOwner);
        QCOMPARE(send(QStringLiteral("DELETE"), QStringLiteral("/recordings/rec-openday-0409")).status, 200);
        QVERIFY(!ids(send(QStringLiteral("GET"), QStringLiteral("/recordings/mine")).body)
                     .contains(QStringLiteral("rec-openday-0409")));
        // The whole list is compared, so the Trash has to be empty when this test begins.
        QCOMPARE(ids(send(QStringLiteral("GET"), QStringLiteral("/recordings/trash")).body),
                 QStringList{QStringLiteral("rec-openday-0409")});
        // A recording already in the Trash is no longer found by the ordinary delete.
        QCOMPARE(send(QStringLiteral("DELETE"), QStringLiteral("/recordings/rec-openday-0409")).status, 404);
        QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/recordings/rec-openday-0409/recover"),
                      QJsonValue(QJsonObject()))
                     .status,
                 200);
        QVERIFY(ids(send(QStringLiteral("GET"), QStringLiteral("/recordings/mine")).body)
                    .contains(QStringLiteral("rec-openday-0409")));
        // Deleting for good works from the Trash only. The recording has just been recovered, so
        // this must fail, and the next line trashes it again first.
        QCOMPARE(send(QStringLiteral("DELETE"), QStringLiteral("/recordings/rec-openday-0409/permanent")).status, 404);
        QCOMPARE(send(QStringLiteral("DELETE"), QStringLiteral("/recordings/rec-openday-0409")).status, 200);
        QCOMPARE(send(QStringLiteral("DELETE"), QStringLiteral("/recordings/rec-openday-0409/permanent")).status, 200);
        QVERIFY(ids(send(QStringLiteral("GET"), QStringLiteral("/recordings/trash")).body).isEmpty());
        QVERIFY(!ids(send(QStringLiteral("GET"), QStringLiteral("/recordings/mine")).body)
                     .contains(QStringLiteral("rec-openday-0409")));
    }

    void shareChecks_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QJsonObject people{{"enabled", true}, {"accessMode", "people"}};
        QJsonObject bad = people;
        // One valid address beside the bad one: a single bad entry is enough to refuse the whole
        // save.
        bad["allowedEmails"] = QJsonArray{"teacher@northfield.test", "not-an-address"};
        QTest::newRow("bad address") << bad << 400 << "SHARE_BAD_EMAIL";
        QJsonObject twoAt = people;
        twoAt["allowedEmails"] = QJsonArray{"a@b@northfield.test"};
        QTest::newRow("two @") << twoAt << 400 << "SHARE_BAD_EMAIL";
        QTest::newRow("short passcode") << QJsonObject{{"enabled", true}, {"passcode", "12345"}} << 400
                                        << "SHARE_BAD_PASSCODE";
        QTest::newRow("unknown mode") << QJsonObject{{"enabled", true}, {"accessMode", "world"}} << 400
                                      << "SHARE_BAD_MODE";
        // Six characters pass where the five of "12345" were refused. The expected code is empty
        // because a good reply carries none.
        QTest::newRow("good") << QJsonObject{{"enabled", true}, {"accessMode", "link"}, {"passcode", "123456"}} << 200
                              << "";
    }

    void shareChecks()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        m_world.signIn(RecWorld::kOwner);
        const PgEnv env =
            send(QStringLiteral("PUT"), QStringLiteral("/recordings/rec-staff-0412/share"), QJsonValue(body));
        QCOMPARE(env.status, status);
        const QJsonObject o = QJsonDocument::fromJson(env.body).object();
        // A missing "code" reads as an empty string, so this one line covers both the refused rows
        // and the good one.
        QCOMPARE(o.value(QStringLiteral("code")).toString(), code);
        if (status == 200) {
            QVERIFY(o.value(QStringLiteral("hasPasscode")).toBool());
            // The reply may say that a passcode is set but must not repeat it.
            QVERIFY(!env.body.contains("123456"));
            // What follows the # is a fragment, which a browser keeps to itself and does not send
            // with its request.
            QVERIFY(o.value(QStringLiteral("url")).toString().contains(QStringLiteral("/rec#")));
        }
    }

    // Shared by name, the teacher sees and plays the owner's recording; shared with the
    // academy, a student does too but another academy's owner does not; taken back, neither.
    void shareGrantsViewing()
    {
        m_world.signIn(RecWorld::kOwner);
        const QString path = QStringLiteral("/recordings/rec-allstaff-0413/share");
        // The address is written with capitals on purpose: it must still match the teacher's
        // account.
        QCOMPARE(send(QStringLiteral("PUT"), path,
                      QJsonValue(QJsonObject{{"enabled", true},
                                             {"accessMode", "people"},
                                             {"allowedEmails", QJsonArray{"Teacher@Northfield.test"}}}))
                     .status,
                 200);
        m_world.signIn(RecWorld::kTeacher);
        QVERIFY(ids(send(QStringLiteral("GET"), QStringLiteral("/recordings/shared")).body)
                    .contains(QStringLiteral("rec-allstaff-0413")));
        QVERIFY(!linkFor(QStringLiteral("rec-allstaff-0413")).isEmpty());
        // Being allowed to watch does not allow reading the share settings; for those the teacher
        // gets 404 like a stranger.
        QCOMPARE(send(QStringLiteral("GET"), path).status, 404);
        m_world.signIn(RecWorld::kStudent);
        QVERIFY(linkFor(QStringLiteral("rec-allstaff-0413")).isEmpty());

        m_world.signIn(RecWorld::kOwner);
        // This save names no addresses, so the student's access below comes from the account mode
        // alone.
        QCOMPARE(
            send(QStringLiteral("PUT"), path, QJsonValue(QJsonObject{{"enabled", true}, {"accessMode", "account"}}))
                .status,
            200);
        m_world.signIn(RecWorld::kStudent);
        QVERIFY(!linkFor(QStringLiteral("rec-allstaff-0413")).isEmpty());
        m_world.signIn(RecWorld::kOutsider);
        QVERIFY(linkFor(QStringLiteral("rec-allstaff-0413")).isEmpty());

        m_world.signIn(RecWorld::kOwner);
        QCOMPARE(send(QStringLiteral("DELETE"), path).status, 200);
        m_world.signIn(RecWorld::kStudent);
        QVERIFY(linkFor(QStringLiteral("rec-allstaff-0413")).isEmpty());
        // After a full run rec-staff-0412 is still shared by link from shareChecks(), so this also
        // shows that such a recording is not listed.
        QVERIFY(ids(send(QStringLiteral("GET"), QStringLiteral("/recordings/shared")).body).isEmpty());
    }
};

// The class has Q_OBJECT inside a .cpp file, so moc's output has to be included after it, as the
// next line does.
TANDRO_TEST_MAIN(TestRecService)
#include "tst_rec_service.moc"
