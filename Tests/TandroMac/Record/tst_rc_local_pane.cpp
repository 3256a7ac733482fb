// The local recordings pane over the library: the rows it finds on disk, their texts, the
// search, the actions, and the view loading without a QML warning.
#include "NoRoomBridge.h"
#include "AudioDeviceManager.h"
#include "PgRecLocal.h"
#include "PgWbMeeting.h"
#include "QmlWarnings.h"
#include "RcLibrary.h"
#include "RcLocalRecorder.h"
#include "RcRegistry.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "Workspace.h"
#include "fake/FakeWorkspace.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>


namespace {

// Makes the parent folders too, so a single call sets up a whole meeting folder. The byte count
// matters: the library test adds these sizes up.
void put(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// The date is fixed so that the texts can be compared literally. The item has a file URL just when
// video is true, which is how the text code can tell a converted recording from one that is not.
PgLocalRecItem sample(const QString &name, bool live, bool waiting, bool video, bool convert)
{
    PgLocalRecItem it;
    it.id = name;
    it.name = name;
    it.date = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2));
    it.isLive = live;
    it.isWaiting = waiting;
    it.fileURL = video ? QStringLiteral("/r/video1.mp4") : QString();
    it.canConvert = convert;
    return it;
}

} // namespace

class TstRcLocalPane : public QObject
{
    Q_OBJECT
    FakeWorkspace *m_ws = nullptr;

private slots:
    // Runs once, before the first test. The folder set here stays in force for the cases that
    // follow, so the library and the QML pane read the same root.
    void initTestCase()
    {
        m_ws = TestEnv::installFake<FakeWorkspace>();
        SettingsStore::shared().setValue("lrec.folder", QDir::homePath() + "/Rec");
    }

    void subText_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("expected");
        const QString d = QStringLiteral("Mar 5, 2024 9:07 AM");
        // canConvert is true in all four rows, so it can't be what selects the text: live, waiting
        // and an existing video each have to take precedence over "Not converted", and a video
        // leaves the bare date.
        QTest::newRow("live") << true << false << false << true << d + "  ·  Recording now";
        QTest::newRow("waiting") << false << true << false << true << d + "  ·  Converts when the meeting ends";
        QTest::newRow("not converted") << false << false << false << true << d + "  ·  Not converted";
        QTest::newRow("converted") << false << false << true << true << d;
    }
    void subText()
    {
        QFETCH(bool, live);
        QFETCH(bool, waiting);
        QFETCH(bool, video);
        QFETCH(bool, convert);
        QFETCH(QString, expected);
        QCOMPARE(PgLocalRec::subText(sample("Math", live, waiting, video, convert)), expected);
        PgLocalRecItem undated = sample("Math", false, false, false, true);
        // Without a date the separator has to go as well, or the text would begin with a dot.
        undated.date.reset();
        QCOMPARE(PgLocalRec::subText(undated), QStringLiteral("Not converted"));
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0 bytes";
        // A size below zero is shown as zero, not with a minus sign.
        QTest::newRow("negative") << qint64(-5) << "0 bytes";
        QTest::newRow("1023") << qint64(1023) << "1023 bytes";
        // Units change exactly at powers of 1024, with 1023 still in bytes. The decimals grow with
        // the unit: none for KB, one for MB (1048576 = 1024 * 1024 gives 1.0), two for GB.
        QTest::newRow("1024") << qint64(1024) << "1 KB";
        QTest::newRow("MB") << qint64(1048576) << "1.0 MB";
        QTest::newRow("GB") << qint64(1073741824) << "1.00 GB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(PgLocalRec::sizeText(bytes), expected);
    }

    void a11y_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("part");
        // Fractions are cut, not rounded: 59.9 is 59 seconds and never reaches a minute, and 0.5
        // leaves no whole second, so the label has no duration at all.
        QTest::newRow("59.9") << 59.9 << ", 59 seconds, ";
        QTest::newRow("half") << 0.5 << "";
        QTest::newRow("hour") << 3600.0 << ", 1 hours 0 minutes, ";
        // 7500 = 2 * 3600 + 300, so 2 hours 5 minutes. From an hour up the seconds are left out;
        // below it they are named, as in 125 = 2 * 60 + 5.
        QTest::newRow("2h5m") << 7500.0 << ", 2 hours 5 minutes, ";
        QTest::newRow("minutes") << 125.0 << ", 2 minutes 5 seconds, ";
    }
    void a11y()
    {
        QFETCH(double, seconds);
        QFETCH(QString, part);
        PgLocalRecItem it = sample("Math", false, false, true, false);
        it.duration = seconds;
        const QString label = PgLocalRec::a11y(it);
        QVERIFY(label.startsWith(QStringLiteral("Math, Mar 5, 2024 9:07 AM")));
        QVERIFY(label.endsWith(QStringLiteral("0 bytes")));
        // An empty part needs the whole label compared, because contains() with an empty string is
        // true for any label.
        if (part.isEmpty())
            QCOMPARE(label, QStringLiteral("Math, Mar 5, 2024 9:07 AM, 0 bytes"));
        else
            QVERIFY2(label.contains(part), qPrintable(label));
    }

    void libraryAndPane()
    {
        const QString root = QDir::homePath() + "/Rec";
        put(root + "/2024-03-05 09.07.02 Math 101/tandro_0.tdxrec", 2048);
        put(root + "/2024-03-05 09.07.02 Math 101/recording.txt", 10);
        put(root + "/2024-04-01 10.00.00 Physics/video2.mp4", 100);
        put(root + "/2024-04-01 10.00.00 Physics/video1.mp4", 100);
        put(root + "/2023-01-01 08.00.00 Left behind/tandro_0.mp4", 50); // a recording whose app ended
        // This folder holds no recording or video and the next one holds nothing, so five folders
        // on disk must give three items.
        put(root + "/just notes/readme.txt", 5);
        QDir().mkpath(root + "/empty folder");

        const QList<RcLibraryItem> items = RcLibrary::shared().items();
        QCOMPARE(items.size(), 3);
        // Newest first by the stamp in the folder name, although the folders were created in
        // another order: April 2024, March 2024, January 2023.
        QCOMPARE(items[0].name, QStringLiteral("Physics"));
        // Of two videos the lower number is the one to play, even though video2.mp4 was written
        // first. The size covers both files, 100 + 100.
        QCOMPARE(items[0].mp4, root + "/2024-04-01 10.00.00 Physics/video1.mp4");
        QCOMPARE(items[0].size, 200);
        QCOMPARE(items[1].name, QStringLiteral("Math 101"));
        QCOMPARE(items[1].tdxrec, root + "/2024-03-05 09.07.02 Math 101/tandro_0.tdxrec");
        // The description counts towards the size: 2048 + 10.
        QCOMPARE(items[1].size, 2058);
        // Listing has an effect on disk: just tandro_0.mp4 was put there, and after items() the
        // recording exists under its .tdxrec name.
        QCOMPARE(items[2].tdxrec, root + "/2023-01-01 08.00.00 Left behind/tandro_0.tdxrec");
        QVERIFY(QFile::exists(items[2].tdxrec));

        PgRecLocalModel model;
        model.setLibrary(&RcLibrary::shared());
        model.reload();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.folder(), root);
        // Matches "Math 101", so the search ignores case.
        model.setQuery("MATH");
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), PgRecLocalModel::TitleRole).toString(), QStringLiteral("Math 101"));
        QVERIFY(model.data(model.index(0), PgRecLocalModel::ConvertRole).toBool());
        // A lone space is searched for as typed, not trimmed to an empty query. "Physics" has no
        // space in its name and drops out.
        model.setQuery(" ");
        QCOMPARE(model.rowCount(), 2); // "Math 101" and "Left behind"
        model.setQuery("chemistry");
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.emptyTitle(), QStringLiteral("No local recordings match your search"));
        // Clears the filter so that the three rows are back and row numbers agree with the indexes
        // in items again.
        model.setQuery("");

        // Return on a converted recording plays it; on one without a video it shows its folder.
        model.activate(0);
        QCOMPARE(m_ws->opened.last(), QUrl::fromLocalFile(items[0].mp4));
        model.activate(1);
        QCOMPARE(m_ws->opened.last(), QUrl::fromLocalFile(items[1].folder));

        // Deleting moves the folder away and the row goes.
        QVERIFY(model.remove(2));
        QVERIFY(!QFileInfo::exists(items[2].folder));
        // The two rows left here are also what viewLoads() counts, so this folder's content must
        // stay as it is until then.
        QCOMPARE(model.rowCount(), 2);
    }

    void viewLoads()
    {
        // Installed before the engine exists, so that warnings raised while the QML loads are
        // collected too, not just those from later changes.
        QmlWarnings::install();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(900, 500);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Record/qml/PgRecLocalPane.qml")));
        QStringList errors;
        for (const QQmlError &e : view.errors())
            errors << e.toString();
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(errors.join('\n')));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *model = view.rootObject()->property("model").value<PgRecLocalModel *>();
        QVERIFY(model);
        // Depends on the folders libraryAndPane() left behind, which works because Qt Test runs
        // the slots in the order they are declared.
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("local-recordings")));
        // Set on the root item rather than on the model, to check that the pane passes its query
        // on.
        view.rootObject()->setProperty("query", QStringLiteral("nothing like it"));
        QCOMPARE(model->rowCount(), 0);
        QmlWarnings::uninstall();
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    // The pill of a recorder that does not record loads and shows nothing.
    void pillLoads()
    {
        // Declared before the recorder, which keeps working with it by address, and both before
        // the view: locals are destroyed in reverse, so the QML goes first and never outlives the
        // recorder it shows.
        NoRoomBridge meeting;
        RcLocalRecorder recorder(&meeting, RcRegistry::shared(), RcLibrary::shared(), ScShareState::shared(),
                                 SettingsStore::shared(),
                                 {&tandro::room::AudioDeviceManager::shared, &PgWbMeeting::shared});
        QmlWarnings::install();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Has to come before setSource(), which creates the root item; the recorder is then
        // present from the first binding on.
        view.setInitialProperties({{QStringLiteral("recorder"), QVariant::fromValue(&recorder)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Record/qml/RcPill.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        // Tests the item's own visibility, which does not depend on the window. The view is never
        // shown here, and the check still means something.
        QVERIFY(!view.rootObject()->isVisible());
        QmlWarnings::uninstall();
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }
};

TANDRO_TEST_MAIN(TstRcLocalPane)
#include "tst_rc_local_pane.moc"
