/*
 * Loads each listed QML file into a window of its own with sample properties, and checks the root
 * item once a frame has been drawn. Warnings are collected from init to cleanup in one list, which
 * is also printed when a check fails. Bell rows take their count from a shared badge object that
 * is set before the view exists, while history rows are given a visit value.
 */
#include "QmlWarnings.h"
#include "ShActivityBadge.h"
#include "ShVisit.h"
#include "TestEnv.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

namespace {

// A reference to the collector's own list, so warnings that arrive later show up here as well.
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
        ShActivityBadge::shared().setCount(badgeCount);
        if (file.contains(u"Bell"))
            properties.insert(QStringLiteral("badge"), QVariant::fromValue<QObject *>(&ShActivityBadge::shared()));
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Has to come before setSource, which creates the root item and gives it these values as
        // it does so.
        view.setInitialProperties(properties);
        view.resize(320, 60);
        view.setSource(QUrl(kBase + file));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        QQuickItem *root = view.rootObject();
        QVERIFY(root);
        view.show();
        QVERIFY(QmlWarnings::waitFrame(&view));
        // Makes a file name from the row name: "bell badge, 12" becomes "bell-badge-12".
        grab(&view, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
        // Checked after drawing, because a view can load as Ready and still warn when its bindings
        // run.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        if (file.contains(u"Bell")) {
            // A count of 0 hides the badge, so its size matters only above that. The height is
            // fixed, while the width may grow with the number.
            QCOMPARE(root->isVisible(), badgeCount > 0);
            if (badgeCount > 0) {
                QCOMPARE(root->height(), 14.0);
                QVERIFY(root->width() >= 14.0);
            }
        } else {
            QCOMPARE(root->height(), 36.0);
        }
    }
};

TANDRO_TEST_MAIN(TestServicesViews)
#include "tst_services_views.moc"
