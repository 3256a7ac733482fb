// The stand-in service's scheduler: open times from weekly hours, date overrides, booked classes
// and meetings in the schedule's own zone (also across a clock change); the hours a schedule
// refuses; and one time asked for by several guests at once going to exactly one of them.
#include "DemoService.h"
#include "RawHttp.h"
#include "ServiceSchedulerSlots.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace Slots = ServiceSchedulerSlots;

// QTest keeps data columns as QVariant values, so QFETCH can return these types only once they are
// registered as metatypes.
Q_DECLARE_METATYPE(ServiceSchedulerSlots::Hours)
Q_DECLARE_METATYPE(QList<ServiceSchedulerSlots::Busy>)

namespace {

const QTimeZone kBerlin("Europe/Berlin");

// Builds an instant from Berlin wall-clock time, so the same hour on either side of the clock
// change stands for a different UTC offset.
QDateTime berlin(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kBerlin);
}

// Monday 09:00–11:00 in Berlin.
Slots::Hours mondayMornings()
{
    // Ranges are minutes after local midnight and index 0 is Monday: 540 is 9 × 60, or 09:00, and
    // 660 is 11 × 60, or 11:00.
    Slots::Hours h;
    h.zone = kBerlin;
    h.days[0] = {{540, 660}};
    return h;
}

// Results are compared as Berlin wall-clock text, which makes an hour's shift visible. 08:00 UTC
// on 22 March and 07:00 UTC on 29 March both read 09:00.
QStringList local(const QList<QDateTime> &times)
{
    QStringList out;
    for (const QDateTime &t : times)
        out << t.toTimeZone(kBerlin).toString(QStringLiteral("MM-dd HH:mm"));
    return out;
}

} // namespace

// QTest runs init() before each test function and each data row, and cleanup() after it, so
// bookings and schedules made by one case cannot affect the next. The first tests call
// Slots::open() directly; the later ones go through the HTTP interface of the running service.
class TestServiceScheduler : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // Access token from the login in init(). call() sends it with each request, while the guests'
    // requests go through RawHttp directly and leave it out.
    QString owner;

    RawHttp::Answer call(const QByteArray &method, const QByteArray &path, const QJsonObject &body = {})
    {
        return RawHttp::json(s->port(), method, path, body, owner);
    }

private slots:
    void openTimes_data()
    {
        QTest::addColumn<Slots::Hours>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QList<Slots::Busy>>("busy");
        QTest::addColumn<QStringList>("expected");
        // Berlin moves to summer time on Sunday 28 March 2027: Monday 09:00 stays 09:00 there.
        QTest::newRow("clock change keeps local time")
            << mondayMornings() << 60 << QList<Slots::Busy>()
            << QStringList{"03-22 09:00", "03-22 10:00", "03-29 09:00", "03-29 10:00"};
        // In 09:00–11:00, starts 45 minutes apart fall at 09:00, 09:45 and 10:30. The last would
        // end at 11:15, past the range, so it is dropped.
        QTest::newRow("class length leaves no short tail")
            << mondayMornings() << 45 << QList<Slots::Busy>()
            << QStringList{"03-22 09:00", "03-22 09:45", "03-29 09:00", "03-29 09:45"};
        Slots::Hours moved = mondayMornings();
        // An override is keyed by ISO date and stands in for that weekday's hours instead of
        // adding to them: 780–840 is 13:00–14:00, so Monday 29 March loses its two morning times
        // and offers one at 13:00.
        moved.dates.insert(QStringLiteral("2027-03-29"), {{780, 840}});
        moved.dates.insert(QStringLiteral("2027-03-25"), {{600, 660}}); // a Thursday gains hours
        QTest::newRow("date override replaces the week")
            << moved << 60 << QList<Slots::Busy>() << QStringList{"03-22 09:00", "03-22 10:00", "03-25 10:00", "03-29 13:00"};
        Slots::Hours off = mondayMornings();
        // An override with no ranges closes the date. It must not be read as having no override,
        // which would bring back the Monday hours.
        off.dates.insert(QStringLiteral("2027-03-22"), {});
        QTest::newRow("unavailable date") << off << 60 << QList<Slots::Busy>() << QStringList{"03-29 09:00", "03-29 10:00"};
        QTest::newRow("booked class")
            << mondayMornings() << 60 << QList<Slots::Busy>{{berlin(2027, 3, 29, 9), berlin(2027, 3, 29, 10)}}
            << QStringList{"03-22 09:00", "03-22 10:00", "03-29 10:00"};
        // 09:30–10:15 cuts into both 09:00–10:00 and 10:00–11:00, so a partial overlap removes the
        // whole class time. The times are not shifted to start at 10:15.
        QTest::newRow("meeting overlapping two classes")
            << mondayMornings() << 60 << QList<Slots::Busy>{{berlin(2027, 3, 22, 9, 30), berlin(2027, 3, 22, 10, 15)}}
            << QStringList{"03-29 09:00", "03-29 10:00"};
        // Busy ranges are half-open: a meeting that ends at 09:00 leaves the 09:00 class free.
        QTest::newRow("meeting ending as a class starts")
            << mondayMornings() << 60 << QList<Slots::Busy>{{berlin(2027, 3, 22, 8), berlin(2027, 3, 22, 9)}}
            << QStringList{"03-22 09:00", "03-22 10:00", "03-29 09:00", "03-29 10:00"};
        Slots::Hours night;
        night.zone = kBerlin;
        // Index 6 is Sunday, and 60–240 holds three hours on an ordinary day. On 21 March that
        // gives 01:00, 02:00 and 03:00; on 28 March the 02:00 start has no matching instant, so
        // only 01:00 and 03:00 remain, with no duplicate of 03:00.
        night.days[6] = {{60, 240}}; // Sunday 01:00–04:00: 02:00–03:00 does not exist on 28 March
        QTest::newRow("hour the clock skips") << night << 60 << QList<Slots::Busy>()
                                              << QStringList{"03-21 01:00", "03-21 02:00", "03-21 03:00", "03-28 01:00",
                                                             "03-28 03:00"};
    }

    void openTimes()
    {
        QFETCH(Slots::Hours, hours);
        QFETCH(int, minutes);
        QFETCH(QList<Slots::Busy>, busy);
        QFETCH(QStringList, expected);
        // The range runs from Saturday 20 March to the start of Tuesday 30 March, so it holds two
        // Mondays and two Sundays, one of each on either side of the change. Passing the start
        // again as the last argument, the current time, keeps the past-time filter from removing
        // anything.
        const QDateTime from = berlin(2027, 3, 20, 0);
        const QDateTime to = berlin(2027, 3, 30, 0);
        QCOMPARE(local(Slots::open(hours, minutes, from, to, busy, from)), expected);
    }

    void pastTimesAreNotOffered()
    {
        const QDateTime from = berlin(2027, 3, 22, 0);
        // At 09:30 the 09:00 class has already begun and is dropped even though it runs until
        // 10:00; the 10:00 one is still offered.
        QCOMPARE(local(Slots::open(mondayMornings(), 60, from, from.addDays(1), {}, berlin(2027, 3, 22, 9, 30))),
                 QStringList{"03-22 10:00"});
    }

    void init()
    {
        QString error;
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
        // Fixes the service's time at noon UTC on Saturday 20 March 2027, so the next Monday is 22
        // March whatever day the tests run. It is set before the login so that the session is
        // issued under the same clock.
        s->setClock([] { return QDateTime(QDate(2027, 3, 20), QTime(12, 0), QTimeZone::utc()); });
        owner = RawHttp::json(s->port(), "POST", "/v1/auth/login",
                              {{"email", "owner@northfield.test"}, {"password", "owner-demo-2026"}})
                    .json()
                    .value("accessToken")
                    .toString();
        QVERIFY(!owner.isEmpty());
    }
    void cleanup() { s.reset(); }

    void badHoursAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        // In the JSON form Monday is the key "1", unlike index 0 in Slots::Hours. The helper wraps
        // a list of ranges for that one day.
        const auto monday = [](const QJsonArray &ranges) { return QJsonObject{{"windows", QJsonObject{{"1", ranges}}}}; };
        QTest::newRow("overlap") << monday({QJsonArray{"09:00", "11:00"}, QJsonArray{"10:00", "12:00"}})
                                 << "Times overlap with another set of times.";
        QTest::newRow("end before start") << monday(QJsonArray{QJsonArray{"11:00", "10:00"}})
                                          << "Choose an end time later than the start time.";
        QTest::newRow("24:00") << monday(QJsonArray{QJsonArray{"09:00", "24:00"}}) << "Times must be HH:MM from 00:00 to 23:59";
        QTest::newRow("unknown zone") << QJsonObject{{"timezone", "Mars/Olympus_Mons"}}
                                      << "There is no time zone named \"Mars/Olympus_Mons\".";
        QTest::newRow("override overlap")
            << QJsonObject{{"dateOverrides",
                            QJsonArray{QJsonObject{{"date", "2027-03-24"},
                                                   {"windows", QJsonArray{QJsonArray{"09:00", "10:00"},
                                                                          QJsonArray{"09:30", "10:30"}}}}}}}
            << "Times overlap with another set of times.";
    }

    void badHoursAreRefused()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        // Created with only a name, the schedule takes its default hours. Those defaults are what
        // the checks after the refused PATCH expect to find.
        const QString id = call("POST", "/v1/scheduler/availability", {{"name", "Hours"}}).json().value("id").toString();
        QVERIFY(!id.isEmpty());
        const RawHttp::Answer a = call("PATCH", "/v1/scheduler/availability/" + id.toUtf8(), body);
        QCOMPARE(a.status, 400);
        QCOMPARE(a.message(), message);
        // Nothing of the refused change was stored.
        const QJsonObject stored = call("GET", "/v1/scheduler/availability").json().value("items").toArray().at(0).toObject();
        // UTC, Monday 09:00–17:00 and no overrides are the values from creation. Checking the
        // three together also catches a PATCH that stored one field before rejecting another.
        QCOMPARE(stored.value("timezone").toString(), QStringLiteral("UTC"));
        QCOMPARE(stored.value("windows").toObject().value("1").toArray(), (QJsonArray{QJsonArray{"09:00", "17:00"}}));
        QCOMPARE(stored.value("dateOverrides").toArray().size(), 0);
    }

    void oneOfManyGuestsGetsATime()
    {
        const QString id = call("POST", "/v1/scheduler/availability", {{"name", "Hours"}}).json().value("id").toString();
        // One hour a week with 60-minute classes gives a single time per Monday, so the guests
        // below all compete for the same one and the next entry is a week later.
        QCOMPARE(call("PATCH", "/v1/scheduler/availability/" + id.toUtf8(),
                      {{"timezone", "Europe/Berlin"}, {"windows", QJsonObject{{"1", QJsonArray{QJsonArray{"09:00", "10:00"}}}}}})
                     .status,
                 200);
        const RawHttp::Answer page = call(
            "POST", "/v1/scheduler/pages",
            {{"title", "Trial lesson"}, {"slug", "trial-lesson"}, {"durationMin", 60}, {"availabilityId", id}});
        QCOMPARE(page.status, 201);
        // Sent without the owner's token, so this is the page as an anonymous visitor receives it.
        const QJsonObject open = RawHttp::request(s->port(), "GET", "/v1/book/trial-lesson").json();
        // The public answer names the host without the academy's internal ids.
        QVERIFY(!open.contains("hostId"));
        QVERIFY(!open.contains("availabilityId"));
        QVERIFY(!open.value("host").toObject().contains("id"));
        QVERIFY(!open.value("host").toObject().value("name").toString().isEmpty());
        const QJsonArray times = open.value("slots").toArray();
        // Both times are 09:00 in Berlin. On 22 March the zone is one hour ahead of UTC, giving
        // 08:00Z; after the change it is two hours ahead, giving 07:00Z.
        QCOMPARE(times.first().toString(), QStringLiteral("2027-03-22T08:00:00.000Z"));
        QCOMPARE(times.at(1).toString(), QStringLiteral("2027-03-29T07:00:00.000Z"));

        constexpr int kGuests = 8;
        std::vector<std::unique_ptr<RawHttp>> guests;
        // Connections are opened before any request is sent, so connection setup does not spread
        // the bookings out in time.
        for (int i = 0; i < kGuests; ++i) {
            guests.push_back(std::make_unique<RawHttp>(s->port()));
            QVERIFY(guests.back()->connect());
        }
        // Requests go out before any answer is read. Reading inside this loop would make each
        // booking wait for the previous one, and the race would no longer be tested.
        for (int i = 0; i < kGuests; ++i) {
            const QByteArray body = QJsonDocument(QJsonObject{{"startsAt", times.first().toString()},
                                                              {"guestName", QStringLiteral("Guest %1").arg(i)}})
                                        .toJson(QJsonDocument::Compact);
            // The request is written by hand, so Content-Length has to be the byte length of the
            // encoded body; a wrong count would leave the server waiting or cut the JSON short.
            guests[size_t(i)]->send("POST /v1/book/trial-lesson HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                    "application/json\r\nContent-Length: " +
                                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
        // One winner and seven SLOT_TAKEN answers account for the eight guests. An answer with any
        // other status or code is counted in neither, so it makes the sums fail.
        int won = 0, taken = 0;
        for (auto &g : guests) {
            const RawHttp::Answer a = g->read(20000);
            won += a.status == 201;
            taken += a.status == 409 && a.json().value("code").toString() == QLatin1String("SLOT_TAKEN");
        }
        QCOMPARE(won, 1);
        QCOMPARE(taken, kGuests - 1);
        // Checks the stored result as well as the answers: two saved bookings behind a single 201
        // would still be caught here.
        const QJsonArray events = call("GET", "/v1/scheduler/bookings?when=upcoming").json().value("items").toArray();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).toObject().value("startsAt").toString(), times.first().toString());
        // The taken time is gone from the page; the next week's stays.
        const QJsonArray after = RawHttp::request(s->port(), "GET", "/v1/book/trial-lesson").json().value("slots").toArray();
        QCOMPARE(after.first().toString(), QStringLiteral("2027-03-29T07:00:00.000Z"));
    }

    // One anonymous guest holds a few of a page's times by contact, a school's parents behind one
    // address each book theirs, and others still book the rest.
    void oneGuestHoldsAFewTimes()
    {
        const QString id = call("POST", "/v1/scheduler/availability", {{"name", "Hours"}}).json().value("id").toString();
        QCOMPARE(call("PATCH", "/v1/scheduler/availability/" + id.toUtf8(),
                      {{"timezone", "UTC"}, {"windows", QJsonObject{{"1", QJsonArray{QJsonArray{"09:00", "17:00"}}}}}})
                     .status,
                 200);
        QCOMPARE(call("POST", "/v1/scheduler/pages",
                      {{"title", "Office hours"}, {"slug", "office-hours"}, {"durationMin", 60}, {"availabilityId", id}})
                     .status,
                 201);
        const QJsonArray times = RawHttp::request(s->port(), "GET", "/v1/book/office-hours").json().value("slots").toArray();
        // Monday 09:00–17:00 in hours gives eight times a week. The nine calls to book() below
        // therefore run into the second Monday.
        QVERIFY(times.size() >= 8);
        int next = 0;
        // The index advances on every call, refused ones included, so no two calls ask for the
        // same time and a refusal cannot be mistaken for a clash over a slot.
        auto book = [&](const QString &from, const QString &contact) {
            return RawHttp::json(s->port(), "POST", "/v1/book/office-hours",
                                 {{"startsAt", times.at(next++).toString()}, {"guestName", "Sam"}, {"guestContact", contact}},
                                 {}, QHostAddress(from));
        };
        // Four parents behind one school address each book theirs.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(book(QStringLiteral("127.0.0.5"), QStringLiteral("parent%1@example.test").arg(i)).status, 201);
        // These two and the next booking use one contact in different letter case and from two
        // addresses, which brings it to three. The fourth, in capitals and from a new address, is
        // refused, so the limit follows the contact regardless of case or address.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(book(QStringLiteral("127.0.0.6"), QStringLiteral("Ann@Example.test")).status, 201);
        QCOMPARE(book(QStringLiteral("127.0.0.7"), QStringLiteral("ann@example.test")).status, 201);
        const RawHttp::Answer fourth = book(QStringLiteral("127.0.0.8"), QStringLiteral("ANN@example.test"));
        QCOMPARE(fourth.status, 429);
        QCOMPARE(fourth.json().value("code").toString(), QStringLiteral("TOO_MANY_BOOKINGS"));
        QCOMPARE(book(QStringLiteral("127.0.0.9"), QStringLiteral("bo@example.test")).status, 201);
        // The name becomes the meeting's topic: plain text that shows as written.
        QVERIFY(times.size() > next);
        // The names hold a right-to-left override, nothing but zero-width characters, and a line
        // separator inside ordinary text. Each attempt uses the same time because the index is not
        // advanced here.
        for (const QString &name :
             {QStringLiteral("\u202emaS"), QStringLiteral("\u200b\u200d"), QStringLiteral("Sam\u2028x")}) {
            const RawHttp::Answer refused = RawHttp::json(
                s->port(), "POST", "/v1/book/office-hours",
                {{"startsAt", times.at(next).toString()}, {"guestName", name}, {"guestContact", "cy@example.test"}}, {},
                QHostAddress(QStringLiteral("127.0.0.10")));
            QCOMPARE(refused.status, 400);
        }
        // The same time, contact and address succeed with a plain name, which shows that the 400s
        // came from the name and that the refused attempts did not use up the time.
        QCOMPARE(
            RawHttp::json(
                s->port(), "POST", "/v1/book/office-hours",
                {{"startsAt", times.at(next).toString()}, {"guestName", "Cy"}, {"guestContact", "cy@example.test"}}, {},
                QHostAddress(QStringLiteral("127.0.0.10")))
                .status,
            201);
    }

    // Bookers spread over many addresses take only an hour's share of a page's times; a
    // signed-in booker is served meanwhile, and the page takes anonymous bookings again later.
    void manyAddressesCannotTakeAPagesTimes()
    {
        QDateTime now(QDate(2027, 3, 20), QTime(12, 0), QTimeZone::utc());
        // The clock reads `now` by reference, so changing the variable later moves the service's
        // time without installing a new clock.
        s->setClock([&now] { return now; });
        const QString id =
            call("POST", "/v1/scheduler/availability", {{"name", "Hours"}}).json().value("id").toString();
        // Each of the seven days offers 00:00–23:45, or 1425 minutes, which is 95 starts of 15
        // minutes. The range stops short of midnight because "24:00" is refused as a time.
        QJsonObject windows;
        for (int day = 0; day < 7; ++day)
            windows.insert(QString::number(day), QJsonArray{QJsonArray{"00:00", "23:45"}});
        QCOMPARE(call("PATCH", "/v1/scheduler/availability/" + id.toUtf8(), {{"timezone", "UTC"}, {"windows", windows}})
                     .status,
                 200);
        QCOMPARE(call("POST", "/v1/scheduler/pages",
                      {{"title", "Open day"}, {"slug", "open-day"}, {"durationMin", 15}, {"availabilityId", id}})
                     .status,
                 201);
        const QJsonArray times =
            RawHttp::request(s->port(), "GET", "/v1/book/open-day").json().value("slots").toArray();
        // The test uses 122 times: 120 attempts in the loop, then one signed-in and one later
        // booking. Fewer would make times.at() run past the end.
        QVERIFY2(times.size() >= 130, qPrintable(QString::number(times.size())));
        int next = 0;
        auto book = [&](const QString &from, const QString &contact, const QString &token = {}) {
            return RawHttp::json(
                       s->port(), "POST", "/v1/book/open-day",
                       {{"startsAt", times.at(next++).toString()}, {"guestName", "G"}, {"guestContact", contact}},
                       token, QHostAddress(from))
                .status;
        };
        int taken = 0;
        // Forty addresses with three different contacts each make 120 attempts, each for its own
        // time. As neither a contact nor a slot repeats, the count of 30 measures the limit on the
        // page's anonymous bookings.
        for (int a = 1; a <= 40; ++a) {
            for (int i = 0; i < 3; ++i)
                taken += book(QStringLiteral("127.0.3.%1").arg(a),
                              QStringLiteral("bot%1-%2@example.test").arg(a).arg(i)) == 201;
        }
        QCOMPARE(taken, 30);
        const QString student =
            loginToken(s->port(), QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026"));
        QVERIFY(!student.isEmpty());
        // This comes from an address already used in the loop and while the anonymous share is
        // spent, so it is the token that lets the booking through.
        QCOMPARE(book(QStringLiteral("127.0.3.1"), QStringLiteral("sam@example.test"), student), 201);
        // One second past the hour, so the bookings made at the old time have left the one-hour
        // span even if its boundary is inclusive.
        now = now.addSecs(3601);
        QCOMPARE(book(QStringLiteral("127.0.4.1"), QStringLiteral("later@example.test")), 201);
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceScheduler)
#include "tst_service_scheduler.moc"
