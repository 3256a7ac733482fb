/*
 * Loads QML views of the shell into real windows and fails on a load error or on any collected QML
 * warning. item() takes the files whose root is an item and hosts them in a QQuickView; windows()
 * takes those whose root is itself a window, which a QQuickView can't host, and loads them through
 * a QQmlApplicationEngine. Both read a path and initial properties from their data rows. The
 * warning list is shared state: init() starts the collecting before each row and cleanup() ends it
 * afterwards.
 */
#include "AppState.h"
#include "MeetingRootModel.h"
#include "QmlWarnings.h"
#include "TestEnv.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include "ShQmlPlugins.h"

namespace {

// A reference to the collector's own list, so warnings that arrive later show up in the checks; a
// copy would miss them.
QStringList &g_warnings = QmlWarnings::collected();

const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/");

} // namespace

// Every view of the shell loads with sample data and without a warning. With TANDRO_GRAB_DIR
// set, each one is also saved there as a picture.
class TestShellViews : public QObject
{
    Q_OBJECT

    void grab(QQuickWindow *window, const QString &name) { QVERIFY(QmlWarnings::grabIfAsked(window, name)); }

private slots:
    void init()
    {
        QmlWarnings::install();
    }

    void cleanup() { QmlWarnings::uninstall(); }

    void item_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        MeetingJoin join;
        join.code = QStringLiteral("1234567890");
        join.title = QStringLiteral("Year 9 Physics");
        const QVariantMap joinMap = MeetingRootModel::mapFromJoin(join);

        QTest::newRow("splash") << "Shell/qml/ShSplashView.qml" << QVariantMap{};
        QTest::newRow("signed-out shell") << "Shell/qml/seams/ShShellView.qml" << QVariantMap{{"signedIn", false}};
        QTest::newRow("signed-in shell") << "Shell/qml/seams/ShShellView.qml" << QVariantMap{{"signedIn", true}};
        QTest::newRow("join dialog") << "Home/qml/ShJoinDialog.qml" << QVariantMap{};
        QTest::newRow("passcode dialog") << "Shell/qml/seams/ShPassDialog.qml" << QVariantMap{};
        QTest::newRow("screenshot root") << "Shell/qml/seams/ShShotRoot.qml" << QVariantMap{{"shotId", "home"}};
        QTest::newRow("meeting root view") << "Desktop/qml/MeetingRootView.qml" << QVariantMap{{"join", joinMap}};
        QTest::newRow("return mark") << "Shell/qml/ShReturnMark.qml" << QVariantMap{};
        QTest::newRow("in-meeting mark") << "Shell/qml/ShInMeetingMark.qml" << QVariantMap{};
    }

    void item()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        // The shared user is set for each row, so "signed-out shell" differs from "signed-in
        // shell" by its signedIn property alone.
        AppState::shared().setUser(TdxUser{
            QStringLiteral("u-1"), QStringLiteral("Daniel Okafor"), QStringLiteral("teacher@northfield.test"), {}});
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The root receives these as it is created, so they have to be set before setSource(),
        // which creates it.
        view.setInitialProperties(properties);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        view.setColor(Qt::black);
        view.setSource(QUrl(kBase + file));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        QVERIFY(view.rootObject());
        view.show();
        // Runs the event loop for 50 ms, so that warnings from the first frame or from late
        // bindings are in the list before it is checked.
        QTest::qWait(50);
        // The row's name becomes the picture's name: "signed-out shell" gives "signed-out-shell".
        grab(&view, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void windows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        MeetingJoin join;
        join.code = QStringLiteral("1234567890");
        QTest::newRow("root view") << "Shell/qml/RootView.qml" << QVariantMap{};
        QTest::newRow("meeting window") << "Desktop/qml/ShMeetingHost.qml"
                                        << QVariantMap{{"join", MeetingRootModel::mapFromJoin(join)}};
    }

    void windows()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(properties);
        engine.load(QUrl(kBase + file));
        // A failed load leaves no root object, so this check also guards constFirst() below.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        window->show();
        QTest::qWait(50);
        grab(window, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestShellViews)
#include "tst_shell_views.moc"
