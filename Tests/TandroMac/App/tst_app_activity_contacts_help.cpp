// The Activity Center, the Contacts page and the assistant as the signed-in shell shows them, on
// their own X display, against the stand-in service: the bell's flyout lists the demo
// academy's activity, the Contacts page finds a teacher and sends an invite (a malformed
// address is refused in the form), and the docked assistant answers from its own table. Both
// looks load without a QML warning.
#include "LightDark.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShellSignIn.h"
#include "UiDriver.h"
#include "XvfbMain.h"

#include "PgActivityModel.h"
#include "PgContactsModel.h"
#include "PgFocus.h"
#include "PgListKeys.h"
#include "SettingsStore.h"
#include "ShCommands.h"
#include "ShMenuGate.h"
#include "ShActivityBadge.h"
#include "ShFeedbackModel.h"
#include "ShFeedbackWindow.h"
#include "ShPopupHost.h"
#include "ShHomeModel.h"
#include "ShPresenceFeed.h"
#include "ShThemeState.h"
#include "ShellService.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>


class TestAppActivityContactsHelp : public QObject
{
    Q_OBJECT

    ShellService m_service;
    std::unique_ptr<QQuickView> m_view;

    // The window's content item: popups live in its overlay, beside the root object.
    QQuickItem *root() const { return m_view->contentItem(); }

    QQuickItem *waitItem(const QString &name, int ms = 10000) { return waitShown(root(), name, ms); }

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        clickMiddle(m_view.get(), item);
    }

    void type(QQuickItem *field, const QString &text)
    {
        QVERIFY(field);
        QVERIFY(typeInto(m_view.get(), field, text));
    }

    bool showShell() { return showSignedInShell(m_view, {1280, 800}, false); }

    void setDark(bool dark)
    {
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
    }

private slots:
    void initTestCase()
    {
        // Signed in, the app wires itself as at launch; then the home model takes the account.
        QVERIFY(ownerSignsInAtLaunch(m_service));
    }

    void cleanup()
    {
        m_view.reset();
        QmlWarnings::uninstall();
        ShHomeModel::shared().setActOpen(false);
        SettingsStore::shared().set(QStringLiteral("home.assistant"), QJsonValue(false));
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        PgContactsModel::shared().setQuery(QString());
        PgContactsModel::shared().setSel(QString());
    }

    void bellListsTheAcademysActivity_data()
    {
        lightAndDarkRows();
    }
    void bellListsTheAcademysActivity()
    {
        QFETCH(bool, dark);
        setDark(dark);
        QmlWarnings::install();
        QVERIFY2(showShell(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QQuickItem *bell = waitItem("bell");
        QVERIFY(bell);
        QVERIFY(!bell->property("tip").toString().contains(QStringLiteral("not available")));
        click(bell);
        QVERIFY(waitItem("activityView"));
        QVERIFY(TestEnv::waitFor([] { return PgActivityModel::shared().loaded(); }, 10000));
        click(waitItem("activityTab1"));
        // The owner's cloud recordings of the demo academy, newest first.
        QQuickItem *row = waitItem("activityRow:rec:rec-staff-0412");
        QVERIFY(row);
        QVERIFY(TestEnv::waitFor([] { return ShActivityBadge::shared().count() == PgActivityModel::shared().unreadCount(); }));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("activity-%1").arg(dark ? "dark" : "light")));

        // The list takes the keyboard: without a cursor yet, it starts on the first row.
        PgListKeys *keys = PgFocus::keys(QStringLiteral("activity.list"));
        keys->setCursor(QString());
        QVERIFY(PgFocus::focus(QStringLiteral("activity.list")));
        QVERIFY(TestEnv::waitFor([&] { return keys->focused() && !keys->cursor().isEmpty(); }));
        QCOMPARE(keys->cursor(), PgActivityModel::shared().shown().first().id);
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QCOMPARE(keys->cursor(), PgActivityModel::shared().shown().at(1).id);

        // Mark-all clears every unread mark and the bell.
        const int before = int(PgActivityModel::shared().items().size());
        click(waitItem("activityMarkAll"));
        QVERIFY(TestEnv::waitFor([] { return PgActivityModel::shared().unreadCount() == 0; }));
        QCOMPARE(int(PgActivityModel::shared().items().size()), before);
        QVERIFY(TestEnv::waitFor([] { return ShActivityBadge::shared().count() == 0; }));

        // With everything read, the unread-only switch leaves the gift box and a way back.
        PgActivityModel::shared().setUnreadOnly(true);
        QVERIFY(waitItem("activityLink:View read notifications"));
        click(waitItem("activityLink:View read notifications"));
        QVERIFY(TestEnv::waitFor([] { return !PgActivityModel::shared().unreadOnly(); }));
        QVERIFY(waitItem("activityRow:rec:rec-staff-0412"));
        click(waitItem("activityClose"));
        QVERIFY(TestEnv::waitFor([] { return !ShHomeModel::shared().actOpen(); }));
        QVERIFY(!PgActivityModel::shared().timer());
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    void contactsFindATeacherAndInvite_data()
    {
        lightAndDarkRows();
    }
    void contactsFindATeacherAndInvite()
    {
        QFETCH(bool, dark);
        setDark(dark);
        QmlWarnings::install();
        QVERIFY(showShell());
        ShHomeModel::shared().navTo(ShHomeModel::kContacts);
        QCOMPARE(ShHomeModel::shared().page(), ShHomeModel::kContacts);
        QVERIFY2(waitItem("contactsPage"), qPrintable(QmlWarnings::collected().join(u'\n')));
        QVERIFY(TestEnv::waitFor([] { return PgContactsModel::shared().loaded(); }));

        // The own row first, with its presence as the dot's colour and text.
        QQuickItem *own = waitItem("contactRow:Alex Morgan");
        QVERIFY(own);
        QCOMPARE(findItem(own, "contactRowName")->property("text").toString(), QStringLiteral("Alex Morgan (You)"));
        ShPresenceFeed::shared().set(1);
        QQuickItem *dot = findItem(own, "contactOwnDot");
        QVERIFY(dot);
        QCOMPARE(dot->property("tip").toString(), QStringLiteral("Away"));
        QCOMPARE(dot->property("color").value<QColor>(), QColor(0xFD, 0xC3, 0x57));
        ShPresenceFeed::shared().set(0);
        QCOMPARE(dot->property("tip").toString(), QStringLiteral("Available"));
        QVERIFY(findItem(waitItem("contactRow:Mei Lin"), "contactDot"));

        // The list takes the keyboard: the cursor starts on the first row, Down moves it and
        // Return selects that person.
        PgListKeys *keys = PgFocus::keys(QStringLiteral("contacts.list"));
        keys->setCursor(QString());
        QVERIFY(PgFocus::focus(QStringLiteral("contacts.list")));
        QVERIFY(TestEnv::waitFor([&] { return keys->focused() && !keys->cursor().isEmpty(); }));
        QCOMPARE(keys->cursor(), PgContactsModel::shared().userId());
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QVERIFY(keys->cursor() != PgContactsModel::shared().userId());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(PgContactsModel::shared().sel(), keys->cursor());

        type(waitItem("contactsSearch"), QStringLiteral("mei"));
        click(waitItem("contactRow:Mei Lin"));
        QQuickItem *name = waitItem("contactName");
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Mei Lin"));
        QCOMPARE(waitItem("contactEmail")->property("text").toString(), QStringLiteral("mei.lin@northfield.test"));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("contacts-%1").arg(dark ? "dark" : "light")));

        // A malformed address stays in the form; a new teacher's gets a link.
        const int sent = m_service.count("POST", "/v1/orgs/org-northfield/invites");
        click(waitItem("contactsInvite"));
        QQuickItem *email = waitItem("inviteEmail");
        QVERIFY(email);
        type(email, QStringLiteral("not-an-address"));
        click(waitItem("inviteCreate"));
        QQuickItem *error = waitItem("inviteError");
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), PgContactsModel::kBadEmail);
        QCOMPARE(m_service.count("POST", "/v1/orgs/org-northfield/invites"), sent);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("contacts-invite-%1").arg(dark ? "dark" : "light")));
        const QString address = QStringLiteral("new.teacher.%1@school.test").arg(dark ? "b" : "a");
        email->setProperty("text", QString());
        type(email, address);
        click(waitItem("inviteCreate"));
        QVERIFY(TestEnv::waitFor([this, sent] { return m_service.count("POST", "/v1/orgs/org-northfield/invites") == sent + 1; }));
        QQuickItem *info = waitItem("contactsInfo");
        QVERIFY(info);
        QVERIFY(TestEnv::waitFor([&] { return PgContactsModel::shared().infoMsg().contains(address); }));
        QVERIFY(PgContactsModel::shared().infoMsg().startsWith(QString::fromUtf8("Invite link copied")));
        QVERIFY(TestEnv::waitFor([this] { return !findItem(root(), "contactsInviteForm"); }));

        // Chat opens the direct chat with her and the shell moves to the chat page.
        click(waitItem("contactChat"));
        QVERIFY(TestEnv::waitFor([] { return ShHomeModel::shared().page() == ShHomeModel::kChat; }));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    void assistantAnswersFromItsTable_data()
    {
        lightAndDarkRows();
    }
    void assistantAnswersFromItsTable()
    {
        QFETCH(bool, dark);
        setDark(dark);
        QmlWarnings::install();
        QVERIFY(showShell());
        QQuickItem *toggle = waitItem("assistant");
        QVERIFY(toggle);
        click(toggle);
        QVERIFY(waitItem("helpPanel"));
        QCOMPARE(waitItem("helpGreeting")->property("text").toString(),
                 QStringLiteral("Hi! I'm the Tandro Assistant. How may I help you today?"));
        type(waitItem("helpInput"), QStringLiteral("how do I share my screen"));
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(waitItem("helpAnswer:Share your screen"));
        QCOMPARE(m_service.count("POST", "/v1/ai/ask"), 0);
        // Its follow-up questions under their heading, as the panel draws them.
        QStringList drawn;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         drawn = UiDriver::drawnTexts(waitItem("helpPanel"));
                         const int heading = drawn.indexOf(QStringLiteral("Related questions"));
                         return heading >= 0 &&
                                drawn.indexOf(QStringLiteral("How do I share computer sound?")) > heading;
                     },
                     10000),
                 qPrintable(drawn.join(u'\n')));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("assistant-%1").arg(dark ? "dark" : "light")));
    }

    // A question about the user's own agenda goes to the service, and its answer from the
    // academy's data is what the user reads, also when the table has a how-to near its words.
    void assistantAnswersFromTheService_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("nothing in the table") << "what is on my agenda tomorrow";
        QTest::newRow("near the table's class how-to") << "when is my next class";
    }
    void assistantAnswersFromTheService()
    {
        QFETCH(QString, question);
        QVERIFY(showShell());
        ShHomeModel::shared().showHelp(false);
        QVERIFY(waitItem("helpPanel"));
        const int before = m_service.count("POST", "/v1/ai/ask");
        type(waitItem("helpInput"), question);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        // What the panel draws: the service's answer from the academy's data.
        QQuickItem *panel = waitItem("helpPanel");
        QString answer;
        QStringList drawn;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         drawn = UiDriver::drawnTexts(panel);
                         for (const QString &t : std::as_const(drawn))
                             if (t.contains(QStringLiteral("Parent evening planning")))
                                 return !(answer = t).isEmpty();
                         return false;
                     },
                     10000),
                 qPrintable(drawn.join(u'\n')));
        QCOMPARE(m_service.count("POST", "/v1/ai/ask"), before + 1);
        // The owner hears of the academy's classes, never of a passcode.
        QVERIFY2(answer.startsWith(QStringLiteral("Your next classes: ")), qPrintable(answer));
        QVERIFY(!answer.contains(QStringLiteral("gov.2026")));
    }

    // An answer's "Give feedback" opens the feedback form through the app's wiring.
    void answerOpensTheFeedbackForm()
    {
        QVERIFY(showShell());
        ShHomeModel::shared().showHelp(false);
        QVERIFY(waitItem("helpPanel"));
        type(waitItem("helpInput"), QStringLiteral("give feedback"));
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QQuickItem *button = waitItem("helpAction:feedback");
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        click(button);
        QVERIFY(TestEnv::waitFor([] { return ShFeedbackWindow::host().window() && ShFeedbackWindow::model(); }));
        QVERIFY(!ShFeedbackWindow::model()->report());
        ShFeedbackWindow::close();
    }

    // The Help menu's entry docks the same panel, through the app's menu targets.
    void menuEntryOpensTheAssistant()
    {
        SettingsStore::shared().set(QStringLiteral("home.assistant"), QJsonValue(false));
        QVERIFY(showShell());
        QTRY_VERIFY(!findItem(m_view->contentItem(), QStringLiteral("helpPanel")) ||
                    !findItem(m_view->contentItem(), QStringLiteral("helpPanel"))->isVisible());
        QCOMPARE(ShMenuGate::whyNot(QStringLiteral("assistant")), QString());
        ShCommands::shared().assistant();
        QVERIFY(waitItem("helpPanel"));
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppActivityContactsHelp>(argc, argv);
}
#include "tst_app_activity_contacts_help.moc"
