/*
 * Exercises ShToasts, which puts notification cards in a screen corner, along with the ShToastLook
 * helpers, the QML card and the ShA11y speech. init builds a fresh ShToasts for a test row around
 * a clock the test moves by hand, a fake workspace, a host double and the shared settings store.
 * Tests show cards, advance the clock and call lifeTick themselves, so no expiry waits for real
 * time. Placement, height and labels are static calculations checked from data tables. cleanup
 * destroys the cards before it clears the host callback and the message handler.
 */
#include "fake/FakeAnnouncer.h"
#include "fake/FakeWorkspace.h"
#include "NotifyHostDouble.h"
#include "LogTail.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShToastLook.h"
#include "ShToasts.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>


namespace {

// Warning texts gathered since init last cleared the list. It is a global because a Qt message
// handler is a plain function pointer and cannot carry the test object.
QStringList g_warnings;

// Debug and info messages are dropped and nothing is printed from here. Tests that care require
// g_warnings to be empty and join its texts into the failure message. QML runtime errors arrive as
// warnings, so a card with a broken binding fails those tests.
void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // The offscreen platform cannot order windows; that is not the card's fault.
    if (text.contains(QLatin1String("does not support raise()")))
        return;
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_warnings.append(text);
}

// Given in UTC, so a run starts from the same instant whatever the machine's time zone.
const QDateTime kStart = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

} // namespace

// The floating cards with a hand-moved clock: stacking in the corner, replacement and eviction,
// expiry, the pointer holding a card, the life timer, what a click does, and the card view.
class TestShToasts : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    // The clock lambda passed to ShToasts reads this when it is called, so a change also counts
    // for cards that are already showing.
    QDateTime m_now = kStart;
    FakeWorkspace m_workspace;
    // Rebuilt by init, so serials start again from 1 and no card carries over from another row.
    // The engine, workspace and settings do carry over.
    std::unique_ptr<ShToasts> m_toasts;
    NotifyHostDouble m_host;

    // Moves the clock and runs nothing; a lifeTick call has to follow before a due card goes.
    // Seconds become whole milliseconds, so 0.5 adds 500.
    void advance(qreal seconds) { m_now = m_now.addMSecs(qint64(seconds * 1000)); }

    // Keeps the order of the card list, oldest first, so one comparison checks both which cards
    // are left and how they are ordered.
    QList<int> serials() const
    {
        QList<int> out;
        for (const ShToasts::Card &c : m_toasts->cards())
            out.append(c.serial);
        return out;
    }

    // The available geometry leaves out space the system reserves, such as a menu bar. Cards are
    // placed against this area, not against the full screen.
    static QRect visibleArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void initTestCase()
    {
        // The component URLs in the card tests point below this prefix, so the engine is told to
        // resolve QML imports there as well.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void init()
    {
        g_warnings.clear();
        // Installed before ShToasts is built, so warnings raised while it is constructed are
        // collected too.
        qInstallMessageHandler(collect);
        m_now = kStart;
        // The store is shared by all tests. The last expiry row leaves the sticky setting on, and
        // without this removal the card in pointerHoldsACard would not expire.
        SettingsStore::shared().remove(QStringLiteral("notifications.sticky"));
        // The clock and the workspace go in as functions that capture this test object, so a later
        // call sees the current m_now and the same fake workspace that the tests inspect.
        m_toasts = std::make_unique<ShToasts>([this] { return m_now; }, ShWindowGuard::shared(),
                                              SettingsStore::shared(), ShTray::shared(),
                                              [this]() -> Workspace & { return m_workspace; }, nullptr);
        m_toasts->setEngine(&m_engine);
        m_toasts->setHost(&m_host);
    }

    // Qt Test also runs this after a failed check, when the test function has returned early, so
    // shared state is undone on both paths.
    void cleanup()
    {
        m_toasts.reset();
        // The open tests install lambdas that capture their local lists by reference. Those lists
        // are gone once the test returns, so the callback must not stay for the next one.
        m_host.recording = nullptr;
        qInstallMessageHandler(nullptr);
    }

    // Heights run from the newest card to the oldest, and the frames come back in the same order.
    // The avoid rectangle is a field the cards must not cover; a default one means there is none.
    void stack_data()
    {
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<QRect>>("frames");
        QTest::addColumn<QRect>("avoid");
        // The margin is 12 on both sides: x is 1440 - 12 - 344 = 1084. The area starts at y 25, so
        // its lower edge is 900 and y is 900 - 12 - 84 = 804.
        QTest::newRow("one card in the corner")
            << QRect(0, 25, 1440, 875) << QList<int>{84} << QList<QRect>{QRect(1084, 804, 344, 84)} << QRect();
        // The newest card takes the corner at 700 - 12 - 90 = 598. Each older one sits 8 above the
        // card below it: 598 - 8 - 120 = 470, then 470 - 8 - 84 = 378.
        QTest::newRow("older cards stack upwards with gaps")
            << QRect(0, 0, 1000, 700) << QList<int>{90, 120, 84}
            << QList<QRect>{QRect(644, 598, 344, 90), QRect(644, 470, 344, 120), QRect(644, 378, 344, 84)} << QRect();
        // Coordinates left of the primary screen are negative. The right edge here is 0, so x is 0
        // - 12 - 344 = -356.
        QTest::newRow("a second screen to the left")
            << QRect(-1920, 0, 1920, 1050) << QList<int>{100} << QList<QRect>{QRect(-356, 938, 344, 100)}
            << QRect();
        // The field ends at x 420 and the card starts at x 644, so they share rows but no columns
        // and the card keeps its corner.
        QTest::newRow("a field elsewhere changes nothing")
            << QRect(0, 0, 1000, 700) << QList<int>{90} << QList<QRect>{QRect(644, 598, 344, 90)}
            << QRect(20, 640, 400, 30);
        // In the corner the newest card would cover y 598 to 688 and hit the field at 640. The
        // stack therefore starts 12 below the top edge and grows downwards, with the second card
        // at 12 + 90 + 8 = 110.
        QTest::newRow("over the field: from the top corner down")
            << QRect(0, 0, 1000, 700) << QList<int>{90, 120} << QList<QRect>{QRect(644, 12, 344, 90), QRect(644, 110, 344, 120)}
            << QRect(600, 640, 380, 30);
        // Neither end works: the corner card would overlap the field, and one starting at y 12
        // would reach 102, past the field's top at 100. It goes 8 above the field instead, at 100
        // - 8 - 90 = 2, giving up the 12 margin.
        QTest::newRow("a tall field at the right: just above it")
            << QRect(0, 0, 1000, 700) << QList<int>{90} << QList<QRect>{QRect(644, 2, 344, 90)}
            << QRect(600, 100, 380, 560);
    }

    void stack()
    {
        QFETCH(QRect, visible);
        QFETCH(QList<int>, heights);
        QFETCH(QList<QRect>, frames);
        QFETCH(QRect, avoid);
        const QList<QRect> got = ShToasts::stack(visible, heights, avoid);
        QCOMPARE(got, frames);
        // A null rectangle intersects nothing, so this loop adds a real check just for the rows
        // that give a field.
        for (const QRect &f : got)
            QVERIFY(!f.intersects(avoid));
    }

    // The measured height is rounded up first and then compared with 40; anything lower is
    // replaced by 84. So 39.1 becomes 40 and is kept, while 39.0 stays 39 and yields 84. Rounding
    // down instead could cut off the last line of pixels.
    void panelHeight_data()
    {
        QTest::addColumn<qreal>("fitting");
        QTest::addColumn<int>("height");
        QTest::newRow("rounded up") << 72.2 << 73;
        QTest::newRow("exactly forty") << 40.0 << 40;
        QTest::newRow("rounded up to forty") << 39.1 << 40;
        QTest::newRow("under forty") << 39.0 << 84;
        QTest::newRow("nothing measured") << 0.0 << 84;
    }

    void panelHeight()
    {
        QFETCH(qreal, fitting);
        QFETCH(int, height);
        QCOMPARE(ShToasts::panelHeight(fitting), height);
    }

    void cardsStackInTheCorner()
    {
        m_toasts->show(0, QStringLiteral("c1"), QString(), QStringLiteral("Mei Lin"), QStringLiteral("Hello"));
        m_toasts->show(90, QStringLiteral("r1"), QStringLiteral("Staff briefing"), {}, {});
        m_toasts->show(91, QStringLiteral("m1"), QStringLiteral("Upcoming meeting"), QStringLiteral("Physics"),
                       QStringLiteral("Starts in 5 minutes"));
        const QList<ShToasts::Card> &cards = m_toasts->cards();
        QCOMPARE(cards.size(), 3);
        const QRect area = visibleArea();
        const QRect newest = cards[2].panel->geometry();
        // QRect::right() and bottom() give the last pixel inside the rectangle, so 1 is added on
        // both sides to compare true edges.
        QCOMPARE(newest.right() + 1, area.right() + 1 - 12);
        QCOMPARE(newest.bottom() + 1, area.bottom() + 1 - 12);
        QCOMPARE(newest.width(), ShToasts::kWidth);
        QCOMPARE(cards[1].panel->geometry().bottom() + 1, newest.top() - 8);
        QCOMPARE(cards[0].panel->geometry().bottom() + 1, cards[1].panel->geometry().top() - 8);
        for (const ShToasts::Card &c : cards) {
            QVERIFY(c.panel->isVisible());
            QVERIFY(c.height >= ShToasts::kMinFitting);
            // A card must stay above other windows without taking keyboard focus from the one the
            // user is typing in.
            QVERIFY(c.panel->flags() & Qt::WindowDoesNotAcceptFocus);
            QVERIFY(c.panel->flags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(c.panel->title(), QStringLiteral("Tandro - notification"));
            // Cut to the card's rounded shape, so no square corner shows around it.
            QVERIFY(c.panel->mask().contains(QPoint(ShToasts::kWidth / 2, c.height / 2)));
            QVERIFY(!c.panel->mask().contains(QPoint(0, 0)));
            QVERIFY(!c.panel->mask().contains(QPoint(ShToasts::kWidth - 1, c.height - 1)));
        }
        // The QML of three real panels has been loaded by now, so a warning from any of them fails
        // the test here.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void fourthCardEvictsTheOldest()
    {
        for (int i = 0; i < 3; ++i)
            m_toasts->show(0, QString::number(i), {}, QStringLiteral("Sender"), QStringLiteral("Text"));
        // Eviction may delete the panel at once or hide it first and delete it later. The QPointer
        // turns null on deletion, so the check below accepts either.
        QPointer<QQuickWindow> oldest = m_toasts->cards().constFirst().panel;
        m_toasts->show(1, QStringLiteral("new"), {}, QStringLiteral("Sender"), QStringLiteral("Text"));
        // Three cards are the limit. Serials 1 to 3 are showing, and the fourth show drops 1, even
        // though the new card is of another kind.
        QCOMPARE(serials(), (QList<int>{2, 3, 4}));
        QVERIFY(!oldest || !oldest->isVisible());
        // The newest sits at the bottom; the others moved up.
        const QList<ShToasts::Card> &cards = m_toasts->cards();
        QCOMPARE(cards[2].panel->geometry().bottom() + 1, visibleArea().bottom() + 1 - 12);
        QVERIFY(cards[1].panel->geometry().bottom() < cards[2].panel->geometry().top());
    }

    // Kind and id together identify a card. A replacement is a new card with its own serial, which
    // is why the first row expects 2 and not 1.
    void sameKindAndIdReplaces_data()
    {
        QTest::addColumn<int>("secondKind");
        QTest::addColumn<QList<int>>("serials");
        QTest::newRow("same kind and id: one card, the newer") << 0 << QList<int>{2};
        QTest::newRow("same id under another kind: two cards") << 1 << QList<int>{1, 2};
    }

    void sameKindAndIdReplaces()
    {
        QFETCH(int, secondKind);
        QFETCH(QList<int>, serials);
        m_toasts->show(0, QStringLiteral("conv"), {}, QStringLiteral("A"), QStringLiteral("one"));
        m_toasts->show(secondKind, QStringLiteral("conv"), {}, QStringLiteral("A"), QStringLiteral("two"));
        // The fetched local named serials hides the method, so the call needs this->.
        QCOMPARE(this->serials(), serials);
    }

    void expiry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<qreal>("life"); // seconds; 0 for never
        QTest::newRow("chat card lives 5 s") << 0 << false << 5.0;
        QTest::newRow("recording card lives 5 s") << 90 << false << 5.0;
        QTest::newRow("meeting reminder lives 60 s") << 91 << false << 60.0;
        QTest::newRow("local recording lives 5 s") << 92 << false << 5.0;
        QTest::newRow("another kind above 89 lives 5 s") << 95 << false << 5.0;
        QTest::newRow("sticky cards never expire") << 91 << true << 0.0;
    }

    void expiry()
    {
        QFETCH(int, kind);
        QFETCH(bool, sticky);
        QFETCH(qreal, life);
        SettingsStore::shared().set(QStringLiteral("notifications.sticky"), QJsonValue(sticky));
        m_toasts->show(kind, QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("p"));
        // The timer runs for sticky cards as well, so it is the missing expiry that keeps them and
        // not a stopped timer.
        QVERIFY(m_toasts->timerRunning());
        if (life == 0) {
            advance(100000);
            m_toasts->lifeTick();
            QCOMPARE(m_toasts->cards().size(), 1);
            return;
        }
        // Brackets the expiry from both sides. With a life of 5 the card is still there at 4.5 s
        // and gone at exactly 5.0 s, so a card goes once the clock reaches its expiry, not just
        // after it.
        advance(life - 0.5);
        m_toasts->lifeTick();
        QCOMPARE(m_toasts->cards().size(), 1);
        advance(0.5);
        m_toasts->lifeTick();
        QVERIFY(m_toasts->cards().isEmpty());
        // The timer stops with the last card, so nothing keeps ticking while no card is shown.
        QVERIFY(!m_toasts->timerRunning());
    }

    void pointerHoldsACard()
    {
        m_toasts->show(0, QStringLiteral("c"), {}, QStringLiteral("A"), QStringLiteral("hi"));
        const int serial = m_toasts->cards().constFirst().serial;
        advance(4); // 1 s before it would go
        // The card was due at 5 s, but while the pointer is on it a tick at 34 s leaves it alone.
        m_toasts->hover(serial, true);
        advance(30);
        m_toasts->lifeTick();
        QCOMPARE(m_toasts->cards().size(), 1);
        // Leaving gives the card 2 more seconds from that moment. The pointer goes at 34 s, so the
        // card is still there at 35.5 s and disappears at 36 s.
        m_toasts->hover(serial, false);
        advance(1.5);
        m_toasts->lifeTick();
        QCOMPARE(m_toasts->cards().size(), 1);
        advance(0.5);
        m_toasts->lifeTick();
        QVERIFY(m_toasts->cards().isEmpty());
    }

    void leavingKeepsALaterExpiry()
    {
        m_toasts->show(91, QStringLiteral("m"), {}, QStringLiteral("A"), QStringLiteral("soon"));
        // A copy, not a reference, because the comparison below needs the expiry as it was before
        // the hover.
        const ShToasts::Card card = m_toasts->cards().constFirst();
        advance(1);
        m_toasts->hover(card.serial, true);
        m_toasts->hover(card.serial, false);
        // The 2 seconds granted on leaving can lengthen a life but not shorten it. Here they would
        // end at 3 s, while the reminder is due at 60 s and keeps that time.
        QCOMPARE(m_toasts->cards().constFirst().expireAt, card.expireAt);
    }

    void stickyCardStaysAfterThePointerLeft()
    {
        SettingsStore::shared().set(QStringLiteral("notifications.sticky"), QJsonValue(true));
        m_toasts->show(0, QStringLiteral("c"), {}, QStringLiteral("A"), QStringLiteral("hi"));
        const int serial = m_toasts->cards().constFirst().serial;
        m_toasts->hover(serial, true);
        m_toasts->hover(serial, false);
        // A sticky card has an empty expiry. Leaving must not fill it with the 2-second extension,
        // or the card would go at the next tick after that.
        QVERIFY(!m_toasts->cards().constFirst().expireAt);
        advance(3600);
        m_toasts->lifeTick();
        QCOMPARE(m_toasts->cards().size(), 1);
    }

    void closeAllStopsTheTimer()
    {
        m_toasts->show(0, QStringLiteral("a"), {}, QStringLiteral("A"), QStringLiteral("1"));
        m_toasts->show(0, QStringLiteral("b"), {}, QStringLiteral("B"), QStringLiteral("2"));
        QPointer<QQuickWindow> panel = m_toasts->cards().constFirst().panel;
        m_toasts->closeAll();
        QVERIFY(m_toasts->cards().isEmpty());
        QVERIFY(!m_toasts->timerRunning());
        QVERIFY(!panel || !panel->isVisible());
        m_toasts->show(0, QStringLiteral("c"), {}, QStringLiteral("C"), QStringLiteral("3"));
        QVERIFY(m_toasts->timerRunning());
        QCOMPARE(serials(), QList<int>{3}); // serials are never reused
    }

    // A click or pointer event can arrive for a card that has already gone, so close, hover and
    // open must ignore a serial they do not find and leave other cards alone.
    void goneSerialsDoNothing()
    {
        m_toasts->show(0, QStringLiteral("a"), {}, QStringLiteral("A"), QStringLiteral("1"));
        m_toasts->close(99);
        m_toasts->hover(99, true);
        m_toasts->open(99);
        QCOMPARE(serials(), QList<int>{1});
    }

    // Opening a chat card closes it and emits chatOpened with the card's kind and id. The host's
    // recording callback is set just to show that it is not called.
    void openChatCard()
    {
        QStringList recordings;
        m_host.recording = [&](const QString &id) {
            recordings.append(id);
        };
        QSignalSpy posted(m_toasts.get(), &ShToasts::chatOpened);
        m_toasts->show(1, QStringLiteral("chan-7"), QStringLiteral("Staff room"), QStringLiteral("Mei"),
                       QStringLiteral("Hi"));
        m_toasts->open(m_toasts->cards().constFirst().serial);
        QVERIFY(m_toasts->cards().isEmpty());
        // The chat page follows the signal; nothing else is opened.
        QVERIFY(recordings.isEmpty());
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.constFirst(), (QVariantList{1, QStringLiteral("chan-7")}));
    }

    void openRecordingCard()
    {
        QStringList opened;
        m_host.recording = [&](const QString &id) {
            opened.append(id);
        };
        m_toasts->show(90, QStringLiteral("rec-1"), QStringLiteral("Staff briefing"), {}, {});
        m_toasts->show(90, QString(), QStringLiteral("No id"), {}, {});
        m_toasts->open(m_toasts->cards().constLast().serial); // an empty id only closes
        // The card without an id has closed by now, so the first card in the list is the one for
        // rec-1, and the host receives that id alone.
        m_toasts->open(m_toasts->cards().constFirst().serial);
        QCOMPARE(opened, QStringList{QStringLiteral("rec-1")});
        QVERIFY(m_toasts->cards().isEmpty());
    }

    void openLocalRecordingCard()
    {
        FakeWorkspace *workspace = &m_workspace;
        // The fake workspace is a member that lives through all tests, so URLs recorded by an
        // earlier one have to go before counting.
        workspace->opened.clear();
        QTemporaryFile file;
        // Opening creates the file on disk and settles its name. The file has to exist, because a
        // card whose file is missing opens nothing, as the second half shows.
        QVERIFY(file.open());
        // For kind 92 the id is the path of the local file, which is handed to the workspace as a
        // file URL.
        m_toasts->show(92, file.fileName(), QStringLiteral("Physics"), {}, {});
        m_toasts->open(m_toasts->cards().constFirst().serial);
        QCOMPARE(workspace->opened, QList<QUrl>{QUrl::fromLocalFile(file.fileName())});

        const LogTail log;
        m_toasts->show(92, QStringLiteral("/nowhere/gone.mp4"), QStringLiteral("Gone"), {}, {});
        m_toasts->open(m_toasts->cards().constFirst().serial);
        // The count is still 1 from the first card: a missing file leads to a log line and a
        // closed card, not to a second open request.
        QCOMPARE(workspace->opened.size(), 1);
        QVERIFY(log.lines().contains(QStringLiteral("notifications: the local recording's file is gone")));
        QVERIFY(m_toasts->cards().isEmpty());
    }

    void showLogsTheKind()
    {
        const LogTail log;
        m_toasts->show(91, QStringLiteral("m"), {}, QStringLiteral("A"), QStringLiteral("soon"));
        QVERIFY(log.lines().contains(QStringLiteral("notifications: card shown (kind 91)")));
    }

    void appHidden()
    {
        QWindow main;
        main.resize(400, 300);
        // A window that exists but has not been shown does not count as visible.
        QVERIFY(ShToasts::appHidden());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // This card stays up for the rest of the test, since the clock stands still. The last
        // check thus runs with the main window hidden and a card panel still showing.
        m_toasts->show(0, QStringLiteral("c"), {}, QStringLiteral("A"), QStringLiteral("hi"));
        QVERIFY(!ShToasts::appHidden());
        main.hide();
        QVERIFY2(ShToasts::appHidden(), "a card panel never counts as a window of the app");
    }

    // Chat and reminder labels join sender, title and preview and leave out empty parts. Recording
    // labels use a fixed phrase and the title and ignore the other two, so "Ready to watch" is
    // absent from the kind 90 label. Badges are cast to int because Qt Test requires the value's
    // type to match its column.
    void cardLooks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("label");
        QTest::newRow("chat with a title")
            << 1 << "Staff room"
            << "Mei Lin"
            << "See you at 3" << int(ShToastLook::AvatarBadge) << "Mei Lin, Staff room, See you at 3";
        QTest::newRow("direct message without a title")
            << 0 << ""
            << "Mei Lin"
            << "Thanks!" << int(ShToastLook::AvatarBadge) << "Mei Lin, Thanks!";
        QTest::newRow("cloud recording") << 90 << "Staff briefing"
                                         << "New recording available"
                                         << "Ready to watch" << int(ShToastLook::RecordingBadge)
                                         << "Your recording is ready, Staff briefing";
        QTest::newRow("local recording without a name")
            << 92 << ""
            << ""
            << "" << int(ShToastLook::RecordingBadge) << "Your recording is ready, ";
        QTest::newRow("meeting reminder") << 91 << "Upcoming meeting"
                                          << "Physics"
                                          << "Starts in 5 minutes" << int(ShToastLook::CalendarBadge)
                                          << "Physics, Upcoming meeting, Starts in 5 minutes";
    }

    void cardLooks()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, sender);
        QFETCH(QString, preview);
        QFETCH(int, badge);
        QFETCH(QString, label);
        QCOMPARE(ShToastLook::badge(kind), badge);
        QCOMPARE(ShToastLook::accessibleLabel(kind, title, sender, preview), label);

        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Notify/qml/ShToastCard.qml")));
        // The card is created without a panel around it. Initial properties are set before
        // creation completes, so bindings see them from the start. The returned object has no
        // parent, so the unique_ptr owns it and frees it before cleanup destroys the ShToasts it
        // refers to.
        std::unique_ptr<QObject> card(component.createWithInitialProperties({{"toasts", QVariant::fromValue(m_toasts.get())},
                                                                             {"kind", kind},
                                                                             {"title", title},
                                                                             {"sender", sender},
                                                                             {"preview", preview}}));
        QVERIFY2(card, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(card.get());
        QCOMPARE(item->width(), 344.0);
        // A card measuring at least 40 keeps its own height in panelHeight instead of getting the
        // substitute of 84.
        QVERIFY(item->implicitHeight() >= 40);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The cloud recording card's button leads to the recordings area: disabled while none is
    // there. A local recording's card opens its file, so its button acts either way.
    void openRecordingNeedsTheRecordingsArea_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("areaBuilt");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("cloud, recordings area present") << 90 << true << true;
        QTest::newRow("cloud, no recordings area") << 90 << false << false;
        QTest::newRow("local, no recordings area") << 92 << false << true;
    }

    void openRecordingNeedsTheRecordingsArea()
    {
        QFETCH(int, kind);
        QFETCH(bool, areaBuilt);
        QFETCH(bool, enabled);
        // Taking the host away stands for the missing recordings area. It happens before the card
        // is created, so the button's first state already reflects it; init sets the host again
        // for the next row.
        if (!areaBuilt)
            m_toasts->setHost(nullptr);
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Notify/qml/ShToastCard.qml")));
        std::unique_ptr<QObject> card(component.createWithInitialProperties({{"toasts", QVariant::fromValue(m_toasts.get())},
                                                                             {"kind", kind},
                                                                             {"title", "Staff briefing"},
                                                                             {"sender", QString()},
                                                                             {"preview", QString()}}));
        QVERIFY2(card, qPrintable(component.errorString()));
        // Finds the button by its QML objectName, so renaming it there breaks this test.
        auto *button = card->findChild<QQuickItem *>(QStringLiteral("openRecording"));
        QVERIFY(button);
        QCOMPARE(button->isEnabled(), enabled);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Only an empty title is replaced. accessibleLabel does not apply this fallback, as the
    // cardLooks row without a name shows.
    void recordingTitleFallsBack()
    {
        QCOMPARE(ShToastLook::recordingTitle(QString()), QStringLiteral("Class recording"));
        QCOMPARE(ShToastLook::recordingTitle(QStringLiteral("Physics")), QStringLiteral("Physics"));
    }

    void screenReaderAnnouncements_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("said");
        QTest::newRow("spoken while a reader runs") << true << "Meeting window opened" << 1;
        QTest::newRow("nothing without a reader") << false << "Meeting window opened" << 0;
        QTest::newRow("nothing for an empty text") << true << "" << 0;
    }

    void screenReaderAnnouncements()
    {
        QFETCH(bool, reader);
        QFETCH(QString, text);
        QFETCH(int, said);
        // Ownership passes to Announcer with the install call. The raw pointer is kept to read
        // what was said and is valid while this fake stays installed.
        auto *announcer = new FakeAnnouncer;
        Announcer::install(std::unique_ptr<Announcer>(announcer));
        ShA11y::setReaderCheck([reader] { return reader; });
        QWindow main;
        ShWindowGuard::shared().attach(&main);
        // The guard may take up the attached window later than the attach call, so the test waits
        // until it reports main before it speaks.
        QVERIFY(TestEnv::waitFor([&] { return ShWindowGuard::shared().window() == &main; }));
        ShA11y::shared().say(text);
        // Removed before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the substitute check in place for later tests.
        ShA11y::setReaderCheck(nullptr);
        QCOMPARE(announcer->said.size(), said);
        // In the silent rows the list is empty, and constFirst on an empty list is not allowed.
        if (said) {
            QCOMPARE(announcer->said.constFirst().text, text);
            QCOMPARE(announcer->said.constFirst().priority, 50);
        }
    }
};

// The test class is declared in a .cpp with Q_OBJECT, so its generated meta-object code has to be
// included after the class definition, as the next line does.
TANDRO_TEST_MAIN(TestShToasts)
#include "tst_sh_toasts.moc"
