// The Scheduler as a teacher and an admin use it on a 1280×720 screen: the teacher is offered no
// new booking page, and on the Availability tab the weekly card
// names its columns above the days, the schedule box's menu closes on Escape, a long default
// name gives way before the box's chevron, and the links at the tab's foot scroll into reach by
// wheel and by keys, and a date's own hours are laid out like the week's. An admin's new booking page names its link and shows the portal's
// address before it, with its fields in order.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kTab = QStringLiteral("schedTab");

} // namespace

class TestSeatsScheduler : public QObject
{
    Q_OBJECT

    SeatWorld m_world;
    std::unique_ptr<Seat> m_teacher;

    // The drawn text that reads `text` under `under`, when there is one.
    static std::optional<Seat::Drawn> drawnText(Seat &seat, const QString &text, const QString &under = {})
    {
        for (const Seat::Drawn &d : seat.drawn(under)) {
            if (d.text == text)
                return d;
        }
        return std::nullopt;
    }

    // Turns the wheel over the tab until the item can be clicked; false when it never comes.
    static bool wheelTo(Seat &seat, const QString &name, int notches)
    {
        for (int turn = 0; turn < 40; ++turn) {
            if (seat.waitReachable(name, 300))
                return true;
            const QRect tab = seat.screenRect(QStringLiteral("schedHoursCard"));
            const QRect at = tab.isEmpty() ? seat.screenRect(kTab) : tab;
            if (at.isEmpty() || !seat.wheel(at.center(), notches))
                return false;
        }
        return seat.waitReachable(name, 2000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_world.start(), qPrintable(m_world.error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->setScreenSize({1280, 720});
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, m_world), qPrintable(m_teacher->error()));
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("railItem-4"), 30000));
        SEAT_DO(teacher, click(QStringLiteral("schedNav2"), 20000));
        // A first schedule, named through "Create Availability".
        SEAT_DO(teacher, waitSees(QStringLiteral("Set your available hours"), 20000));
        if (!teacher.shown(QStringLiteral("schedHoursCard"))) {
            SEAT_DO(teacher, click(QStringLiteral("schedNewSchedule"), 10000));
            SEAT_DO(teacher, click(QStringLiteral("schedAskField"), 10000));
            SEAT_DO(teacher, typeText(QStringLiteral("Term time")));
            SEAT_DO(teacher, click(QStringLiteral("schedAskYes"), 10000));
        }
        SEAT_DO(teacher, waitSees(QStringLiteral("Available Hours"), 20000));
    }

    // "Day", "Start time" and "End time" stand on one line above Monday, over their columns.
    // Booking pages are the admins' to make: the teacher's tab says so and offers no button.
    void aTeacherIsNotOfferedANewBookingPage()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("schedNav0"), 20000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Your academy admin can create a booking page for you."), 20000));
        const bool offered = teacher.waitSees(QStringLiteral("Create booking page"), 3000);
        const QString why = offered ? teacher.grab(QStringLiteral("pages-tab")) : QString();
        SEAT_DO(teacher, click(QStringLiteral("schedNav2"), 20000));
        QVERIFY2(!offered, qPrintable(why));
    }

    // An admin's new booking page: the link's caption, the portal's address before the slug
    // field, and the fields from title to availability, top to bottom.
    void anAdminsNewPageShowsItsLinkAndFieldsInOrder()
    {
        Seat admin(QStringLiteral("admin"));
        admin.setScreenSize({1280, 720});
        QVERIFY2(admin.start(m_world), qPrintable(admin.error()));
        QVERIFY2(SeatClass::signIn(admin, QStringLiteral("admin@northfield.test"), QStringLiteral("admin-demo-2026")),
                 qPrintable(admin.error()));
        SEAT_DO(admin, click(QStringLiteral("railItem-4"), 30000));
        SEAT_DO(admin, click(QStringLiteral("schedNav0"), 20000));
        SEAT_DO(admin, click(QStringLiteral("schedNewPage"), 20000));
        SEAT_DO(admin, waitSees(QStringLiteral("Booking link"), 20000));
        const QString prefix = QUrl(m_world.webBase()).authority() + QStringLiteral("/book/");
        SEAT_DO(admin, waitSees(prefix, 10000));
        const QStringList order = {QStringLiteral("Title"), QStringLiteral("Booking link"), QStringLiteral("Duration"),
                                   QStringLiteral("Description (optional)"), QStringLiteral("Host teacher"),
                                   QStringLiteral("Availability")};
        const QString why = admin.grab(QStringLiteral("page-dialog"));
        int above = -1;
        for (const QString &caption : order) {
            const auto d = drawnText(admin, caption, QStringLiteral("schedPageDialog"));
            QVERIFY2(d, qPrintable(caption + QStringLiteral(" not drawn; ") + why));
            QVERIFY2(d->rect.top() > above, qPrintable(caption + QStringLiteral(" out of order; ") + why));
            above = d->rect.top();
        }
        QVERIFY2(!drawnText(admin, QStringLiteral("Link"), QStringLiteral("schedPageDialog")), qPrintable(why));
        const auto field = admin.screenRect(QStringLiteral("schedPageSlug"));
        const auto label = drawnText(admin, prefix, QStringLiteral("schedPageDialog"));
        QVERIFY(label);
        QVERIFY2(label->rect.right() < field.left() && label->rect.bottom() > field.top() &&
                     label->rect.top() < field.bottom(),
                 qPrintable(why));
        SEAT_DO(admin, click(QStringLiteral("schedPageCancel"), 10000));
    }

    void theWeekNamesItsColumns()
    {
        Seat &teacher = *m_teacher;
        const QString card = QStringLiteral("schedHoursCard");
        for (const QString &head : {QStringLiteral("Day"), QStringLiteral("Start time"), QStringLiteral("End time")})
            SEAT_DO(teacher, waitSees(head, 10000, card));
        SEAT_DO(teacher, waitSees(QStringLiteral("Mon"), 10000, QStringLiteral("schedDay0")));
        const auto day = drawnText(teacher, QStringLiteral("Day"), card);
        const auto start = drawnText(teacher, QStringLiteral("Start time"), card);
        const auto end = drawnText(teacher, QStringLiteral("End time"), card);
        const auto monday = drawnText(teacher, QStringLiteral("Mon"), QStringLiteral("schedDay0"));
        QVERIFY(day && start && end && monday);
        QCOMPARE(start->rect.center().y(), day->rect.center().y());
        QCOMPARE(end->rect.center().y(), day->rect.center().y());
        QVERIFY2(day->rect.bottom() < monday->rect.top(), "the header stands above the days");
        // Each heading starts over its own column: the day's name, its start box, its end box.
        const QList<Seat::Drawn> row = teacher.drawn(QStringLiteral("schedDay0"));
        QStringList times;
        QList<QRect> at;
        for (const Seat::Drawn &d : row) {
            if (d.text.endsWith(QLatin1String(" AM")) || d.text.endsWith(QLatin1String(" PM"))) {
                times << d.text;
                at << d.rect;
            }
        }
        QCOMPARE(times.size(), 2);
        QVERIFY2(std::abs(day->rect.left() - monday->rect.left()) < 40, "Day over the day names");
        QVERIFY2(std::abs(start->rect.left() - at[0].left()) < 16, "Start time over the start box");
        QVERIFY2(std::abs(end->rect.left() - at[1].left()) < 16, "End time over the end box");
    }

    // Escape, sent to the window that has the keyboard, closes the open schedule menu.
    void escapeClosesTheScheduleMenu()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("schedPick"), 10000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Term time (Default)"), 10000, QStringLiteral("schedPickList")));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        const bool closed = teacher.waitSeesNot(QStringLiteral("Term time (Default)"), 5000);
        if (!closed) // leave the tab usable for the next test
            teacher.click(QStringLiteral("schedPick"), 5000);
        QVERIFY2(closed, qPrintable(teacher.drawnTexts().join(u'|')));
        SEAT_DO(teacher, waitReachable(QStringLiteral("schedNewSchedule"), 10000));
    }

    // A long name of the default schedule is cut short so " (Default)" ends before the chevron.
    void aLongDefaultNameEndsBeforeTheChevron()
    {
        Seat &teacher = *m_teacher;
        const QString longName = QStringLiteral("Mornings and afternoons of the summer term at Northfield");
        SEAT_DO(teacher, waitReachable(QStringLiteral("schedPick"), 10000));
        SEAT_DO(teacher, waitSees(QStringLiteral("(Default)"), 10000, QStringLiteral("schedPick")));
        QVERIFY(wheelTo(teacher, QStringLiteral("schedRename"), 3));
        SEAT_DO(teacher, click(QStringLiteral("schedRename"), 10000));
        SEAT_DO(teacher, click(QStringLiteral("schedAskField"), 10000));
        SEAT_DO(teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(teacher, typeText(longName));
        SEAT_DO(teacher, click(QStringLiteral("schedAskYes"), 10000));
        QVERIFY(wheelTo(teacher, QStringLiteral("schedPick"), -3));
        const QString box = QStringLiteral("schedPick");
        // Drawn shortened: its start, then the ellipsis.
        const auto shortened = [&] {
            for (const Seat::Drawn &d : teacher.drawn(box)) {
                if (d.elided && d.text.endsWith(QChar(0x2026)) && longName.startsWith(d.text.chopped(1).trimmed()))
                    return true;
            }
            return false;
        };
        QVERIFY2(TestEnv::waitFor(shortened, 10000),
                 qPrintable(teacher.drawnTexts(box).join(u'|')));
        const QRect chevron = teacher.screenRect(QStringLiteral("schedPickChevron"));
        QVERIFY(!chevron.isEmpty());
        const QList<Seat::Drawn> texts = teacher.drawn(box);
        QVERIFY(drawnText(teacher, QStringLiteral("(Default)"), box).has_value());
        for (const Seat::Drawn &d : texts)
            QVERIFY2(d.rect.right() < chevron.left(), qPrintable(QStringLiteral("%1 ends at %2, the chevron starts at %3")
                                                                  .arg(d.text).arg(d.rect.right()).arg(chevron.left())));
        // Back to a short name for the tests after.
        QVERIFY(wheelTo(teacher, QStringLiteral("schedRename"), 3));
        SEAT_DO(teacher, click(QStringLiteral("schedRename"), 10000));
        SEAT_DO(teacher, click(QStringLiteral("schedAskField"), 10000));
        SEAT_DO(teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(teacher, typeText(QStringLiteral("Term time")));
        SEAT_DO(teacher, click(QStringLiteral("schedAskYes"), 10000));
        QVERIFY(wheelTo(teacher, box, -3));
        SEAT_DO(teacher, waitSees(QStringLiteral("Term time"), 10000, box));
    }

    // On a 720-pixel screen the tab's foot lies below the window: the wheel brings "Edit name"
    // into reach and a click opens it; the keys take the tab to its end and back to its top.
    void theTabsFootScrollsIntoReach()
    {
        Seat &teacher = *m_teacher;
        QVERIFY(wheelTo(teacher, QStringLiteral("schedPick"), -3));
        QVERIFY2(!teacher.waitReachable(QStringLiteral("schedRename"), 500), "the foot is already on the screen");
        QVERIFY2(wheelTo(teacher, QStringLiteral("schedRename"), 3), qPrintable(teacher.grab(QStringLiteral("wheel"))));
        SEAT_DO(teacher, click(QStringLiteral("schedRename"), 10000));
        SEAT_DO(teacher, waitReachable(QStringLiteral("schedAskField"), 10000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Save"), 10000));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Save"), 10000));

        // By keys: a click on the tab's heading gives it the keyboard.
        QVERIFY(wheelTo(teacher, QStringLiteral("schedAvailTitle"), -3));
        SEAT_DO(teacher, click(QStringLiteral("schedAvailTitle"), 10000));
        QVERIFY2(!teacher.waitReachable(QStringLiteral("schedRename"), 500), "the foot is already on the screen");
        SEAT_DO(teacher, key(QStringLiteral("End")));
        SEAT_DO(teacher, waitReachable(QStringLiteral("schedRename"), 10000));
        SEAT_DO(teacher, key(QStringLiteral("Home")));
        SEAT_DO(teacher, waitReachable(QStringLiteral("schedAvailTitle"), 10000));
        for (int i = 0; i < 12 && !teacher.waitReachable(QStringLiteral("schedRename"), 300); ++i)
            SEAT_DO(teacher, key(QStringLiteral("Next")));
        SEAT_DO(teacher, waitReachable(QStringLiteral("schedRename"), 5000));
    }

    // A date's own hours are drawn as a weekday's are: start box under the week's start boxes,
    // an arrow between the times, and a second span that can be taken away again.
    void aDatesHoursAreLaidOutLikeTheWeek()
    {
        Seat &teacher = *m_teacher;
        QVERIFY(wheelTo(teacher, QStringLiteral("schedPick"), -3));
        const auto mondayStart = drawnText(teacher, QStringLiteral("9:00 AM"), QStringLiteral("schedDay0"));
        const auto dayHead = drawnText(teacher, QStringLiteral("Day"), QStringLiteral("schedHoursCard"));
        QVERIFY(mondayStart && dayHead);
        const int weekInset = mondayStart->rect.left() - dayHead->rect.left();
        QVERIFY2(wheelTo(teacher, QStringLiteral("schedAddOverride"), 3), qPrintable(teacher.grab(QStringLiteral("add-date"))));
        SEAT_DO(teacher, click(QStringLiteral("schedAddOverride"), 10000));
        // A year on, every day can be picked and the 20th is drawn once.
        const QString month = QStringLiteral("schedDateMonth");
        SEAT_DO(teacher, waitSees(QStringLiteral("\u00bb"), 10000, month));
        QString heading;
        for (const QString &t : teacher.drawnTexts(month)) {
            if (QRegularExpression(QStringLiteral("^\\S+ \\d{4}$")).match(t).hasMatch())
                heading = t;
        }
        QVERIFY2(!heading.isEmpty(), qPrintable(teacher.drawnTexts(month).join(u'|')));
        SEAT_DO(teacher, clickPoint(month, QPointF(drawnText(teacher, QStringLiteral("\u00bb"), month)->rect.center()), 10000));
        SEAT_DO(teacher, waitSeesNot(heading, 10000, month));
        const auto day = drawnText(teacher, QStringLiteral("20"), month);
        QVERIFY(day);
        SEAT_DO(teacher, clickPoint(month, QPointF(day->rect.center()), 10000));
        const QString row = QStringLiteral("schedOverrideRange0");
        // The new date goes in at the foot of the tab, which a lower window does not show.
        QVERIFY2(wheelTo(teacher, row, 3), qPrintable(teacher.grab(QStringLiteral("date-row"))));
        SEAT_DO(teacher, waitSees(QStringLiteral("\u2192"), 10000, row));
        const QStringList texts = teacher.drawnTexts(row);
        QVERIFY2(!texts.contains(QStringLiteral("\u2013")), qPrintable(texts.join(u'|')));
        // Its start box stands as far in from the date as the week's stands from "Day".
        const auto dateStart = drawnText(teacher, QStringLiteral("9:00 AM"), row);
        std::optional<Seat::Drawn> dateHead;
        for (const Seat::Drawn &d : teacher.drawn(QStringLiteral("schedOverride"))) {
            if (QRegularExpression(QStringLiteral(", \\d{4}$")).match(d.text).hasMatch())
                dateHead = d;
        }
        QVERIFY(dateStart && dateHead);
        const int dateInset = dateStart->rect.left() - dateHead->rect.left();
        QVERIFY2(std::abs(dateInset - weekInset) < 4,
                 qPrintable(QStringLiteral("the date's start box %1 px in, the week's %2").arg(dateInset).arg(weekInset)));

        SEAT_DO(teacher, waitTip(QStringLiteral("schedOverrideAdd"), QStringLiteral("Add another time range"), 10000, row));
        SEAT_DO(teacher, click(QStringLiteral("schedOverrideAdd"), 10000, row));
        const QString second = QStringLiteral("schedOverrideRange1");
        QVERIFY2(wheelTo(teacher, second, 3), qPrintable(teacher.grab(QStringLiteral("second-span"))));
        SEAT_DO(teacher, waitSees(QStringLiteral("\u2192"), 10000, second));
        SEAT_DO(teacher, waitTip(QStringLiteral("schedOverrideRemove"), QStringLiteral("Remove this time range"), 10000, second));
        SEAT_DO(teacher, click(QStringLiteral("schedOverrideRemove"), 10000, second));
        SEAT_DO(teacher, waitHidden(second, 10000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsScheduler)
#include "tst_seats_scheduler.moc"
