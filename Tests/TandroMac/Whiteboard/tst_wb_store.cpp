/*
 * Runs several PgWbStore objects against one service started by ShellService, all under the single
 * sign-in made in initTestCase. A test changes a board in one store, waits for the traffic to
 * settle, then judges the result from a second store, from the service's request counts or from
 * its last request. The service and AppState::shared() outlive each test function, so tests work
 * on boards they create themselves and find them again by id or title.
 */
#include "ShellService.h"
#include "TestEnv.h"

#include "AppState.h"
#include "PgWb.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"

#include "ServiceBoards.h"

#include <QTest>

// The store against the stand-in service: creating, saving with versions, a conflict between two
// writers, read-only roles, the list and board actions.
class TestWbStore : public QObject
{
    Q_OBJECT

    ShellService m_shell;

    // A two-point pen stroke: x = 5 gives (5, 0) to (15, 5).
    static PgWbElement stroke(const QString &id, double x)
    {
        PgWbElement e;
        e.id = id;
        e.kind = PgWbKind::pen;
        e.pts = {{x, 0}, {x + 10, 5}};
        e.z = 1;
        return e;
    }
    // The count runs on for the life of the service, so a caller needs either a path no earlier
    // request used or a reading taken beforehand.
    int count(const QString &method, const QString &path) const { return m_shell.count(method, path); }

    // A new board of the signed-in user, open in `store`.
    static bool openNew(PgWbStore &store, const QString &templ = QStringLiteral("blank"))
    {
        // An empty id asks for a new board. The id, the create request and the load are all waited
        // for, since tests use the id and version right after this.
        store.openEditor(QString(), templ);
        return TestEnv::waitFor([&] { return !store.wb().id.isEmpty() && !store.createPending() && !store.loading(); });
    }
    static bool saved(PgWbStore &store)
    {
        // A save that is refused for good does not fit this helper, because it also waits for
        // dirty to clear.
        store.saveNow();
        return TestEnv::waitFor([&] { return !store.saving() && !store.dirty(); });
    }
    static bool loaded(PgWbStore &store, const QString &id)
    {
        // load() is called directly here and not through openEditor(), so the probe sets the open
        // flag first. The result only says that loading has ended; callers check the content.
        PgWbStoreProbe{store}.open() = true;
        store.load(id);
        return TestEnv::waitFor([&] { return !store.loading(); });
    }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase makes Qt Test skip the test functions, so none of them
        // runs without a service and a signed-in user.
        QVERIFY(m_shell.start());
        QVERIFY(
            !m_shell.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026")).isEmpty());
    }

    void createSaveReload()
    {
        PgWbStore store(AppState::shared());
        QVERIFY(openNew(store, QStringLiteral("kanban")));
        QCOMPARE(store.role(), QStringLiteral("owner"));
        QCOMPARE(store.wb().elements.size(), 17);
        // Read after the template's 17 elements are in place, so the later check measures the
        // edits alone.
        const quint64 first = store.wb().version;
        store.localOp(PgWbOp::Add{{stroke(QStringLiteral("s1"), 5)}});
        store.localOp(PgWbOp::Title{QStringLiteral("Week 3")});
        QVERIFY(store.dirty());
        QCOMPARE(store.unsavedCount(), 2);
        QVERIFY(saved(store));
        // Two operations went out in one save, so the version rises by one and not by two.
        QCOMPARE(store.wb().version, first + 1);
        QCOMPARE(store.saveState(), 0);

        PgWbStore other(AppState::shared());
        QVERIFY(loaded(other, store.wb().id));
        QCOMPARE(other.wb().title, QStringLiteral("Week 3"));
        // Compares whole elements, so a value changed on the way to the service and back fails
        // here.
        QCOMPARE(other.wb().elements, store.wb().elements);
        QCOMPARE(other.wb().version, store.wb().version);
        QVERIFY(!other.readOnly());
    }

    void debouncedSaveSendsOnePut()
    {
        PgWbStore store(AppState::shared());
        QVERIFY(openNew(store));
        const QString path = QStringLiteral("/v1/whiteboards/") + store.wb().id;
        // The loop never returns to the event loop, so no timer can fire between the five
        // operations. No saveNow() follows: the store has to send the save by itself, hence the
        // longer wait.
        for (int i = 0; i < 5; ++i)
            store.localOp(PgWbOp::Add{{stroke(QString::number(i), i)}});
        QVERIFY(TestEnv::waitFor([&] { return !store.dirty() && !store.saving(); }, 8000));
        QCOMPARE(count(QStringLiteral("PUT"), path), 1);
    }

    // Two writers of one board: the second save names a stale version, is refused, and replays
    // its own change onto the first writer's board.
    void conflictBetweenTwoWriters()
    {
        PgWbStore a(AppState::shared());
        QVERIFY(openNew(a));
        const QString id = a.wb().id;
        PgWbStore b(AppState::shared());
        // b must load before a saves. With both at version v, a saves v + 1, b is refused on v,
        // and its repeated save gives v + 2.
        QVERIFY(loaded(b, id));
        a.localOp(PgWbOp::Add{{stroke(QStringLiteral("fromA"), 1)}});
        QVERIFY(saved(a));
        b.localOp(PgWbOp::Add{{stroke(QStringLiteral("fromB"), 2)}});
        QVERIFY(saved(b));
        // The conflict count is back at 0 once the repeated save has gone through.
        QCOMPARE(PgWbStoreProbe{b}.conflicts(), 0);
        QCOMPARE(b.wb().version, a.wb().version + 1);

        PgWbStore reader(AppState::shared());
        QVERIFY(loaded(reader, id));
        QStringList ids;
        for (const PgWbElement &e : reader.wb().elements)
            ids << e.id;
        // The replayed stroke comes after the one already at the service, whatever the order of
        // editing.
        QCOMPARE(ids, (QStringList{QStringLiteral("fromA"), QStringLiteral("fromB")}));
        // Nothing was overwritten at the service: A's next save is the one that conflicts now.
        a.localOp(PgWbOp::Add{{stroke(QStringLiteral("again"), 3)}});
        QVERIFY(saved(a));
        QVERIFY(loaded(reader, id));
        QCOMPARE(reader.wb().elements.size(), 3);
    }

    void readOnlyRolesNeverWrite()
    {
        PgWbStore owner(AppState::shared());
        QVERIFY(openNew(owner));
        const QString id = owner.wb().id;
        // The owner's share with themself stands in for a board shared to a viewer.
        QVERIFY(m_shell.service().db().exec(
            QStringLiteral("UPDATE whiteboards SET ownerId = 'someone-else' WHERE id = ?"), {id}));
        // The database is changed behind the back of the `owner` store, which loaded its role
        // earlier and still believes it may write. Stores that load from here on get the viewer
        // role.
        QVERIFY(ServiceBoards::share(m_shell.service(), id, AppState::shared().user()->id, QStringLiteral("viewer")));
        PgWbStore viewer(AppState::shared());
        QVERIFY(loaded(viewer, id));
        QCOMPARE(viewer.role(), QStringLiteral("viewer"));
        QVERIFY(viewer.readOnly());
        viewer.localOp(PgWbOp::Add{{stroke(QStringLiteral("x"), 1)}});
        // The operation is dropped locally, before any save is considered.
        QVERIFY(viewer.wb().elements.isEmpty());

        // The owner's app still thinks it may write: the service refuses, the board turns read-only.
        owner.localOp(PgWbOp::Add{{stroke(QStringLiteral("y"), 1)}});
        owner.saveNow();
        // Waits on saving alone, because this save is meant to be refused.
        QVERIFY(TestEnv::waitFor([&] { return !owner.saving(); }));
        QVERIFY(owner.readOnly());
        QCOMPARE(owner.saveState(), 2);
        QVERIFY(owner.pageToast().startsWith(QStringLiteral("You no longer have permission")));

        // A guest of a live board never saves.
        PgWbStore guest(AppState::shared());
        // The board is adopted with the owner role, so it is the guest flag that has to stop the
        // save.
        guest.adopt(PgWbDoc{id, QStringLiteral("t"), {}, 0, 1}, false, QStringLiteral("owner"));
        guest.setMeetingGuest(true);
        // The refused save above already counted as a PUT on this path, so the check compares
        // against a reading and not against zero.
        const int puts = count(QStringLiteral("PUT"), QStringLiteral("/v1/whiteboards/") + id);
        guest.localOp(PgWbOp::Add{{stroke(QStringLiteral("z"), 1)}});
        guest.saveNow();
        QVERIFY(!guest.saving());
        QCOMPARE(count(QStringLiteral("PUT"), QStringLiteral("/v1/whiteboards/") + id), puts);
    }

    void listAndActions()
    {
        PgWbStore store(AppState::shared());
        QVERIFY(openNew(store));
        const QString id = store.wb().id;
        // The text after "rename:" is trimmed at both ends, and the title changes at once in the
        // open board; saved() then takes it to the service.
        store.action(id, QStringLiteral("rename:  Maths plan \n"));
        QCOMPARE(store.wb().title, QStringLiteral("Maths plan"));
        QVERIFY(saved(store));
        // The query checked below shows what becomes of 7 and -2: the trash filter and the
        // modified_desc sort.
        store.setListFilter(7);
        store.setListSort(-2);
        store.listLoad();
        QVERIFY(TestEnv::waitFor([&] { return store.listLoaded(); }));
        // QVERIFY leaves the function on failure, which keeps the next line from dereferencing an
        // empty result.
        QVERIFY(m_shell.service().lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/whiteboards")));
        QCOMPARE(m_shell.service().lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/whiteboards"))->query,
                 QStringLiteral("filter=trash&sort=modified_desc"));
        store.setListFilter(0);
        store.setListQuery(QStringLiteral("maths plan"));
        // The flag is still true from the first load; without the reset the wait below would end
        // at once and read the old list.
        PgWbStoreProbe{store}.listLoaded() = false;
        store.listLoad();
        QVERIFY(TestEnv::waitFor([&] { return store.listLoaded(); }));
        // The lower-case query finds "Maths plan", and boards left by earlier tests do not match
        // it.
        QCOMPARE(store.wbList().size(), 1);
        QCOMPARE(store.wbList().first().title, QStringLiteral("Maths plan"));

        store.action(id, QStringLiteral("star"));
        QVERIFY(TestEnv::waitFor([&] { return !store.wbList().isEmpty() && store.wbList().first().starred; }));
        store.action(id, QStringLiteral("trash"));
        // Trashing the board that is open also closes the editor.
        QVERIFY(TestEnv::waitFor([&] { return !store.open(); }));
        QCOMPARE(store.pageToast(), QStringLiteral("Moved to Trash"));
        store.action(id, QStringLiteral("launch"));
        PgWbStore reader(AppState::shared());
        QVERIFY(loaded(reader, id));
        // The user created this board, yet after the trash action it loads read-only.
        QVERIFY(reader.readOnly());
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class
// definition.
TANDRO_TEST_MAIN(TestWbStore)
#include "tst_wb_store.moc"
