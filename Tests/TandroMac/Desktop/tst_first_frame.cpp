// The first usable frame: what waits for it runs once a frame is shown whose content was usable
// when it was prepared (the sign-in or signed-in window), never for the splash's frames.
#include "ShSmoke.h"
#include "TestEnv.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void waitsForAUsableFrame()
    {
        QQuickWindow window;
        window.resize(200, 120);
        QQuickItem *content = window.contentItem();
        std::atomic_bool usable{false};
        int ran = 0;
        ShSmoke::watchFirstFrame(&window, [&usable] { return usable.load(); }, [&ran] { ++ran; });
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(swapped.wait());
        // Frames of the splash: nothing runs.
        window.update();
        QVERIFY(swapped.wait());
        QCoreApplication::processEvents();
        QCOMPARE(ran, 0);

        usable = true;
        content->setOpacity(0.5);
        window.update();
        QVERIFY(TestEnv::waitFor([&ran] { return ran > 0; }));
        // Later frames do not run it again.
        const int frames = swapped.count();
        window.update();
        QVERIFY(TestEnv::waitFor([&] { return swapped.count() > frames; }));
        QCoreApplication::processEvents();
        QCOMPARE(ran, 1);
    }
};

TANDRO_TEST_MAIN(TestFirstFrame)
#include "tst_first_frame.moc"
