#include "AppState.h"
#include "SignedInUser.h"
#include "HostDoubles.h"
#include "QmlWarnings.h"
#include "PgStartWatch.h"
#include "PgWebSettings.h"
#include "ShAppWiring.h"
#include "ShAuthLinks.h"
#include "ShChrome.h"
#include "ShCommands.h"
#include "ShDeepLink.h"
#include "ShFeatures.h"
#include "ShToasts.h"
#include "ShDeepLinkCenter.h"
#include "ShHomeModel.h"
#include "ShLive.h"
#include "ShWindowGuard.h"
#include "ShHistory.h"
#include "ShMenuGate.h"
#include "ShShortcutActions.h"
#include "TdxShortcuts.h"
#include "TestEnv.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>
#include <memory>

// The shell as the app wires it: a refused meeting link says why on screen, and the Home
// page's Share screen tile is off with the menu bar's reason while sharing is not built.
class TestAppShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        annSignedInAtHome();
        ShAppWiring::install();
        static ShShortcutActions actions(AppState::shared(), ShHomeModel::shared(), ShWindowGuard::shared(),
                                         ShLive::shared());
        actions.install(StShortcutCenter::shared());
    }

    // A page that started a meeting hears what the home model's status line says once the app
    // is back on Home.
    void startedMeetingHearsTheStatusLine_data()
    {
        QTest::addColumn<int>("severity");
        QTest::newRow("warning") << int(ShSeverity::Warning);
        QTest::newRow("error") << int(ShSeverity::Error);
    }

    void startedMeetingHearsTheStatusLine()
    {
        QFETCH(int, severity);
        AppState::shared().setRoute(AppRoute::home());
        auto heard = std::make_shared<QString>();
        PgStartWatch::start([heard](const QString &text) { *heard = text; });
        const QString line = QStringLiteral("The meeting could not start.");
        ShHomeModel::shared().setHint(line, ShSeverity::Kind(severity));
        QVERIFY(TestEnv::waitFor([&] { return !heard->isEmpty(); }, 5000));
        QCOMPARE(*heard, line);
    }

    void refusedLinkSaysWhy_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("why");
        QTest::newRow("short id") << "tandro://join?id=12345"
                                  << "its meeting ID does not have 10 digits";
        QTest::newRow("no id") << "tandro://join?pwd=x"
                               << "it holds no meeting ID";
        QTest::newRow("another scheme") << "https://example.test/j/1234567890"
                                        << "not an tandro: link";
    }

    void refusedLinkSaysWhy()
    {
        QFETCH(QString, link);
        QFETCH(QString, why);
        ShHomeModel::shared().clearHint();
        ShDeepLinkCenter::shared().handle(link);
        const QString hint = ShHomeModel::shared().hintText();
        QVERIFY2(hint.startsWith(QStringLiteral("Tandro could not open that meeting link: ") + why + u'.'),
                 qPrintable(hint));
        // It says what a link must hold, in both forms a link takes.
        for (const QString &part : {QStringLiteral("10-digit meeting ID"), QStringLiteral("tandro://join?id="),
                                    QStringLiteral("tandro://j/"), QStringLiteral("pwd=")})
            QVERIFY2(hint.contains(part), qPrintable(hint));
        QCOMPARE(ShHomeModel::shared().hintSeverity(), int(ShSeverity::Warning));
        QVERIFY(!AppState::shared().route().isMeeting());
    }

    // The View menu's calendar entry and the chat's text-size entries act wherever their
    // buttons and keys do.
    void viewMenuEntries_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("why");
        QTest::newRow("calendar") << int(TdxShortcuts::Id::calendar) << QString();
        QTest::newRow("next tab") << int(TdxShortcuts::Id::tabNext) << QString();
        QTest::newRow("chat text bigger") << int(TdxShortcuts::Id::chatBigger) << QString();
    }

    void viewMenuEntries()
    {
        QFETCH(int, id);
        QFETCH(QString, why);
        QCOMPARE(ShMenuGate::whyNot(TdxShortcuts::Id(id)), why);
    }

    // The history menu's rows show their whole labels.
    void historyLabelsWhole()
    {
        QmlWarnings::install();
        ShHistory::shared().clear();
        ShHistory::shared().notePage(ShHomeModel::kMeetings);
        ShHistory::shared().notePage(ShHomeModel::kHome);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Tandro.Services\n"
                          "Column { width: 290; Repeater { model: ShHistory.entries; "
                          "ShHistoryRow { width: 290 } } }",
                          QUrl(QStringLiteral("qrc:/test/history.qml")));
        auto *root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(290, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<QQuickItem *> items;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            items.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(root);
        int labels = 0;
        for (QQuickItem *text : items) {
            const QString shown = text->property("text").toString();
            if (!text->inherits("QQuickText") || (shown != u"Meetings" && shown != u"Home"))
                continue;
            ++labels;
            QVERIFY2(!text->property("truncated").toBool(), qPrintable(shown));
        }
        QCOMPARE(labels, 2);
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("app-history")));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QmlWarnings::uninstall();
    }

    // The tile says what the menu entry says and starts nothing.
    void controlsFollowTheFeatureQuery_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("as the app is built") << false;
        QTest::newRow("with the later areas connected") << true;
    }

    // The controls of areas this build lacks, in the menus, the chrome and the cards, all give
    // the feature query's answer, and act once the area is connected.
    void controlsFollowTheFeatureQuery()
    {
        QFETCH(bool, connected);
        using Feature = ShFeatures::Feature;
        const ShFeatures &features = ShAppWiring::features();
        const ShAppWiring::Areas before = ShAppWiring::areas();
        LaterAreasDouble later;
        NotifyDouble notify;
        if (connected) {
            later.installAll();
            notify.install();
        }
        // The menu's targets (feedback, the checklist, the profile cards) are built.
        QCOMPARE(features.whyNot(Feature::MenuTargets), QString());
        // The Tasks page is built: its controls act either way.
        QCOMPARE(features.whyNot(Feature::Tasks), QString());
        // The Recordings area is built: a search hit opens its recording either way.
        QCOMPARE(features.whyNot(Feature::Recordings), QString());
        // The settings window is built whatever else is connected.
        QCOMPARE(ShMenuGate::whyNot(QStringLiteral("settings")), QString());
        QCOMPARE(ShChrome::whyNot(ShChrome::Settings), QString());
        QCOMPARE(ShChrome::taskWhyNot(), QString());
        // The recordings area is built: a recording-ready card's Open acts either way.
        QVERIFY(ShToasts::shared().canOpenRecordings(ShToasts::kRecordingReady));
        // A local recording opens its own file whatever is connected.
        QVERIFY(ShToasts::shared().canOpenRecordings(ShToasts::kLocalRecordingReady));
        // Sharing acts whatever is connected.
        QCOMPARE(features.whyNot(Feature::Share), QString());
        QCOMPARE(ShMenuGate::whyNot(QStringLiteral("shareScreen")), QString());
        QCOMPARE(ShHomeModel::shared().shareBlocked(), QString());
        ShAppWiring::connectAreas(before);
    }

    // The Home page's Share screen tile is on and says what it does; the meeting it starts is
    // driven through the app in the share test.
    void shareTileIsOn()
    {
        QmlWarnings::install();
        ShHomeModel &home = ShHomeModel::shared();
        QCOMPARE(home.shareBlocked(), ShMenuGate::whyNot(QStringLiteral("shareScreen")));
        QVERIFY(home.shareBlocked().isEmpty());
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{QStringLiteral("home"), QVariant::fromValue(&home)}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1040, 640);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Home/qml/ShHomePage.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *tile = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("tileShare"));
        QVERIFY(tile);
        QVERIFY(!tile->property("off").toBool());
        QCOMPARE(tile->property("tip").toString(), QStringLiteral("Start a meeting and share your screen"));
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("app-home-share-on")));
        auto *button = tile->findChild<QQuickItem *>(QStringLiteral("tileButton"));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QmlWarnings::uninstall();
    }
    // With the web address overridden (a run against the stand-in), every page the app links to
    // goes there, the public website's pages too; none is left on the built-in sites.
    void webLinksFollowTheConfiguredBase_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("path");
        QTest::newRow("profile: web settings") << 0 << "/settings";
        QTest::newRow("profile: mobile app") << 1 << "/download.html#mob-h";
        QTest::newRow("home: notes") << 2 << "/notes";
        QTest::newRow("schedule: web settings") << 3 << "/portal/settings#tab-meeting";
        QTest::newRow("sign-in: sign up") << 4 << "/signup";
        QTest::newRow("sign-in: terms") << 5 << "/terms";
        QTest::newRow("sign-in: privacy") << 6 << "/privacy";
        QTest::newRow("help: privacy") << 7 << "/privacy";
        QTest::newRow("join links") << 8 << "";
    }

    void webLinksFollowTheConfiguredBase()
    {
        QFETCH(int, link);
        QFETCH(QString, path);
        const std::function<QString()> links[] = {
            [] { return ShChrome::webSettingsUrl(); },     [] { return ShChrome::mobileDownloadUrl(); },
            [] { return ShHomeModel::notesUrl(); },        [] { return PgWebSettings::portalSettingsUrl(); },
            [] { return ShAuthLinks::signUpUrl(); },       [] { return ShAuthLinks::termsUrl(); },
            [] { return ShAuthLinks::privacyUrl(); },      [] { return ShCommands::privacyLink(); },
            [] { return ShDeepLink::webBase(); },
        };
        const QString built = links[link]();
        QVERIFY2(built.startsWith(QLatin1String("https://")) && built.endsWith(path), qPrintable(built));
        // An address with a path of its own keeps it for every page.
        for (const QString &base : {QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9/web")}) {
            qputenv("TANDRO_WEB_BASE", (base + u'/').toUtf8());
            const QString local = links[link]();
            qunsetenv("TANDRO_WEB_BASE");
            QCOMPARE(local, base + path);
        }
    }
};

TANDRO_TEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
