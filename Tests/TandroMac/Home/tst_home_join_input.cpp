/*
 * Checks how free text typed into the join field becomes a meeting ID, and how IDs are shown,
 * remembered and sent on. Most tests are tables: Qt Test calls the slot ending in _data once, then
 * runs the slot of the same name once per row, and QTEST compares a result with the named column
 * of that row. The functions under test are called on plain strings and lists, so rows share no
 * state and may be added or reordered freely. Ten digits are the one length that joins, while the
 * invitation text also groups nine and eleven.
 */
#include "MeetingLink.h"
#include "ShHomePrefs.h"
#include "ShJoinHint.h"
#include "ShMeetingText.h"
#include "TestEnv.h"

#include <QTest>

// What a typed or pasted meeting ID or link means, how it is grouped while typed, the recent-IDs
// list and the invitation text.
class TestHomeJoinInput : public QObject
{
    Q_OBJECT

private slots:
    // Each row must fill the columns in the order they are added here. A bare string literal
    // enters the table as a QString, so text, id and pc can be given without a conversion. Refused
    // rows expect an empty id, not the digits found so far.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("pc");
        const QString link = QStringLiteral("https://web.tandro.app/j/");
        QTest::newRow("ten digits") << "1234567890" << true << "1234567890"
                                    << "";
        QTest::newRow("groups with blanks") << "123 456 7890" << true << "1234567890"
                                            << "";
        QTest::newRow("groups with dashes") << "123-456-7890" << true << "1234567890"
                                            << "";
        QTest::newRow("eleven digits") << "123 456 78901" << false << ""
                                       << "";
        QTest::newRow("nine digits") << "123 456 789" << false << ""
                                     << "";
        QTest::newRow("link with pwd") << link + "1234567890?pwd=Abc.9" << true << "1234567890"
                                       << "Abc.9";
        QTest::newRow("pwd ends at &") << link + "1234567890?pwd=abc&lang=en" << true << "1234567890"
                                       << "abc";
        QTest::newRow("pwd ends at #") << link + "1234567890?pwd=abc#now" << true << "1234567890"
                                       << "abc";
        // pc outranks pwd by name, not by position: pwd=one comes first in the link and the result
        // is still two.
        QTest::newRow("pc wins wherever it stands") << link + "1234567890?pwd=one&pc=two" << true << "1234567890"
                                                    << "two";
        QTest::newRow("link with a further segment") << link + "1234567890/room55" << true << "1234567890"
                                                     << "";
        QTest::newRow("link with separators") << link + "123-456-7890" << true << "1234567890"
                                              << "";
        // The passcode is read although the ID is refused: 12345 has five digits, so ok is false
        // and id is empty, yet pc is x. A filled passcode is therefore no proof that the text can
        // be joined.
        QTest::newRow("link too short") << link + "12345?pwd=x" << false << ""
                                        << "x";
        // The path is compared with case, so /J/ is not a join path. The 9 in the query gives the
        // text eleven digits in all, so gathering its digits does not yield an ID either.
        QTest::newRow("capital J is no link") << "https://web.tandro.app/J/1234567890?pwd=9" << false << ""
                                              << "";
        QTest::newRow("words") << "my-room" << false << ""
                               << "";
        QTest::newRow("empty") << "" << false << ""
                               << "";
        // The value of pwd runs on to the next & or #, so the second = belongs to it. pc has to be
        // the whole name of a parameter; a plain search for "pc=" would hit the end of "apc=" and
        // give x.
        QTest::newRow("pc is a parameter, not a passcode's tail") << link + "1234567890?pwd=apc=x" << true
                                                                 << "1234567890"
                                                                 << "apc=x";
        // Because pc outranks pwd, reading on past the # would turn the passcode from a into b.
        QTest::newRow("pc after a fragment is no parameter") << link + "1234567890?pwd=a#pc=b" << true << "1234567890"
                                                             << "a";
        QTest::newRow("app link keeps its passcode") << "tandro:j/1234567890?pwd=abc" << true << "1234567890"
                                                     << "abc";
        // The ID may also come as a query value, and its dashes are dropped just as in a typed ID.
        QTest::newRow("app join link with a grouped ID") << "tandro://join?id=123-456-7890&pwd=99" << true
                                                         << "1234567890"
                                                         << "99";
        QTest::newRow("app link decodes its passcode") << "tandro://j/1234567890?pwd=a%2Bb" << true << "1234567890"
                                                       << "a+b";
        // %zz is not a valid percent escape, so the app link is refused as a link. The text still
        // holds exactly ten digits, which make an ID, but the passcode is given up rather than
        // handed on undecoded.
        QTest::newRow("refused app link falls back to its digits") << "tandro:j/1234567890?pwd=bad%zz" << true
                                                                   << "1234567890"
                                                                   << "";
        // These are full-width Unicode digits, which QChar::isDigit() accepts. An ID takes only 0
        // to 9, so a digit check has to compare that range instead.
        QTest::newRow("other digits are no digits") << "１２３４５６７８９０" << false << ""
                                                    << "";
    }

    void parse()
    {
        QFETCH(QString, text);
        const JoinInput r = JoinInput::read(text);
        QTEST(r.ok(), "ok");
        // An ID that is not one carries no digits on.
        QTEST(r.id.digits(), "id");
        QTEST(r.pc, "pc");
    }

    // Up to ten digits are shown in groups of 3, 3 and 4. Text that holds anything besides digits,
    // blanks and hyphens comes back unchanged, since it may be a link or a name.
    void regroup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("three digits") << "123"
                                      << "123";
        QTest::newRow("four digits") << "1234"
                                     << "123 4";
        QTest::newRow("seven digits") << "1234567"
                                      << "123 456 7";
        // A blank appears only together with the digit after it. The trailing one is dropped here,
        // and the next digit brings it back: "123" and 4 give "123 4".
        QTest::newRow("a blank typed after three") << "123 "
                                                   << "123";
        QTest::newRow("ten digits") << "1234567890"
                                    << "123 456 7890";
        QTest::newRow("pasted with dashes") << "123-456-7890"
                                            << "123 456 7890";
        // Groups are counted from the digits alone, so the blanks that came with the text have no
        // say: 123 4567 890 is read as 1234567890 and cut afresh.
        QTest::newRow("pasted in other groups") << "123 4567 890"
                                                << "123 456 7890";
        // Eleven digits fit no ID, so nothing is cut off or moved and the user can see and delete
        // the extra one.
        QTest::newRow("an eleventh digit stays as typed") << "123 456 78901"
                                                          << "123 456 78901";
        QTest::newRow("a hyphen alone") << "-"
                                        << "";
        QTest::newRow("a blank alone") << " "
                                       << "";
        QTest::newRow("a link") << "https://web.tandro.app/j/1234567890"
                                << "https://web.tandro.app/j/1234567890";
        QTest::newRow("a personal link name") << "mr.okafor"
                                              << "mr.okafor";
        QTest::newRow("digits then a letter") << "123 4a"
                                              << "123 4a";
    }

    void regroup()
    {
        QFETCH(QString, typed);
        QTEST(ShMeetingText::regroup(typed), "shown");
    }

    // Typing one digit at a time and deleting the last one again.
    void regroupWhileTyping()
    {
        QString field;
        QStringList shown;
        // Each step feeds the grouped result back in, as an edit field does, so the blanks set
        // earlier must not count as input: "123 4" plus 5 has to give "123 45".
        for (const QChar digit : QStringLiteral("1234567890")) {
            field = ShMeetingText::regroup(field + digit);
            shown.append(field);
        }
        QCOMPARE(shown, (QStringList{"1", "12", "123", "123 4", "123 45", "123 456", "123 456 7", "123 456 78",
                                     "123 456 789", "123 456 7890"}));
        field = ShMeetingText::regroup(field + u'1');
        QCOMPARE(field, QStringLiteral("123 456 78901"));
        // Deleting the eleventh digit leaves text that is already grouped. Regrouping it must
        // change nothing, or the field would shift under the cursor.
        field.chop(1);
        QCOMPARE(ShMeetingText::regroup(field), QStringLiteral("123 456 7890"));
    }

    // The newest ID stands first and the list holds at most five. An ID already in it is moved,
    // not added again, and the others keep their order.
    void recent_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QStringList>("after");
        const QStringList five = {"1111111111", "2222222222", "3333333333", "4444444444", "5555555555"};
        QTest::newRow("into an empty list") << QStringList() << "1111111111" << QStringList{"1111111111"};
        QTest::newRow("the third moves to the front")
            << five << "3333333333"
            << QStringList{"3333333333", "1111111111", "2222222222", "4444444444", "5555555555"};
        // The new ID goes in front and the cut is made at the end, so 5555555555 falls out.
        QTest::newRow("a sixth drops the oldest")
            << five << "6666666666"
            << QStringList{"6666666666", "1111111111", "2222222222", "3333333333", "4444444444"};
        QTest::newRow("the first again") << five << "1111111111" << five;
    }

    void recent()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, joined);
        QTEST(ShMeetingText::pushRecent(before, joined), "after");
    }

    void storedRecent_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("ids");
        // Pieces are reduced to their digits before repeats are looked for; otherwise 123-456-7890
        // and 1234567890 would both stay. The empty piece and abc give no ID and are skipped.
        QTest::newRow("dashes, an empty piece, a repeat and a word")
            << "123-456-7890,,1234567890,abc" << QStringList{"1234567890"};
        QTest::newRow("order kept") << "2222222222,1111111111" << QStringList{"2222222222", "1111111111"};
        QTest::newRow("empty") << "" << QStringList();
    }

    void storedRecent()
    {
        QFETCH(QString, setting);
        QTEST(ShHomePrefs::parseRecentIds(setting), "ids");
    }

    void invite_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QString>("text");
        const QString l = QStringLiteral("https://web.tandro.app/j/1234567890?pwd=x7");
        // Line breaks are CR LF throughout, and a blank line separates this head from the ID and
        // passcode lines when there are any.
        const QString head = QStringLiteral("Join Tandro meeting\r\n") + l;
        // Without a link the text is empty even though an ID and a passcode are given.
        QTest::newRow("no link: nothing") << ""
                                          << "1234567890"
                                          << "x7"
                                          << "";
        QTest::newRow("link only") << l << ""
                                   << "" << head;
        QTest::newRow("ten digits with dashes") << l << "123-456-7890"
                                                << "" << head + "\r\n\r\nMeeting ID: 123 456 7890";
        QTest::newRow("nine digits") << l << "123456789"
                                     << "" << head + "\r\n\r\nMeeting ID: 123 456 789";
        // Eleven digits are cut 3, 4, 4, unlike ten (3, 3, 4) and nine (3, 3, 3). Such an ID can
        // be written into an invitation although the join field refuses it.
        QTest::newRow("eleven digits") << l << "12345678901"
                                       << "" << head + "\r\n\r\nMeeting ID: 123 4567 8901";
        QTest::newRow("eight digits as given") << l << "1234 5678"
                                               << "" << head + "\r\n\r\nMeeting ID: 1234 5678";
        // Dropping the letter and the dash would leave nine digits, which have a grouping of their
        // own. Text with a letter is therefore kept whole, dash included.
        QTest::newRow("letters as given") << l << "12a-4567890"
                                          << "" << head + "\r\n\r\nMeeting ID: 12a-4567890";
        // The blank line belongs to the details as a group, so it also comes before a passcode
        // that stands alone.
        QTest::newRow("passcode without an ID") << l << ""
                                                << "x7" << head + "\r\n\r\nPasscode: x7";
        QTest::newRow("ID and passcode") << l << "123 456 7890"
                                         << "x7" << head + "\r\n\r\nMeeting ID: 123 456 7890\r\nPasscode: x7";
    }

    void invite()
    {
        QFETCH(QString, link);
        QFETCH(QString, id);
        QFETCH(QString, passcode);
        QTEST(ShMeetingText::inviteClip(link, id, passcode), "text");
    }

    // The ID field's hint says why a text cannot be joined; nothing while it can, or while an ID
    // is still being typed.
    void joinHint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("hint");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("blank") << "   " << false << "";
        QTest::newRow("an ID") << "123 456 7890" << true << "";
        QTest::newRow("an ID among blanks") << "  123 456 7890 " << true << "";
        // Too few digits may still become an ID, so they get no hint; too many cannot, and the
        // eleven-digit row below does get one.
        QTest::newRow("an ID being typed") << "123 45" << false << "";
        QTest::newRow("a join link") << "https://web.tandro.app/j/1234567890?pwd=abc" << true << "";
        QTest::newRow("an app link") << "tandro:j/1234567890?pwd=abc" << true << "";
        // The same short ID gets a different hint by kind of link: an app link counts as some
        // other link, while a web join link is told that it lacks an ID.
        QTest::newRow("an app link without an ID") << "tandro:j/12345" << false << ShJoinHint::kOtherLink;
        QTest::newRow("a personal link name") << "alex.morgan" << false << ShJoinHint::kLinkName;
        QTest::newRow("a name with digits") << "room42" << false << ShJoinHint::kLinkName;
        QTest::newRow("a link without an ID") << "https://web.tandro.app/j/12345" << false << ShJoinHint::kNoIdInLink;
        QTest::newRow("another link") << "https://example.org/my/alex.morgan" << false << ShJoinHint::kOtherLink;
        QTest::newRow("eleven digits") << "123 456 78901" << false << ShJoinHint::kTooManyDigits;
    }

    void joinHint()
    {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        const ShJoinHint::Reading reading = ShJoinHint::read(text);
        // The hint is compared apart from ok because an empty hint does not mean the text can be
        // joined: "123 45" has no hint and is not ok.
        QCOMPARE(reading.hint, hint);
        QTEST(reading.ok, "ok");
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included in that same file, below the class it
// refers to.
TANDRO_TEST_MAIN_CORE(TestHomeJoinInput)
#include "tst_home_join_input.moc"
