// The live whiteboard as the app wires it, on the LiveKit room client and tandro-room: the
// teacher shares a new board from the meeting's whiteboard menu and draws on its canvas with the
// mouse; Bea, a second seat, sees the stroke and draws one back; the teacher's app saves the
// board, which reloads from the service as both seats see it; a sticky note from the full tool
// strip reaches Bea with its text, and the document both seats end with is saved and reloads.
#include "FakeMediaMain.h"
#include "LiveRoomWorld.h"
#include "AppWindows.h"

#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "AppState.h"
#include "PgWb.h"
#include "PgWbMeeting.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

class TestAppWhiteboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveWorld> m_live;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    std::unique_ptr<MeetingSession> m_bea;

    static QQuickItem *root() { return ShLive::shared().window()->contentItem(); }

    static QQuickItem *waitItem(const QString &name) { return waitShown(root(), name); }

    static void click(QQuickItem *item) { clickMiddle(ShLive::shared().window(), item); }

    static QList<PgWbElement> byId(QList<PgWbElement> els)
    {
        std::sort(els.begin(), els.end(), [](const PgWbElement &a, const PgWbElement &b) { return a.id < b.id; });
        return els;
    }

private slots:
    void initTestCase()
    {
        m_live = std::make_unique<LiveWorld>();
        QVERIFY(m_live->start());
        openAppWindows(m_live->world, m_engine, m_maker, m_windows);
    }

    void cleanupTestCase()
    {
        m_bea.reset();
        AppState::shared().setRoute(AppRoute::home());
        TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000);
        ShLive::shared().setWindows(nullptr);
    }

    void strokesTravelBothWaysAndTheBoardIsSaved()
    {
        QVERIFY(!m_live->world.signInTeacher().isEmpty());
        const auto token = AppState::shared().token();
        const auto user = AppState::shared().user();
        MeetingSession *teacher = opensInRoom(openMeetingJoin(QStringLiteral("Ada"), true), 20000);
        QVERIFY(teacher);

        // Bea joins as a guest; her seat has a live board of its own, without views.
        MeetingWorld::signOut();
        m_bea = m_live->world.session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        PgWbStore beaStore(AppState::shared());
        PgWbMeeting beaBoard(beaStore);
        beaBoard.attach(m_bea->features()->dataChannel, m_bea->meetingId());
        m_bea->start();
        QVERIFY(TestEnv::waitFor([this] { return m_bea->inRoom() && connected(*m_bea); }, 20000));
        AppState::shared().setToken(token);
        AppState::shared().setUser(user);

        // The share menu's whiteboard row, then "New whiteboard" in the whiteboard menu.
        QmlWarnings::install();
        PgWbMeeting &live = PgWbMeeting::shared();
        teacher->features()->dialogs->openMenu(QStringLiteral("share"));
        QQuickItem *row = waitItem(QStringLiteral("menuRow:Share whiteboard"));
        QVERIFY(row);
        QVERIFY(QMetaObject::invokeMethod(row, "triggered"));
        QTRY_COMPARE(teacher->features()->dialogs->menuText(), QStringLiteral("whiteboard"));
        QQuickItem *fresh = waitItem(QStringLiteral("wbPick:New whiteboard"));
        QVERIFY2(fresh, qPrintable(QmlWarnings::collected().join(QLatin1Char('\n'))));
        QVERIFY(QmlWarnings::grabIfAsked(ShLive::shared().window(), QStringLiteral("whiteboard-menu")));
        click(fresh);
        QTRY_VERIFY(teacher->features()->dialogs->menuText().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(live.active() && live.iAmHost(), 10000);
        const QString boardId = live.boardId();
        QVERIFY(!boardId.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(beaBoard.active(), 15000);
        QCOMPARE(beaBoard.boardId(), boardId);
        QVERIFY(beaBoard.mayEdit());

        // The teacher picks the pen and draws across the canvas.
        QQuickItem *overlay = waitItem(QStringLiteral("wbOverlay"));
        QVERIFY(overlay);
        click(waitItem(QStringLiteral("wbTool:Pen")));
        QTRY_COMPARE(live.tool(), 3);
        QQuickItem *canvas = waitItem(QStringLiteral("wbCanvas"));
        QVERIFY(canvas);
        QQuickWindow *window = ShLive::shared().window();
        const QPoint from = canvas->mapToScene(QPointF(canvas->width() * 0.4, canvas->height() * 0.5)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, from + QPoint(i * 12, (i % 3) * 6));
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(120, 6));
        PgWbStore &store = PgWbStore::shared();
        QTRY_COMPARE(store.wb().elements.size(), 1);
        QCOMPARE(store.wb().elements.first().kind, PgWbKind::pen);
        QTRY_COMPARE_WITH_TIMEOUT(beaStore.wb().elements.size(), 1, 10000);
        QCOMPARE(beaStore.wb().elements, store.wb().elements);

        // Bea draws back with her own pen.
        beaStore.setTool(3);
        beaStore.toolPointer(0, 10, 10, false);
        beaStore.toolPointer(1, 60, 40, false);
        beaStore.toolPointer(2, 90, 20, false);
        QTRY_COMPARE_WITH_TIMEOUT(store.wb().elements.size(), 2, 10000);
        QCOMPARE(byId(store.wb().elements), byId(beaStore.wb().elements));
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("whiteboard-live")));

        // Only the teacher's app saves; the saved board reloads as both seats see it.
        QTRY_VERIFY_WITH_TIMEOUT(!store.dirty() && !store.saving(), 10000);
        PgWbStore reader(AppState::shared());
        PgWbStoreProbe{reader}.open() = true;
        reader.load(boardId);
        QTRY_VERIFY_WITH_TIMEOUT(!reader.loading(), 10000);
        QCOMPARE(byId(reader.wb().elements), byId(store.wb().elements));
        QCOMPARE(m_live->world.count(QStringLiteral("PUT"), QStringLiteral("/v1/whiteboards/") + boardId) > 0, true);

        // The teacher's undo on the canvas takes his stroke off both seats.
        const QString mine =
            std::find_if(store.wb().elements.begin(), store.wb().elements.end(), [](const PgWbElement &e) {
                return e.author == AppState::shared().user()->id;
            })->id;
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(store.wb().elements.size(), 1);
        QVERIFY(store.wb().elements.first().id != mine);
        QTRY_COMPARE_WITH_TIMEOUT(beaStore.wb().elements.size(), 1, 10000);
        QCOMPARE(beaStore.wb().elements, store.wb().elements);

        // The editor's full tool strip: a sticky note written in place reaches Bea with its text;
        // Escape ends the edit although the meeting window binds Escape too.
        click(waitItem(QStringLiteral("wbTool:Sticky notes")));
        QTRY_COMPARE(live.tool(), 2);
        QTest::mouseClick(window, Qt::LeftButton, {}, from + QPoint(-160, -120));
        QQuickItem *editor = waitItem(QStringLiteral("wbTextEditor"));
        QVERIFY(editor);
        QVERIFY(TestEnv::waitFor([editor] { return editor->hasActiveFocus(); }));
        for (const char c : QByteArrayLiteral("Plan"))
            QTest::keyClick(window, c);
        QTRY_COMPARE(editor->property("text").toString(), QStringLiteral("Plan"));
        QTest::keyClick(window, Qt::Key_Escape);
        const auto sticky = [](const PgWbStore &s) {
            for (const PgWbElement &e : s.wb().elements)
                if (e.kind == PgWbKind::sticky)
                    return e.text;
            return QString();
        };
        QTRY_COMPARE(sticky(store), QStringLiteral("Plan"));
        QTRY_COMPARE_WITH_TIMEOUT(sticky(beaStore), QStringLiteral("Plan"), 10000);
        QCOMPARE(byId(beaStore.wb().elements), byId(store.wb().elements));
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("whiteboard-live-sticky")));

        // Both seats end with one document (elements in the same order, the same title and
        // background), which the teacher's app saves and which reloads as it stands.
        const auto doc = [](PgWbDoc d) {
            d.id.clear();
            d.version = 0;
            return PgWb::toJson(d);
        };
        QTRY_COMPARE_WITH_TIMEOUT(doc(beaStore.wb()), doc(store.wb()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!store.dirty() && !store.saving(), 10000);
        PgWbStore saved(AppState::shared());
        PgWbStoreProbe{saved}.open() = true;
        saved.load(boardId);
        QTRY_VERIFY_WITH_TIMEOUT(!saved.loading(), 10000);
        QCOMPARE(saved.wb().id, boardId);
        QCOMPARE(doc(saved.wb()), doc(store.wb()));
        QCOMPARE(doc(saved.wb()), doc(beaStore.wb()));

        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());

        // Stopping ends the board on Bea's side too.
        click(waitItem(QStringLiteral("wbStop")));
        QTRY_VERIFY(!live.active());
        QTRY_VERIFY_WITH_TIMEOUT(!beaBoard.active(), 10000);
        QVERIFY(beaStore.wb().elements.isEmpty());
        QVERIFY(!overlay->isVisible());
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TestAppWhiteboard>(argc, argv);
}
#include "tst_app_whiteboard.moc"
