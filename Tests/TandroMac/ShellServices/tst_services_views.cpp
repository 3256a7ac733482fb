/*
 * Shows the bell badge and the history row in a small view and checks their size and visibility,
 * then builds the menu bar from inline QML and checks its menus and entries. item() is driven by
 * data rows and feeds the process-wide activity badge before it loads the view. The two menu tests
 * create a window from source text and search its object tree, since they hold no handle to the
 * menus themselves. Each test ends by requiring an empty warning list, which init() and cleanup()
 * bracket.
 */
#include "HostDoubles.h"
#include "QmlWarnings.h"
#include "ShActivityBadge.h"
#include "ShCommands.h"
#include "ShVisit.h"
#include "TestEnv.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include "ShQmlPlugins.h"

namespace {

QStringList &g_warnings = QmlWarnings::collected();

const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/");

} // namespace

// The services' views load with sample data and without a warning. With TANDRO_GRAB_DIR set,
// each one is also saved there as a picture.
class TestServicesViews : public QObject
{
    Q_OBJECT

    void grab(QQuickWindow *window, const QString &name) { QVERIFY(QmlWarnings::grabIfAsked(window, name)); }

private slots:
    void init() { QmlWarnings::install(); }

    void cleanup() { QmlWarnings::uninstall(); }

    void item_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<int>("badgeCount");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // A recording opened ten minutes ago, against a page opened just now; the times are
        // relative to the clock, so the rows don't age.
        const ShVisit rec{ShVisit::kRecordingPage, QStringLiteral("r-1"), QStringLiteral("Year 9 Physics"),
                          now.addSecs(-600)};
        const ShVisit page{7, QString(), QStringLiteral("Tasks"), now};
        QTest::newRow("bell badge, none") << "Services/qml/ShBellBadge.qml" << QVariantMap{} << 0;
        QTest::newRow("bell badge, 12") << "Services/qml/ShBellBadge.qml" << QVariantMap{} << 12;
        QTest::newRow("history row, recording")
            << "Services/qml/ShHistoryRow.qml" << QVariantMap{{"visit", QVariant::fromValue(rec)}} << 0;
        QTest::newRow("history row, page")
            << "Services/qml/ShHistoryRow.qml" << QVariantMap{{"visit", QVariant::fromValue(page)}} << 0;
    }

    void item()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(int, badgeCount);
        // The badge outlives a row, so each row sets its count, the history rows too; otherwise
        // the 12 of one row would still be there in the next.
        ShActivityBadge::shared().setCount(badgeCount);
        if (file.contains(u"Bell"))
            properties.insert(QStringLiteral("badge"), QVariant::fromValue<QObject *>(&ShActivityBadge::shared()));
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties(properties);
        // The resize mode stays at its default, in which the view follows the root's size and not
        // the other way round, so the heights compared below are the root's own.
        view.resize(320, 60);
        view.setSource(QUrl(kBase + file));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        QQuickItem *root = view.rootObject();
        QVERIFY(root);
        view.show();
        QTest::qWait(50);
        // Commas go as well as spaces: "bell badge, 12" becomes "bell-badge-12".
        grab(&view, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        if (file.contains(u"Bell")) {
            // A count of 0 hides the whole badge. With 12 it shows, 14 high and at least as wide
            // as it is high.
            QCOMPARE(root->isVisible(), badgeCount > 0);
            if (badgeCount > 0) {
                QCOMPARE(root->height(), 14.0);
                QVERIFY(root->width() >= 14.0);
            }
        } else {
            QCOMPARE(root->height(), 36.0);
        }
    }

    // The menu bar carries the Meeting menu and the View group from the shortcut table.
    void menus()
    {
        // Declared before the component and the window, so it is destroyed after both; they need a
        // live engine.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Services\nimport Tandro.Shell\n"
                          "ApplicationWindow { width: 800; height: 400; menuBar: ShMenuBar {} }",
                          QUrl(QStringLiteral("qrc:/test/menus.qml")));
        // create() hands the object to the caller and returns null when the source doesn't compile
        // or an import is missing.
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        QStringList titles;
        // Starting at -1 keeps a menu that was not found apart from one that is there but empty.
        int meetingItems = -1;
        int viewItems = -1;
        // QQuickMenu is a private Qt class, so the menus are recognised by class name and read
        // through their properties.
        for (QObject *menu : window->findChildren<QObject *>()) {
            if (!menu->inherits("QQuickMenu"))
                continue;
            const QString title = menu->property("title").toString();
            titles.append(title);
            if (title == u"Meeting")
                meetingItems = menu->property("count").toInt();
            if (title == u"View")
                viewItems = menu->property("count").toInt();
        }
        QVERIFY2(titles.contains(QStringLiteral("Meeting")), qPrintable(titles.join(u',')));
        QCOMPARE(meetingItems, 19);
        QCOMPARE(viewItems, 1 + 1 + 9); // Search, a separator, the group
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Entries that lead to areas not built yet are disabled; they act once the area is there.
    void menuEntriesOfAreasNotBuilt_data()
    {
        QTest::addColumn<bool>("built");
        QTest::newRow("areas not built") << false;
        QTest::newRow("areas built") << true;
    }

    void menuEntriesOfAreasNotBuilt()
    {
        QFETCH(bool, built);
        QStringList calls;
        // Holds a pointer to the list above, which is declared first and so outlives it.
        LaterAreasDouble::Menu targets;
        targets.calls = &calls;
        // The targets go in before the window is created, so the menu's entries find them from the
        // start.
        if (built)
            targets.install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                          "ApplicationWindow { width: 800; height: 400; menuBar: ShMenuBar {} }",
                          QUrl(QStringLiteral("qrc:/test/entries.qml")));
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        // The texts have to match the menu's exactly: "Settings…" has the single ellipsis
        // character, the "..." entries have three dots.
        const QStringList targetsOf = {"Settings…",         "Tandro Assistant",   "Give feedback...",
                                       "Report problem...", "Test checklist",     "Test speaker & microphone",
                                       "Check for updates", "Discover what's new"};
        QStringList enabled;
        QStringList disabled;
        for (QObject *action : window->findChildren<QObject *>()) {
            // Objects without a text property give an empty string here and are skipped. Requiring
            // an action keeps out a menu item that shows the same text.
            const QString text = action->property("text").toString();
            if (!action->inherits("QQuickAction") || !targetsOf.contains(text))
                continue;
            (action->property("enabled").toBool() ? enabled : disabled).append(text);
        }
        // Catches a renamed or missing entry, which the two checks below could let through: with
        // seven of the eight found, all disabled, they would still pass.
        QCOMPARE(enabled.size() + disabled.size(), targetsOf.size());
        // Together with the next check this demands all or nothing: not built means 8 disabled and
        // 0 enabled, built means the reverse.
        QCOMPARE(disabled.isEmpty(), built);
        QCOMPARE(enabled.isEmpty(), !built);
        // The app's own entries stay usable either way.
        QVERIFY(ShCommands::targetsBuilt() == built);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestServicesViews)
#include "tst_services_views.moc"
