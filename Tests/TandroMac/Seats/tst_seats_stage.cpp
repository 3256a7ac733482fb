// The stage as the teacher sees it while a student takes part: Escape closes a meeting dialog,
// the presenter layout the student picks for a screen share puts the student's camera where the
// layout says on the teacher's stage, and with names hidden the tile under the pointer shows its
// name.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <optional>

namespace {

const QString kStudent = QStringLiteral("Sam Student");

// Where the teacher reads a text drawn whole, when it is drawn once.
std::optional<QRect> drawnOnce(Seat &seat, const QString &text)
{
    std::optional<QRect> found;
    for (const Seat::Drawn &d : seat.drawn()) {
        if (d.text != text)
            continue;
        if (found)
            return std::nullopt;
        found = d.rect;
    }
    return found;
}

} // namespace

class TstSeatsStage : public SeatClassTest
{
    Q_OBJECT

private slots:
    void init()
    {
        if (inClass())
            return;
        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
        // The list of participants names the student too; the stage alone is read here.
        SEAT_DO(*m_teacher, click(QStringLiteral("closePanel")));
    }

    // A share, a dialog or the participants list a failed check left open would stand in the
    // next one's way.
    void cleanup()
    {
        if (m_student && m_student->running() && m_student->shown(QStringLiteral("barStop")))
            m_student->click(QStringLiteral("barStop"));
        if (m_teacher && m_teacher->running()) {
            if (m_teacher->shown(QStringLiteral("dialogClose")))
                m_teacher->click(QStringLiteral("dialogClose"));
            if (m_teacher->shown(QStringLiteral("closePanel")))
                m_teacher->click(QStringLiteral("closePanel"));
        }
    }

    // Escape gives a meeting dialog its closing answer, also from the rename dialog's field.
    void escapeClosesTheDialog_data()
    {
        QTest::addColumn<QString>("row"); // the student's row menu entry; empty for Mute all
        QTest::addColumn<QString>("title");
        QTest::newRow("mute all") << QString() << QStringLiteral("Mute all current and new participants");
        QTest::newRow("rename") << QStringLiteral("menuRow:Rename") << QStringLiteral("Rename");
    }
    void escapeClosesTheDialog()
    {
        QFETCH(QString, row);
        QFETCH(QString, title);
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("tool:participants")));
        if (row.isEmpty()) {
            SEAT_DO(teacher, click(QStringLiteral("muteAll")));
        } else {
            SEAT_DO(teacher, click(QStringLiteral("partMore"), 15000, studentRow()));
            SEAT_DO(teacher, click(row));
        }
        SEAT_DO(teacher, waitSees(title));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        SEAT_DO(teacher, waitSeesNot(title, 5000));
        SEAT_DO(teacher, click(QStringLiteral("closePanel")));
    }

    // The student shares the screen with a presenter layout chosen in the picker; the teacher's
    // stage puts the student's camera beside the share or over its bottom-right corner.
    void presenterLayoutMovesTheCamera_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("over the shoulder") << 1;
        QTest::newRow("side by side") << 2;
    }
    void presenterLayoutMovesTheCamera()
    {
        QFETCH(int, layout);
        const QString screenChip = kStudent + QStringLiteral(" (screen)");
        SEAT_DO(*m_student, click(QStringLiteral("tool:share")));
        QStringList screens;
        QVERIFY2(TestEnv::waitFor(
                     [&] { return !(screens = m_student->names(QStringLiteral("pickerSource:screen:"))).isEmpty(); },
                     20000),
                 "the picker offers no screen");
        SEAT_DO(*m_student, click(screens.first()));
        SEAT_DO(*m_student, click(QStringLiteral("pickerLayout%1").arg(layout), 20000));
        SEAT_DO(*m_student, click(QStringLiteral("pickerShare"), 20000));
        SEAT_DO(*m_teacher, waitSees(screenChip, 30000));

        // The share's own chip sits at its bottom-left corner and its view options are centred
        // over it, so together they give the share's left and right edges.
        QRect share, camera;
        const bool placed = TestEnv::waitFor(
            [&] {
                const auto chip = drawnOnce(*m_teacher, screenChip);
                const auto options = drawnOnce(*m_teacher, QStringLiteral("View Options"));
                const auto cam = drawnOnce(*m_teacher, kStudent);
                if (!chip || !options || !cam)
                    return false;
                const int left = chip->left() - 4;
                share = QRect(QPoint(left, options->top()), QPoint(2 * options->center().x() - left, chip->bottom()));
                camera = *cam;
                if (layout == 2) // beside: right of the share, its chip on the share's bottom line
                    return camera.left() > share.right() && qAbs(camera.bottom() - share.bottom()) <= 3;
                // over the corner: inside the share's right half, just above its bottom line
                return camera.left() > share.center().x() && camera.right() < share.right() &&
                       camera.bottom() < share.bottom() && camera.bottom() > share.bottom() - 30;
            },
            20000);
        QVERIFY2(placed, qPrintable(QStringLiteral("the share spans %1..%2 down to %3, the camera's name is at %4,%5 "
                                                   "to %6,%7")
                                        .arg(share.left())
                                        .arg(share.right())
                                        .arg(share.bottom())
                                        .arg(camera.left())
                                        .arg(camera.top())
                                        .arg(camera.right())
                                        .arg(camera.bottom()) +
                                    m_teacher->grab(QStringLiteral("presenter-layout"))));

        SEAT_DO(*m_student, click(QStringLiteral("barStop")));
        SEAT_DO(*m_teacher, waitSeesNot(screenChip, 30000));
    }

    // Settings ▸ Meetings ▸ "Keep participant names visible" off: a tile shows its name only
    // while the pointer is on it.
    void hiddenNamesShowUnderThePointer()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(teacher, click(QStringLiteral("moreTile:Settings")));
        SEAT_DO(teacher, click(QStringLiteral("nav:Meetings & webinars"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("switch:meetings.namesVisible")));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        SEAT_DO(teacher, waitSees(QStringLiteral("Video"), 15000, QStringLiteral("tool:video")));
        // From off the stage: the Settings window may have closed with the pointer on a tile,
        // which then shows its name.
        SEAT_DO(teacher, hover(teacher.screenRect(QStringLiteral("tool:video")).center()));
        SEAT_DO(teacher, waitSeesNot(kStudent));
        SEAT_DO(teacher, waitSeesNot(QString::fromLatin1(SeatClass::kTeacherName)));

        const QString samTile = [&] {
            for (const QString &tile : teacher.names(QStringLiteral("tile:")))
                if (tile != QLatin1String("tile:__self__"))
                    return tile;
            return QString();
        }();
        QVERIFY2(!samTile.isEmpty(), "the teacher's stage has no tile of the student");
        SEAT_DO(teacher, hover(teacher.screenRect(samTile).center()));
        SEAT_DO(teacher, waitSees(kStudent));
        SEAT_DO(teacher, hover(teacher.screenRect(QStringLiteral("tile:__self__")).center()));
        SEAT_DO(teacher, waitSees(QString::fromLatin1(SeatClass::kTeacherName)));
        SEAT_DO(teacher, waitSeesNot(kStudent));
    }
};

TANDRO_TEST_MAIN(TstSeatsStage)
#include "tst_seats_stage.moc"
