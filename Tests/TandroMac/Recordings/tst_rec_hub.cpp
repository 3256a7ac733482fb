/*
 * Drives PgRecHub through its public methods and properties while the service in m_world answers
 * its requests and m_opens catches what it would open. The tests make their own hubs, but the
 * database, AppState and SettingsStore are shared, so a test that changes the database has to put
 * back what later ones need. load() waits for the list only; the search for transcripts goes on
 * after it and is waited for through probing(), other work through settle(). Slots run in the
 * order they are declared, not in the order of their definitions below the class.
 */
#include "IdsOf.h"
#include "NotifySpies.h"
#include "PgRecHub.h"
#include "PgRecK.h"
#include "RecOpens.h"
#include "RecWorld.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>

namespace {

} // namespace

// The Recordings page's model against the stand-in: the owner's list covers the academy, a
// teacher's only their own; the filters and stars; a failed load; the Trash round trip; and
// opening a recording hands its row to the player.
class TestRecHub : public QObject
{
    Q_OBJECT

    RecWorld m_world;
    // A member of the test object, so it outlives the hubs that the tests make with it.
    RecOpens m_opens;

    // The hub gets the process-wide settings, so stars, the open method and viewing times set
    // through one hub can reach the next unless they are cleared.
    std::unique_ptr<PgRecHub> makeHub()
    {
        return std::make_unique<PgRecHub>(m_opens, AppState::shared(), SettingsStore::shared());
    }

    // Runs the event loop until the list has been answered or has failed. A failure is not
    // reported here; it has to be read from error().
    static void load(PgRecHub &hub) { QCoro::waitFor(hub.load()); }

    // A hub as `user` opens the page: signed in, its list loaded.
    std::unique_ptr<PgRecHub> loadedHub(const QString &user)
    {
        // Signing in comes first because the hub loads the list of whichever account AppState
        // holds at that moment.
        m_world.signIn(user);
        auto hub = makeHub();
        load(*hub);
        return hub;
    }

    // Gives false when the hub is still busy at the time limit, so callers wrap it in QVERIFY. It
    // does not cover the probe, which has its own flag.
    static bool settle(PgRecHub &hub)
    {
        return TestEnv::waitFor([&] { return hub.busy() == 0; });
    }

private slots:
    // Started without a clip, since these tests play and download nothing.
    void initTestCase() { QVERIFY(m_world.start(false)); }

    // Runs before each test function and each of its data rows. The "recordings.viewed" setting is
    // not cleared here, so a test that depends on viewing times, as tableGroups() does, has to
    // clear it itself.
    void init()
    {
        m_opens.opened.clear();
        m_opens.urls.clear();
        SettingsStore::shared().set(QStringLiteral("recordings.starred"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("recordings.openMethod"), std::nullopt);
    }

    void whoSeesWhat_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("rows");
        // The lists are compared in order, so each row fixes the sequence of the recordings as
        // well as which ones are seen.
        QTest::newRow("owner") << RecWorld::kOwner << true
                               << QStringList{"rec-governors-0414", "rec-allstaff-0413", "rec-staff-0412",
                                              "rec-physics-0412", "rec-openday-0409"};
        QTest::newRow("teacher") << RecWorld::kTeacher << false << QStringList{"rec-physics-0412"};
        // The outsider has the owner's role, but in the other academy: being an admin must not
        // open recordings across academies.
        QTest::newRow("other academy") << RecWorld::kOutsider << true << QStringList{"rec-elsewhere"};
    }

    void whoSeesWhat()
    {
        QFETCH(QString, user);
        QFETCH(bool, admin);
        QFETCH(QStringList, rows);
        auto hub = loadedHub(user);
        QVERIFY(hub->loaded());
        QCOMPARE(hub->error(), QString());
        QCOMPARE(hub->admin(), admin);
        QCOMPARE(idsOf(hub->rows()), rows);
        // With no filter set, the model behind the page has to hold as many rows as the loaded
        // list.
        QCOMPARE(hub->shownModel()->count(), rows.size());
    }

    // The next account to sign in gets its own academy and role, not the last one's.
    void anotherAccountSignsIn()
    {
        auto hub = loadedHub(RecWorld::kOwner);
        QVERIFY(hub->admin());
        // The same hub is kept while the account in AppState changes beneath it, so the second
        // load has to work out the role again and replace the rows.
        m_world.signIn(RecWorld::kTeacher);
        load(*hub);
        QVERIFY(!hub->admin());
        QCOMPARE(hub->error(), QString());
        QCOMPARE(idsOf(hub->rows()), QStringList{QStringLiteral("rec-physics-0412")});
    }

    void filters_data()
    {
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<QStringList>("shown");
        // Chip 0 filters nothing, 1 keeps the user's own recordings and 2 the starred ones.
        QTest::newRow("owned by me") << 1 << ""
                                     << ""
                                     << QStringList{"rec-governors-0414", "rec-allstaff-0413", "rec-staff-0412",
                                                    "rec-openday-0409"};
        QTest::newRow("starred") << 2 << ""
                                 << "" << QStringList{"rec-physics-0412"};
        // The query is in capitals to show that the case of letters does not matter.
        QTest::newRow("search by topic") << 0 << "STAFF"
                                         << "" << QStringList{"rec-allstaff-0413", "rec-staff-0412"};
        QTest::newRow("search by creator") << 0 << "okafor"
                                           << "" << QStringList{"rec-physics-0412"};
        QTest::newRow("creator") << 0 << ""
                                 << "u-owner"
                                 << QStringList{"rec-governors-0414", "rec-allstaff-0413", "rec-staff-0412",
                                                "rec-openday-0409"};
        // Filters add up: the physics recording matches the query but is not the owner's, so
        // nothing is left.
        QTest::newRow("mine and search") << 1 << "physics"
                                         << "" << QStringList{};
    }

    void filters()
    {
        QFETCH(int, chip);
        QFETCH(QString, query);
        QFETCH(QString, creator);
        QFETCH(QStringList, shown);
        auto hub = loadedHub(RecWorld::kOwner);
        // Starred for each row, although only the starred chip looks at it; in the other rows the
        // star must make no difference. init() removes it again.
        hub->setStarred(QStringLiteral("rec-physics-0412"), true);
        hub->setChip(chip);
        hub->setQuery(query);
        hub->setCreator(creator);
        QCOMPARE(idsOf(hub->visibleRows()), shown);
        QCOMPARE(hub->shownModel()->count(), shown.size());
    }

    // The last opened comes first; the oldest first when the order is turned.
    void lastViewedOrder()
    {
        auto hub = loadedHub(RecWorld::kOwner);
        // This recording is the last one in the owner's list as loaded, so finding it first shows
        // that viewing it moved it.
        hub->noteViewed(QStringLiteral("rec-openday-0409"));
        QCOMPARE(hub->visibleRows().first().id, QStringLiteral("rec-openday-0409"));
        hub->setSortAsc(true);
        QCOMPARE(hub->visibleRows().last().id, QStringLiteral("rec-openday-0409"));
        QVERIFY(!hub->lastViewed(QStringLiteral("rec-openday-0409")).isEmpty());
    }

    // A failed load shows the service's sentence and keeps the rows shown before.
    void failedLoad()
    {
        // The teacher is used because that account's load asks /recordings/mine, the path the
        // fault is put on.
        auto hub = loadedHub(RecWorld::kTeacher);
        QVERIFY(TestEnv::waitFor([&] { return !hub->probing(); })); // the probe asks the list too
        m_world.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/recordings/mine"),
                                      {500, R"({"message":"Recordings are resting."})", 0, 1});
        load(*hub);
        // Cleared before the second load, which has to succeed and take the old error away.
        m_world.service().clearFaults();
        QCOMPARE(hub->error(), QStringLiteral("Recordings are resting."));
        QCOMPARE(idsOf(hub->rows()), QStringList{QStringLiteral("rec-physics-0412")});
        load(*hub);
        QCOMPARE(hub->error(), QString());
    }

    void trashRoundTrip_data()
    {
        // The numbers are the kinds trashAct() takes: 2 moves to the Trash, 0 recovers and 1
        // deletes for good. They are carried out from left to right.
        QTest::addColumn<QList<int>>("acts");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QStringList>("trash");
        QTest::addColumn<int>("listDelayMs");
        QTest::newRow("move") << QList<int>{2} << false << QStringList{"rec-openday-0409"} << 0;
        QTest::newRow("move, recover") << QList<int>{2, 0} << true << QStringList{} << 0;
        QTest::newRow("move, purge") << QList<int>{2, 1} << false << QStringList{} << 0;
        // Recovering a recording that is not in the Trash changes nothing: it stays listed and the
        // Trash stays empty.
        QTest::newRow("recover without trash") << QList<int>{0} << true << QStringList{} << 0;
        // The list asked for on opening Trash answers after the move: it must not be the one shown.
        QTest::newRow("move while the list loads") << QList<int>{2} << false << QStringList{"rec-openday-0409"} << 400;
    }

    void trashRoundTrip()
    {
        QFETCH(QList<int>, acts);
        QFETCH(bool, listed);
        QFETCH(QStringList, trash);
        QFETCH(int, listDelayMs);
        const QString id = QStringLiteral("rec-openday-0409");
        m_world.signIn(RecWorld::kOwner);
        // Each row starts from the seeded recording.
        if (!m_world.service().db().scalar(QStringLiteral("SELECT 1 FROM recordings WHERE id = ?"), {id}))
            ServiceRecordings::add(m_world.service(),
                                   {id, QStringLiteral("u-owner"), QString(), QStringLiteral("Open day rehearsal"),
                                    QStringLiteral("ready"), m_world.service().now().addDays(-4), 2630});
        // An earlier row may have left the recording in the Trash, so the table is emptied before
        // the hub loads its first list.
        m_world.service().db().exec(QStringLiteral("DELETE FROM recording_trash"));
        auto hub = makeHub();
        load(*hub);
        // Set before setNav(2), which asks for the Trash. The answer is held back for 400 ms, so
        // the move is sent while that request is still open.
        if (listDelayMs > 0)
            m_world.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/recordings/trash"),
                                          {0, {}, listDelayMs, 1});
        hub->setNav(2);
        for (int kind : acts) {
            hub->trashAct(id, kind);
            // Each act must be finished before the next: in "move, recover" the recovery needs the
            // recording to be in the Trash already.
            QVERIFY(settle(*hub));
        }
        QVERIFY(TestEnv::waitFor([&] { return hub->trashLoaded(); }));
        QCOMPARE(idsOf(hub->rows()).contains(id), listed);
        QStringList inTrash;
        for (const PgRecTrashItem &t : hub->trashItems())
            inTrash.append(t.id);
        QCOMPARE(inTrash, trash);
    }

    void activating_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("urls");
        QTest::addColumn<bool>("inPage");
        // "window" hands the row to the player and "browser" opens an address. "tab" does neither
        // of these and sets openId() instead.
        QTest::newRow("window") << "window" << 1 << 0 << false;
        QTest::newRow("browser") << "browser" << 0 << 1 << false;
        QTest::newRow("tab") << "tab" << 0 << 0 << true;
    }

    // A row of the page opens by the default method; "tab" opens it inside the page, until
    // the page is shown again or a reload no longer lists it.
    void activating()
    {
        QFETCH(QString, method);
        QFETCH(int, players);
        QFETCH(int, urls);
        QFETCH(bool, inPage);
        auto hub = loadedHub(RecWorld::kOwner);
        SettingsStore::shared().setValue(QStringLiteral("recordings.openMethod"), method);
        hub->activate(QStringLiteral("rec-openday-0409"));
        // A row the list lost meanwhile opens after the list was asked again.
        QTRY_COMPARE(m_opens.opened.size(), players);
        QCOMPARE(m_opens.urls.size(), urls);
        QCOMPARE(hub->openId(), inPage ? QStringLiteral("rec-openday-0409") : QString());
        // What follows is about the recording shown inside the page, which only "tab" has.
        if (!inPage)
            return;
        QVERIFY(!hub->lastViewed(QStringLiteral("rec-openday-0409")).isEmpty());
        hub->openRecording(QStringLiteral("rec-staff-0412"));
        QCOMPARE(m_opens.urls.size(), 1); // from another page, "tab" goes to the browser
        // Written straight into the database, so the hub can learn of it only from the reload.
        m_world.service().db().exec(
            QStringLiteral("INSERT INTO recording_trash (id, deletedUtcSec) VALUES ('rec-openday-0409', 0)"));
        load(*hub);
        // Taken out again before the check, so a failure there cannot leave the recording in the
        // Trash for later tests.
        m_world.service().db().exec(QStringLiteral("DELETE FROM recording_trash"));
        QCOMPARE(hub->openId(), QString());
        hub->activate(QStringLiteral("rec-staff-0412"));
        // Made after activate(), so it records only the signals that appear() causes.
        QSignalSpy shown(hub.get(), &PgRecHub::openIdChanged);
        hub->appear();
        QCOMPARE(hub->openId(), QString());
        QVERIFY(!shown.isEmpty()); // the views let go of the player at once
        // appear() may start work of its own; it has to end before the hub is destroyed.
        QVERIFY(settle(*hub));
    }

    void transcripts_data();
    void transcripts();
    void transcriptStates();
    void tableGroups();
    void openMethodAndNav();
    void changeSignals_data();
    void changeSignals();

    void opening_data()
    {
        QTest::addColumn<QString>("method");
        // A word for "unset" is needed because an empty value is a case of its own: "player empty"
        // expects the same as unset, while "0" turns the player off.
        QTest::addColumn<QByteArray>("env"); // TANDRO_REC_PLAYER, "-" for unset
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("players");
        QTest::addColumn<QString>("url");
        QTest::newRow("window") << "window" << QByteArray("-") << "rec-staff-0412" << 1 << "";
        QTest::newRow("browser") << "browser" << QByteArray("-") << "rec-staff-0412" << 0 << "/clips/rec-staff-0412";
        QTest::newRow("player off") << "window" << QByteArray("0") << "rec-staff-0412" << 0 << "/clips/rec-staff-0412";
        QTest::newRow("player empty") << "window" << QByteArray("") << "rec-staff-0412" << 1 << "";
        // The player is handed a row even for an id that no list holds, and the row carries the id
        // asked for.
        QTest::newRow("unknown id in the player") << "window" << QByteArray("-") << "rec-missing" << 1 << "";
        // The slash and the question mark are escaped, so "a/b?c" stays one piece of the path and
        // does not turn into a folder and a query.
        QTest::newRow("path characters stay in the id")
            << "browser" << QByteArray("-") << "a/b?c" << 0 << "/clips/a%2Fb%3Fc";
    }

    void opening()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, env);
        QFETCH(QString, id);
        QFETCH(int, players);
        QFETCH(QString, url);
        auto hub = loadedHub(RecWorld::kOwner);
        SettingsStore::shared().setValue(QStringLiteral("recordings.openMethod"), method);
        if (env == "-")
            qunsetenv("TANDRO_REC_PLAYER");
        else
            qputenv("TANDRO_REC_PLAYER", env);
        hub->openRecording(id);
        // An id the list does not hold opens once the list was asked again.
        QVERIFY(TestEnv::waitFor([&] { return m_opens.opened.size() + m_opens.urls.size() > 0; }));
        // Removed before the comparisons, so a failing one cannot leave the variable set for later
        // tests.
        qunsetenv("TANDRO_REC_PLAYER");
        QCOMPARE(m_opens.opened.size(), players);
        if (players)
            QCOMPARE(m_opens.opened.first().id, id);
        QCOMPARE(m_opens.urls.size(), url.isEmpty() ? 0 : 1);
        // Only the end of the address is compared, so the test does not depend on the host in
        // front of it.
        if (!url.isEmpty())
            QVERIFY2(m_opens.urls.first().endsWith(url), qPrintable(m_opens.urls.first()));
    }
};

// The probe finds which rows have transcripts (the owner's academy listing included); a row
// of another host is read through the academy's path; the Transcripts tab follows the probe.
void TestRecHub::transcripts_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("withTranscript");
    QTest::newRow("owner") << RecWorld::kOwner << QStringList{"rec-allstaff-0413", "rec-physics-0412"};
    QTest::newRow("teacher") << RecWorld::kTeacher << QStringList{"rec-physics-0412"};
}

void TestRecHub::transcripts()
{
    QFETCH(QString, user);
    QFETCH(QStringList, withTranscript);
    auto hub = loadedHub(user);
    // Both conditions are needed: the probe must have ended, and it must have come to a result,
    // before hasTranscript() can be compared.
    QVERIFY(TestEnv::waitFor([&] { return !hub->probing() && hub->transcriptsKnown(); }));
    QStringList found;
    for (const PgRecRow &r : hub->rows()) {
        if (hub->hasTranscript(r))
            found.append(r.id);
    }
    QCOMPARE(found, withTranscript);
    QCOMPARE(hub->transcriptsModel()->count(), withTranscript.size());
    hub->setTab(1);
    QCOMPARE(hub->tab(), 1);
    // In both rows the last one is the physics recording with the Arabic text. For the owner it is
    // also another host's recording, so that path is tried as well.
    const QString id = withTranscript.last();
    hub->openTranscript(id);
    QCOMPARE(hub->trOpen(), id);
    // The state is 1 while the text is on its way and 2 once it is there. The check for 1 comes
    // before the event loop runs again, so the answer cannot have arrived yet.
    QCOMPARE(hub->trState(id), 1);
    QVERIFY(TestEnv::waitFor([&] { return hub->trState(id) == 2; }));
    QVERIFY(PgRecK::mostlyRtl(hub->trText(id)));
    QVERIFY(!hub->lastViewed(id).isEmpty());
    // A second opening asks nothing again.
    hub->openTranscript(id);
    // Had the text been requested anew, the state would be back at 1 here.
    QCOMPARE(hub->trState(id), 2);
}

// A recording that loses its transcript, or a failed fetch, shows as such; the tab falls back.
void TestRecHub::transcriptStates()
{
    auto hub = loadedHub(RecWorld::kOwner);
    QVERIFY(TestEnv::waitFor([&] { return !hub->probing() && hub->transcriptsKnown(); }));
    PgRecRow none = hub->rows().first();
    QVERIFY(!hub->hasTranscript(none));
    // State 4 means that the recording has no transcript. State 3, expected below for an id the
    // service does not know, means that the fetch failed.
    QCOMPARE(QCoro::waitFor(hub->fetchTranscript(none)).state, 4);
    PgRecRow missing = none;
    // A copy of a real row with only the id changed, so the id alone makes the fetch fail.
    missing.id = QStringLiteral("rec-nowhere");
    QCOMPARE(QCoro::waitFor(hub->fetchTranscript(missing)).state, 3);
    hub->setTab(1);
    QCOMPARE(hub->tab(), 1);
    // Removes the transcripts of all recordings. Only the staff one is put back at the end, with a
    // shorter text, so a test that runs later and needs the physics transcript has to set it
    // first.
    m_world.service().db().exec(QStringLiteral("DELETE FROM recording_transcripts"));
    // Moving one recording to the Trash makes the next list differ from the last. The hub then
    // probes again and notices that the transcripts are gone.
    m_world.service().db().exec(
        QStringLiteral("INSERT INTO recording_trash (id, deletedUtcSec) VALUES ('rec-openday-0409', 0)"));
    load(*hub); // another list: probed again
    QVERIFY(TestEnv::waitFor([&] { return !hub->probing(); }));
    QVERIFY(!hub->hasTranscripts());
    QCOMPARE(hub->tab(), 0);
    // Without transcripts the tab cannot be chosen either: the call is ignored and the tab stays
    // at 0.
    hub->setTab(1);
    QCOMPARE(hub->tab(), 0);
    m_world.service().db().exec(QStringLiteral("DELETE FROM recording_trash"));
    ServiceRecordingsCloud::setTranscript(m_world.service(), QStringLiteral("rec-allstaff-0413"),
                                          QStringLiteral("Welcome back."));
}

// The table's order and groups: opened recently first under "Last 7 days", the rest under
// "Earlier"; oldest first turns both; the creator menu lists each creator once.
void TestRecHub::tableGroups()
{
    // Viewing times left by earlier tests would put other rows into the recent group.
    SettingsStore::shared().set(QStringLiteral("recordings.viewed"), std::nullopt);
    auto hub = loadedHub(RecWorld::kOwner);
    hub->noteViewed(QStringLiteral("rec-openday-0409"));
    // tableItems() takes the present time as an argument. Seen from 30 days ahead, a recording
    // viewed just now is outside the seven days, so no recent group comes first.
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(30);
    auto items = hub->tableItems(later);
    QCOMPARE(items.first().label, QStringLiteral("Earlier"));
    items = hub->tableItems(QDateTime::currentDateTimeUtc());
    QCOMPARE(items.first().row.id, QStringLiteral("rec-openday-0409"));
    QCOMPARE(items.first().label, QStringLiteral("Last 7 days"));
    hub->setSortAsc(true);
    items = hub->tableItems(QDateTime::currentDateTimeUtc());
    QCOMPARE(items.last().row.id, QStringLiteral("rec-openday-0409"));
    const QVariantList menu = hub->creatorEntries();
    QCOMPARE(menu.first().toMap().value("title").toString(), QStringLiteral("All creators"));
    QVERIFY(menu.first().toMap().value("checked").toBool());
    QVERIFY(menu.at(1).toMap().value("separator").toBool());
    // The menu holds "All creators", a separator and then one entry for each creator, so the first
    // real creator is at index 2.
    QCOMPARE(menu.size(), 2 + hub->creators().size());
    const QString key = menu.at(2).toMap().value("key").toString();
    hub->setCreator(key);
    QVERIFY(hub->creatorTip().startsWith(QStringLiteral("Showing recordings by ")));
    // An unknown key is accepted as a filter that matches nothing. The tip falls back to its
    // general text because there is no name to show.
    hub->setCreator(QStringLiteral("nobody"));
    QCOMPARE(hub->creatorTip(), QStringLiteral("Filter by creator"));
    QCOMPARE(hub->tableEmpty().first(), QStringLiteral("No recordings match this filter"));
    // The creator filter is still set here, so this shows that the message about the search goes
    // before the one about the filter.
    hub->setQuery(QStringLiteral("Zz"));
    QCOMPARE(hub->tableEmpty().first(), QStringLiteral("No results for \u201CZz\u201D"));
}

// Each change fires the signal of the property it changes, and not the signals of unrelated ones.
void TestRecHub::changeSignals_data()
{
    // Besides "set" and "call" there are four operations: "star" stars the physics recording,
    // "load" loads for the first time, "fail" loads with a fault in place and "clearError" clears
    // an error made beforehand.
    QTest::addColumn<QString>("op"); // "set" writes the property, "call" calls the named method
    QTest::addColumn<QByteArray>("prop");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("moves"); // whether the property's value changes
    // Properties that must stay silent. One that shares its notify signal with the tested property
    // cannot be listed, since it would fire along with it.
    QTest::addColumn<QByteArrayList>("quiet");
    const QVariant none;
    QTest::newRow("chip") << "set" << QByteArray("chip") << "" << QVariant(1) << true
                          << QByteArrayList{"query", "nav", "tab", "loaded", "trashLoaded", "rail"};
    QTest::newRow("query") << "set" << QByteArray("query") << "" << QVariant("staff") << true
                           << QByteArrayList{"chip", "creator", "sortAsc"};
    QTest::newRow("creator") << "set" << QByteArray("creator") << "" << QVariant("u-owner") << true
                             << QByteArrayList{"chip", "query"};
    QTest::newRow("sortAsc") << "set" << QByteArray("sortAsc") << "" << QVariant(true) << true
                             << QByteArrayList{"chip", "creator"};
    QTest::newRow("nav") << "set" << QByteArray("nav") << "" << QVariant(4) << true
                         << QByteArrayList{"rail", "tab", "chip", "focusSearch", "rev"};
    QTest::newRow("rail") << "set" << QByteArray("rail") << "" << QVariant(3) << true
                          << QByteArrayList{"nav", "tab", "rev"};
    QTest::newRow("tab") << "set" << QByteArray("tab") << "" << QVariant(2) << true
                         << QByteArrayList{"nav", "assetsTab", "rev"};
    QTest::newRow("assetsTab") << "set" << QByteArray("assetsTab") << "" << QVariant(1) << true
                               << QByteArrayList{"tab", "range"};
    QTest::newRow("range") << "set" << QByteArray("range") << "" << QVariant(1) << true
                           << QByteArrayList{"mineOnly", "assetsTab"};
    QTest::newRow("mineOnly") << "set" << QByteArray("mineOnly") << "" << QVariant(true) << true
                              << QByteArrayList{"range", "chip"};
    QTest::newRow("trOpen") << "set" << QByteArray("trOpen") << "" << QVariant("rec-staff-0412") << true
                            << QByteArrayList{"openId", "rev", "tab"};
    QTest::newRow("openId") << "set" << QByteArray("openId") << "" << QVariant("rec-staff-0412") << true
                            << QByteArrayList{"trOpen", "rev", "nav"};
    QTest::newRow("focusSearch by the Search entry") << "call" << QByteArray("focusSearch") << "pickNav" << QVariant(10)
                                                     << true << QByteArrayList{"nav", "tab", "rev"};
    // Entry 7 moves both nav and rail. The two rows test one each, and neither lists the other
    // property as quiet.
    QTest::newRow("nav by an entry") << "call" << QByteArray("nav") << "pickNav" << QVariant(7) << true
                                     << QByteArrayList{"focusSearch", "tab"};
    QTest::newRow("rail by an entry") << "call" << QByteArray("rail") << "pickNav" << QVariant(7) << true
                                      << QByteArrayList{"focusSearch", "tab"};
    QTest::newRow("rev by the open method") << "call" << QByteArray("rev") << "confirmOpenMethod" << QVariant(1) << true
                                            << QByteArrayList{"nav", "loaded", "openId", "chip"};
    QTest::newRow("rev by a star") << "star" << QByteArray("rev") << "" << none << true
                                   << QByteArrayList{"nav", "loaded", "chip", "tab"};
    // The signal has to fire so that views read the text again, although the property's value
    // stays the same; hence false for moves.
    QTest::newRow("rev by a transcript's text")
        << "call" << QByteArray("rev") << "ensureTranscriptOf" << QVariant("rec-physics-0412") << false
        << QByteArrayList{"nav", "loaded", "trOpen", "openId"};
    QTest::newRow("trashLoaded") << "call" << QByteArray("trashLoaded") << "openTrash" << none << true
                                 << QByteArrayList{"tab", "loaded", "chip"};
    QTest::newRow("loaded") << "load" << QByteArray("loaded") << "" << none << true
                            << QByteArrayList{"chip", "nav", "rail", "tab", "trashLoaded"};
    QTest::newRow("total") << "load" << QByteArray("total") << "" << none << true
                           << QByteArrayList{"chip", "nav", "rail"};
    QTest::newRow("error by a failed load")
        << "fail" << QByteArray("error") << "" << none << true << QByteArrayList{"chip", "nav", "tab"};
    QTest::newRow("error cleared") << "clearError" << QByteArray("error") << "" << none << true
                                   << QByteArrayList{"chip", "nav", "rev", "openId"};
}

void TestRecHub::changeSignals()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, prop);
    QFETCH(QString, method);
    QFETCH(QVariant, value);
    QFETCH(bool, moves);
    QFETCH(QByteArrayList, quiet);
    // The teacher's list comes from the path that failLoad puts its fault on.
    m_world.signIn(RecWorld::kTeacher);
    auto hub = makeHub();
    // Used at two points: as the tested operation for "fail", and as preparation for "clearError",
    // before the spies exist.
    auto failLoad = [&] {
        m_world.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/recordings/mine"),
                                      {500, R"({"message":"Recordings are resting."})", 0, 1});
        load(*hub);
        m_world.service().clearFaults();
    };
    // "load" and "fail" need a hub that has not loaded yet, so that the first load makes the
    // change. For the others the list and the probe are finished first, so their late signals do
    // not reach the spies.
    if (op != QStringLiteral("load") && op != QStringLiteral("fail")) {
        load(*hub);
        QVERIFY(TestEnv::waitFor([&] { return !hub->probing(); }));
    }
    if (op == QStringLiteral("clearError")) {
        failLoad();
        QVERIFY(!hub->error().isEmpty());
    }
    // Made after all preparation, so only signals of the operation under test are counted.
    NotifySpies spies(hub.get());
    // A misspelt property name would otherwise go unnoticed, and a quiet one would pass without
    // testing anything.
    QVERIFY2(spies.has(prop), prop.constData());
    for (const QByteArray &q : quiet) {
        QVERIFY2(spies.has(q), q.constData());
        QVERIFY2(spies.signalOf(q) != spies.signalOf(prop), q.constData()); // a quiet one shares no signal
    }
    const QVariant before = hub->property(prop);
    if (op == QStringLiteral("set")) {
        QVERIFY(hub->setProperty(prop, value));
    } else if (op == QStringLiteral("call")) {
        const QByteArray name = method.toUtf8();
        // invokeMethod() finds a method by its name and argument types, so the type of the row's
        // value decides between no argument, int and QString. If nothing fits it returns false.
        const bool called = !value.isValid() ? QMetaObject::invokeMethod(hub.get(), name)
                            : value.typeId() == QMetaType::Int
                                ? QMetaObject::invokeMethod(hub.get(), name, Q_ARG(int, value.toInt()))
                                : QMetaObject::invokeMethod(hub.get(), name, Q_ARG(QString, value.toString()));
        QVERIFY(called);
    } else if (op == QStringLiteral("star")) {
        hub->setStarred(QStringLiteral("rec-physics-0412"), true);
    } else if (op == QStringLiteral("load")) {
        load(*hub);
    } else if (op == QStringLiteral("fail")) {
        failLoad();
    } else if (op == QStringLiteral("clearError")) {
        hub->clearError();
    }
    // Retried for a while because some operations, such as opening the Trash or fetching a
    // transcript, finish only after an answer from the service.
    QTRY_VERIFY2(spies.fired(prop), spies.signalOf(prop).constData());
    QCOMPARE(hub->property(prop) != before, moves);
    // Checked after the expected signal has come, so the operation has had its effect by then.
    for (const QByteArray &q : quiet)
        QVERIFY2(!spies.fired(q), q.constData());
    // Lets outstanding requests end before the hub is destroyed and the next row uses the same
    // service.
    QVERIFY(settle(*hub));
    QVERIFY(TestEnv::waitFor([&] { return !hub->probing(); }));
}

// Changing the default open method needs a different method; the Search entry focuses search.
void TestRecHub::openMethodAndNav()
{
    // No list is loaded, because the open method and the navigation do not depend on one.
    auto hub = makeHub();
    // Method 0 is the current one after init(), so there is no change to describe and the text is
    // empty.
    QCOMPARE(hub->openMethodText(0), QString());
    QCOMPARE(hub->openMethodText(1), QStringLiteral("Recordings will open in your browser."));
    const int rev = hub->rev();
    hub->confirmOpenMethod(2);
    QCOMPARE(PgRecK::openMethod(SettingsStore::shared()), 2);
    // rev() goes up by one when the method really changes. Confirming method 2 a second time must
    // leave it alone.
    QCOMPARE(hub->rev(), rev + 1);
    hub->confirmOpenMethod(2);
    QCOMPARE(hub->rev(), rev + 1);
    const int focus = hub->focusSearch();
    hub->pickNav(10);
    hub->pickNav(10);
    // focusSearch() is a counter and not a flag, so picking Search twice moves it by two and the
    // second pick focuses the field again.
    QCOMPARE(hub->focusSearch(), focus + 2);
    // Search is not a page of its own: nav() stays where it was and only rail() marks entry 10.
    // Entry 7 is a page, so there nav() follows.
    QCOMPARE(hub->nav(), 0);
    QCOMPARE(hub->rail(), 10);
    hub->pickNav(7);
    QCOMPARE(hub->nav(), 7);
}

TANDRO_TEST_MAIN(TestRecHub)
#include "tst_rec_hub.moc"
