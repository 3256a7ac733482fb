// A week of a weekly series renamed on its own: whoever joins while that week is the one under
// way or next gets its topic, in the host's grant, in a guest's answer and in the host's list;
// the other weeks keep the series' topic.
#include "DemoService.h"
#include "OpenRooms.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

namespace {

// A Monday at 10:00 UTC. As UTC has no clock changes, adding multiples of seven days gives the
// exact start of each later week.
const QDateTime kFirst(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());
const QString kSeries = QStringLiteral("Year 9 Physics");
const QString kRenamed = QStringLiteral("Year 9 Physics: waves");

} // namespace

// Each data row gets its own service, schedules one three-week series, renames one week and then
// moves the clock. The topic is read in three places afterwards, because each has to choose the
// same week for the same moment.
class TestServiceSeriesTopic : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // Current time as the service sees it. The clock set in init() reads this member on each call,
    // so assigning it is enough to move time.
    QDateTime m_now;
    QString teacher;

    // Leaving out the token makes the call anonymous, which the login and the guest's join rely
    // on.
    RawHttp::Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                         const QString &token = {})
    {
        return RawHttp::json(s->port(), method, path.toUtf8(), body, token);
    }

    QString login(const QString &email, const QString &password)
    {
        return call("POST", QStringLiteral("/v1/auth/login"),
                    {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
            .json()
            .value(QStringLiteral("accessToken"))
            .toString();
    }

private slots:
    void init()
    {
        // Starts a day before the series so that its first week is still ahead when it is
        // scheduled and renamed. The value is set before startDemo(), which then already runs
        // under this clock.
        m_now = kFirst.addDays(-1);
        s = std::make_unique<TandroService>();
        s->setClock([this] { return m_now; });
        QString error;
        QVERIFY2(startDemo(*s, &error, openRooms), qPrintable(error));
        teacher = login(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QVERIFY(!teacher.isEmpty());
    }
    void cleanup() { s.reset(); }

    void joinersSeeTheWeeksTopic_data()
    {
        QTest::addColumn<int>("renamedWeek");
        QTest::addColumn<qint64>("nowFromFirst"); // seconds after the first week's start
        QTest::addColumn<QString>("topic");
        const qint64 day = 86400;
        QTest::newRow("before the series, the first week renamed") << 0 << -day << kRenamed;
        QTest::newRow("the first week under way, renamed") << 0 << qint64(20 * 60) << kRenamed;
        // Twenty minutes into a 45-minute meeting, week 0 is still under way and takes precedence
        // over the renamed week 1.
        QTest::newRow("the first week under way, the next renamed") << 1 << qint64(20 * 60) << kSeries;
        // On day 3 week 0 has ended and week 1, starting on day 7, is next, so its new topic
        // applies days ahead of its start.
        QTest::newRow("between weeks, the next renamed") << 1 << 3 * day << kRenamed;
        // Week 1 ended 45 minutes into day 7. On day 8 the next one is week 2, on day 14, which
        // was not renamed.
        QTest::newRow("the renamed week over") << 1 << 8 * day << kSeries;
        // Week 2, on day 14, is the last. With nothing under way or ahead on day 30, its topic
        // still applies and not the series' own.
        QTest::newRow("after the last week, it renamed") << 2 << 30 * day << kRenamed;
    }

    void joinersSeeTheWeeksTopic()
    {
        QFETCH(int, renamedWeek);
        QFETCH(qint64, nowFromFirst);
        QFETCH(QString, topic);
        const RawHttp::Answer made = call("POST", QStringLiteral("/v1/meetings/schedule"),
                                          {{QStringLiteral("topic"), kSeries},
                                           {QStringLiteral("scheduledAt"), kFirst.toString(Qt::ISODate)},
                                           {QStringLiteral("durationMin"), 45},
                                           {QStringLiteral("weeks"), 3}},
                                          teacher);
        QCOMPARE(made.status, 201);
        const QString id = made.json().value(QStringLiteral("meetingId")).toString();
        // Weeks count from zero: a value of 1 gives 9 March at 10:00, seven days after the first.
        const QDateTime week = kFirst.addDays(7 * renamedWeek);
        // The `at` parameter picks the week by its start time. The body repeats that start and the
        // same length, so the topic is all that changes.
        const RawHttp::Answer renamed =
            call("PATCH", QStringLiteral("/v1/meetings/%1?at=%2").arg(id, week.toString(Qt::ISODate)),
                 {{QStringLiteral("topic"), kRenamed},
                  {QStringLiteral("scheduledAt"), week.toString(Qt::ISODate)},
                  {QStringLiteral("durationMin"), 45}},
                 teacher);
        QCOMPARE(renamed.status, 200);
        QCOMPARE(renamed.json().value(QStringLiteral("week")).toInt(), renamedWeek);
        // Time moves only after the rename, since some rows place it past the renamed week or past
        // the whole series.
        m_now = kFirst.addSecs(nowFromFirst);
        // A session of a month ago has lapsed.
        teacher = login(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));

        const QJsonArray mine =
            QJsonDocument::fromJson(RawHttp::request(s->port(), "GET", "/v1/meetings/mine",
                                                     "Authorization: Bearer " + teacher.toUtf8() + "\r\n")
                                        .body)
                .array();
        // Stays empty if the series is not in the list, so a missing entry fails the comparison
        // too. The id is accepted under either field name.
        QString listed;
        for (const QJsonValue &m : std::as_const(mine)) {
            if (m.toObject().value(QStringLiteral("meetingId")).toString() == id ||
                m.toObject().value(QStringLiteral("id")).toString() == id)
                listed = m.toObject().value(QStringLiteral("topic")).toString();
        }
        QCOMPARE(listed, topic);

        const RawHttp::Answer host =
            call("POST", QStringLiteral("/v1/meetings/%1/host-token").arg(id), {}, teacher);
        QCOMPARE(host.status, 200);
        QCOMPARE(host.json().value(QStringLiteral("topic")).toString(), topic);

        // A guest waits or enters; either answer names the week's topic.
        const RawHttp::Answer guest =
            call("POST", QStringLiteral("/v1/meetings/%1/join").arg(id), {{QStringLiteral("name"), QStringLiteral("Ada")}});
        QCOMPARE(guest.status, 200);
        QCOMPARE(guest.json().value(QStringLiteral("topic")).toString(), topic);
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceSeriesTopic)
#include "tst_service_series_topic.moc"
