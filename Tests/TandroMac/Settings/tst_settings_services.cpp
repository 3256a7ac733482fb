/*
 * Exercises the logic behind the settings pages without a window: the autostart file on disk,
 * values read from and written to the shared SettingsStore, and plain functions that format or
 * parse text. The store lives for the whole run, so a value one test leaves behind is seen by the
 * next, and tests set or remove the keys they depend on. The autostart tests share one entry path,
 * and each takes away what it put there. Where a failure or a reset must be reported, a LogTail is
 * set up before the call and searched afterwards.
 */
#include "LogTail.h"
#include "SettingsAreas.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "StAcct.h"
#include "StGeneral.h"
#include "StLoginItem.h"
#include "StNotif.h"
#include "StNotifModel.h"
#include "StRecording.h"
#include "TdxLog.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <cmath>

// The pages' services: start at login as an autostart entry, the stored forms of the
// notification settings, the choices a stored value selects, and the free-space line.
class TestSettingsServices : public QObject
{
    Q_OBJECT

private slots:
    void autostartEntryWrittenAndRemoved()
    {
        const QString path = StLoginItem::entryPath();
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")) || path.startsWith(QDir::homePath()));
        QVERIFY(path.endsWith(QStringLiteral("/autostart/tandro.desktop")));
        StGeneral general(SettingsStore::shared(), ShHomeModel::shared(), nullptr);
        general.setAutoStart(true);
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(general.autoStart());
        // A desktop entry is made of groups and key=value lines, so the INI reader can parse it.
        // The reader is made after the switch is turned on, when the file exists.
        QSettings entry(path, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        // Looks for the path inside the value and not for equality, because the Exec line puts
        // quoting around the program.
        QVERIFY(entry.value(QStringLiteral("Exec")).toString().contains(QCoreApplication::applicationFilePath()));
        // Turning the switch off deletes the file, so no disabled entry remains.
        general.setAutoStart(false);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!general.autoStart());
    }

    // An entry turned off by the desktop counts as off.
    void autostartHiddenIsOff()
    {
        QVERIFY(StLoginItem::set(true));
        // Appending keeps the entry that was just written and puts the new line into its last
        // group.
        QFile file(StLoginItem::entryPath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
        file.close();
        // The file still exists here, so enabled() has to read its content and cannot go by its
        // presence.
        QVERIFY(!StLoginItem::enabled());
        QVERIFY(StLoginItem::set(false));
    }

    // A folder that cannot be written leaves the switch showing the real state, and says so.
    void autostartFailureShowsRealState()
    {
        const QString dir = QFileInfo(StLoginItem::entryPath()).absolutePath();
        // The folder must go first, because a plain file of the same name takes its place below.
        // With that file in the way the folder cannot be created, which holds even for a user whom
        // permissions would not stop.
        QDir(dir).removeRecursively();
        QFile blocker(dir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LogTail log;
        StGeneral general(SettingsStore::shared(), ShHomeModel::shared(), nullptr);
        general.setAutoStart(true);
        // The switch was asked to be on but reads off, since its state is taken from what really
        // happened and not from the request.
        QVERIFY(!general.autoStart());
        QVERIFY(log.lines().contains(QStringLiteral("general: could not change the auto-start value")));
        // Clears the way for later code that needs to create the folder.
        QFile::remove(dir);
    }

    // The program is put in double quotes, so a blank in the path does not split it into two
    // arguments.
    void execLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/tandro"
                               << "\"/usr/bin/tandro\"";
        QTest::newRow("blank") << "/opt/my apps/tandro"
                               << "\"/opt/my apps/tandro\"";
        // Two rules of the desktop entry format add up here. Quoting puts a backslash before the
        // dollar and the quote, and the escaping of string values doubles that backslash, so the
        // file holds two of them before each.
        QTest::newRow("dollar and quote") << "/a$b\"c"
                                          << "\"/a\\\\$b\\\\\"c\"";
        // A single percent sign starts a field code such as %u, which the launcher would replace;
        // doubled, it stands for itself.
        QTest::newRow("percent") << "/x%u"
                                 << "\"/x%%u\"";
    }

    void execLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(StLoginItem::execLine(program), exec);
    }

    // Pieces are trimmed and empty ones dropped, while order and repeats are kept: " exam
    // ,,homework, exam" gives three pieces.
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("commas and blanks") << " , ,," << QStringList{};
        QTest::newRow("trimmed, repeat kept") << " exam ,,homework, exam" << QStringList{"exam", "homework", "exam"};
    }

    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(StNotif::split(text, QStringLiteral(",")), pieces);
    }

    void keywordsStoredNormalised()
    {
        // Saving returns the text as stored, joined with a comma and a blank. Each call builds a
        // new StNotif, so the count that follows comes from the store and not from a member of the
        // object that saved.
        QCOMPARE(StNotif(SettingsStore::shared()).saveKeywords(QStringLiteral(" exam ,,homework, exam")),
                 QStringLiteral("exam, homework, exam"));
        // A repeated keyword counts again: exam, homework and exam make 3.
        QCOMPARE(StNotif(SettingsStore::shared()).keywordCount(), 3);
        QCOMPARE(StNotif(SettingsStore::shared()).saveKeywords(QStringLiteral(" , ")), QString());
        // toString gives an empty string for an empty value and for a missing one, so this accepts
        // either form.
        QCOMPARE(SettingsStore::shared().value(QStringLiteral("notifications.chatKeywords")).toString(), QString());
        QCOMPARE(StNotif(SettingsStore::shared()).keywordCount(), 0);
    }

    void exceptions()
    {
        // The text mixes good and bad entries. "=1" has no key, "1:c=0" has the value zero and
        // "1:d=x" has no number, so all three are dropped; "2:a" comes twice and the later 2 wins.
        SettingsStore::shared().set(QStringLiteral("notifications.chatExceptions"),
                                    QJsonValue(QStringLiteral("1:b=2;=1;1:c=0;2:a=1;1:d=x;2:a=2")));
        const QMap<QString, int> read = StNotif::exceptions(SettingsStore::shared());
        QCOMPARE(read, (QMap<QString, int>{{"1:b", 2}, {"2:a", 2}}));
        // Each change rewrites the whole text. A value of 0 removes "1:b", the entries dropped on
        // reading disappear from the store, and "0:z" comes first although it was added last, as
        // the keys are in order.
        StNotif::setException(SettingsStore::shared(), 0, QStringLiteral("z"), 1);
        StNotif::setException(SettingsStore::shared(), 1, QStringLiteral("b"), 0);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatExceptions"), {}),
                 QStringLiteral("0:z=1;2:a=2"));
        // Contacts are kept as a set of ids: u2 and u1 are added, then u2 is taken out, which
        // leaves u1 alone.
        StNotif::setContact(SettingsStore::shared(), QStringLiteral("u2"), true);
        StNotif::setContact(SettingsStore::shared(), QStringLiteral("u1"), true);
        StNotif::setContact(SettingsStore::shared(), QStringLiteral("u2"), false);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatContacts"), {}),
                 QStringLiteral("u1"));
    }

    void halfHours()
    {
        const QStringList hours = StNotif::halfHours();
        // Entry i stands for i times 30 minutes after midnight: 24 is 720 minutes, or noon, and 47
        // is 1410 minutes, or 11:30 PM. Midnight and noon are both written as 12, and other hours
        // have two digits.
        QCOMPARE(hours.size(), 48);
        QCOMPARE(hours.at(0), QStringLiteral("12:00 AM"));
        QCOMPARE(hours.at(1), QStringLiteral("12:30 AM"));
        QCOMPARE(hours.at(2), QStringLiteral("01:00 AM"));
        QCOMPARE(hours.at(24), QStringLiteral("12:00 PM"));
        QCOMPARE(hours.at(47), QStringLiteral("11:30 PM"));
    }

    // A stored value outside the offered choices (or of another type) selects the first or
    // the usual entry, and stays stored until the user picks.
    void storedValuesSelect_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored");
        // Tells the test which reader to ask: 0 mode, 1 theme, 2 skin tone, 3 away time, 4 lead
        // time, 5 start of do not disturb.
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("selected");
        QTest::newRow("mode sepia") << "general.colorMode" << QJsonValue("sepia") << 0 << 0;
        QTest::newRow("mode dark") << "general.colorMode" << QJsonValue("dark") << 0 << 1;
        QTest::newRow("mode of another type") << "general.colorMode" << QJsonValue(3) << 0 << 0;
        QTest::newRow("theme rose") << "general.theme" << QJsonValue("rose") << 1 << 3;
        // A tone outside the range falls back to 0 and is not moved to the nearest end: 9 gives 0,
        // not 5.
        QTest::newRow("tone 9") << "general.skinTone" << QJsonValue(9) << 2 << 0;
        QTest::newRow("tone -1") << "general.skinTone" << QJsonValue(-1) << 2 << 0;
        QTest::newRow("tone 5") << "general.skinTone" << QJsonValue(5) << 2 << 5;
        // Minutes that are not on offer select entry 3, and so does a number stored as text.
        QTest::newRow("away 17") << "general.awayMinutes" << QJsonValue(17) << 3 << 3;
        QTest::newRow("away as text") << "general.awayMinutes" << QJsonValue("30") << 3 << 3;
        QTest::newRow("away 45") << "general.awayMinutes" << QJsonValue(45) << 3 << 6;
        QTest::newRow("lead 7") << "notifications.upcomingMin" << QJsonValue(7) << 4 << 3;
        QTest::newRow("lead 0") << "notifications.upcomingMin" << QJsonValue(0) << 4 << 0;
        // This setting is limited to its range instead of falling back: 60 becomes 47, the last
        // half hour, and -3 becomes 0.
        QTest::newRow("dnd from 60") << "notifications.dndFrom" << QJsonValue(60) << 5 << 47;
        QTest::newRow("dnd from -3") << "notifications.dndFrom" << QJsonValue(-3) << 5 << 0;
    }

    void storedValuesSelect()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(int, which);
        QFETCH(int, selected);
        SettingsStore::shared().set(key, stored);
        // The chain matches the numbers in the "which" column, so a new reader needs a new number
        // in both places.
        const int got = which == 0   ? StGeneral::shared().modeIndex()
                        : which == 1 ? StGeneral::shared().themeIndex()
                        : which == 2 ? StGeneral::shared().toneIndex()
                        : which == 3 ? StGeneral::shared().awayIndex()
                        : which == 4 ? StNotif::leadIndex(int(SettingsStore::shared().intValue(key, 5)))
                                     : NotifySettingsArea(SettingsStore::shared()).dndFrom();
        QCOMPARE(got, selected);
        // Choosing an entry for an odd value must not write the correction back.
        QCOMPARE(SettingsStore::shared().value(key), stored);
        // Removes the key so that the next row and later tests start from the default.
        SettingsStore::shared().remove(key);
    }

    void maskedEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        // The first three characters before the at sign stay and the rest of that part becomes
        // three stars, however long it is. A part of three characters or fewer is shown whole.
        QTest::newRow("long name") << "maya.lee@x.test"
                                   << "may***@x.test";
        QTest::newRow("three before the at") << "ann@x.test"
                                             << "ann@x.test";
        QTest::newRow("no at sign") << "someone"
                                    << "someone";
        // The text is divided at the first at sign, so everything from there on is kept as it is.
        QTest::newRow("second at sign kept") << "abcd@x@y"
                                             << "abc***@x@y";
    }

    void maskedEmail()
    {
        QFETCH(QString, email);
        QFETCH(QString, shown);
        QCOMPARE(StAcct::masked(email), shown);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("two");
        QTest::newRow("two words") << "ann lee"
                                   << "AL";
        // Only the first two words count, so Ann Marie Lee gives AM and not AL.
        QTest::newRow("three words") << "Ann Marie Lee"
                                     << "AM";
        QTest::newRow("blanks") << "  "
                                << "";
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, two);
        QCOMPARE(StAcct::twoInitials(name), two);
    }

    void toneSuffix()
    {
        // Tone 0 means no modifier, and numbers outside 1 to 5 give none either.
        QCOMPARE(StGeneral::toneSuffix(0), QString());
        QCOMPARE(StGeneral::toneSuffix(6), QString());
        QCOMPARE(StGeneral::toneSuffix(-1), QString());
        // Compared as a code point because the modifier lies above U+FFFF and takes two QChars.
        // Tones 1 to 5 are U+1F3FB to U+1F3FF, so 3 is U+1F3FD.
        QCOMPARE(StGeneral::toneSuffix(3).toUcs4(), QList<uint>{0x1F3FD});
    }

    void resetNavigationBar()
    {
        SettingsStore::shared().set(QStringLiteral("general.navOrder"), QJsonValue(QStringLiteral("1,2")));
        LogTail log;
        StGeneral::shared().resetNavigationBar();
        // The reset removes the key and does not store a default order, so the value reads as
        // undefined.
        QVERIFY(SettingsStore::shared().value(QStringLiteral("general.navOrder")).isUndefined());
        QVERIFY(log.lines().contains(QStringLiteral("general: navigation bar reset to the default order")));
    }

    void spaceText_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        // The unit changes at exactly 1024 * 1024 * 1024 = 1073741824 bytes. From there on the
        // text has two decimals of a GB.
        QTest::newRow("one GB") << 1073741824.0 << "1.00 GB remaining";
        // Just under the limit the amount is still given in MB, and 1023.999999 rounds to 1024, so
        // the text never reads "1.00 GB" early.
        QTest::newRow("a byte less") << 1073741823.0 << "1024 MB remaining";
        QTest::newRow("500 MB") << 524288000.0 << "500 MB remaining";
        QTest::newRow("2.5 GB") << 2.5 * 1073741824.0 << "2.50 GB remaining";
        // An amount that is not a number gives an empty text and not a line with "nan" in it.
        QTest::newRow("not a number") << std::nan("") << "";
    }

    void spaceText()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(StRecording::spaceText(bytes), text);
    }

    // A stored folder that cannot be made falls back to Documents/Tandro; the default chosen
    // again is stored as empty.
    void recordingFolder()
    {
        StRecording recording(SettingsStore::shared(), &Workspace::shared, nullptr);
        SettingsStore::shared().remove(QStringLiteral("lrec.folder"));
        QCOMPARE(recording.folder(), StRecording::defaultFolder());
        QVERIFY(QFileInfo(StRecording::defaultFolder()).isDir());
        // A plain file stands where a parent folder would have to be, so "blocker/sub" cannot be
        // created.
        const QString blocker = QDir::homePath() + QStringLiteral("/blocker");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SettingsStore::shared().set(QStringLiteral("lrec.folder"), QJsonValue(blocker + QStringLiteral("/sub")));
        QCOMPARE(recording.folder(), StRecording::defaultFolder());
        const QString other = QDir::homePath() + QStringLiteral("/Recs");
        recording.choose(other);
        QCOMPARE(recording.folder(), other);
        // The added "/./" spells the same folder differently, so the choice has to be recognised
        // by its cleaned path. The key then holds an empty string, which is not the same as being
        // removed.
        recording.choose(StRecording::defaultFolder() + QStringLiteral("/./"));
        QCOMPARE(SettingsStore::shared().value(QStringLiteral("lrec.folder")), QJsonValue(QString()));
    }

    // The flyouts' lists from the service's answers: arrays or "items", archived and nameless
    // entries, and the user's own entry left out of the contacts.
    void notifLists()
    {
        // Only c1 and c4 survive: c2 is flagged as archived, c3 has an archive date and the last
        // entry has no id. c4 has no name and is shown as "Channel".
        const QByteArray channels = R"({"items":[{"id":"c1","name":"Maths"},{"id":"c2","archived":true},
            {"id":"c3","archivedAt":"2026-01-01T00:00:00Z"},{"id":"c4"},{"name":"No id"}]})";
        // This answer is a bare array, where the channels came under "items". An "archived" of
        // false keeps the entry, and a missing title becomes "Meeting chat".
        const QByteArray meetings = R"([{"id":"m1","title":"Physics 2B"},{"id":"m2","archived":false}])";
        const QList<StNotifGroup> groups = StNotifModel::groupsFrom(channels, meetings);
        QCOMPARE(groups,
                 (QList<StNotifGroup>{
                     {"c1", 1, "Maths"}, {"c4", 1, "Channel"}, {"m1", 2, "Physics 2B"}, {"m2", 2, "Meeting chat"}}));
        // One answer missing does not cost the other: the two meetings are still listed.
        QCOMPARE(StNotifModel::groupsFrom(std::nullopt, meetings).size(), 2);
        // Valid JSON whose elements are not objects gives an empty list, just as text that does
        // not parse does.
        QVERIFY(StNotifModel::items("[1,2]").isEmpty());
        QVERIFY(StNotifModel::items("not json").isEmpty());
        // A non-empty userId is preferred to id, so Ann is u1 and not x, while Di's empty one
        // falls back to u4. The user's own entry and the one with an empty name are left out.
        const QByteArray people = R"([{"userId":"u1","id":"x","name":"Ann"},{"id":"u2","name":"Bo"},
            {"id":"me","name":"Myself"},{"id":"u3","name":""},{"userId":"","id":"u4","name":"Di"}])";
        QCOMPARE(StNotifModel::contactsFrom(people, QStringLiteral("me")),
                 (QList<StNotifContact>{{"u1", "Ann"}, {"u2", "Bo"}, {"u4", "Di"}}));
    }
};

TANDRO_TEST_MAIN(TestSettingsServices)
#include "tst_settings_services.moc"
