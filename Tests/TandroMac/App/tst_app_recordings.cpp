#include "Pasteboard.h"
#include "PgListKeys.h"
#include "PgRecHub.h"
#include "PgRecPlayer.h"
#include "PgRecPlayerState.h"
#include "PrivatePulse.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShAppWiring.h"
#include "ShAreaEvents.h"
#include "ShChrome.h"
#include "ShHistory.h"
#include "ShRowModel.h"
#include "ShHomeModel.h"
#include "XvfbMain.h"
#include "fake/FakeWorkspace.h"
#include "PgRecDownload.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "UiDriver.h"
#include "../Recordings/RecWorld.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The Recordings page as the app wires it, on its own display and sound server: the owner's
// page lists the stand-in's recordings, one opens in its player window and plays with
// pictures and sound, it is shared with a teacher by name, and the teacher then finds it on
// their own page.
class TestAppRecordings : public QObject
{
    Q_OBJECT

    RecWorld m_world;
    UiDriver m_ui;
    PrivatePulse m_pulse;
    // Owns the main window: m_main is a plain pointer to the engine's root object and dangles once
    // cleanupTestCase resets the engine.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_main = nullptr;
    // Read by the download step, which finds in its opened list the folder the app asked to show.
    FakeWorkspace *m_workspace = nullptr;
    // The time the player sees. It stands still unless a test advances it, and it is separate from
    // the service's clock, so a link's age can be changed on one side without the other.
    QDateTime m_now = QDateTime::currentDateTimeUtc();

    // Looks the name up afresh on every poll, because QML may create the item late or replace it
    // between two polls. The wait ends early only for an item that is visible and already has a
    // width, so a click on its middle has an area to land on.
    QQuickItem *waitItem(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = nullptr;
        TestEnv::waitFor(
            [&] {
                item = findItem(window->contentItem(), name);
                return item && item->isVisible() && item->width() > 0;
            },
            10000);
        return item;
    }

private slots:
    // The order matters: the sound server and its sink come up first, the fake workspace and the
    // signed-in owner next, and the shell is loaded last, so its first page load already finds all
    // of them in place.
    void initTestCase()
    {
        // Checked before anything is started, since a skip here skips the whole run.
        if (!PrivatePulse::installed())
            QSKIP("pulseaudio and pactl are not installed");
        QVERIFY(m_pulse.start());
        // A null sink discards what is played, so playback runs on a machine with no sound card.
        // The result is an index, hence 0 counts as success. Making it the default sends streams
        // that name no device to it.
        QVERIFY(m_pulse.nullSink(QStringLiteral("speakers")) >= 0);
        QVERIFY(m_pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")}).first);
        m_workspace = TestEnv::installFake<FakeWorkspace>();
        QVERIFY(m_world.start());
        QVERIFY(!m_world.signIn(RecWorld::kOwner).isEmpty());
        // The lambda reads m_now at each call, so a test moves the player's time by changing the
        // field, without setting the clock again.
        PgRecPlayer::shared().setClock([this] { return m_now; });
        ShAppWiring::install();
        ShAreaEvents::shared().start();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/RootView.qml")));
        // load() returns nothing; a QML error shows only as an empty root list. The count is
        // checked before constFirst(), which needs a list that is not empty.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_main = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_main);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    void cleanupTestCase()
    {
        // Player windows are closed while the engine is still alive; the main window goes with the
        // engine afterwards.
        PgRecPlayer::shared().closeAll();
        m_engine.reset();
    }

    // Leaves rec-staff-0412 shared with the teacher for named people, which the last test depends
    // on, and the main window on the table behind recNav1.
    void ownerPlaysAndShares()
    {
        ShHomeModel::shared().navTo(ShHomeModel::kRecordings);
        QVERIFY(waitItem(m_main, QStringLiteral("recHubPage")));
        // The page opens on the meeting assets, a card per recording.
        QVERIFY(waitItem(m_main, QStringLiteral("recAsset_rec-physics-0412")));
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-assets")));
        // Switches from the cards, named recAsset_ and the id, to the table, whose rows are named
        // recRow_ and the id.
        UI_CLICK(m_ui, QStringLiteral("recNav1"));
        QVERIFY(waitItem(m_main, QStringLiteral("recRow_rec-physics-0412")));
        QQuickItem *play = waitItem(m_main, QStringLiteral("recRow_rec-staff-0412"));
        QVERIFY(play);
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-page")));
        UI_CLICK(m_ui, play);

        QQuickWindow *player = nullptr;
        // The lambda assigns and tests at once: player is null while there is no window for the
        // id, and holds the window when the wait succeeds.
        QVERIFY(TestEnv::waitFor(
            [&] { return (player = PgRecPlayer::shared().window(QStringLiteral("rec-staff-0412"))); }));
        QVERIFY(QTest::qWaitForWindowExposed(player));
        // Looked up by recording id and held by the player registry, so st is not touched after
        // player->close() at the end of this test.
        PgRecPlayerState *st = PgRecPlayer::shared().state(QStringLiteral("rec-staff-0412"));
        QVERIFY(st);
        // The position is required as well as the flag: playing() alone would not show that the
        // media is moving.
        QVERIFY(TestEnv::waitFor([&] { return st->playing() && st->pos() > 0.5; }, 15000));
        QQuickItem *video = waitItem(player, QStringLiteral("recVideo"));
        QVERIFY(video);
        // More than five frames tells a running picture from a single still. The property is read
        // by name, so if it were renamed in QML it would read as 0 and this wait would time out.
        QVERIFY(TestEnv::waitFor([&] { return video->property("frames").toInt() > 5; }));
        // The sound reaches the sound server as a stream of its own.
        QVERIFY(TestEnv::waitFor(
            [&] {
                // pactl prints one line per playing stream here, so any text left after trimming
                // means a stream exists.
                return m_pulse.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                           .second.trimmed()
                           .size() > 0;
            },
            5000));
        QVERIFY(!PgRecHub::shared().lastViewed(QStringLiteral("rec-staff-0412")).isEmpty());
        // The opening is in the shell's history, under the recording's title.
        QVERIFY(!ShHistory::shared().entries().isEmpty());
        QCOMPARE(ShHistory::shared().entries().first().recId, QStringLiteral("rec-staff-0412"));
        QCOMPARE(ShHistory::shared().entries().first().label, QStringLiteral("Staff briefing"));

        // Space pauses; the link then runs out, and the seek that needs new bytes gets a fresh
        // link and goes on from there.
        player->requestActivate();
        // QML shortcuts and keyboard focus work only in the active window, so the Space below has
        // to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(player));
        QTest::keyClick(player, Qt::Key_Space);
        QVERIFY(TestEnv::waitFor([&] { return !st->playing(); }));
        // Captured by value below, so the service's clock is frozen one hour ahead, while the
        // player's own time moves on by just 120 seconds.
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
        m_world.service().setClock([later] { return later; });
        m_now = m_now.addSecs(120);
        st->seek(3.0);
        // Two requests in total: one from opening the recording and one from this seek. A count
        // that went past 2 would mean the player keeps asking for links.
        QVERIFY(TestEnv::waitFor([&] { return st->linkRequests() == 2 && !st->waitOn(); }, 15000));
        QCOMPARE(st->note(), QString());
        // Playback was paused by Space, so this also shows that the seek resumes it. The bound is
        // 2.9 rather than 3.0 to let the seek land slightly early.
        QVERIFY(TestEnv::waitFor([&] { return st->playing() && st->pos() >= 2.9; }, 15000));
        // Back to real time, or every later request in the run would be answered an hour ahead.
        m_world.service().setClock([] { return QDateTime::currentDateTimeUtc(); });

        // The small floating window keeps the normal window's top-right corner and stays on
        // top; Escape brings the normal window back and remembers the small one's frame. "f"
        // fills the screen with the picture alone.
        const QRect normal = player->geometry();
        st->setView(2);
        QVERIFY(st->mini());
        QVERIFY(player->flags() & Qt::WindowStaysOnTopHint);
        // QRect::right() is left + width - 1, so the 1 is added back to get the true edge. A
        // window at x 100 and 1000 wide has right() 1099 and its edge at 1100, which puts the 400
        // wide window at x 700. The comparison is retried because the X server applies geometry
        // asynchronously.
        QTRY_COMPARE(player->geometry(), QRect(normal.right() + 1 - 400, normal.top(), 400, 253));
        // The small window keeps the keyboard it had.
        QVERIFY(QTest::qWaitForWindowActive(player));
        // Escape depends on the view: here it leaves the small window, and further down it leaves
        // full screen.
        QTest::keyClick(player, Qt::Key_Escape);
        QVERIFY(!st->mini());
        QVERIFY(!(player->flags() & Qt::WindowStaysOnTopHint));
        QTRY_COMPARE(player->geometry(), normal);
        // The fallback of 0 makes a width that was never stored fail the comparison.
        QCOMPARE(SettingsStore::shared().doubleValue(QStringLiteral("recordings.miniW"), 0), 400.0);
        QTest::keyClick(player, Qt::Key_F);
        QVERIFY(st->full());
        QTRY_COMPARE(player->visibility(), QWindow::FullScreen);
        // Full screen hides recFiles rather than destroying it, so the lookup still finds the item
        // and its visibility can be asked.
        QVERIFY(!findItem(player->contentItem(), QStringLiteral("recFiles"))->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(player, QStringLiteral("app-recordings-full-screen")));
        QTest::keyClick(player, Qt::Key_Escape);
        QVERIFY(!st->full());
        QTRY_VERIFY(player->visibility() != QWindow::FullScreen);

        // Downloaded into the Downloads folder, which is then shown.
        UI_CLICK(m_ui, QStringLiteral("recFileDownload"));
        // The folder is shown once the download is done, so after this wait the file can be looked
        // for without a second one.
        QVERIFY(TestEnv::waitFor([&] { return !m_workspace->opened.isEmpty(); }));
        QCOMPARE(m_workspace->opened.first(), QUrl::fromLocalFile(PgRecDownload::downloadsFolder()));
        QCOMPARE(QDir(PgRecDownload::downloadsFolder())
                     .entryList({QStringLiteral("Tandro - Staff briefing - *.mp4")}, QDir::Files)
                     .size(),
                 1);

        // The share dialog: its head, the owner, the access button; the option list with what
        // each option means; the people field only while the link is for named people.
        UI_CLICK(m_ui, QStringLiteral("recShare"));
        QVERIFY(TestEnv::waitFor([&] { return st->share()->loaded(); }));
        UiDriver ui;
        // What the dialog itself draws, not the player behind it.
        QQuickItem *dialog = waitItem(player, QStringLiteral("recShareBody"));
        QVERIFY(dialog);
        const QString ownerName = PgRecHub::shared().meName();
        // An empty name would make the search for it among the drawn texts below meaningless.
        QVERIFY(!ownerName.isEmpty());
        for (const QString &text : {QStringLiteral("Share"), st->title(), QStringLiteral("People with access"), ownerName,
                                    QStringLiteral("Owner"), QStringLiteral("Link access"), QStringLiteral("Private to me"),
                                    QStringLiteral("Copy link")})
            QVERIFY2(ui.waitSees(text, 10000, dialog), qPrintable(ui.error()));
        const QString addEmails = QStringLiteral("Add emails (separate with commas)");
        // Polls until the text is gone, which gives the dialog time to redraw. It would also
        // succeed before the text was ever drawn, so each use follows a wait for something that
        // must be visible in the same state.
        const auto seesNot = [&](const QString &text) {
            return TestEnv::waitFor([&] { return !UiDriver::drawnTexts(dialog).contains(text); });
        };
        QVERIFY(seesNot(addEmails));
        // This sentence explains an option and is drawn only while the option list is open, so its
        // absence shows that the list is closed. The same check is made again after an option is
        // picked.
        QVERIFY(seesNot(QStringLiteral("No one else can access")));
        UI_CLICK(ui, QStringLiteral("recShareAccess"));
        for (const QString &text : {QStringLiteral("No one else can access"), QStringLiteral("Only people with access"),
                                    QStringLiteral("Only people you've given access to"),
                                    QStringLiteral("Signed-in users in my account"),
                                    QStringLiteral("People in my account with the link"),
                                    QStringLiteral("Anyone with the link"), QStringLiteral("Anyone on the web with the link")})
            QVERIFY2(ui.waitSees(text, 10000, dialog), qPrintable(ui.error()));
        QVERIFY(QmlWarnings::grabIfAsked(player, QStringLiteral("app-recordings-share-access")));
        // Option 1 is the choice for named people; it matches the mode() == 1 awaited after
        // saving.
        UI_CLICK(ui, QStringLiteral("recShareOpt1"));
        QVERIFY2(ui.waitSees(addEmails, 10000, dialog), qPrintable(ui.error()));
        QVERIFY(seesNot(QStringLiteral("No one else can access")));
        UI_CLICK(ui, QStringLiteral("recShareAccess"));
        UI_CLICK(ui, QStringLiteral("recShareOpt3"));
        QVERIFY2(ui.waitSees(QStringLiteral("Anyone with the link"), 10000, dialog), qPrintable(ui.error()));
        QVERIFY(seesNot(addEmails));

        // More settings, and back.
        UI_CLICK(ui, QStringLiteral("recShareGear"));
        for (const QString &text : {QStringLiteral("More settings"), QStringLiteral("Set expiration date"),
                                    QStringLiteral("Viewers can download"), QStringLiteral("Passcode"),
                                    QStringLiteral("Passcode is only for link sharing. Changing it makes a new link.")})
            QVERIFY2(ui.waitSees(text, 10000, dialog), qPrintable(ui.error()));
        QVERIFY(QmlWarnings::grabIfAsked(player, QStringLiteral("app-recordings-share-settings")));
        UI_CLICK(ui, QStringLiteral("recShareBack"));
        QVERIFY2(ui.waitSees(QStringLiteral("Owner"), 10000, dialog), qPrintable(ui.error()));

        // The last choice was option 3, which removes the people field, so option 1 has to be
        // picked again before an address can be typed.
        UI_CLICK(ui, QStringLiteral("recShareAccess"));
        UI_CLICK(ui, QStringLiteral("recShareOpt1"));
        QVERIFY2(ui.waitSees(addEmails, 10000, dialog), qPrintable(ui.error()));
        QQuickItem *people = waitItem(player, QStringLiteral("recSharePeople"));
        QVERIFY(people);
        UI_CLICK(m_ui, people);
        // Keys are sent to the window and go to whichever item has the focus, so the click on the
        // field must come first. The comparison that follows makes sure the whole text has arrived
        // before it is saved.
        for (const char c : QByteArray("teacher@northfield.test"))
            QTest::keyClick(player, c);
        QTRY_COMPARE(st->share()->people(), QStringLiteral("teacher@northfield.test"));
        UI_CLICK(m_ui, QStringLiteral("recSharePeopleSave"));
        // Waits for the share to be in force before going on; the teacher's test finds nothing
        // without it.
        QVERIFY(TestEnv::waitFor([&] { return st->share()->on() && st->share()->mode() == 1; }));
        QVERIFY(QmlWarnings::grabIfAsked(player, QStringLiteral("app-recordings-share")));
        st->share()->setShown(false);
        // The files tab: the file, and its share link copied.
        QVERIFY(waitItem(player, QStringLiteral("recFiles")));
        // Cleared so that text from an earlier copy cannot satisfy the comparison. The check that
        // the link is not empty closes the other gap, where an empty link would equal the cleared
        // clipboard.
        Pasteboard::shared().setText(QString());
        UI_CLICK(m_ui, QStringLiteral("recFileLink"));
        QVERIFY(!st->share()->link().isEmpty());
        QTRY_COMPARE(Pasteboard::shared().text(), st->share()->link());
        QVERIFY(QmlWarnings::grabIfAsked(player, QStringLiteral("app-recordings-files")));

        player->close();
        // The same recording is opened again in a later test, which must not find this window
        // still registered.
        QVERIFY(TestEnv::waitFor([&] { return !PgRecPlayer::shared().window(QStringLiteral("rec-staff-0412")); }));
    }

    // The owner moves a recording to the Trash and brings it back from there.
    void ownerTrashesAndRecovers()
    {
        // The previous test left the table showing, while the delete buttons used here belong to
        // the cards.
        UI_CLICK(m_ui, QStringLiteral("recNav0"));
        // The search narrows the cards to the one (the page scrolls for the others).
        PgRecHub::shared().setQuery(QStringLiteral("open day"));
        UI_CLICK(m_ui, QStringLiteral("recDelete_rec-openday-0409"));
        // The query still matches this recording, so its card can vanish only through the
        // deletion, not through the filter.
        QTRY_VERIFY(!findItem(m_main->contentItem(), QStringLiteral("recAsset_rec-openday-0409")));
        // The query lives in the shared hub and would go on narrowing the lists in the tests that
        // follow.
        PgRecHub::shared().setQuery(QString());
        UI_CLICK(m_ui, QStringLiteral("recTrashNav"));
        QQuickItem *recover = waitItem(m_main, QStringLiteral("recRecover_rec-openday-0409"));
        QVERIFY(recover);
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-trash")));
        UI_CLICK(m_ui, recover);
        QTRY_VERIFY(!findItem(m_main->contentItem(), QStringLiteral("recTrashRow_rec-openday-0409")));
        // Leaving the Trash is only half of a recovery; the row must also be back in the table,
        // looked at under chip 0 so that no chip hides it.
        UI_CLICK(m_ui, QStringLiteral("recNav1"));
        UI_CLICK(m_ui, QStringLiteral("recChip0"));
        QVERIFY(waitItem(m_main, QStringLiteral("recRow_rec-openday-0409")));
    }

    // The Transcripts tab lists the recordings with a transcript; one reads right to left.
    void ownerReadsTranscripts()
    {
        // Waits for the probing to finish too, so the set of transcript rows is settled before one
        // is clicked.
        QVERIFY(TestEnv::waitFor([] { return PgRecHub::shared().hasTranscripts() && !PgRecHub::shared().probing(); }));
        UI_CLICK(m_ui, QStringLiteral("recTab1"));
        QCOMPARE(PgRecHub::shared().tab(), 1);
        UI_CLICK(m_ui, QStringLiteral("recTrRow_rec-physics-0412"));
        QQuickItem *text = waitItem(m_main, QStringLiteral("recTranscriptText"));
        QVERIFY(text);
        QTRY_VERIFY(text->property("rtl").toBool());
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-transcript")));
        UI_CLICK(m_ui, QStringLiteral("recTrBack"));
        UI_CLICK(m_ui, QStringLiteral("recTrRow_rec-allstaff-0413"));
        // The item is looked up again on each try, since going back may have destroyed the one
        // found before. This second transcript must read left to right, which shows that the
        // direction follows the text instead of staying on from the first.
        QTRY_VERIFY((text = waitItem(m_main, QStringLiteral("recTranscriptText"))) && !text->property("rtl").toBool());
        UI_CLICK(m_ui, QStringLiteral("recTrBack"));
        // The next test works on the table, so the first tab is restored here.
        UI_CLICK(m_ui, QStringLiteral("recTab0"));
        QVERIFY(waitItem(m_main, QStringLiteral("recTable")));
    }

    // The creator menu narrows the table; resting on a title shows its card.
    void ownerFiltersByCreator()
    {
        UI_CLICK(m_ui, QStringLiteral("recCreatorButton"));
        QQuickItem *teacher = nullptr;
        QTRY_VERIFY((teacher = waitItem(m_main, QStringLiteral("recCreator2"))));
        // Taken before the click, while the menu entry surely exists. Comparing rows with the
        // label shown in the menu avoids writing a creator's name into the test.
        const QString label = teacher->property("text").toString();
        UI_CLICK(m_ui, teacher);
        QVERIFY(!PgRecHub::shared().creator().isEmpty());
        // The unfiltered table has five rows, as the check after entry 0 confirms, so fewer than
        // five means the filter took effect.
        QTRY_VERIFY(PgRecHub::shared().shownModel()->count() < 5);
        for (const PgRecRow &r : PgRecHub::shared().visibleRows())
            QCOMPARE(PgRecHub::creatorLabel(r), label);
        UI_CLICK(m_ui, QStringLiteral("recCreatorButton"));
        // Entry 0 lifts the filter, and the tests after this one need the full table.
        UI_CLICK(m_ui, QStringLiteral("recCreator0"));
        QTRY_COMPARE(PgRecHub::shared().shownModel()->count(), 5);

        QQuickItem *row = waitItem(m_main, QStringLiteral("recRow_rec-physics-0412"));
        // Searched among the row's QObject children, which finds the card even while it is closed
        // and not drawn.
        QObject *card = row->findChild<QObject *>(QStringLiteral("recHoverCard_rec-physics-0412"));
        QVERIFY(card);
        // The pointer rests on the title. The display's own pointer may still send the window an
        // enter or leave of its own from the closed player's place, so the rest is held until the
        // card opens.
        QTest::mouseMove(m_main, row->mapToScene(QPointF(90, 30)).toPoint());
        QVERIFY(TestEnv::waitFor([&] {
            // The point is relative to the row and mapped again at each poll, so it still hits the
            // title if the row has moved. It lies 4 pixels from the first one, which makes it a
            // real movement.
            QTest::mouseMove(m_main, row->mapToScene(QPointF(94, 30)).toPoint());
            return card->property("opened").toBool();
        }, 10000));
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-hover")));
        QTest::mouseMove(m_main, QPoint(5, 5));
        QTRY_VERIFY(!card->property("opened").toBool());
    }

    // The gear's "Open in app tab", once confirmed, plays recordings inside the page.
    void openMethodInThePage()
    {
        // Picking a method only brings up the confirmation; the setting is awaited after the OK
        // button. Method 2 plays in the page and 0 in a window of its own.
        auto choose = [&](int method) {
            UI_CLICK(m_ui, QStringLiteral("recGear"));
            UI_CLICK(m_ui, waitItem(m_main, QStringLiteral("recMethod%1").arg(method)));
            UI_CLICK(m_ui, QStringLiteral("recMethodConfirmOk"));
            QTRY_COMPARE(PgRecHub::shared().openMethod(), method);
        };
        // Its own window open first: the page says so rather than playing it twice.
        UI_CLICK(m_ui, QStringLiteral("recRow_rec-staff-0412"));
        QQuickWindow *own = nullptr;
        QVERIFY(
            TestEnv::waitFor([&] { return (own = PgRecPlayer::shared().window(QStringLiteral("rec-staff-0412"))); }));
        choose(2);
        // With the window still open, the page shows recInWindow and creates no video item at all,
        // hence the check for a missing item and not for a hidden one.
        UI_CLICK(m_ui, QStringLiteral("recRow_rec-staff-0412"));
        QVERIFY(waitItem(m_main, QStringLiteral("recBack")));
        QVERIFY(waitItem(m_main, QStringLiteral("recInWindow")));
        QVERIFY(!findItem(m_main->contentItem(), QStringLiteral("recVideo")));
        own->close();
        QVERIFY(TestEnv::waitFor([&] { return !PgRecPlayer::shared().window(QStringLiteral("rec-staff-0412")); }));
        // No click leads here: closing the window is enough for the page to start showing the
        // picture itself. The notice stays in the item tree, only hidden.
        QVERIFY(waitItem(m_main, QStringLiteral("recVideo")));
        QVERIFY(!findItem(m_main->contentItem(), QStringLiteral("recInWindow"))->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-embedded")));
        UI_CLICK(m_ui, QStringLiteral("recBack"));
        QVERIFY(waitItem(m_main, QStringLiteral("recTable")));
        // The keyboard and search tests below expect recordings to open in their own windows.
        choose(0);
    }

    // The page's keyboard list follows the table's order; Return opens the row under the cursor.
    void keyboardOpensARow()
    {
        QQuickItem *keys = waitItem(m_main, QStringLiteral("recKeys"));
        QVERIFY(keys);
        keys->forceActiveFocus();
        PgListKeys &list = PgListKeys::named(QStringLiteral("rec.list"));
        QTRY_VERIFY(list.focused());
        // Expected ids are read from the model behind the table, so the test checks that both
        // orders agree without fixing the order itself.
        const auto *shown = PgRecHub::shared().shownModel();
        QTest::keyClick(m_main, Qt::Key_Home);
        QCOMPARE(list.cursor(), shown->get(0).value(QStringLiteral("id")).toString());
        QTest::keyClick(m_main, Qt::Key_Down);
        QCOMPARE(list.cursor(), shown->get(1).value(QStringLiteral("id")).toString());
        QTest::keyClick(m_main, Qt::Key_Up);
        QCOMPARE(list.cursor(), shown->get(0).value(QStringLiteral("id")).toString());
        // A recording still processing opens nothing; the next playable one opens.
        int at = 0;
        // Finds the first row whose playState is 0, the playable one. If the states began 1, 0, at
        // would be 1: Return on row 0 must open nothing, and a single Down then reaches row 1. If
        // row 0 is playable, that negative check is left out.
        while (at < shown->count() && shown->get(at).value(QStringLiteral("playState")).toInt() != 0)
            ++at;
        QVERIFY(at < shown->count());
        if (at > 0) {
            QTest::keyClick(m_main, Qt::Key_Return); // opens synchronously when it opens at all
            QVERIFY(!PgRecPlayer::shared().window(list.cursor()));
        }
        // The cursor is still on row 0 after the Up above, and Return does not move it, so this
        // many Downs end on row at.
        for (int i = 0; i < at; ++i)
            QTest::keyClick(m_main, Qt::Key_Down);
        const QString first = shown->get(at).value(QStringLiteral("id")).toString();
        QCOMPARE(list.cursor(), first);
        QTest::keyClick(m_main, Qt::Key_Return);
        QQuickWindow *player = nullptr;
        QVERIFY(TestEnv::waitFor([&] { return (player = PgRecPlayer::shared().window(first)); }));
        player->close();
        QVERIFY(TestEnv::waitFor([&] { return !PgRecPlayer::shared().window(first); }));
    }

    // The Local recordings tab lists what was recorded on this computer; Refresh reads the
    // folder again there, and the cloud tab comes back as it was left.
    void localTabListsThisComputersRecordings()
    {
        // The folder is deleted when this test returns, so the setting that points to it is
        // cleared at the end.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SettingsStore::shared().setValue("lrec.folder", dir.path());
        // Writes 100 filler bytes, not a video, so the listing cannot depend on the content. The
        // file is closed when the lambda returns, which puts it fully on disk before the rows are
        // counted.
        const auto put = [&](const QString &rel) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(rel)).absolutePath()));
            QFile f(dir.filePath(rel));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100, 'x'));
        };
        put(QStringLiteral("2024-03-05 09.07.02 Math 101/video1.mp4"));

        // Chosen before leaving the cloud list so that the end of the test can check that the chip
        // outlived the visits to the other tabs.
        UI_CLICK(m_ui, QStringLiteral("recChip1"));
        UI_CLICK(m_ui, QStringLiteral("recTab2"));
        QCOMPARE(PgRecHub::shared().tab(), 2);
        QQuickItem *local = waitItem(m_main, QStringLiteral("recLocal"));
        QVERIFY(local);
        // The item property is empty until the tab's content is loaded and empties again when the
        // tab is left. The model is reached through that item, so rows is not used after the
        // switch to another tab.
        QTRY_VERIFY(local->property("item").value<QObject *>());
        auto *rows = local->property("item").value<QObject *>()->property("model").value<QAbstractItemModel *>();
        QVERIFY(rows);
        QTRY_COMPARE(rows->rowCount(), 1);
        QVERIFY(!findItem(m_main->contentItem(), QStringLiteral("recTable"))->isVisible());
        QVERIFY(!findItem(m_main->contentItem(), QStringLiteral("recChip0"))->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-local")));

        put(QStringLiteral("2024-04-01 10.00.00 Physics/video1.mp4"));
        // A new folder on disk does not show by itself at this point; the count reaches 2 after
        // Refresh.
        QCOMPARE(rows->rowCount(), 1);
        // Taken just before the click so that one Refresh can be shown to raise the revision by
        // exactly one.
        const int loads = PgRecHub::shared().rev();
        UI_CLICK(m_ui, QStringLiteral("recRefresh"));
        QTRY_COMPARE(rows->rowCount(), 2);
        QCOMPARE(PgRecHub::shared().rev(), loads + 1);

        // The folder is spelled "Physics", so this also shows that the search ignores case: two
        // rows become one, then two again.
        PgRecHub::shared().setQuery(QStringLiteral("physics"));
        QTRY_COMPARE(rows->rowCount(), 1);
        PgRecHub::shared().setQuery(QString());
        QTRY_COMPARE(rows->rowCount(), 2);

        UI_CLICK(m_ui, QStringLiteral("recTab1"));
        QCOMPARE(PgRecHub::shared().tab(), 1);
        // The chip applies there too: only the owner's own transcript.
        QVERIFY(waitItem(m_main, QStringLiteral("recTrRow_rec-allstaff-0413")));
        QVERIFY(!findItem(m_main->contentItem(), QStringLiteral("recTrRow_rec-physics-0412")));
        QTRY_VERIFY(!local->property("item").value<QObject *>());
        UI_CLICK(m_ui, QStringLiteral("recTab0"));
        QVERIFY(waitItem(m_main, QStringLiteral("recTable")));
        QCOMPARE(PgRecHub::shared().chip(), 1);
        QTRY_VERIFY(!local->property("item").value<QObject *>());
        // Without this the teacher's list would still be narrowed by the chip.
        PgRecHub::shared().setChip(0);
        SettingsStore::shared().setValue("lrec.folder", QString());
    }

    // A search or history hit opens its recording in the player, as the page does.
    void searchHitOpensThePlayer()
    {
        // Goes through the shell by id alone, so the page's current tab and filters play no part
        // in it.
        ShChrome::shared().openRecording(QStringLiteral("rec-allstaff-0413"));
        QQuickWindow *player = nullptr;
        QVERIFY(TestEnv::waitFor(
            [&] { return (player = PgRecPlayer::shared().window(QStringLiteral("rec-allstaff-0413"))); }));
        PgRecPlayerState *st = PgRecPlayer::shared().state(QStringLiteral("rec-allstaff-0413"));
        QVERIFY(st);
        QCOMPARE(st->title(), QStringLiteral("Monday all-staff"));
        QVERIFY(TestEnv::waitFor([&] { return st->transcriptState() == 2; }));
        player->close();
        QVERIFY(TestEnv::waitFor([&] { return !PgRecPlayer::shared().window(QStringLiteral("rec-allstaff-0413")); }));
    }

    void teacherSeesTheShare()
    {
        // The account changes under the running app, whose page still holds the owner's rows; the
        // Refresh click below loads the teacher's.
        QVERIFY(!m_world.signIn(RecWorld::kTeacher).isEmpty());
        ShHomeModel::shared().navTo(ShHomeModel::kRecordings);
        QQuickItem *refresh = waitItem(m_main, QStringLiteral("recRefresh"));
        QVERIFY(refresh);
        UI_CLICK(m_ui, refresh);
        QVERIFY(TestEnv::waitFor([] {
            // Exactly two rows are expected: rec-staff-0412, shared in the first test, and
            // rec-physics-0412. Requiring admin() to be false as well keeps a list still held from
            // the owner's session from passing.
            const QList<PgRecRow> rows = PgRecHub::shared().visibleRows();
            return rows.size() == 2 && !PgRecHub::shared().admin();
        }));
        QVERIFY(waitItem(m_main, QStringLiteral("recRow_rec-staff-0412")));
        QVERIFY(waitItem(m_main, QStringLiteral("recRow_rec-physics-0412")));
        QTRY_VERIFY(!findItem(m_main->contentItem(), QStringLiteral("recRow_rec-allstaff-0413")));
        QVERIFY(QmlWarnings::grabIfAsked(m_main, QStringLiteral("app-recordings-teacher")));
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppRecordings>(argc, argv);
}

#include "tst_app_recordings.moc"
