// The teacher's Home at the window's first size, with a class running on another device: the
// agenda shows today's class whole, and the Get started card makes room for it until the
// teacher opens the card.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

class TestSeatsHome : public QObject
{
    Q_OBJECT

    // The drawn text, with whether a clipping parent or the window cuts it.
    static bool drawnWhole(Seat &seat, const QString &text, const QString &under, QString *why)
    {
        const QList<Seat::Drawn> drawn = seat.drawn(under);
        for (const Seat::Drawn &d : drawn) {
            if (d.text == text)
                return d.whole || (*why = text + QStringLiteral(" is cut"), false);
        }
        *why = text + QStringLiteral(" is not drawn");
        return false;
    }

private slots:
    void theAgendaShowsTodaysClassWhole()
    {
        SeatWorld world;
        QVERIFY2(world.start(), qPrintable(world.error()));
        Seat teacher(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(teacher, world), qPrintable(teacher.error()));
        // The strip of the class on the other device takes the top of the page.
        SEAT_DO(teacher, waitSees(QStringLiteral("Move this meeting to this computer."), 20000));
        QString why;
        for (const QString &text : {QStringLiteral("Year 9 Physics: Lab safety"), QStringLiteral("Open recordings")}) {
            QVERIFY2(TestEnv::waitFor([&] { return drawnWhole(teacher, text, QStringLiteral("homeAgenda"), &why); }, 15000),
                     qPrintable(why + QStringLiteral("; drawn: ") + teacher.drawnTexts(QStringLiteral("homeAgenda")).join(u'|')));
        }
        // Get started shows its title, folded; opened by hand it shows its steps.
        SEAT_DO(teacher, waitSees(QStringLiteral("Get started"), 10000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Schedule your first class"), 10000));
        SEAT_DO(teacher, click(QStringLiteral("getStartedFold"), 10000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Schedule your first class"), 10000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsHome)
#include "tst_seats_home.moc"
