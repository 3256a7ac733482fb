// The chat model against the stand-in service: the list and its badge for two users, rows that
// grow without a reset, a retried send under the same id, the poller's back-off and a storm of
// messages bounded to a few notifications; and the chat page's pure rules.
#include "AppState.h"
#include "PgChatK.h"
#include "PgChatKeys.h"
#include "PgChatListFocus.h"
#include "PgChatModel.h"
#include "PgChatRows.h"
#include "PgChatToasts.h"
#include "ServiceTeamChat.h"
#include "SettingsStore.h"
#include "ShellService.h"
#include "TestEnv.h"
#include "Workspace.h"
#include "fake/FakeAnnouncer.h"
#include "fake/FakePasteboard.h"
#include "fake/FakeSystemNotifier.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>

namespace {

// The notification rules' view of an app that is hidden, out of a meeting and present; the
// clock is the machine's unless set, and the sounds are counted.
class QuietEnv : public PgChatToasts::Env
{
public:
    // Left invalid, now() follows the machine's clock; once set, it stands still, as nothing here
    // advances it.
    QDateTime clock;
    bool sharingNow = false;
    // Counts calls of sound(), the only trace a cue leaves in these tests.
    int heard = 0;

    QDateTime now() const override { return clock.isValid() ? clock : QDateTime::currentDateTime(); }
    bool appHidden() const override { return true; }
    bool inMeeting() const override { return false; }
    bool sharing() const override { return sharingNow; }
    int presence() const override { return 0; }
    // Cards are dropped without a record; the tests look at system notifications through the fake
    // notifier instead.
    void card(int, const QString &, const QString &, const QString &, const QString &) override {}
    void sound() override { ++heard; }
};

} // namespace

// Tests that need the service begin with world() and a sign-in, then build a model on the shared
// AppState and SettingsStore. Those two outlive a test, so whatever is changed in them has to be
// put back. The table-driven rules of PgChatK, PgChatSidebar, PgChatRows and PgChatListFocus
// mostly need none of this.
class TestChatModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellService> shell;
    // Replaced by init() before every test, so a pointer taken in one test must not be used in
    // another.
    FakeSystemNotifier *notifier = nullptr;
    FakePasteboard m_pasteboard;
    // Lives as long as the test class and so gathers speech from several tests; the test that
    // checks spoken text uses an announcer of its own.
    FakeAnnouncer m_announcer;

    // The stand-in service, for the tests that talk to it.
    bool world()
    {
        shell = std::make_unique<ShellService>();
        if (!shell->start())
            return false;
        // Logging starts before any sign-in, so that lastRequest() can later find what a model
        // sent.
        shell->service().keepRequestLog(4096);
        return true;
    }
    // The token returned lets a test with two users switch between them through
    // AppState::setToken().
    QString signIn(const QString &email, const QString &password) { return shell->signIn(email, password); }
    QString signInOwner() { return signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")); }
    QString signInTeacher()
    {
        return signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
    }
    // Reads the id straight from the service's database, where kind 0 is a direct message, 1 a
    // channel and 2 a meeting chat. A name that isn't there gives an empty string, not a failure.
    QString channel(const QString &name)
    {
        return shell->service()
            .db()
            .scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE kind = 1 AND name = ?"), {name})
            .value_or(QVariant())
            .toString();
    }
    // Loads the context and opens the channel of that name; the channel's id.
    QString openChannel(PgChatModel &m, const QString &name)
    {
        // QCoro::waitFor() runs an event loop until the coroutine ends, so the context is complete
        // before open() is called.
        QCoro::waitFor(m.loadContext());
        const QString id = channel(name);
        // Not waited for: the rows may come after this returns, and callers wait for them with
        // QTRY or load the conversation themselves.
        m.open(1, id, false);
        return id;
    }
    // As openChannel, on a shown page whose list came first; empty when the list or the
    // conversation's rows did not come.
    QString showChannel(PgChatModel &m, const QString &name)
    {
        QCoro::waitFor(m.loadContext());
        const QString id = channel(name);
        m.onShow();
        // The list load that onShow() starts must end first, so it can't overlap with opening the
        // conversation.
        if (!TestEnv::waitFor([&] { return !m.listBusy() && m.contextOk(); }))
            return {};
        m.open(1, id, false);
        return TestEnv::waitFor([&] { return m.rows()->rowCount() > 0; }) ? id : QString();
    }

private slots:
    void init() { notifier = TestEnv::installFake<FakeSystemNotifier>(); }
    // Qt Test runs this after each test and each data row, failed ones included.
    void cleanup()
    {
        // Settings a test changed go with it, even when it failed half way.
        for (const char *key : {"chat.grouping", "chat.sectionOrder"})
            SettingsStore::shared().remove(QString::fromLatin1(key));
        shell.reset();
        // AppState is shared by the whole process; without this the next test would begin signed
        // in with a token of a service that is gone.
        AppState::shared().setToken(std::nullopt);
    }

    void firstUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("a full stop after it") << "see https://a.example/x."
                                              << "https://a.example/x";
        QTest::newRow("in parentheses") << "(https://a.example/x)"
                                        << "https://a.example/x";
        QTest::newRow("bracket and comma") << "[https://a.example/x],"
                                           << "https://a.example/x";
        QTest::newRow("a quotation mark") << "\"http://a.example/y\""
                                          << "http://a.example/y";
        // The scheme is matched in lower case only, so this text holds no link at all.
        QTest::newRow("upper-case scheme") << "HTTPS://a.example"
                                           << "";
        // Nothing is required before the scheme: the link starts in the middle of the word and the
        // x is left out.
        QTest::newRow("glued to a word") << "xhttps://a.example"
                                         << "https://a.example";
        QTest::newRow("too short a host") << "https://a.b"
                                          << "";
        QTest::newRow("a single label") << "https://intranet"
                                        << "";
        // Position in the text decides, not a preference for https.
        QTest::newRow("the earlier scheme wins") << "http://b.example https://a.example"
                                                 << "http://b.example";
        QTest::newRow("a slash at the end stays") << "https://a.example/"
                                                  << "https://a.example/";
        // The part before the x's is 18 characters long, which makes 2049 in total. A link that
        // long is refused as a whole, not cut.
        QTest::newRow("2049 characters") << QStringLiteral("https://a.example/") + QString(2049 - 18, u'x') << "";
    }
    void firstUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QCOMPARE(PgChatK::firstUrl(text), url);
    }

    void picturesAndTextSize()
    {
        QVERIFY(PgChatK::isGif(QStringLiteral("https://a.example/x.GIF")));
        QVERIFY(PgChatK::isGif(QStringLiteral("https://a.example/x.gif?w=200")));
        // The ending is looked for in the path; a .gif inside the query does not count, just as
        // ?w=200 above does not hide one.
        QVERIFY(!PgChatK::isGif(QStringLiteral("https://a.example/x.png?f=.gif")));
        // The size is a percentage of 14.5 held between 80 and 200: 50 acts as 80 and gives 11.6,
        // and 300 acts as 200 and gives 29.
        QCOMPARE(PgChatK::textSize(50), 11.6);
        QCOMPARE(PgChatK::textSize(100), 14.5);
        QCOMPARE(PgChatK::textSize(300), 29.0);
    }

    void readMarksAndBadge()
    {
        // Only a key with a positive number survives. Dropped in turn are an entry without a key,
        // one without an equals sign, an empty value, a value that is no number, and a zero.
        QCOMPARE(PgChatK::parseReads(QStringLiteral("=5;a;1:x=;1:y=abc;1:z=0;1:w=7")),
                 (QHash<QString, quint64>{{QStringLiteral("1:w"), 7}}));
        // The text comes out sorted by key, so the arbitrary order of a QHash never reaches the
        // saved setting.
        QCOMPARE(PgChatK::formatReads({{QStringLiteral("1:c1"), 7}, {QStringLiteral("0:d9"), 5}}),
                 QStringLiteral("0:d9=5;1:c1=7;"));
        QHash<QString, quint64> many;
        for (int i = 1; i <= 401; ++i)
            many.insert(QStringLiteral("1:c%1").arg(i), quint64(i));
        PgChatK::boundReads(many);
        // The bound is 400, and the entry that goes is the one with the lowest number: 1:c1 with
        // its 1.
        QCOMPARE(many.size(), 400);
        QVERIFY(!many.contains(QStringLiteral("1:c1")));
        QCOMPARE(PgChatK::badgeText(120), QStringLiteral("99+"));
        // 99 already reads as 99+, so 98 is the highest figure written out. Zero gives an empty
        // text, which means no badge.
        QCOMPARE(PgChatK::badgeText(99), QStringLiteral("99+"));
        QCOMPARE(PgChatK::badgeText(98), QStringLiteral("98"));
        QCOMPARE(PgChatK::badgeText(0), QString());
    }

    void notificationRules_data()
    {
        // Window ends are half-hour steps of the day and the last figure is a minute of the day:
        // 34 is 34 * 30 = 1020, or 17:00.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("quiet");
        // The start belongs to the window. An end of 0 is the coming midnight, so this window
        // covers 17:00 to 24:00, and minute 30 of the next row is outside.
        QTest::newRow("evening hours at 17:00") << 34 << 0 << 17 * 60 << true;
        QTest::newRow("evening hours after midnight") << 34 << 0 << 30 << false;
        // 44 is 22:00 and 14 is 07:00, so the window runs over midnight. Minute 419 is inside and
        // minute 420, the end itself, is not.
        QTest::newRow("night at 06:59") << 44 << 14 << 6 * 60 + 59 << true;
        QTest::newRow("night at 07:00") << 44 << 14 << 7 * 60 << false;
        QTest::newRow("day at 16:59") << 16 << 34 << 16 * 60 + 59 << true;
        // Equal ends mean no quiet time, not a whole day of it.
        QTest::newRow("an empty window") << 20 << 20 << 10 * 60 << false;
        // Steps are held between 0 and 47: 60 becomes 47, which is 1410 or 23:30, and 23:40 lies
        // after it. In the next row -3 becomes 0.
        QTest::newRow("60 acts as 23:30") << 60 << 0 << 23 * 60 + 40 << true;
        QTest::newRow("-3 acts as midnight") << -3 << 2 << 10 << true;
    }
    void notificationRules()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, minute);
        QFETCH(bool, quiet);
        QCOMPARE(PgChatK::inDndWindow(from, to, minute), quiet);
    }

    void exceptionsAndMatches()
    {
        // Only the values 1 and 2 are taken, so 1:q=3 goes, as do the entries without a key or a
        // value. For a key given twice the later entry wins, which turns 1:abc into 1.
        QCOMPARE(PgChatK::exceptions(QStringLiteral("1:abc=2;2:xyz=1;junk;=1;1:q=3;1:abc=1")),
                 (QHash<QString, int>{{QStringLiteral("1:abc"), 1}, {QStringLiteral("2:xyz"), 1}}));
        // Pieces are trimmed and blank ones dropped, but their case is kept; ignoring case is left
        // to the match.
        const QStringList keywords = PgChatK::split(QStringLiteral(" homework, ,Exam "), u',');
        QCOMPARE(keywords, (QStringList{QStringLiteral("homework"), QStringLiteral("Exam")}));
        // "Exam" is found inside "EXAMPLE": keywords match parts of words, in any case.
        QVERIFY(PgChatK::chatMatch(QStringLiteral("AN EXAMPLE"), {}, keywords, {}));
        // The second way to match is the sender: an id in the last list is enough without any
        // keyword.
        QVERIFY(PgChatK::chatMatch(QStringLiteral("hi"), QStringLiteral("u-1"), {}, {QStringLiteral("u-1")}));
        QVERIFY(!PgChatK::chatMatch(QStringLiteral("hi"), QStringLiteral("u-2"), keywords, {QStringLiteral("u-1")}));
        const QString long250 = QString(120, u'a') + u'\n' + QString(129, u'b');
        // The input has 120 + 1 + 129 = 250 characters. The line break becomes a space, and 120 +
        // 1 + 79 = 200 characters are kept before the ellipsis.
        QCOMPARE(PgChatK::preview(long250), QString(120, u'a') + u' ' + QString(79, u'b') + QStringLiteral("\u2026"));
    }

    void sectionsMoveWhereTheyAreDropped_data()
    {
        QTest::addColumn<QList<int>>("full");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<int>("dragged");
        // A slot is a gap in the visible list as it was before the move: 0 is above the first
        // section, and 4 is below the last of four.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QList<int>>("saved");
        const QList<int> full{0, 1, 2, 3, 4};
        const QList<int> shown{0, 1, 2, 3};
        QTest::newRow("to the top") << full << shown << 2 << 0 << QList<int>{2, 0, 1, 3, 4};
        // The visible sections become 1, 2, 3, 0. Section 4 is not shown and keeps its last place,
        // so the drop does not land behind it.
        QTest::newRow("to the end") << full << shown << 0 << 4 << QList<int>{1, 2, 3, 0, 4};
        // The gaps on both sides of a section, 1 and 2 for the one at index 1, leave the order as
        // it is; nothing is to be saved then.
        QTest::newRow("onto its own place") << full << shown << 1 << 1 << QList<int>();
        QTest::newRow("just below itself") << full << shown << 1 << 2 << QList<int>();
        // The visible 0 and 4 hold places 0 and 2 of the full list. Their new order 4, 0 is
        // written back into these same places, and 1, 2 and 3 stay where they were.
        QTest::newRow("hidden sections keep their places")
            << QList<int>{0, 1, 4, 2, 3} << QList<int>{0, 4} << 4 << 0 << QList<int>{4, 1, 0, 2, 3};
        QTest::newRow("a section not shown") << full << shown << 4 << 0 << QList<int>();
    }
    void sectionsMoveWhereTheyAreDropped()
    {
        QFETCH(QList<int>, full);
        QFETCH(QList<int>, visible);
        QFETCH(int, dragged);
        QFETCH(int, slot);
        QFETCH(QList<int>, saved);
        // A move that changes nothing returns no list, which this turns into the empty list of the
        // table.
        QCOMPARE(PgChatK::reorder(full, visible, dragged, slot).value_or(QList<int>()), saved);
    }

    // A heading dragged to a height: the slot above the first heading whose middle lies below
    // it; headings never laid out pass; a slot that moves nothing is none.
    void aDragFindsItsSlotByTheHeadingsMiddles_data()
    {
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QList<qreal>>("mids"); // by visible index; negative for not laid out
        QTest::addColumn<int>("dragged");
        QTest::addColumn<qreal>("y");
        QTest::addColumn<int>("slot");
        const QList<int> shown{0, 2, 3};
        const QList<qreal> laidOut{18, 120, 200};
        QTest::newRow("above the first") << shown << laidOut << 3 << 10.0 << 0;
        QTest::newRow("below the last") << shown << laidOut << 0 << 250.0 << 3;
        // Height 100 lies above the middle at 120, which gives slot 1, the place section 2 already
        // has. At 150 the slot is 2, right below it, and that moves nothing either.
        QTest::newRow("on its own place") << shown << laidOut << 2 << 100.0 << -1;
        QTest::newRow("just below itself") << shown << laidOut << 2 << 150.0 << -1;
        // The comparison is strict: a middle at exactly 120 is not below height 120, so the first
        // one that counts is 200, at index 2.
        QTest::newRow("a middle counts as below") << shown << laidOut << 0 << 120.0 << 2;
        // The heading in between has no height and can't stop the search, which goes on to 200.
        // The slot is still 2, an index in the visible list with the skipped heading counted.
        QTest::newRow("a heading not laid out passes") << shown << QList<qreal>{18, -1, 200} << 0 << 100.0 << 2;
        QTest::newRow("a section not shown") << shown << laidOut << 1 << 10.0 << -1;
    }
    void aDragFindsItsSlotByTheHeadingsMiddles()
    {
        QFETCH(QList<int>, visible);
        QFETCH(QList<qreal>, mids);
        QFETCH(int, dragged);
        QFETCH(qreal, y);
        QFETCH(int, slot);
        QHash<int, qreal> at;
        // Headings with a negative middle are left out of the hash, which is how dragSlot() learns
        // that they have not been laid out.
        for (qsizetype i = 0; i < visible.size(); ++i)
            if (mids.at(i) >= 0)
                at.insert(visible.at(i), mids.at(i));
        QCOMPARE(PgChatK::dragSlot(visible, at, dragged, y), slot);
    }

    void shortcutsAndHistory()
    {
        QVERIFY(world());
        signInOwner();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(m.loadContext());
        PgChatKeys &keys = *m.keys();
        // The return value tells whether the shortcut was taken.
        QVERIFY(!keys.run(QStringLiteral("chatNext"))); // the page is not on screen
        m.onShow();
        QTRY_VERIFY(!m.listBusy());
        const QString general = channel(QStringLiteral("General"));
        const QString timetable = channel(QStringLiteral("Timetable"));
        m.open(1, general, false);
        m.open(1, timetable, false);
        // Going back and forward moves within the history without adding to it, so after both its
        // size is still 2.
        QVERIFY(keys.run(QStringLiteral("chatBack")));
        QCOMPARE(m.selId(), general);
        QVERIFY(keys.run(QStringLiteral("chatForward")));
        QCOMPARE(m.selId(), timetable);
        QVERIFY(!keys.run(QStringLiteral("chatForward")));
        // Two opens, two entries; the refused chatForward above left the history as it was.
        QCOMPARE(keys.history().size(), 2);
        // Next and previous follow the sidebar's rows.
        QStringList order;
        // Taken from the rows as the sidebar shows them, with headings skipped, so the check does
        // not depend on how the list is sorted.
        for (const PgChatEntry &e : m.sidebar()->rows())
            if (!e.heading)
                order << e.row.item.id;
        const qsizetype at = order.indexOf(timetable);
        // The conversation must not be the first row, or there would be nothing before it for
        // chatPrev to reach.
        QVERIFY(at > 0);
        QVERIFY(keys.run(QStringLiteral("chatPrev")));
        QCOMPARE(m.selId(), order.at(at - 1));
        // Unlike going back, stepping to the previous row counts as a visit and adds an entry.
        QCOMPARE(keys.history().size(), 3);
        QVERIFY(keys.run(QStringLiteral("chatHide")));
        QCOMPARE(m.selId(), QString());
        // With no conversation open there is nothing to jump in, so the shortcut is refused.
        QVERIFY(!keys.run(QStringLiteral("chatJumpNew")));
        QSignalSpy picker(&keys, &PgChatKeys::dmPickerRequested);
        QVERIFY(keys.run(QStringLiteral("chatNew")));
        QCOMPARE(picker.count(), 1);
        QVERIFY(keys.run(QStringLiteral("chatCollapse")));
        for (const PgChatEntry &e : m.sidebar()->rows())
            QVERIFY(e.heading && (!e.section.open || e.section.empty));
        QVERIFY(!keys.run(QStringLiteral("chatBigger")));
        m.onHide();
    }

    // What a screen reader says for a row: title, kind, live, archived, then the unread mark.
    // A dot without a count is still "unread"; whether the row is the open one is not said.
    void spokenRows_data()
    {
        QTest::addColumn<PgChatListRow>("row");
        QTest::addColumn<QString>("spoken");
        const auto row = [](int kind, const QString &title, int unread, bool live = false, bool archived = false,
                            bool selected = false) {
            // Three meanings share the unread figure: a positive number is a count, 0 is read, and
            // -1 is a dot without a count.
            PgChatListRow r;
            r.item.kind = kind;
            r.item.title = title;
            r.item.live = live;
            r.item.archived = archived;
            r.selected = selected;
            r.unread = unread;
            return r;
        };
        QTest::newRow("channel with a count") << row(1, QStringLiteral("Algebra"), 3) << "Algebra, channel, 3 unread";
        // The only row marked as selected; its text must come out as if it were not.
        QTest::newRow("open direct message, read")
            << row(0, QStringLiteral("Bea"), 0, false, false, true) << "Bea, direct message";
        QTest::newRow("live archived meeting chat, dot")
            << row(2, QStringLiteral("Year 9"), -1, true, true)
            << "Year 9, meeting chat, meeting in progress, archived, unread";
        QTest::newRow("untitled meeting chat") << row(2, QString(), 0) << "Untitled, meeting chat";
    }
    void spokenRows()
    {
        QFETCH(PgChatListRow, row);
        QFETCH(QString, spoken);
        QCOMPARE(PgChatSidebar::spokenRow(row), spoken);
    }

    void spokenHeadings_data()
    {
        QTest::addColumn<bool>("open");
        // Coded like a row's unread figure: above zero a count, 0 nothing, -1 a dot.
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("collapsed, read") << false << 0 << "Channels, collapsed";
        QTest::newRow("open with a count") << true << 4 << "Channels, expanded, 4 unread";
        QTest::newRow("collapsed with a dot") << false << -1 << "Channels, collapsed, unread";
    }
    void spokenHeadings()
    {
        QFETCH(bool, open);
        QFETCH(int, badge);
        QFETCH(QString, spoken);
        PgChatSection section;
        section.label = QStringLiteral("Channels");
        section.open = open;
        section.badge = badge;
        QCOMPARE(PgChatSidebar::spokenHeading(section), spoken);
    }

    // The sidebar's keys over its headings and rows: which element the cursor lands on, as an
    // index of the keyboard order (-1: the end), from a cursor given the same way (-2: none).
    void sidebarKeys_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Down with no cursor: the first heading") << -2 << int(Qt::Key_Down) << 0;
        QTest::newRow("Up with no cursor") << -2 << int(Qt::Key_Up) << 0;
        QTest::newRow("End with no cursor: the last element") << -2 << int(Qt::Key_End) << -1;
        // Page keys without a cursor count from the first element, and eight on from index 0 is
        // index 8.
        QTest::newRow("Page Down with no cursor: the ninth") << -2 << int(Qt::Key_PageDown) << 8;
        QTest::newRow("Page Up with no cursor") << -2 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Down") << 3 << int(Qt::Key_Down) << 4;
        QTest::newRow("Up") << 3 << int(Qt::Key_Up) << 2;
        QTest::newRow("Page Down: eight on") << 2 << int(Qt::Key_PageDown) << 10;
        QTest::newRow("Page Up: eight back") << 10 << int(Qt::Key_PageUp) << 2;
        // Eight back from 5 would be -3; the move stops at the first element and does not wrap
        // round.
        QTest::newRow("Page Up near the top: the first") << 5 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Page Down near the end: the last") << -1 << int(Qt::Key_PageDown) << -1;
        QTest::newRow("Home") << 7 << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << 7 << int(Qt::Key_End) << -1;
        QTest::newRow("Down on the last stays") << -1 << int(Qt::Key_Down) << -1;
        QTest::newRow("Up on the first stays") << 0 << int(Qt::Key_Up) << 0;
    }
    void sidebarKeys()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QVERIFY(world());
        // The extra channels make the list long enough for a step of eight from index 2 to end
        // well before the last element.
        for (int i = 0; i < 12; ++i)
            ServiceTeamChat::addChannel(shell->service(), QStringLiteral("org-northfield"),
                                        QStringLiteral("Room %1").arg(i), QStringLiteral("u-owner"));
        signInOwner();
        // Grouped by kind before the model is built, so that the extra channels stand under a
        // heading of their own section.
        SettingsStore::shared().set(QStringLiteral("chat.grouping"), QJsonValue(1));
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(m.loadContext());
        PgChatListFocus &f = *m.listFocus();
        const QStringList order = f.order();
        // With a shorter list the index 10 of the table could meet the last element, and the rows
        // would no longer tell a step from a stop at the end. The list is printed if this fails.
        QVERIFY2(order.size() > 16, qPrintable(order.join(u' ')));
        QVERIFY(order.first().startsWith(QLatin1String("s:")));
        // Turns a table index into an element id: -2 becomes an empty id for no cursor, and other
        // negatives count from the end, so -1 is size - 1.
        const auto at = [&](int i) { return i == -2 ? QString() : order.at(i < 0 ? order.size() + i : i); };
        f.setCursor(at(from));
        // The key counts as taken even when the cursor can't move, as with Down on the last
        // element.
        QVERIFY(f.key(key));
        QCOMPARE(f.cursor(), at(to));
    }

    // Return, Space, Left and Right on headings and rows; Tab with no composer on screen.
    void sidebarActivation()
    {
        QVERIFY(world());
        signInOwner();
        SettingsStore::shared().set(QStringLiteral("chat.grouping"), QJsonValue(1));
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(m.loadContext());
        PgChatListFocus &f = *m.listFocus();
        // Headings are named "s:" with the section's number. Rows begin with their kind and id, so
        // the two can't be mixed up.
        const QString channels = QStringLiteral("s:2");
        const QString general = QStringLiteral("1:") + channel(QStringLiteral("General")) + QStringLiteral(":0");
        QVERIFY(f.order().contains(general));
        f.setCursor(general);
        // Return on a row opens its conversation; on a heading, as Enter does further down, it
        // folds or unfolds the section.
        QVERIFY(f.key(Qt::Key_Return));
        QCOMPARE(m.selId(), channel(QStringLiteral("General")));
        QVERIFY(!f.key(Qt::Key_Left)); // not on a heading
        QVERIFY(!f.key(Qt::Key_Tab));  // no composer to take it
        QVERIFY(!f.key(Qt::Key_A));
        // From here the cursor is on the Channels heading. Whether General is in the keyboard
        // order shows if the section is open.
        f.setCursor(channels);
        QVERIFY(f.key(Qt::Key_Right)); // open already: taken, nothing changes
        QVERIFY(f.order().contains(general));
        QVERIFY(f.key(Qt::Key_Left));
        QVERIFY(!f.order().contains(general));
        // A key that asks for the state the section already has is still taken, so it does not
        // pass on to another control.
        QVERIFY(f.key(Qt::Key_Left)); // closed already
        // Space toggles, while Left only closes and Right only opens. The section was closed, so
        // this opens it.
        QVERIFY(f.key(Qt::Key_Space));
        QVERIFY(f.order().contains(general));
        QVERIFY(f.key(Qt::Key_Enter));
        QVERIFY(!f.order().contains(general));
        m.expandAll();
        QVERIFY(f.order().contains(general));
        // Expanding everything must not lose the cursor: Left closes the section only if it is
        // still on that heading.
        QVERIFY(f.key(Qt::Key_Left)); // the cursor is still on the heading
        QVERIFY(!f.order().contains(general));
        // With the open conversation inside a closed section the cursor goes to the first row.
        QVERIFY(!f.focusList()); // no sidebar on screen
        QVERIFY(!f.cursor().startsWith(QLatin1String("s:")));
        QVERIFY(f.cursor() != general);
    }

    // A setting changed while the page shows re-renders the sidebar at once.
    void theSidebarFollowsItsSettings()
    {
        QVERIFY(world());
        signInOwner();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        m.onShow();
        // The first list has to be complete, or a change of headings seen later could come from
        // loading and not from the setting.
        QTRY_VERIFY(m.contextOk() && !m.listBusy() && m.sidebar()->rowCount() > 0);
        const auto headings = [&] {
            QStringList out;
            for (const PgChatEntry &e : m.sidebar()->rows())
                if (e.heading)
                    out << e.section.label;
            return out;
        };
        QCOMPARE(headings(), (QStringList{QStringLiteral("Starred"), QStringLiteral("Recents")}));
        SettingsStore::shared().set(QStringLiteral("chat.grouping"), QJsonValue(1));
        // Starred, Chats, Channels and Meeting chats. Nothing is reloaded or shown again by the
        // test; the change of the setting alone has to bring this about.
        QTRY_COMPARE(headings().size(), 4);
        m.onHide();
    }

    void messageListKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("delta"); // 0: not taken
        // A page is the height less 40, so a strip of the old text stays in view: 300 gives 260.
        // At 60 this would be 20, and the minimum of 40 applies.
        QTest::newRow("Space in 300 points") << int(Qt::Key_Space) << 300.0 << 260.0;
        QTest::newRow("Space in 60 points: at least a line") << int(Qt::Key_Space) << 60.0 << 40.0;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 500.0 << 460.0;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 500.0 << -460.0;
        QTest::newRow("Down") << int(Qt::Key_Down) << 500.0 << 40.0;
        QTest::newRow("Up") << int(Qt::Key_Up) << 500.0 << -40.0;
        // Home and End are distances like the rest, far larger than any real list, so they end at
        // its top or bottom.
        QTest::newRow("Home") << int(Qt::Key_Home) << 500.0 << -1e9;
        QTest::newRow("End") << int(Qt::Key_End) << 500.0 << 1e9;
        QTest::newRow("Return is not the list's") << int(Qt::Key_Return) << 500.0 << 0.0;
        QTest::newRow("Left is not the list's") << int(Qt::Key_Left) << 500.0 << 0.0;
    }
    void messageListKeys()
    {
        QFETCH(int, key);
        QFETCH(qreal, height);
        QFETCH(qreal, delta);
        // No value means that the key is left to others; 0.0 can stand for it because no handled
        // key moves by zero.
        QCOMPARE(PgChatListFocus::messagesDelta(key, height).value_or(0.0), delta);
    }

    // What a system row says after its time, and a private group's line.
    void systemAndPrivateLines_data()
    {
        QTest::addColumn<QString>("systemKind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // For the two meeting kinds the line is fixed and the message's own text is ignored.
        QTest::newRow("ended, its text never shown") << "meeting_ended" << "bye" << " - Meeting ended";
        QTest::newRow("started") << "meeting_started" << "hello" << " - Meeting started";
        QTest::newRow("another kind with a text") << "recording" << "Recording saved" << " - Recording saved";
        // Other kinds show their text, and with none to show the line falls back to the one for a
        // started meeting.
        QTest::newRow("another kind without one") << "recording" << "" << " - Meeting started";
        // U+202E reverses the direction in which the text after it is displayed. Written out as a
        // code it can't disguise what follows.
        QTest::newRow("a control character written out") << "note" << "a\u202Eb" << " - a[U+202E]b";
    }
    void systemAndPrivateLines()
    {
        QFETCH(QString, systemKind);
        QFETCH(QString, text);
        QFETCH(QString, line);
        PgChatMsg m;
        m.systemKind = systemKind;
        m.text = text;
        QCOMPARE(PgChatRows::systemSuffix(m), line);
        // An empty name gets the neutral wording, so the line never ends after "to".
        m.toName = QString();
        QCOMPARE(PgChatRows::privateLine(m), QStringLiteral("Privately to a participant"));
        m.toName = QStringLiteral("Bea");
        QCOMPARE(PgChatRows::privateLine(m), QStringLiteral("Privately to Bea"));
    }

    void channelsAndPeople_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("an owner") << "owner"
                                  << "Year 9 team"
                                  << "";
        QTest::newRow("a teacher") << "teacher"
                                   << "Year 9 team"
                                   << "Only owners and admins can create channels.";
        QTest::newRow("too short") << "owner"
                                   << "x"
                                   << "name must be at least 2 characters";
    }
    void channelsAndPeople()
    {
        QFETCH(QString, who);
        QFETCH(QString, name);
        QFETCH(QString, error);
        QVERIFY(world());
        who == QLatin1String("owner") ? signInOwner() : signInTeacher();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(m.loadContext());
        // An empty string means success; otherwise the result is the sentence for the user, which
        // is compared word for word.
        QCOMPARE(QCoro::waitFor(m.createChannel(name)), error);
        if (error.isEmpty()) {
            // A new channel is opened straight away, so the selection and title are already those
            // of the channel just made.
            QCOMPARE(m.selKind(), 1);
            QCOMPARE(m.curTitle(), name);
        }
        // The people to write to: the academy's teachers and admins, never oneself.
        const PgChatModel::Members people = QCoro::waitFor(m.loadPeople());
        QStringList names;
        for (const PgChatMember &p : people.items)
            names << p.name;
        // loadPeople() must leave out the signed-in user, so this holds for the owner's rows and
        // the teacher's alike.
        QVERIFY(!names.contains(m.meName()));
        QVERIFY(!names.contains(QStringLiteral("Sam Rivera")));
        QCOMPARE(names.size(), 3);
    }

    void aMeetingChatIsSearched()
    {
        QVERIFY(world());
        signInOwner();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(m.loadContext());
        const QString chat =
            shell->service()
                .db()
                .scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE kind = 2 AND meetingId = '7290461385'"))
                ->toString();
        // Put into the service directly, before the conversation is opened, so it arrives with the
        // first load.
        ServiceTeamChat::addMessage(shell->service(), chat, QStringLiteral("u-admin"),
                                    QStringLiteral("Bring a b&c sheet"));
        m.open(2, chat, false);
        QTRY_COMPARE(m.rows()->rowCount(), 3); // a day, the host's line, the admin's
        m.setSearchText(QStringLiteral("a b&c"));
        // Typing the text does not search yet; runSearch() sends the request.
        m.runSearch();
        // The day heading stays above the one message that matches.
        QTRY_COMPARE(m.rows()->rowCount(), 2);
        const auto sent = shell->service().lastRequest(QStringLiteral("GET"),
                                                       QStringLiteral("/v1/orgs/org-northfield/chat/meeting-chats/") +
                                                           chat + QStringLiteral("/messages"));
        // The space and the ampersand must be percent-encoded. A bare & would end the q parameter,
        // and the service would search for "a b" only.
        QVERIFY(sent && sent->query.contains(QStringLiteral("q=a%20b%26c")));
        m.setSearchText(QStringLiteral("nothing like it"));
        m.runSearch();
        // Without a hit the list is not empty: its first row carries the note.
        QTRY_COMPARE(m.rows()->data(m.rows()->index(0), PgChatRows::TextRole).toString(),
                     QStringLiteral("No messages match your search."));
        // Leaving the search loads the whole conversation again, hence the wait for all three
        // rows.
        m.closeSearch();
        QTRY_COMPARE(m.rows()->rowCount(), 3);
        QVERIFY(!m.searchOpen());
    }

    void aSentMessageGrowsTheRowsWithoutAReset()
    {
        QVERIFY(world());
        signInOwner();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        const QString general = openChannel(m, QStringLiteral("General"));
        QTRY_COMPARE(m.rows()->rowCount(), 2); // the day and the owner's welcome
        // The spies start after the first load has settled, so they count only what sending and
        // reloading do.
        QSignalSpy resets(m.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(m.rows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m.rows(), &QAbstractItemModel::dataChanged);
        // Covers three things at once: outer blanks and the line break are trimmed, markup stays
        // plain text, and the control character is written out.
        m.setComposeText(QStringLiteral("  <b>bold</b> \u202Eevil\n"));
        QCoro::waitFor(m.send());
        // The owner's second line joins the owner's group: redrawn in place, nothing reset.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m.rows()->rowCount(), 2);
        // One dataChanged on an existing row, since messages of one author in sequence share a
        // row. The text is the last entry of that row's message list.
        QCOMPARE(changed.count(), 1);
        const QVariantList msgs = m.rows()->data(m.rows()->index(1), PgChatRows::MessagesRole).toList();
        QCOMPARE(msgs.last().toMap().value(QStringLiteral("text")).toString(),
                 QStringLiteral("<b>bold</b> [U+202E]evil"));
        QCOMPARE(m.composeText(), QString());
        // Another author's message opens a row of its own: one insert.
        ServiceTeamChat::addMessage(shell->service(), general, QStringLiteral("u-teacher1"), QStringLiteral("Noted"));
        // The model knows nothing of a message added in the service until it loads the
        // conversation again.
        QCoro::waitFor(m.loadConversation(false));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(m.rows()->rowCount(), 3);
    }

    void aRetryIsSentUnderTheSameId()
    {
        QVERIFY(world());
        signInTeacher();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        const QString ch = openChannel(m, QStringLiteral("Timetable"));
        QTRY_VERIFY(m.rows()->rowCount() > 0);
        const QString path =
            QStringLiteral("/v1/orgs/org-northfield/chat/channels/") + ch + QStringLiteral("/messages");
        // The last field is how often the fault strikes: 1 refuses the first POST and lets the
        // second through.
        shell->service().injectFault(QStringLiteral("POST"), path, ServiceFault{503, "{\"message\":\"Busy\"}", 0, 1});
        m.setComposeText(QStringLiteral("Cover for 9B?"));
        QCoro::waitFor(m.send());
        // The service's own message is put behind "Not sent.", so the user sees the reason.
        QCOMPARE(m.sendError(), QStringLiteral("Not sent. Busy"));
        QVERIFY(m.retryPending());
        // Copied now, because lastRequest() will return the second POST after the next send.
        const QByteArray first = shell->service().lastRequest(QStringLiteral("POST"), path)->body;
        // Nothing is typed again: the model kept the text and the id of the refused message and
        // sends both once more.
        QCoro::waitFor(m.send());
        QVERIFY(!m.retryPending());
        const QByteArray second = shell->service().lastRequest(QStringLiteral("POST"), path)->body;
        const auto idOf = [](const QByteArray &b) {
            return QJsonDocument::fromJson(b).object().value(QStringLiteral("clientMsgId")).toString();
        };
        QVERIFY(!idOf(first).isEmpty());
        // The shared id lets the service recognise a repeat. With a new id per attempt, a message
        // that was stored while its answer got lost would appear twice.
        QCOMPARE(idOf(second), idOf(first));
        // One stored row for two attempts.
        QCOMPARE(shell->service()
                     .db()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM team_chat_msgs WHERE convId = ?"), {ch})
                     ->toInt(),
                 1);
    }

    void readMarksAndBadgesAcrossTwoUsers()
    {
        QVERIFY(world());
        // Both start with everything the seed holds read.
        QVERIFY(shell->service().db().exec(QStringLiteral(
            "INSERT OR REPLACE INTO team_chat_reads (convId, userId, seq, at) SELECT v.id, u.id, v.lastSeq, "
            "v.lastAt FROM team_chat_convs v, users u WHERE u.id IN ('u-owner', 'u-teacher1')")));
        const QString ownerToken = signInOwner();
        // Both tokens are fetched first. AppState holds one at a time, so each switch below
        // decides for whom the next requests of either model are made.
        const QString teacherToken = signInTeacher();
        AppState::shared().setToken(teacherToken);
        PgChatModel teacher(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(teacher.loadContext());
        QCOMPARE(teacher.railBadgeText(), QString());
        // The direct message has the same id for both users, which is why the owner can open
        // teacher.selId() further down.
        QCoro::waitFor(teacher.openDm(QStringLiteral("u-owner")));
        for (const char *t : {"one", "two", "three"}) {
            teacher.setComposeText(QString::fromLatin1(t));
            QCoro::waitFor(teacher.send());
        }
        // One's own messages are never unread.
        QCoro::waitFor(teacher.loadList());
        QCOMPARE(teacher.railBadgeText(), QString());
        // The owner's app keeps its own read marks.
        SettingsStore::shared().remove(QStringLiteral("chat.readMarks"));
        AppState::shared().setToken(ownerToken);
        // Built after the token and the read marks were changed, so the owner starts with nothing
        // left over from the teacher.
        PgChatModel owner(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(owner.loadContext());
        // The three messages of the teacher and nothing else, as all older ones were marked read
        // at the start.
        QCOMPARE(owner.railBadgeText(), QStringLiteral("3"));
        // Opening it on a shown page at its end reports it read; the badge drops at once.
        owner.onShow();
        // Its list load runs to its end (the stars are its last request) before the next one.
        QTRY_VERIFY(shell->count(QStringLiteral("GET"), QStringLiteral("/v1/orgs/org-northfield/chat/stars")) == 4 &&
                    !owner.listBusy());
        owner.open(0, teacher.selId(), false);
        QTRY_COMPARE(owner.railBadgeText(), QString());
        // Exactly one report: rows arriving or a reload must not send the same read mark again.
        QTRY_COMPARE(shell->count(QStringLiteral("POST"), QStringLiteral("/v1/orgs/org-northfield/chat/dms/") +
                                                              teacher.selId() + QStringLiteral("/read")),
                     1);
        // A fresh list from the service must agree with the badge that was lowered locally, or the
        // figure would jump back.
        QCoro::waitFor(owner.loadList());
        QCOMPARE(owner.railBadgeText(), QString());
        // The teacher's next message shows on the owner's rail again.
        AppState::shared().setToken(teacherToken);
        teacher.setComposeText(QStringLiteral("four"));
        QCoro::waitFor(teacher.send());
        AppState::shared().setToken(ownerToken);
        // The page is hidden before the list is loaded; on a shown page the open conversation
        // would count as read and the badge would stay empty.
        owner.onHide();
        QCoro::waitFor(owner.loadList());
        // Only the new message counts: 1, not 4, since the read mark covers the first three.
        QCOMPARE(owner.railBadgeText(), QStringLiteral("1"));
    }

    void thePollerBacksOffWhileTheServiceFails()
    {
        QVERIFY(world());
        signInOwner();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        // Declared before the toasts object, which takes it by reference, so it is destroyed
        // later.
        QuietEnv env;
        PgChatToasts toasts(m, env, AppState::shared(), SettingsStore::shared(), *notifier, m_announcer);
        const QString dms = QStringLiteral("/v1/orgs/org-northfield/chat/dms");
        QCoro::waitFor(toasts.poll());
        QCOMPARE(toasts.intervalMs(), PgChatToasts::kIntervalMs);
        // With -1 the fault stays until clearFaults(), so all six polls below fail.
        shell->service().injectFault(QStringLiteral("GET"), dms, ServiceFault{500, {}, 0, -1});
        QList<int> seen;
        for (int i = 0; i < 6; ++i) {
            QCoro::waitFor(toasts.poll());
            seen << toasts.intervalMs();
        }
        // The wait doubles with each failure, from 40000 to 320000, and stays there. The repeated
        // last value shows the cap.
        QCOMPARE(seen, (QList<int>{40000, 80000, 160000, 320000, 320000, 320000}));
        shell->service().clearFaults();
        QCoro::waitFor(toasts.poll());
        // A single good answer restores the normal interval at once, without stepping down.
        QCOMPARE(toasts.intervalMs(), PgChatToasts::kIntervalMs);
    }

    void aStormOfMessagesGivesAFewNotifications()
    {
        QVERIFY(world());
        const QString ownerToken = signInOwner();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QuietEnv env;
        // Set once and never moved, so for the notification rules no time passes during the whole
        // storm.
        env.clock = QDateTime::currentDateTimeUtc().addSecs(-5);
        PgChatToasts toasts(m, env, AppState::shared(), SettingsStore::shared(), *notifier, m_announcer);
        // Connects the two objects: each time the model has a new list, it is handed to the
        // toasts, which decide what to announce.
        m.setAfterList([&](PgChatModel &model) { toasts.afterList(model); });
        // The first list only sets the starting point; messages that were there before are not
        // news, so nothing may be shown yet.
        QCoro::waitFor(m.loadContext()); // primes
        const qint64 primed = QDateTime::currentSecsSinceEpoch();
        QVERIFY(notifier->shown.isEmpty());
        // A thousand messages from the teacher over four conversations.
        QStringList convs{channel(QStringLiteral("General")), channel(QStringLiteral("Timetable"))};
        convs << ServiceTeamChat::addChannel(shell->service(), QStringLiteral("org-northfield"), QStringLiteral("Y9"),
                                             QStringLiteral("u-owner"));
        convs << ServiceTeamChat::addChannel(shell->service(), QStringLiteral("org-northfield"), QStringLiteral("Y10"),
                                             QStringLiteral("u-owner"));
        // The conversations' last-message times are whole seconds: theirs come after the priming's.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > primed, 2000);
        // The conversations take turns, 250 messages each.
        for (int i = 0; i < 1000; ++i)
            ServiceTeamChat::addMessage(shell->service(), convs.at(i % 4), QStringLiteral("u-teacher1"),
                                        QStringLiteral("Message %1").arg(i));
        AppState::shared().setToken(ownerToken);
        QCoro::waitFor(m.loadList());
        // The limit applies to one list load, however many messages it brings.
        QTRY_COMPARE(notifier->shown.size(), PgChatToasts::kMaxPerList);
        QSet<QString> tags;
        for (const auto &n : std::as_const(notifier->shown))
            tags << n.tag;
        // Every notification has a tag of its own, so they belong to different conversations and
        // don't replace one another.
        QCOMPARE(tags.size(), PgChatToasts::kMaxPerList);
        QVERIFY(notifier->shown.last().tag.startsWith(QLatin1String("pgchat:1:")));
        // Clicking it opens the conversation.
        QSignalSpy opened(&m, &PgChatModel::selectionChanged);
        notifier->click(notifier->shown.last().tag);
        // A tag is the prefix, the kind and the conversation's id. It fits the selection only if
        // the click opened the very conversation it announced.
        QCOMPARE(QStringLiteral("pgchat:1:") + m.selId(), notifier->shown.last().tag);
        // Nothing more until something new arrives.
        QCoro::waitFor(m.loadList());
        // Absence can't be waited for with QTRY, so this gives a late notification time to turn up
        // before the count is compared again.
        QTest::qWait(50);
        QCOMPARE(notifier->shown.size(), PgChatToasts::kMaxPerList);
    }

    void sidebarSections_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("emptyNote");
        const QStringList grouped{QStringLiteral("Starred"), QStringLiteral("Chats"), QStringLiteral("Channels"),
                                  QStringLiteral("Meeting chats")};
        QTest::newRow("recents") << 0 << 0 << "" << QStringList{QStringLiteral("Starred"), QStringLiteral("Recents")}
                                 << "";
        QTest::newRow("one section per kind") << 1 << 0 << "" << grouped << "";
        // Filter 1 takes away the headings of the other kinds altogether, but Starred stays.
        QTest::newRow("direct messages only")
            << 1 << 1 << "" << QStringList{QStringLiteral("Starred"), QStringLiteral("Chats")} << "";
        QTest::newRow("starred only, none starred")
            << 1 << 3 << "" << QStringList{QStringLiteral("Starred")} << "No starred chats.";
        // 3 and 1 are kept, with blanks trimmed; the repeated 1, the x and the unknown 9 are
        // dropped. The missing 0 and 2 follow in their usual order, so the result is 3, 1, 0, 2.
        QTest::newRow("a saved order") << 1 << 0 << "3, 1,1,x,9"
                                       << QStringList{QStringLiteral("Meeting chats"), QStringLiteral("Chats"),
                                                      QStringLiteral("Starred"), QStringLiteral("Channels")}
                                       << "";
    }
    void sidebarSections()
    {
        QFETCH(int, grouping);
        QFETCH(int, filter);
        QFETCH(QString, order);
        QFETCH(QStringList, headings);
        QFETCH(QString, emptyNote);
        QVERIFY(world());
        signInOwner();
        // Both settings are written before the model is built, so its first list is already
        // arranged by them.
        SettingsStore::shared().set(QStringLiteral("chat.grouping"), QJsonValue(grouping));
        SettingsStore::shared().set(QStringLiteral("chat.sectionOrder"), QJsonValue(order));
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(m.loadContext());
        m.setFilter(filter);
        QStringList shown;
        for (int i = 0; i < m.sidebar()->rowCount(); ++i)
            if (m.sidebar()->data(m.sidebar()->index(i), PgChatSidebar::HeadingRole).toBool())
                shown << m.sidebar()->data(m.sidebar()->index(i), PgChatSidebar::LabelRole).toString();
        // Removed ahead of the comparisons, because a failing QCOMPARE returns from the slot at
        // once.
        SettingsStore::shared().remove(QStringLiteral("chat.grouping"));
        SettingsStore::shared().remove(QStringLiteral("chat.sectionOrder"));
        QCOMPARE(shown, headings);
        QCOMPARE(m.listEmptyNote(), emptyNote);
    }

    void aCollapsedSectionCarriesItsUnreadFigure()
    {
        QVERIFY(world());
        // Marks every conversation as read by the owner, so the figures below come from the three
        // messages added next.
        QVERIFY(shell->service().db().exec(
            QStringLiteral("INSERT OR REPLACE INTO team_chat_reads (convId, userId, seq, at) SELECT v.id, 'u-owner', "
                           "v.lastSeq, v.lastAt FROM team_chat_convs v")));
        const QString ch = channel(QStringLiteral("Timetable"));
        for (int i = 0; i < 3; ++i)
            ServiceTeamChat::addMessage(shell->service(), ch, QStringLiteral("u-teacher1"), QStringLiteral("x"));
        signInOwner();
        SettingsStore::shared().set(QStringLiteral("chat.grouping"), QJsonValue(1));
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QCoro::waitFor(m.loadContext());
        m.toggleSection(2, false);
        // No badge has this value, so the comparison after the loop also fails when the heading is
        // not found.
        int badge = -99;
        for (int i = 0; i < m.sidebar()->rowCount(); ++i)
            if (m.sidebar()->data(m.sidebar()->index(i), PgChatSidebar::EntryIdRole).toString() ==
                QLatin1String("sec-2")) {
                badge = m.sidebar()->data(m.sidebar()->index(i), PgChatSidebar::BadgeRole).toInt();
                QVERIFY(!m.sidebar()->data(m.sidebar()->index(i), PgChatSidebar::OpenRole).toBool());
                QCOMPARE(m.sidebar()->data(m.sidebar()->index(i), PgChatSidebar::SpokenRole).toString(),
                         QStringLiteral("Channels, collapsed, 3 unread"));
            }
        QCOMPARE(badge, 3);
        // Folding a section hides its rows, not its unread messages; the rail shows the same
        // total.
        QCOMPARE(m.railBadgeText(), QStringLiteral("3"));
        // Right on its heading opens it again; Left on a row does nothing.
        const auto headingAt = [&](const QString &id) {
            for (int i = 0; i < m.sidebar()->rowCount(); ++i)
                if (m.sidebar()->data(m.sidebar()->index(i), PgChatSidebar::EntryIdRole).toString() == id)
                    return i;
            return -1;
        };
        // Takes a row number, which shifts as sections fold, so it is looked up again for each
        // use.
        m.setSectionOpen(headingAt(QStringLiteral("sec-2")), true);
        QVERIFY(m.sidebar()
                    ->data(m.sidebar()->index(headingAt(QStringLiteral("sec-2"))), PgChatSidebar::OpenRole)
                    .toBool());
        const int rows = m.sidebar()->rowCount();
        // The line after the heading is a conversation, now that the section is open. Closing has
        // no meaning there, so the row count must stay the same.
        m.setSectionOpen(headingAt(QStringLiteral("sec-2")) + 1, false);
        QCOMPARE(m.sidebar()->rowCount(), rows);
        SettingsStore::shared().remove(QStringLiteral("chat.grouping"));
    }

    // New messages of the open conversation sound the chat cue, except while the screen is
    // shared with notifications silenced then.
    void theOpenConversationSounds_data()
    {
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<bool>("silenceSharing");
        QTest::addColumn<int>("cues");
        QTest::newRow("not sharing") << false << true << 1;
        QTest::newRow("sharing") << true << true << 0;
        QTest::newRow("sharing, notifications let through") << true << false << 1;
    }
    void theOpenConversationSounds()
    {
        QFETCH(bool, sharing);
        QFETCH(bool, silenceSharing);
        QFETCH(int, cues);
        QVERIFY(world());
        signInOwner();
        // Set before the message arrives, as it is then that sharing and this setting are weighed
        // together. Only both being true keeps the cue silent.
        SettingsStore::shared().set(QStringLiteral("notifications.silenceSharing"), QJsonValue(silenceSharing));
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QuietEnv env;
        env.sharingNow = sharing;
        PgChatToasts toasts(m, env, AppState::shared(), SettingsStore::shared(), *notifier, m_announcer);
        // Returns once the rows are there, so the messages already in the channel are not taken
        // for new ones.
        const QString ch = showChannel(m, QStringLiteral("General"));
        QVERIFY(!ch.isEmpty());
        ServiceTeamChat::addMessage(shell->service(), ch, QStringLiteral("u-teacher1"), QStringLiteral("One"));
        QCoro::waitFor(m.loadConversation(false));
        // Taken back before the comparison can leave the slot; cleanup() removes only the two
        // sidebar settings.
        SettingsStore::shared().remove(QStringLiteral("notifications.silenceSharing"));
        QCOMPARE(env.heard, cues);
        m.onHide();
    }

    void newMessagesOfTheOpenConversationAreSpoken()
    {
        QVERIFY(world());
        // Starts empty, so the sizes below count this test's announcements alone.
        FakeAnnouncer announcer;
        signInOwner();
        PgChatModel m(AppState::shared(), SettingsStore::shared(), m_pasteboard, &Workspace::shared, nullptr);
        QuietEnv env;
        PgChatToasts toasts(m, env, AppState::shared(), SettingsStore::shared(), *notifier, announcer);
        const QString ch = showChannel(m, QStringLiteral("General"));
        QVERIFY(!ch.isEmpty());
        QVERIFY(announcer.said.isEmpty()); // what was there when it opened is not news
        ServiceTeamChat::addMessage(shell->service(), ch, QStringLiteral("u-teacher1"), QStringLiteral("One"));
        QCoro::waitFor(m.loadConversation(false));
        QCOMPARE(announcer.said.size(), 1);
        // A single new message is announced with its author but not its text.
        QCOMPARE(announcer.said.last().text, QStringLiteral("New chat message from Daniel Okafor"));
        ServiceTeamChat::addMessage(shell->service(), ch, QStringLiteral("u-teacher1"), QStringLiteral("Two"));
        ServiceTeamChat::addMessage(shell->service(), ch, QStringLiteral("u-admin"), QStringLiteral("Three"));
        QCoro::waitFor(m.loadConversation(false));
        // Two messages in one load, here by different authors, become one announcement with a
        // count and no names.
        QCOMPARE(announcer.said.last().text, QStringLiteral("2 new chat messages"));
        // One's own message is not announced.
        m.setComposeText(QStringLiteral("Mine"));
        QCoro::waitFor(m.send());
        // Loading again after the send makes sure that the user's own message is not taken for
        // news when it comes back from the service.
        QCoro::waitFor(m.loadConversation(false));
        // One announcement for the first message and one for the next two together; the user's own
        // added none.
        QCOMPARE(announcer.said.size(), 2);
        m.onHide();
    }
};

TANDRO_TEST_MAIN(TestChatModel)
#include "tst_chat_model.moc"
