// The Contacts page's model against the stand-in service: the directory as each role reads it,
// the list choices and search, stars, and the invite form's checks and outcomes.
#include "AppState.h"
#include "PgChatModel.h"
#include "PgContactsInviteForm.h"
#include "PgContactsModel.h"
#include "ShPresenceFeed.h"
#include "ShellService.h"
#include "TestEnv.h"
#include "fake/FakePasteboard.h"

#include <QSignalSpy>
#include <QTest>

// QtTest runs init() and cleanup() around every data row, so each row gets a fresh ShellService.
// The tests that load the directory build a local model over the shared AppState, presence feed
// and chat model; inviteForm() alone uses the shared model. The rows on presence, addresses and
// initials call static functions and need no sign-in.
class TestContactsModel : public QObject
{
    Q_OBJECT

    FakePasteboard m_pasteboard;
    // Held by pointer so that init() can build a new one for each row; the request counts in
    // inviteForm() are per row for that reason.
    std::unique_ptr<ShellService> shell;

    // Keeps the order of the list, so a comparison with the result checks the sorting as well as
    // who is in it.
    static QStringList names(const QList<PgContact> &list)
    {
        QStringList out;
        for (const PgContact &c : list)
            out << c.name;
        return out;
    }
    // Signs in first, because onShow() loads the directory as the user who is signed in. False
    // means that the sign-in gave an empty string or that the load did not end in time.
    bool loadAs(PgContactsModel &m, const QString &email, const QString &password)
    {
        if (shell->signIn(email, password).isEmpty())
            return false;
        m.onShow();
        // Both conditions are needed: a model may hold a directory and still be busy loading.
        return TestEnv::waitFor([&] { return m.loaded() && !m.loading(); });
    }

private slots:
    void init()
    {
        shell = std::make_unique<ShellService>();
        QVERIFY(shell->start());
        // The shared model outlives the service, so the contacts and messages of one row would
        // still be there in the next.
        PgContactsModel::shared().reset();
    }
    void cleanup()
    {
        // AppState is shared by the whole run; without this the next row would start with the last
        // row's user.
        AppState::shared().setUser(std::nullopt);
        shell.reset();
    }

    // The own dot: a meeting wins over the presence; a value outside the three counts as available.
    void ownPresence_data()
    {
        QTest::addColumn<int>("presence");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("available") << 0 << false << "Available" << QColor(0x3F, 0xBF, 0x7F);
        QTest::newRow("away") << 1 << false << "Away" << QColor(0xFD, 0xC3, 0x57);
        QTest::newRow("do not disturb") << 2 << false << "Do not disturb" << QColor(0xC2, 0x28, 0x26);
        QTest::newRow("unknown value") << 5 << false << "Available" << QColor(0x3F, 0xBF, 0x7F);
        // Presence 1 alone would give "Away" in yellow. The meeting replaces it, and as its red is
        // also that of "Do not disturb", only the text tells these two apart.
        QTest::newRow("in a meeting") << 1 << true << "In a meeting" << QColor(0xC2, 0x28, 0x26);
    }
    void ownPresence()
    {
        QFETCH(int, presence);
        QFETCH(bool, meeting);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // The state number itself is not compared, only the text and colour it leads to.
        const int state = PgContactsModel::presenceState(presence, meeting);
        QCOMPARE(PgContactsModel::presenceText(state), text);
        QCOMPARE(PgContactsModel::presenceColor(state), colour);
    }

    void listChoices_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // Daniel Okafor is the signed-in teacher and stands first out of turn; the other six
        // follow by name, from Alex to Sam.
        const QStringList everyone{"Daniel Okafor", "Alex Morgan", "Lena Fischer", "Mei Lin", "Omar Haddad",
                                   "Priya Shah", "Sam Rivera"};
        QTest::newRow("all, own entry first") << 0 << "" << "" << everyone;
        QTest::newRow("company lists the same") << 2 << "" << "" << everyone;
        QTest::newRow("a department") << 3 << "Sciences" << "" << QStringList{"Mei Lin"};
        QTest::newRow("search is case-blind") << 0 << "" << "SAM" << QStringList{"Sam Rivera"};
        // Mei Lin's address contains "northfield", so a search that read addresses would find her
        // here.
        QTest::newRow("search is on the name only") << 0 << "" << "northfield" << QStringList{};
        QTest::newRow("leading blank counts") << 0 << "" << " lin" << QStringList{"Mei Lin"};
        // The name matches, but Mei Lin is in Sciences: the department and the search must both
        // hold.
        QTest::newRow("search within a department") << 3 << "Mathematics" << "mei" << QStringList{};
    }
    void listChoices()
    {
        QFETCH(int, filter);
        QFETCH(QString, dept);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        PgContactsModel m(AppState::shared(), ShPresenceFeed::shared(), PgChatModel::shared(), m_pasteboard, nullptr);
        QVERIFY(loadAs(m, "teacher@northfield.test", "teacher-demo-2026"));
        // The choices are made after the load has ended, so the list has to follow them without
        // another onShow().
        m.setDept(dept);
        m.setFilter(filter);
        m.setQuery(query);
        QCOMPARE(names(m.shown()), shown);
        // The row count must agree with shown(), or a view would draw too many or too few rows.
        QCOMPARE(m.rowCount(), shown.size());
    }

    void roles_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("emails");
        QTest::newRow("owner") << "owner@northfield.test" << "owner-demo-2026" << true << 7;
        QTest::newRow("admin") << "admin@northfield.test" << "admin-demo-2026" << true << 7;
        QTest::newRow("teacher") << "teacher@northfield.test" << "teacher-demo-2026" << false << 7;
        // A student still gets all seven entries, but two of them come with an empty address.
        QTest::newRow("student") << "student@northfield.test" << "student-demo-2026" << false << 5;
    }
    void roles()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, admin);
        QFETCH(int, emails);
        PgContactsModel m(AppState::shared(), ShPresenceFeed::shared(), PgChatModel::shared(), m_pasteboard, nullptr);
        QVERIFY(loadAs(m, email, password));
        QCOMPARE(m.isAdmin(), admin);
        QCOMPARE(m.contacts().size(), 7);
        QCOMPARE(std::count_if(m.contacts().cbegin(), m.contacts().cend(), [](const auto &c) { return !c.email.isEmpty(); }),
                 emails);
        // The own entry is matched by user id and comes first for each of the four roles.
        QCOMPARE(m.contacts().first().userId, m.userId());
    }

    // Waiting on the toggleStar() task runs the event loop until the reply is handled, so the
    // counts are read afterwards. The first toggle adds the star; the second asks for its removal,
    // is refused with 500, and must leave the count at 1.
    void starFlipsAfterTheReply()
    {
        PgContactsModel m(AppState::shared(), ShPresenceFeed::shared(), PgChatModel::shared(), m_pasteboard, nullptr);
        QVERIFY(loadAs(m, "teacher@northfield.test", "teacher-demo-2026"));
        QCOMPARE(m.starredCount(), 0);
        QCoro::waitFor(m.toggleStar(QStringLiteral("u-teacher2")));
        QCOMPARE(m.starredCount(), 1);
        // Filter 1 lists starred contacts only.
        m.setFilter(1);
        QCOMPARE(names(m.shown()), QStringList{"Mei Lin"});
        // Set only after the first toggle has succeeded; the message in this body is the text the
        // model must show.
        shell->service().injectFault("DELETE", "/v1/orgs/org-northfield/contacts/starred/u-teacher2",
                                     ServiceFault{500, R"({"message":"Stars are resting"})", 0, 1});
        QCoro::waitFor(m.toggleStar(QStringLiteral("u-teacher2")));
        QCOMPARE(m.starredCount(), 1);
        QCOMPARE(m.infoMsg(), QStringLiteral("Stars are resting"));
        QVERIFY(m.infoError());
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "a@b.co" << true;
        QTest::newRow("starts with at") << "@b.co" << false;
        QTest::newRow("no at") << "ab.co" << false;
        QTest::newRow("dot only before the at") << "a.b@co" << false;
        QTest::newRow("blank") << "a b@c.co" << false;
        QTest::newRow("second at after the first") << "a@b@c.co" << true;
    }
    void addressCheck()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(PgContactsModel::validEmail(email), valid);
    }

    // The initials come from the first two words, in capitals: "Ana de Souza" gives "AD", not
    // "AS". Only the space parts words, so "Mei\tLin" counts as one and gives "M". A name without
    // words gives "?".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "mei lin" << "ML";
        QTest::newRow("one word") << "Sam" << "S";
        QTest::newRow("three words") << "Ana de Souza" << "AD";
        QTest::newRow("blanks only") << "   " << "?";
        QTest::newRow("tab joins") << "Mei\tLin" << "M";
        QTest::newRow("extra blanks") << "  omar   haddad " << "OH";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(PgContactsModel::initials(name), initials);
    }

    // The form through the shared model: a bad address asks nothing; the service's refusals
    // stay in the form; a good one closes it and copies the link.
    void inviteForm_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("requests");
        // No request is expected, which shows that the address is checked before anything is sent.
        QTest::newRow("malformed") << "not-an-address" << 0 << PgContactsModel::kBadEmail << 0;
        QTest::newRow("already a member") << "mei.lin@northfield.test" << 0
                                          << "mei.lin@northfield.test is already a member of this academy." << 1;
        QTest::newRow("another academy's") << "jo.baker@riverside.test" << 0
                                           << "jo.baker@riverside.test already belongs to another academy's account." << 1;
        QTest::newRow("a new teacher") << "new.teacher@school.test" << 0 << "" << 1;
        // Role index 1 is asked for, but an admin is offered one role, so the form stays at index
        // 0 and the invite goes out as Teacher.
        QTest::newRow("admin is the owner's alone") << "new.admin@school.test" << 1 << "" << 1;
    }
    void inviteForm()
    {
        QFETCH(QString, email);
        QFETCH(int, role);
        QFETCH(QString, err);
        QFETCH(int, requests);
        PgContactsModel &m = PgContactsModel::shared();
        QVERIFY(loadAs(m, "admin@northfield.test", "admin-demo-2026"));
        PgContactsInviteForm form;
        form.setContacts(&m);
        QCOMPARE(form.roles(), QStringList{"Teacher"});
        // The spy is in place before submit(), so a close signal sent during that call is not
        // missed.
        QSignalSpy closed(&form, &PgContactsInviteForm::close);
        form.setEmail(email);
        form.setRoleIndex(role);
        QCOMPARE(form.roleIndex(), 0);
        form.submit();
        QVERIFY(TestEnv::waitFor([&] { return !form.busy(); }));
        // Not being busy does not tell how it ended, so this waits for one of the two outcomes:
        // the form closes or shows an error.
        QVERIFY(TestEnv::waitFor([&] { return !closed.isEmpty() || !form.err().isEmpty(); }));
        QCOMPARE(form.err(), err);
        QCOMPARE(shell->count("POST", "/v1/orgs/org-northfield/invites"), requests);
        QCOMPARE(closed.size(), err.isEmpty() ? 1 : 0);
        // On success the message is on the model, not in the form, which has closed by then.
        if (err.isEmpty())
            QVERIFY(m.infoMsg().startsWith(QString::fromUtf8("Invite link copied \u2014 send it to ") + email));
    }

    void emailIsCut()
    {
        // The cut happens in setEmail() itself, so no contacts model or sign-in is needed.
        PgContactsInviteForm form;
        form.setEmail(QString(200, u'a'));
        QCOMPARE(form.email().size(), PgContactsModel::kEmailMax);
    }

    void noAcademySaysSo()
    {
        PgContactsModel m(AppState::shared(), ShPresenceFeed::shared(), PgChatModel::shared(), m_pasteboard, nullptr);
        QVERIFY(!shell->signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());
        // The answer is replaced after the sign-in, so that it is the load that meets an account
        // without an active academy.
        shell->service().injectFault("GET", "/v1/auth/me", ServiceFault{200, R"({"id":"u-x","activeOrg":null})", 0, 1});
        m.onShow();
        // loadAs() would not do here: it waits for loaded(), which has to stay false.
        QVERIFY(TestEnv::waitFor([&] { return m.infoOpen(); }));
        QCOMPARE(m.infoMsg(), PgContactsModel::kNoAcademy);
        QVERIFY(!m.loaded());
    }
};

TANDRO_QTEST_MAIN(TestContactsModel)
#include "tst_contacts_model.moc"
