/*
 * Shows the reminder card over the shell in a real window and measures that the page underneath
 * keeps its position while the card comes and goes. A meeting is put on the agenda, tick() makes
 * the reminders act on it, cardShown switches on the Loader that creates the card, and a click on
 * the dismiss control ends it. The reminders work on application-wide shared objects, so setup has
 * to finish before they are built, and the test puts back the agenda and the current page
 * afterwards.
 */
#include "AppState.h"
#include "QmlWarnings.h"
#include "ReminderAgenda.h"
#include "ShA11y.h"
#include "ShHomeModel.h"
#include "ShLive.h"
#include "SettingsStore.h"
#include "ShLib.h"
#include "ShReminders.h"
#include "ShToasts.h"
#include "ShWindowGuard.h"
#include "ShellService.h"
#include "TestEnv.h"
#include "UiDriver.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

const QString kStudentPassword = QStringLiteral("student-demo-2026");

} // namespace

// The meeting reminder's card as the main window lays it over the shell, with a hand-moved clock
// against the stand-in service.
class TestReminderLayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellService> m_service;
    QQmlEngine m_engine;
    // Carries the test's own clock, set once in initTestCase(); meeting() counts its seconds from
    // this clock and not from the system time.
    RemindersEnvDouble m_env;
    std::unique_ptr<ShReminders> m_rem;
    QWindow m_main;

    TandroService &service() { return m_service->service(); }

    ShAgendaItem meeting(const QString &id, const QString &topic, qint64 secondsFromNow) const
    {
        return ReminderAgenda::meeting(m_env.clock, id, topic, secondsFromNow);
    }
    void useHomeAgenda(const QList<ShAgendaItem> &items) { ReminderAgenda::useHomeAgenda(service(), items); }

private slots:
    void initTestCase()
    {
        // Lets the engine resolve "import Tandro.Chrome" from the compiled-in resources.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ShWindowGuard::shared().attach(&m_main);
        // Waits until the guard reports the window, so nothing later starts with the attachment
        // still pending.
        QVERIFY(TestEnv::waitFor([&] { return ShWindowGuard::shared().window() == &m_main; }));
        m_service = std::make_unique<ShellService>();
        QVERIFY(m_service->start());
        QVERIFY(!m_service->signIn(QStringLiteral("student@northfield.test"), kStudentPassword).isEmpty());
        m_env.clock = QDateTime::currentDateTimeUtc();
        // Drops the milliseconds, so 10:15:30.742 becomes 10:15:30.000 and offsets in seconds land
        // on whole seconds.
        m_env.clock.setTime(QTime(m_env.clock.time().hour(), m_env.clock.time().minute(), m_env.clock.time().second()));
        m_rem = std::make_unique<ShReminders>(m_env, AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(),
                                              ShToasts::shared(), ShLib::shared(), ShA11y::shared(), nullptr);
    }

    void cleanupTestCase()
    {
        // The reminders go first, while the service they were used with still exists. The home
        // model is shared and outlives this class, so its agenda is emptied by hand.
        m_rem.reset();
        ShHomeModel::shared().setAgendaItems({});
        m_service.reset();
    }

    // The card floats over the page as the main window lays it over the shell: the page starts
    // at the same height with and without it, and the card covers part of the page rather than a
    // band kept free for it.
    void theCardReservesNoBandOfThePage()
    {
        // Installed before the component is built, so that warnings raised while loading it are
        // collected too.
        QmlWarnings::install();
        QQmlComponent component(&m_engine);
        // The Loader comes after the shell and so is drawn above it. Calling setSource() while
        // inactive only stores the URL and the initial properties; the layer is created with them
        // once cardShown turns true.
        component.setData("import QtQuick\nimport Tandro.Chrome\n"
                          "Item { id: root; required property var reminders; required property var live\n"
                          "  ShShellView { anchors.fill: parent; signedIn: true }\n"
                          "  Loader { anchors.fill: parent; active: root.reminders.cardShown\n"
                          "    Component.onCompleted: setSource(\"qrc:/qt/qml/Tandro/Notify/qml/ShReminderLayer.qml\",\n"
                          "                                     {model: root.reminders, live: root.live}) } }",
                          QUrl(QStringLiteral("qrc:/test/main-window.qml")));
        // Both properties are declared required, so they must be supplied at creation or no object
        // is made.
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{"reminders", QVariant::fromValue(m_rem.get())}, {"live", QVariant::fromValue(&ShLive::shared())}}));
        auto *root = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(1280, 800);
        // Only places the item in the window's scene; made still owns it, and the window, declared
        // later, is destroyed first.
        root->setParentItem(window.contentItem());
        // The root has no anchors of its own, so it needs a size for the shell and the Loader to
        // fill.
        root->setSize(QSizeF(1280, 800));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ShHomeModel::shared().navTo(ShHomeModel::kMeetings);
        UiDriver ui;
        QQuickItem *page = ui.find(QStringLiteral("pageArea"), root);
        QVERIFY(page);
        // Reads the position afresh at each call. The stillness check rounds it to hundredths of a
        // pixel, so 64.004 and 64.001 both count as 6400.
        const auto pageTop = [&] { return page->mapToScene(QPointF(0, 0)).y(); };
        // The page has come to rest where it stays without a card.
        QVERIFY(TestEnv::waitStill([&] { return qRound64(pageTop() * 100); }, 200));
        const qreal without = pageTop();

        // Two minutes ahead of the test's clock, which is near enough for the next tick to raise
        // the card.
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Year 9 Physics"), 120)});
        m_rem->tick();
        QVERIFY(m_rem->cardShown());
        QQuickItem *card = ui.reachable(QStringLiteral("reminderCard"), 5000, root);
        QVERIFY2(card, qPrintable(ui.error()));
        // Measured while the card is on screen; a layout that made room for it would have pushed
        // the page down.
        QCOMPARE(pageTop(), without);
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        // The card must reach below the page's top edge and begin less than 100 pixels under it.
        // With the page at 64, a card at 12..92 passes, while one at 12..60 ends above the page
        // and fails.
        QVERIFY2(cardRect.top() < pageTop() + 100 && cardRect.bottom() > pageTop(),
                 qPrintable(QStringLiteral("card %1..%2, page from %3").arg(cardRect.top()).arg(cardRect.bottom()).arg(pageTop())));
        QVERIFY(QmlWarnings::grabIfAsked(&window, QStringLiteral("reminder-over-meetings")));

        UI_CLICK(ui, QStringLiteral("reminderDismiss"), 5000, root);
        // Polls, since the reminder may take a few turns of the event loop to go away after the
        // click.
        QTRY_VERIFY(!m_rem->shown());
        QCOMPARE(pageTop(), without);
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        // Read only after dismissing and navigating back, so warnings from those steps count as
        // well.
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QmlWarnings::uninstall();
    }
};

TANDRO_TEST_MAIN(TestReminderLayer)
#include "tst_reminder_layer.moc"
