/*
 * Checks how a list of boards becomes the rows, menus, empty-state texts and change signals of the
 * whiteboards page, and how thumbnails and the share panel deal with the service. List rules are
 * called directly on sample(), while page tests put a PgWbStore behind a PgWbPage. To set content
 * without the service they write the store's fields through PgWbStoreProbe, and once the page is
 * attached publish() must follow for it to hear of the change. The service and its sign-in are set
 * up once and shared, so a test that signs in as someone else has to sign the teacher in again
 * before it ends.
 */
#include "ModelRows.h"
#include "NotifySpies.h"
#include "ShellService.h"
#include "TestEnv.h"

#include "AppState.h"
#include "PgWbAvatarKit.h"
#include "PgWbList.h"
#include "PgWbPage.h"
#include "PgWbShare.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"
#include "PgWbThumbs.h"
#include "PgWbTemplates.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(QList<PgWbMeta>)

// The whiteboards page's list rules and state, and the board share panel with the stand-in's
// share routes.
class TestWbPage : public QObject
{
    Q_OBJECT

    ShellService m_shell;

    static PgWbMeta meta(const QString &id, const QString &title, const QString &updated, bool mine = true,
                         bool trashed = false, bool starred = false, const QString &owner = QStringLiteral("Ada"))
    {
        PgWbMeta m;
        m.id = id;
        m.title = title;
        m.updatedAt = updated;
        m.createdAt = updated;
        m.mine = mine;
        // A board counts as shared exactly when it is not mine, so the two filters split the
        // sample between them.
        m.shared = !mine;
        m.trashed = trashed;
        m.starred = starred;
        m.ownerName = owner;
        // The owner's key is the name with "u-" before it, the form that setOwner and the owner
        // column of the rows use. A board without an owner name gets no key either.
        m.ownerId = owner.isEmpty() ? QString() : QStringLiteral("u-") + owner;
        return m;
    }
    static QList<PgWbMeta> sample()
    {
        // Each board stands for a rule: c has a date that cannot be read, d is in the trash, a and
        // e have names that differ only in case, b is the starred one, and e has no owner.
        return {meta("a", "Algebra", "2026-05-01T10:00:00Z"),
                meta("b", "biology", "2026-05-03T10:00:00.250Z", false, false, true, "Ben"),
                meta("c", "Chemistry", "not a date"), meta("d", "Drafts", "2026-05-02T10:00:00Z", true, true),
                meta("e", "algebra", "2026-05-02T10:00:00Z", false, false, false, "")};
    }

private slots:
    void initTestCase()
    {
        // When a check fails here, Qt Test runs none of the test functions, so the others need not
        // check that the service is up.
        QVERIFY(m_shell.start());
        QVERIFY(!m_shell.signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());
    }

    void items_data()
    {
        // Filter and sort are plain numbers. In these rows filter 0 is all, 2 mine, 3 shared, 4
        // starred and 5 the trash; sort 0 is newest first, 1 oldest first and 3 by name.
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // By date b (3 May) comes before e (2 May) and a (1 May), and c, whose date cannot be
        // read, goes last. d has the same date as e but is in the trash, so it is left out.
        QTest::newRow("all, newest first; an unreadable date is oldest") << 0 << 0 << ""
                                                                         << "" << QStringList{"b", "e", "a", "c"};
        QTest::newRow("oldest first") << 0 << 1 << ""
                                      << "" << QStringList{"c", "a", "e", "b"};
        // Case is ignored, so "Algebra" and "algebra" are equal, and a stays before e as in
        // sample(). An unstable sort could swap them.
        QTest::newRow("by name, equal names keep list order") << 0 << 3 << ""
                                                              << "" << QStringList{"a", "e", "b", "c"};
        QTest::newRow("mine") << 2 << 0 << ""
                              << "" << QStringList{"a", "c"};
        QTest::newRow("shared with me") << 3 << 0 << ""
                                        << "" << QStringList{"b", "e"};
        QTest::newRow("starred") << 4 << 0 << ""
                                 << "" << QStringList{"b"};
        QTest::newRow("trash shows only the trash") << 5 << 0 << ""
                                                    << "" << QStringList{"d"};
        QTest::newRow("an owner") << 0 << 0 << "u-Ben"
                                  << "" << QStringList{"b"};
        // The title "biology" does not hold the search text, so b is found by its owner's name
        // alone, whatever the case.
        QTest::newRow("search matches the owner's name too") << 0 << 0 << ""
                                                             << "BEN" << QStringList{"b"};
        QTest::newRow("search in titles") << 0 << 3 << ""
                                          << "alg" << QStringList{"a", "e"};
        // Sort 9 is held to 3, so the result is the same as in the by-name row.
        QTest::newRow("a sort out of range is the nearest end") << 0 << 9 << ""
                                                                << "" << QStringList{"a", "e", "b", "c"};
    }
    void items()
    {
        QFETCH(int, filter);
        QFETCH(int, sort);
        QFETCH(QString, owner);
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QStringList got;
        for (const PgWbItem &i : PgWbList::items(sample(), filter, sort, owner, query))
            got << i.meta.id;
        QCOMPARE(got, ids);
    }

    void owners()
    {
        // Gives pairs of key and name, one for each distinct key: a and c have the same owner and
        // make one entry.
        const auto got = PgWbList::owners(sample(), 0);
        // "e" has no owner key; the trashed board's owner is not offered under "All".
        QCOMPARE(got, (QList<QPair<QString, QString>>{{"u-Ada", "Ada"}, {"u-Ben", "Ben"}}));
    }

    // The sort menu always has one checked entry of four; the owner menu offers "All owners"
    // and, only when owners are listed, a separator and one entry each; a chosen owner that is no
    // longer listed reads "Search owner" again.
    void dropDownMenus()
    {
        PgWbStore store(AppState::shared());
        PgWbPage page;
        page.setStore(&store);
        // Collects the titles of the checked rows, so comparing with a one-entry list proves both
        // that the right row is checked and that no other is.
        const auto checked = [](const PgWbMenuRows::Model *menu) {
            QStringList out;
            for (const PgWbMenuRow &row : menu->rows())
                if (row.checked)
                    out << row.title;
            return out;
        };
        QCOMPARE(page.sortMenu()->count(), 4);
        QCOMPARE(checked(page.sortMenu()), QStringList{page.sortTitle()});
        page.chooseSort(2);
        QCOMPARE(store.listSort(), 2);
        QCOMPARE(checked(page.sortMenu()), QStringList{PgWbList::sortName(2)});
        // A row the menu does not have is ignored and sort 2 stays. PgWbList::items treats such a
        // number differently and holds it to the nearest end.
        page.chooseSort(9);
        QCOMPARE(store.listSort(), 2);

        QCOMPARE(page.ownerMenu()->count(), 1);
        QCOMPARE(checked(page.ownerMenu()), QStringList{"All owners"});
        QCOMPARE(page.ownerTitle(), QStringLiteral("Search owner"));

        // The probe changes the list without telling anyone; publish() is what makes the page
        // rebuild its owner menu.
        PgWbStoreProbe{store}.wbList() = sample();
        store.publish();
        // Four rows: "All owners", the separator, and one for each of the two owners in the
        // sample.
        const QList<PgWbMenuRow> menu = page.ownerMenu()->rows();
        QCOMPARE(menu.size(), 4);
        QVERIFY(menu[1].separator);
        QCOMPARE(menu[3].title, QStringLiteral("Ben"));
        // Every entry but the separator keeps the check mark's place.
        QCOMPARE(menu[2].checkable, true);
        QCOMPARE(menu[1].checkable, false);
        // The argument is the row in the menu and not the place among the owners: row 3 is the
        // second owner, because rows 0 and 1 come first.
        page.chooseOwner(3);
        QCOMPARE(store.listOwner(), QStringLiteral("u-Ben"));
        QCOMPARE(page.ownerTitle(), QStringLiteral("Ben"));
        QCOMPARE(checked(page.ownerMenu()), QStringList{"Ben"});
        // Row 1 is the separator; choosing it must leave the chosen owner alone.
        page.chooseOwner(1);
        QCOMPARE(store.listOwner(), QStringLiteral("u-Ben"));
        // Row 0 is "All owners" and takes the choice away, which the store holds as an empty key.
        page.chooseOwner(0);
        QVERIFY(store.listOwner().isEmpty());
        QCOMPARE(page.ownerTitle(), QStringLiteral("Search owner"));

        // The key matches no listed owner. The title falls back to its prompt, yet no row is
        // checked, not even "All owners", since a choice is still set.
        store.setListOwner(QStringLiteral("u-Gone"));
        store.publish();
        QCOMPARE(page.ownerTitle(), QStringLiteral("Search owner"));
        QVERIFY(checked(page.ownerMenu()).isEmpty());
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The first entry names the pair type and the braces after it convert to that type. The
        // widths sit on the edges of each step: 579 still gives one column and 580 two, then 880
        // gives three and 1180 four, which is the most. Narrow widths keep one column, while zero
        // or less gives two.
        for (const auto &[w, n] : {std::pair{0.0, 2},
                                   {-5.0, 2},
                                   {100.0, 1},
                                   {279.0, 1},
                                   {280.0, 1},
                                   {579.0, 1},
                                   {580.0, 2},
                                   {880.0, 3},
                                   {1180.0, 4},
                                   {3000.0, 4}})
            QTest::addRow("%g", w) << w << n;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(PgWbList::gridColumns(width), columns);
    }

    void modifiedLine_data()
    {
        QTest::addColumn<QString>("updated");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("hasDate");
        QTest::addColumn<QString>("tail");
        // The editor's name wins over the owner's, which is used only when there is no editor. The
        // comma belongs to the date, so a name without a date starts the line itself.
        QTest::newRow("date and editor") << "2024-05-01T15:05:00Z"
                                         << "Bea"
                                         << "Ada" << true << ", Modified by Bea";
        QTest::newRow("the owner when no editor") << "2024-05-01T15:05:00Z"
                                                  << ""
                                                  << "Ada" << true << ", Modified by Ada";
        QTest::newRow("name alone") << ""
                                    << "Bea"
                                    << "" << false << "Modified by Bea";
        QTest::newRow("date alone") << "2024-05-01T15:05:00Z"
                                    << ""
                                    << "" << true << "";
    }
    void modifiedLine()
    {
        QFETCH(QString, updated);
        QFETCH(QString, by);
        QFETCH(QString, owner);
        QFETCH(bool, hasDate);
        QFETCH(QString, tail);
        PgWbMeta m;
        m.updatedAt = updated;
        m.updatedByName = by;
        m.ownerName = owner;
        const QString line = PgWbList::modifiedLine(m);
        QVERIFY2(line.endsWith(tail), qPrintable(line));
        // Only the month at the start is matched, so the check does not depend on how the day and
        // time after it are written.
        QCOMPARE(line.startsWith(QStringLiteral("May ")) || line.startsWith(QStringLiteral("Apr ")), hasDate);
    }

    // Filters load; sort, owner and view mode only change what is shown.
    void stateChangesAndLoads()
    {
        PgWbStore store(AppState::shared());
        PgWbPage page;
        page.setStore(&store);
        page.appear();
        QVERIFY(TestEnv::waitFor([&] { return store.listLoaded(); }));
        // The number of list requests after the first load, from which the later checks count.
        // Other tests use the same service, so a fixed number would depend on which of them ran
        // before.
        const int lists = m_shell.count("GET", "/v1/whiteboards");
        page.appear();
        page.setSort(3);
        page.setGrid(false);
        page.setOwner("someone");
        page.setQuery("x");
        // The second appear(), the sort, the view mode, the owner and the typed query must not
        // have asked the service: the count is still the one taken after the first load.
        QCOMPARE(m_shell.count("GET", "/v1/whiteboards"), lists);
        QVERIFY(!page.grid());
        QCOMPARE(page.count(), 0);
        // The search text comes first: an owner is chosen as well, but the title speaks of the
        // query.
        QCOMPARE(page.empty().title, QString::fromUtf8("No results for \u201Cx\u201D"));
        page.setFilter(2);
        // Changing the filter also drops the chosen owner, so the key set above does not go on
        // hiding boards under the new filter.
        QVERIFY(store.listOwner().isEmpty());
        page.submitQuery("");
        // Two requests are expected, one for the new filter and one for the submitted query.
        // Typing a query with setQuery sent none; submitting it does, even when it is empty.
        QVERIFY(TestEnv::waitFor([&] { return m_shell.count("GET", "/v1/whiteboards") == lists + 2; }));
        // Under filter 2, with no query and no owner, the create button is offered exactly when
        // the list has no rows.
        QCOMPARE(page.empty().button, page.count() == 0);
    }

    // The empty state's texts: search, then owner, then the trash win over the list filter.
    void emptyState_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("button");
        const QString noResults = QString::fromUtf8("No results for \u201Cquiz 3\u201D");
        const QString tryAgain = QStringLiteral("Try a different name, or press Enter to search all whiteboards.");
        const QString noOwner = QStringLiteral("No whiteboards from this owner");
        const QString allOwners =
            QString::fromUtf8("Choose \u201CAll owners\u201D under Search owner to see every whiteboard.");
        const QString trash = QStringLiteral("Trash is empty");
        const QString trashBody =
            QStringLiteral("Whiteboards you move to trash appear here. You can restore them or delete them forever.");
        const QString none = QStringLiteral("No whiteboards yet");
        const QString noneBody = QStringLiteral("Create a whiteboard to plan a lesson, brainstorm or teach visually.");
        // Eight filters, two of them out of range, each with three mixes of query and owner. The
        // query gives the same text with or without an owner, and the owner gives the same text
        // under every filter, the trash included.
        for (int f : {0, 1, 2, 3, 4, 5, 9, -1}) {
            QTest::addRow("search, owner, filter %d", f) << "quiz 3"
                                                         << "u-Ben" << f << noResults << tryAgain << false;
            QTest::addRow("search, filter %d", f) << "quiz 3"
                                                  << "" << f << noResults << tryAgain << false;
            QTest::addRow("owner, filter %d", f) << ""
                                                 << "u-Ben" << f << noOwner << allOwners << false;
        }
        QTest::newRow("trash") << ""
                               << "" << 5 << trash << trashBody << false;
        // Numbers past the last filter read as the trash, and negative ones as "all", so an odd
        // value still gets a fitting text.
        QTest::newRow("past the trash") << ""
                                        << "" << 9 << trash << trashBody << false;
        QTest::newRow("recent") << ""
                                << "" << 1 << "No recent whiteboards"
                                << "Whiteboards you open or edit appear here for 30 days." << false;
        QTest::newRow("mine") << ""
                              << "" << 2 << "You have no whiteboards yet"
                              << "Create one to plan a lesson, brainstorm or teach visually." << true;
        QTest::newRow("shared") << ""
                                << "" << 3 << "Nothing shared with you yet"
                                << "Whiteboards other people share with you appear here." << false;
        QTest::newRow("starred") << ""
                                 << "" << 4 << "No starred whiteboards"
                                 << "Star a whiteboard to find it here quickly." << false;
        QTest::newRow("all") << ""
                             << "" << 0 << none << noneBody << true;
        QTest::newRow("negative") << ""
                                  << "" << -3 << none << noneBody << true;
    }
    void emptyState()
    {
        QFETCH(QString, query);
        QFETCH(QString, owner);
        QFETCH(int, filter);
        PgWbStore store(AppState::shared());
        PgWbPage page;
        page.setStore(&store);
        store.setListQuery(query);
        store.setListOwner(owner);
        store.setListFilter(filter);
        const PgWbEmpty empty = page.empty();
        // QTEST compares with the named column of the current row, so these three columns need no
        // QFETCH.
        QTEST(empty.title, "title");
        QTEST(empty.body, "body");
        QTEST(empty.button, "button");
    }

    void menuEntries_data()
    {
        QTest::addColumn<bool>("mine");
        QTest::addColumn<bool>("starred");
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<QStringList>("titles");
        // A board that is not mine has no "Move to trash" and no separator before it. A separator
        // shows up in these lists as an empty title.
        QTest::newRow("someone else's board")
            << false << false << false << QStringList{"Open", "Rename", "Duplicate", "Star", "Copy link"};
        QTest::newRow("my starred board")
            << true << true << false
            << QStringList{"Open", "Rename", "Duplicate", "Unstar", "Copy link", "", "Move to trash"};
        // The trash replaces the whole menu: the board is starred and mine, yet neither "Unstar"
        // nor "Copy link" is offered.
        QTest::newRow("in the trash") << true << true << true << QStringList{"Restore", "", "Delete forever"};
    }
    void menuEntries()
    {
        QFETCH(bool, mine);
        QFETCH(bool, starred);
        QFETCH(bool, trashed);
        QFETCH(QStringList, titles);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.wbList() << meta("x", "X", "", mine, trashed, starred);
        PgWbPage page;
        page.setStore(&store);
        QStringList got;
        // The page hands over a new model and the test owns it. Declared after the page, it is
        // deleted before the page goes.
        const std::unique_ptr<QAbstractItemModel> menu(page.menuEntries("x"));
        for (const QVariantMap &row : modelRows(menu.get()))
            got << row.value("title").toString();
        QCOMPARE(got, titles);
    }

    // A change of the list state or the store signals the properties it changes, not the others.
    void propertySignals_data()
    {
        // Each name in the two lists is either a property with a change signal or a list model of
        // the page, and the test looks it up in both places.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArrayList>("fired");
        QTest::addColumn<QByteArrayList>("quiet");
        QTest::newRow("filter") << "filter" << QByteArrayList{"filter", "filterTitle", "empty"}
                                << QByteArrayList{"sort", "grid", "query", "loaded", "pageToast"};
        // Sorting reorders the rows but leaves their number alone, so count has to stay quiet
        // along with the empty state and the owner menu.
        QTest::newRow("sort") << "sort" << QByteArrayList{"sort", "sortTitle", "sortMenu"}
                              << QByteArrayList{"filter", "grid", "count", "ownerMenu", "empty"};
        QTest::newRow("grid") << "grid" << QByteArrayList{"grid"} << QByteArrayList{"sort", "count", "empty"};
        QTest::newRow("owner") << "owner" << QByteArrayList{"owner", "ownerMenu", "ownerTitle", "empty"}
                               << QByteArrayList{"filter", "sort", "owners", "query"};
        // The query "zz" matches neither the title nor the owner of the one board, so the count
        // drops from 1 to 0 and signals together with the query.
        QTest::newRow("query") << "query" << QByteArrayList{"query", "empty", "count"}
                               << QByteArrayList{"filter", "owner", "grid"};
        // The empty state's text depends on query, owner and filter and not on the boards, so a
        // further board must not signal it.
        QTest::newRow("the boards") << "list" << QByteArrayList{"count", "owners", "ownerMenu"}
                                    << QByteArrayList{"filter", "sort", "query", "loaded", "empty"};
        QTest::newRow("loaded") << "loaded" << QByteArrayList{"loaded"} << QByteArrayList{"count", "filter"};
        QTest::newRow("editor open") << "open" << QByteArrayList{"editorOpen"} << QByteArrayList{"loaded", "count"};
        QTest::newRow("page toast") << "pageToast" << QByteArrayList{"pageToast", "pageToastOk"}
                                    << QByteArrayList{"listToast", "count"};
        QTest::newRow("list toast") << "listToast" << QByteArrayList{"listToast"}
                                    << QByteArrayList{"pageToast", "pageToastOk", "count"};
    }
    void propertySignals()
    {
        QFETCH(QString, op);
        QFETCH(QByteArrayList, fired);
        QFETCH(QByteArrayList, quiet);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.wbList() << meta("a", "Algebra", "2026-05-01T10:00:00Z");
        PgWbPage page;
        page.setStore(&store);
        // The spies are made after setStore, so signals from attaching the store are not counted
        // for the change under test.
        NotifySpies spies(&page);
        const ModelRows lists(&page);
        // A misspelt name would never fire and would pass as quiet, so each name must first be
        // known to one of the two watchers.
        for (const QByteArray &p : fired + quiet)
            QVERIFY2(spies.has(p) || lists.has(p), p.constData());
        if (op == "filter") {
            page.setFilter(4);
        } else if (op == "sort") {
            page.setSort(2);
        } else if (op == "grid") {
            page.setGrid(false);
        } else if (op == "owner") {
            page.setOwner("u-Ada");
        } else if (op == "query") {
            page.setQuery("zz");
        } else if (op == "list") {
            // The new board brings an owner who was not listed before, so the owners and their
            // menu change as well as the count.
            PgWbStoreProbe{store}.wbList() << meta("b", "biology", "2026-05-03T10:00:00Z", false, false, true, "Ben");
            store.publish();
        } else if (op == "loaded") {
            PgWbStoreProbe{store}.listLoaded() = true;
            store.publish();
        } else if (op == "open") {
            PgWbStoreProbe{store}.open() = true;
            store.publish();
        } else if (op == "pageToast") {
            PgWbStoreProbe{store}.pageToast() = "Couldn't save";
            PgWbStoreProbe{store}.pageToastOk() = false;
            store.publish();
        } else if (op == "listToast") {
            store.toastList("Link copied");
        }
        // A list model stays; its rows change instead.
        for (const QByteArray &p : fired)
            QVERIFY2(spies.fired(p) || lists.changed(p), p.constData());
        // Both watchers must be silent, because a list can change its rows without the page
        // signalling a property.
        for (const QByteArray &p : quiet)
            QVERIFY2(!spies.fired(p) && !lists.changed(p), p.constData());
    }

    void renameDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("sent");
        QTest::newRow("a new name is sent and closes") << "  Physics " << false << "" << true;
        QTest::newRow("blank keeps the dialog with its error") << " \n " << true << "Enter a name." << false;
        // The spaces around the typed name are cut before it is compared, so " Algebra " equals
        // the present title and nothing is sent.
        QTest::newRow("the same name closes without a request") << " Algebra " << false << "" << false;
    }
    void renameDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, open);
        QFETCH(QString, error);
        QFETCH(bool, sent);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.wbList() << meta("x", "Algebra", "");
        PgWbPage page;
        page.setStore(&store);
        // Entry 1 is "Rename" in the menu that menuEntries checks. Choosing it opens the dialog
        // with the present title filled in.
        page.choose("x", 1);
        QCOMPARE(page.renameText(), QStringLiteral("Algebra"));
        page.setRenameText(typed);
        page.confirmRename();
        // A non-empty renameId means that the dialog is open; there is no separate flag to ask.
        QCOMPARE(!page.renameId().isEmpty(), open);
        QCOMPARE(page.renameError(), error);
        // A rename shows at once in the list, before the service answers.
        QCOMPARE(store.wbList().first().title != QLatin1String("Algebra"), sent);
        // The field holds 200 characters at most, so 250 typed leave 200.
        page.setRenameText(QString(250, u'a'));
        QCOMPARE(page.renameText().size(), open ? 200 : page.renameText().size());
        // More typed past the cut leaves the cut as it was, and the field must hear of it again
        // to drop the extra text.
        QSignalSpy told(&page, &PgWbPage::dialogsChanged);
        page.setRenameText(QString(201, u'a'));
        QCOMPARE(page.renameText().size(), 200);
        QCOMPARE(told.count(), 1);
    }

    void deleteDialogAsksFirst()
    {
        PgWbStore store(AppState::shared());
        // The board has no title, so the question below must use the fallback name, and it is in
        // the trash, since only there can a board be deleted forever.
        PgWbStoreProbe{store}.wbList() << meta("x", "", "", true, true);
        PgWbPage page;
        page.setStore(&store);
        // Entry 2 of a trashed board is "Delete forever", after "Restore" and the separator.
        // Choosing it only opens the question.
        page.choose("x", 2);
        QCOMPARE(page.deleteId(), QStringLiteral("x"));
        QCOMPARE(
            page.deleteText(),
            QString::fromUtf8("\u201CUntitled whiteboard\u201D will be deleted for everyone. This cannot be undone."));
        page.cancelDelete();
        QVERIFY(page.deleteId().isEmpty());
        // Cancelling leaves the board in the list: asking alone must not have removed it.
        QCOMPARE(store.wbList().size(), 1);
    }

    static QByteArray png(QRgb colour)
    {
        // Width and height differ, so a decoder that swapped them would fail the size check in
        // carriedPictures.
        QImage image(8, 5, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        // The buffer writes straight into bytes, so the array is complete once save returns,
        // without closing the buffer first.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    void carriedPictures_data()
    {
        const QByteArray plain = png(0xFF3366CC).toBase64();
        // A picture whose text differs between the two alphabets, so the URL-safe row means something.
        QByteArray urlSafe;
        // The two alphabets differ only in + and /, which the URL-safe one writes as - and _. The
        // colour goes up by one until the encoded picture holds one of these.
        for (QRgb c = 0xFF3366CC; !urlSafe.contains('-') && !urlSafe.contains('_'); ++c)
            urlSafe = png(c).toBase64(QByteArray::Base64UrlEncoding);
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("base64 data URL") << QString::fromLatin1("data:image/png;base64," + plain) << true;
        QTest::newRow("URL-safe alphabet") << QString::fromLatin1("data:image/png;base64," + urlSafe) << true;
        // The break falls after 20 characters of the data, so the decoder has to skip it and still
        // join both halves.
        QTest::newRow("line breaks in the data")
            << QString::fromLatin1("data:image/png;base64," + plain.left(20) + "\n" + plain.mid(20)) << true;
        QTest::newRow("media type not looked at") << QString::fromLatin1("data:text/plain;base64," + plain) << true;
        QTest::newRow("scheme is case-sensitive") << QString::fromLatin1("DATA:image/png;base64," + plain) << false;
        // Without the ";base64" mark the data is not tried as base64, although it would decode.
        QTest::newRow("not base64") << QString::fromLatin1("data:image/png," + plain) << false;
        QTest::newRow("no comma") << "data:image/png;base64" << false;
        QTest::newRow("a web address") << "https://example.test/a.png" << false;
        // The text is proper base64, but its bytes are not a picture, so the result is a null
        // image as for the other refusals.
        QTest::newRow("no image inside") << QString::fromLatin1("data:image/png;base64," +
                                                                QByteArray("hello").toBase64())
                                         << false;
    }
    void carriedPictures()
    {
        QFETCH(QString, text);
        QFETCH(bool, decodes);
        const QImage image = PgWbThumbs::decodeDataUrl(text);
        QCOMPARE(!image.isNull(), decodes);
        if (decodes)
            QCOMPARE(image.size(), QSize(8, 5));
    }

    // A carried picture is decoded once per text, and anew when the service sends another.
    void carriedPictureCache()
    {
        PgWbThumbs thumbs;
        const QString blue = QString::fromLatin1("data:image/png;base64," + png(0xFF3366CC).toBase64());
        const QString red = QString::fromLatin1("data:image/png;base64," + png(0xFFCC3333).toBase64());
        const QImage first = thumbs.carried("b1", blue);
        QVERIFY(!first.isNull());
        // An equal cacheKey means that the same image came back; decoding again would have made a
        // new one with its own key.
        QCOMPARE(thumbs.carried("b1", blue).cacheKey(), first.cacheKey());
        const QImage changed = thumbs.carried("b1", red);
        // pixel() also returns the alpha bits, which the mask takes off so that only the colour is
        // compared.
        QCOMPARE(changed.pixel(0, 0) & 0xFFFFFF, 0xCC3333u);
        // A new text that does not decode gives no picture; the red one from before must not be
        // shown in its place.
        QVERIFY(thumbs.carried("b1", "data:,").isNull());
    }

    // Pictures come back drawn from the document; a board the service does not give keeps no
    // picture (the card shows its letter) and is not fetched again for the same stamp.
    void thumbnails()
    {
        PgWbThumbs thumbs;
        QStringList ready;
        connect(&thumbs, &PgWbThumbs::ready, this, [&ready](const QString &id) { ready << id; });
        // Draws from a document at hand under the stamp "1", so board "k" needs nothing from the
        // service.
        thumbs.render("k", "1", PgWbTemplates::make("kanban"));
        // The first ask returns a null image at once and starts the fetch; the answer is told
        // later by ready.
        QVERIFY(thumbs.board("missing", "1").isNull());
        // Two signals are due, one for each board. The one that could not be fetched signals too,
        // so a card waiting for it learns that the asking is over.
        QVERIFY(TestEnv::waitFor([&] { return thumbs.pending() == 0 && ready.size() == 2; }));
        const QImage k = thumbs.board("k", "1");
        QCOMPARE(k.size(), PgWbThumbs::kSize);
        QVERIFY(thumbs.board("missing", "1").isNull());
        const int gets = m_shell.count("GET", "/v1/whiteboards/missing");
        QCOMPARE(gets, 1);
        // The failed fetch is remembered for its stamp, so asking with the same "1" must not raise
        // the count.
        thumbs.board("missing", "1");
        QCOMPARE(m_shell.count("GET", "/v1/whiteboards/missing"), gets);
    }

    // Two cards of one board that carry different stamps (a list not yet refreshed) each ask
    // once; neither answer sets the other asking again.
    void thumbnailsOfTwoStamps()
    {
        PgWbThumbs thumbs;
        const QString id = QStringLiteral("two-stamps");
        int answers = 0;
        // Each card asks again when a picture of its board is ready, as a card does.
        connect(&thumbs, &PgWbThumbs::ready, this, [&](const QString &ready) {
            if (ready != id)
                return;
            // Each answer asks for both stamps again. If a picture for one stamp pushed out the
            // other, each answer would start a new fetch and the two would go on in turns.
            ++answers;
            thumbs.board(id, "1");
            thumbs.board(id, "2");
        });
        const QString path = QStringLiteral("/v1/whiteboards/") + id;
        // Taken before the first ask, so that the limit of two fetches is counted from here.
        const int before = m_shell.count("GET", path);
        thumbs.board(id, "1");
        thumbs.board(id, "2");
        QVERIFY(TestEnv::waitFor([&] { return answers >= 2; }));
        // Waits for a third fetch that must not come, so the test passes when the wait runs out
        // and fails as soon as the count goes past two. Checking the count once would miss a fetch
        // that starts late.
        QVERIFY2(!TestEnv::waitFor([&] { return m_shell.count("GET", path) > before + 2; }, 1500),
                 qPrintable(QStringLiteral("%1 fetches").arg(m_shell.count("GET", path) - before)));
    }

    void emailCheck_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "a@b.c" << true;
        // The rule is loose: something before the @, then a dot somewhere after it and at least
        // one more character. The dot may follow the @ directly.
        QTest::newRow("@ then . and one more") << "a@.c" << true;
        // A dot before the @ does not count.
        QTest::newRow("no dot after @") << "a.b@c" << false;
        QTest::newRow("starts with @") << "@b.c" << false;
        QTest::newRow("empty") << "" << false;
    }
    void emailCheck()
    {
        QFETCH(QString, email);
        QFETCH(bool, ok);
        QCOMPARE(PgWbShare::validEmail(email), ok);
    }

    void avatarInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "blue sky" << QStringLiteral("BS");
        // The name ends at the @, so "top.hat" is what is left, and the dot splits it into T and
        // H. The word after the address adds nothing.
        QTest::newRow("dot, then an address") << "top.hat@example.test more" << QStringLiteral("TH");
        QTest::newRow("one word") << "blue" << QStringLiteral("B");
        QTest::newRow("hyphens, two at most") << "a-b-c" << QStringLiteral("AB");
        QTest::newRow("underscore") << "sam_rivera" << QStringLiteral("SR");
        QTest::newRow("empty") << "" << QStringLiteral("?");
        // With the @ in first place nothing is left of the name, so the question mark stands in,
        // as for an empty name or one of separators only.
        QTest::newRow("starts with @") << "@northfield.test" << QStringLiteral("?");
        QTest::newRow("separators only") << "---" << QStringLiteral("?");
        // The first character takes two UTF-16 units. Taking only one would leave half a pair, so
        // the initial must be the whole character, followed by D from the second word.
        QTest::newRow("beyond one UTF-16 unit")
            << QString::fromUtf8("\U0001D4D0bc d") << QString::fromUtf8("\U0001D4D0D");
    }
    void avatarInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(PgWbAvatarKit::initials(name), initials);
    }

    void loadAnswerRows()
    {
        bool ok = false;
        // The number 5 is no row and is skipped without spoiling the answer, and an empty role
        // reads as "viewer", the lesser right.
        const QVariantList rows = PgWbShare::rowsOf(R"([{"name":"","email":"x@y.z","role":""},5])", &ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toMap().value("role").toString(), QStringLiteral("viewer"));
        // The flag tells a wrong answer from an empty list: an object in place of the array sets
        // it to false.
        PgWbShare::rowsOf("{}", &ok);
        QVERIFY(!ok);
    }

    // Inviting by address through the service, seeing the row, then taking it away; a viewer
    // may not share.
    void shareInviteAndRemove()
    {
        PgWbStore store(AppState::shared());
        // An empty id makes a new board from the named template. Sharing needs the id the service
        // gives it, so the test waits for that and for both the creating and the loading to be
        // over.
        store.openEditor(QString(), "blank");
        QVERIFY(
            TestEnv::waitFor([&] { return !store.wb().id.isEmpty() && !store.createPending() && !store.loading(); }));
        PgWbShare share;
        share.setProperty("boardId", store.wb().id);
        share.load();
        QVERIFY(TestEnv::waitFor([&] { return !share.loading(); }));
        QVERIFY(!share.failed());
        QVERIFY(share.rows().isEmpty());

        // An address of the wrong form gets its note at once, before any request, so there is
        // nothing to wait for here.
        share.setProperty("email", "nobody.here");
        share.invite();
        QCOMPARE(share.note(), QStringLiteral("Enter a valid email address."));
        // The form is right but no account has this address, so this note can only come after the
        // service has answered.
        share.setProperty("email", "nobody@elsewhere.test");
        share.invite();
        QVERIFY(TestEnv::waitFor([&] { return !share.inviting(); }));
        QCOMPARE(share.note(), QStringLiteral("No one in your academy uses that email."));

        // The spaces and the line break around the address must be cut, as the row below is
        // expected to hold the plain address.
        share.setProperty("email", "  student@northfield.test\n");
        share.setProperty("roleIndex", 1);
        share.invite();
        // The new row comes from loading the list again after the invitation, so the wait covers
        // both steps and not just the invite itself.
        QVERIFY(TestEnv::waitFor([&] { return !share.inviting() && !share.loading() && share.rows().size() == 1; }));
        QVERIFY(share.note().isEmpty());
        const QVariantMap row = share.rows().first().toMap();
        QCOMPARE(row.value("email").toString(), QStringLiteral("student@northfield.test"));
        QCOMPARE(row.value("role").toString(), QStringLiteral("viewer"));

        // The student, now a viewer, may read the list but not share further.
        QVERIFY(!m_shell.signIn("student@northfield.test", "student-demo-2026").isEmpty());
        // A second panel on the same board, used under the student's sign-in. It starts without
        // rows of its own and has to load them.
        PgWbShare theirs;
        theirs.setProperty("boardId", store.wb().id);
        theirs.load();
        QVERIFY(TestEnv::waitFor([&] { return !theirs.loading(); }));
        QCOMPARE(theirs.rows().size(), 1);
        theirs.setProperty("email", "mei.lin@northfield.test");
        theirs.invite();
        QVERIFY(TestEnv::waitFor([&] { return !theirs.inviting(); }));
        // Only a note of some kind is required, since the wording of the refusal is not part of
        // this test.
        QVERIFY(!theirs.note().isEmpty());
        // The teacher has to be signed in again before the removal below, which is sent under the
        // current sign-in, and for the tests that share this service.
        QVERIFY(!m_shell.signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());

        // Removal goes by the user's id from the row and not by the address used for the
        // invitation.
        share.remove(row.value("userId").toString());
        QVERIFY(TestEnv::waitFor([&] { return share.rows().isEmpty(); }));
        // The rows were already empty on this side; loading once more shows that the service has
        // dropped the row too.
        share.load();
        QVERIFY(TestEnv::waitFor([&] { return !share.loading(); }));
        QVERIFY(share.rows().isEmpty());
    }
};

TANDRO_TEST_MAIN(TestWbPage)
#include "tst_wb_page.moc"
