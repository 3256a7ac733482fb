/*
 * Runs the app's real root QML window in screenshot mode and checks the picture, the window size
 * and the rectangle file, then checks the placement arithmetic on plain values. The environment
 * carries the control: main sets TDX_SHOT before the test object runs, and initTestCase sets
 * TDX_SHOT_RECT before the launch that leads to the file being written. The two data-driven tests
 * need no window and hold in any order.
 */
#include "AppState.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShAppWiring.h"
#include "ShShot.h"
#include "ShWindowGuard.h"
#include "TdxShot.h"
#include "XvfbMain.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>


// Screenshot mode as main starts it, on a private X server: TDX_SHOT names the problem
// report's picture, the main window shows it at the top of the screen with sample data and no
// session, and TDX_SHOT_RECT receives the window's rectangle.
class TestAppShot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("TDX_SHOT_RECT", m_dir.filePath(QStringLiteral("rect.txt")).toUtf8());
        // The optional must hold a value, since the window test dereferences it twice. A failure
        // here makes Qt Test skip the test functions.
        QCOMPARE(TdxShot::id(), std::optional<QString>(QStringLiteral("report")));
    }

    void theMainWindowShowsThePicture()
    {
        ShShot::prepare(*TdxShot::id());
        ShAppWiring::install();
        // Collecting starts before the engine loads, so warnings raised while RootView.qml is
        // being created count too.
        QmlWarnings::install();
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ShAppWiring::useEngine(&engine);
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/RootView.qml")));
        // A failed load leaves this list empty, and constFirst below needs an element.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        ShShot::launch(*TdxShot::id());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // No session, a sample user.
        QVERIFY(!AppState::shared().token());
        QCOMPARE(AppState::shared().user()->id, QStringLiteral("sample-user"));
        QQuickItem *picture = nullptr;
        QTRY_VERIFY((picture = findItem(window->contentItem(), QStringLiteral("shotWindow"))));
        QTRY_COMPARE(picture->property("status").toInt(), 1);
        QVERIFY(findItem(window->contentItem(), QStringLiteral("feedbackText")));
        QCOMPARE(window->size(), QSize(ShShot::kWidth, ShShot::kHeight));
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("shot-app-report")));
        QmlWarnings::uninstall();
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QFile rect(m_dir.filePath(QStringLiteral("rect.txt")));
        QVERIFY(rect.open(QIODevice::ReadOnly));
        const QList<QByteArray> parts = rect.readAll().split(',');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(1).toInt(), 0);
        QCOMPARE(parts.at(2).toInt(), ShShot::kWidth);
        // A file that cannot be written is left alone, and so is the run.
        const QString nowhere = m_dir.filePath(QStringLiteral("missing/dir/rect.txt"));
        // QFile does not create parent directories, so opening a file under the absent missing/dir
        // fails.
        qputenv("TDX_SHOT_RECT", nowhere.toUtf8());
        ShShot::writeRect(window);
        QVERIFY(!QFile::exists(nowhere));
        QVERIFY(window->isVisible());
    }

    // The rectangle's rule: whole points, halves away from zero, y from the first screen's top.
    void rectText_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QRectF(80, 25, 1280, 800) << QRectF(0, 0, 1600, 1000) << "80,25,1280,800";
        QTest::newRow("half a point wider")
            << QRectF(80, 25, 1280.5, 800) << QRectF(0, 0, 1600, 1000) << "80,25,1281,800";
        // The negative half tells the rounding rules apart: -40.5 gives -41 away from zero, where
        // adding a half and flooring would give -40.
        QTest::newRow("left of the screen")
            << QRectF(-40.5, 10, 1280, 800) << QRectF(0, 0, 1600, 1000) << "-41,10,1280,800";
    }

    void rectText()
    {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, screen);
        QFETCH(QString, text);
        QCOMPARE(ShShot::rectText(frame, screen), text);
    }

    void origin_data()
    {
        QTest::addColumn<QRect>("free");
        QTest::addColumn<QPoint>("at");
        // The spare width is 1600 - 1280 = 320, half of it on the left gives x = 160; y is the
        // free area's top, 30.
        QTest::newRow("centred across, at the top") << QRect(0, 30, 1600, 970) << QPoint(160, 30);
        // Centring would give 10 + (1000 - 1280) / 2 = -130, so x is held at the free area's left
        // edge, 10.
        QTest::newRow("narrower than the window: its left edge") << QRect(10, 0, 1000, 700) << QPoint(10, 0);
    }

    void origin()
    {
        QFETCH(QRect, free);
        QFETCH(QPoint, at);
        QCOMPARE(ShShot::origin(free, QSize(1280, 800)), at);
    }

private:
    // A member, so the directory outlives initTestCase and is removed with the test object.
    QTemporaryDir m_dir;
};

int main(int argc, char *argv[])
{
    // The blank and the newline are deliberate input: the id must still read as "report".
    qputenv("TDX_SHOT", " report\n");
    return runOnXvfb<TestAppShot>(argc, argv);
}
#include "tst_app_shot.moc"
