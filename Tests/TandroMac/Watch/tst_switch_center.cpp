/*
 * Polls a local service through ShSwitchCenter and checks when the strip for a meeting on another
 * device appears, what it says and which requests are sent. A test usually prepares the service's
 * answer, starts the centre, waits for its answered or checked signal and then reads the centre's
 * state and the service's request log. Once an answer has brought a tag, the next poll sends it
 * back and the service may hold that poll, so tests release it by changing the seat. Seats, the
 * route, the token and the device id file outlive a single test.
 */
#include "AppState.h"
#include "LogTail.h"
#include "ServiceMeetings.h"
#include "ShHomeModel.h"
#include "ShSeat.h"
#include "ShSwitchCenter.h"
#include "ShWindowGuard.h"
#include "ShellService.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

// The other-device poll against the stand-in service: the strip, the entity tag, the
// dismissal, answers of an earlier session, a main window that is away, and Switch.
class TestSwitchCenter : public QObject
{
    Q_OBJECT

    ShellService m_service;
    // Built by init but not started, so a test can place its faults before the first poll.
    // longPollAnsweredAtOnce replaces it with one that has its own clock.
    std::unique_ptr<ShSwitchCenter> m_center;
    QString m_token;

    static const inline QString kSeat = QStringLiteral("/v1/meetings/active-seat");
    static const inline QString kSeededMeeting = QStringLiteral("4817302956");

    // Keeps the order of the log, so the first entry is the poll without a tag and the last is the
    // newest one.
    QList<LoggedRequest> seatRequests() const
    {
        QList<LoggedRequest> out;
        for (const LoggedRequest &r : m_service.service().requests()) {
            if (r.path == kSeat)
                out.append(r);
        }
        return out;
    }

    // The spy exists only during this call, so an answer that came earlier is not counted. Each
    // call therefore waits for a new one, and returns false after timeoutMs.
    bool nextAnswer(int timeoutMs = 4000)
    {
        QSignalSpy answered(m_center.get(), &ShSwitchCenter::answered);
        return answered.wait(timeoutMs);
    }

    // The next tick's check has run.
    bool nextCheck(int timeoutMs = 4000)
    {
        // A check can end without a request, so this also works where answered would never come,
        // as without a token or with the window away.
        QSignalSpy checked(m_center.get(), &ShSwitchCenter::checked);
        return checked.wait(timeoutMs);
    }

    // The fault serves a single poll; the one after it gets the service's own answer unless
    // another fault is placed.
    void fault(int status, const QByteArray &body, int delayMs = 0)
    {
        m_service.service().injectFault(QStringLiteral("GET"), kSeat, {status, body, delayMs, 1});
    }

private slots:
    void initTestCase() { QVERIFY(m_service.start()); }

    void init()
    {
        // Old faults and requests go before the sign-in, so each test reads only its own polls in
        // the log.
        m_service.service().clearFaults();
        m_service.service().clearRequests();
        // Switch moves the seeded meeting off the other device; put it back.
        ServiceMeetings::addSeat(m_service.service(), kSeededMeeting, QStringLiteral("u-teacher1"),
                                 QStringLiteral("ipad-3f6c1a9e"), QStringLiteral("Daniel's iPad"));
        m_token = m_service.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QVERIFY(!m_token.isEmpty());
        m_center = std::make_unique<ShSwitchCenter>(ShHomeModel::shared(), AppState::shared(), ShWindowGuard::shared(),
                                                    nullptr);
    }

    void cleanup()
    {
        // The centre is destroyed before the held polls are answered, so those answers no longer
        // reach it.
        m_center.reset();
        // A poll the service still holds is answered now, not in the next test.
        ServiceMeetings::answerHeldPolls(m_service.service());
        // switchHere leaves the app in a meeting, where the strip stays down, so the next test
        // needs the home route back.
        AppState::shared().setRoute(AppRoute::home());
    }

    void seededMeetingShowsTheStrip()
    {
        QSignalSpy visible(m_center.get(), &ShSwitchCenter::visibleChanged);
        m_center->start();
        QVERIFY(nextAnswer());
        QVERIFY(m_center->visible());
        QCOMPARE(m_center->tag(), QStringLiteral("IN PROGRESS · ON DANIEL'S IPAD"));
        QCOMPARE(m_center->title(), QStringLiteral("Year 9 Physics: Forces and Motion"));

        // The next tick sends the tag back; the service holds that poll until the seat changes.
        QVERIFY(TestEnv::waitFor([this] { return m_center->busy(); }));
        // Same meeting and same device id, only a new name: that is enough of a change for the
        // service to answer the held poll.
        ServiceMeetings::addSeat(m_service.service(), kSeededMeeting, QStringLiteral("u-teacher1"),
                                 QStringLiteral("ipad-3f6c1a9e"), QStringLiteral("Daniel's tablet"));
        QVERIFY(nextAnswer());
        QCOMPARE(m_center->tag(), QStringLiteral("IN PROGRESS · ON DANIEL'S TABLET"));
        // One change in all: the second answer replaced the text while the strip stayed up.
        QCOMPARE(visible.count(), 1);
        const QList<LoggedRequest> sent = seatRequests();
        // At least two, because a further poll may already be out by now.
        QVERIFY(sent.size() >= 2);
        // No answer has come yet, so the first poll has only the device id, with neither wait nor
        // etag.
        QVERIFY2(QRegularExpression(QStringLiteral("^deviceId=mac-[0-9a-f]{32}$")).match(sent[0].query).hasMatch(),
                 qPrintable(sent[0].query));
        // The hyphen in the tag may travel as it is or percent-encoded as %2D, and both are
        // accepted.
        QVERIFY2(QRegularExpression(QStringLiteral("^deviceId=mac-[0-9a-f]{32}&wait=15&etag=seat(-|%2D)[0-9a-f]{16}$"))
                     .match(sent[1].query)
                     .hasMatch(),
                 qPrintable(sent[1].query));
        // The log keeps tokens redacted, so the expected one goes through the same redaction
        // before the two are compared.
        QCOMPARE(sent[1].header("Authorization"), "Bearer " + m_service.service().redacted(m_token.toUtf8()));
    }

    void answer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("title");

        // The rows that keep the strip hidden expect these defaults too, so a rejected answer
        // leaves no text behind.
        const QString defaultTag = ShSwitchCenter::kDefaultTag;
        const QString defaultTitle = ShSwitchCenter::kDefaultTitle;
        QTest::newRow("two-word device, no topic")
            << 200 << QByteArray(R"({"active":true,"meetingId":"m1","topic":"","deviceName":"Work Laptop"})") << true
            << "IN PROGRESS · ON WORK LAPTOP" << defaultTitle;
        // An empty deviceName counts as missing and device takes its place, in capitals: phone
        // becomes ON PHONE.
        QTest::newRow("device when the name is empty")
            << 200 << QByteArray(R"({"active":true,"meetingId":"m1","topic":"Maths","deviceName":"","device":"phone"})")
            << true << "IN PROGRESS · ON PHONE"
            << "Maths";
        // A number is not taken as a name: deviceName 7 is ignored rather than shown as ON 7, and
        // with no device either the default tag stays.
        QTest::newRow("no device at all") << 200 << QByteArray(R"({"active":true,"meetingId":"m1","deviceName":7})")
                                          << true << defaultTag << defaultTitle;
        // The text "true" is not the JSON value true, so the strip stays hidden although a meeting
        // id is given.
        QTest::newRow("active is not a boolean")
            << 200 << QByteArray(R"({"active":"true","meetingId":"m1"})") << false << defaultTag << defaultTitle;
        QTest::newRow("no meeting id") << 200 << QByteArray(R"({"active":true,"meetingId":""})") << false << defaultTag
                                       << defaultTitle;
        QTest::newRow("not an object") << 200 << QByteArray(R"(["active"])") << false << defaultTag << defaultTitle;
        // With status 200 this body would show the strip, so the row proves that the status is
        // looked at first.
        QTest::newRow("server error") << 500 << QByteArray(R"({"active":true,"meetingId":"m1"})") << false << defaultTag
                                      << defaultTitle;
    }

    void answer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Placed before start(), so that the very first poll meets it.
        fault(status, body);
        m_center->start();
        QVERIFY(nextAnswer());
        QTEST(m_center->visible(), "visible");
        QTEST(m_center->tag(), "tag");
        QTEST(m_center->title(), "title");
    }

    void closedMeetingStaysAwayUntilNoneIsReported()
    {
        const QByteArray active = R"({"etag":"a","active":true,"meetingId":"m1","topic":"T"})";
        fault(200, active);
        m_center->start();
        QVERIFY(nextAnswer());
        QVERIFY(m_center->visible());
        // The dismissal belongs to the meeting m1 and not to the answer, which is why the next
        // answer about m1 changes nothing although its tag is new.
        m_center->dismiss();
        QVERIFY(!m_center->visible());

        // A new tag each time: an unchanged one answered at once would wait out the hold time.
        fault(200, R"({"etag":"a2","active":true,"meetingId":"m1","topic":"T"})");
        QVERIFY(nextAnswer());
        QVERIFY(!m_center->visible()); // the same meeting never brings it back

        // An answer without an active meeting ends the dismissal, so m1 may show the strip again
        // afterwards.
        fault(200, R"({"etag":"b","active":false})");
        QVERIFY(nextAnswer());
        fault(200, active);
        QVERIFY(nextAnswer());
        QVERIFY(m_center->visible()); // the dismissal was forgotten
    }

    void earlierSessionsAnswerIsDropped()
    {
        // The 1500 ms keep the first account's answer on its way while the second one signs in.
        fault(200, R"({"etag":"old","active":true,"meetingId":"m1"})", 1500);
        m_center->start();
        QVERIFY(TestEnv::waitFor([this] { return m_center->busy(); }));
        // Another account signs in while the first account's answer is on its way.
        const QString second =
            m_service.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        // answered is emitted for the dropped answer as well, so the wait ends here while the
        // strip stays hidden.
        QVERIFY(nextAnswer());
        QVERIFY(!m_center->visible());

        QVERIFY(nextAnswer()); // the next poll, for the new session, carries no tag of the old one
        const LoggedRequest last = seatRequests().constLast();
        QVERIFY2(!last.query.contains(QLatin1String("etag")), qPrintable(last.query));
        QCOMPARE(last.header("Authorization"), "Bearer " + m_service.service().redacted(second.toUtf8()));
    }

    void signOutStopsTheStrip()
    {
        m_center->start();
        QVERIFY(nextAnswer());
        QVERIFY(m_center->visible());
        // Takes only the token away; the centre keeps ticking until stop() is called below.
        AppState::shared().setToken(std::nullopt);
        // Counted before the event loop runs again, so no tick can slip in between the sign-out
        // and the count.
        const int before = int(seatRequests().size());
        QVERIFY(nextCheck()); // a tick without a token hides the strip and sends nothing
        QVERIFY(!m_center->visible());
        QCOMPARE(int(seatRequests().size()), before);
        const int sent = int(seatRequests().size());
        m_center->stop();
        QVERIFY(!m_center->running());
        QTest::qWait(1200);
        QCOMPARE(int(seatRequests().size()), sent);
    }

    void awayMainWindowSendsNothing()
    {
        QWindow main;
        main.resize(200, 100);
        main.show();
        ShWindowGuard::shared().attach(&main);
        // The guard may take the window over later than attach() returns, so wait for it before
        // hiding the window.
        QVERIFY(TestEnv::waitFor([&] { return ShWindowGuard::shared().window() == &main; }));
        // Hidden before start(), so even the first check finds the window away and sends nothing.
        main.hide();
        m_center->start();
        QVERIFY(nextCheck());
        QVERIFY(seatRequests().isEmpty());
        // No second start(): the running ticks notice the window and poll again by themselves.
        main.show();
        QVERIFY(nextAnswer());
        QVERIFY(m_center->visible());
    }

    void switchHere_data()
    {
        QTest::addColumn<int>("postStatus"); // 0: the service's own answer
        QTest::newRow("moved") << 0;
        QTest::newRow("the move fails, the join goes on") << 500;
    }

    void switchHere()
    {
        QFETCH(int, postStatus);
        const QString path = QStringLiteral("/v1/meetings/%1/switch-here").arg(kSeededMeeting);
        // The fault makes only the POST fail. The checks below are the same for both rows, because
        // joining does not depend on the move.
        if (postStatus)
            m_service.service().injectFault(QStringLiteral("POST"), path, {postStatus, "{}", 0, 1});
        m_center->start();
        QVERIFY(nextAnswer());
        QVERIFY(m_center->visible());
        const LogTail log;

        m_center->switchHere();

        // Nothing has run the event loop since switchHere(), so the strip and the route must have
        // changed within the call, before the POST can be answered.
        QVERIFY(!m_center->visible());
        const AppRoute route = AppState::shared().route();
        QVERIFY(route.isMeeting());
        QCOMPARE(route.join.id.digits(), kSeededMeeting);
        QCOMPARE(route.join.title, QStringLiteral("Year 9 Physics: Forces and Motion"));
        QVERIFY(route.join.asHost);
        QVERIFY(!route.join.shareOnConnect);
        // The POST arrives later than the route change and has to be waited for.
        QVERIFY(TestEnv::waitFor(
            [&] { return m_service.service().lastRequest(QStringLiteral("POST"), path).has_value(); }));
        const LoggedRequest post = *m_service.service().lastRequest(QStringLiteral("POST"), path);
        // Compares parsed objects, so spacing in the body does not matter, while an extra key
        // would fail.
        QCOMPARE(QJsonDocument::fromJson(post.body).object(),
                 (QJsonObject{{QStringLiteral("client"), QStringLiteral("native")}}));
        QCOMPARE(post.header("Authorization"), "Bearer " + m_service.service().redacted(m_token.toUtf8()));
        QVERIFY(log.lines().contains(QStringLiteral("switch: moving the meeting to this computer")));

        // In the meeting the strip stays down and Switch does nothing.
        m_center->switchHere();
        QCOMPARE(AppState::shared().route(), route);
    }

    // A service that answers long polls at once is not asked every tick; a changed tag is.
    void longPollAnsweredAtOnce_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("same tag: waits the hold time") << QByteArray(R"({"etag":"seat-1","active":false})") << true;
        QTest::newRow("new tag: the next tick asks") << QByteArray(R"({"etag":"seat-2","active":false})") << false;
    }

    void longPollAnsweredAtOnce()
    {
        QFETCH(QByteArray, second);
        QFETCH(bool, quiet);
        // The centre reads this instead of a real clock, so the hold time passes only when the
        // test adds to it.
        qint64 now = 0;
        m_center = std::make_unique<ShSwitchCenter>(ShHomeModel::shared(), AppState::shared(), ShWindowGuard::shared(),
                                                    nullptr, [&now] { return now; });
        // Faults for the same path are used in order: the first serves one poll, the second has
        // the count -1 and serves every poll after it.
        m_service.service().injectFault(QStringLiteral("GET"), kSeat, {200, R"({"etag":"seat-1","active":false})", 0, 1});
        m_service.service().injectFault(QStringLiteral("GET"), kSeat, {200, second, 0, -1});
        QSignalSpy checked(m_center.get(), &ShSwitchCenter::checked);
        m_center->start();
        QVERIFY(nextAnswer()); // no tag yet
        QVERIFY(nextAnswer()); // the tag went back and the answer came at once
        QVERIFY(seatRequests().last().query.contains(QStringLiteral("&wait=15&etag=seat")));
        // Drops the checks seen so far, so the wait below ends with the next tick.
        checked.clear();
        QVERIFY(checked.wait());
        // busy() right after a check tells whether that tick sent a poll. With seat-1 twice it did
        // not; with seat-2 after seat-1 it did.
        QCOMPARE(m_center->busy(), !quiet);
        if (!quiet)
            return;
        // Once the clock has moved by the whole hold time, the next tick polls although the tag is
        // unchanged.
        now += ShSwitchCenter::kLongPollMs;
        QVERIFY(checked.wait());
        QVERIFY(m_center->busy());
    }

    // The poll sends the id read at its first request, not the file's text of each tick.
    void deviceIdIsReadOnce()
    {
        m_center->start();
        QVERIFY(nextAnswer());
        // The part before the first & is the deviceId parameter, the one piece that every poll has
        // in the same place.
        const QString first = seatRequests().first().query.section(u'&', 0, 0);
        QFile f(ShSeat::deviceIdFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The new id always ends in another digit than the one in use, so a poll that read the
        // file again could not pass by chance.
        f.write(first.endsWith(u'0') ? "11111111111111111111111111111111" : "00000000000000000000000000000000");
        // Closing writes the buffered text out, so the file has its new content before the tagged
        // poll is sent.
        f.close();
        // The service holds the tagged poll until the seat changes.
        QVERIFY(TestEnv::waitFor([this] { return m_center->busy(); }));
        ServiceMeetings::addSeat(m_service.service(), kSeededMeeting, QStringLiteral("u-teacher1"),
                                 QStringLiteral("ipad-3f6c1a9e"), QStringLiteral("Daniel's tablet"));
        QVERIFY(nextAnswer());
        QCOMPARE(seatRequests().last().query.section(u'&', 0, 0), first);
    }

    void deviceIdFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("kept");
        const QByteArray id = "0123456789abcdef0123456789abcdef";
        QTest::newRow("valid") << id << true;
        // Reading stops at the line end. The second line has the hex letter e in it, which would
        // otherwise push the count past 32.
        QTest::newRow("valid, then a line end and more") << QByteArray(id + "\nsomething else") << true;
        // Eight groups of four make 32 characters once the hyphens are dropped.
        QTest::newRow("other characters are skipped") << QByteArray("0123-4567-89ab-cdef-0123-4567-89ab-cdef") << true;
        // Without its capitals the id has only 20 characters left, two runs of 0 to 9, so it is
        // not accepted.
        QTest::newRow("capitals are not hex here") << id.toUpper() << false;
        QTest::newRow("31 characters") << id.left(31) << false;
        // Too long is refused as well, not cut to the first 32 characters.
        QTest::newRow("33 characters") << QByteArray(id + "0") << false;
        // A null array stands for no file at all: the test tells it from content by isNull() and
        // writes nothing.
        QTest::newRow("missing") << QByteArray() << false;
    }

    void deviceIdFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        const QString path = ShSeat::deviceIdFile();
        // Another test may have left an id here, which would spoil the row without a file.
        QFile::remove(path);
        if (!content.isNull()) {
            TdxPaths::ensureDir(TdxPaths::appSupport());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file closes at the end of this block, so the text is on disk before
            // readDeviceId() opens it.
            f.write(content);
        }
        const QString id = ShSeat::readDeviceId();
        // Holds for every row: where the file is no good, a new id of the same form is made.
        QVERIFY(QRegularExpression(QStringLiteral("^mac-[0-9a-f]{32}$")).match(id).hasMatch());
        if (kept)
            QCOMPARE(id, QStringLiteral("mac-0123456789abcdef0123456789abcdef"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        // Compares the raw bytes, so hyphens and a second line must still be there after the read.
        if (kept)
            QCOMPARE(now, content); // a good file is never rewritten
        else
            QCOMPARE(now, id.mid(4).toUtf8()); // exactly the 32 characters, no line end
        // A second read gives the same id, so a new one is made once, stored and then used again.
        QCOMPARE(ShSeat::readDeviceId(), id);
    }
};

TANDRO_TEST_MAIN(TestSwitchCenter)
#include "tst_switch_center.moc"
