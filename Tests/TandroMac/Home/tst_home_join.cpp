/*
 * Checks the ways into a meeting: the join dialog, a link and a meeting picked from a list. Each
 * case builds a fresh home model, calls one of these entries and reads the outcome from the shared
 * AppState route, the recent list and the stored settings. Signing in is done locally by setting
 * the user and telling the model, with no service behind it. Because AppState and SettingsStore
 * outlive a case, init() puts both back before it builds the next model.
 */
#include "Api.h"
#include "AppState.h"
#include "HomeWorld.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "TestEnv.h"

#include <QJsonObject>
#include <QTest>

namespace {

const QString kLink = QStringLiteral("https://web.tandro.app/j/");

// Has the fields of a GET /auth/me answer, with the same ID and email that signIn() puts into the
// app state.
QJsonObject me(const QString &name)
{
    return {{QStringLiteral("id"), QStringLiteral("u-1")},
            {QStringLiteral("name"), name},
            {QStringLiteral("email"), QStringLiteral("ann@northfield.test")}};
}

// Passing std::nullopt removes the key, which is not the same as storing an empty value.
void setting(const char *key, const std::optional<QJsonValue> &value)
{
    SettingsStore::shared().set(QString::fromLatin1(key), value);
}

} // namespace

// Every way into somebody's meeting ends in a meeting route with the right ID, name, devices and
// passcode, or in a message and no route.
class TestHomeJoin : public QObject
{
    Q_OBJECT

    HomeWorld m_world;
    // Must stay below m_world, so that the model goes first when the test object is destroyed.
    std::unique_ptr<ShHomeModel> m_home;

    // Both steps belong together: the app state holds the user, and the model hears of the sign-in
    // through onSignedIn(). No token is set.
    void signIn(const QString &name)
    {
        AppState::shared().setUser(TdxUser{QStringLiteral("u-1"), name, QStringLiteral("ann@northfield.test"), {}});
        m_home->onSignedIn(me(name));
    }

    // Without a meeting route this gives a default MeetingJoin, so a case that expected a join
    // fails on its first field and does not read an old one.
    MeetingJoin routed() const
    {
        const AppRoute &route = AppState::shared().route();
        return route.isMeeting() ? route.join : MeetingJoin{};
    }

private slots:
    void initTestCase()
    {
        // Nothing listens there: the personal room's load fails at once and changes nothing.
        Api::setBase(QStringLiteral("http://127.0.0.1:9/v1"));
    }

    // The route goes back to home because a meeting route from the previous case would break the
    // checks that no join took place. Settings are cleared before the model is built, since a new
    // model reads the recent IDs from them.
    void init()
    {
        clearHomeSettings();
        AppState::shared().setUser(std::nullopt);
        AppState::shared().setToken(std::nullopt);
        AppState::shared().setRoute(AppRoute::home());
        m_world = HomeWorld();
        m_home = m_world.model();
    }

    void cleanup() { m_home.reset(); }

    void dialogJoin_data()
    {
        QTest::addColumn<QString>("idText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("noAudio");
        QTest::addColumn<bool>("noVideo");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<bool>("micOn");
        QTest::addColumn<bool>("camOn");
        QTest::addColumn<QString>("passcode");
        QTest::newRow("typed ID and name") << "123 456 7890"
                                           << "Ann" << false << false << false << "Ann Lee"
                                           << "Ann" << true << true << "";
        // The ID is the part after the last slash, and the passcode is the value of pwd; the other
        // parameter is ignored.
        QTest::newRow("link with its passcode") << kLink + "1234567890?pwd=k9&x=1"
                                                << "Ann" << false << false << false << "Ann Lee"
                                                << "Ann" << true << true << "k9";
        // An empty name falls back to the user's name, and in the next row, with nobody signed in,
        // to "Guest".
        QTest::newRow("no name: the signed-in user's") << "1234567890"
                                                       << "" << false << false << false << "Ann Lee"
                                                       << "Ann Lee" << true << true << "";
        QTest::newRow("no name, nobody signed in: Guest") << "1234567890"
                                                          << "" << false << false << false << ""
                                                          << "Guest" << true << true << "";
        // The microphone is on just when neither the option in the dialog nor the setting mutes
        // it. The camera is not touched by joinMuted.
        QTest::newRow("joinMuted wins over an unticked option") << "1234567890"
                                                                << "" << false << false << true << "Ann Lee"
                                                                << "Ann Lee" << false << true << "";
        QTest::newRow("both options ticked") << "1234567890"
                                             << "" << true << true << false << "Ann Lee"
                                             << "Ann Lee" << false << false << "";
    }

    void dialogJoin()
    {
        QFETCH(QString, idText);
        QFETCH(QString, name);
        QFETCH(bool, noAudio);
        QFETCH(bool, noVideo);
        QFETCH(bool, muted);
        // This local text hides the me() helper within the function; signIn() still calls the
        // helper.
        QFETCH(QString, me);
        setting("meetings.joinMuted", QJsonValue(muted));
        // An empty name in the row stands for nobody signed in.
        if (!me.isEmpty())
            signIn(me);
        m_home->openJoin(QString(), QString());
        QVERIFY(m_home->joinOpen());

        // joinGo() returns no value on success and the message to show on failure. The route is
        // already set when it returns, so there is nothing to wait for.
        QCOMPARE(m_home->joinGo(idText, name, noAudio, noVideo), std::nullopt);
        QVERIFY(!m_home->joinOpen());
        const MeetingJoin join = routed();
        QCOMPARE(join.id.digits(), QStringLiteral("1234567890"));
        QCOMPARE(join.title, QString());
        QTEST(join.displayName, "displayName");
        QTEST(join.micOn, "micOn");
        QTEST(join.camOn, "camOn");
        // Joining by ID makes the user a participant: not the host, not sharing, and with no
        // title, just the ID grouped 3-3-4 in the meta line.
        QVERIFY(!join.asHost);
        QVERIFY(!join.shareOnConnect);
        QTEST(join.passcode, "passcode");
        QCOMPARE(join.meta, QStringLiteral("Meeting ID 123 456 7890"));
    }

    // A meeting ID needs ten digits: "123 456 789" is one short, and a link is held to the same
    // rule.
    void dialogRefusesBadInput_data()
    {
        QTest::addColumn<QString>("idText");
        QTest::newRow("empty") << "";
        QTest::newRow("nine digits") << "123 456 789";
        QTest::newRow("a word") << "physics";
        QTest::newRow("a link without ten digits") << kLink + "12345";
    }

    void dialogRefusesBadInput()
    {
        QFETCH(QString, idText);
        m_home->openJoin(QString(), QString());
        QCOMPARE(m_home->joinGo(idText, QStringLiteral("Ann"), false, false),
                 std::optional<QString>(ShHomeModel::kBadJoinInput));
        // The dialog stays open so that the input can be corrected. "Ann" was a usable name and
        // nobody is signed in, yet neither it nor an ID is stored: the input is checked before
        // anything is written.
        QVERIFY(m_home->joinOpen());
        QVERIFY(!AppState::shared().route().isMeeting());
        QVERIFY(m_home->recentIds().isEmpty());
        QVERIFY(!SettingsStore::shared().value(QStringLiteral("join.guestName")).isString());
    }

    // The recent list follows every join and the stored setting always matches it.
    void recentIdsFollowJoins()
    {
        const QStringList ids = {"1111111111", "2222222222", "3333333333", "4444444444", "5555555555"};
        // The IDs go in with spaces and come back as bare digits. m_world.live stays false, so the
        // meeting route left by one join does not stop the next.
        for (const QString &id : ids)
            QCOMPARE(m_home->joinGo(ShHomeModel::formatMeetingId(id), QString(), false, false), std::nullopt);
        QCOMPARE(m_home->recentIds(),
                 (QStringList{"5555555555", "4444444444", "3333333333", "2222222222", "1111111111"}));
        // An ID already in the list moves to the front and is not added twice: 3333333333 now
        // leads the five.
        m_home->joinMeeting(QStringLiteral("333-333-3333"), QString());
        // A sixth ID pushes out the oldest, 1111111111, as the list holds five at most.
        m_home->joinGo(kLink + "6666666666", QString(), false, false);
        const QStringList expected = {"6666666666", "3333333333", "5555555555", "4444444444", "2222222222"};
        QCOMPARE(m_home->recentIds(), expected);
        // The setting is one text with the IDs joined by commas, newest first.
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("recentIds"), QString()), expected.join(u','));

        // A fresh model reads them back; "Clear history" removes the setting.
        auto again = m_world.model();
        QCOMPARE(again->recentIds(), expected);
        again->clearRecentIds();
        // Clearing removes the key; an empty text left in the store would fail this check.
        QVERIFY(SettingsStore::shared().value(QStringLiteral("recentIds")).isUndefined());
        // With nothing to list, the menu has a single row of kind "none" and offers no "Clear
        // history".
        QCOMPARE(again->recentMenu()->rows(),
                 (QList<ShHomeModel::RecentRow>{{QStringLiteral("none"), QStringLiteral("No recent meetings")}}));
    }

    void recentMenuLists()
    {
        m_home->joinMeeting(QStringLiteral("1234567890"), QString());
        const QList<ShHomeModel::RecentRow> menu = m_home->recentMenu()->rows();
        // One ID gives three rows: the ID in its spaced form, a divider and the command to clear.
        QCOMPARE(menu.size(), 3);
        QCOMPARE(menu[0].text, QStringLiteral("123 456 7890"));
        QCOMPARE(menu[1].kind, QStringLiteral("divider"));
        QCOMPARE(menu[2].text, QStringLiteral("Clear history"));
    }

    void guestNameRemembered()
    {
        QCOMPARE(m_home->joinGo(QStringLiteral("1234567890"), QStringLiteral("Kim"), false, false), std::nullopt);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("join.guestName"), QString()),
                 QStringLiteral("Kim"));
        // With no name passed in, the prefill for a signed-out user is the stored guest name.
        m_home->openJoin(QStringLiteral("9876543210"), QString());
        QCOMPARE(m_home->joinPrefillId(), QStringLiteral("9876543210"));
        QCOMPARE(m_home->joinPrefillName(), QStringLiteral("Kim"));

        // A signed-in user's typed name is no guest name; the prefill is the user's own.
        signIn(QStringLiteral("Ann Lee"));
        m_home->joinGo(QStringLiteral("1234567890"), QStringLiteral("Annie"), false, false);
        // "Annie" was typed while signed in, so the stored guest name is still "Kim".
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("join.guestName"), QString()),
                 QStringLiteral("Kim"));
        m_home->openJoin(QString(), QString());
        QCOMPARE(m_home->joinPrefillName(), QStringLiteral("Ann Lee"));
        // A name passed to openJoin() comes first, then the signed-in user's name, then the stored
        // guest name.
        m_home->openJoin(QString(), QStringLiteral("From the link"));
        QCOMPARE(m_home->joinPrefillName(), QStringLiteral("From the link"));
    }

    // The taken column tells whether joinFromLink() goes straight into the meeting. If not, it
    // returns false and leaves the join dialog as it was.
    void link_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("guestName");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("displayName");
        const QString id = QStringLiteral("123-456-7890");
        QTest::newRow("signed in, preview, named") << id << "" << true << true << "Zed"
                                                   << "" << true << "Zed";
        QTest::newRow("signed in, preview, unnamed") << id << "" << true << true << ""
                                                     << "" << true << "Ann Lee";
        // Signed in and with the preview off, a link needs a passcode to be taken; the next row
        // differs just in having one.
        QTest::newRow("signed in, no preview, no passcode") << id << "" << true << false << ""
                                                            << "" << false << "";
        QTest::newRow("signed in, no preview, passcode") << id << "p1" << true << false << ""
                                                         << "" << true << "Ann Lee";
        // Signed out, a link without a passcode is refused even with the preview on and a name
        // given.
        QTest::newRow("signed out, no passcode") << id << "" << false << true << "Zed"
                                                 << "Kim" << false << "";
        // With the preview on, the name is passed on unchanged: it stays empty although "Kim" is
        // stored. With the preview off, the stored name fills the gap, and with neither name the
        // link is refused.
        QTest::newRow("signed out, preview: the name as given, even empty") << id << "p1" << false << true << ""
                                                                            << "Kim" << true << "";
        QTest::newRow("signed out, no preview, named") << id << "p1" << false << false << "Zed"
                                                       << "Kim" << true << "Zed";
        QTest::newRow("signed out, no preview: the guest name") << id << "p1" << false << false << ""
                                                                << "Kim" << true << "Kim";
        QTest::newRow("signed out, no preview, no name at all") << id << "p1" << false << false << ""
                                                                << "" << false << "";
        // A signed-in user with the preview on would get through, so it is the short ID alone that
        // stops this link.
        QTest::newRow("eight digits") << "12345678"
                                      << "p1" << true << true << ""
                                      << "" << false << "";
    }

    void link()
    {
        QFETCH(QString, id);
        QFETCH(QString, pwd);
        QFETCH(bool, signedIn);
        QFETCH(bool, preview);
        QFETCH(QString, name);
        QFETCH(QString, guestName);
        QFETCH(bool, taken);
        if (signedIn)
            signIn(QStringLiteral("Ann Lee"));
        setting("showPreview", QJsonValue(preview));
        if (!guestName.isEmpty())
            setting("join.guestName", QJsonValue(guestName));
        // The dialog is opened first so that the case can show both outcomes: a link that is taken
        // closes it, and one that is refused leaves it open.
        m_home->openJoin(QString(), QString());

        QCOMPARE(m_home->joinFromLink(MeetingId::parse(id), pwd, name), taken);
        QCOMPARE(AppState::shared().route().isMeeting(), taken);
        QCOMPARE(m_home->joinOpen(), !taken);
        // A refused link set no route, so there is no join to look at.
        if (!taken)
            return;
        const MeetingJoin join = routed();
        QCOMPARE(join.id.digits(), QStringLiteral("1234567890"));
        QTEST(join.displayName, "displayName");
        // No setting turns camera or microphone off in these rows, so both start on.
        QVERIFY(join.camOn);
        QVERIFY(join.micOn);
        QCOMPARE(join.passcode, pwd);
    }

    void listedMeeting()
    {
        signIn(QStringLiteral("Ann Lee"));
        // Set before the join, because the camera choice goes into the route at that moment. The
        // dialog cases get theirs from the tick box.
        m_home->setStartWithVideo(false);
        m_home->joinMeeting(QStringLiteral("123-456-7890"), QStringLiteral("pc"));
        const MeetingJoin join = routed();
        QCOMPARE(join.id.digits(), QStringLiteral("1234567890"));
        QCOMPARE(join.displayName, QStringLiteral("Ann Lee"));
        QVERIFY(!join.camOn); // the start-with-video option
        QCOMPARE(join.passcode, QStringLiteral("pc"));
        QCOMPARE(m_home->recentIds(), QStringList{QStringLiteral("1234567890")});
    }

    void listedMeetingWithBadId()
    {
        // An earlier success hint is put up first, so the checks below prove that both its text
        // and its severity are replaced.
        m_home->setHint(QStringLiteral("earlier"), ShSeverity::Success);
        m_home->joinMeeting(QStringLiteral("12345"), QString());
        QVERIFY(!AppState::shared().route().isMeeting());
        QCOMPARE(m_home->hintText(), ShHomeModel::kBadMeetingId);
        QCOMPARE(m_home->hintSeverity(), int(ShSeverity::Warning));
        // A refused ID must not enter the recent list.
        QVERIFY(m_home->recentIds().isEmpty());
    }

    // While a meeting runs every entry only brings its window forward.
    void runningMeetingIsFronted()
    {
        signIn(QStringLiteral("Ann Lee"));
        // This makes meetingLive() true for the model, which asks its world and not the route.
        m_world.live = true;
        m_home->openJoin(QStringLiteral("1234567890"), QString());
        QVERIFY(!m_home->joinOpen());
        // The link counts as taken although no route is set: the running meeting's window has
        // dealt with it, and the caller gets true.
        QVERIFY(m_home->joinFromLink(MeetingId::parse(u"1234567890"), QStringLiteral("p"), QString()));
        m_home->joinMeeting(QStringLiteral("1234567890"), QString());
        m_home->startClass(QStringLiteral("1234567890"), QStringLiteral("Mine"), QString(), false);
        m_home->newMeeting(false);
        // One count for each of the five entries above: openJoin, joinFromLink, joinMeeting,
        // startClass and newMeeting. An entry that skipped the check or fronted the window twice
        // would change the sum.
        QCOMPARE(m_world.fronted, 5);
        QVERIFY(!AppState::shared().route().isMeeting());
        QVERIFY(m_home->recentIds().isEmpty());
        // Starting a meeting must stop before it marks the model busy, as no start would follow to
        // clear that mark.
        QVERIFY(!m_home->startBusy());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code is included
// below, after the full definition.
TANDRO_TEST_MAIN(TestHomeJoin)
#include "tst_home_join.moc"
