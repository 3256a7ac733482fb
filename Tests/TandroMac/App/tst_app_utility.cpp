#include "AppState.h"
#include "GeneralSettings.h"
#include "MenuBarClicks.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShCheckData.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "ServiceUtility.h"
#include "ShAppWiring.h"
#include "ShAuthModel.h"
#include "ShCardState.h"
#include "ShChecklist.h"
#include "ShChecklistModel.h"
#include "FxShotModel.h"
#include "ShFeedbackModel.h"
#include "ShFeedbackWindow.h"
#include "ScShareState.h"
#include "ShGetStarted.h"
#include "ShHomeModel.h"
#include "ShMeetingsModel.h"
#include "ShInstalledWindow.h"
#include "ShMenuGate.h"
#include "ShPopupHost.h"
#include "ShProfileCards.h"
#include "ShShot.h"
#include "ShThemeCenter.h"
#include "ShWindowGuard.h"
#include "ShellService.h"
#include "ShSessionTargets.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "XvfbMain.h"
#include "fake/FakePasteboard.h"
#include "fake/FakeWorkspace.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// The menu bar's action with this text.
QObject *menuAction(QQuickWindow *main, const QString &text)
{
    // The walk follows QObject ownership, not the visual item tree, because actions are not items.
    // The class is matched by name since QQuickAction is a private Qt type, and for the same
    // reason callers trigger the action by method name.
    for (QObject *a : main->findChildren<QObject *>()) {
        if (a->inherits("QQuickAction") && a->property("text").toString() == text)
            return a;
    }
    // Null means that no action has exactly this text, and a trailing "..." counts as part of it.
    return nullptr;
}

// The first text at or under an item.
QString textIn(QQuickItem *item)
{
    // An invalid QVariant means the item has no text property at all, and only then are its
    // children searched. An item that has the property ends the search on its branch.
    const QVariant text = item->property("text");
    if (text.isValid())
        return text.toString();
    for (QQuickItem *child : item->childItems()) {
        const QString found = textIn(child);
        // A null string is what a branch without text returns, so the search moves on to the next
        // sibling.
        if (!found.isNull())
            return found;
    }
    return QString();
}

// The texts of the shown items of that name, depth first.
QStringList shownTexts(QQuickItem *item, const QString &name)
{
    // Hidden items cut off their whole subtree, so a closed panel adds nothing even when its rows
    // still exist. A null item gives an empty list.
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    // A match is added before its children are visited, and the children are visited even after a
    // match. Callers compare whole lists, so this order is part of the result.
    if (item->objectName() == name)
        texts.append(textIn(item));
    for (QQuickItem *child : item->childItems())
        texts += shownTexts(child, name);
    return texts;
}

struct Entry
{
    ShPopupHost *host;
    QString title;
    QString content;
};

void setDark(bool dark)
{
    // The setting is written first and the theme centre refreshed afterwards, so that the refresh
    // finds the new mode. The value stays in the shared store, which is why tests that go dark
    // finish with setDark(false).
    SettingsStore::shared().set(QStringLiteral("general.colorMode"),
                                dark ? QStringLiteral("dark") : QStringLiteral("light"));
    ShThemeCenter::shared().refresh();
}

// Supplies the shared window guard and theme centre to popups that a test opens directly instead
// of through the menu.
ShPopupShell popupShell()
{
    return {ShWindowGuard::shared(), ShThemeCenter::shared()};
}

// Bundles the same shared objects the menu-driven tests act on, so a form opened directly sees the
// same sign-in, share and settings state.
ShFeedbackWindow::Hubs feedbackHubs()
{
    return {AppState::shared(), ScShareState::shared(), SettingsStore::shared(), ShHomeModel::shared(), popupShell()};
}

} // namespace

// The utility windows as the app wires them, on a private X server with the stand-in
// service: each opens from its menu entry, a problem report reaches the service without the
// log's secrets, the update check reads the service's feed, and screenshot mode draws each
// window. With TANDRO_GRAB_DIR set, each window is saved in light and dark.
class TestAppUtility : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, and a failed check here keeps the tests from
    // running. The steps depend on each other: service, sign-in, fakes, wiring, engine, then the
    // main window.
    void initTestCase()
    {
        QVERIFY(m_service.start());
        // The port is known only once the service has started, so the web base is set after
        // start(). The update test later builds its expected download link from this same
        // variable.
        qputenv("TANDRO_WEB_BASE", QByteArray("http://127.0.0.1:") + QByteArray::number(m_service.service().port()));
        QVERIFY(
            !m_service.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty());
        // These pointers are kept so that tests can read what the app sent to the browser and the
        // clipboard. Both fakes are in place before the app wiring is installed.
        m_workspace = TestEnv::installFake<FakeWorkspace>();
        m_pasteboard = TestEnv::installFake<FakePasteboard>();
        ShAuthModel::shared().setSessionKnown(true);
        ShAppWiring::install();
        ShThemeCenter::shared().start();
        // Lets the inline QML below resolve its Tandro imports from the compiled-in resources.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Popups share the engine of the main window, so both sides see the same QML singletons.
        ShPopupHost::useEngine(&m_engine);
        QQmlComponent component(&m_engine);
        // A minimal main window: the real menu bar above the real shell view, loaded as signed in.
        // The resource URL only names the inline source in messages and gives relative paths a
        // base.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                          "ApplicationWindow { width: 1100; height: 700; visible: true; menuBar: ShMenuBar {}\n"
                          "  Loader { anchors.fill: parent; Component.onCompleted: setSource("
                          "\"qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml\", {signedIn: true}) } }",
                          QUrl(QStringLiteral("qrc:/test/main.qml")));
        // The cast gives null both when creation fails and when the root is not a window. The next
        // check then prints the component's own error text.
        m_main.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_main, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        ShWindowGuard::shared().attach(m_main.get());
        // menuAction finds only actions that already exist under the window, so the menus are made
        // before any test looks up an entry.
        QVERIFY(makeMenus(m_main.get()));
    }

    // A failed check returns from its test at once and can leave a popup open, so the hosts are
    // closed again here. The main window goes last, while the engine it was created from still
    // exists.
    void cleanupTestCase()
    {
        ShFeedbackWindow::close();
        ShProfileCards::host().close();
        ShChecklist::host().close();
        ShInstalledWindow::host().close();
        m_main.reset();
    }

    // Each window opens from its entry, over the main window, without a QML warning in
    // either colour mode, and Esc closes it.
    void opensFromItsMenuEntry_data()
    {
        // An empty entry means that the card is opened through the card state instead of a menu
        // action. The picture column is a base name: "feedback" is saved as "feedback-light" and
        // "feedback-dark".
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("feedback") << "Give feedback..."
                                  << "Tandro"
                                  << "feedbackText"
                                  << "feedback" << true;
        QTest::newRow("problem report") << "Report problem..."
                                        << "Tandro"
                                        << "feedbackText"
                                        << "report" << true;
        QTest::newRow("checklist") << "Test checklist"
                                   << "Test checklist"
                                   << "checklistView"
                                   << "checklist" << true;
        // Where the signed-in home cannot show, the cards open in a window of their own.
        QTest::newRow("update check") << "Check for updates"
                                      << "Tandro"
                                      << "updateCard"
                                      << "updates" << false;
        QTest::newRow("what's new") << "Discover what's new"
                                    << "Tandro"
                                    << "whatsNewCard"
                                    << "whatsnew" << false;
        QTest::newRow("about, from the profile menu") << ""
                                                      << "Tandro"
                                                      << "aboutCard"
                                                      << "about" << false;
    }

    void opensFromItsMenuEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, picture);
        QFETCH(bool, signedIn);
        // Leaving the home page is what makes a card open in a window of its own. On the home page
        // the same entries show it under the avatar, as cardsShowUnderTheAvatar checks.
        if (!signedIn)
            AppState::shared().setRoute(AppRoute::signIn());
        // A failed QVERIFY returns early, so a scope guard restores the home route on every way
        // out.
        const auto home = qScopeGuard([] { AppState::shared().setRoute(AppRoute::home()); });
        for (const bool dark : {false, true}) {
            setDark(dark);
            QmlWarnings::install();
            if (entry.isEmpty()) {
                // The about row has no menu bar entry, so this checks the menu gate and then sets
                // the card state directly.
                QVERIFY(ShMenuGate::shared().can(QStringLiteral("feedback")));
                ShCardState::shared().show(ShCardState::About);
            } else {
                QObject *action = menuAction(m_main.get(), entry);
                QVERIFY2(action, qPrintable(entry));
                QVERIFY2(action->property("enabled").toBool(), qPrintable(entry));
                QMetaObject::invokeMethod(action, "trigger");
            }
            QQuickView *window = nullptr;
            // The macro evaluates its expression repeatedly until it is true, so the assignment
            // picks up the window as soon as a host shows it. The inner parentheses mark the
            // assignment as intended.
            QTRY_VERIFY((window = openWindow(title)));
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // The named content may sit below the root or be the root object itself, so both
            // places are tried.
            QTRY_VERIFY(findItem(window->contentItem(), content) || window->rootObject()->objectName() == content);
            // Over the main window, inside its screen.
            QVERIFY(window->screen()->availableGeometry().contains(window->position()));
            // The card first shows an interim text while the feed is being read. Waiting for it to
            // change keeps that state out of the saved picture.
            if (content == u"updateCard")
                QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("updateTitle"))->property("text") !=
                            QStringLiteral("Checking for updates..."));
            QVERIFY(QmlWarnings::grabIfAsked(window,
                                             picture + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
            // Collection stops only after the picture is taken, so warnings raised while drawing
            // still count.
            QmlWarnings::uninstall();
            QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
            window->requestActivate();
            QTest::keyClick(window, Qt::Key_Escape);
            // The closed window must be gone before the dark pass starts, because openWindow
            // matches by title and would otherwise return the light one again.
            QTRY_VERIFY(!openWindow(title));
        }
        setDark(false);
    }

    // On the signed-in home the cards open under the avatar, from the menu and the profile menu.
    void cardsShowUnderTheAvatar_data()
    {
        // The kind column holds the card state's own numbers: 1, 2 and 3 for the three cards, with
        // 0 for no card.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("content");
        QTest::newRow("update check") << "Check for updates" << 1 << "updateCard";
        QTest::newRow("what's new") << "Discover what's new" << 2 << "whatsNewCard";
        QTest::newRow("about") << "" << 3 << "aboutCard";
    }

    void cardsShowUnderTheAvatar()
    {
        QFETCH(QString, entry);
        QFETCH(int, kind);
        QFETCH(QString, content);
        QmlWarnings::install();
        if (entry.isEmpty())
            ShCardState::shared().show(kind);
        else
            QMetaObject::invokeMethod(menuAction(m_main.get(), entry), "trigger");
        QTRY_COMPARE(ShCardState::shared().kind(), kind);
        QTRY_VERIFY(findItem(m_main->contentItem(), content));
        // The card must appear in one place only, so its separate window has to stay absent while
        // the avatar popup shows it.
        QVERIFY(!ShProfileCards::host().window());
        QVERIFY(QmlWarnings::grabIfAsked(m_main.get(), QStringLiteral("avatar-") + content));
        // A Qt Quick popup is a QObject and not an item, so it is looked up through the object
        // tree instead of findItem.
        QObject *pop = m_main->findChild<QObject *>(QStringLiteral("cardPop"));
        QVERIFY(pop);
        QMetaObject::invokeMethod(pop, "close");
        // Closing the popup has to flow back into the card state. If the kind stayed at 3, for
        // example, the state would still report an open card after it had gone.
        QTRY_COMPARE(ShCardState::shared().kind(), 0);
        QmlWarnings::uninstall();
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
    }

    // A new colour mode rebuilds an open window's content in the new palette.
    void colourModeRebuildsAnOpenWindow()
    {
        ShChecklist::open(popupShell(), ShChecklistModel::shared());
        QTRY_VERIFY(ShChecklist::host().window());
        QQuickView *window = ShChecklist::host().window();
        // A QPointer turns null when the old root is deleted. A raw pointer could compare equal to
        // a new root that happened to get the same address, and the wait below would then never
        // end.
        QPointer<QQuickItem> before = window->rootObject();
        QVERIFY(!before->property("dark").toBool());
        setDark(true);
        // The root can be null for a moment during the rebuild, so the wait asks for a root that
        // exists and also differs from the old one.
        QTRY_VERIFY(window->rootObject() && window->rootObject() != before.data());
        QVERIFY(window->rootObject()->property("dark").toBool());
        setDark(false);
        ShChecklist::host().close();
    }

    // Signing out closes the feedback window, through the signed-in wiring's own target.
    void signingOutClosesFeedback()
    {
        ShFeedbackWindow::open(feedbackHubs(), false, QString());
        QTRY_VERIFY(ShFeedbackWindow::host().window());
        // The checks after this call do not wait: both the window and the model must be gone by
        // the time closeFeedback returns.
        ShAppWiring::areas().session->closeFeedback();
        QVERIFY(!ShFeedbackWindow::host().window());
        QVERIFY(!ShFeedbackWindow::model());
    }

    // Asking again while it is open brings the same window forward.
    void secondOpeningBringsItForward()
    {
        ShChecklist::open(popupShell(), ShChecklistModel::shared());
        QTRY_VERIFY(ShChecklist::host().window());
        QQuickView *first = ShChecklist::host().window();
        // The spec carries a different title on purpose. open must return false and ignore it,
        // which shows in the unchanged window pointer and the unchanged title.
        ShPopupHost::Spec spec;
        spec.title = QStringLiteral("other");
        QVERIFY(!ShChecklist::host().open(popupShell(), spec));
        QCOMPARE(ShChecklist::host().window(), first);
        QCOMPARE(first->title(), QStringLiteral("Test checklist"));
        ShChecklist::host().close();
        QVERIFY(!ShChecklist::host().window());
    }

    // A problem report carries the log's end without its secrets to the stand-in; the window
    // thanks and closes by itself.
    void problemReportReachesTheService()
    {
        // Plants one secret as a query parameter and one as a header value, the two shapes the
        // masking has to recognise.
        TdxLog::line(QStringLiteral("api: GET /v1/rooms?token=tok-SECRET-42 200"));
        TdxLog::line(QStringLiteral("auth: Authorization: Bearer abcdef.SECRET"));
        // The form already holds the log text when it opens, so the lines are flushed before the
        // action is triggered.
        TdxLog::flush();
        // Other tests may post feedback too, so the check below compares against this count plus
        // one instead of a fixed number.
        const int before = m_service.count(QStringLiteral("POST"), QStringLiteral("/v1/feedback"));
        QMetaObject::invokeMethod(menuAction(m_main.get(), QStringLiteral("Report problem...")), "trigger");
        QTRY_VERIFY(ShFeedbackWindow::model());
        ShFeedbackModel *form = ShFeedbackWindow::model();
        QVERIFY(form->report());
        // The masking is already visible in the form, before anything is sent, so the user reads
        // the same masked text that goes out.
        QVERIFY(form->text().contains(QStringLiteral("token=***")));
        QQuickView *window = ShFeedbackWindow::host().window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *submit = findItem(window->contentItem(), QStringLiteral("feedbackSubmit"));
        QVERIFY(submit);
        // The point lies 20 units inside the button and is mapped to window coordinates, because
        // that is what mouseClick expects.
        QTest::mouseClick(window, Qt::LeftButton, {}, submit->mapToScene(QPointF(20, 20)).toPoint());
        QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("feedbackThanks"))->isVisible());
        QCOMPARE(m_service.count(QStringLiteral("POST"), QStringLiteral("/v1/feedback")), before + 1);
        // The highest id is the newest row, which is the report just sent.
        QSqlQuery q = m_service.service().db().query(
            QStringLiteral("SELECT text, userId FROM feedback ORDER BY id DESC LIMIT 1"));
        QVERIFY(q.next());
        const QString text = q.value(0).toString();
        // The report's questions come first in the stored text, ahead of the log lines.
        QVERIFY(text.startsWith(ShFeedbackModel::kQuestions));
        QVERIFY(text.contains(QStringLiteral("Bearer=***")));
        // Both planted values contain this word, so one check covers the token and the header.
        QVERIFY(!text.contains(QStringLiteral("SECRET")));
        QVERIFY(!q.value(1).toString().isEmpty());
        // The window closes 1.5 seconds after the thanks, the delay that
        // thanksClosesOnlyItsOwnForm reads, so five seconds leave a wide margin.
        QTRY_VERIFY_WITH_TIMEOUT(!ShFeedbackWindow::host().window(), 5000);
    }

    // The thank-you closes its own form only: one opened before it fires stays.
    void thanksClosesOnlyItsOwnForm()
    {
        // Replaces the real timer: each delayed call is stored with its delay in seconds, and the
        // test decides when it runs.
        std::vector<std::pair<double, std::function<void()>>> later;
        ShFeedbackWindow::setLater([&](double delay, std::function<void()> work) { later.emplace_back(delay, work); });
        ShFeedbackWindow::open(feedbackHubs(), false, QString());
        ShFeedbackModel *first = ShFeedbackWindow::model();
        first->setText(QStringLiteral("Great class"));
        first->submit();
        QTRY_VERIFY(first->done());
        QCOMPARE(later.size(), size_t(1));
        // An exact comparison works here because 1.5 has an exact binary form.
        QCOMPARE(later.front().first, 1.5);
        // This opens a new form while the first one's closing call is still pending. Unlike the
        // checklist, which refuses a second opening, the feedback window gets a new model here.
        ShFeedbackWindow::open(feedbackHubs(), true, QString());
        ShFeedbackModel *second = ShFeedbackWindow::model();
        QVERIFY(second && second != first);
        // Runs the first form's closing call late. It must notice that its form is no longer the
        // current one and leave the second window and model alone.
        later.front().second();
        QVERIFY(ShFeedbackWindow::host().window());
        QCOMPARE(ShFeedbackWindow::model(), second);
        ShFeedbackWindow::close();
        // Removes the recorder, which refers to the local list, before that list goes out of
        // scope.
        ShFeedbackWindow::setLater({});
    }

    // A failed send keeps the text and says so.
    void failedSendShowsTheError()
    {
        ShFeedbackWindow::open(feedbackHubs(), false, QString());
        QTRY_VERIFY(ShFeedbackWindow::model());
        ShFeedbackModel *form = ShFeedbackWindow::model();
        form->setText(QStringLiteral("x"));
        // One single POST is answered with status 500. With times at 1 the fault is used up by
        // this submit, so later tests reach the service normally.
        ServiceFault fault;
        fault.status = 500;
        fault.times = 1;
        m_service.service().injectFault(QStringLiteral("POST"), QStringLiteral("/v1/feedback"), fault);
        form->submit();
        QTRY_VERIFY(form->failed());
        QCOMPARE(form->text(), QStringLiteral("x"));
        QVERIFY(ShFeedbackWindow::host().window());
        // Kept out of a screen share while open.
        QVERIFY(ScShareState::shared().helperWindowIds().contains(quint32(ShFeedbackWindow::host().window()->winId())));
        ShFeedbackWindow::close();
        QVERIFY(!ShFeedbackWindow::host().window());
        // Closing must take the id out again, and an empty list also shows that no earlier popup
        // left one behind.
        QVERIFY(ScShareState::shared().helperWindowIds().isEmpty());
    }

    // The update card reads the stand-in's feed; Download hands the link to the browser.
    void updateCheckReadsTheFeed_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("download");
        // The three rows cover the three answers the card can end on here: 99.1 is offered, 0.1 is
        // not, and an empty version is reported as a failed check, not as being up to date.
        QTest::newRow("newer") << "99.1"
                               << "Update available" << true;
        QTest::newRow("older") << "0.1"
                               << "You're up to date" << false;
        QTest::newRow("no release") << ""
                                    << "Couldn't check for updates" << false;
    }

    void updateCheckReadsTheFeed()
    {
        QFETCH(QString, version);
        QFETCH(QString, title);
        QFETCH(bool, download);
        // The release is stored with a path instead of a full link, so the card has to join it to
        // the web base itself.
        QVERIFY(ServiceUtility::setRelease(m_service.service(), QStringLiteral("linux"), version,
                                           QStringLiteral("/download.html")));
        AppState::shared().setRoute(AppRoute::signIn());
        const auto home = qScopeGuard([] { AppState::shared().setRoute(AppRoute::home()); });
        ShProfileCards::show(popupShell(), ShCardState::shared(), ShProfileCards::Updates);
        QTRY_VERIFY(ShProfileCards::host().window());
        QQuickView *window = ShProfileCards::host().window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Opening the card starts the check, so the title needs time to move on to its final text.
        QTRY_COMPARE(findItem(window->contentItem(), QStringLiteral("updateTitle"))->property("text").toString(),
                     title);
        QQuickItem *button = findItem(window->contentItem(), QStringLiteral("updateDownload"));
        // The button exists in each case and only its visibility changes, so it can be looked up
        // before the branch.
        QCOMPARE(button->isVisible(), download);
        if (download) {
            // Links opened by earlier tests are dropped, so a size of 1 means exactly one link
            // from this click.
            m_workspace->opened.clear();
            QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(10, 10)).toPoint());
            QTRY_COMPARE(m_workspace->opened.size(), 1);
            QCOMPARE(m_workspace->opened.first().toString(),
                     qEnvironmentVariable("TANDRO_WEB_BASE") + QStringLiteral("/download.html"));
            // A click on Download closes the card by itself, while the other two cases have to
            // close it by hand.
            QTRY_VERIFY(!ShProfileCards::host().window());
        } else {
            ShProfileCards::host().close();
        }
    }

    // The greeting shows once per version, never in smoke runs.
    void postInstallGreetsOncePerVersion()
    {
        // Without a stored version the app behaves as on a first launch.
        SettingsStore::shared().remove(WindowSettings::kLastVersion);
        qputenv("TDX_SMOKE", "1");
        ShInstalledWindow::checkAfterLaunch(
            {ShAuthModel::shared(), SettingsStore::shared(), AppState::shared(), popupShell()});
        QVERIFY(!ShInstalledWindow::host().window());
        // A smoke run must not record the version either. If it did, the next normal launch would
        // find it already greeted and stay silent.
        QVERIFY(SettingsStore::shared().stringValue(WindowSettings::kLastVersion, QString()).isEmpty());
        qunsetenv("TDX_SMOKE");
        ShInstalledWindow::checkAfterLaunch(
            {ShAuthModel::shared(), SettingsStore::shared(), AppState::shared(), popupShell()});
        QTRY_VERIFY(ShInstalledWindow::host().window());
        QQuickView *window = ShInstalledWindow::host().window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The version is stored when the greeting opens, not when it is dismissed.
        // versionFull(false) is the stored form and versionFull(true) the one shown in the text.
        QCOMPARE(SettingsStore::shared().stringValue(WindowSettings::kLastVersion, QString()),
                 ShInstalledWindow::versionFull(false));
        QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("installedVersion")));
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("installedVersion"))->property("text").toString(),
                 QStringLiteral("You are on the version %1.").arg(ShInstalledWindow::versionFull(true)));
        for (const bool dark : {false, true}) {
            setDark(dark);
            // A mode change rebuilds the content, so the root is awaited again before the picture
            // is taken.
            QTRY_VERIFY(ShInstalledWindow::host().window()->rootObject());
            QVERIFY(
                QmlWarnings::grabIfAsked(ShInstalledWindow::host().window(),
                                         dark ? QStringLiteral("installed-dark") : QStringLiteral("installed-light")));
        }
        setDark(false);
        window = ShInstalledWindow::host().window();
        window->requestActivate();
        // Return goes to the control that has focus, so the window must be active before the key
        // is sent.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!ShInstalledWindow::host().window());
        // The stored version now equals the running one, so this third call must open nothing.
        ShInstalledWindow::checkAfterLaunch(
            {ShAuthModel::shared(), SettingsStore::shared(), AppState::shared(), popupShell()});
        QVERIFY(!ShInstalledWindow::host().window());
    }

    // The checklist's copy puts the report on the clipboard.
    void checklistCopiesTheReport()
    {
        ShChecklist::open(popupShell(), ShChecklistModel::shared());
        QTRY_VERIFY(ShChecklist::host().window());
        QQuickView *window = ShChecklist::host().window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *mute = findItem(window->contentItem(), QStringLiteral("check:audio.mute"));
        QVERIFY(mute);
        // The reset comes after the window is open, so the rows on screen have to follow both it
        // and the mark that comes next.
        ShChecklistModel::shared().reset();
        // Mark 1 means the item works and 2 means a problem, the same numbers that
        // checklistMarksByClick uses.
        ShChecklistModel::shared().toggle(QStringLiteral("audio.mute"), 1);
        QTRY_COMPARE(findItem(window->contentItem(), QStringLiteral("progress:audio"))->property("text").toString(),
                     QStringLiteral("1 / 9"));
        QQuickItem *copy = findItem(window->contentItem(), QStringLiteral("checklistCopy"));
        // Emits the button's signal by name, which runs its handler without a mouse event or a
        // visible position.
        QMetaObject::invokeMethod(copy, "clicked");
        QTRY_VERIFY(ShChecklistModel::shared().copied());
        // The three counts add up to the total: 1 + 0 + 97 = 98. Adding or removing a checklist
        // item changes this text and the "1 / 9" above.
        QVERIFY(m_pasteboard->text().contains(QStringLiteral("RESULT: 1 work, 0 problem(s), 97 not tried (of 98)")));
        ShChecklist::host().close();
    }

    // A click on an item's box or on its Problem chip marks it, a second click clears it; the
    // area's count follows and the chosen mark shows on the row.
    void checklistMarksByClick_data()
    {
        // The control column is the first half of an object name. It is joined to the item's id,
        // so "problem:" and "audio.mute" give "problem:audio.mute".
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("mark");
        QTest::newRow("works") << "check:" << 1;
        QTest::newRow("problem") << "problem:" << 2;
    }
    void checklistMarksByClick()
    {
        QFETCH(QString, control);
        QFETCH(int, mark);
        // The first area's first item, in view without a scroll.
        const ShCheckArea &area = ShCheckData::areas().constFirst();
        const QString item = area.items.constFirst().id;
        // The totals come from the checklist data, so this test keeps working when the first area
        // grows or shrinks. With nine items the texts are "0 / 9" and "1 / 9".
        const QString none = QStringLiteral("0 / ") + QString::number(area.items.size());
        const QString one = QStringLiteral("1 / ") + QString::number(area.items.size());
        ShChecklistModel::shared().reset();
        ShChecklist::open(popupShell(), ShChecklistModel::shared());
        QTRY_VERIFY(ShChecklist::host().window());
        QQuickView *window = ShChecklist::host().window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *target = findItem(window->contentItem(), control + item);
        QVERIFY(target);
        // The label is looked up anew on each call, so a waiting comparison reads its current
        // text.
        auto progress = [window, &area] {
            return findItem(window->contentItem(), QStringLiteral("progress:") + area.id)->property("text").toString();
        };
        QTRY_COMPARE(progress(), none);
        clickMiddle(window, target);
        QTRY_COMPARE(progress(), one);
        QCOMPARE(ShChecklistModel::shared().mark(item), mark);
        // Choosing the mark that is already set clears it, which brings the count back to none and
        // the stored mark to 0.
        clickMiddle(window, target);
        QTRY_COMPARE(progress(), none);
        QCOMPARE(ShChecklistModel::shared().mark(item), 0);
        ShChecklist::host().close();
    }

    // The Get started card on the home page: drawn while signed in and wide enough, folded
    // and dismissed from its header, in both colour modes without a warning.
    void getStartedCard()
    {
        // The card's saved state is deleted first and then reloaded, because the shared object may
        // already hold values from an earlier test.
        QFile::remove(TdxPaths::appFile(QStringLiteral("home.json")));
        ShGetStarted &gs = ShGetStarted::shared();
        gs.reload();
        QVERIFY(AppState::shared().token());
        for (const bool dark : {false, true}) {
            setDark(dark);
            QmlWarnings::install();
            QQuickView view(&m_engine, nullptr);
            // The root follows the view's size, which lets the later resize to 500 narrow the card
            // itself.
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.resize(900, 600);
            view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Home/qml/ShGetStartedCard.qml")));
            QCOMPARE(view.status(), QQuickView::Ready);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QQuickItem *card = findItem(view.contentItem(), QStringLiteral("getStartedCard"));
            QVERIFY(card && card->isVisible());
            // The demo owner has meetings on the agenda or none; either way the count is shown.
            QCOMPARE(findItem(view.contentItem(), QStringLiteral("getStartedCount"))->property("text").toString(),
                     QString::number(gs.count()) + QStringLiteral("/3"));
            QVERIFY(QmlWarnings::grabIfAsked(&view, dark ? QStringLiteral("getstarted-dark")
                                                         : QStringLiteral("getstarted-light")));
            // The header is clicked twice, so the card is unfolded again when the dark pass
            // begins. The state is read at once because the change is immediate.
            QQuickItem *fold = findItem(view.contentItem(), QStringLiteral("getStartedFold"));
            QMetaObject::invokeMethod(fold, "clicked");
            QVERIFY(gs.collapsed());
            QMetaObject::invokeMethod(fold, "clicked");
            QVERIFY(!gs.collapsed());
            // Narrower than 560 points: not drawn.
            view.resize(500, 600);
            QTRY_VERIFY(!card->isVisible());
            QmlWarnings::uninstall();
            QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        }
        setDark(false);
        // Folding the card and narrowing the view must not count as dismissing it.
        QVERIFY(!gs.hidden());
    }

    // With nothing on the home agenda, a class the Meetings page loaded completes the first step.
    void getStartedCountsTheMeetingsPage()
    {
        QFile::remove(TdxPaths::appFile(QStringLiteral("home.json")));
        ShGetStarted &gs = ShGetStarted::shared();
        gs.reload();
        // done() is a set of bits, one for each finished step, and the class step's bit has to
        // start out clear.
        QCOMPARE(gs.done() & ShGetStarted::ClassStep, 0);
        // An empty agenda leaves the Meetings page as the one source that can complete the step.
        ShHomeModel::shared().setAgendaItems({});
        ShMeetingsModel &meetings = ShMeetingsModel::shared();
        meetings.load();
        QTRY_VERIFY_WITH_TIMEOUT(!meetings.items().isEmpty(), 10000);
        // The step is worked out again on a tick, so it is called here by hand once the meetings
        // have arrived.
        gs.tick();
        QCOMPARE(gs.done() & ShGetStarted::ClassStep, int(ShGetStarted::ClassStep));
    }

    // Screenshot mode draws each utility window's picture at 1280 × 800 and writes the
    // window's rectangle for the capture tool.
    void screenshotPictures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("content");
        for (const char *id : {"feedback", "report", "updates", "whatsnew", "about", "installed", "checklist"})
            QTest::newRow(id) << QString::fromLatin1(id) << "shotWindow";
        QTest::newRow("profile") << "profile"
                                 << "shotProfile";
        QTest::newRow("settings") << "settings"
                                  << "shotSettings";
        // The part before the colon is matched without regard to case, and the part after it names
        // a settings page.
        QTest::newRow("settings page, any case") << "SETTINGS:Audio"
                                                 << "shotSettings";
        for (const char *id : {"meeting", "prejoin", "waiting", "participants", "meetingchat"})
            QTest::newRow(id) << QString::fromLatin1(id) << "shotMeeting";
        for (const char *id : {"avatars", "selftest"})
            QTest::newRow(id) << QString::fromLatin1(id) << "shotEffects";
    }

    void screenshotPictures()
    {
        QFETCH(QString, id);
        QFETCH(QString, content);
        QmlWarnings::install();
        QQuickView view(&m_engine, nullptr);
        // Initial properties take effect when the root is created, so they are set before
        // setSource.
        view.setInitialProperties({{QStringLiteral("shotId"), id}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/seams/ShShotRoot.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(id));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *shown = findItem(view.contentItem(), content);
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        // The placeholder for an unknown id is part of the scene in each case, so it must exist
        // and be hidden when the id is recognised.
        QVERIFY(!findItem(view.contentItem(), QStringLiteral("shotUnknown"))->isVisible());
        // The profile picture is an open menu and is ready once the menu reports that it has
        // opened. The others report a status, where 1 is the ready value of a QML Loader.
        if (content == u"shotProfile") {
            QObject *menu = view.rootObject()->findChild<QObject *>(QStringLiteral("shotProfileMenu"));
            QVERIFY(menu);
            QTRY_VERIFY(menu->property("opened").toBool());
        } else {
            QTRY_VERIFY(shown->property("status").toInt() == 1);
        }
        // The effects pages are drawn off the main thread before they show.
        if (content == u"shotEffects") {
            auto *effects = view.rootObject()->findChild<FxShotModel *>();
            QVERIFY(effects);
            // Drawing the effects can take far longer than the default wait, so up to a minute is
            // allowed.
            QTRY_VERIFY_WITH_TIMEOUT(!effects->busy(), 60000);
        }
        if (content == u"shotMeeting") {
            QTRY_VERIFY(findItem(view.contentItem(), QStringLiteral("shotMeetingScreen"))
                            ->property("session")
                            .value<QObject *>());
            // The sample meeting carries no live whiteboard layer.
            QVERIFY(!findItem(view.contentItem(), QStringLiteral("wbOverlay")));
        }
        // The sample room: six people on the stage by their initials, in the participants panel
        // and in the chat's four lines.
        if (id == u"meeting" || id == u"participants" || id == u"meetingchat") {
            QTRY_COMPARE(shownTexts(view.contentItem(), QStringLiteral("nameChip")),
                         QStringList({QStringLiteral("Maya Lindqvist"), QStringLiteral("Tomas Reyes"),
                                      QStringLiteral("Priya Natarajan"), QStringLiteral("Jonas Becker"),
                                      QStringLiteral("Amara Osei"), QStringLiteral("Lucia Ferrer")}));
            // The labels belong to the participants panel, so six are expected for that id and
            // none for the other two.
            QCOMPARE(shownTexts(view.contentItem(), QStringLiteral("partLabel")).size(), id == u"participants" ? 6 : 0);
            const QStringList chat = shownTexts(view.contentItem(), QStringLiteral("chatText"));
            if (id == u"meetingchat")
                QCOMPARE(chat, QStringList({QStringLiteral("Good morning everyone. Can you all hear me?"),
                                            QStringLiteral("Yes, loud and clear."),
                                            QStringLiteral("I will share the notes after the meeting."),
                                            QStringLiteral("Thank you. See you all next week.")}));
            else
                QVERIFY(chat.isEmpty());
        }
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("shot-") + id));
        const QImage picture = view.grabWindow();
        // The grabbed image is measured in device pixels. At a ratio of 2 it is 2560 × 1600, and
        // the division brings it back to 1280 × 800.
        QCOMPARE(picture.size() / picture.devicePixelRatio(), QSize(ShShot::kWidth, ShShot::kHeight));
        // The window's content is drawn in the middle, not just the chrome colour.
        if (content == u"shotWindow")
            QVERIFY(picture.pixelColor(picture.width() / 2, picture.height() / 2 - 60) != picture.pixelColor(4, 4));
        // More than a fill: the picture holds the screen's own drawing.
        QSet<QRgb> colours;
        // Samples every twentieth pixel each way, which at 1280 × 800 is 64 × 40 = 2560 points.
        // That is enough to tell a drawn screen from a flat fill without reading the whole image.
        for (int y = 0; y < picture.height(); y += 20)
            for (int x = 0; x < picture.width(); x += 20)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() >= 4, qPrintable(QString::number(colours.size())));
        QmlWarnings::uninstall();
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QTemporaryDir dir;
        const QString rect = dir.filePath(QStringLiteral("rect.txt"));
        // writeRect takes its target path from this variable, which is unset straight afterwards
        // so that it does not reach later rows.
        qputenv("TDX_SHOT_RECT", rect.toUtf8());
        ShShot::writeRect(&view);
        qunsetenv("TDX_SHOT_RECT");
        QFile f(rect);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds four comma-separated numbers. The third is the window's width including
        // its frame, hence frameGeometry.
        const QList<QByteArray> parts = f.readAll().split(',');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(2).toInt(), view.frameGeometry().width());
    }

private:
    // Finds a visible popup by title among the feedback, card and checklist hosts. Feedback and
    // the cards share the title "Tandro", so the earlier host in the list wins if both are open.
    QQuickView *openWindow(const QString &title) const
    {
        for (ShPopupHost *host : {&ShFeedbackWindow::host(), &ShProfileCards::host(), &ShChecklist::host()}) {
            if (host->window() && host->window()->title() == title && host->window()->isVisible())
                return host->window();
        }
        return nullptr;
    }

    ShellService m_service;
    FakeWorkspace *m_workspace = nullptr;
    FakePasteboard *m_pasteboard = nullptr;
    // Declared before m_main because members are destroyed in reverse order, so the window goes
    // before the engine that created it.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_main;
};

// Hands the test class to the Xvfb runner and returns its result as the exit code.
int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppUtility>(argc, argv);
}
#include "tst_app_utility.moc"
