/*
 * Loads the real QML views in a window and checks that they draw without warnings and show the
 * data behind them. One test, load(), runs for each view in light and dark: it sets the theme and
 * the hub's state, loads the view with show(), waits for the data, looks items up by object name,
 * then takes the picture and checks the warnings. PgRecHub, PgRecPlayer and the settings are
 * shared objects that outlive a row, so load() and cleanup() put back what a row has changed. The
 * player views work on a state made in the test, the others on the hub.
 */
#include "PgRecHub.h"
#include "PgRecPlayer.h"
#include "PgRecPlayerEmbed.h"
#include "PgRecPlayerState.h"
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "ShThemeState.h"
#include "TestEnv.h"
#include "RecWorld.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>


// The Recordings page, its Trash, the player and the share dialog load in light and dark
// without a QML warning and show what their models hold. With TANDRO_GRAB_DIR set, each view
// is also saved there as a picture.
class TestRecViews : public QObject
{
    Q_OBJECT

    RecWorld m_world;
    // Holds the view of the current row. The items that show() and findItem() return live inside
    // it, so they are gone after a reset.
    std::unique_ptr<QQuickView> m_view;

    // Returns the root item, or null after printing the load errors, so the caller must check it
    // before use.
    QQuickItem *show(const QString &file, const QVariantMap &properties, QSize size)
    {
        if (!loadAppView(m_view, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Recordings/qml/") + file), properties, size)) {
            qWarning() << m_view->errors();
            return nullptr;
        }
        m_view->show();
        return m_view->rootObject();
    }

private slots:
    // The owner stays signed in for all rows, and the shared player is silenced once because some
    // rows really play.
    void initTestCase()
    {
        QVERIFY(m_world.start());
        m_world.signIn(RecWorld::kOwner);
        PgRecPlayer::shared().setSilent(true);
    }

    // Runs before each row, ahead of any loading, so that warnings raised while the QML loads are
    // caught too.
    void init() { QmlWarnings::install(); }

    // Runs after each row, also after one that failed halfway, so the shared setting and theme are
    // put back here and not at the end of load(). The view goes first, while warnings are still
    // being collected; the player rows have already reset it, which does no harm.
    void cleanup()
    {
        m_view.reset();
        SettingsStore::shared().set(QStringLiteral("recordings.openMethod"), std::nullopt);
        ShThemeState::set(false, 0);
        QmlWarnings::uninstall();
    }

    // Ten views in two themes make 20 rows. The row's tag serves again as the picture's name, so
    // it has to be unique.
    void load_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("dark");
        for (const char *view :
             {"page", "assets", "transcripts", "viewer", "detail", "hover", "trash", "embedded", "player", "share"}) {
            QTest::newRow(view) << QString::fromLatin1(view) << false;
            QTest::newRow(qPrintable(QString::fromLatin1(view) + QStringLiteral(" dark")))
                << QString::fromLatin1(view) << true;
        }
    }

    void load()
    {
        QFETCH(QString, view);
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        PgRecHub &hub = PgRecHub::shared();
        // The page's section: 2 for the Trash, 0 for the assets and 1 for everything else.
        hub.setNav(view == u"trash" ? 2 : view == u"assets" ? 0 : 1);
        hub.setTab(0);
        hub.setTrOpen(QString());
        const bool pageViews =
            view == u"assets" || view == u"transcripts" || view == u"viewer" || view == u"detail" || view == u"hover";
        if (pageViews) {
            QQuickItem *root = show(QStringLiteral("RecHubPageView.qml"), {}, QSize(1240, 760));
            QVERIFY2(root, qPrintable(QmlWarnings::collected().join(u'\n')));
            // The three conditions end separately, and a picture taken before the last of them
            // could show a page still filling.
            QVERIFY(TestEnv::waitFor([&] { return hub.loaded() && hub.transcriptsKnown() && !hub.probing(); }));
            if (view == u"assets") {
                QTRY_VERIFY(findItem(root, QStringLiteral("recAsset_rec-physics-0412")));
                QVERIFY(findItem(root, QStringLiteral("recDelete_rec-staff-0412"))->isVisible());
                // The card's line of facts shares one middle: its link and its bin sit with its words.
                QQuickItem *details = findItem(root, QStringLiteral("recAssetDetails_rec-staff-0412"));
                QQuickItem *bin = findItem(root, QStringLiteral("recDelete_rec-staff-0412"));
                QVERIFY(details && bin && details->parentItem());
                // The items have different heights and may have different parents, so their
                // middles are compared in scene coordinates.
                const auto middle = [](QQuickItem *item) { return item->mapToScene(QPointF(0, item->height() / 2)).y(); };
                QQuickItem *words = nullptr;
                // The words are found by their text among the link's siblings; if the card's
                // wording changes, the check below fails instead of being skipped.
                for (QQuickItem *child : details->parentItem()->childItems()) {
                    if (child->property("text").toString() == QLatin1String("1 file"))
                        words = child;
                }
                QVERIFY(words);
                // One unit of difference is allowed, which leaves room for halves when heights are
                // odd.
                QVERIFY2(std::abs(middle(details) - middle(words)) <= 1 && std::abs(middle(bin) - middle(words)) <= 1,
                         qPrintable(QStringLiteral("middles: words %1, link %2, bin %3")
                                        .arg(middle(words)).arg(middle(details)).arg(middle(bin))));
            } else if (view == u"transcripts" || view == u"viewer") {
                hub.setTab(1);
                QCOMPARE(hub.tab(), 1);
                QTRY_VERIFY(findItem(root, QStringLiteral("recTrRow_rec-physics-0412")));
                if (view == u"viewer") {
                    hub.openTranscript(QStringLiteral("rec-physics-0412"));
                    QQuickItem *text = nullptr;
                    // The lookup is repeated on each try because the viewer appears some time
                    // after openTranscript(). The text must also be laid out right to left.
                    QTRY_VERIFY((text = findItem(root, QStringLiteral("recTranscriptText"))) &&
                                text->property("rtl").toBool());
                }
            } else if (view == u"detail") {
                hub.setOpenId(QStringLiteral("rec-staff-0412")); // as "View details" does
                QTRY_VERIFY(findItem(root, QStringLiteral("recDetail")));
                QVERIFY(findItem(root, QStringLiteral("recDetailPlay"))->isVisible());
            } else {
                QQuickItem *row = nullptr;
                QTRY_VERIFY((row = findItem(root, QStringLiteral("recRow_rec-physics-0412"))));
                // Two moves within the same row, four pixels apart, bring the pointer in and then
                // leave it resting there.
                QTest::mouseMove(m_view.get(), row->mapToScene(QPointF(90, 30)).toPoint());
                QTest::mouseMove(m_view.get(), row->mapToScene(QPointF(94, 30)).toPoint());
                QObject *card = row->findChild<QObject *>(QStringLiteral("recHoverCard_rec-physics-0412"));
                QVERIFY(card);
                // Looked at straight after the moves: the card has to wait for a rest, so it must
                // still be closed here and open during the tries below.
                QVERIFY(!card->property("opened").toBool()); // not before the pointer rested
                QTRY_VERIFY(card->property("opened").toBool());
            }
            QVERIFY(QmlWarnings::waitFrame(m_view.get()));
            // The name comes from the tag with blanks turned into dashes: "viewer dark" gives
            // rec-viewer-dark.
            QVERIFY(QmlWarnings::grabIfAsked(m_view.get(),
                                             QStringLiteral("rec-") +
                                                 QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
            QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
            // The hub is shared and load() does not clear the open recording when it starts, so a
            // leftover id would reach the next row.
            hub.setOpenId(QString());
            hub.setTrOpen(QString());
            return;
        }
        if (view == u"page" || view == u"trash" || view == u"embedded") {
            QQuickItem *root = show(QStringLiteral("RecHubPageView.qml"), {}, QSize(1040, 640));
            QVERIFY2(root, qPrintable(QmlWarnings::collected().join(u'\n')));
            if (view == u"embedded") {
                QVERIFY(TestEnv::waitFor([&] { return hub.loaded() && hub.shownModel()->count() == 5; }));
                // This choice makes activate() open the player inside the page, which the embedded
                // check below confirms. cleanup() removes it again.
                SettingsStore::shared().setValue(QStringLiteral("recordings.openMethod"), QStringLiteral("tab"));
                hub.activate(QStringLiteral("rec-staff-0412"));
                QTRY_VERIFY(findItem(root, QStringLiteral("recPlayerView")));
                auto *embed = root->findChild<PgRecPlayerEmbed *>();
                QVERIFY(embed);
                PgRecPlayerState *st = embed->st();
                QVERIFY(st);
                QVERIFY(st->embedded());
                // Playing alone is not enough, since the first frame can come later. On failure
                // the message gives the note, the number of link requests, and W or P for waiting
                // or playing.
                QVERIFY2(TestEnv::waitFor([&] { return st->playing() && !st->frame().isNull(); }, 15000),
                         qPrintable(st->note() + QString::number(st->linkRequests()) + (st->waitOn() ? "W" : "-") +
                                    (st->playing() ? "P" : "-")));
                // Stops playback before the picture is taken at the end.
                st->togglePlay();
            } else if (view == u"page") {
                // The message dumps the row count, the error, L or N for loaded or not, and the
                // busy count, which tells a slow load from a failed one.
                QVERIFY2(TestEnv::waitFor([&] { return hub.loaded() && hub.shownModel()->count() == 5; }),
                         qPrintable(QString::number(hub.shownModel()->count()) + hub.error() +
                                    (hub.loaded() ? "L" : "N") + QString::number(hub.busy())));
                QTRY_VERIFY(findItem(root, QStringLiteral("recRow_rec-physics-0412")));
            } else {
                QVERIFY(TestEnv::waitFor([&] { return hub.trashLoaded(); }));
            }
        } else {
            // The row is filled in by hand and does not come from the hub, but its id must be one
            // the service knows, because playing it needs a media link.
            PgRecRow row;
            row.id = QStringLiteral("rec-allstaff-0413");
            row.topic = QStringLiteral("Monday all-staff");
            row.status = QStringLiteral("transcribed");
            row.createdAt = QStringLiteral("2026-04-13T08:00:00.000Z");
            row.durationSec = 1710;
            row.mine = true;
            auto *st = PgRecPlayer::shared().makeState(row, false, this);
            QQuickItem *root =
                show(QStringLiteral("PgRecPlayerView.qml"), {{"st", QVariant::fromValue(st)}}, QSize(760, 520));
            QVERIFY2(root, qPrintable(QmlWarnings::collected().join(u'\n')));
            st->setAutoTick(true);
            st->start();
            // Playback, the first frame and the transcript arrive separately, and the view has to
            // show all three.
            QVERIFY(TestEnv::waitFor(
                [&] { return st->playing() && !st->frame().isNull() && st->transcriptState() == 2; }, 15000));
            if (view == u"share") {
                st->share()->open();
                QVERIFY(TestEnv::waitFor([&] { return st->share()->loaded(); }));
                // Searched from the window's content item because a popup is placed in the
                // window's overlay, outside the tree of the view's root item.
                QTRY_VERIFY(findItem(m_view->contentItem(), QStringLiteral("recShareAccess")));
                QVERIFY(findItem(m_view->contentItem(), QStringLiteral("recShareAccess"))->isVisible());
            } else {
                st->togglePlay();
            }
            QVERIFY(QmlWarnings::waitFrame(m_view.get()));
            QVERIFY(QmlWarnings::grabIfAsked(m_view.get(),
                                             QStringLiteral("rec-") +
                                                 QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
            // The order matters: playback is let go first, then the view is destroyed, and the
            // state last, because the view's bindings still read from it. Deleting the state
            // earlier would leave them without an object and raise warnings.
            st->release();
            m_view.reset();
            delete st;
            // Checked after the teardown, so a warning raised while the view closes fails the row
            // too. The return is needed because the view no longer exists for the shared ending
            // below.
            QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
            return;
        }
        // The shared ending for the page, trash and embedded rows: a frame has to be drawn before
        // the picture is taken.
        QVERIFY(QmlWarnings::waitFrame(m_view.get()));
        QVERIFY(QmlWarnings::grabIfAsked(
            m_view.get(), QStringLiteral("rec-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestRecViews)
#include "tst_rec_views.moc"
