// A class whose room server is restarted the ordinary way (SIGTERM, back after a while on the
// same port): teacher and student rejoin on their own, each shows the other's video again, the
// teacher's recording goes on and the student's raised hand is still in the teacher's list, not
// told as news again. What each seat shows is read from the text and the pixels its windows draw.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Each seat's test camera shows one colour of its own.
constexpr QRgb kTeacherCamera = 0xE07020;
constexpr QRgb kStudentCamera = 0x2080E0;
const QString kTeacher = QString::fromLatin1(SeatClass::kTeacherName);
const QString kStudent = QStringLiteral("Sam Student");
const QString kAwayCard = QStringLiteral("The meeting server went away. Reconnecting…");
const QString kHostMuted = QStringLiteral("The host muted your audio");
// How long the room server stays down.
constexpr int kDownMs = 12000;

} // namespace

class TestSeatsRoomRestart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_teacher;
    std::unique_ptr<Seat> m_student;

    static QString picture(QTemporaryDir &dir, const QString &name, QRgb colour)
    {
        QImage camera(640, 360, QImage::Format_RGB32);
        camera.fill(colour);
        const QString file = dir.filePath(name + QStringLiteral(".png"));
        return camera.save(file) ? file : QString();
    }

    // The share of a tile's pixels that are the camera's colour, on the seat's stage tile that
    // draws `who`'s name; -1 when no such tile is drawn.
    static double videoOf(Seat &seat, const QString &who, QRgb colour)
    {
        const QImage shot = seat.screen().convertToFormat(QImage::Format_RGB32);
        for (const QString &tile : seat.names(QStringLiteral("tile:"))) {
            const QStringList texts = seat.drawnTexts(tile);
            if (std::none_of(texts.begin(), texts.end(), [&](const QString &t) { return t.startsWith(who); }))
                continue;
            const QRect r = seat.screenRect(tile) & shot.rect();
            if (r.isEmpty() || shot.isNull())
                continue;
            const auto near = [](int a, int b) { return std::abs(a - b) <= 40; };
            qint64 n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
                for (int x = r.left(); x <= r.right(); ++x)
                    n += near(qRed(line[x]), qRed(colour)) && near(qGreen(line[x]), qGreen(colour)) &&
                         near(qBlue(line[x]), qBlue(colour));
            }
            return double(n) / double(qint64(r.width()) * r.height());
        }
        return -1;
    }

    // Until the seat's tile of `who` shows that seat's camera over a fifth of it.
    static bool showsVideo(Seat &seat, const QString &who, QRgb colour, int timeoutMs, QString *why)
    {
        double share = -1;
        if (TestEnv::waitFor([&] { return (share = videoOf(seat, who, colour)) > 0.2; }, timeoutMs))
            return true;
        *why = QStringLiteral("%1 shows %2 %3")
                   .arg(seat.name(), share < 0 ? QStringLiteral("no tile of") : QStringLiteral("no video in the tile of"),
                        who) +
               QStringLiteral(" (%1 of it the camera's colour); the texts drawn: %2")
                   .arg(share)
                   .arg(seat.drawnTexts().join(QStringLiteral(" | "))) +
               seat.grab(QStringLiteral("video"));
        return false;
    }

    static bool cameraOn(Seat &seat)
    {
        if (seat.waitTip(QStringLiteral("tool:video"), QStringLiteral("Start my video"), 3000) &&
            !seat.click(QStringLiteral("tool:video")))
            return false;
        return seat.waitTip(QStringLiteral("tool:video"), QStringLiteral("Stop my video"), 15000);
    }

    // The teacher's recording menu offers `offer` ("Pause recording" while it records, "Resume
    // recording" while it waits) and to stop it: the recording has not ended.
    bool teacherRecording(const QString &offer)
    {
        const bool ok = m_teacher->click(QStringLiteral("tool:more")) &&
                        m_teacher->click(QStringLiteral("moreTile:Recording")) && m_teacher->waitSees(offer) &&
                        m_teacher->waitSees(QStringLiteral("Stop recording"));
        m_teacher->key(QStringLiteral("Escape"));
        m_teacher->key(QStringLiteral("Escape"));
        return ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        const QString teacherCamera = picture(m_dir, QStringLiteral("teacher"), kTeacherCamera);
        const QString studentCamera = picture(m_dir, QStringLiteral("student"), kStudentCamera);
        QVERIFY(!teacherCamera.isEmpty() && !studentCamera.isEmpty());
        m_teacher->setEnv(QStringLiteral("TANDRO_FAKE_CAMERA"), QStringLiteral("picture:") + teacherCamera);
        m_student->setEnv(QStringLiteral("TANDRO_FAKE_CAMERA"), QStringLiteral("picture:") + studentCamera);
        QString why;
        QVERIFY2(SeatClass::openClass(*m_teacher, *m_student, *m_world, kStudent, &why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_student.reset();
        m_teacher.reset();
        m_world.reset();
    }

    // The room server stops on SIGTERM and comes back on the same port 12 s later: both seats
    // say the meeting server went away, come back on their own, and the class is as it was.
    void aRestartedRoomServerIsRejoinedByEverySeat()
    {
        QString why;
        QVERIFY2(cameraOn(*m_teacher), qPrintable(m_teacher->error()));
        QVERIFY2(cameraOn(*m_student), qPrintable(m_student->error()));
        QVERIFY2(showsVideo(*m_teacher, kStudent, kStudentCamera, 30000, &why), qPrintable(why));
        QVERIFY2(showsVideo(*m_student, kTeacher, kTeacherCamera, 30000, &why), qPrintable(why));

        // The teacher records on this computer; the student raises a hand.
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Record")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Record on this computer")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("REC")));
        SEAT_DO(*m_student, click(QStringLiteral("tool:react")));
        SEAT_DO(*m_student, click(QStringLiteral("handButton")));
        const QString hand = QStringLiteral("✋ ") + kStudent;
        SEAT_DO(*m_teacher, waitSees(hand));

        // The student's microphone is live when the server goes.
        SEAT_DO(*m_student, waitTip(QStringLiteral("tool:audio"), QStringLiteral("Mute my audio")));

        QElapsedTimer down;
        down.start();
        QVERIFY2(m_world->stopRoom(), qPrintable(m_world->error()));
        // Each seat says what happened while it tries again: the server, not the user's internet.
        SEAT_DO(*m_teacher, waitSees(kAwayCard, 10000));
        SEAT_DO(*m_student, waitSees(kAwayCard, 10000));
        // Meanwhile the teacher's recording waits, paused.
        QVERIFY2(teacherRecording(QStringLiteral("Resume recording")), qPrintable(m_teacher->error()));
        TestEnv::waitFor([] { return false; }, int(std::max<qint64>(0, kDownMs - down.elapsed())));
        QVERIFY2(m_teacher->drawnTexts().filter(QStringLiteral("Check your internet connection")).isEmpty(),
                 "the teacher's meeting ended while the server was down");
        QVERIFY2(m_world->startRoomAgain(), qPrintable(m_world->error()));

        // Both come back on their own, and each shows the other's video again. The student's
        // microphone comes back with the rest: no host muted it, and the student's window, watched
        // until it draws the teacher's video, never says one did.
        bool told = false;
        const auto watched = [&](const std::function<bool()> &until, int timeoutMs) {
            return TestEnv::waitFor(
                [&] {
                    told = told || m_student->drawnTexts().contains(kHostMuted);
                    return until();
                },
                timeoutMs);
        };
        QVERIFY2(watched([&] { return !m_student->drawnTexts().contains(kAwayCard); }, 45000),
                 qPrintable(m_student->grab(QStringLiteral("away"))));
        QVERIFY2(watched([&] { return videoOf(*m_student, kTeacher, kTeacherCamera) > 0.2; }, 30000) ||
                     showsVideo(*m_student, kTeacher, kTeacherCamera, 0, &why),
                 qPrintable(why + m_world->logs()));
        QVERIFY2(!told, qPrintable(QStringLiteral("the student was told the host muted them after the rejoin") +
                                   m_student->grab(QStringLiteral("host-muted"))));
        SEAT_DO(*m_teacher, waitSeesNot(kAwayCard, 45000));
        QVERIFY2(showsVideo(*m_teacher, kStudent, kStudentCamera, 30000, &why), qPrintable(why + m_world->logs()));
        // The raised hand is in the teacher's list again, and no news: the teacher is not told
        // again that the student raised it, through the seconds a new hand's bubble would show.
        const QString bubble = kStudent + QStringLiteral(" raised a hand");
        bool retold = false;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         retold = retold || m_teacher->drawnTexts().contains(bubble);
                         return m_teacher->drawnTexts().contains(hand);
                     },
                     15000),
                 qPrintable(m_teacher->grab(QStringLiteral("no-hand"))));
        TestEnv::waitFor(
            [&] {
                retold = retold || m_teacher->drawnTexts().contains(bubble);
                return retold;
            },
            5000);
        QVERIFY2(!retold, qPrintable(QStringLiteral("the teacher was told again of the student's hand") +
                                     m_teacher->grab(QStringLiteral("hand-retold"))));
        SEAT_DO(*m_student, waitSees(QStringLiteral("REC")));
        QVERIFY2(teacherRecording(QStringLiteral("Pause recording")), qPrintable(m_teacher->error()));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsRoomRestart)
#include "tst_seats_room_restart.moc"
