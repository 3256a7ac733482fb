/*
 * Loads the shell's QML views and judges them by their warnings and by the frames they draw. Views
 * whose root is an item go into a QQuickView, while the root view, a window itself, is loaded by
 * an application engine. The dark test samples pixels at chosen spots and compares them with
 * colours its data function read from the theme beforehand. The last test follows the join dialog
 * as the home model opens and closes it. User, settings, theme and sign-in pane are shared by the
 * whole process, so what one test sets is there for the next.
 */
#include "AppState.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "ShMenuLook.h"
#include "ShSignInLook.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "TdxTheme.h"
#include "TestEnv.h"
#include "fake/FakeAppearance.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>


namespace {

// Refers to the collector's own list, which is why failure messages can print the warnings raised
// during loading.
QStringList &g_warnings = QmlWarnings::collected();

// Where to look in a picture: a point, or a fraction of the size when below 1.
struct Spot
{
    // In a view of 1280 by 800, {0.98, 10} becomes the point 1254, 10. A value of 1 already means
    // one pixel, so the far edge is written as 0.999, which gives 1278.
    qreal x;
    qreal y;
    QPoint in(const QSize &size) const
    {
        return QPoint(int(x < 1 ? x * size.width() : x), int(y < 1 ? y * size.height() : y));
    }
};

// Compares channel by channel and ignores alpha. With a slack of 4, a channel of 38 accepts 34 to
// 42, which absorbs small rounding differences in drawing.
bool near(QRgb a, QRgb b, int slack)
{
    return std::abs(qRed(a) - qRed(b)) <= slack && std::abs(qGreen(a) - qGreen(b)) <= slack &&
           std::abs(qBlue(a) - qBlue(b)) <= slack;
}

// The mask drops the alpha byte, so the number always fits six digits: 0xFFD6CCFF is printed as
// #d6ccff.
QString hex(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/");

} // namespace

Q_DECLARE_METATYPE(Spot)

// Every view of the shell loads with sample data and without a warning. With TANDRO_GRAB_DIR
// set, each one is also saved there as a picture.
class TestShellViews : public QObject
{
    Q_OBJECT

    void grab(QQuickWindow *window, const QString &name) { QVERIFY(QmlWarnings::grabIfAsked(window, name)); }

    // Null until initTestCase has run; setMode relies on it being set.
    FakeAppearance *m_appearance = nullptr;

    // Sets both inputs of the colour mode, the saved choice and what the desktop reports, and
    // refreshes last so that the theme is worked out from the new pair. The desktop's value
    // matters when the mode is "system".
    void setMode(const QString &mode, bool systemDark)
    {
        m_appearance->dark = systemDark;
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(mode));
        ShThemeCenter::shared().refresh();
    }

private slots:
    // QtTest runs this ahead of the data functions, so dark_data can already call setMode.
    void initTestCase() { m_appearance = TestEnv::installFake<FakeAppearance>(); }

    void init()
    {
        QmlWarnings::install();
    }

    void cleanup() { QmlWarnings::uninstall(); }

    void item_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("splash") << "Shell/qml/ShSplashView.qml" << QVariantMap{};
        QTest::newRow("signed-out shell") << "Chrome/qml/ShShellView.qml" << QVariantMap{{"signedIn", false}};
        QTest::newRow("signed-in shell") << "Chrome/qml/ShShellView.qml" << QVariantMap{{"signedIn", true}};
        QTest::newRow("join dialog") << "Home/qml/ShJoinDialog.qml" << QVariantMap{};
        QTest::newRow("passcode dialog") << "Shell/qml/seams/ShPassDialog.qml" << QVariantMap{};
        QTest::newRow("screenshot root") << "Shell/qml/seams/ShShotRoot.qml" << QVariantMap{{"shotId", "home"}};
        QTest::newRow("return mark") << "Shell/qml/ShReturnMark.qml" << QVariantMap{};
        QTest::newRow("in-meeting mark") << "Chrome/qml/ShInMeetingMark.qml" << QVariantMap{};
    }

    void item()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        AppState::shared().setUser(TdxUser{
            QStringLiteral("u-1"), QStringLiteral("Daniel Okafor"), QStringLiteral("teacher@northfield.test"), {}});
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Has to come before setSource, because these values are applied while the root object is
        // being created.
        view.setInitialProperties(properties);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        // Parts that a view leaves unpainted show up black in the picture.
        view.setColor(Qt::black);
        view.setSource(QUrl(kBase + file));
        // A qrc source loads at once, so the status can be checked without waiting.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        QVERIFY(view.rootObject());
        view.show();
        QVERIFY(QmlWarnings::waitFrame(&view));
        // The row's name becomes the picture's name, with hyphens for spaces: "join dialog" is
        // saved as join-dialog.
        grab(&view, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void windows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("root view") << "Shell/qml/RootView.qml" << QVariantMap{};
    }

    void windows()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(properties);
        engine.load(QUrl(kBase + file));
        // A failed load shows as an empty list of root objects, which this count catches.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        window->show();
        QVERIFY(QmlWarnings::waitFrame(window));
        grab(window, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // With the colour mode following a dark desktop, every surface of every view is drawn dark;
    // only the landing keeps its fixed light artwork, on the fixed light signed-out gradient.
    void dark_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QList<Spot>>("spots");
        QTest::addColumn<QList<QRgb>>("colors");
        // The expected colours are read from the theme while it is dark and kept as plain values,
        // so going back to light below does not change them.
        setMode(QStringLiteral("system"), true);
        const QRgb chrome = TdxTheme::chrome().rgb();
        const QRgb card = TdxTheme::card().rgb();
        const QRgb pane = ShSignInLook::colorFor(ShSignInLook::PaneBackground, true).rgb();
        const QRgb menuBar = ShMenuLook::bar().rgb();
        const QRgb landingBar = ShMenuLook::barFor(true).rgb();
        setMode(QStringLiteral("light"), false);
        // Without these bounds, a theme that ignored the dark mode would be compared with itself
        // and pass.
        QVERIFY(qGray(chrome) < 64 && qGray(card) < 64 && qGray(pane) < 64 && qGray(menuBar) < 64);
        QVERIFY(qGray(landingBar) > 192);

        QTest::newRow("main window, landing")
            << "Shell/qml/RootView.qml" << false << "" << QList<Spot>{{0.98, 10}} << QList<QRgb>{landingBar};
        // The first spot lies on the menu bar near the right edge, the second on the strip beside
        // the pane, which has the chrome colour.
        QTest::newRow("main window, sign-in pane")
            << "Shell/qml/RootView.qml" << false << "signIn" << QList<Spot>{{0.98, 10}, {0.999, 400}}
            << QList<QRgb>{menuBar, chrome};
        QTest::newRow("splash") << "Shell/qml/ShSplashView.qml" << false << "" << QList<Spot>{{4, 4}}
                                << QList<QRgb>{chrome};
        QTest::newRow("signed-in shell") << "Chrome/qml/ShShellView.qml" << true << ""
                                         << QList<Spot>{{2, 400}, {42, 600}}
                                         << QList<QRgb>{chrome, chrome};
        QTest::newRow("sign-in pane") << "Chrome/qml/ShShellView.qml" << false << "signIn"
                                      << QList<Spot>{{0.999, 400}, {0.5, 0.97}} << QList<QRgb>{chrome, pane};
        // Written as literal colours because the landing does not follow the theme.
        QTest::newRow("landing") << "Chrome/qml/ShShellView.qml" << false << "landing"
                                 << QList<Spot>{{2, 2}, {0.5, 0.9}}
                                 << QList<QRgb>{qRgb(0xD6, 0xCC, 0xFF), qRgb(0xFF, 0xFF, 0xFF)};
        // The x fraction works out to 640 - 186, so about 454 in a width of 1280: a point left of
        // the centre, on the dialog's own surface.
        QTest::newRow("join dialog") << "Home/qml/ShJoinDialog.qml" << false << ""
                                     << QList<Spot>{{0.5 - 186.0 / 1280, 0.5}} << QList<QRgb>{qRgb(0x26, 0x26, 0x26)};
    }

    void dark()
    {
        QFETCH(QString, file);
        QFETCH(bool, signedIn);
        QFETCH(QString, pane);
        QFETCH(QList<Spot>, spots);
        QFETCH(QList<QRgb>, colors);
        // Needed again for each row, since the data function left the mode light and so does the
        // end of each row.
        setMode(QStringLiteral("system"), true);
        QVERIFY(ShThemeState::dark());
        if (pane == u"signIn")
            ShAuthModel::shared().showSignIn();
        else
            ShAuthModel::shared().showSignedOut();
        AppState::shared().setUser(TdxUser{
            QStringLiteral("u-1"), QStringLiteral("Daniel Okafor"), QStringLiteral("teacher@northfield.test"), {}});
        // Just one of the two is filled, and it owns the window; the raw pointer below borrows
        // from it.
        std::unique_ptr<QQmlApplicationEngine> engine;
        std::unique_ptr<QQuickView> view;
        QQuickWindow *window = nullptr;
        if (file == u"Shell/qml/RootView.qml") {
            engine = std::make_unique<QQmlApplicationEngine>();
            engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
            engine->load(QUrl(kBase + file));
            QCOMPARE(engine->rootObjects().size(), 1);
            window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        } else {
            view = std::make_unique<QQuickView>();
            view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            QVariantMap properties;
            // Passed to the shell view alone, because Qt warns about an initial property the root
            // object does not have, and a warning fails the test.
            if (file.contains(u"ShShellView"))
                properties.insert(QStringLiteral("signedIn"), signedIn);
            view->setInitialProperties(properties);
            view->setResizeMode(QQuickView::SizeRootObjectToView);
            view->resize(1280, 800);
            view->setColor(Qt::black);
            view->setSource(QUrl(kBase + file));
            QVERIFY2(view->status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
            window = view.get();
        }
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The theme reaches the views a few frames after the window shows; slower builds need longer.
        QImage shot;
        // The result is not checked here. The last picture taken stays in shot, and the loop
        // further down judges it, so a timeout ends in a message naming the spot and both colours.
        TestEnv::waitFor([&] {
            shot = window->grabWindow();
            for (qsizetype i = 0; i < spots.size(); ++i) {
                // The picture is in device pixels and the spots in logical ones. At a ratio of 2,
                // a picture of 2560 by 1600 is taken as 1280 by 800, and the spot 2, 400 is read
                // at 4, 800.
                const QPoint at = spots[i].in(shot.size() / shot.devicePixelRatio()) * shot.devicePixelRatio();
                if (!near(shot.pixel(at), colors[i], 4))
                    return false;
            }
            return true;
        });
        grab(window, QStringLiteral("dark-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // Checked before the loop below reads any pixel.
        QVERIFY(!shot.isNull());
        for (qsizetype i = 0; i < spots.size(); ++i) {
            const QPoint at = spots[i].in(shot.size() / shot.devicePixelRatio()) * shot.devicePixelRatio();
            const QRgb seen = shot.pixel(at);
            QVERIFY2(
                near(seen, colors[i], 4),
                qPrintable(
                    QStringLiteral("at %1,%2: %3, not %4").arg(at.x()).arg(at.y()).arg(hex(seen), hex(colors[i]))));
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        // The window is destroyed before the pane and the colour mode are reset, so no live view
        // reacts to the change.
        view.reset();
        engine.reset();
        ShAuthModel::shared().showSignedOut();
        setMode(QStringLiteral("light"), false);
    }

    // The root view lays the dialog over the shell while the flag is set.
    void rootViewShowsTheDialog()
    {
        // As the join dialog's own views test has it: the home route and two recent IDs.
        AppState::shared().setRoute(AppRoute::home());
        SettingsStore::shared().set(QStringLiteral("recentIds"), QJsonValue(QStringLiteral("1234567890,9876543210")));
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(kBase + QStringLiteral("Shell/qml/RootView.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        // Looked up afresh on each call, because the dialog comes and goes with the flag and a
        // kept pointer could dangle.
        const auto dialog = [window] {
            return findItem(window->contentItem(), QStringLiteral("joinDialog"));
        };
        // Shows that the dialog found later was brought by openJoin and not by loading the view.
        QVERIFY(!dialog());
        ShHomeModel::shared().openJoin(QStringLiteral("1234567890"), QStringLiteral("Sam"));
        QVERIFY2(TestEnv::waitFor([&] { return dialog() != nullptr; }), qPrintable(g_warnings.join(u'\n')));
        QVERIFY(QmlWarnings::waitFrame(window));
        grab(window, QStringLiteral("root-view-join"));
        ShHomeModel::shared().closeJoin();
        // Waits until the lookup finds nothing, as the removal need not happen within the call to
        // closeJoin.
        QVERIFY(TestEnv::waitFor([&] { return dialog() == nullptr; }));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestShellViews)
#include "tst_shell_views.moc"
