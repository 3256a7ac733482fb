// The teacher's background blur as the class sees it: the teacher's test camera shows a real
// photograph of a person, the teacher ticks "Blur my background" in the camera menu, and the
// student's tile of the teacher keeps the face sharp while the room behind goes soft; then the
// teacher turns the picture on the Video page and the student sees it turned the same way.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The camera picture: the top 512 x 288 of skimage's astronaut.png, a person before a flag and
// a studio wall. Where her face and the room's two upper parts with detail lie (the flag at the
// left, below the test camera's frame counter, and the rocket's top at the right), in fractions of
// the picture.
const QRectF kFace(0.37, 0.28, 0.15, 0.30);
const QRectF kTopLeft(0.0, 0.12, 0.12, 0.18);
const QRectF kTopRight(0.76, 0.02, 0.12, 0.28);

// Detail of a region: the mean absolute difference of neighbouring pixels' grey levels.
double detail(const QImage &picture, const QRectF &part)
{
    const QRect r(int(part.x() * picture.width()), int(part.y() * picture.height()), int(part.width() * picture.width()),
                  int(part.height() * picture.height()));
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y < r.bottom(); ++y)
        for (int x = r.left(); x < r.right(); ++x) {
            const int g = qGray(picture.pixel(x, y));
            sum += std::abs(g - qGray(picture.pixel(x + 1, y))) + std::abs(g - qGray(picture.pixel(x, y + 1)));
            n += 2;
        }
    return n ? sum / n : 0;
}

struct Detail
{
    double face = 0, left = 0, right = 0;
    QSize frame; // the picture the student received
    QString text() const
    {
        return QStringLiteral("face %1, corners %2 and %3 (received %4 x %5)")
            .arg(face)
            .arg(left)
            .arg(right)
            .arg(frame.width())
            .arg(frame.height());
    }
};

// How alike two pictures are in their grey levels at a coarse size: the correlation, -1 to 1.
double alike(const QImage &a, const QImage &b)
{
    const QSize size(24, 24);
    const QImage x =
        a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    const QImage y =
        b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const int n = size.width() * size.height();
    for (int r = 0; r < size.height(); ++r)
        for (int c = 0; c < size.width(); ++c) {
            const double u = x.constScanLine(r)[c], v = y.constScanLine(r)[c];
            sx += u;
            sy += v;
            sxx += u * u;
            syy += v * v;
            sxy += u * v;
        }
    const double cov = sxy - sx * sy / n, vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
    return vx > 0 && vy > 0 ? cov / std::sqrt(vx * vy) : 0;
}

} // namespace

class TestSeatsCameraBlur : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_teacher;
    std::unique_ptr<Seat> m_student;
    QTemporaryDir m_dir;



    // The student's picture of the teacher's video, cut from a grab of the student's meeting
    // window: the part of the tile the 16:9 picture fills.
    QImage teacherAsSeen(QString &why, QString &tile, bool standing = false, QRectF *within = nullptr)
    {
        for (const QString &name : m_student->names(QStringLiteral("tile:")))
            if (!m_student->read(name, QStringLiteral("isSelf")).toBool() &&
                m_student->read(name, QStringLiteral("showsVideo")).toBool())
                tile = name;
        if (tile.isEmpty()) {
            why = QStringLiteral("the student shows no video tile of the teacher");
            return {};
        }
        const QJsonObject reach = m_student->ask(
            {{QStringLiteral("op"), QStringLiteral("reach")}, {QStringLiteral("name"), QStringLiteral("video")},
             {QStringLiteral("under"), tile}});
        const QJsonArray item = reach.value(QStringLiteral("item")).toArray();
        const QString title = reach.value(QStringLiteral("title")).toString();
        const QJsonArray windows = m_student->ask({{QStringLiteral("op"), QStringLiteral("windows")}})
                                       .value(QStringLiteral("windows"))
                                       .toArray();
        int index = -1;
        for (int i = 0; i < windows.size(); ++i)
            if (windows.at(i).toObject().value(QStringLiteral("title")).toString() == title)
                index = i;
        const QString stem = m_dir.filePath(QStringLiteral("student"));
        const QJsonArray files =
            m_student->ask({{QStringLiteral("op"), QStringLiteral("grab")}, {QStringLiteral("path"), stem}})
                .value(QStringLiteral("files"))
                .toArray();
        if (item.size() != 4 || index < 0 || index >= files.size()) {
            why = QStringLiteral("no grab of the student's meeting window");
            return {};
        }
        const QImage window(files.at(index).toString());
        QRectF r(item.at(0).toDouble(), item.at(1).toDouble(), item.at(2).toDouble(), item.at(3).toDouble());
        // Fitted or filled, the picture keeps its 16:9 centred in the tile; a standing picture
        // sent in it stands in its middle, as tall as the frame.
        const double aspect = 16.0 / 9.0;
        const bool fit = m_student->read(tile, QStringLiteral("fit")).toBool();
        const bool wider = r.width() / r.height() > aspect;
        QSizeF shown = (wider == fit) ? QSizeF(r.height() * aspect, r.height()) : QSizeF(r.width(), r.width() / aspect);
        if (standing)
            shown.setWidth(shown.height() * 9.0 / 16.0);
        QRectF picture(r.center().x() - shown.width() / 2, r.center().y() - shown.height() / 2, shown.width(),
                       shown.height());
        QRect cut = picture.toRect().intersected(window.rect());
        if (within) {
            // Filled, the picture is cut by the tile: which part of it shows.
            cut = cut.intersected(r.toRect());
            *within = QRectF((cut.x() - picture.x()) / picture.width(), (cut.y() - picture.y()) / picture.height(),
                             cut.width() / picture.width(), cut.height() / picture.height());
        }
        if (cut.width() < (within ? 60 : 160)) {
            why = QStringLiteral("the teacher's tile is too small to measure: %1 x %2").arg(cut.width()).arg(cut.height());
            return {};
        }
        return window.copy(cut);
    }

    Detail measure(QString &why)
    {
        QString tile;
        const QImage seen = teacherAsSeen(why, tile);
        if (seen.isNull())
            return {};
        const QJsonObject size = m_student->read(QStringLiteral("video"), QStringLiteral("frameSize"), tile).toObject();
        return {detail(seen, kFace), detail(seen, kTopLeft), detail(seen, kTopRight),
                QSize(size.value(QStringLiteral("width")).toInt(), size.value(QStringLiteral("height")).toInt())};
    }

private slots:
    void initTestCase()
    {
        // The camera's picture, 16:9 as a webcam's.
        const QImage photo(QStringLiteral(TANDRO_PHOTO));
        QVERIFY2(!photo.isNull(), TANDRO_PHOTO);
        const QString camera = m_dir.filePath(QStringLiteral("camera.png"));
        QVERIFY(photo.copy(0, 0, 512, 288).scaled(1280, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(camera));
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")), qPrintable(m_student->error()));

        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->setEnv(QStringLiteral("TANDRO_FAKE_CAMERA"), QStringLiteral("picture:") + camera);
        // Whether the mask is fast enough is not what this test asks; a busy machine's trial
        // would switch it off.
        m_teacher->setEnv(QStringLiteral("TANDRO_FX_TRIAL_MS"), QStringLiteral("8"));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        QString why;
        QVERIFY2(SeatClass::admitTheWaiting(*m_teacher, *m_student, &why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_student.reset();
        m_teacher.reset();
        m_world.reset();
    }

    void studentSeesTheTeacherBlurred()
    {
        // The teacher's camera, if the class did not start with it on.
        if (m_teacher->waitTip(QStringLiteral("tool:video"), QStringLiteral("Start my video"), 5000))
            SEAT_DO(*m_teacher, click(QStringLiteral("tool:video")));
        QString why;
        Detail sharp;
        QVERIFY2(TestEnv::waitFor([&] {
                     sharp = measure(why);
                     return sharp.face > 2 && sharp.left > 2 && sharp.right > 2;
                 }, 40000),
                 qPrintable(QStringLiteral("the student never saw the teacher's picture: %1 %2%3")
                                .arg(why, sharp.text(), m_student->grab(QStringLiteral("before")))));

        SEAT_DO(*m_teacher, click(QStringLiteral("caret:video")));
        const QString blurRow = QStringLiteral("menuRow:Blur my background");
        SEAT_DO(*m_teacher, waitReachable(blurRow, 15000, QStringLiteral("rowMenu")));
        const QRect row = m_teacher->screenRect(blurRow, QStringLiteral("rowMenu"));
        QVERIFY(!row.isEmpty());
        // The row's check column, drawn hovered before the click as after it.
        const auto tickColumn = [&] { return m_teacher->screen().copy(QRect(row.left(), row.top(), 38, row.height())); };
        SEAT_DO(*m_teacher, hover(row.center()));
        QImage unticked;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QImage was = tickColumn();
                         unticked = tickColumn();
                         return Seat::pixelsApart(was, unticked) == 0;
                     },
                     5000),
                 "the hovered row does not come to rest");
        SEAT_DO(*m_teacher, click(blurRow, 15000, QStringLiteral("rowMenu")));
        // Ticked once a mask can be made; the row's tip says why not.
        const bool ticked = TestEnv::waitFor([&] { return Seat::pixelsApart(tickColumn(), unticked) > 8; }, 45000);
        if (!ticked)
            for (const QString &line : m_teacher->logTail(40).split(u'\n')) // a failure's message is cut short
                qInfo("teacher: %s", qPrintable(line));
        QVERIFY2(ticked, qPrintable(QStringLiteral("tip: ") +
                                    m_teacher->read(QStringLiteral("menuRow:Blur my background"), QStringLiteral("tip"),
                                                    QStringLiteral("rowMenu")).toString() + u' ' + m_teacher->error()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        // The room behind loses its detail beside the face's; the face keeps its own. A loaded
        // machine may send or receive a smaller layer meanwhile, which softens the whole picture:
        // the corners are weighed against the face of the same picture, and the face against
        // its earlier self only at the same size.
        Detail blurred;
        const bool ok = TestEnv::waitFor([&] {
            blurred = measure(why);
            if (blurred.face <= 0)
                return false;
            const double before = sharp.face, now = blurred.face;
            return blurred.left / now < 0.5 * sharp.left / before && blurred.right / now < 0.5 * sharp.right / before &&
                   (blurred.frame != sharp.frame || now > 0.75 * before);
        }, 40000);
        qInfo("detail before the blur: %s; with it: %s", qPrintable(sharp.text()), qPrintable(blurred.text()));
        QVERIFY2(ok, qPrintable(QStringLiteral("before the blur %1; with it %2 %3%4\n--- teacher's log\n%5")
                                    .arg(sharp.text(), blurred.text(), why, m_student->grab(QStringLiteral("blurred")),
                                         m_teacher->logTail(30))));
    }

    // With no effect left running, the teacher turns the picture with the Video page's rotate
    // button: the student's tile shows it a quarter turn counter-clockwise, standing on its
    // side, as the teacher's own preview does.
    void studentSeesTheTeacherTurned()
    {
        SEAT_DO(*m_teacher, click(QStringLiteral("caret:video")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Video & effects settings"), 15000, QStringLiteral("rowMenu")));
        SEAT_DO(*m_teacher, click(QStringLiteral("videoTab:Backgrounds"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("bg:none"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("videoTab:Appearance"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("switch:Touch up my appearance"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("switch:Adjust for low light"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("rotatePreview"), 20000));
        const QImage camera(m_dir.filePath(QStringLiteral("camera.png")));
        QVERIFY(!camera.isNull());
        const QImage left = camera.transformed(QTransform().rotate(-90));
        const QImage right = camera.transformed(QTransform().rotate(90));
        QString why, tile;
        double asLeft = 0, asRight = 0;
        const bool turned = TestEnv::waitFor(
            [&] {
                // The standing picture comes whole, kept to its shape: stretched to the
                // camera's 16:9, its middle would not be alike the turned picture.
                QRectF part;
                const QImage seen = teacherAsSeen(why, tile, true, &part);
                if (seen.isNull())
                    return false;
                auto cut = [&](const QImage &full) {
                    return full.copy(QRectF(part.x() * full.width(), part.y() * full.height(),
                                            part.width() * full.width(), part.height() * full.height())
                                         .toRect());
                };
                asLeft = alike(seen, cut(left));
                asRight = alike(seen, cut(right));
                return asLeft > 0.6 && asLeft > asRight + 0.3;
            },
            40000);
        qInfo("the student's picture is alike the left turn %.2f, the right turn %.2f", asLeft, asRight);
        QVERIFY2(turned, qPrintable(QStringLiteral("alike the left turn %1, the right turn %2 %3%4")
                                        .arg(asLeft)
                                        .arg(asRight)
                                        .arg(why, m_student->grab(QStringLiteral("turned")))));
    }
};

TANDRO_TEST_MAIN(TestSeatsCameraBlur)
#include "tst_seats_camera_blur.moc"
