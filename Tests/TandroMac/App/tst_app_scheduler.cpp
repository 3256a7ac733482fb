// The Scheduler page as the rail's page host shows it, on its own X display, against the
// stand-in service: the owner names a schedule, sets weekly hours, a time zone and a Saturday's
// own hours, makes a booking page, and a guest's booking on that page's link shows up among the
// scheduled events. A day off keeps a greyed row to switch it on; a spinner stands in while the
// schedules load. One day's hours are copied to other days from its popover; only a schedule
// that is not the default can be deleted; the schedule box's menu switches schedules; a
// schedule is renamed and duplicated; schedules that could not be fetched are said to be. Every tab and the booking page dialog load without a
// QML warning in both looks. A signed-out model keeps nothing of the owner's.
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShDrawnText.h"
#include "ShellPage.h"
#include "UiDriver.h"
#include "XvfbMain.h"

#include "AppState.h"
#include "PgSchedModel.h"
#include "SettingsStore.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShThemeState.h"
#include "ShellService.h"
#include "fake/FakePasteboard.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimeZone>

#include <cmath>


namespace {

const QTimeZone kBerlin("Europe/Berlin");
const QString kLoadFailed = QStringLiteral("Your availability could not be loaded. Open the page again to retry.");

// The first Saturday at least a week away: a date the weekly hours leave empty.
QDate nextSaturday()
{
    QDate d = QDate::currentDate().addDays(7);
    while (d.dayOfWeek() != 6)
        d = d.addDays(1);
    return d;
}

// WCAG's relative luminance of a colour.
double luminance(const QColor &c)
{
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// How well the letters in the rectangle stand out: the contrast ratio between the commonest
// pixel there (the box behind them) and the one farthest from it (the letters' ink).
double inkContrast(const QImage &shot, const QRect &letters)
{
    QHash<QRgb, int> seen;
    const QRect r = letters.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            ++seen[shot.pixel(x, y)];
    }
    if (seen.isEmpty())
        return 0;
    QRgb back = seen.constBegin().key();
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
        if (it.value() > seen.value(back))
            back = it.key();
    }
    const double lb = luminance(QColor(back));
    double best = 1;
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
        const double li = luminance(QColor(it.key()));
        best = std::max(best, (std::max(li, lb) + 0.05) / (std::min(li, lb) + 0.05));
    }
    return best;
}

} // namespace

class TestAppScheduler : public QObject
{
    Q_OBJECT

    ShellService m_service;
    QString m_owner;
    std::unique_ptr<QQuickView> m_view;

    // The window's content: the dialog lives in its overlay, beside the page.
    QQuickItem *root() const { return m_view->contentItem(); }

    QQuickItem *waitItem(const QString &name, QQuickItem *under = nullptr)
    {
        QQuickItem *found = nullptr;
        if (!TestEnv::waitFor([&] { return (found = findItem(under ? under : root(), name)) && found->isVisible(); }, 10000))
            fprintf(stderr, "not shown: %s\n", qPrintable(name));
        return found;
    }

    void click(QQuickItem *item)
    {
        if (!item)
            QFAIL("nothing to click");
        clickMiddle(m_view.get(), item);
    }

    void type(QQuickItem *field, const QString &text)
    {
        QVERIFY(field);
        QVERIFY(typeInto(m_view.get(), field, text));
    }

    // The first item under `under` whose property holds the value.
    static QQuickItem *withProperty(QQuickItem *under, const char *name, const QVariant &value)
    {
        if (under->property(name) == value)
            return under;
        for (QQuickItem *child : under->childItems()) {
            if (QQuickItem *found = withProperty(child, name, value))
                return found;
        }
        return nullptr;
    }

    // The calendar's cell of a day in the month it shows.
    static QQuickItem *dayCell(QQuickItem *month, QDate day)
    {
        std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
            const QVariant year = item->property("year");
            if (year.isValid() && year.toInt() == day.year() && item->property("month").toInt() == day.month() &&
                item->property("date").toInt() == day.day())
                return item;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = find(child))
                    return found;
            }
            return nullptr;
        };
        return find(month);
    }

    // Through "Create Availability" and its dialog, as a person names a new schedule.
    bool createSchedule(UiDriver &ui, const QString &name)
    {
        if (!ui.click(QStringLiteral("schedNewSchedule")) ||
            !ui.waitSees(QStringLiteral("Create Availability")) || !ui.waitSees(QStringLiteral("Name")) ||
            !ui.waitSees(QStringLiteral("Next")))
            return false;
        QQuickItem *field = waitItem("schedAskField");
        if (!field || !typeInto(m_view.get(), field, name) || !ui.click(QStringLiteral("schedAskYes")))
            return false;
        return ui.waitSees(name, 10000, ui.find(QStringLiteral("schedPick")));
    }

    // The schedule box reads the name, and "(Default)" after it for the default.
    bool boxShows(UiDriver &ui, const QString &name, bool isDefault)
    {
        const QStringList want = isDefault ? QStringList{name, QStringLiteral("(Default)")} : QStringList{name};
        QStringList last;
        if (TestEnv::waitFor([&] {
                QQuickItem *box = ui.find(QStringLiteral("schedPick"));
                return box && (last = UiDriver::drawnTexts(box)) == want;
            }))
            return true;
        qWarning("the schedule box reads \"%s\"", qPrintable(last.join(QStringLiteral("\", \""))));
        return false;
    }

    // Opens the schedule box's menu and clicks the line that reads `title`.
    bool pickFromMenu(UiDriver &ui, const QString &title)
    {
        if (!ui.click(QStringLiteral("schedPick")))
            return false;
        QQuickItem *list = waitItem("schedPickList");
        if (!list || !ui.waitSees(title, 10000, list))
            return false;
        for (const ShDrawnText &t : ShDrawnText::read(m_view.get(), list)) {
            if (t.text == title) {
                const QPointer<QQuickItem> shown(list);
                QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, t.letters.center().toPoint());
                return TestEnv::waitFor([&] { return !shown || !shown->isVisible(); });
            }
        }
        return false;
    }

    bool showPage()
    {
        return showShellPage(m_view, 4, {1280, 1380}, [] { return PgSchedModel::shared().loaded(); });
    }

    QJsonObject api(const QString &method, const QString &path, const std::optional<QJsonObject> &body, const QString &token)
    {
        const Api::Result r = QCoro::waitFor(
            Api::call(method, path, body ? std::optional<QJsonValue>(*body) : std::nullopt, token));
        return QJsonDocument::fromJson(r ? *r : QByteArray()).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_owner = m_service.signIn("owner@northfield.test", "owner-demo-2026");
        QVERIFY(!m_owner.isEmpty());
        ShAppWiring::install();
    }

    void cleanup()
    {
        m_view.reset();
        QmlWarnings::uninstall();
    }

    void ownerSetsUpAndIsBooked()
    {
        QmlWarnings::install();
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        PgSchedModel &model = PgSchedModel::shared();
        QVERIFY(waitItem("schedCreate")); // an owner may make pages

        // A schedule, named on the Availability tab: no schedule yet is not a failed load.
        click(waitItem("schedNav2"));
        UiDriver ui;
        for (const QString &line : {QStringLiteral("Set your available hours"),
                                    QStringLiteral("Select, edit or create a new schedule that you can apply to any "
                                                   "booking pages")})
            QVERIFY2(ui.waitSees(line), qPrintable(ui.error()));
        QVERIFY(!UiDriver::drawnTexts().contains(kLoadFailed));
        QVERIFY(createSchedule(ui, "Working hours"));
        QVERIFY(TestEnv::waitFor([&] { return model.schedules().size() == 1; }));
        QVERIFY(boxShows(ui, QStringLiteral("Working hours"), true));

        // Berlin time; Monday ends at noon; one Saturday gets hours of its own.
        QQuickItem *zone = waitItem("schedZone");
        QVERIFY(QMetaObject::invokeMethod(zone, "activated", Q_ARG(int, int(PgSchedK::zones.indexOf("Europe/Berlin")))));
        QQuickItem *monday = waitItem("schedDay0");
        QVERIFY(QMetaObject::invokeMethod(waitItem("schedTo", monday), "activated",
                                          Q_ARG(int, PgSchedK::timeChoice(720, true))));
        const QDate saturday = nextSaturday();
        // The date comes from the month calendar under "Add": forward to its month, then its day.
        click(waitItem("schedAddOverride"));
        QQuickItem *month = waitItem("schedDateMonth");
        QVERIFY(month);
        const QDate today = QDate::currentDate();
        QCOMPARE(month->property("calM").toInt(), today.month());
        QVERIFY(dayCell(month, today) && dayCell(month, today)->isEnabled());
        if (today.day() > 1)
            QVERIFY(!dayCell(month, today.addDays(-1))->isEnabled());
        while (month->property("calY").toInt() * 12 + month->property("calM").toInt() < saturday.year() * 12 + saturday.month())
            click(withProperty(month, "tip", QStringLiteral("Next month")));
        click(dayCell(month, saturday));
        QVERIFY(TestEnv::waitFor([month] { return !month->isVisible(); }));
        QCOMPARE(model.current()->overrides.size(), 1);
        // A second span that day, after the usual hours.
        click(waitItem("schedOverrideAdd"));
        QCOMPARE(model.current()->overrides.first().ranges.size(), 2);
        QVERIFY(TestEnv::waitFor([&] { return model.saveNote() == QLatin1String("All changes saved") && !model.saveDirty(); },
                                 10000));
        const QJsonObject stored =
            api("GET", "/scheduler/availability", std::nullopt, m_owner).value("items").toArray().at(0).toObject();
        QCOMPARE(stored.value("timezone").toString(), QStringLiteral("Europe/Berlin"));
        QCOMPARE(stored.value("windows").toObject().value("1").toArray(), (QJsonArray{QJsonArray{"09:00", "12:00"}}));
        QCOMPARE(stored.value("dateOverrides").toArray().at(0).toObject().value("date").toString(),
                 saturday.toString(Qt::ISODate));
        QCOMPARE(stored.value("dateOverrides").toArray().at(0).toObject().value("windows").toArray(),
                 (QJsonArray{QJsonArray{"09:00", "17:00"}, QJsonArray{"18:00", "19:00"}}));

        // An owner with no page yet is told how pages reach students.
        click(waitItem("schedNav0"));
        {
            UiDriver ui;
            for (const QString &line :
                 {QStringLiteral("No booking pages yet"),
                  QStringLiteral("Create a booking page for a teacher, then share its link so students can book a class."),
                  QStringLiteral("Students or parents pick a time on a booking page, and the class is added to the "
                                 "teacher's calendar.")})
                QVERIFY2(ui.waitSees(line), qPrintable(ui.error()));
        }
        // A booking page on that schedule, from the dialog.
        click(waitItem("schedNewPage"));
        {
            // The empty fields show examples; the schedule is named with its role.
            UiDriver ui;
            for (const QString &line : {QStringLiteral("Free trial class"), QStringLiteral("free-trial"),
                                        QStringLiteral("Description (optional)"),
                                        QStringLiteral("Working hours (Default)")})
                QVERIFY2(ui.waitSees(line), qPrintable(ui.error()));
        }
        type(waitItem("schedPageTitle"), "Trial lesson");
        QCOMPARE(waitItem("schedPageSlug")->property("text").toString(), QStringLiteral("trial-lesson"));
        click(waitItem("schedPageSave"));
        QVERIFY(TestEnv::waitFor([&] { return model.pages().size() == 1; }, 10000));
        QVERIFY(waitItem("schedPageRow"));
        QCOMPARE(model.pages().first().availabilityId, model.schedules().first().id);
        QCOMPARE(model.schedules().first().activeOn, 1);

        // "Active on" shows the page ticked; a tick changes nothing until Apply sends the set.
        click(waitItem("schedNav2"));
        QCOMPARE(waitItem("schedActiveOn")->property("text").toString(), QStringLiteral("1 booking page"));
        click(waitItem("schedActiveOn"));
        QQuickItem *tick = waitItem("schedActiveTick:Trial lesson");
        QVERIFY(tick && tick->property("on").toBool());
        click(tick);
        QVERIFY(!tick->property("on").toBool());
        QCOMPARE(model.schedules().first().activeOn, 1);
        click(waitItem("schedActiveApply"));
        QVERIFY(TestEnv::waitFor([&] { return model.schedules().first().activeOn == 0; }, 10000));
        click(waitItem("schedActiveOn"));
        click(waitItem("schedActiveTick:Trial lesson"));
        click(waitItem("schedActiveApply"));
        QVERIFY(TestEnv::waitFor([&] { return model.schedules().first().activeOn == 1; }, 10000));
        click(waitItem("schedNav0"));

        // Hours saved, a page, the page on those hours: three steps of five. Copying the link
        // from the checklist makes four.
        QCOMPARE(model.stepsDone(), 3);
        auto *pasteboard = new FakePasteboard;
        Pasteboard::install(std::unique_ptr<Pasteboard>(pasteboard));
        click(waitItem("schedPill"));
        QQuickItem *copy = waitItem("schedStep:copy");
        // The list's rows are laid out after it opens; its button is pressed as its own signal.
        QVERIFY(copy && QMetaObject::invokeMethod(copy, "clicked"));
        QCOMPARE(pasteboard->text(), model.pages().first().bookingUrl);
        QVERIFY(pasteboard->text().endsWith(QStringLiteral("/book/trial-lesson")));
        QCOMPARE(model.stepsDone(), 4);
        QCOMPARE(model.infoMsg(), QStringLiteral("Booking link copied."));

        // A guest books the Saturday at 10:00 Berlin time through the page's public link.
        const QJsonArray times = api("GET", "/book/trial-lesson", std::nullopt, QString()).value("slots").toArray();
        const QString wanted = QDateTime(saturday, QTime(10, 0), kBerlin).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        QVERIFY2(times.contains(wanted), qPrintable(QJsonDocument(times).toJson()));
        const QJsonObject booked = api("POST", "/book/trial-lesson",
                                       QJsonObject{{"startsAt", wanted}, {"guestName", "Jonas Weber"}}, QString());
        QCOMPARE(booked.value("status").toString(), QStringLiteral("confirmed"));

        click(waitItem("schedNav1"));
        QQuickItem *row = waitItem("schedEventRow");
        QVERIFY(row);
        QVERIFY(TestEnv::waitFor([&] { return model.bookings().size() == 1; }));
        QCOMPARE(model.bookings().first().guestName, QStringLiteral("Jonas Weber"));
        QCOMPARE(model.bookings().first().pageTitle, QStringLiteral("Trial lesson"));

        // The owner hosts the class: joining enters its meeting as host.
        click(waitItem("schedJoin"));
        QVERIFY(TestEnv::waitFor([] { return AppState::shared().route().isMeeting(); }));
        QCOMPARE(AppState::shared().route().join.id.digits(), booked.value("meetingId").toString());
        QVERIFY(AppState::shared().route().join.asHost);
        AppState::shared().setRoute(AppRoute::home());

        // Cancelling asks first, saying what becomes of the time; the class then shows only
        // among canceled events.
        click(waitItem("schedCancelEvent"));
        QQuickItem *yes = waitItem("schedConfirmYes");
        QVERIFY2(ui.waitSees(QStringLiteral("The class with Jonas Weber will be canceled and the time becomes "
                                                  "free again. Tandro can't notify the guest for you, so let them know.")), qPrintable(ui.error()));
        QVERIFY(yes && QMetaObject::invokeMethod(yes, "clicked"));
        QVERIFY(TestEnv::waitFor([&] { return model.evLoaded() && model.bookings().isEmpty(); }));
        QVERIFY2(ui.waitSees(QStringLiteral("No scheduled events yet")), qPrintable(ui.error()));
        QVERIFY2(ui.waitSees(
            QStringLiteral("When someone books a time on one of your booking pages, it shows up here.")), qPrintable(ui.error()));
        QVERIFY2(ui.waitSees(QStringLiteral("Show canceled events")), qPrintable(ui.error()));
        QCOMPARE(api("GET", "/scheduler/bookings?when=all&includeCancelled=1", std::nullopt, m_owner)
                     .value("items").toArray().at(0).toObject().value("status").toString(),
                 QStringLiteral("canceled"));
        click(waitItem("schedShowCancelled"));
        QVERIFY(TestEnv::waitFor([&] { return model.evLoaded() && model.bookings().size() == 1; }));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    // One day's hours copied to the days ticked in its popover, then to every day at once: the
    // rows drawn on those days show the copied times, the others keep theirs, and the service
    // holds what is shown.
    void copyHoursToOtherDays()
    {
        PgSchedModel &model = PgSchedModel::shared();
        PgSchedModel::shared().showTab(2);
        QVERIFY(showPage());
        UiDriver ui;
        // The rows are made again whenever the schedule changes: found afresh on each look.
        const auto row = [&](int d) { return ui.find(QStringLiteral("schedDay%1").arg(d)); };
        const auto shows = [&](int d, const QStringList &times) {
            return TestEnv::waitFor([&] {
                QQuickItem *day = row(d);
                if (!day)
                    return false;
                const QStringList drawn = UiDriver::drawnTexts(day);
                QStringList shown;
                for (const QString &t : drawn) {
                    if (t.endsWith(QLatin1String(" AM")) || t.endsWith(QLatin1String(" PM")))
                        shown << t;
                }
                return shown == times;
            });
        };
        const QStringList monday{QStringLiteral("9:00 AM"), QStringLiteral("12:00 PM")};
        const QStringList usual{QStringLiteral("9:00 AM"), QStringLiteral("5:00 PM")};
        QVERIFY2(ui.waitSees(QStringLiteral("Available Hours")), qPrintable(ui.error()));
        QVERIFY(boxShows(ui, QStringLiteral("Working hours"), true));
        QVERIFY(shows(0, monday));
        QVERIFY(shows(1, usual));
        // A day off shows the usual day, greyed, as ticking it would bring.
        QVERIFY(shows(5, usual));

        QVERIFY2(ui.click(QStringLiteral("schedCopyHours"), 10000, row(0)), qPrintable(ui.error()));
        QVERIFY2(ui.waitSees(QStringLiteral("Apply hours to")), qPrintable(ui.error()));
        for (const char *tick : {"schedCopyTick2", "schedCopyTick5"})
            QVERIFY2(ui.click(QString::fromLatin1(tick)), qPrintable(ui.error()));
        QVERIFY2(ui.click(QStringLiteral("schedCopyApply")), qPrintable(ui.error()));
        QVERIFY(TestEnv::waitFor([&] { return !UiDriver::drawnTexts().contains(QStringLiteral("Apply hours to")); }));
        QVERIFY(shows(0, monday));
        QVERIFY(shows(1, usual));
        QVERIFY(shows(2, monday));
        QVERIFY(shows(3, usual));
        QVERIFY(shows(5, monday));
        QVERIFY(shows(6, usual));
        QVERIFY(TestEnv::waitFor([&] { return model.saveNote() == QLatin1String("All changes saved") && !model.saveDirty(); },
                                 10000));
        const QJsonObject windows = api("GET", "/scheduler/availability", std::nullopt, m_owner)
                                        .value("items").toArray().at(0).toObject().value("windows").toObject();
        for (const char *day : {"1", "3", "6"})
            QCOMPARE(windows.value(day).toArray(), (QJsonArray{QJsonArray{"09:00", "12:00"}}));
        QCOMPARE(windows.value("2").toArray(), (QJsonArray{QJsonArray{"09:00", "17:00"}}));
        QCOMPARE(windows.value("0").toArray(), QJsonArray());

        // Tuesday's hours everywhere, whatever is ticked.
        QVERIFY2(ui.click(QStringLiteral("schedCopyHours"), 10000, row(1)), qPrintable(ui.error()));
        QVERIFY2(ui.click(QStringLiteral("schedCopyAll")), qPrintable(ui.error()));
        for (int d = 0; d < 7; ++d)
            QVERIFY2(shows(d, usual), qPrintable(QStringLiteral("day %1").arg(d)));
        QVERIFY(TestEnv::waitFor([&] { return model.saveNote() == QLatin1String("All changes saved") && !model.saveDirty(); },
                                 10000));
    }

    // A day switched off keeps its row: the usual hours greyed yet readable in either look, and
    // no buttons. Its checkbox switches it on with exactly those hours and off with none.
    void aDayOffIsGreyed_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aDayOffIsGreyed()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        PgSchedModel &model = PgSchedModel::shared();
        model.showTab(2);
        QVERIFY(showPage());
        UiDriver ui;
        const auto row = [&](int d) { return ui.find(QStringLiteral("schedDay%1").arg(d)); };
        const auto storedSunday = [&] {
            return api("GET", "/scheduler/availability", std::nullopt, m_owner)
                .value("items").toArray().at(0).toObject().value("windows").toObject().value("0").toArray();
        };
        // The contrast of the day's first start time, once it is drawn.
        const auto startInk = [&](int d) {
            double found = 0;
            TestEnv::waitFor([&] {
                QQuickItem *day = row(d);
                if (!day)
                    return false;
                const QImage shot = m_view->grabWindow();
                for (const ShDrawnText &t : ShDrawnText::read(m_view.get(), day)) {
                    if (t.text == QLatin1String("9:00 AM")) {
                        found = inkContrast(shot, t.letters.toAlignedRect());
                        return true;
                    }
                }
                return false;
            });
            return found;
        };
        QVERIFY2(ui.waitSees(QStringLiteral("Sun"), 10000, row(6)), qPrintable(ui.error()));
        if (!storedSunday().isEmpty()) {
            QVERIFY2(ui.click(QStringLiteral("schedDayOn"), 10000, row(6)), qPrintable(ui.error()));
            QVERIFY(TestEnv::waitFor([&] { return storedSunday().isEmpty(); }, 10000));
        }
        QVERIFY2(ui.waitSees(QStringLiteral("5:00 PM"), 10000, row(6)), qPrintable(ui.error()));
        // Its buttons are gone, Monday's are there.
        const auto offersAdd = [&](int d) {
            QQuickItem *add = ui.find(QStringLiteral("schedAddRange"), row(d));
            return add && ShItemReach::of(add).shown;
        };
        QVERIFY(TestEnv::waitFor([&] { return !offersAdd(6) && offersAdd(0); }));
        const double on = startInk(0);
        const double off = startInk(6);
        QVERIFY2(off < on * 0.75, qPrintable(QStringLiteral("on %1, off %2").arg(on).arg(off)));
        QVERIFY2(off >= 3.0, qPrintable(QStringLiteral("off %1").arg(off)));

        QVERIFY2(ui.click(QStringLiteral("schedDayOn"), 10000, row(6)), qPrintable(ui.error()));
        QVERIFY(TestEnv::waitFor([&] { return storedSunday() == QJsonArray{QJsonArray{"09:00", "17:00"}}; }, 10000));
        QVERIFY2(ui.click(QStringLiteral("schedAddRange"), 10000, row(6)), qPrintable(ui.error()));
        const double back = startInk(6);
        QVERIFY2(back > on * 0.9, qPrintable(QStringLiteral("on %1, switched on again %2").arg(on).arg(back)));
        QVERIFY(TestEnv::waitFor([&] { return storedSunday().size() == 2; }, 10000));
        // Several ranges all go when the day is switched off.
        QVERIFY2(ui.click(QStringLiteral("schedDayOn"), 10000, row(6)), qPrintable(ui.error()));
        QVERIFY(TestEnv::waitFor([&] { return storedSunday().isEmpty(); }, 10000));
        ShThemeState::set(false, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue("light"));
    }

    // The default schedule offers neither "Set as default" nor "Delete"; another one does, and
    // its deletion says what becomes of the pages on it.
    void onlyOtherSchedulesGo()
    {
        PgSchedModel::shared().showTab(2);
        QVERIFY(showPage());
        UiDriver ui;
        QVERIFY(boxShows(ui, QStringLiteral("Working hours"), true));
        QVERIFY2(ui.waitSees(QStringLiteral("Duplicate")), qPrintable(ui.error()));
        for (const QString &absent : {QStringLiteral("Set as default"), QStringLiteral("Delete")})
            QVERIFY2(!UiDriver::drawnTexts().contains(absent), qPrintable(absent));

        QVERIFY(createSchedule(ui, "Evenings"));
        QVERIFY2(ui.waitSees(QStringLiteral("Set as default")), qPrintable(ui.error()));
        QVERIFY(boxShows(ui, QStringLiteral("Evenings"), false));
        QVERIFY2(ui.click(QStringLiteral("schedDelete")), qPrintable(ui.error()));
        QVERIFY2(ui.waitSees(QStringLiteral("\u201CEvenings\u201D will be deleted. Booking pages that use it switch to "
                                            "your default schedule.")),
                 qPrintable(ui.error()));
        QVERIFY2(ui.click(QStringLiteral("schedConfirmYes")), qPrintable(ui.error()));
        QVERIFY(boxShows(ui, QStringLiteral("Working hours"), true));
        QVERIFY(TestEnv::waitFor([&] {
            return api("GET", "/scheduler/availability", std::nullopt, m_owner).value("items").toArray().size() == 1;
        }));
    }

    // The schedule box's menu lists every schedule, the default marked, and shows the one chosen.
    void menuChoosesTheSchedule()
    {
        PgSchedModel::shared().showTab(2);
        QVERIFY(showPage());
        UiDriver ui;
        QVERIFY2(ui.waitSees(QStringLiteral("Working hours"), 10000, ui.find("schedPick")), qPrintable(ui.error()));
        QVERIFY(createSchedule(ui, "Weekends"));
        QVERIFY(ui.click(QStringLiteral("schedPick")));
        QQuickItem *list = waitItem("schedPickList");
        QVERIFY(list);
        for (const QString &line : {QStringLiteral("Working hours (Default)"), QStringLiteral("Weekends")})
            QVERIFY2(ui.waitSees(line, 10000, list), qPrintable(ui.error()));
        // The box opens and closes its menu.
        QVERIFY2(ui.click(QStringLiteral("schedPick")), qPrintable(ui.error()));
        QVERIFY(TestEnv::waitFor([&] { return UiDriver::drawnTexts(list).isEmpty(); }));

        QVERIFY(pickFromMenu(ui, QStringLiteral("Working hours (Default)")));
        QVERIFY(boxShows(ui, PgSchedModel::shared().schedules().value(0).name, true));
        QVERIFY(TestEnv::waitFor([&] { return !UiDriver::drawnTexts().contains(QStringLiteral("Set as default")); }));
        QVERIFY(pickFromMenu(ui, QStringLiteral("Weekends")));
        QVERIFY2(ui.waitSees(QStringLiteral("Set as default")), qPrintable(ui.error()));
        QVERIFY(boxShows(ui, QStringLiteral("Weekends"), false));

        QVERIFY2(ui.click(QStringLiteral("schedDelete")), qPrintable(ui.error()));
        QVERIFY2(ui.click(QStringLiteral("schedConfirmYes")), qPrintable(ui.error()));
        QVERIFY(boxShows(ui, PgSchedModel::shared().schedules().value(0).name, true));
    }

    // "Duplicate" makes a copy on the service and shows it; it can go again.
    void duplicateShowsTheCopy()
    {
        PgSchedModel::shared().showTab(2);
        QVERIFY(showPage());
        UiDriver ui;
        const QString name = PgSchedModel::shared().current()->name;
        QVERIFY2(ui.click(QStringLiteral("schedDuplicate")), qPrintable(ui.error()));
        const QString copy = name + QStringLiteral(" (copy)");
        QVERIFY2(ui.waitSees(copy, 10000, ui.find("schedPick")), qPrintable(ui.error()));
        QVERIFY2(ui.waitSees(QStringLiteral("Set as default")), qPrintable(ui.error()));
        QVERIFY(TestEnv::waitFor([&] {
            return api("GET", "/scheduler/availability", std::nullopt, m_owner).value("items").toArray().size() == 2;
        }));
        QVERIFY2(ui.click(QStringLiteral("schedDelete")), qPrintable(ui.error()));
        QVERIFY2(ui.click(QStringLiteral("schedConfirmYes")), qPrintable(ui.error()));
        QVERIFY(boxShows(ui, PgSchedModel::shared().schedules().value(0).name, true));
    }

    // "Edit name" asks with the name filled in; spaces around the answer go, a blank one is not
    // taken, and the name holds at most 60 letters.
    void editName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces around it go") << QStringLiteral("  Mornings  ") << false << QStringLiteral("Mornings");
        QTest::newRow("Return saves") << QStringLiteral("Term time") << true << QStringLiteral("Term time");
        QTest::newRow("only spaces: the dialog stays") << QStringLiteral("   ") << false << QString();
        QTest::newRow("seventy letters keep sixty") << QString(70, u'x') << false << QString(60, u'x');
    }
    void editName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byReturn);
        QFETCH(QString, stored);
        PgSchedModel::shared().showTab(2);
        QVERIFY(showPage());
        UiDriver ui;
        const auto storedName = [&] {
            return api("GET", "/scheduler/availability", std::nullopt, m_owner)
                .value("items").toArray().at(0).toObject().value("name").toString();
        };
        const QString before = storedName();
        QVERIFY2(ui.click(QStringLiteral("schedRename")), qPrintable(ui.error()));
        for (const QString &line : {QStringLiteral("Edit name"), QStringLiteral("Name"), QStringLiteral("Save")})
            QVERIFY2(ui.waitSees(line), qPrintable(ui.error()));
        QQuickItem *field = waitItem("schedAskField");
        QVERIFY(field);
        QVERIFY2(ui.waitSees(before, 10000, field), qPrintable(ui.error()));
        QVERIFY(TestEnv::waitFor([&] { return field->hasActiveFocus(); }));
        QVERIFY(ui.key(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(ui.typeText(typed));
        if (byReturn)
            QVERIFY(ui.key(Qt::Key_Return));
        else
            QVERIFY2(ui.click(QStringLiteral("schedAskYes")), qPrintable(ui.error()));
        // The dialog's own words tell whether it is still open.
        const auto dialogOpen = [] {
            const QStringList drawn = UiDriver::drawnTexts();
            return drawn.contains(QStringLiteral("Name")) && drawn.contains(QStringLiteral("Save"));
        };
        if (stored.isEmpty()) {
            QVERIFY(dialogOpen());
            QVERIFY2(ui.click(QStringLiteral("schedAskYesCancel")), qPrintable(ui.error()));
            QVERIFY(TestEnv::waitFor([&] { return !dialogOpen(); }));
            QCOMPARE(storedName(), before);
            return;
        }
        QVERIFY(TestEnv::waitFor([&] { return !dialogOpen(); }));
        QVERIFY(TestEnv::waitFor([&] { return storedName() == stored; }));
        if (stored.size() < 20)
            QVERIFY2(ui.waitSees(stored, 10000, ui.find("schedPick")), qPrintable(ui.error()));
    }

    void looksLoadWithoutWarnings_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("tab");
        for (const bool dark : {false, true}) {
            for (int tab = 0; tab < 3; ++tab)
                QTest::newRow(qPrintable(QStringLiteral("tab %1, %2").arg(tab).arg(dark ? "dark" : "light"))) << dark << tab;
        }
    }
    void looksLoadWithoutWarnings()
    {
        QFETCH(bool, dark);
        QFETCH(int, tab);
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        PgSchedModel::shared().showTab(tab);
        QmlWarnings::install();
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QVERIFY(waitItem(tab == 0 ? "schedPageRow" : tab == 1 ? "schedEventRow" : "schedDay0"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("scheduler-%1-%2").arg(tab).arg(dark ? "dark" : "light")));
        if (tab == 2) {
            // Fields, buttons and the chosen tab follow the look, not the toolkit's light boxes.
            const QImage shot = m_view->grabWindow();
            for (const char *name : {"schedPick", "schedActiveOn", "schedNav2"}) {
                QQuickItem *item = waitItem(name);
                QVERIFY(item);
                const QPoint at = item->mapToScene(QPointF(4, item->height() / 2)).toPoint() * shot.devicePixelRatio();
                QVERIFY2((shot.pixelColor(at).lightnessF() < 0.4) == dark, name);
            }
        }
        if (tab == 0) {
            click(waitItem("schedNewPage"));
            QVERIFY(waitItem("schedPageSave"));
            QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("scheduler-dialog-%1").arg(dark ? "dark" : "light")));
            click(waitItem("schedPageCancel"));
        }
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    // While the schedules load, the tab shows its heading and a spinner, not the load error.
    void loadingShowsTheSpinner()
    {
        m_view.reset();
        PgSchedModel::shared().reset();
        m_service.service().injectFault("GET", "/v1/scheduler/availability", ServiceFault{0, QByteArray(), 1500, 1});
        PgSchedModel::shared().showTab(2);
        QVERIFY(showShellPage(m_view, 4, {1280, 1060}, [] { return true; }));
        UiDriver ui;
        QQuickItem *tab = waitItem("schedTab");
        QVERIFY2(ui.waitSees(QStringLiteral("Availability"), 10000, tab), qPrintable(ui.error()));
        QQuickItem *spinner = waitItem("schedLoading");
        QVERIFY(spinner && !PgSchedModel::shared().loaded());
        // The ring's dots stand out of the page behind it.
        const QImage shot = m_view->grabWindow();
        const QRect ring = spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height())).toAlignedRect();
        QVERIFY2(inkContrast(shot, ring) > 1.5, "no spinner drawn");
        for (const QString &absent : {kLoadFailed, QStringLiteral("Set your available hours")})
            QVERIFY2(!UiDriver::drawnTexts().contains(absent), qPrintable(absent));
        QVERIFY2(ui.waitSees(QStringLiteral("Available Hours")), qPrintable(ui.error()));
        QVERIFY(TestEnv::waitFor([&] { return !spinner->isVisible(); }));
        QVERIFY(!UiDriver::drawnTexts().contains(kLoadFailed));
        m_service.service().clearFaults();
    }

    // Schedules that could not be fetched are said to be missing, with nothing to act on; the
    // next opening of the page fetches them again.
    void failedLoadSaysSo()
    {
        m_view.reset();
        PgSchedModel::shared().reset();
        m_service.service().injectFault("GET", "/v1/scheduler/availability", ServiceFault{500, QByteArray(), 0});
        PgSchedModel::shared().showTab(2);
        QVERIFY(showPage());
        UiDriver ui;
        QVERIFY2(ui.waitSees(kLoadFailed), qPrintable(ui.error()));
        for (const QString &absent : {QStringLiteral("Set your available hours"), QStringLiteral("Create Availability"),
                                      QStringLiteral("Available Hours"), QStringLiteral("Edit name")})
            QVERIFY2(!UiDriver::drawnTexts().contains(absent), qPrintable(absent));

        m_service.service().clearFaults();
        m_view.reset();
        PgSchedModel::shared().reset();
        QVERIFY(showPage());
        QVERIFY2(ui.waitSees(QStringLiteral("Available Hours")), qPrintable(ui.error()));
        QVERIFY(!UiDriver::drawnTexts().contains(kLoadFailed));
    }

    void signOutForgetsTheOwner()
    {
        QVERIFY(!PgSchedModel::shared().pages().isEmpty());
        ShHomeModel::shared().onSignedOut();
        QVERIFY(PgSchedModel::shared().pages().isEmpty());
        QVERIFY(PgSchedModel::shared().schedules().isEmpty());
        QVERIFY(!PgSchedModel::shared().loaded());
    }
};

int main(int argc, char *argv[])
{
    // The whole Availability tab, down to its schedule links, fits on the screen.
    return runOnXvfb<TestAppScheduler>(argc, argv, {}, QStringLiteral("1280x1400x24"));
}
#include "tst_app_scheduler.moc"
