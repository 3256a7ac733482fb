#include "ServiceRecordings.h"
#include "ShDates.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QTest>

// The stand-in service's side of the reminders and the search index: the agenda's window,
// scope and checks, who sees a passcode, and recordings that are still processing.
class TestNotifyService : public QObject
{
    Q_OBJECT

    ShellService m_service;

    // Blocks until the call ends but keeps the event loop running meanwhile, so replies can still
    // be delivered while the test waits.
    static Api::Result get(const QString &path) { return QCoro::waitFor(Api::call(QStringLiteral("GET"), path)); }

    static QString agendaPath(const QString &scope, qint64 fromSecs, qint64 toSecs)
    {
        // Both ends come from one reading of the clock, so the window is exactly toSecs - fromSecs
        // long: -3600 and 3600 give two hours centred on now.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return QStringLiteral("/meetings/agenda?from=") + ShDates::isoUtc(now.addSecs(fromSecs)) +
               QStringLiteral("&to=") + ShDates::isoUtc(now.addSecs(toSecs)) + QStringLiteral("&scope=") + scope;
    }

    static QJsonArray items(const Api::Result &r)
    {
        // A failed call gives an empty array instead of dereferencing a missing body, so
        // agendaWindowAndScope() reports it as a mismatch of ids.
        return r ? QJsonDocument::fromJson(*r).object().value(QStringLiteral("items")).toArray() : QJsonArray();
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without a
        // session.
        QVERIFY(m_service.start());
        QVERIFY(
            !m_service.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty());
    }

    void badQueries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no window") << "/meetings/agenda?scope=mine";
        // Here from lacks its Z while to is well formed.
        QTest::newRow("a time without a zone") << "/meetings/agenda?from=2026-03-02T09:00:00&to=2026-03-03T09:00:00Z";
        QTest::newRow("an unknown scope") << "/meetings/agenda?from=2026-03-02T09:00:00Z&to=2026-03-03T09:00:00Z"
                                             "&scope=everyone";
    }

    void badQueries()
    {
        QFETCH(QString, path);
        const Api::Result r = get(path);
        // Has to come before the status check, since error() may only be read when the result
        // holds no value.
        QVERIFY(!r);
        QCOMPARE(r.error().failure.status, 400);
    }

    void agendaWindowAndScope_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QStringList>("ids");
        // Offsets are seconds from now: one hour back to seven days ahead. The next row ends after
        // one hour and loses 6039174825, and the last row's four hours do not reach it either.
        QTest::newRow("mine, the next week")
            << "mine" << qint64(-3600) << qint64(604800) << QStringList{"5128403617", "6039174825"};
        QTest::newRow("mine, the next hour") << "mine" << qint64(-3600) << qint64(3600) << QStringList{"5128403617"};
        QTest::newRow("mine, yesterday's ended meeting")
            << "mine" << qint64(-2 * 86400) << qint64(-3600) << QStringList{"3391058274"};
        QTest::newRow("the academy's, the next hours")
            << "all" << qint64(-60) << qint64(4 * 3600) << QStringList{"2650813947", "5128403617", "9164027385"};
    }

    void agendaWindowAndScope()
    {
        QFETCH(QString, scope);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QStringList, ids);
        QStringList got;
        for (const QJsonValue &v : items(get(agendaPath(scope, from, to))))
            got.append(v.toObject().value(QStringLiteral("meetingId")).toString());
        // Compares order as well as content, so an extra, missing or differently sorted meeting
        // fails.
        QCOMPARE(got, ids);
    }

    void onlyTheHostSeesThePasscode()
    {
        for (const QJsonValue &v : items(get(agendaPath(QStringLiteral("all"), -3600, 2 * 86400)))) {
            const QJsonObject m = v.toObject();
            const bool mine = m.value(QStringLiteral("hostName")).toString() == QLatin1String("Alex Morgan");
            if (!mine) {
                // An absent key also reads as an empty string, so leaving the passcode out and
                // sending it blank both pass.
                QCOMPARE(m.value(QStringLiteral("passcode")).toString(), QString());
                // The join link is checked too, because it could carry the passcode even when the
                // field itself is empty.
                QVERIFY(!m.value(QStringLiteral("joinUrl")).toString().contains(QLatin1String("pwd=")));
            } else if (m.value(QStringLiteral("meetingId")).toString() == QLatin1String("6039174825")) {
                // Proves the other direction: the host still gets the passcode, so blanking it for
                // everyone would fail.
                QCOMPARE(m.value(QStringLiteral("passcode")).toString(), QStringLiteral("gov.2026"));
            }
        }
    }

    void recordingProcessingUntilReady()
    {
        TandroService &s = m_service.service();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Stored as "ready" on purpose. Moving the ready time an hour ahead must be enough for the
        // listing to report "processing" instead.
        QVERIFY(ServiceRecordings::add(s, {QStringLiteral("r-soon"), QStringLiteral("u-owner"), QString(),
                                           QStringLiteral("Soon"), QStringLiteral("ready"), now, 0}));
        QVERIFY(ServiceRecordings::setReadyAt(s, QStringLiteral("r-soon"), now.addSecs(3600)));
        // Gives an empty string both for a failed request and for an id that is not in the list,
        // which the last check relies on.
        auto statusOf = [](const Api::Result &r, const QString &id) {
            for (const QJsonValue &v : QJsonDocument::fromJson(r ? *r : QByteArray()).array()) {
                if (v.toObject().value(QStringLiteral("id")).toString() == id)
                    return v.toObject().value(QStringLiteral("status")).toString();
            }
            return QString();
        };
        QCOMPARE(statusOf(get(QStringLiteral("/recordings/mine")), QStringLiteral("r-soon")),
                 QStringLiteral("processing"));
        // The hour has not passed, so the change to "ready" has to come from this call and not
        // from the clock.
        ServiceRecordings::setStatus(s, QStringLiteral("r-soon"), QStringLiteral("ready"));
        QCOMPARE(statusOf(get(QStringLiteral("/recordings/mine")), QStringLiteral("r-soon")), QStringLiteral("ready"));
        // Only one's own recordings are listed.
        QCOMPARE(statusOf(get(QStringLiteral("/recordings/mine")), QStringLiteral("rec-physics-0412")), QString());
    }
};

TANDRO_TEST_MAIN_CORE(TestNotifyService)
#include "tst_notify_service.moc"
