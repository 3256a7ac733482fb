/*
 * Builds home models through HomeWorld and checks what they read from and write to two JSON files,
 * the shared SettingsStore and the folder of the clock's picture. These stores outlive a single
 * test, so init() empties them before it builds m_home, which takes up stored values while it is
 * being built. A test that needs other stored values writes them first and then asks m_world for a
 * second model. Opening pages and copying go to fakes that record the calls, and m_world counts
 * the model's callbacks and supplies the image the user would choose.
 */
#include "Api.h"
#include "AppState.h"
#include "fake/FakePasteboard.h"
#include "fake/FakeWorkspace.h"
#include "HomeWorld.h"
#include "LogTail.h"
#include "Pasteboard.h"
#include "SettingsStore.h"
#include "ShClockBg.h"
#include "ShHomeModel.h"
#include "ShHomePrefs.h"
#include "SolidPicture.h"
#include "TdxPaths.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString homeFile()
{
    return TdxPaths::appFile(ShHomePrefs::kHomeFile);
}

QString devicesFile()
{
    return TdxPaths::appFile(ShHomePrefs::kDevicesFile);
}

// A failed open is reported as a test failure, but QVERIFY returns from this helper alone, so the
// calling test still runs its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile does not create missing folders, so the path is made first. The file is flushed and
    // closed when f goes out of scope, which lets the caller build a model on the complete bytes
    // straight after the call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QJsonObject readObject(const QString &path)
{
    return ShHomePrefs::read(path);
}

// Hidden files and subfolders are listed too, so anything left behind shows up in a comparison,
// and sorting by name keeps the order stable. A folder that does not exist gives an empty list,
// the same as an empty one.
QStringList pictureFolder()
{
    return QDir(ShClockBg::dir(false)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The home model's stored preferences, its sign-in and sign-out, and its small services: help,
// notes, copying, the docked agenda and the clock's picture.
class TestHomePrefs : public QObject
{
    Q_OBJECT

    HomeWorld m_world;
    // Rebuilt for each test. cleanup() releases it before the next init() clears the stores and
    // replaces m_world, so no model from an earlier test is alive while that happens.
    std::unique_ptr<ShHomeModel> m_home;
    // Both fakes are installed once for the whole run and init() does not reset them. What earlier
    // tests recorded may still be there, so the checks look at the last entry and not at a count.
    FakePasteboard *m_pasteboard = nullptr;
    FakeWorkspace *m_workspace = nullptr;

private slots:
    void initTestCase()
    {
        // A local address where no service is expected: requests the model makes on its own fail
        // there instead of reaching a real server.
        Api::setBase(QStringLiteral("http://127.0.0.1:9/v1"));
        m_pasteboard = TestEnv::installFake<FakePasteboard>();
        m_workspace = TestEnv::installFake<FakeWorkspace>();
    }

    void init()
    {
        // Everything stored is cleared before model() is called at the end; a file left by the
        // previous test would otherwise decide how m_home starts.
        clearHomeSettings();
        QFile::remove(homeFile());
        QFile::remove(devicesFile());
        ShClockBg::clear();
        AppState::shared().setUser(std::nullopt);
        AppState::shared().setToken(std::nullopt);
        // A fresh world sets its counters and chosenImage back. signIn() relies on this when it
        // expects exactly one start and one reset of the meetings.
        m_world = HomeWorld();
        m_home = m_world.model();
    }

    void cleanup() { m_home.reset(); }

    // Each row gives the raw bytes of the file and what the model must show for them. A key that
    // is missing or has the wrong type falls back on its own, to 0 or false, and nothing is
    // converted between types: the string "2" gives presence 0, and the number 1 is not taken as
    // true.
    void homeFileRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("presence");
        QTest::addColumn<bool>("notesSeen");
        QTest::addColumn<bool>("docked");
        QTest::newRow("all three") << QByteArray(R"({"presence":2,"notesSeen":true,"agendaDocked":true})") << 2 << true
                                   << true;
        QTest::newRow("a fraction counts by its integer part")
            << QByteArray(R"({"presence":1.9})") << 1 << false << false;
        QTest::newRow("wrong types count as missing")
            << QByteArray(R"({"presence":"2","notesSeen":1,"agendaDocked":"yes"})") << 0 << false << false;
        // Valid JSON, but far outside the range of an int. It falls back to 0 and is not clamped
        // to the largest int.
        QTest::newRow("a huge number") << QByteArray(R"({"presence":1e300})") << 0 << false << false;
        QTest::newRow("not an object") << QByteArray("[2,true]") << 0 << false << false;
        QTest::newRow("not JSON") << QByteArray("presence=2") << 0 << false << false;
    }

    void homeFileRead()
    {
        QFETCH(QByteArray, file);
        writeFile(homeFile(), file);
        // m_home was built in init(), before this file existed, so the file has to be read by a
        // new model.
        auto home = m_world.model();
        QTEST(home->presence(), "presence");
        QTEST(home->notesSeen(), "notesSeen");
        QTEST(home->agendaDocked(), "docked");
    }

    // Other parts of the app keep their keys in home.json.
    void homeFileKeepsOtherKeys()
    {
        writeFile(homeFile(), R"({"theme":"dusk","presence":0,"zoom":{"chat":1.2}})");
        auto home = m_world.model();
        // Each of these two calls saves the file. A save has to read what is there and replace the
        // model's own keys; writing a new object would lose theme and zoom.
        home->setPresence(2, 0);
        home->toggleCalendar();
        const QJsonObject stored = readObject(homeFile());
        QCOMPARE(stored.value("theme").toString(), QStringLiteral("dusk"));
        QCOMPARE(stored.value("zoom").toObject().value("chat").toDouble(), 1.2);
        QCOMPARE(stored.value("presence").toInt(), 2);
        QCOMPARE(stored.value("agendaDocked").toBool(), true);
        // The fallback is true on purpose: a missing key would give true, so this passes only if
        // false was really written.
        QCOMPARE(stored.value("notesSeen").toBool(true), false);
    }

    // The first model copies the values of the devices file into the settings store and sets the
    // marker shell.devicesMoved. A model that finds the marker set takes its values from the store
    // and ignores the file.
    void devicesMovedOnce()
    {
        writeFile(devicesFile(),
                  R"({"startWithVideo":true,"usePmi":false,"recentIds":["123-456-7890",5,"9876543210"],"mic":"usb"})");
        // Building m_home in init() already leaves the marker set, even without a file, so it must
        // be removed here or the move would not take place.
        SettingsStore::shared().set("shell.devicesMoved", std::nullopt); // a fresh installation
        auto home = m_world.model();
        QVERIFY(home->startWithVideo());
        QVERIFY(!home->usePmi());
        // The 5 is dropped because it is not a string. The store keeps the remaining entries as
        // they were written, joined by a comma, while the model shows them without dashes:
        // 123-456-7890 becomes 1234567890.
        QCOMPARE(home->recentIds(), (QStringList{"1234567890", "9876543210"}));
        QCOMPARE(SettingsStore::shared().stringValue("recentIds", QString()),
                 QStringLiteral("123-456-7890,9876543210"));
        QVERIFY(SettingsStore::shared().boolValue("shell.devicesMoved", false));

        // A later file is never moved again.
        writeFile(devicesFile(), R"({"startWithVideo":false,"usePmi":true,"recentIds":["1111111111"]})");
        auto again = m_world.model();
        QVERIFY(again->startWithVideo());
        QCOMPARE(again->recentIds(), (QStringList{"1234567890", "9876543210"}));
    }

    // Finding no file also counts as moved. The model starts with its defaults, video off and the
    // personal room on, and a file that turns up later has no effect.
    void devicesMissing()
    {
        SettingsStore::shared().set("shell.devicesMoved", std::nullopt);
        auto home = m_world.model();
        QVERIFY(SettingsStore::shared().boolValue("shell.devicesMoved", false));
        QVERIFY(!home->startWithVideo());
        QVERIFY(home->usePmi());
        writeFile(devicesFile(), R"({"startWithVideo":true})");
        QVERIFY(!m_world.model()->startWithVideo());
    }

    void devicePrefsSaved()
    {
        writeFile(devicesFile(), R"({"camera":"front","startWithVideo":false})");
        // The store announces a write on a later turn: earlier writes' announcements come first.
        QCoreApplication::sendPostedEvents(&SettingsStore::shared(), QEvent::MetaCall);
        QSignalSpy changes(&SettingsStore::shared(), &SettingsStore::changed);
        // The model still holds the values it was built with, so this save must find nothing to
        // write to the store, although the file exists.
        m_home->saveDevicePrefs();
        QCoreApplication::sendPostedEvents(&SettingsStore::shared(), QEvent::MetaCall);
        QCOMPARE(changes.count(), 0); // nothing changed, nothing written

        m_home->setStartWithVideo(true);
        m_home->setUsePmi(false);
        m_home->joinMeeting(QStringLiteral("1234567890"), QString());
        // In these two checks the fallback is the opposite of the expected value, so a key that
        // was not written fails them.
        QCOMPARE(SettingsStore::shared().boolValue("startWithVideo", false), true);
        QCOMPARE(SettingsStore::shared().boolValue("usePmi", true), false);
        // The option goes to the devices file as well as to the store, and the camera key, which
        // the model did not set, has to survive that write.
        QCOMPARE(readObject(devicesFile()).value("startWithVideo").toBool(), true);
        QCOMPARE(readObject(devicesFile()).value("camera").toString(), QStringLiteral("front"));

        m_home->clearRecentIds();
        // Clearing removes the key itself; an empty string stored in its place would not be
        // undefined.
        QVERIFY(SettingsStore::shared().value("recentIds").isUndefined());
    }

    // The settings page turns the option on without calling the model.
    void startWithVideoFromSettings()
    {
        SettingsStore::shared().set("startWithVideo", QJsonValue(true));
        // The store announces the change on a later turn of the event loop, so the model cannot
        // know it yet when set() returns. The file is awaited separately, because it is the model
        // that writes it once it has heard of the change.
        QVERIFY(TestEnv::waitFor([this] { return m_home->startWithVideo(); }));
        QVERIFY(TestEnv::waitFor([] { return readObject(devicesFile()).value("startWithVideo").toBool(); }));
    }

    // The rows fix which field wins. The brand name goes before the name, an empty string counts
    // as missing, and a value of the wrong type counts as missing too: the id 17 gives an empty
    // id, not "17".
    void signIn_data()
    {
        QTest::addColumn<QJsonObject>("me");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("orgName");
        QTest::addColumn<QString>("orgRole");
        QTest::addColumn<QString>("orgId");
        const QJsonObject org{
            {"id", "org-1"}, {"name", "Northfield Academy"}, {"brandName", "Northfield"}, {"role", "TEACHER"}};
        QTest::newRow("brand name") << QJsonObject{{"name", "Daniel"}, {"email", "d@n.test"}, {"activeOrg", org}}
                                    << "Daniel"
                                    << "Northfield"
                                    << "TEACHER"
                                    << "org-1";
        QJsonObject plain = org;
        plain.insert("brandName", "");
        QTest::newRow("empty brand name: the name") << QJsonObject{{"name", "Daniel"}, {"activeOrg", plain}} << "Daniel"
                                                    << "Northfield Academy"
                                                    << "TEACHER"
                                                    << "org-1";
        QJsonObject numbered = org;
        numbered.insert("id", 17);
        QTest::newRow("a number id is no id") << QJsonObject{{"name", "Daniel"}, {"activeOrg", numbered}} << "Daniel"
                                              << "Northfield"
                                              << "TEACHER"
                                              << "";
        QTest::newRow("no name: the e-mail") << QJsonObject{{"name", ""}, {"email", "d@n.test"}} << "d@n.test"
                                             << ""
                                             << ""
                                             << "";
        // With activeOrg a string there is no object to read from, so name, role and id of the
        // organisation all stay empty, and the sign-in itself still succeeds.
        QTest::newRow("malformed organisation")
            << QJsonObject{{"name", 5}, {"email", "d@n.test"}, {"activeOrg", "Northfield"}} << "d@n.test"
            << ""
            << ""
            << "";
    }

    void signIn()
    {
        QFETCH(QJsonObject, me);
        // Leftovers of an earlier session. Rows without a usable id expect an empty one, so
        // sign-in has to overwrite the old value even when it has nothing to put there.
        AppState::shared().setOrgId(QStringLiteral("stale"));
        m_home->navTo(ShHomeModel::kTasks);
        m_home->setHint(QStringLiteral("old"), ShSeverity::Warning);
        m_home->setActOpen(true);
        m_home->onSignedIn(me);
        QTEST(m_home->meName(), "name");
        QTEST(m_home->meOrgName(), "orgName");
        QTEST(m_home->meOrgRole(), "orgRole");
        QTEST(AppState::shared().orgId(), "orgId");
        QTEST(AppState::shared().orgName(), "orgName");
        QCOMPARE(m_home->page(), 0);
        // The history is cut back to the start page as well, so the tasks page visited before is
        // no longer in it.
        QCOMPARE(m_home->navHist(), QList<int>{0});
        QCOMPARE(m_home->hintText(), QString());
        QVERIFY(!m_home->actOpen());
        QCOMPARE(m_world.started, 1);
        QCOMPARE(m_world.meetingsResets, 1);
    }

    // Preferences outlive the session; the user's own state does not.
    void signOutAndIn()
    {
        m_home->onSignedIn(QJsonObject{{"name", "Ann"}, {"activeOrg", QJsonObject{{"role", "OWNER"}}}});
        m_home->setPresence(2, 0);
        m_home->openNotes();
        m_home->toggleCalendar();
        m_home->openJoin(QString(), QString());
        m_home->setSearchText(QStringLiteral("lab"));
        m_home->onSignedOut();
        QCOMPARE(m_home->meName(), QString());
        QCOMPARE(m_home->meOrgRole(), QString());
        QVERIFY(!m_home->joinOpen());
        QCOMPARE(m_home->searchText(), QString());
        QCOMPARE(AppState::shared().orgRole(), QString());
        QCOMPARE(m_world.stopped, 1);
        QCOMPARE(m_home->presence(), 2);

        // The file changes while nobody is signed in. The values checked below differ from those
        // the model held, 2 and docked, which shows that sign-in reads the file again.
        writeFile(homeFile(), R"({"presence":1,"notesSeen":true,"agendaDocked":false})");
        m_home->onSignedIn(QJsonObject{{"name", "Ann"}});
        QCOMPARE(m_home->presence(), 1);
        QVERIFY(m_home->notesSeen());
        QVERIFY(!m_home->agendaDocked());
    }

    // The argument picks the panel: true is the one of the sign-in page, false the one of the home
    // page. Each has its own settings key and its own default.
    void help()
    {
        const LogTail log;
        QSignalSpy docked(m_home.get(), &ShHomeModel::helpDockedChanged);
        QVERIFY(m_home->signInHelpDocked()); // docked by default when signed out
        QVERIFY(!m_home->homeHelpDocked());
        m_home->toggleHelp(true);
        QCOMPARE(SettingsStore::shared().boolValue("signin.assistant", true), false);
        QVERIFY(!m_home->signInHelpDocked());
        QCOMPARE(docked.count(), 1);
        // The tick counts requests to put the focus into the panel. Closing leaves it at 0,
        // docking makes it 1, and showHelp() on a docked panel still raises it to 2.
        QCOMPARE(m_home->helpFocusTick(), 0);
        m_home->toggleHelp(true);
        QVERIFY(m_home->signInHelpDocked());
        QCOMPARE(m_home->helpFocusTick(), 1);
        m_home->showHelp(true); // already docked: no change, no line
        // Three signals for two changes of state: the signal does not prove that the docked value
        // differs from before.
        QCOMPARE(docked.count(), 3);
        QCOMPARE(m_home->helpFocusTick(), 2);
        m_home->showHelp(false); // signed in, closed by default
        QVERIFY(SettingsStore::shared().boolValue("home.assistant", false));
        QVERIFY(m_home->homeHelpDocked());
        // The third line comes from showHelp(false); the home panel logs the same words as the
        // sign-in panel.
        QCOMPARE(log.lines(),
                 (QStringList{"signin2: assistant closed", "signin2: assistant docked", "signin2: assistant docked"}));
    }

    void notesAndCopy()
    {
        m_home->openNotes();
        QVERIFY(m_workspace->opened.constLast().toString().endsWith(QLatin1String("/notes")));
        QVERIFY(m_home->notesSeen());
        QVERIFY(readObject(homeFile()).value("notesSeen").toBool());

        // The line break inside is a carriage return and a line feed, and both must reach the
        // pasteboard unchanged.
        m_home->copy(QStringLiteral("Join Tandro meeting\r\nhttps://x/j/1"), QStringLiteral("Invitation copied."));
        QCOMPARE(m_pasteboard->copied.constLast(), QStringLiteral("Join Tandro meeting\r\nhttps://x/j/1"));
        QCOMPARE(m_home->hintText(), QStringLiteral("Invitation copied."));
        QCOMPARE(m_home->hintSeverity(), int(ShSeverity::Informational));
    }

    void calendar()
    {
        m_home->toggleCalendar();
        QVERIFY(m_home->agendaDocked());
        m_home->toggleCalendar();
        QVERIFY(!m_home->agendaDocked());
        // After two toggles the agenda is undocked again, so the third call has to do two things:
        // close what setActOpen() opened and dock the agenda.
        m_home->setActOpen(true);
        m_home->toggleCalendar();
        QVERIFY(!m_home->actOpen());
        QVERIFY(m_home->agendaDocked());
        QVERIFY(readObject(homeFile()).value("agendaDocked").toBool());
    }

    // Each step starts from the folder the previous one left. The folder holds at most one
    // picture: a new choice replaces the old file, whose name is different, and a refused or
    // cancelled choice leaves it alone.
    void clockPicture()
    {
        QTemporaryDir elsewhere;
        const QString first = SolidPicture::write(elsewhere.filePath("lake.png"), QSize(8, 8), Qt::blue);
        const QString second = SolidPicture::write(elsewhere.filePath("hills.png"), QSize(8, 8), Qt::green);
        writeFile(QDir(elsewhere.path()).filePath("broken.png"), "not a picture");

        m_world.chosenImage = first;
        m_home->pickClockBg();
        QCOMPARE(pictureFolder(), QStringList{"lake.png"});
        QVERIFY(m_home->hasClockBg());

        m_world.chosenImage = second;
        m_home->pickClockBg();
        QCOMPARE(pictureFolder(), QStringList{"hills.png"});
        QCOMPARE(m_home->clockBgSource(), QUrl::fromLocalFile(ShClockBg::dir(false) + "/hills.png"));

        // Source and target are the same file here. Emptying the folder before copying would
        // destroy the picture that was just chosen.
        m_world.chosenImage = ShClockBg::dir(false) + "/hills.png"; // the stored one itself
        m_home->pickClockBg();
        QCOMPARE(pictureFolder(), QStringList{"hills.png"});

        // The file has a picture's name but cannot be decoded. That has to be found out before the
        // stored picture is removed.
        m_world.chosenImage = QDir(elsewhere.path()).filePath("broken.png");
        m_home->pickClockBg();
        QCOMPARE(pictureFolder(), QStringList{"hills.png"});
        QVERIFY(m_home->hasClockBg());

        m_world.chosenImage.clear(); // cancelled
        m_home->pickClockBg();
        QVERIFY(m_home->hasClockBg());

        auto next = m_world.model();
        // A new model gets the picture from the folder through this call. The green pixel shows
        // that it is the second picture that was kept.
        next->loadClockBg();
        QCOMPARE(next->clockBg().pixelColor(0, 0), QColor(Qt::green).toRgb());

        m_home->removeClockBg();
        QVERIFY(pictureFolder().isEmpty());
        QVERIFY(!m_home->hasClockBg());
    }

    // Neither a hidden file nor one that cannot be decoded counts as a picture. Both are in the
    // folder at the end, and clear() has to remove the hidden one as well, which pictureFolder()
    // would list.
    void hiddenFileIsNoPicture()
    {
        writeFile(ShClockBg::dir(true) + "/.DS_Store", "x");
        m_home->loadClockBg();
        QVERIFY(!m_home->hasClockBg());
        writeFile(ShClockBg::dir(true) + "/notes.txt", "unreadable as an image");
        m_home->loadClockBg();
        QVERIFY(!m_home->hasClockBg());
        ShClockBg::clear();
        QVERIFY(pictureFolder().isEmpty());
    }
};

TANDRO_TEST_MAIN(TestHomePrefs)
#include "tst_home_prefs.moc"
