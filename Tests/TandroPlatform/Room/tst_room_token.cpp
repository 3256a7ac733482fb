/*
 * Exercises RoomToken by minting signed tokens and verifying them against a table of keys, a
 * wanted room and a time. A token is a header, a payload and a signature joined by dots; the tests
 * take it apart, swap its payload or build one by hand, and check the fault and error code that
 * come back. The start time is passed to mint and the current time to verify, so results depend on
 * offsets from kNow and not on the machine's clock.
 */
#include "RoomToken.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tandro::room;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
// Two keys with different secrets, so the tests can show that the secret is looked up by the key a
// token names.
const QHash<QString, QByteArray> kKeys{{QStringLiteral("APIdev"), QByteArray("s3cret-one")},
                                       {QStringLiteral("APIother"), QByteArray("s3cret-two")}};

// Token parts use the URL alphabet without padding. Hand-built parts follow this too, so that they
// are refused for the fault under test and not for their encoding.
QByteArray b64(const QByteArray &json)
{
    return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Sets only the room and the join permission. The rest keeps the defaults of RoomGrants, which
// mintedTokenCarriesTheClaims relies on for canPublishData.
RoomGrants grants(const QString &room, bool join = true)
{
    RoomGrants g;
    g.room = room;
    g.roomJoin = join;
    return g;
}

// The lifetime counts from nbf, not from kNow: a start at kNow - 60 with a ttl of 600 expires at
// kNow + 540.
QString mintAt(const QString &key, const QByteArray &secret, const RoomGrants &g, const QDateTime &nbf, qint64 ttl,
               const QString &identity = QStringLiteral("u-17"))
{
    return RoomToken::mint(key, secret, identity, QStringLiteral("Ada"), g, QStringLiteral("{\"role\":1}"), ttl, nbf);
}

// Replaces the payload but keeps the old signature, as a forger would.
QString withPayload(const QString &token, const QByteArray &json)
{
    QStringList parts = token.split(QLatin1Char('.'));
    parts[1] = QString::fromLatin1(b64(json));
    return parts.join(QLatin1Char('.'));
}

} // namespace

class TestRoomToken : public QObject
{
    Q_OBJECT

private slots:
    void mintedTokenCarriesTheClaims()
    {
        const QString token =
            mintAt(QStringLiteral("APIdev"), "s3cret-one", grants(QStringLiteral("math-7")), kNow.addSecs(-10), 3600);
        const QStringList parts = token.split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        const auto header =
            QJsonDocument::fromJson(QByteArray::fromBase64(parts[0].toLatin1(), QByteArray::Base64UrlEncoding))
                .object();
        // Compares the whole object, so an additional header member would fail as well.
        QCOMPARE(header, QJsonObject({{QStringLiteral("alg"), QStringLiteral("HS256")}}));
        const auto payload =
            QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
                .object();
        QCOMPARE(payload.value(QStringLiteral("iss")).toString(), QStringLiteral("APIdev"));
        QCOMPARE(payload.value(QStringLiteral("sub")).toString(), QStringLiteral("u-17"));
        QCOMPARE(payload.value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
        // 3590 because the token starts 10 seconds before kNow and lasts 3600.
        QCOMPARE(payload.value(QStringLiteral("exp")).toInteger(), kNow.addSecs(3590).toSecsSinceEpoch());
        const auto video = payload.value(QStringLiteral("video")).toObject();
        QCOMPARE(video.value(QStringLiteral("room")).toString(), QStringLiteral("math-7"));
        QVERIFY(video.value(QStringLiteral("roomJoin")).toBool());
        QVERIFY(video.value(QStringLiteral("canPublishData")).toBool());

        const auto claims = RoomToken::verify(token, kKeys, QStringLiteral("math-7"), kNow);
        QVERIFY(claims.has_value());
        QCOMPARE(claims->identity, QStringLiteral("u-17"));
        QCOMPARE(claims->metadata, QStringLiteral("{\"role\":1}"));
        QCOMPARE(claims->grants.room, QStringLiteral("math-7"));
        QCOMPARE(claims->apiKey, QStringLiteral("APIdev"));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("fault");
        // 203 goes with a token that is itself unacceptable, 506 with a properly signed one that
        // does not open the room, through a wrong room or a missing join grant.
        QTest::addColumn<int>("code");

        const QDateTime start = kNow.addSecs(-60);
        // Valid from one minute before kNow to nine minutes after, so the rows built on it fail
        // only for what they change.
        const QString good =
            mintAt(QStringLiteral("APIdev"), "s3cret-one", grants(QStringLiteral("math-7")), start, 600);
        // Key, expiry and room would all pass at kNow, which leaves the old signature as the
        // reason to refuse the changed payload.
        const QByteArray forgedPayload =
            QJsonDocument(
                QJsonObject{{QStringLiteral("iss"), QStringLiteral("APIdev")},
                            {QStringLiteral("sub"), QStringLiteral("admin")},
                            {QStringLiteral("exp"), kNow.addSecs(600).toSecsSinceEpoch()},
                            {QStringLiteral("video"), QJsonObject{{QStringLiteral("roomJoin"), true},
                                                                  {QStringLiteral("room"), QStringLiteral("math-7")},
                                                                  {QStringLiteral("roomAdmin"), true}}}})
                .toJson(QJsonDocument::Compact);
        // The final dot adds an empty signature, so the token still has three parts and must be
        // refused for its algorithm, not as malformed.
        const QString unsignedToken = QString::fromLatin1(b64(R"({"alg":"none"})") + '.' + b64(forgedPayload) + '.');

        QTest::newRow("wrong secret") << mintAt(QStringLiteral("APIdev"), "guess", grants(QStringLiteral("math-7")),
                                                start, 600)
                                      << "math-7" << int(RoomTokenFault::BadSignature) << 203;
        QTest::newRow("changed payload") << withPayload(good, forgedPayload) << "math-7"
                                         << int(RoomTokenFault::BadSignature) << 203;
        QTest::newRow("alg none") << unsignedToken << "math-7" << int(RoomTokenFault::UnsupportedAlgorithm) << 203;
        // The secret is the one of APIdev, but the key name is not in kKeys, so a correct secret
        // under an unknown name does not help.
        QTest::newRow("foreign key") << mintAt(QStringLiteral("APIelse"), "s3cret-one",
                                               grants(QStringLiteral("math-7")), start, 600)
                                     << "math-7" << int(RoomTokenFault::UnknownKey) << 203;
        // Starts an hour before kNow and lasts an hour, so it expires exactly at kNow, the first
        // moment at which it is refused.
        QTest::newRow("expired") << mintAt(QStringLiteral("APIdev"), "s3cret-one", grants(QStringLiteral("math-7")),
                                           kNow.addSecs(-3600), 3600)
                                 << "math-7" << int(RoomTokenFault::Expired) << 203;
        // Starts 120 seconds ahead, so any tolerance for differing clocks has to be smaller than
        // that.
        QTest::newRow("not yet valid") << mintAt(QStringLiteral("APIdev"), "s3cret-one",
                                                 grants(QStringLiteral("math-7")), kNow.addSecs(120), 600)
                                       << "math-7" << int(RoomTokenFault::NotYetValid) << 203;
        QTest::newRow("wrong room") << good << "art-2" << int(RoomTokenFault::WrongRoom) << 506;
        QTest::newRow("no join grant") << mintAt(QStringLiteral("APIdev"), "s3cret-one",
                                                 grants(QStringLiteral("math-7"), false), start, 600)
                                       << "" << int(RoomTokenFault::NoRoomJoin) << 506;
        QTest::newRow("no identity") << mintAt(QStringLiteral("APIdev"), "s3cret-one", grants(QStringLiteral("math-7")),
                                               start, 600, QString())
                                     << "" << int(RoomTokenFault::NoIdentity) << 203;
        QTest::newRow("two parts") << QStringLiteral("abc.def") << "" << int(RoomTokenFault::Malformed) << 203;
        // The count of three parts is right here, so the refusal must come from the asterisks,
        // which plain QByteArray::fromBase64 would skip by default.
        QTest::newRow("not base64") << QStringLiteral("a*b.c*d.e*f") << "" << int(RoomTokenFault::Malformed) << 203;
        QTest::newRow("non-ascii") << good + QStringLiteral("é") << "" << int(RoomTokenFault::Malformed) << 203;
    }

    void refused()
    {
        QFETCH(QString, token);
        QFETCH(QString, room);
        QFETCH(int, fault);
        QFETCH(int, code);
        const auto claims = RoomToken::verify(token, kKeys, room, kNow);
        QVERIFY(!claims.has_value());
        // The verification error carries the fault, and its own error() turns that into the room
        // error with code and message.
        QCOMPARE(int(claims.error().fault), fault);
        QCOMPARE(claims.error().error().code(), code);
        QVERIFY(!claims.error().error().message.isEmpty());
    }

    void secondKeyIsAccepted()
    {
        const QString token = mintAt(QStringLiteral("APIother"), "s3cret-two", grants(QStringLiteral("r")), kNow, 60);
        // The token starts exactly at kNow and is already accepted then. It names room r, yet
        // passes with a null room, so no room is compared in that case.
        QVERIFY(RoomToken::verify(token, kKeys, QString(), kNow).has_value());
        // Valid up to, not including, its expiry second.
        QVERIFY(!RoomToken::verify(token, kKeys, QString(), kNow.addSecs(60)).has_value());
    }
};

TANDRO_TEST_MAIN_CORE(TestRoomToken)
#include "tst_room_token.moc"
