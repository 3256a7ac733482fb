// The teacher's Home at the window's first size, with a class running on another device: the
// agenda shows today's class whole, and the Get started card makes room for it until the
// teacher opens the card; a day without meetings says so whole, and so does the hint that no
// keyring keeps the sign-in. The pages' popovers open wholly inside the window and the screen,
// at the first size and with the window made as small as it goes.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QSize>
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

    // Where the text is drawn whole, on the screen, and within the window; why not otherwise.
    static bool drawnInside(Seat &seat, const QString &text, const QRect &window, const QRect &screen, QString *why)
    {
        for (const Seat::Drawn &d : seat.drawn()) {
            if (d.text != text)
                continue;
            if (!d.whole)
                *why = text + QStringLiteral(" is cut");
            else if (!window.contains(d.rect))
                *why = QStringLiteral("%1 at %2,%3 %4x%5 lies out of the window").arg(text).arg(d.rect.x()).arg(d.rect.y()).arg(d.rect.width()).arg(d.rect.height());
            else if (!screen.contains(d.rect))
                *why = QStringLiteral("%1 at %2,%3 lies off the screen").arg(text).arg(d.rect.x()).arg(d.rect.y());
            else
                return true;
            return false;
        }
        *why = text + QStringLiteral(" is not drawn");
        return false;
    }

    SeatWorld m_world;
    std::unique_ptr<Seat> m_teacher;
    QSize m_size; // the window's size as the test last made it; empty at its first size

private slots:
    void initTestCase()
    {
        QVERIFY2(m_world.start(), qPrintable(m_world.error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, m_world), qPrintable(m_teacher->error()));
    }

    void theAgendaShowsTodaysClassWhole()
    {
        Seat &teacher = *m_teacher;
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

    // Without a keyring the hint under My Notes says so, drawn whole at the first size and
    // under no card, the Get started card opened, the assistant docked or not.
    void theKeyringHintIsWhole()
    {
        Seat &teacher = *m_teacher;
        const QString hint =
            QStringLiteral("Tandro can't reach your system keyring, so you'll need to sign in again after you quit.");
        QString why;
        QVERIFY2(TestEnv::waitFor([&] { return drawnWhole(teacher, hint, QStringLiteral("homeHint"), &why); }, 15000),
                 qPrintable(why + QStringLiteral("; drawn: ") + teacher.drawnTexts().join(u'|') + QStringLiteral("; ") +
                            teacher.grab(QStringLiteral("keyring-hint"))));
        SEAT_DO(teacher, waitReachable(QStringLiteral("tileNotes"), 10000));
        // The assistant docked beside the page narrows it: the card in its corner comes nearer.
        SEAT_DO(teacher, click(QStringLiteral("assistant"), 10000));
        const bool narrowWhole =
            TestEnv::waitFor([&] { return drawnWhole(teacher, hint, QStringLiteral("homeHint"), &why); }, 15000);
        const QString narrow = narrowWhole ? QString() : teacher.grab(QStringLiteral("keyring-hint-narrow"));
        SEAT_DO(teacher, click(QStringLiteral("assistant"), 10000));
        QVERIFY2(narrowWhole, qPrintable(why + QStringLiteral("; ") + narrow));
    }

    // A day without meetings says so in letters drawn whole.
    void anEmptyDayIsSaidWhole()
    {
        Seat &teacher = *m_teacher;
        const QString none = QStringLiteral("No meetings scheduled.");
        QString why;
        // The teacher's class is today's only meeting.
        SEAT_DO(teacher, click(QStringLiteral("agendaNextDay"), 10000));
        QVERIFY2(TestEnv::waitFor([&] { return drawnWhole(teacher, none, QStringLiteral("homeAgenda"), &why); }, 15000),
                 qPrintable(why + QStringLiteral("; drawn: ") + teacher.drawnTexts(QStringLiteral("homeAgenda")).join(u'|') +
                            QStringLiteral("; ") + teacher.grab(QStringLiteral("empty-day"))));
        SEAT_DO(teacher, click(QStringLiteral("agendaToday"), 10000));
    }

    void popoversStayInTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("texts");
        // The first size comes first: the rows after it make the window smaller.
        const QSize small(940, 620);
        for (const QSize &size : {QSize(), small}) {
            const QByteArray at = size.isEmpty() ? QByteArray("first size") : QByteArray("small");
            QTest::newRow(at + ": new meeting options")
                << size << QStringList{QStringLiteral("railItem-0")} << QStringLiteral("newOptions")
                << QStringList{QStringLiteral("Start with video"), QStringLiteral("Use my personal meeting ID (PMI)")};
            QTest::newRow(at + ": chat options") << size << QStringList{QStringLiteral("railItem-23")} << QStringLiteral("chatOptions")
                                                 << QStringList{QStringLiteral("Collapse all"), QStringLiteral("Expand all")};
            QTest::newRow(at + ": more chat filters")
                << size << QStringList{QStringLiteral("railItem-23")} << QStringLiteral("chatMoreFilters")
                << QStringList{QStringLiteral("Unread")};
            QTest::newRow(at + ": task sort") << size << QStringList{QStringLiteral("railItem-7"), QStringLiteral("taskView1")} << QStringLiteral("taskSort")
                                              << QStringList{QStringLiteral("Created"), QStringLiteral("Title")};
        }
    }

    void popoversStayInTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QStringList, path);
        QFETCH(QString, opener);
        QFETCH(QStringList, texts);
        Seat &teacher = *m_teacher;
        const QString title = QStringLiteral("Tandro");
        if (size != m_size) {
            SEAT_DO(teacher, resizeWindow(title, size));
            m_size = size;
        }
        for (const QString &step : path)
            SEAT_DO(teacher, click(step, 20000));
        // Until it opens, the page shows none of the popover's lines.
        for (const QString &text : texts)
            SEAT_DO(teacher, waitSeesNot(text, 10000));
        SEAT_DO(teacher, click(opener, 20000));
        const QRect window = teacher.windowTitled(title);
        const QRect screen = teacher.screen().rect();
        QVERIFY(!window.isEmpty() && !screen.isEmpty());
        QString why;
        for (const QString &text : texts) {
            QVERIFY2(TestEnv::waitFor([&] { return drawnInside(teacher, text, window, screen, &why); }, 10000),
                     qPrintable(why + QStringLiteral("; window %1,%2 %3x%4; drawn: ")
                                          .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height()) +
                                teacher.drawnTexts().join(u'|') + QStringLiteral("; ") + teacher.grab(QString::fromLatin1(QTest::currentDataTag()))));
        }
        // Escape closes it, as it closes every popover.
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        SEAT_DO(teacher, waitSeesNot(texts.first(), 10000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsHome)
#include "tst_seats_home.moc"
