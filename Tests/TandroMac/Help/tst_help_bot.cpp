// The assistant's matcher against its table: synonyms, joins, stems, typos one and two edits
// away, Roman Urdu, the context's effect on actions, and questions nothing answers; then the
// conversation, which asks the stand-in service only for a miss while someone is signed in.
#include "AppState.h"
#include "ShHelp.h"
#include "ShHelpBot.h"
#include "ShHelpChat.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// The app's side as the assistant sees it: who is signed in comes from the process's state,
// which the service sign-in and the tests set; nothing here opens windows.
class StateTargets final : public ShHelpTargets
{
public:
    // Read from the shared state on each call, so a sign-in through the service and a direct
    // setUser() both take effect at once.
    bool signedIn() const override { return AppState::shared().user().has_value(); }
    bool inMeeting() const override { return AppState::shared().route().isMeeting(); }
    void frontMain() override {}
    void showSignInTab() override {}
    void forgotPassword() override {}
    void openJoin() override {}
    void newMeeting() override {}
    void showPanel(bool) override {}
    void openFeedback() override {}
    void openWindow() override {}
    void closeWindow() override {}
    void openUrl(const QString &) override {}
};

} // namespace

// The matcher's tests call the static functions directly with a context string. The conversation
// tests that count requests start a ShellService of their own in each row, so counts begin at
// zero.
class TestHelpBot : public QObject
{
    Q_OBJECT

private slots:
    // ShHelp is handed the address of a member of this object, so it is cleared again in
    // cleanupTestCase(), before the object goes away.
    void initTestCase() { ShHelp::setTargets(&m_targets); }
    void cleanupTestCase() { ShHelp::setTargets(nullptr); }
    // Runs after every data row, not just after each test, so a user signed in by one row can't
    // make the next one look signed in.
    void cleanup() { AppState::shared().setUser(std::nullopt); }

    // An empty intent means that nothing matched. The typo rows differ by kind of edit: "cmaera"
    // swaps two neighbours, "screan" replaces one letter, and "microfone" needs two edits to
    // become "microphone" (f to p, then an added h).
    void intents_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("intent");
        QTest::newRow("share screen") << "how do I share my screen" << "home" << "share";
        QTest::newRow("share, Roman Urdu") << "screen kaise dikhana hai" << "meeting" << "share";
        QTest::newRow("join, as written") << "How do I join a class?" << "signin" << "join";
        QTest::newRow("synonym: login") << "login kaise karu" << "signin" << "signin";
        QTest::newRow("join then synonym: can't log in") << "I can't log in" << "signin" << "wrongpassword";
        QTest::newRow("join to problem: nahi chal") << "mic nahi chal raha" << "meeting" << "micProblem";
        QTest::newRow("all stop words, phrase on full") << "who are you" << "" << "capabilities";
        QTest::newRow("stem: invites") << "invites for students" << "home" << "invite";
        QTest::newRow("typo one away: swap") << "cmaera not working" << "meeting" << "camera";
        QTest::newRow("typo one away: letter") << "screan share" << "meeting" << "share";
        QTest::newRow("typo two away") << "microfone is not working" << "meeting" << "micProblem";
        QTest::newRow("typo two away in a long word") << "virtaul backgrond" << "home" << "background";
        QTest::newRow("awaz nahi") << "awaz nahi aa rahi" << "meeting" << "cantHear";
        QTest::newRow("nothing known") << "xyzzy plugh" << "home" << "";
        QTest::newRow("three letters never corrected") << "mik" << "meeting" << "";
        QTest::newRow("punctuation only") << "?!" << "home" << "";
        QTest::newRow("another script") << QString::fromUtf8("میں اپنی اسکرین کیسے شیئر کروں") << "home" << "";
    }
    void intents()
    {
        QFETCH(QString, question);
        QFETCH(QString, context);
        QFETCH(QString, intent);
        QCOMPARE(ShHelpBot::intentFor(question, context), intent);
    }

    // A miss is still a full answer: its score is exactly 0, its action leads to support, and its
    // follow-ups are the first three suggestions for the same context.
    void missOffersSupportAndSuggestions()
    {
        const ShHelpAnswer a = ShHelpBot::ask(QStringLiteral("?!"), QStringLiteral("home"));
        QCOMPARE(a.title, QStringLiteral("Sorry, I didn't quite get that"));
        QCOMPARE(a.actionId, QStringLiteral("support"));
        QCOMPARE(a.score, 0.0F);
        QCOMPARE(a.followUps, ShHelpBot::suggestions(QStringLiteral("home")).mid(0, 3));
    }

    // The two extremes of long input: a single huge word that matches nothing, and many short
    // words that match. The phrase has 13 characters with its trailing blank, so 770 repeats make
    // 10,010.
    void longQuestionsAnswerAtOnce_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("intent");
        QTest::newRow("one word of 10,000 letters") << QString(10000, u'a') << "";
        QTest::newRow("10,000 characters of the same ask") << QStringLiteral("share screen ").repeated(770) << "share";
    }
    void longQuestionsAnswerAtOnce()
    {
        QFETCH(QString, question);
        QFETCH(QString, intent);
        QCOMPARE(ShHelpBot::intentFor(question, QStringLiteral("home")), intent);
    }

    // An empty action means the question is answered but no action is offered. No user is set in
    // these rows, so the difference between "home" and "signin" comes from the context string
    // alone. Scheduling is offered at home and not at sign-in; the forgotten password is the other
    // way round.
    void actionsFollowTheContext_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("action");
        QTest::newRow("schedule, signed in") << "how do I schedule a class" << "home" << "schedule";
        QTest::newRow("schedule, signed out") << "how do I schedule a class" << "signin" << "";
        QTest::newRow("settings, signed out") << "echo and background noise" << "signin" << "";
        QTest::newRow("settings, in a meeting") << "echo and background noise" << "meeting" << "settings:Audio";
        QTest::newRow("forgot, signed out") << "I forgot my password" << "signin" << "forgot";
        QTest::newRow("forgot, signed in") << "I forgot my password" << "home" << "";
        QTest::newRow("join everywhere") << "join meeting" << "meeting" << "join";
    }
    void actionsFollowTheContext()
    {
        QFETCH(QString, question);
        QFETCH(QString, context);
        QFETCH(QString, action);
        const ShHelpAnswer a = ShHelpBot::ask(question, context);
        // A score above 0 shows that the table answered, which tells an answer without an action
        // apart from a miss.
        QVERIFY2(a.score > 0, qPrintable(question));
        QCOMPARE(a.actionId, action);
    }

    // The result is capped at max + 1, which means "further than max". "abc" and "abcdef" are 3
    // apart but give 2 for a max of 1; "zzzzzz" and "screen" are 6 apart but give 3 for a max of
    // 2. A swap of neighbours counts as one edit, where a plain Levenshtein distance would count
    // two and exceed the bound of 1.
    void editDistance_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("distance");
        QTest::newRow("same") << QByteArray("screen") << QByteArray("screen") << 2 << 0;
        QTest::newRow("swap is one") << QByteArray("cmaera") << QByteArray("camera") << 1 << 1;
        QTest::newRow("two edits") << QByteArray("microfone") << QByteArray("microphone") << 2 << 2;
        QTest::newRow("lengths too far apart") << QByteArray("abc") << QByteArray("abcdef") << 1 << 2;
        QTest::newRow("row past the bound") << QByteArray("zzzzzz") << QByteArray("screen") << 2 << 3;
    }
    void editDistance()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, max);
        QFETCH(int, distance);
        QCOMPARE(ShHelpBot::editDistance(a, b, max), distance);
    }

    // An accepted address is one of the two origins, followed by nothing or by a path, query or
    // fragment. The origins come from ShHelp, so the rows hold whatever they are set to.
    void safeWebUrl_data()
    {
        const QString portal = ShHelp::portalOrigin();
        const QString site = ShHelp::siteOrigin();
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("safe");
        QTest::newRow("bare portal") << portal << true;
        QTest::newRow("portal page") << portal + "/portal/recordings" << true;
        QTest::newRow("site query") << site + "?a=1" << true;
        QTest::newRow("site fragment") << site + "#top" << true;
        // Here and in the next row the address begins with the origin's text, yet the host goes on
        // past it. A bare prefix comparison would accept both.
        QTest::newRow("longer host") << portal + ".evil.example" << false;
        QTest::newRow("letter after origin") << portal + "x/portal" << false;
        // The origin is right in this row and the next three; it is a character in the rest, or
        // the length, that rules the address out.
        QTest::newRow("blank") << portal + "/a b" << false;
        QTest::newRow("quote") << portal + "/\"" << false;
        QTest::newRow("backslash") << portal + "\\x" << false;
        QTest::newRow("too long") << portal + "/" + QString(2048, u'a') << false;
        QTest::newRow("other host") << QStringLiteral("https://example.com/") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void safeWebUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, safe);
        QCOMPARE(ShHelp::safeWebUrl(url), safe);
    }

    // A miss goes to the service only while signed in; its answer, a refusal or a failure each
    // replace the placeholder, at the end of the conversation.
    void missAsksTheService_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("body");
        const QString miss = QStringLiteral("I'm the Tandro Assistant and I know the basics of Tandro. Try asking in a "
                                            "few words, pick one of these, or contact support.");
        QTest::newRow("signed out: no request") << false << "xyzzy" << 0 << QByteArray() << miss;
        QTest::newRow("service answers") << true << "xyzzy" << 200
                                         << QByteArray(R"({"answer":"Ask the academy office."})")
                                         << "Ask the academy office.";
        QTest::newRow("service has nothing") << true << "xyzzy" << 0 << QByteArray() << miss;
        QTest::newRow("service fails") << true << "xyzzy" << 500 << QByteArray(R"({"message":"down"})") << miss;
        QTest::newRow("another script") << true << QString::fromUtf8("میں اپنی اسکرین کیسے شیئر کروں") << 0
                                        << QByteArray() << miss;
        QTest::newRow("10,000 characters, refused") << true << QString(10000, u'q') << 0 << QByteArray() << miss;
    }
    void missAsksTheService()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, question);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, body);
        // Declared before the chat, so the service is still there when the chat is destroyed.
        ShellService shell;
        QVERIFY(shell.start());
        if (signedIn)
            QVERIFY(!shell.signIn(QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026")).isEmpty());
        // The reply has to be in place before ask(), which is what sends the request.
        if (status)
            shell.service().injectFault("POST", "/v1/ai/ask", ServiceFault{status, reply, 0, 1});
        ShHelpChat chat;
        // The added blanks must be gone from both the conversation's question and the request's
        // body, which are compared with the bare question below.
        chat.ask(QStringLiteral("  ") + question + QStringLiteral("  "));
        // ask() must have added an item before it returns, because last() may not be called on an
        // empty list. A placeholder has another kind, so the wait ends only at the final answer.
        QVERIFY(TestEnv::waitFor([&] { return chat.items().last().kind == ShHelpItem::Kind::Answer; }));
        // Question and answer only: the placeholder must not remain beside the answer.
        QCOMPARE(chat.items().size(), 2);
        QCOMPARE(chat.items().first().text, question);
        QCOMPARE(chat.items().last().answer.body, body);
        QVERIFY(chat.items().last().id > chat.items().first().id);
        // The 10,000-character question also reaches the service and counts as one request; its
        // refusal ends in the miss text.
        QCOMPARE(shell.count("POST", "/v1/ai/ask"), signedIn ? 1 : 0);
        if (signedIn && question.size() < 100) {
            const auto sent = shell.service().lastRequest("POST", "/v1/ai/ask");
            // The whole object is compared, so an extra field in the request would fail too. Long
            // questions are left out of this check.
            QCOMPARE(QJsonDocument::fromJson(sent->body).object(), (QJsonObject{{"question", question}}));
        }
    }

    // A question about the user's own agenda, meetings or tasks goes to the service even where
    // the table has a how-to near its words; a how-to or an order about them stays with the table.
    void ownDataAsksTheService_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("asks");
        QTest::newRow("next class") << "when is my next class" << true;
        QTest::newRow("tasks due") << "what tasks are due today" << true;
        QTest::newRow("meetings tomorrow") << "do I have any meetings tomorrow?" << true;
        QTest::newRow("how to schedule") << "how do I schedule a class" << false;
        QTest::newRow("order to schedule") << "schedule a meeting" << false;
        QTest::newRow("trouble joining") << "I can't join my class" << false;
    }
    void ownDataAsksTheService()
    {
        QFETCH(QString, question);
        QFETCH(bool, asks);
        ShellService shell;
        QVERIFY(shell.start());
        // Every row is signed in, so a count of 0 shows that the table answered and not that a
        // user was lacking.
        QVERIFY(!shell.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026")).isEmpty());
        ShHelpChat chat;
        chat.ask(question);
        QVERIFY(TestEnv::waitFor([&] { return chat.items().last().kind == ShHelpItem::Kind::Answer; }));
        QCOMPARE(shell.count("POST", "/v1/ai/ask"), asks ? 1 : 0);
    }

    // There is no wait after send(): an answer from the table must be there when it returns, with
    // the input already cleared. The user is signed in, so the service could have been asked.
    void tableAnswerNeedsNoService()
    {
        ShellService shell;
        QVERIFY(shell.start());
        QVERIFY(!shell.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026")).isEmpty());
        ShHelpChat chat;
        chat.setInput(QStringLiteral("how do I share my screen"));
        chat.send();
        QVERIFY(chat.input().isEmpty());
        QCOMPARE(chat.items().size(), 2);
        QCOMPARE(chat.items().last().answer.title, QStringLiteral("Share your screen"));
        QCOMPARE(shell.count("POST", "/v1/ai/ask"), 0);
    }

    // The limit belongs to the input field's text. Text given straight to ask() isn't cut this
    // way: the 10,000-character question above stays whole in the conversation.
    void inputIsCut()
    {
        ShHelpChat chat;
        chat.setInput(QString(500, u'x'));
        QCOMPARE(chat.input().size(), ShHelpChat::kInputMax);
    }

    // Covers both directions: actions that need a user while there is none, and signing in while
    // there is one.
    void actionsNeedingAUserAskToSignIn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("title");
        QTest::newRow("schedule, signed out") << "schedule" << false << "Sign in first";
        QTest::newRow("feedback, signed out") << "feedback" << false << "Sign in first";
        QTest::newRow("sign in, signed in") << "signin" << true << "You're already signed in";
    }
    void actionsNeedingAUserAskToSignIn()
    {
        QFETCH(QString, action);
        QFETCH(bool, signedIn);
        QFETCH(QString, title);
        // The user is put straight into the shared state, so no service has to run; cleanup()
        // takes it out again.
        if (signedIn)
            AppState::shared().setUser(TdxUser{QStringLiteral("u-1"), QStringLiteral("A"), QStringLiteral("a@b.c"), {}});
        ShHelpChat chat;
        chat.action(action);
        // An action chosen directly adds just its answer, with no question item before it.
        QCOMPARE(chat.items().size(), 1);
        QCOMPARE(chat.items().at(0).answer.title, title);
    }

private:
    // Must outlive every test function, since ShHelp is given its address for the whole run.
    StateTargets m_targets;
};

TANDRO_QTEST_MAIN(TestHelpBot)
#include "tst_help_bot.moc"
