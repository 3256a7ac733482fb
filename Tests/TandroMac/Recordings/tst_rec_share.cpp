#include "AppState.h"
#include "SettingsStore.h"
#include "fake/FakePasteboard.h"
#include "PgRecHub.h"
#include "PgRecShare.h"
#include "RecOpens.h"
#include "RecWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QTest>

// A recording's share settings against the stand-in: the body a save sends, a refused address
// said clearly with the controls left usable, a save that copies the link, the people shared
// with seeing the recording in their own list, and switching the link off.
class TestRecShare : public QObject
{
    Q_OBJECT

    RecWorld m_world;
    // Null until initTestCase() installs the fake. The tests pass it by reference to each
    // PgRecShare and read from it what a save has copied.
    FakePasteboard *m_paste = nullptr;

    // Waits for the requests under way and returns false if they do not end in time. It has to
    // come after the action: with nothing pending it returns true straight away.
    static bool settle(PgRecShare &share)
    {
        return TestEnv::waitFor([&] { return share.busy() == 0; });
    }

    // Lists what others have shared with the user signed in at the moment, as "id/creator". It
    // does not sign in the teacher itself; the caller has to do so first. A new hub for each call
    // means that no earlier list can linger.
    static QStringList teacherSees()
    {
        RecOpens opens;
        PgRecHub hub(opens, AppState::shared(), SettingsStore::shared());
        QCoro::waitFor(hub.load());
        QStringList out;
        for (const PgRecRow &r : hub.rows()) {
            if (!r.mine)
                out.append(r.id + u'/' + r.creatorName);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        m_paste = TestEnv::installFake<FakePasteboard>();
        QVERIFY(m_world.start());
    }

    // Commas, semicolons, blanks and line breaks all part addresses, and a run of them counts as
    // one, so no empty address is sent. Case is kept, and two spellings that differ only in case
    // both go out.
    void addresses_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("mixed separators")
            << " a@x.test,b@x.test;\n c@x.test  " << QStringList{"a@x.test", "b@x.test", "c@x.test"};
        QTest::newRow("only separators") << " ,;\t\r\n" << QStringList{};
        QTest::newRow("kept as typed") << "A@X.test a@x.test" << QStringList{"A@X.test", "a@x.test"};
    }

    void addresses()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, sent);
        PgRecShare share(QStringLiteral("r"), *m_paste);
        share.setPeople(field);
        // The second argument is the access mode: 1 comes out as "people" below. The time is
        // handed in too, so the body does not depend on a hidden clock.
        const QJsonObject body = share.saveBody(false, 1, QDateTime::currentDateTimeUtc());
        QCOMPARE(body.value(QStringLiteral("allowedEmails")).toArray().toVariantList(), QVariant(sent).toList());
        QCOMPARE(body.value(QStringLiteral("accessMode")).toString(), QStringLiteral("people"));
    }

    void expiryAndPasscode()
    {
        PgRecShare share(QStringLiteral("r"), *m_paste);
        // A fixed moment, so that the expiry can be compared as exact text.
        const QDateTime now(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
        // With expiry off the field is left out of the body altogether.
        QVERIFY(!share.saveBody(false, -1, now).contains(QStringLiteral("expiresAt")));
        share.setExpOn(true);
        share.setExpiry(1);
        // Choice 1 stands for 30 days: 1 January 10:00 plus 30 days is 31 January 10:00, in UTC
        // with milliseconds.
        QCOMPARE(share.saveBody(false, -1, now).value(QStringLiteral("expiresAt")).toString(),
                 QStringLiteral("2026-01-31T10:00:00.000Z"));
        share.setPassOn(true);
        // The passcode is switched on but nothing is typed yet, so the body leaves it out instead
        // of sending an empty one.
        QVERIFY(!share.saveBody(false, -1, now).contains(QStringLiteral("passcode")));
        share.setPass(QStringLiteral("secret-1"));
        QCOMPARE(share.saveBody(true, -1, now).value(QStringLiteral("passcode")).toString(),
                 QStringLiteral("secret-1"));
        // The first argument asks for a new link; it travels as "regenerate" beside the other
        // settings.
        QVERIFY(share.saveBody(true, -1, now).value(QStringLiteral("regenerate")).toBool());
    }

    void sharesWithATeacher()
    {
        m_world.signIn(RecWorld::kOwner);
        PgRecShare share(QStringLiteral("rec-staff-0412"), *m_paste);
        share.open();
        QVERIFY(settle(share));
        QVERIFY(share.loaded());
        QCOMPARE(share.accessText(), QStringLiteral("Private to me"));
        QVERIFY(share.enabled());

        share.setPeople(QStringLiteral("teacher@northfield.test, nobody"));
        share.savePeople();
        // Read before settle(), so the line must change as soon as the save starts and not when
        // the reply comes.
        QCOMPARE(share.line(), QStringLiteral("Working\u2026"));
        QVERIFY(settle(share));
        QCOMPARE(share.line(), QStringLiteral("Not saved. \"nobody\" is not an e-mail address."));
        QVERIFY(share.enabled());
        // The typed text survives the refusal, so the one wrong address can be corrected in place.
        QCOMPARE(share.people(), QStringLiteral("teacher@northfield.test, nobody"));
        // The mode moves only with a save that succeeded: it is still 0 here and becomes 1 after
        // the second try.
        QCOMPARE(share.mode(), 0);
        QVERIFY(m_paste->copied.isEmpty());

        share.setPeople(QStringLiteral("teacher@northfield.test"));
        share.setDownload(true);
        share.savePeople();
        QVERIFY(settle(share));
        QCOMPARE(share.mode(), 1);
        QCOMPARE(share.line(), QStringLiteral("Link copied. Link \u00B7 download allowed."));
        QVERIFY(share.link().contains(QStringLiteral("/rec#")));
        QCOMPARE(m_paste->current, share.link());

        m_world.signIn(RecWorld::kTeacher);
        QCOMPARE(teacherSees(), QStringList{QStringLiteral("rec-staff-0412/Alex Morgan")});

        m_world.signIn(RecWorld::kOwner);
        // Mode 1 is already in force, so this sends nothing and busy stays 0 without any waiting.
        share.pickAccess(1);
        QCOMPARE(share.busy(), 0);
        share.pickAccess(0);
        QVERIFY(settle(share));
        QCOMPARE(share.mode(), 0);
        QVERIFY(!share.on());
        QVERIFY(share.link().isEmpty());
        m_world.signIn(RecWorld::kTeacher);
        QCOMPARE(teacherSees(), QStringList{});
    }

    // The account's users find a recording shared with the account in their list; one shared
    // with anyone holding the link is reached through that link only, so it lists nowhere.
    void accessModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("teacherSees");
        QTest::newRow("account") << 2 << "Signed-in users in my account"
                                 << QStringList{QStringLiteral("rec-staff-0412/Alex Morgan")};
        QTest::newRow("anyone with the link") << 3 << "Anyone with the link" << QStringList{};
    }

    void accessModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, teacherSees);
        m_world.signIn(RecWorld::kOwner);
        PgRecShare share(QStringLiteral("rec-staff-0412"), *m_paste);
        share.open();
        QVERIFY(settle(share));
        share.pickAccess(mode);
        QVERIFY(settle(share));
        QVERIFY(share.on());
        QCOMPARE(share.mode(), mode);
        QCOMPARE(share.accessText(), text);
        QVERIFY(share.link().contains(QStringLiteral("/rec#")));
        QCOMPARE(m_paste->current, share.link());
        QVERIFY(share.line().startsWith(QStringLiteral("Link copied. ")));
        m_world.signIn(RecWorld::kTeacher);
        // The class name is needed because the fetched column of the same name hides the function
        // here.
        QCOMPARE(TestRecShare::teacherSees(), teacherSees);
        m_world.signIn(RecWorld::kOwner);
        // Makes the recording private again, so that the next row does not start from this row's
        // mode.
        share.pickAccess(0);
        QVERIFY(settle(share));
        QVERIFY(!share.on());
    }

    // A click on an option closes the list; the option already chosen sends nothing.
    void pickingClosesTheList()
    {
        m_world.signIn(RecWorld::kOwner);
        PgRecShare share(QStringLiteral("rec-staff-0412"), *m_paste);
        share.open();
        QVERIFY(settle(share));
        share.setOptsOpen(true);
        share.pickAccess(share.mode());
        QVERIFY(!share.optsOpen());
        QCOMPARE(share.busy(), 0);
        share.setOptsOpen(true);
        share.pickAccess(3);
        // Checked before settle(): the list closes on the click, not on the reply.
        QVERIFY(!share.optsOpen());
        QVERIFY(settle(share));
        QCOMPARE(share.mode(), 3);
        share.pickAccess(0);
        QVERIFY(settle(share));
        QVERIFY(!share.on());
    }

    // Only the owner or an academy admin may change who sees a recording.
    void othersCannotShare()
    {
        m_world.signIn(RecWorld::kTeacher);
        PgRecShare share(QStringLiteral("rec-staff-0412"), *m_paste);
        share.open();
        QVERIFY(settle(share));
        // The settings request is refused for the teacher, so nothing loads and the controls stay
        // disabled, while the access text keeps its loading wording.
        QVERIFY(!share.loaded());
        QCOMPARE(share.line(), QStringLiteral("Sharing is not available right now."));
        QVERIFY(!share.enabled());
        QCOMPARE(share.accessText(), QStringLiteral("Loading\u2026"));
    }
};

TANDRO_TEST_MAIN(TestRecShare)
#include "tst_rec_share.moc"
