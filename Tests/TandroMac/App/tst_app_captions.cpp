// Live captions as the app wires them, under a private X server, on the LiveKit room client and
// tandro-room: the teacher turns captions on from his meeting window's toolbar; his wish reaches
// Bea's seat; a caption line about him reaches her caption box under his name, and comes back
// translated once she reads in French; while he shares his screen his lines leave the box for
// the captions window, which stays out of the shared picture.
#include "LiveRoomWorld.h"
#include "AppWindows.h"
#include "XvfbMain.h"

#include "CaptionsController.h"
#include "MeetingTiles.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ScShareState.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "ShareController.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "ScreenCapture.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

namespace {

QStringList blockTexts(QQuickItem *item)
{
    QStringList out;
    if (!item)
        return out;
    if (item->objectName() == QStringLiteral("ccBlock") && item->isVisible())
        out << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        out << blockTexts(child);
    return out;
}

QQuickWindow *captionsWindow()
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->title() == QStringLiteral("Tandro - captions") && w->isVisible())
            return qobject_cast<QQuickWindow *>(w);
    return nullptr;
}

} // namespace

class TestAppCaptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveWorld> m_live;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    std::unique_ptr<MeetingSession> m_bea;

    // The caption service's line about a speaker, sent into the room by the service itself.
    bool serviceSays(MeetingSession &in, const QString &by, const QString &text)
    {
        const QJsonObject o{{"type", "cc"}, {"src", "server"}, {"by", by}, {"text", text}};
        auto sent = m_live->roomServer->api->sendData(
            in.room()->name(), QJsonDocument(o).toJson(QJsonDocument::Compact), QStringLiteral("cc"));
        return TestEnv::waitFor([&] { return sent.isFinished(); }, 5000) && sent.result().ok();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_live = std::make_unique<LiveWorld>();
        QVERIFY(m_live->start());
        openAppWindows(m_live->world, m_engine, m_maker, m_windows);
        // The user keeps the captions button on the toolbar.
        SettingsStore::shared().set(QStringLiteral("meetings.captionsPinned"), QJsonValue(true));
    }

    void cleanupTestCase() { ShLive::shared().setWindows(nullptr); }

    void captionsFromTheToolbarToTheOtherSeat()
    {
        QVERIFY(!m_live->world.signInTeacher().isEmpty());
        MeetingSession *teacher = opensInRoom(openMeetingJoin(QStringLiteral("Daniel"), true), 20000);
        QVERIFY(teacher);
        CaptionsController *mine = teacher->captionsController();
        QVERIFY(mine);

        // Bea's seat, with her caption layer as the meeting window's room view places it.
        MeetingWorld::signOut();
        m_bea = m_live->world.session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        CaptionsController bea(m_bea->features()->dataChannel, m_bea->hubs().settings, m_bea->hubs().share,
                               m_bea->hubs().captionModels());
        connect(m_bea.get(), &MeetingSession::cardsChanged, &bea, [&bea, this] { bea.setInRoom(m_bea->inRoom()); });
        m_bea->start();
        QVERIFY(TestEnv::waitFor([this] { return m_bea->inRoom() && connected(*m_bea); }, 20000));
        QVERIFY(bea.inRoom());
        QmlWarnings::install();
        QQuickView beaView;
        beaView.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        beaView.setResizeMode(QQuickView::SizeRootObjectToView);
        beaView.setInitialProperties({{"ctl", QVariant::fromValue(&bea)}});
        beaView.resize(1000, 560);
        beaView.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Captions/qml/CcLayer.qml")));
        QVERIFY(beaView.status() == QQuickView::Ready);
        beaView.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beaView));

        // The teacher turns captions on from his toolbar; his wish reaches Bea.
        QQuickWindow *meeting = ShLive::shared().window();
        QVERIFY(meeting);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(meeting->contentItem(), QStringLiteral("toolCaptions"))) && button->isVisible());
        QVERIFY(mine->available());
        QTest::mouseClick(meeting, Qt::LeftButton, {}, button->mapToScene({button->width() / 2 - 8, 20}).toPoint());
        QTRY_VERIFY(mine->isOn());
        QVERIFY(mine->boxVisible());
        const QString teacherId = teacher->room()->localParticipant().identity();
        QVERIFY(TestEnv::waitFor([&] { return bea.wishes().contains(teacherId); }, 10000));
        // The button's caret opens the captions menu over the stage.
        QQuickItem *caret = findItem(meeting->contentItem(), QStringLiteral("caret:captions"));
        QVERIFY(caret && caret->isVisible());
        QTest::mouseClick(meeting, Qt::LeftButton, {},
                          caret->mapToScene({caret->width() / 2, caret->height() / 2}).toPoint());
        QObject *full = meeting->findChild<QObject *>(QStringLiteral("ccFullMenu"));
        QVERIFY(full);
        QTRY_VERIFY(full->property("opened").toBool());
        QVERIFY(QmlWarnings::grabIfAsked(meeting, QStringLiteral("captions-app-menu")));
        QMetaObject::invokeMethod(full, "close");
        QTRY_VERIFY(!full->property("visible").toBool());

        // The caption service's line about him shows in Bea's box under his name, and in his.
        bea.setOn(true);
        QVERIFY(serviceSays(*teacher, teacherId, QStringLiteral("Good morning everyone")));
        QVERIFY(TestEnv::waitFor([&] { return !bea.shownLines().isEmpty(); }, 10000));
        const QString name = bea.shownLines().first().who;
        QCOMPARE(name, teacher->room()->localParticipant().name());
        QTRY_COMPARE(blockTexts(beaView.rootObject()).size(), 1);
        QVERIFY(blockTexts(beaView.rootObject()).first().contains(QStringLiteral("Good morning everyone")));
        QVERIFY(blockTexts(beaView.rootObject()).first().contains(name));
        QVERIFY(TestEnv::waitFor([&] { return !mine->shownLines().isEmpty(); }, 5000));
        QCOMPARE(mine->shownLines().first().who, QStringLiteral("Daniel"));
        QTRY_VERIFY(!blockTexts(meeting->contentItem()).isEmpty());
        QVERIFY(QmlWarnings::grabIfAsked(meeting, QStringLiteral("captions-app-teacher")));
        QVERIFY(QmlWarnings::grabIfAsked(&beaView, QStringLiteral("captions-app-bea")));

        // Bea reads in French: the next line comes back translated.
        QVERIFY(bea.translationAllowed());
        bea.setReadLanguage(3);
        QVERIFY(TestEnv::waitFor([&] { return bea.translationStatus() == int(CaptionsController::Translation::Ready); },
                                 5000));
        QVERIFY(serviceSays(*teacher, teacherId, QStringLiteral("Open your books")));
        QVERIFY(TestEnv::waitFor(
            [&] {
                return !bea.shownLines().isEmpty() &&
                       bea.shownLines().last().text == QStringLiteral("Ouvrez vos livres");
            },
            10000));
        QTRY_VERIFY(blockTexts(beaView.rootObject()).join(u' ').contains(QStringLiteral("Ouvrez vos livres")));
        QVERIFY(QmlWarnings::grabIfAsked(&beaView, QStringLiteral("captions-app-bea-french")));

        // While he shares his screen, his box goes and the captions window shows his lines.
        auto *share = qobject_cast<ShareController *>(teacher->shareController());
        ScPickerChoice choice;
        choice.source = ScreenCapture::shared().sources(false).value(0);
        share->start(choice);
        // The window was built before the capture began: in place at once, left out of the
        // picture, clear and letting clicks through until a line comes.
        QQuickWindow *panel = captionsWindow();
        QVERIFY(panel);
        QVERIFY(ScShareState::shared().helperWindowIds().contains(quint32(panel->winId())));
        QVERIFY(panel->flags().testFlag(Qt::WindowTransparentForInput));
        QCOMPARE(panel->opacity(), 0.0);
        QCOMPARE(mine->sharePanel()->state(), CcSharePanel::State::Clear);
        QVERIFY(TestEnv::waitFor([share] { return share->isSharing(); }, 10000));
        QVERIFY(ScShareState::shared().sharing());
        QVERIFY(!mine->boxVisible());
        QVERIFY(serviceSays(*teacher, teacherId, QStringLiteral("Look at the board")));
        QVERIFY(TestEnv::waitFor([&] { return mine->sharePanel()->opaque(); }, 10000));
        QCOMPARE(captionsWindow(), panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(!panel->flags().testFlag(Qt::WindowTransparentForInput));
        QCOMPARE(panel->opacity(), 1.0);
        // On the screen under the pointer, above its bottom edge.
        const QRect area = panel->screen()->availableGeometry();
        QVERIFY2(area.contains(panel->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(panel->x())
                                                                  .arg(panel->y())
                                                                  .arg(panel->width())
                                                                  .arg(panel->height())));
        QCOMPARE(panel->geometry().bottom() + 1, area.bottom() + 1 - 96);
        QVERIFY(panel->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(QmlWarnings::grabIfAsked(panel, QStringLiteral("captions-app-share-window")));
        share->stop();
        QVERIFY(TestEnv::waitFor([] { return !ScShareState::shared().sharing(); }, 10000));
        QTRY_VERIFY(!captionsWindow());
        QVERIFY(mine->boxVisible());
        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());

        m_bea.reset();
        AppState::shared().setRoute(AppRoute::home());
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppCaptions>(argc, argv);
}

#include "tst_app_captions.moc"
