// The chat page from the keyboard, with keys sent to the focused window as a person presses them:
// from the composer, Ctrl+L takes the keyboard to the list of chats, and the arrows and Return
// open the chat next to the open one. What the seat shows is read from the text its windows draw.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <algorithm>
#include <memory>

class TestSeatsChatKeys : public SeatClassTest
{
    Q_OBJECT

    // Clicks the letters of a text the list draws.
    bool clickDrawn(const QString &text, const QString &under)
    {
        for (const Seat::Drawn &d : m_teacher->drawn(under))
            if (d.text == text)
                return m_teacher->clickPoint(under, QPointF(d.rect.center()));
        return false;
    }

private slots:
    void init() { QVERIFY2(teacherSignedIn(), qPrintable(m_teacher ? m_teacher->error() : QString())); }


    // Where the list draws a text, top to bottom; -1 when it does not.
    int drawnAt(const QString &text, const QString &under)
    {
        for (const Seat::Drawn &d : m_teacher->drawn(under))
            if (d.text == text)
                return d.rect.top();
        return -1;
    }

    // The teacher opens General from the chat list and clicks into its composer.
    bool openGeneralsComposer()
    {
        const QString general = QStringLiteral("General");
        return m_teacher->click(QStringLiteral("railItem-23")) &&
               m_teacher->waitSees(general, 20000, QStringLiteral("chatList")) &&
               clickDrawn(general, QStringLiteral("chatList")) &&
               m_teacher->waitSees(general, 15000, QStringLiteral("chatTitle")) &&
               m_teacher->click(QStringLiteral("chatInput"));
    }

    // Typing in General's composer, Ctrl+L, Down and Return open the chat drawn below General;
    // Ctrl+L, Up and Return go back to General.
    void theListOfChatsTakesTheKeysFromTheComposer()
    {
        const QString general = QStringLiteral("General");
        QVERIFY2(openGeneralsComposer(), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, typeText(QStringLiteral("a draft")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+l")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Down")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSeesNot(general, 15000, QStringLiteral("chatTitle")));
        QString next;
        QVERIFY2(TestEnv::waitFor([&] {
                     const QStringList title = m_teacher->drawnTexts(QStringLiteral("chatTitle"));
                     next = title.value(0);
                     return title.size() == 1 && next != general;
                 }),
                 qPrintable(m_teacher->drawnTexts(QStringLiteral("chatTitle")).join(u',')));
        const int generalAt = drawnAt(general, QStringLiteral("chatList"));
        const int nextAt = drawnAt(next, QStringLiteral("chatList"));
        QVERIFY2(generalAt >= 0 && nextAt > generalAt,
                 qPrintable(QStringLiteral("General is drawn at %1, %2 at %3").arg(generalAt).arg(next).arg(nextAt)));

        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+l")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Up")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSees(general, 15000, QStringLiteral("chatTitle")));

        // Tab from the list takes the keyboard back to the composer, though a row was clicked.
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+l")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Tab")));
        SEAT_DO(*m_teacher, typeText(QStringLiteral("tabbed in")));
        SEAT_DO(*m_teacher, waitSeesPart(QStringLiteral("tabbed in"), 5000, QStringLiteral("chatInput")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Delete")));
    }

    // Ctrl++ (Ctrl, Shift and "="), Ctrl+- and Ctrl+0 size the chat's text from the composer
    // without setting anything up first: the line sent draws taller, shorter, then as it was.
    void theChatTextSizeKeysWorkByDefault()
    {
        const QString general = QStringLiteral("General");
        const QString line = QStringLiteral("Sizes from the keyboard");
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-23")));
        SEAT_DO(*m_teacher, waitSees(general, 20000, QStringLiteral("chatList")));
        QVERIFY2(clickDrawn(general, QStringLiteral("chatList")), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, waitSees(general, 15000, QStringLiteral("chatTitle")));
        SEAT_DO(*m_teacher, click(QStringLiteral("chatInput")));
        SEAT_DO(*m_teacher, typeText(line));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSees(line, 15000));
        const auto height = [&] {
            for (const Seat::Drawn &d : m_teacher->drawn())
                if (d.text == line)
                    return d.rect.height();
            return -1;
        };
        const int normal = height();
        QVERIFY(normal > 0);
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+shift+equal")));
        QVERIFY2(TestEnv::waitFor([&] { return height() > normal; }, 5000),
                 qPrintable(QStringLiteral("Ctrl++ leaves the line %1 px high").arg(height())));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+0")));
        QVERIFY2(TestEnv::waitFor([&] { return height() == normal; }, 5000),
                 qPrintable(QStringLiteral("Ctrl+0 leaves the line %1 px high, not %2").arg(height()).arg(normal)));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+minus")));
        QVERIFY2(TestEnv::waitFor([&] { return height() > 0 && height() < normal; }, 5000),
                 qPrintable(QStringLiteral("Ctrl+- leaves the line %1 px high").arg(height())));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+0")));
        // The keyboard shortcuts page names the keys as they are written on them.
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+comma")));
        SEAT_DO(*m_teacher, click(QStringLiteral("nav:Keyboard shortcuts"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("shortcutList"), 20000));
        const QPoint list = m_teacher->screenRect(QStringLiteral("shortcutList")).center();
        QStringList wanted{QStringLiteral("Ctrl++"), QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+0"),
                           QStringLiteral("F6"), QStringLiteral("Page Up"), QStringLiteral("Ctrl+Shift+Tab")};
        QStringList seen;
        // Down the list a few rows at a time, reading each screenful.
        for (int turn = 0; turn < 60 && !wanted.isEmpty(); ++turn) {
            const QStringList texts = m_teacher->drawnTexts(QStringLiteral("shortcutList"));
            seen += texts;
            wanted.removeIf([&](const QString &w) { return texts.contains(w); });
            SEAT_DO(*m_teacher, wheel(list, 3));
            QTest::qWait(150);
        }
        QVERIFY2(wanted.isEmpty(), qPrintable(wanted.join(u',') + QStringLiteral(" never drawn; at the end: ") +
                                           m_teacher->drawnTexts(QStringLiteral("shortcutList")).join(u'|')));
        QVERIFY2(!seen.contains(QStringLiteral("PgUp")), "a key is named by its abbreviation");
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
    }

    // A screen reader hears a chat of the list with its kind: "General, channel", not just
    // "General"; which row is open is not part of its name.
    void theListOfChatsSaysWhatEachRowIs()
    {
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-23")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("General"), 20000, QStringLiteral("chatList")));
        QStringList heard;
        const auto hears = [&](const QString &start) {
            return TestEnv::waitFor([&] {
                heard = m_teacher->spoken(QStringLiteral("chatList"));
                return std::any_of(heard.begin(), heard.end(), [&](const QString &s) { return s.startsWith(start); });
            });
        };
        QVERIFY2(hears(QStringLiteral("General, channel")), qPrintable(heard.join(QStringLiteral(" | "))));
        QVERIFY2(!heard.join(u'|').contains(QStringLiteral(", selected")), qPrintable(heard.join(QStringLiteral(" | "))));
    }

    // While the teacher types in General, a colleague's direct message comes in: its card shows,
    // but never over the field with the keyboard, and what the teacher types goes on landing there.
    void aCardLeavesTheFieldBeingTypedInUncovered()
    {
        QVERIFY2(openGeneralsComposer(), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, typeText(QStringLiteral("Before")));

        SeatApi colleague(m_world->apiBase());
        QVERIFY(colleague.signIn(QStringLiteral("mei.lin@northfield.test"), QStringLiteral("teacher-demo-2026")));
        const QString chats = QStringLiteral("/orgs/org-northfield/chat/dms");
        const auto [opened, dm] = colleague.call("POST", chats, {{"userId", "u-teacher1"}});
        QCOMPARE(opened / 100, 2);
        const QString line = QStringLiteral("Can you cover my class at two?");
        const auto [sent, message] = colleague.call(
            "POST", chats + u'/' + dm.value(QStringLiteral("id")).toString() + QStringLiteral("/messages"), {{"text", line}});
        QCOMPARE(sent / 100, 2);

        // The card: its window shows the line, and lies clear of the field.
        const QRect field = m_teacher->screenRect(QStringLiteral("chatInput"));
        QVERIFY(field.isValid());
        const QString panel = QStringLiteral("Tandro - notification");
        const bool shown = TestEnv::waitFor(
            [&] {
                const QRect card = m_teacher->windowTitled(panel);
                const QRect list = m_teacher->screenRect(QStringLiteral("chatList"));
                for (const Seat::Drawn &d : m_teacher->drawn())
                    if (d.text.contains(line) && !list.contains(d.rect.center()) && card.contains(d.rect.center()))
                        return true;
                return false;
            },
            40000);
        QVERIFY2(shown, qPrintable(m_teacher->drawnTexts().join(u'|')));
        const QRect card = m_teacher->windowTitled(panel);
        QVERIFY2(!card.intersects(field),
                 qPrintable(QStringLiteral("the card at %1,%2 %3x%4 lies over the field at %5,%6 %7x%8")
                                .arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height())
                                .arg(field.x()).arg(field.y()).arg(field.width()).arg(field.height()) +
                            m_teacher->grab(QStringLiteral("card-over-field"))));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("chatInput"), 5000));
        SEAT_DO(*m_teacher, typeText(QStringLiteral(" and after")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Before and after"), 5000, QStringLiteral("chatInput")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Delete")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsChatKeys)
#include "tst_seats_chat_keys.moc"
