// A local recording opened with the app (a ".tdxrec" handed over by the system) goes through
// the app's own wiring into the conversion window, which converts it or tells why not.
#include "NotifySpies.h"
#include "QmlWarnings.h"
#include "RcConvertModel.h"
#include "RcConvertWindow.h"
#include "RcDiscover.h"
#include "RcLibrary.h"
#include "RcSampleRecording.h"
#include "RcWriter.h"
#include "ShAppDelegate.h"
#include "ShAppWiring.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "Workspace.h"
#include "fake/FakeWorkspace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <vector>

namespace {

// Reads the whole file and returns its SHA-256. A file that cannot be opened gives an empty array,
// which equals no real digest, as even an empty file has one of 32 bytes.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

} // namespace

// The tests share one fake workspace, the shared library and settings, and one isolated home, so
// each works in a folder of its own there. Those that open a window wait until no model is open
// before they end, because the next one takes openModels().first() as its own.
class TstAppConvert : public QObject
{
    Q_OBJECT

    FakeWorkspace *m_workspace = nullptr;

private slots:
    void initTestCase()
    {
        // The fake keeps the URLs it is asked to open, which the tests read back through
        // m_workspace. It is put in place before the app's wiring.
        m_workspace = TestEnv::installFake<FakeWorkspace>();
        ShAppWiring::install();
    }

    // Follows one recording from the open request to its finished files. The window closes by
    // itself on success, so an empty list of open models marks the end of the conversion.
    void convertsOpenedRecording()
    {
        const QString dir = QDir::homePath() + "/2026-03-04 09.05.07 Waves";
        const QString rec = rcSampleRecording(dir);
        QVERIFY(!rec.isEmpty());
        // Attached before the recording is opened, so that the signal cannot be missed.
        QSignalSpy finished(&RcLibrary::shared(), &RcLibrary::converted);
        QmlWarnings::install();
        ShAppDelegate delegate;
        delegate.openUrls({QUrl::fromLocalFile(rec)});
        QVERIFY(TestEnv::waitFor([] { return !RcConvertWindow::openModels().isEmpty(); }));
        // The same file again while it converts opens nothing more.
        RcConvertWindow::show({rec.toUpper(), rec, QString()}, false, RcLibrary::shared(), SettingsStore::shared());
        // The second request named the file in upper case, as it is, and as an empty path; none of
        // the three may add a window.
        QCOMPARE(RcConvertWindow::openModels().size(), 1);
        QVERIFY(TestEnv::waitFor([] { return RcConvertWindow::openModels().isEmpty(); }, 30000));
        QmlWarnings::uninstall();
        // The offscreen platform cannot raise a window; that is the platform's line, not the view's.
        QStringList warnings = QmlWarnings::collected();
        warnings.removeIf([](const QString &w) { return w.contains(QLatin1String("does not support raise()")); });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(finished.size(), 1);
        // The signal carries the video path, the audio path and the title, here "Waves" from the
        // folder "2026-03-04 09.05.07 Waves".
        QCOMPARE(finished.constFirst(), (QVariantList{dir + "/video1.mp4", dir + "/audio_only.m4a", "Waves"}));
        // The source recording is gone once the conversion has succeeded, unlike in the refused
        // case, where it must stay.
        QVERIFY(!QFile::exists(rec));
        QVERIFY(rcDiscover(dir + "/video1.mp4").ok);
        QVERIFY(!m_workspace->opened.isEmpty());
        QCOMPARE(m_workspace->opened.last(), QUrl::fromLocalFile(dir));
        QVERIFY(RcConvertWindow::converting().isEmpty());
    }

    // The name has the right ending but the content is plain text, so the file gets as far as the
    // window and is refused there. The window then stays open with the reason until the user acts.
    void refusesNotMp4()
    {
        const QString dir = QDir::homePath() + "/notes";
        QDir().mkpath(dir);
        const QString rec = dir + "/tandro_0.tdxrec";
        QFile f(rec);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("these are notes, not a movie");
        f.close();
        // Taken before the attempt, so that the later comparison shows the kept file is unchanged
        // byte for byte.
        const QByteArray before = digest(rec);
        ShAppDelegate delegate;
        delegate.openUrls({QUrl::fromLocalFile(rec)});
        QVERIFY(TestEnv::waitFor([] {
            const auto open = RcConvertWindow::openModels();
            return !open.isEmpty() && open.first()->state() == 1;
        }));
        RcConvertModel *m = RcConvertWindow::openModels().first();
        QCOMPARE(m->head(), QStringLiteral("The recording was not converted"));
        QCOMPARE(m->message(), "The recording could not be converted (The recording file can't be read (0x00000000)). "
                               "The file is kept in " +
                                   dir + " - double-click it to try again.");
        QVERIFY(m->showOpen());
        QCOMPARE(digest(rec), before);
        // Opening the folder also closes the window, so m is not used after this line.
        m->openFolder();
        QVERIFY(TestEnv::waitFor([] { return RcConvertWindow::openModels().isEmpty(); }));
        QCOMPARE(m_workspace->opened.last(), QUrl::fromLocalFile(dir));
    }

    // Asked where to keep them, the user picks a folder: the meeting folders move there under a
    // free name, the folder is remembered as a recording root, and both convert there.
    // Each change of the window's state signals the properties it changes, not the others: a
    // recording gone missing after the question changes the texts and the state only.
    void propertySignals()
    {
        const QString missing = QDir::homePath() + "/gone/2026-05-03 10.00.00 Gamma/tandro_0.tdxrec";
        RcConvertModel m({missing}, {}, RcLibrary::shared(), SettingsStore::shared());
        // Brings the model into the question state before the spies attach, so the first change is
        // not counted. The second ask() then changes nothing and must signal nothing.
        m.ask();
        NotifySpies spies(&m);
        m.ask();
        for (const QByteArray p : {"head", "file", "fileTip", "percent", "busy", "message", "state", "stopEnabled",
                                   "showOpen", "converting"}) {
            // Checks that the property is known to the spies at all; otherwise a misspelt name
            // would pass the check for silence below.
            QVERIFY2(spies.has(p), p.constData());
            QVERIFY2(!spies.fired(p), p.constData());
        }
        // The file was never created, so the model goes from the question to "not found". Five of
        // the ten properties change and the other five must stay silent.
        m.startNext();
        QCOMPARE(m.head(), QStringLiteral("The recording was not found"));
        for (const QByteArray p : {"head", "file", "fileTip", "message", "state"})
            QVERIFY2(spies.fired(p), p.constData());
        for (const QByteArray p : {"percent", "busy", "stopEnabled", "showOpen", "converting"})
            QVERIFY2(!spies.fired(p), p.constData());
    }

    // Two recordings go through one window. The question comes up at once, so its state is read
    // without waiting, and choose() then starts the moves and both conversions.
    void askedWhereToKeep()
    {
        const QString src = QDir::homePath() + "/ask-src", dest = QDir::homePath() + "/ask-dest";
        const QString a = rcSampleRecording(src + "/2026-05-01 10.00.00 Alpha");
        const QString b = rcSampleRecording(src + "/2026-05-02 10.00.00 Beta");
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        // Takes Alpha's name at the destination beforehand, so Alpha has to land in "2026-05-01
        // 10.00.00 Alpha (2)" while Beta keeps its own name.
        QDir().mkpath(dest + "/2026-05-01 10.00.00 Alpha");
        RcConvertWindow::show({a, b}, true, RcLibrary::shared(), SettingsStore::shared());
        QCOMPARE(RcConvertWindow::openModels().size(), 1);
        RcConvertModel *m = RcConvertWindow::openModels().first();
        QCOMPARE(m->state(), 2);
        QCOMPARE(m->head(), QStringLiteral("Where do you want to keep this recording?"));
        // The suggested place is the folder that holds the meeting folders, two levels above the
        // recording file.
        QCOMPARE(m->askRoot(), QUrl::fromLocalFile(src));
        m->choose(QUrl::fromLocalFile(dest));
        QVERIFY(TestEnv::waitFor([] { return RcConvertWindow::openModels().isEmpty(); }, 30000));
        QVERIFY(QFile::exists(dest + "/2026-05-01 10.00.00 Alpha (2)/video1.mp4"));
        QVERIFY(QFile::exists(dest + "/2026-05-02 10.00.00 Beta/video1.mp4"));
        // No folder is left at the source, which shows that the meeting folders were moved and not
        // copied.
        QVERIFY(QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // The setting holds several roots joined by "|", and the chosen one has to be the first.
        QCOMPARE(SettingsStore::shared().stringValue("lrec.extraRoots", {}).split('|').first(), dest);
    }

    // The function returns the recording's new path, or an empty string when nothing was moved.
    // The folder that moves is the file's direct parent, here "meeting", and not "M" above it.
    void moveMeetingFolder()
    {
        const QString root = QDir::homePath() + "/mv";
        QDir().mkpath(root + "/M/meeting");
        const QString file = root + "/M/meeting/tandro_0.tdxrec";
        QFile f(file);
        // An empty file is enough, since only paths matter here.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Already kept there, or the meeting folder itself: nothing moves.
        QCOMPARE(RcConvertModel::moveMeetingFolder(file, root + "/M"), QString());
        QCOMPARE(RcConvertModel::moveMeetingFolder(file, root + "/M/meeting"), QString());
        // A recording that does not exist moves nothing either.
        QCOMPARE(RcConvertModel::moveMeetingFolder(root + "/gone/x.tdxrec", root), QString());
        QVERIFY(QFile::exists(file));
        // Comes last because it really moves the folder: /mv/M/meeting becomes /mv/meeting, and
        // file no longer points at anything.
        QCOMPARE(RcConvertModel::moveMeetingFolder(file, root), root + "/meeting/tandro_0.tdxrec");
    }
};

int main(int argc, char *argv[])
{
    // Runs before the application and the tests, which build their paths from QDir::homePath() and
    // write and move files there.
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    TstAppConvert tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_app_convert.moc"
