/*
 * Drives RcFolders against real directories under the test home: a case writes settings and files,
 * calls the function and checks both the returned value and what is on disk. The cases share
 * SettingsStore, where lrec.folder holds the main root and lrec.extraRoots a list joined with '|',
 * and the user-dirs.dirs file; init() resets these before each test. Folders on disk are not
 * cleared between tests, so the cases that count names put the row's tag into their path.
 */
#include "RcFolders.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The recording folders on disk: where the root resolves to, which extra roots are listed,
// the names of new meeting folders and videos, the description file and the final rename.

namespace {

QString home()
{
    return QDir::homePath();
}

// Creates the file or replaces its content, but not its parent folder, which has to exist. A
// failing QVERIFY returns from this helper alone: the test is marked as failed while its caller
// runs on.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Writes the XDG file that names the user's folders, under XDG_CONFIG_HOME or, when that is unset,
// ~/.config. With an empty argument the file is left without an entry, which is how the rows
// expecting ~/Documents get their fallback.
void writeUserDirs(const QString &documents)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", home() + "/.config");
    QDir().mkpath(config);
    QFile f(config + "/user-dirs.dirs");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!documents.isEmpty())
        f.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
}

} // namespace

class TstRcFolders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again before each data row, so a folder
    // or list set by one row can't leak into the next.
    void init()
    {
        SettingsStore::shared().remove("lrec.folder");
        SettingsStore::shared().remove("lrec.extraRoots");
        writeUserDirs({});
    }

    void folder_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default documents") << ""
                                           << ""
                                           << "/Documents/Tandro";
        QTest::newRow("xdg documents") << ""
                                       << "$HOME/Dokumente"
                                       << "/Dokumente/Tandro";
        // The tilde stands for the home, the trailing slashes are cut, and a folder the user chose
        // gets no "Tandro" added, unlike the documents default.
        QTest::newRow("tilde and slashes") << "~/Rec//"
                                           << ""
                                           << "/Rec";
        QTest::newRow("tilde alone") << "~"
                                     << ""
                                     << "";
        QTest::newRow("absolute") << "$HOME/abs/rec"
                                  << ""
                                  << "/abs/rec";
        // "plain" is a regular file, so no folder can be made below it. The setting is then passed
        // over for the default, as the relative path in the next row is.
        QTest::newRow("below a file") << "$HOME/plain/sub"
                                      << ""
                                      << "/Documents/Tandro";
        QTest::newRow("relative") << "rel/dir"
                                  << ""
                                  << "/Documents/Tandro";
    }
    void folder()
    {
        QFETCH(QString, setting);
        QFETCH(QString, documents);
        QFETCH(QString, expected);
        touch(home() + "/plain");
        writeUserDirs(documents);
        // The placeholder is replaced in the setting alone. In the documents value it stays,
        // because user-dirs.dirs holds "$HOME/..." literally: "$HOME/Dokumente" must come back as
        // the home plus "/Dokumente/Tandro".
        SettingsStore::shared().setValue("lrec.folder", QString(setting).replace("$HOME", home()));
        const QString got = RcFolders::folder(SettingsStore::shared());
        QCOMPARE(got, home() + expected);
        // This case makes no target folder itself, so the path has to be usable as soon as
        // folder() returns it.
        QVERIFY(QFileInfo(got).isDir());
    }

    void roots()
    {
        const QString a = home() + "/rootA", b = home() + "/rootB";
        QDir().mkpath(a);
        QDir().mkpath(b);
        touch(home() + "/afile");
        SettingsStore::shared().setValue("lrec.folder", home() + "/Main");
        // Of these six entries two survive. The padded b is trimmed and kept, "gone" does not
        // exist, "afile" is no folder, the upper-case spelling of Main must not appear as a
        // further root, a is kept, and the second b is a repeat. The order is that of the setting,
        // with the main folder in front: Main, b, a.
        SettingsStore::shared().setValue(
            "lrec.extraRoots",
            QStringList{" " + b + "\t", home() + "/gone", home() + "/afile", home().toUpper() + "/MAIN/", a, b}.join(
                '|'));
        QCOMPARE(RcFolders::roots(SettingsStore::shared()), (QStringList{home() + "/Main", b, a}));
    }

    void rememberRoot()
    {
        // One more than the list holds. New roots go to the front, so after thirteen calls it runs
        // from /r13 down to /r2, and /r1, the oldest, has dropped out.
        for (int i = 1; i <= 13; ++i)
            RcFolders::rememberRoot(SettingsStore::shared(), QStringLiteral("/r%1").arg(i));
        QStringList list = SettingsStore::shared().stringValue("lrec.extraRoots", {}).split('|');
        QCOMPARE(list.size(), 12);
        QCOMPARE(list.first(), QStringLiteral("/r13"));
        QCOMPARE(list.last(), QStringLiteral("/r2"));
        // The same folder apart from the final slash: the old entry is taken out and the new
        // spelling goes to the front, so the list stays at twelve.
        RcFolders::rememberRoot(SettingsStore::shared(), "/r5/");
        list = SettingsStore::shared().stringValue("lrec.extraRoots", {}).split('|');
        QCOMPARE(list.size(), 12);
        QCOMPARE(list.first(), QStringLiteral("/r5/"));
        QCOMPARE(list.count("/r5"), 0);
        // '|' separates the stored entries, so a path containing it would come back as two. It is
        // not stored, and /r5/ stays first.
        RcFolders::rememberRoot(SettingsStore::shared(), "/a|b");
        QCOMPARE(SettingsStore::shared().stringValue("lrec.extraRoots", {}).split('|').first(), QStringLiteral("/r5/"));
    }

    void newMeetingFolder_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("part");
        // The colon and the slash are removed, not replaced: "Math: 7/8" becomes "Math 78". A
        // topic with nothing left after that falls back to a fixed name.
        QTest::newRow("cleaned") << "Math: 7/8"
                                 << "Math 78";
        QTest::newRow("dropped only") << "///"
                                      << "Tandro Meeting";
    }
    void newMeetingFolder()
    {
        QFETCH(QString, topic);
        QFETCH(QString, part);
        SettingsStore::shared().setValue("lrec.folder", home() + "/Meet-" + QTest::currentDataTag());
        // Three in a row within a second or two: each is a new folder, the later ones counted.
        QStringList made;
        for (int i = 0; i < 3; ++i) {
            const auto dir = RcFolders::newMeetingFolder(SettingsStore::shared(), topic);
            QVERIFY(dir);
            QVERIFY(QFileInfo(*dir).isDir());
            QVERIFY(!made.contains(*dir));
            made << *dir;
        }
        // Within one second the second and third get the counters 2 and 3.
        const QRegularExpression shape(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d) (.*)$"));
        // Counted per time stamp, because the three calls may straddle a second. Two folders
        // stamped 10.00.00 and one stamped 10.00.01 must be named part, "part (2)" and plain part
        // again.
        QMap<QString, int> perSecond;
        for (const QString &d : made) {
            const auto m = shape.match(QFileInfo(d).fileName());
            QVERIFY2(m.hasMatch(), qPrintable(d));
            const int nth = ++perSecond[m.captured(1)];
            QCOMPARE(m.captured(2), nth == 1 ? part : part + QStringLiteral(" (%1)").arg(nth));
        }
    }

    void counterRunsOut()
    {
        // Every counted name taken: no folder, never an existing one reused.
        const QString root = home() + "/Full";
        SettingsStore::shared().setValue("lrec.folder", root);
        const auto first = RcFolders::newMeetingFolder(SettingsStore::shared(), "Same");
        QVERIFY(first);
        const QString base = QFileInfo(*first).fileName();
        // A marker in the first folder; reading it back at the end shows that the refused call
        // left the existing recording alone.
        touch(*first + "/tandro_0.tdxrec", "keep");
        // The first folder has the plain name and the loop takes (2) to (999), which uses up the
        // 999 names available for that second.
        for (int n = 2; n <= 999; ++n)
            QVERIFY(QDir().mkdir(root + "/" + base + QStringLiteral(" (%1)").arg(n)));
        const auto again = RcFolders::newMeetingFolder(SettingsStore::shared(), "Same");
        if (again) // the clock moved to a new second: a fresh name is fine
            QVERIFY(QFileInfo(*again).fileName() != base && !QFileInfo(*again).fileName().startsWith(base + " ("));
        QFile keep(*first + "/tandro_0.tdxrec");
        QVERIFY(keep.open(QIODevice::ReadOnly));
        QCOMPARE(keep.readAll(), QByteArray("keep"));
    }

    void meetingInfo_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("started");
        // The start time comes from the folder's name, 09.05.07 turning into 09:05:07, while the
        // topic comes from the argument. The counter "(2)" in the name must not reach the file.
        QTest::newRow("from name") << "2025-03-04 09.05.07 Physics (2)"
                                   << "Physics\nLab"
                                   << ""
                                   << "2025-03-04 09:05:07";
        QTest::newRow("a topic with a colon") << "2025-03-04 09.05.07 Year 9 Physics Forces"
                                              << "Year 9 Physics: Forces"
                                              << "4817302956"
                                              << "2025-03-04 09:05:07";
        QTest::newRow("unparsed") << "misc"
                                  << ""
                                  << "42"
                                  << "";
    }
    void meetingInfo()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, topic);
        QFETCH(QString, id);
        QFETCH(QString, started);
        const QString dir = home() + "/" + folderName;
        QDir().mkpath(dir);
        // An earlier description must be replaced as a whole, not added to.
        touch(dir + "/recording.txt", "old");
        QVERIFY(RcFolders::writeMeetingInfo(dir, topic, id));
        QFile f(dir + "/recording.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file opens with the UTF-8 byte order mark, three bytes that are cut off before
        // decoding. Splitting at CRLF must give five parts: the four lines checked below and what
        // follows the last line break.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
        QCOMPARE(lines.size(), 5);
        // A line break in the topic becomes a space, or it would push the later lines down. An
        // empty topic is written as "-" and must read back as empty, not as a dash.
        QCOMPARE(lines[0], "Topic: " + (topic.isEmpty() ? "-" : QString(topic).replace('\n', ' ')));
        QCOMPARE(lines[1], "Meeting ID: " + (id.isEmpty() ? "-" : id));
        // An empty expectation marks a folder name without a time stamp, here "misc"; the line
        // then has to carry today's date. The hour test allows for midnight passing between the
        // write and this check.
        if (!started.isEmpty())
            QCOMPARE(lines[2], "Recording started: " + started + " (this computer's time)");
        else
            QVERIFY(lines[2].contains(QDate::currentDate().toString("yyyy-MM-dd")) || QTime::currentTime().hour() == 0);
        QCOMPARE(lines[3], QStringLiteral("Recorded with: Tandro for Linux - Record on this computer"));
        // Read back whole, colons and all, where the folder's name could not keep them.
        QCOMPARE(RcFolders::meetingTopic(dir), QString(topic).replace('\n', ' ').trimmed());
        // The description is not a reason to create a folder: writing into a missing one fails,
        // and reading from it gives an empty topic.
        QVERIFY(!RcFolders::writeMeetingInfo(home() + "/no/such/dir", topic, id));
        QCOMPARE(RcFolders::meetingTopic(home() + "/no/such/dir"), QString());
    }

    void nextVideo_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        // The lowest free number wins, not the one after the highest. 1, 2 and 4 are taken, the 2
        // in capitals included, so the answer is 3 and not 5.
        QTest::newRow("gap") << QStringList{"video1.mp4", "VIDEO2.MP4", "video4.mp4"} << "video3.mp4";
        QTest::newRow("empty") << QStringList{} << "video1.mp4";
        QTest::newRow("zero ignored") << QStringList{"video0.mp4", "audio_only.m4a"} << "video1.mp4";
        // A marker that makes nextVideo() skip creating the folder, so a missing one is tested
        // apart from an empty one.
        QTest::newRow("missing folder") << QStringList{"<none>"} << "video1.mp4";
    }
    void nextVideo()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        const QString dir = home() + "/vid-" + QTest::currentDataTag();
        if (files != QStringList{"<none>"}) {
            QDir().mkpath(dir);
            for (const QString &f : files)
                touch(dir + "/" + f);
        }
        QCOMPARE(RcFolders::nextVideoName(dir), expected);
    }

    void adoptAndRemove()
    {
        const QString dir = home() + "/adopt";
        QDir().mkpath(dir);
        // Both names exist on purpose: the file that was being written takes over the recording's
        // name, and its bytes replace the older ones.
        touch(dir + "/tandro_0.tdxrec", "old");
        touch(dir + "/tandro_0.mp4", "new");
        QCOMPARE(RcFolders::adoptWritingFile(dir + "/tandro_0.mp4"), dir + "/tandro_0.tdxrec");
        QFile f(dir + "/tandro_0.tdxrec");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        // With nothing to rename, the path comes back as it was given.
        QCOMPARE(RcFolders::adoptWritingFile(dir + "/missing.mp4"), dir + "/missing.mp4");

        touch(dir + "/recording.txt");
        // The recording is still inside, so the folder has to stay, yet the description goes. Once
        // the recording is removed below, a folder holding just its description counts as empty
        // and is deleted.
        RcFolders::removeEmptyMeetingFolder(dir);
        QVERIFY(QFileInfo(dir).isDir());
        QVERIFY(!QFile::exists(dir + "/recording.txt"));
        QVERIFY(QFile::remove(dir + "/tandro_0.tdxrec"));
        touch(dir + "/recording.txt");
        RcFolders::removeEmptyMeetingFolder(dir);
        QVERIFY(!QFileInfo::exists(dir));
    }

    void initials()
    {
        // Lower-case names give capitals, a part in brackets adds no letter, and an empty name
        // gives "?" so there is still something to draw.
        QCOMPARE(RcFolders::initials("ada lovelace"), QStringLiteral("AL"));
        QCOMPARE(RcFolders::initials("Ada (host)"), QStringLiteral("A"));
        QCOMPARE(RcFolders::initials(""), QStringLiteral("?"));
    }
};

TANDRO_TEST_MAIN_CORE(TstRcFolders)
#include "tst_rc_folders.moc"
