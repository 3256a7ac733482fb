// The teacher's background blur as the class sees it: the teacher's test camera shows a real
// photograph of a person, the teacher ticks "Blur my background" in the camera menu, and the
// student's tile of the teacher keeps the face sharp while the room behind goes soft.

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
    QString text() const { return QStringLiteral("face %1, corners %2 and %3").arg(face).arg(left).arg(right); }
};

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
    QImage teacherAsSeen(QString &why)
    {
        QString tile;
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
        // Fitted or filled, the picture keeps its 16:9 centred in the tile.
        const bool fit = m_student->read(tile, QStringLiteral("fit")).toBool();
        const double aspect = 16.0 / 9.0;
        const bool wider = r.width() / r.height() > aspect;
        QSizeF shown = (wider == fit) ? QSizeF(r.height() * aspect, r.height()) : QSizeF(r.width(), r.width() / aspect);
        QRectF picture(r.center().x() - shown.width() / 2, r.center().y() - shown.height() / 2, shown.width(),
                       shown.height());
        const QRect cut = picture.toRect().intersected(window.rect());
        if (cut.width() < 160) {
            why = QStringLiteral("the teacher's tile is too small to measure: %1 x %2").arg(cut.width()).arg(cut.height());
            return {};
        }
        return window.copy(cut);
    }

    Detail measure(QString &why)
    {
        const QImage seen = teacherAsSeen(why);
        if (seen.isNull())
            return {};
        return {detail(seen, kFace), detail(seen, kTopLeft), detail(seen, kTopRight)};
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
        SEAT_DO(*m_teacher, start(*m_world));
        QVERIFY2(SeatClass::signIn(*m_teacher, QString::fromLatin1(SeatClass::kTeacherEmail), QString::fromLatin1(SeatClass::kTeacherPassword)),
                 qPrintable(m_teacher->error()));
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
        if (m_teacher->read(QStringLiteral("tool:video"), QStringLiteral("tip")).toString() == QLatin1String("Start my video"))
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
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Blur my background"), 15000, QStringLiteral("rowMenu")));
        // Ticked once a mask can be made; the row's tip says why not.
        QVERIFY2(m_teacher->waitValue(QStringLiteral("menuRow:Blur my background"), QStringLiteral("checked"),
                                      [](const QJsonValue &v) { return v.toBool(); }, 45000, QStringLiteral("rowMenu")),
                 qPrintable(m_teacher->error() + u' ' +
                            m_teacher->read(QStringLiteral("menuRow:Blur my background"), QStringLiteral("tip"), QStringLiteral("rowMenu")).toString()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        // The room behind loses its detail; the face keeps it.
        Detail blurred;
        const bool ok = TestEnv::waitFor([&] {
            blurred = measure(why);
            return blurred.left < 0.5 * sharp.left && blurred.right < 0.5 * sharp.right && blurred.face > 0.75 * sharp.face;
        }, 40000);
        qInfo("detail before the blur: %s; with it: %s", qPrintable(sharp.text()), qPrintable(blurred.text()));
        QVERIFY2(ok, qPrintable(QStringLiteral("before the blur %1; with it %2 %3%4\n--- teacher's log\n%5")
                                    .arg(sharp.text(), blurred.text(), why, m_student->grab(QStringLiteral("blurred")),
                                         m_teacher->logTail(30))));
    }
};

TANDRO_TEST_MAIN(TestSeatsCameraBlur)
#include "tst_seats_camera_blur.moc"
