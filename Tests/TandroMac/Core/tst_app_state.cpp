/*
 * Checks the state that drives which screen is shown, along with the small values it carries. One
 * part walks a single state object through ending a meeting, with and without a user; the rest
 * work on plain values: route equality, a user read from and written to JSON, and a shot id taken
 * from raw text. Tests with a partner ending in _data are tables: Qt Test runs the test once per
 * row, and QFETCH picks up the columns by name. In the text columns a lone "-" stands for an
 * absent optional, so an empty string stays a distinct value.
 */
#include "AppState.h"
#include "TdxShot.h"
#include "TdxUser.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

class TestAppState : public QObject
{
    Q_OBJECT

    static MeetingJoin sample()
    {
        // Two calls give separate but equal joins, which is what the equality test builds on. The
        // camOn, asHost and shareOnConnect fields keep their defaults.
        MeetingJoin j;
        j.id = MeetingId::parse(QStringLiteral("1234567890"));
        j.title = QStringLiteral("Algebra");
        j.displayName = QStringLiteral("Sam");
        j.micOn = true;
        j.passcode = QStringLiteral("x1");
        j.meta = QStringLiteral("Room 4");
        return j;
    }

private slots:
    void endMeeting()
    {
        AppState state(nullptr);
        QCOMPARE(state.route(), AppRoute::signIn());
        // With no user set, ending a meeting stays at sign-in instead of opening home.
        state.endMeeting();
        QCOMPARE(state.route(), AppRoute::signIn());

        state.setRoute(AppRoute::meeting(sample()));
        // The user is what turns the target of endMeeting() from sign-in into home, so it has to
        // be set before the call below.
        state.setUser(TdxUser{QStringLiteral("u1"), QStringLiteral("Sam"), QStringLiteral("s@x.test"), std::nullopt});
        // Created after setRoute(), so the single signal counted below belongs to endMeeting()
        // alone.
        QSignalSpy spy(&state, &AppState::routeChanged);
        state.endMeeting();
        QCOMPARE(state.route(), AppRoute::home());
        QCOMPARE(spy.count(), 1);
    }

    void routeEquality_data()
    {
        QTest::addColumn<int>("change"); // which field of the second join differs; -1 none
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << -1 << true;
        // The indexes 0 to 8 match the case labels in routeEquality(). A new field needs both a
        // higher bound here and a case there; an index without a case leaves the joins equal and
        // its row fails.
        for (int i = 0; i < 9; ++i)
            QTest::addRow("field %d differs", i) << i << false;
    }

    void routeEquality()
    {
        QFETCH(int, change);
        QFETCH(bool, equal);
        MeetingJoin a = sample();
        MeetingJoin b = sample();
        // One field differs per row, so a failing row names the field that the comparison passes
        // over.
        switch (change) {
        case 0: b.id = MeetingId::parse(u"9876543210"); break;
        case 1: b.title += QLatin1Char('1'); break;
        case 2: b.displayName += QLatin1Char('1'); break;
        // Flipped rather than set, so the flags differ whatever value the sample holds.
        case 3: b.micOn = !b.micOn; break;
        case 4: b.camOn = !b.camOn; break;
        case 5: b.asHost = !b.asHost; break;
        case 6: b.passcode += QLatin1Char('1'); break;
        case 7: b.shareOnConnect = !b.shareOnConnect; break;
        case 8: b.meta += QLatin1Char('1'); break;
        default: break;
        }
        QCOMPARE(AppRoute::meeting(a) == AppRoute::meeting(b), equal);
        QVERIFY(!(AppRoute::meeting(a) == AppRoute::home()));
        QVERIFY(AppRoute::home() == AppRoute::home());
        QVERIFY(!(AppRoute::home() == AppRoute::signIn()));
    }

    void userFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("avatar"); // "-" for absent
        QTest::newRow("all four") << QByteArray(R"({"id":"1","name":"A","email":"a@x","avatarUrl":"/p.png"})") << true
                                  << "/p.png";
        QTest::newRow("no avatar") << QByteArray(R"({"id":"1","name":"A","email":"a@x"})") << true << "-";
        // A null avatar reads like a missing one, while a null name, further down, rejects the
        // whole user.
        QTest::newRow("null avatar") << QByteArray(R"({"id":"1","name":"A","email":"a@x","avatarUrl":null})") << true
                                     << "-";
        QTest::newRow("no email") << QByteArray(R"({"id":"1","name":"A"})") << false << "-";
        // A number is not turned into text: id 1 is refused where "1" is taken.
        QTest::newRow("numeric id") << QByteArray(R"({"id":1,"name":"A","email":"a@x"})") << false << "-";
        QTest::newRow("null name") << QByteArray(R"({"id":"1","name":null,"email":"a@x"})") << false << "-";
    }

    void userFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(QString, avatar);
        const auto user = TdxUser::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(user.has_value(), reads);
        // Reached without a user only in rows that expect none; the checks below dereference it.
        if (!user)
            return;
        QCOMPARE(user->avatarUrl.has_value(), avatar != QLatin1String("-"));
        if (user->avatarUrl)
            QCOMPARE(*user->avatarUrl, avatar);
        // Writing and reading again gives the same user.
        QCOMPARE(TdxUser::fromJson(user->toJson()), user);
    }

    void userToJsonLeavesOutAbsentAvatar()
    {
        const TdxUser u{QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("a@x"), std::nullopt};
        // QJsonObject lists its keys sorted, hence the alphabetical order. The avatar key has to
        // be missing altogether, not present with null.
        QCOMPARE(u.toJson().keys(), (QStringList{"email", "id", "name"}));
    }

    void shotId_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("id"); // "-" for none
        QTest::newRow("padded") << "  home\n" << "home";
        QTest::newRow("blanks only") << " \t \n" << "-";
        QTest::newRow("empty") << "" << "-";
        // Trimming touches the ends only: " a b " becomes "a b".
        QTest::newRow("inner blank kept") << " a b " << "a b";
    }

    void shotId()
    {
        QFETCH(QString, raw);
        QFETCH(QString, id);
        const auto got = TdxShot::parse(raw);
        QCOMPARE(got.has_value(), id != QLatin1String("-"));
        if (got)
            QCOMPARE(*got, id);
    }
};

TANDRO_TEST_MAIN_CORE(TestAppState)
#include "tst_app_state.moc"
