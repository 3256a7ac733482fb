/*
 * Drives the home window's model without any view: sign-in with a role decides the allowed pages,
 * and rail moves, navigation and search are then read back from the model. Every test starts with
 * cleared settings, a new HomeWorld and a new model built from it. The settings store is shared by
 * the whole process, so it carries the rail from one model to the next, and changes to it are
 * announced later through the event loop. Pages are compared by their numeric ids, whose default
 * order is 0, 1, 23, 4, 5, 7, 2, 6.
 */
#include "Api.h"
#include "AppState.h"
#include "HomeWorld.h"
#include "SettingsStore.h"
#include "ShAgendaList.h"
#include "ShHomeModel.h"
#include "TestEnv.h"

#include <QJsonObject>
#include <QTest>

namespace {

using Ids = QList<int>;

// A null role leaves out activeOrg, meaning a user without an academy, while an empty role gives
// an academy whose role is blank. The visibility table relies on this difference between QString()
// and "".
QJsonObject meWithRole(const QString &role)
{
    QJsonObject me{{QStringLiteral("id"), QStringLiteral("u-1")},
                   {QStringLiteral("name"), QStringLiteral("Sam Rivera")},
                   {QStringLiteral("email"), QStringLiteral("sam@northfield.test")}};
    if (!role.isNull())
        me.insert(QStringLiteral("activeOrg"),
                  QJsonObject{{QStringLiteral("id"), QStringLiteral("org-1")},
                              {QStringLiteral("name"), QStringLiteral("Northfield Academy")},
                              {QStringLiteral("role"), role}});
    return me;
}

Ids ids(const QList<ShRailPage> &pages)
{
    Ids out;
    for (const ShRailPage &p : pages)
        out.append(p.id);
    return out;
}

// The fallback text tells a missing key from one stored as an empty string, which a plain empty
// default could not.
QString setting(const char *key)
{
    return SettingsStore::shared().stringValue(QString::fromLatin1(key), QStringLiteral("<none>"));
}

// A null value passes no value, which clears the key; an empty string is stored as such. The
// second branch spells out std::optional because both sides of the ?: need a common type.
void store(const char *key, const QString &value)
{
    SettingsStore::shared().set(QString::fromLatin1(key),
                                value.isNull() ? std::nullopt : std::optional<QJsonValue>(QJsonValue(value)));
}

// Topic and formatted ID are filled in by hand after the item is built from its JSON. The search
// tests need both: the title is matched by words, and the grouped ID lets "456 78" match.
ShAgendaItem agendaItem(const QString &id, const QString &topic)
{
    ShAgendaItem it = *ShAgendaList::item(QJsonObject{{"meetingId", id}, {"start", "2026-04-14T08:00:00Z"}});
    it.topic = topic;
    it.idFormatted = ShHomeModel::formatMeetingId(id);
    return it;
}

} // namespace

// Which pages a user may see, the rail and More menu as stored in the settings, navigation with
// back and forward, and the title bar's search over pages and agenda meetings.
class TestHomePages : public QObject
{
    Q_OBJECT

    HomeWorld m_world;
    // Declared after m_world so that it is destroyed first; the model reports page visits and
    // history clears to that world.
    std::unique_ptr<ShHomeModel> m_home;

    void signInAs(const QString &role) { m_home->onSignedIn(meWithRole(role)); }

private slots:
    // Runs once before the first model exists, so a request sent by a model stays on this machine.
    void initTestCase() { Api::setBase(QStringLiteral("http://127.0.0.1:9/v1")); }

    // Runs before every test row. The settings are cleared first because a new model takes its
    // rail from them, and an earlier row may have left an order behind.
    void init()
    {
        clearHomeSettings();
        m_world = HomeWorld();
        m_home = m_world.model();
    }

    // The old model goes before the next init() replaces the world it reports to.
    void cleanup() { m_home.reset(); }

    void visibility_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<Ids>("rail");
        QTest::addColumn<bool>("teacherPlus");
        QTest::addColumn<bool>("admin");
        QTest::newRow("no academy") << QString() << Ids{0, 1, 23, 7, 2, 6} << false << false;
        // An empty role brings no academy page: 5 is missing here, although the student row has
        // it.
        QTest::newRow("academy without a role") << "" << Ids{0, 1, 23, 7, 2, 6} << false << false;
        QTest::newRow("student") << "STUDENT" << Ids{0, 1, 23, 5, 7, 2, 6} << false << false;
        QTest::newRow("teacher") << "TEACHER" << Ids{0, 1, 23, 4, 5, 7, 2, 6} << true << false;
        QTest::newRow("admin") << "ADMIN" << Ids{0, 1, 23, 4, 5, 7, 2, 6} << true << true;
        QTest::newRow("owner") << "OWNER" << Ids{0, 1, 23, 4, 5, 7, 2, 6} << true << true;
        // Lower-case owner is not recognised as a teacher or admin role, but it is not blank
        // either, so it gets page 5 like a student and not page 4.
        QTest::newRow("roles are case-sensitive") << "owner" << Ids{0, 1, 23, 5, 7, 2, 6} << false << false;
    }

    void visibility()
    {
        QFETCH(QString, role);
        QFETCH(Ids, rail);
        signInAs(role);
        QCOMPARE(ids(m_home->railPages()), rail);
        QTEST(m_home->isTeacherPlus(), "teacherPlus");
        QTEST(m_home->isAdmin(), "admin");
        QCOMPARE(m_home->railFull(), (Ids{0, 1, 23, 4, 5, 7, 2, 6})); // hidden pages keep their places
        // Neither 3 nor 99 is on the full rail, so they are refused for every role, owner
        // included.
        QCOMPARE(m_home->pageAllowed(3), false);
        QCOMPARE(m_home->pageAllowed(99), false);

        // A hidden page shows Home while the history keeps what was asked for.
        for (const int id : {4, 5}) {
            m_home->navTo(id);
            QCOMPARE(m_home->page(), rail.contains(id) ? id : 0);
            QCOMPARE(m_home->navHist().constLast(), id);
        }
    }

    void storedOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("more");
        QTest::addColumn<Ids>("full");
        QTest::addColumn<Ids>("moreIds");
        QTest::newRow("nothing stored") << QString() << QString() << Ids{0, 1, 23, 4, 5, 7, 2, 6} << Ids{};
        QTest::newRow("a stored order") << "2,0,1,23,4,5,7,6"
                                        << "" << Ids{2, 0, 1, 23, 4, 5, 7, 6} << Ids{};
        // Page 6 is missing from the stored order. Its predecessor by default is 2, so it goes in
        // behind 2.
        QTest::newRow("a page saved before it existed comes after its predecessor")
            << "0,1,23,4,5,7,2"
            << "" << Ids{0, 1, 23, 4, 5, 7, 2, 6} << Ids{};
        // From the order 7, 0 and 1 remain; from More only 5, as Home cannot go there. The missing
        // pages then follow their default predecessors: 23 after 1, 4 after 23, 2 after 7 and 6
        // after 2, which gives 7, 2, 6, 0, 1, 23, 4.
        QTest::newRow("unknown, repeated and broken pieces are dropped")
            << "7,99,7,abc,0,,-3,1"
            << "5,5,0,42,x" << Ids{7, 2, 6, 0, 1, 23, 4} << Ids{5};
        QTest::newRow("only rubbish") << ",,,x,1e3"
                                      << "Home,0" << Ids{0, 1, 23, 4, 5, 7, 2, 6} << Ids{};
    }

    void storedOrder()
    {
        QFETCH(QString, order);
        QFETCH(QString, more);
        store("general.navOrder", order);
        store("general.navMore", more);
        // The model from init() was built before the keys were written, so a second one is made to
        // read them at its start.
        auto home = m_world.model();
        QTEST(home->railFull(), "full");
        QTEST(home->railMore(), "moreIds");
    }

    // What the rail stores, a fresh model reads back.
    void roundTrip()
    {
        signInAs(QStringLiteral("STUDENT")); // Scheduler hidden
        m_home->railMove(2, 0);
        QCOMPARE(m_home->railFull(), (Ids{2, 0, 1, 23, 4, 5, 7, 6}));
        // The full order is written, with page 4 in its place although a student cannot see it.
        // Storing just the visible pages would lose that place when the role changes.
        QCOMPARE(setting("general.navOrder"), QStringLiteral("2,0,1,23,4,5,7,6"));
        QCOMPARE(setting("general.navMore"), QStringLiteral("<none>"));

        // Home stays on the rail; the call changes nothing.
        m_home->railMoveToMore(0);
        QCOMPARE(m_home->railMore(), Ids{});
        m_home->railMoveToMore(7);
        m_home->railMoveToMore(6);
        QCOMPARE(setting("general.navMore"), QStringLiteral("7,6"));
        QCOMPARE(ids(m_home->morePages()), (Ids{7, 6}));

        auto fresh = m_world.model();
        // Pages in More are taken out of the full rail, so a page is in one of the two lists and
        // not in both.
        QCOMPARE(fresh->railFull(), (Ids{2, 0, 1, 23, 4, 5}));
        QCOMPARE(fresh->railMore(), (Ids{7, 6}));

        // Back on the rail one by one; the last one removes the key.
        m_home->railMove(7, 1);
        QCOMPARE(m_home->railFull(), (Ids{2, 7, 0, 1, 23, 4, 5}));
        // A slot past the end is accepted and means behind the last visible page, here 5.
        m_home->railMove(6, 99);
        QCOMPARE(setting("general.navMore"), QStringLiteral("<none>"));
        QCOMPARE(setting("general.navOrder"), QStringLiteral("2,7,0,1,23,4,5,6"));
        // The model's own writes, once announced, do not reload it.
        QCoreApplication::sendPostedEvents(&SettingsStore::shared(), QEvent::MetaCall);
        // The announcement is queued on the store, so it is delivered by hand before this check.
        // Without that the comparison would pass before a reload had any chance to happen.
        QCOMPARE(m_home->railFull(), (Ids{2, 7, 0, 1, 23, 4, 5, 6}));
    }

    // A slot beyond the last visible page: after it, before hidden pages that follow.
    void dropAfterTheLastVisiblePage()
    {
        store("general.navOrder", QStringLiteral("0,1,23,5,7,2,6,4"));
        auto home = m_world.model();
        home->onSignedIn(meWithRole(QStringLiteral("STUDENT")));
        // The student sees 0, 1, 23, 5, 7, 2, 6, with 4 hidden at the end. Page 1 lands behind 6,
        // the last visible page, and not behind 4.
        home->railMove(1, 99);
        QCOMPARE(home->railFull(), (Ids{0, 23, 5, 7, 2, 6, 1, 4}));
    }

    // A change made elsewhere (the general settings page) reaches the model on the next turn.
    void settingsChangedElsewhere()
    {
        signInAs(QStringLiteral("TEACHER"));
        m_home->railMove(2, 0);
        store("general.navOrder", QString());
        store("general.navMore", QString());
        // Still the old order: a change in the store is not applied within the call that makes it.
        // No event loop has run since the model's own write either, so ignoring that write must
        // not swallow the two removals.
        QCOMPARE(m_home->railFull().constFirst(), 2);
        QVERIFY(TestEnv::waitFor([this] { return m_home->railFull() == Ids{0, 1, 23, 4, 5, 7, 2, 6}; }));
    }

    void history()
    {
        QCOMPARE(m_home->navHist(), Ids{0});
        // At either end of the history, back and forward do nothing.
        m_home->navBack();
        m_home->navForward();
        QCOMPARE(m_home->navPos(), 0);

        m_home->navTo(1);
        m_home->navTo(1); // the page shown: no new entry
        m_home->navTo(23);
        QCOMPARE(m_home->navHist(), (Ids{0, 1, 23}));
        m_home->navBack();
        m_home->navBack();
        QCOMPARE(m_home->page(), 0);
        QVERIFY(m_home->canGoForward());
        m_home->navForward();
        QCOMPARE(m_home->page(), 1);
        m_home->navBack();
        // Going to a page from the middle drops the entries ahead, so 1 and 23 leave the history
        // and 0, 7 remain.
        m_home->navTo(7);
        QCOMPARE(m_home->navHist(), (Ids{0, 7}));
        QCOMPARE(m_home->navPos(), 1);
        QVERIFY(!m_home->canGoForward());
        m_home->navForward();
        QCOMPARE(m_home->page(), 7);

        // Visits are listed newest first and without repeats, and back and forward count too: the
        // last pages shown were 23, 1, 0, 1, 0, 7. The opened pages below keep the order of first
        // opening, and still hold 1 and 23 after the history has lost them.
        QCOMPARE(m_home->visits(), (Ids{7, 0, 1, 23}));
        QCOMPARE(m_home->openedPages(), (Ids{0, 1, 23, 7}));
        // The last page reported to the visit history is Tasks.
        QVERIFY(!m_world.visited.isEmpty());
        QCOMPARE(ShHomeModel::pageLabel(m_world.visited.constLast()), QStringLiteral("Tasks"));

        // Sign-out and sign-in start over with Home alone; the visit history goes too.
        const int clears = m_world.historyClears;
        m_home->onSignedOut();
        QCOMPARE(m_home->navHist(), Ids{0});
        QCOMPARE(m_home->openedPages(), Ids{0});
        QVERIFY(m_home->visits().isEmpty());
        // Asks for at least one clear since the count was taken, not for an exact number.
        QVERIFY(m_world.historyClears > clears);
        QVERIFY(m_world.visited.isEmpty());
        m_home->navTo(1);
        m_home->navTo(0);
        m_home->navTo(1);
        QCOMPARE(m_home->visits(), (Ids{1, 0}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("only blanks") << "TEACHER"
                                     << " \t\n " << QStringList();
        QTest::newRow("home in capitals") << "TEACHER"
                                          << "HOME" << QStringList{"page-0"};
        // The untitled meeting is found through the title shown in its place, "Meeting". Pages
        // come before meetings, and a meeting's row id joins its ID and start time.
        QTest::newRow("meet: the page and matching meetings, untitled too")
            << "TEACHER"
            << "meet"
            << QStringList{"page-1", "meet-1234567890|2026-04-14T08:00:00Z", "meet-9876543210|2026-04-14T08:00:00Z"};
        QTest::newRow("digits from the middle of an ID")
            << "TEACHER"
            << "4567" << QStringList{"meet-1234567890|2026-04-14T08:00:00Z"};
        // This matches the grouped form 123 456 7890, as the bare digits contain no blank.
        QTest::newRow("digits with the formatted separators")
            << "TEACHER"
            << "456 78" << QStringList{"meet-1234567890|2026-04-14T08:00:00Z"};
        QTest::newRow("a hidden page is never found") << "STUDENT"
                                                      << "schedul" << QStringList();
        QTest::newRow("a page in More is found") << "TEACHER"
                                                 << "tasks" << QStringList{"page-7"};
    }

    void search()
    {
        QFETCH(QString, role);
        QFETCH(QString, query);
        signInAs(role);
        // Page 7 is put into More for every row, so that finding it shows the search is not
        // limited to the rail.
        m_home->railMoveToMore(7);
        m_home->setAgendaItems({agendaItem(QStringLiteral("1234567890"), QStringLiteral("Meet the parents")),
                                agendaItem(QStringLiteral("5555555555"), QStringLiteral("Physics")),
                                agendaItem(QStringLiteral("9876543210"), QString())});
        m_home->setSearchText(query);
        QStringList rows;
        for (const ShHomeModel::SearchHit &hit : m_home->searchHits())
            rows.append(hit.id);
        QTEST(rows, "rows");
        // The list a view shows holds the same rows.
        QStringList shown;
        const QAbstractItemModel *model = m_home->searchResultsModel();
        for (int i = 0; i < model->rowCount(); ++i)
            shown.append(model->index(i, 0).data(model->roleNames().key("id")).toString());
        QCOMPARE(shown, rows);
    }

    void searchRows()
    {
        signInAs(QStringLiteral("TEACHER"));
        m_home->setAgendaItems({agendaItem(QStringLiteral("9876543210"), QString())});
        m_home->setSearchText(QStringLiteral("meeting"));
        const QList<ShHomeModel::SearchHit> hits = m_home->searchHits();
        // A failed QCOMPARE returns from the test, so the indexing below runs only with both rows
        // present.
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits[0].title, QStringLiteral("Meetings"));
        QCOMPARE(hits[0].sub, QStringLiteral("Page"));
        QCOMPARE(hits[0].page, std::optional<int>(1));
        QCOMPARE(hits[1].title, QStringLiteral("Meeting"));
        // Only the date part is compared; what follows the dot is left open.
        QVERIFY(hits[1].sub.startsWith(QStringLiteral("Tue, Apr 14 · ")));
        QCOMPARE(hits[1].glyph, ShHomeModel::kMeetingGlyph);
        QCOMPARE(hits[1].meetingId, std::optional<QString>(QStringLiteral("9876543210")));
        // A hit leads to one target: a page hit carries the page id, while a meeting hit carries
        // the meeting ID and leaves the page unset.
        QCOMPARE(hits[1].page, std::nullopt);
    }

    void searchStopsAtThirty()
    {
        signInAs(QStringLiteral("TEACHER"));
        QList<ShAgendaItem> many;
        for (int i = 0; i < 40; ++i)
            many.append(agendaItem(QStringLiteral("10000000%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("Meeting %1").arg(i)));
        m_home->setAgendaItems(many);
        m_home->setSearchText(QStringLiteral("meet"));
        const QList<ShHomeModel::SearchHit> hits = m_home->searchHits();
        QCOMPARE(hits.size(), 30);
        QCOMPARE(hits.constFirst().id, QStringLiteral("page-1"));
        // The limit covers pages and meetings together: the Meetings page takes one of the thirty
        // rows, which leaves 29 for meetings 0 to 28.
        QCOMPARE(hits.constLast().title, QStringLiteral("Meeting 28"));
    }
};

TANDRO_TEST_MAIN(TestHomePages)
#include "tst_home_pages.moc"
