// A meeting's chat in the team chat, through the app's wiring on the LiveKit room client and
// tandro-room with the stand-in service: the teacher hosts in the app's meeting window and has
// the chat page open beside it; the meeting's chat shows in "Meeting chats" with its live dot,
// starts with the meeting's start and its sentence, holds the guest's and the host's lines marked
// as sent during the meeting, and ends with the meeting's end, the dot gone; its recording opens
// from the resources tab.
#include "FakeMediaMain.h"
#include "AppMeeting.h"
#include "QmlWarnings.h"
#include "QuickFind.h"

#include "PgChatModel.h"
#include "SettingsStore.h"
#include "fake/FakeWorkspace.h"
#include "ShLive.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>


namespace {

const QString kPage = QStringLiteral("qrc:/qt/qml/Tandro/Chat/qml/ChatPageView.qml");

// The visible texts under an item, in drawing order.
QStringList texts(QQuickItem *item)
{
    QStringList out;
    if (!item || !item->isVisible())
        return out;
    const QVariant t = item->property("text");
    if (t.isValid())
        out << t.toString();
    for (QQuickItem *c : item->childItems())
        out << texts(c);
    return out;
}

// Visible items under `item` whose name starts with `prefix`.
QList<QQuickItem *> shown(QQuickItem *item, const QString &prefix)
{
    QList<QQuickItem *> out;
    if (!item || !item->isVisible())
        return out;
    if (item->objectName().startsWith(prefix))
        out << item;
    for (QQuickItem *c : item->childItems())
        out << shown(c, prefix);
    return out;
}

} // namespace

class TestAppChatMeeting : public QObject
{
    Q_OBJECT

private slots:
    void aMeetingsChatLivesInTheTeamChat()
    {
        AppMeeting app;
        QVERIFY(app.start());
        app.openWindows();
        QVERIFY(!app.world.signInTeacher().isEmpty());

        // The chat page, before the meeting.
        QQuickView page;
        page.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        page.setResizeMode(QQuickView::SizeRootObjectToView);
        page.resize(1000, 680);
        page.setSource(QUrl(kPage));
        QVERIFY2(page.status() == QQuickView::Ready, qPrintable(QmlWarnings::collected().join(u'\n')));
        page.show();
        PgChatModel &m = PgChatModel::shared();
        QTRY_VERIFY(m.contextOk() && !m.listBusy());
        const auto chatOfMeeting = [&]() -> QString {
            return app.world.shell.service()
                .db()
                .scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE kind = 2 AND meetingId = ?"),
                        {kOpenMeeting})
                .value_or(QVariant())
                .toString();
        };
        // The meeting's chat holds what was said about its recording; it is not live.
        const QString conv = chatOfMeeting();
        QVERIFY(!conv.isEmpty());
        const QString entry = QStringLiteral("chatEntry-2:%1:0").arg(conv);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(page.rootObject(), entry)) && row->isVisible());
        QVERIFY(texts(row).contains(QStringLiteral("Year 9 Physics: Forces and Motion")));
        QCOMPARE(shown(row, QStringLiteral("chatLiveDot")).size(), 0);

        // The teacher hosts in the app's window; Bea joins as a guest.
        MeetingSession *host = AppMeeting::opens(AppMeeting::hostJoin(QStringLiteral("Daniel Okafor")));
        QVERIFY(host);
        QVERIFY(TestEnv::waitFor([&] { return host->inRoom() && connected(*host); }, 20000));
        auto bea = app.world.startGuest(QStringLiteral("Bea"));
        QVERIFY(TestEnv::waitFor([&] { return connected(*bea) && bea->inRoom(); }, 20000));

        // Now it is live.
        m.tick(true);
        QTRY_COMPARE(shown(findItem(page.rootObject(), entry), QStringLiteral("chatLiveDot")).size(), 1);

        // Both sides write in the meeting; the lines reach each other through the room.
        bea->features()->chat->sendChat(QStringLiteral("Is the homework page 12?"));
        QVERIFY(TestEnv::waitFor([&] { return !host->features()->chat->messages().isEmpty(); }, 10000));
        host->features()->chat->sendChat(QStringLiteral("Yes, and 13"));
        QVERIFY(TestEnv::waitFor([&] { return bea->features()->chat->messages().size() == 2; }, 10000));

        // Opened in the team chat: the earlier line, the start with its sentence, then the two
        // lines of the meeting, each group marked as sent during it, Bea's as a guest's.
        m.open(2, conv, false);
        QQuickItem *root = page.rootObject();
        QTRY_COMPARE(shown(root, QStringLiteral("chatMessageText")).size(), 3);
        QTRY_COMPARE(shown(root, QStringLiteral("chatMeetingNote")).size(), 1);
        QCOMPARE(shown(root, QStringLiteral("chatMeetingMark")).size(), 2);
        QStringList lines;
        for (QQuickItem *t : shown(root, QStringLiteral("chatMessageText")))
            lines << t->property("text").toString();
        QCOMPARE(lines, (QStringList{QStringLiteral("The recording is under Resources."),
                                     QStringLiteral("Is the homework page 12?"), QStringLiteral("Yes, and 13")}));
        QVERIFY(texts(root).contains(QStringLiteral("GUEST")));
        QVERIFY(texts(root).contains(QStringLiteral(" - Meeting started")));
        QVERIFY(QmlWarnings::grabIfAsked(&page, QStringLiteral("chat-meeting")));

        // The host ends it for everyone: the chat says so and is no longer live.
        host->endForAll();
        // The page's own ticks, sooner.
        QVERIFY(TestEnv::waitFor(
            [&] {
                if (!m.listBusy())
                    m.tick(true);
                return shown(findItem(page.rootObject(), entry), QStringLiteral("chatLiveDot")).isEmpty();
            },
            20000));
        QVERIFY(TestEnv::waitFor(
            [&] {
                m.tick(false);
                return texts(page.rootObject()).contains(QStringLiteral(" - Meeting ended"));
            },
            20000));
        QCOMPARE(shown(page.rootObject(), QStringLiteral("chatMeetingNote")).size(), 1);

        // Its resources: the meeting's recording opens on the website through the recordings page.
        auto *workspace = new FakeWorkspace;
        Workspace::install(std::unique_ptr<Workspace>(workspace));
        SettingsStore::shared().set(QStringLiteral("recordings.inAppPlayer"), QJsonValue(false));
        m.setTab(1);
        QList<QQuickItem *> recordings;
        QTRY_COMPARE((recordings = shown(page.rootObject(), QStringLiteral("chatRecording-"))).size(), 1);
        QTest::mouseClick(&page, Qt::LeftButton, {},
                          recordings.first()
                              ->mapToScene(QPointF(recordings.first()->width() / 2, recordings.first()->height() / 2))
                              .toPoint());
        QTRY_COMPARE(workspace->opened.size(), 1);
        QVERIFY2(workspace->opened.first().toString().endsWith(QStringLiteral("/clips/rec-physics-0412")),
                 qPrintable(workspace->opened.first().toString()));
        SettingsStore::shared().remove(QStringLiteral("recordings.inAppPlayer"));
        m.setTab(0);
        m.onHide();
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TestAppChatMeeting>(argc, argv);
}
#include "tst_app_chat_meeting.moc"
