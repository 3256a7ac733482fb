// The invitation link the meeting hands out and the text "Copy invite" puts on the clipboard.
#include "MeetingSession.h"
#include "MtText.h"
#include "TestEnv.h"

#include <QTest>

// Both tests call functions on plain strings, with no session started, no service and no
// clipboard. Each data row gives the arguments and the exact text expected back. The first test
// covers how a link is chosen or built, the second how a link, a Meeting ID and a passcode become
// several lines of text. Comparison is by whole string, so spacing, digit grouping and the CRLF
// line ends are part of what is checked.
class TstMeetingInvite : public QObject
{
    Q_OBJECT

private slots:
    void inviteLink_data()
    {
        QTest::addColumn<QString>("joinUrl");
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QString>("link");
        const QString grant = QStringLiteral("https://portal.test/j/4817302956?pwd=abc");
        // The passcode "abc" is passed as well, yet the link must come back unchanged: its own
        // pwd=abc stays and no pc= is added.
        QTest::newRow("the grant's link wins") << grant << "4817302956"
                                               << "abc" << grant;
        QTest::newRow("portal link without passcode") << ""
                                                      << "4817302956"
                                                      << ""
                                                      << "https://portal.test/j/4817302956";
        QTest::newRow("portal link with passcode") << ""
                                                   << "7290461385"
                                                   << "brief.2026"
                                                   << "https://portal.test/j/7290461385?pc=brief.2026";
        // Left as typed, "&" would start a second query parameter and "#" would cut the query off
        // as a fragment. So "&" becomes %26, the space %20 and "#" %23.
        QTest::newRow("a passcode stays one query value") << ""
                                                          << "7290461385"
                                                          << "a&b #1"
                                                          << "https://portal.test/j/7290461385?pc=a%26b%20%231";
    }
    void inviteLink()
    {
        QFETCH(QString, joinUrl);
        QFETCH(QString, meetingId);
        QFETCH(QString, passcode);
        // QTEST looks up the expected value itself by column name, so "link" has no QFETCH.
        QTEST(MeetingSession::inviteLinkFor(joinUrl, QStringLiteral("https://portal.test"), meetingId, passcode),
              "link");
    }

    void inviteClip_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QString>("text");
        const QString l = QStringLiteral("https://portal.test/j/1234567890");
        const QString head = QStringLiteral("Join Tandro meeting\r\n") + l;
        QTest::newRow("no link, no text") << ""
                                          << "1234567890"
                                          << "x7"
                                          << "";
        // The dashes are dropped and the ten digits regrouped 3-3-4 with spaces.
        QTest::newRow("dashed ID regrouped") << l << "123-456-7890"
                                             << "" << head + "\r\n\r\nMeeting ID: 123 456 7890";
        QTest::newRow("eleven digits 3-4-4") << l << "12345678901"
                                             << "" << head + "\r\n\r\nMeeting ID: 123 4567 8901";
        // One letter is enough to turn regrouping off: the dash stays where it was given.
        QTest::newRow("letters kept as given") << l << "12a-4567890"
                                               << "" << head + "\r\n\r\nMeeting ID: 12a-4567890";
        QTest::newRow("passcode under the ID") << l << "1234567890"
                                               << "x7" << head + "\r\n\r\nMeeting ID: 123 456 7890\r\nPasscode: x7";
        QTest::newRow("passcode without an ID") << l << ""
                                                << "x7" << head + "\r\n\r\nPasscode: x7";
    }
    void inviteClip()
    {
        QFETCH(QString, link);
        QFETCH(QString, meetingId);
        QFETCH(QString, passcode);
        QTEST(MtText::inviteClip(link, meetingId, passcode), "text");
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingInvite)
#include "tst_meeting_invite.moc"
