// The stand-in's answers to the assistant's questions: what its data says about the asker, and
// nothing for a question it does not know, so the app keeps its own reply.
#include "DemoService.h"
#include "RawHttp.h"
#include "TandroService.h"

#include <QJsonObject>
#include <QTest>

// Puts plain-English questions to /v1/ai/ask as a teacher, a student and an owner, and checks each
// answer by phrases it must and must not contain. Since the three see different meetings and
// recordings, the missing phrases show that an answer is limited to what the asker may see. A
// second test covers a question without a match and a request without a session. The expected
// phrases quote titles and counts of the demo data, so the two must be kept in step.
class TestServiceHelp : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;

    QString tokenOf(const QString &email, const QString &password) { return loginToken(s->port(), email, password); }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
    }
    void cleanup() { s.reset(); }

    void answersFromTheAskersData_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("question");
        // Every phrase in "has" must occur in the answer and no phrase in "hasNot" may. The rest
        // of the wording is free.
        QTest::addColumn<QStringList>("has");
        QTest::addColumn<QStringList>("hasNot");
        const QString teacher = QStringLiteral("teacher@northfield.test");
        const QString student = QStringLiteral("student@northfield.test");
        const QString owner = QStringLiteral("owner@northfield.test");
        // The label and the title are one phrase, so this class must come straight after "Your
        // next class:" and thus first. A meeting ID is written in groups of 3, 3 and 4 digits.
        QTest::newRow("a teacher's next classes, soonest first")
            << teacher << "When is my next class?"
            << QStringList{"Your next class: Year 9 Physics: Lab safety", "(meeting ID 265 081 3947)."}
            << QStringList{"Year 11 Mathematics", "Staff briefing"};
        QTest::newRow("a student hosts none, and sees no other teacher's")
            << student << "what's on my agenda today" << QStringList{"No class of yours is scheduled"}
            << QStringList{"Year 9", "Year 11"};
        // The owner is also told of the Lab safety class that the first row gives as the
        // teacher's. The second list holds passcodes as well as titles that must not be offered as
        // upcoming.
        QTest::newRow("an owner sees the academy's, never a passcode")
            << owner << "upcoming meetings" << QStringList{"Parent evening planning", "Year 9 Physics: Lab safety"}
            << QStringList{"gov.2026", "brief.2026", "personal meeting room", "Monday all-staff"};
        // The total is 4 but only three titles are named, so "and more" stands for the last one.
        // With a single recording, as in the next row, the noun is singular and the sentence ends
        // after the title.
        QTest::newRow("the asker's own recordings, newest first")
            << owner << "how many recordings do I have"
            << QStringList{"You have 4 recordings: \u201CGovernors Q&A\u201D, \u201CMonday all-staff\u201D, "
                           "\u201CStaff briefing\u201D and more."}
            << QStringList{"Year 9 Physics"};
        QTest::newRow("one recording") << teacher << "my recordings"
                                       << QStringList{"You have 1 recording: \u201CYear 9 Physics: Forces and Motion\u201D."}
                                       << QStringList{"Staff"};
        // The question says homework and the answer speaks of tasks, so both words must lead to
        // the same subject.
        QTest::newRow("no tasks yet") << student << "any homework due?" << QStringList{"You have no open tasks."}
                                      << QStringList{};
        // Each subject found in the question adds its own sentence, so a match on the first must
        // not end the search.
        QTest::newRow("two subjects in one question")
            << student << "my recordings and whiteboards"
            << QStringList{"You have no recordings yet.", "You have no whiteboards yet."} << QStringList{};
    }

    void answersFromTheAskersData()
    {
        QFETCH(QString, who);
        QFETCH(QString, question);
        QFETCH(QStringList, has);
        QFETCH(QStringList, hasNot);
        // Picks the password by the first letter of the address: s for the student, t for the
        // teacher, anything else for the owner. Another person in the table needs a branch of
        // their own here.
        const QString token = tokenOf(who, who.startsWith(u's')   ? QStringLiteral("student-demo-2026")
                                           : who.startsWith(u't') ? QStringLiteral("teacher-demo-2026")
                                                                  : QStringLiteral("owner-demo-2026"));
        // Stops at a failed log-in, which would otherwise show up below as a puzzling wrong
        // status.
        QVERIFY(!token.isEmpty());
        const RawHttp::Answer a =
            RawHttp::json(s->port(), "POST", "/v1/ai/ask", {{QStringLiteral("question"), question}}, token);
        QCOMPARE(a.status, 200);
        const QString answer = a.json().value(QStringLiteral("answer")).toString();
        for (const QString &part : has)
            QVERIFY2(answer.contains(part), qPrintable(answer));
        for (const QString &part : hasNot)
            QVERIFY2(!answer.contains(part), qPrintable(answer));
    }

    // A question about nothing it holds gets an empty answer; no session, no answer at all.
    void unknownQuestionsAndStrangers()
    {
        const QString token = tokenOf(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        const RawHttp::Answer a =
            RawHttp::json(s->port(), "POST", "/v1/ai/ask", {{QStringLiteral("question"), QStringLiteral("xyzzy")}}, token);
        QCOMPARE(a.status, 200);
        // Compares with a JSON string, so "answer" must be present and empty: a missing member
        // would be undefined and not equal.
        QCOMPARE(a.json().value(QStringLiteral("answer")), QJsonValue(QString()));
        // Asks something the service can answer, so that the missing token is what leads to the
        // 401.
        QCOMPARE(RawHttp::json(s->port(), "POST", "/v1/ai/ask", {{QStringLiteral("question"), QStringLiteral("next class")}})
                     .status,
                 401);
    }
};

QTEST_GUILESS_MAIN(TestServiceHelp)
#include "tst_service_help.moc"
