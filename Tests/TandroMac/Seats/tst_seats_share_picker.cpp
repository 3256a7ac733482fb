// The share picker's "What participants see" as a teacher meets it in a class, on each kind of
// desktop: the teacher's own camera stands where the chosen presenter layout puts it, and a
// grey tile stands there while the camera is off. And the picker's sample as screenshot mode
// shows it.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatPixels.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The test camera's picture: its left half in one colour and its right half in another, which
// no other part of the picker has.
constexpr QRgb kCameraLeft = 0xFF20E050;
constexpr QRgb kCameraRight = 0xFFE08020;
// The camera tile's own fill, without a picture.
constexpr QRgb kTile = 0xFF2D2D2D;

} // namespace

class TestSeatsSharePicker : public QObject
{
    Q_OBJECT

    // The toolbar's camera button offers to stop the video while it runs.
    bool cameraOn()
    {
        return m_teacher->read(QStringLiteral("tool:video"), QStringLiteral("tip")).toString() ==
               QLatin1String("Stop my video");
    }

    QTemporaryDir m_dir; // the test camera's picture
    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_teacher;

    // A card's title as a person reads it: whole, or cut short at its end.
    static bool seesTitle(Seat &seat, const QString &title)
    {
        return TestEnv::waitFor(
            [&] {
                for (const Seat::Drawn &d : seat.drawn(QStringLiteral("shotPicker")))
                    if (d.text == title || (d.elided && d.text.size() > 8 && d.text.endsWith(u'\u2026') &&
                                            title.startsWith(d.text.chopped(1))))
                        return true;
                return false;
            },
            20000);
    }

    // The pointer leaves the Expand button first, as a person's does on the way: its tip
    // stands over the Close button.
    bool closePicker()
    {
        return m_teacher->hover(m_teacher->screenRect(QStringLiteral("pickerShare")).center()) &&
               m_teacher->click(QStringLiteral("pickerClose")) &&
               m_teacher->waitHidden(QStringLiteral("pickerShare"), 15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QImage camera(1280, 720, QImage::Format_RGB32);
        camera.fill(kCameraLeft);
        QPainter(&camera).fillRect(QRect(640, 0, 640, 720), QColor(kCameraRight));
        const QString file = m_dir.filePath(QStringLiteral("camera.png"));
        QVERIFY(camera.save(file));
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->setEnv(QStringLiteral("TANDRO_FAKE_CAMERA"), QStringLiteral("picture:") + file);
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        // The class is live once the picker offers the presenter layouts, which it does only
        // in a connected room; the camera cannot be switched on before.
        const bool live = TestEnv::waitFor(
            [&] {
                if (!m_teacher->click(QStringLiteral("tool:share"), 20000) ||
                    !m_teacher->waitShown(QStringLiteral("pickerShare"), 15000))
                    return false;
                const bool offered = m_teacher->shown(QStringLiteral("pickerLayout1"));
                return closePicker() && offered;
            },
            60000);
        QVERIFY2(live,
                 qPrintable(QStringLiteral("the picker never offers the presenter layouts: ") + m_teacher->error()));
    }

    // A row that failed with the picker open leaves the meeting window usable for the next.
    void cleanup()
    {
        if (m_teacher && m_teacher->shown(QStringLiteral("pickerShare")))
            closePicker();
    }

    void cleanupTestCase()
    {
        m_teacher.reset();
        m_world.reset();
    }

    // Where the camera tile stands in the preview (small 248 x 139, or 2.2 times its sizes
    // when enlarged), for each layout, with the camera on and off.
    void ownCameraInThePreview_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("big");
        QTest::newRow("over the shoulder, camera on") << 1 << true << false;
        QTest::newRow("side by side, camera on") << 2 << true << false;
        QTest::newRow("over the shoulder, enlarged") << 1 << true << true;
        QTest::newRow("side by side, enlarged") << 2 << true << true;
        QTest::newRow("content only, camera on") << 0 << true << false;
        QTest::newRow("over the shoulder, camera off") << 1 << false << false;
        QTest::newRow("side by side, camera off") << 2 << false << false;
    }

    void ownCameraInThePreview()
    {
        QFETCH(int, layout);
        QFETCH(bool, camera);
        QFETCH(bool, big);
        QVERIFY(m_teacher && m_teacher->running());
        if (cameraOn() != camera) {
            SEAT_DO(*m_teacher, click(QStringLiteral("tool:video")));
            QVERIFY2(m_teacher->waitValue(
                         QStringLiteral("tool:video"), QStringLiteral("tip"),
                         [&](const QJsonValue &v) {
                             return v.toString() ==
                                    (camera ? QLatin1String("Stop my video") : QLatin1String("Start my video"));
                         },
                         20000),
                     qPrintable(m_teacher->error()));
        }
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerLayout%1").arg(layout), 20000));
        if (big) {
            SEAT_DO(*m_teacher, click(QStringLiteral("pickerExpand")));
            // The pointer rests on the button, whose tip now offers the way back.
            QVERIFY2(m_teacher->waitSees(QStringLiteral("Collapse"), 15000),
                     qPrintable(m_teacher->drawnTexts().join(QStringLiteral(" | "))));
        }
        const QString name = big ? QStringLiteral("pickerBigSeen") : QStringLiteral("pickerSeen");
        SEAT_DO(*m_teacher, waitShown(name, 15000));

        // The corner tile 64 x 36, 5 in from the bottom and right; the side column 72 wide
        // with its 66 x 37 tile centred beside a margin of 4 on its right.
        const qreal s = big ? 2.2 : 1;
        const auto tileIn = [&](const QRect &preview) {
            QRectF tile;
            if (layout == 2) {
                tile = QRectF(0, 0, 66 * s, 37 * s);
                tile.moveTo(preview.right() + 1 - 72 * s + s, preview.center().y() - tile.height() / 2);
            } else {
                tile = QRectF(0, 0, 64 * s, 36 * s);
                tile.moveBottomRight(QPointF(preview.right() + 1 - 5 * s, preview.bottom() + 1 - 5 * s));
            }
            return tile.toRect().adjusted(4, 4, -4, -4);
        };
        QRect preview;
        QRect tile;
        // Mirrored as a person sees themselves by default: the camera's right half on the left.
        double left = 0;
        double right = 0;
        double grey = 0;
        const bool drawn = TestEnv::waitFor(
            [&] {
                preview = m_teacher->screenRect(name);
                if (preview.isEmpty())
                    return false;
                tile = tileIn(preview);
                const QImage screen = m_teacher->screen();
                const QRect tileLeft(tile.topLeft(), QSize(tile.width() / 2, tile.height()));
                const QRect tileRight = tile.adjusted(tile.width() / 2, 0, 0, 0);
                left = nearColour(screen, tileLeft, kCameraRight, 40);
                right = nearColour(screen, tileRight, kCameraLeft, 40);
                grey = nearColour(screen, tile, kTile, 6);
                const double anyCamera =
                    nearColour(screen, tile, kCameraLeft, 40) + nearColour(screen, tile, kCameraRight, 40);
                if (layout == 0)
                    return anyCamera < 0.01 && grey < 0.5;
                return camera ? left > 0.7 && right > 0.7 : grey > 0.7 && anyCamera < 0.01;
            },
            20000);
        QVERIFY2(drawn, qPrintable(QStringLiteral("the preview at %1,%2 %3x%4 shows at the tile's place %5,%6 %7x%8 "
                                                  "%9 % of the camera's mirrored left, %10 % of its mirrored right "
                                                  "and %11 % tile grey")
                                       .arg(preview.x())
                                       .arg(preview.y())
                                       .arg(preview.width())
                                       .arg(preview.height())
                                       .arg(tile.x())
                                       .arg(tile.y())
                                       .arg(tile.width())
                                       .arg(tile.height())
                                       .arg(left * 100, 0, 'f', 1)
                                       .arg(right * 100, 0, 'f', 1)
                                       .arg(grey * 100, 0, 'f', 1) +
                                   m_teacher->grab(QStringLiteral("preview"))));
        // The camera stands nowhere else in it: the picture keeps the rest.
        if (camera && layout != 0) {
            const QRect half = QRect(preview.topLeft(), QSize(preview.width() / 2, preview.height()));
            const QImage screen = m_teacher->screen();
            QVERIFY2(nearColour(screen, half, kCameraLeft, 40) + nearColour(screen, half, kCameraRight, 40) < 0.01,
                     qPrintable(QStringLiteral("the camera's picture covers the shared picture") +
                                m_teacher->grab(QStringLiteral("preview-left"))));
        }
        QVERIFY2(closePicker(), qPrintable(m_teacher->error()));
    }

    // Screenshot mode, as it is started for the picker's picture, lists the sample's two
    // screens and five windows by their titles.
    void screenshotModeShowsTheSamplePicker()
    {
        Seat shot(QStringLiteral("shot"));
        shot.setEnv(QStringLiteral("TDX_SHOT"), QStringLiteral("picker"));
        SEAT_DO(shot, start(*m_world));
        for (const QString &title : {QStringLiteral("Screen 1"), QStringLiteral("Screen 2")})
            QVERIFY2(seesTitle(shot, title),
                     qPrintable(title + QStringLiteral(" is not drawn: ") +
                                shot.drawnTexts(QStringLiteral("shotPicker")).join(QStringLiteral(" | ")) +
                                shot.grab(QStringLiteral("sample"))));
        // The Windows tab brings the windows' section into sight.
        SEAT_DO(shot, click(QStringLiteral("pickerTab1"), 15000, QStringLiteral("shotPicker")));
        const QString browser = QStringLiteral("Safari - ") + QUrl(m_world->webBase()).host();
        for (const QString &title : {QStringLiteral("Lesson 4 - Fractions.pptx"), browser, QStringLiteral("Notes"),
                                     QStringLiteral("Finder"), QStringLiteral("Preview - worksheet.pdf")})
            QVERIFY2(seesTitle(shot, title),
                     qPrintable(title + QStringLiteral(" is not drawn: ") +
                                shot.drawnTexts(QStringLiteral("shotPicker")).join(QStringLiteral(" | ")) +
                                shot.grab(QStringLiteral("sample-windows"))));
    }
};

TANDRO_TEST_MAIN(TestSeatsSharePicker)
#include "tst_seats_share_picker.moc"
