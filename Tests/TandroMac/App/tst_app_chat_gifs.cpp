// GIFs in the meeting chat through the app's wiring, on the LiveKit room client and tandro-room
// with the stand-in's GIF catalogue: the host picks one in the window's picker and the guest
// receives its address; the guest's GIFs show animated in the host's chat, one the stand-in
// cannot serve as the grey fill, and a GIF address on another host as text that is never
// fetched.
#include "FakeMediaMain.h"
#include "AppMeeting.h"
#include "QmlWarnings.h"
#include "QuickFind.h"

#include "MtChatGifs.h"
#include "MtGifImage.h"
#include "MtGifSearch.h"
#include "ShLive.h"
#include "ShShortcutCommands.h"
#include "ShThemeState.h"
#include "StShortcutCenter.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

#include <algorithm>

class TestAppChatGifs : public QObject
{
    Q_OBJECT

    static QQuickItem *root() { return ShLive::shared().window()->contentItem(); }

    static QQuickItem *waitItem(QQuickItem *under, const QString &name) { return waitShown(under, name); }

    // A popover may move once its size is known; a click goes where the item came to rest.
    static void click(QQuickItem *item)
    {
        QPointF at = item->mapToScene(QPointF());
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            const QPointF now = item->mapToScene(QPointF());
            if (now == at && i > 1)
                break;
            at = now;
        }
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(ShLive::shared().window(), Qt::LeftButton, {}, centre.toPoint());
    }

    static QString lastLine(MeetingSession *s)
    {
        const auto &lines = s->features()->chat->messages();
        return lines.isEmpty() ? QString() : lines.constLast().text;
    }

    // The bubbles' bodies in the panel, oldest first: a GIF as "gif:<status>", text as itself.
    // The lines as they stand on screen, top to bottom: a list's delegates are not kept in
    // their model's order among its children.
    static QStringList bodies(QQuickItem *panel)
    {
        QList<std::pair<qreal, QString>> found;
        QQuickItem *lines = findItem(panel, QStringLiteral("chatLines"));
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                const qreal y = child->mapToItem(lines, QPointF(0, 0)).y();
                if (child->objectName() == QLatin1String("chatGif"))
                    found.append({y, QStringLiteral("gif:%1").arg(child->property("status").toInt())});
                else if (child->objectName() == QLatin1String("chatText"))
                    found.append({y, child->property("text").toString()});
                walk(child);
            }
        };
        if (lines)
            walk(lines);
        std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList out;
        for (const auto &line : found)
            out << line.second;
        return out;
    }

private slots:
    void gifsBetweenTwoSeats()
    {
        AppMeeting app;
        QVERIFY(app.start());
        const QString media = app.world.shell.service().baseUrl().chopped(3) + QStringLiteral("/media/");

        app.openWindows();

        // The teacher hosts in the app's window; Bea joins as a guest.
        MeetingJoin join = AppMeeting::hostJoin();
        MeetingSession *host = app.teacherOpens(join);
        QVERIFY(host);
        auto reset = qScopeGuard([&] {
            ShThemeState::set(false, 0);
        });
        QVERIFY(TestEnv::waitFor([&] { return host->inRoom() && connected(*host); }, 20000));
        auto bea = app.world.startGuest(QStringLiteral("Bea"));
        QVERIFY(TestEnv::waitFor([&] { return connected(*bea) && bea->inRoom(); }, 20000));

        // The picker opens on what is trending, its previews loaded from the stand-in.
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("chatPanel"));
        QQuickItem *panel = waitItem(root(), QStringLiteral("chatPanel"));
        QVERIFY(panel);
        QQuickItem *button = waitItem(panel, QStringLiteral("gifButton"));
        QVERIFY(button);
        QVERIFY(button->property("available").toBool());
        click(button);
        QQuickItem *picker = waitItem(root(), QStringLiteral("gifPicker"));
        QVERIFY(picker);
        QQuickItem *last = waitItem(picker, QStringLiteral("gifCell:11"));
        QVERIFY(last && last->isVisible());
        QQuickItem *first = findItem(findItem(picker, QStringLiteral("gifCell:0")), QStringLiteral("gifPreview"));
        QVERIFY(first);
        QTRY_COMPARE(first->property("status").toInt(), int(MtGifImage::Status::Ready));
        for (const bool dark : {false, true}) {
            ShThemeState::set(dark, 0);
            QCoreApplication::processEvents();
            QVERIFY(QmlWarnings::grabIfAsked(ShLive::shared().window(),
                                             QStringLiteral("gif-picker-%1").arg(dark ? "dark" : "light")));
        }

        // A search, and the one result picked: the popover closes and the guest gets its address.
        QQuickItem *query = findItem(picker, QStringLiteral("gifQuery"));
        QVERIFY(query);
        query->forceActiveFocus();
        for (const char c : QByteArray("thumbs"))
            QTest::keyClick(ShLive::shared().window(), c);
        QTest::keyClick(ShLive::shared().window(), Qt::Key_Return);
        QTRY_VERIFY(!findItem(picker, QStringLiteral("gifCell:1")));
        QQuickItem *thumbs = waitItem(picker, QStringLiteral("gifCell:0"));
        QVERIFY(thumbs && thumbs->isVisible());
        QCOMPARE(thumbs->property("label").toString(), QStringLiteral("Thumbs up"));
        click(thumbs);
        QVERIFY2(TestEnv::waitFor([&] { return lastLine(bea.get()) == media + QStringLiteral("thumbs-up/giphy.gif"); },
                                  10000),
                 qPrintable(lastLine(host) + QStringLiteral(" / ") + lastLine(bea.get())));
        QTRY_VERIFY(!findItem(root(), QStringLiteral("gifPicker")));
        QTRY_COMPARE(bodies(panel), QStringList{QStringLiteral("gif:2")});

        // The guest sends one from the catalogue, a peer-made GIF address on a host of its own,
        // and one the stand-in does not have.
        QTcpServer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        int asked = 0;
        connect(&elsewhere, &QTcpServer::newConnection, &elsewhere, [&] {
            ++asked;
            delete elsewhere.nextPendingConnection();
        });
        MtGifSearch search;
        search.load(QStringLiteral("coffee"));
        QTRY_COMPARE(search.state(), int(MtGifSearch::Results));
        MtChatGifs gifs;
        gifs.setSession(bea.get());
        const QString peerMade = QStringLiteral("http://127.0.0.1:%1/media/x/giphy.gif").arg(elsewhere.serverPort());
        gifs.send(peerMade);
        gifs.send(media + QStringLiteral("missing/giphy.gif"));
        gifs.send(search.items().constFirst().url);
        const QStringList expected{QStringLiteral("gif:2"), peerMade, QStringLiteral("gif:3"), QStringLiteral("gif:2")};
        QVERIFY2(TestEnv::waitFor([&] { return bodies(panel) == expected; }, 20000),
                 qPrintable(bodies(panel).join(u',')));
        QList<QQuickItem *> shown;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (child->objectName() == QLatin1String("chatGif"))
                    shown << child;
                walk(child);
            }
        };
        walk(panel);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.constLast()->property("frameCount").toInt(), 8);
        // It animates.
        const int frame = shown.constLast()->property("frame").toInt();
        QTRY_VERIFY(shown.constLast()->property("frame").toInt() != frame);
        QCOMPARE(asked, 0);
        QVERIFY(QmlWarnings::grabIfAsked(ShLive::shared().window(), QStringLiteral("gif-chat")));
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TestAppChatGifs>(argc, argv);
}
#include "tst_app_chat_gifs.moc"
