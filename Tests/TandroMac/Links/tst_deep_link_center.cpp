/*
 * Drives ShDeepLinkCenter by hand through a Fake that stands in for clock, timers, windows and
 * log. A test sets the state, calls handle() with a raw link and then reads from the Fake's lists
 * what the router asked for. Time moves only through advance() and a timer runs only through
 * fireTimer(), so waits of 20 s take none. AppState and SettingsStore are the shared ones and
 * outlive a test, which is why init() sets them back before each test and builds a new Fake and
 * router.
 */
#include "AppState.h"
#include "SettingsStore.h"
#include "ShDeepLinkCenter.h"
#include "TestEnv.h"

#include <QTest>

// The link router with a fake clock and timer: the repeat filter, the waiting link and its
// 20 s timer, and what each routed link does.
class TestDeepLinkCenter : public QObject
{
    Q_OBJECT

    // The router's outside: a clock and timers the test moves, and what the router asked for.
    struct Fake : ShDeepLinkCenter::Deps
    {
        // A fixed start in UTC keeps the tests free of the real time and time zone.
        QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
        bool known = true;
        // The answer joinFromLink() gives; false sends the router on to the Join window.
        bool joinTakes = true;
        QList<double> timers;
        QList<std::function<void()>> pendingWork;
        int fronts = 0;
        int meetingFronts = 0;
        QStringList joins;     // "id|pwd|name"
        QStringList openJoins; // "prefill|name"
        QStringList lines;
        QStringList refusals;

        // Moves the clock only. Work that has come due stays in the list until the test calls
        // fireTimer().
        void advance(double seconds) { clock = clock.addMSecs(qint64(seconds * 1000)); }
        void fireTimer()
        {
            QVERIFY(!pendingWork.isEmpty());
            // Taken off the list before it runs, so that work which asks for another timer appends
            // to a list already in order.
            const auto work = pendingWork.takeFirst();
            work();
        }

        QDateTime now() const override { return clock; }
        void later(double seconds, std::function<void()> work) override
        {
            // The delay is noted and the work kept, not run. timers keeps its entries after
            // firing, so its size tells how many were ever asked for.
            timers.append(seconds);
            pendingWork.append(std::move(work));
        }
        bool sessionKnown() const override { return known; }
        void front() override { ++fronts; }
        void frontMeeting() override { ++meetingFronts; }
        bool joinFromLink(const MeetingId &id, const QString &pwd, const QString &name) override
        {
            // Noted before the answer is given, so a refused join counts as asked too.
            joins.append(id.digits() + u'|' + pwd + u'|' + name);
            return joinTakes;
        }
        void openJoin(const QString &prefill, const QString &name) override { openJoins.append(prefill + u'|' + name); }
        void log(const QString &line) override { lines.append(line); }
        void refused(const QString &text) override { refusals.append(text); }
    };

    // Members are destroyed in reverse order, so with the test object the router goes before the
    // Fake it was given.
    std::unique_ptr<Fake> m_fake;
    std::unique_ptr<ShDeepLinkCenter> m_center;

    static void signIn(bool in)
    {
        AppState &app = AppState::shared();
        app.setUser(in ? std::optional<TdxUser>(TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann"),
                                                        QStringLiteral("ann@example.test"), std::nullopt})
                       : std::nullopt);
        // Sets the route as well, so a test that wants to be in a meeting has to set that route
        // after this call.
        app.setRoute(in ? AppRoute::home() : AppRoute::signIn());
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<Fake>();
        m_center = std::make_unique<ShDeepLinkCenter>(*m_fake, AppState::shared(), SettingsStore::shared());
        signIn(false);
        // Removes the setting, which is not the same as switching it off: the first row of
        // routed_data() relies on it being absent.
        SettingsStore::shared().set(QStringLiteral("showPreview"), std::nullopt);
    }

    void routed_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QVariant>("preview"); // invalid: the setting is absent
        QTest::addColumn<bool>("joinTakes");
        QTest::addColumn<QString>("meetingCode"); // empty: not in a meeting
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("openJoin"); // empty: the Join window is not opened
        QTest::addColumn<bool>("asksHome");    // the home model is asked to join

        // The id has dashes here and none in the two texts below, as the router works with the
        // parsed link and not with the raw text.
        const QString link = QStringLiteral("tandro://join?id=123-456-7890&pwd=x&name=Bo");
        const QString desc = QStringLiteral("meeting 1234567890, pwd yes, name yes");
        // The Fake writes the prefill, a bar and the name, so the part before the bar is the web
        // link with the passcode.
        const QString field = QStringLiteral("https://web.tandro.app/j/1234567890?pwd=x|Bo");

        QTest::newRow("taken, preview by default")
            << false << QVariant() << true << "" << link
            << "deeplink: the pre-join preview is open, waiting for the user's Join - " + desc << "" << true;
        QTest::newRow("taken, preview off")
            << true << QVariant(false) << true << "" << link
            << "deeplink: the preview is switched off: joining with the remembered name - " + desc << "" << true;
        // The home model is asked first and says no; only then does the Join window open, with the
        // name handed over beside the field.
        QTest::newRow("refused, signed in")
            << true << QVariant(false) << false << "" << link
            << "deeplink: the video preview is switched off: the Join window is pre-filled, the user clicks Join - " +
                   desc
            << field << true;
        // No passcode, so the prefill is the bare number, and nothing follows the bar because the
        // link has no name.
        QTest::newRow("refused, signed out")
            << false << QVariant(true) << false << ""
            << "tandro://j/1234567890"
            << "deeplink: signed out: the Join window (guest join) is pre-filled, the user clicks Join - meeting "
               "1234567890, pwd none, name none"
            << "1234567890|" << true;
        // The ids match, so the link leads only to the window coming forward: no join and no Join
        // window.
        QTest::newRow("same meeting") << true << QVariant() << true << "1234567890" << link
                                      << "deeplink: already in this meeting - brought to the front (" + desc + ")"
                                      << "" << false;
        // A link to a different meeting does not end the running one; it is not joined or kept for
        // later.
        QTest::newRow("another meeting") << true << QVariant() << true << "5555555555" << link
                                         << "deeplink: in another meeting - brought to the front only (" + desc + ")"
                                         << "" << false;
        // A bad link still brings the app forward, and the log gives the reason from the parser.
        QTest::newRow("rejected") << true << QVariant() << true << ""
                                  << "tandro://join?pwd=x"
                                  << "deeplink: link rejected (no id) - Home as usual"
                                  << "" << false;
    }

    void routed()
    {
        QFETCH(bool, signedIn);
        QFETCH(QVariant, preview);
        QFETCH(QString, meetingCode);
        QFETCH(QString, raw);
        QFETCH(QString, openJoin);
        signIn(signedIn);
        if (preview.isValid())
            SettingsStore::shared().set(QStringLiteral("showPreview"), QJsonValue(preview.toBool()));
        // Comes after signIn(), which would otherwise replace the meeting route with home.
        if (!meetingCode.isEmpty()) {
            MeetingJoin join;
            join.id = MeetingId::parse(meetingCode);
            AppState::shared().setRoute(AppRoute::meeting(join));
        }
        QFETCH(bool, joinTakes);
        m_fake->joinTakes = joinTakes;

        QFETCH(QString, line);
        QFETCH(bool, asksHome);

        m_center->handle(raw);

        // The whole list is compared, so a second line for the same link would fail the row too.
        QCOMPARE(m_fake->lines, QStringList{line});
        QCOMPARE(m_fake->fronts, 1);
        // In a meeting both calls are expected, front() and frontMeeting(); elsewhere only the
        // first.
        QCOMPARE(m_fake->meetingFronts, meetingCode.isEmpty() ? 0 : 1);
        QCOMPARE(m_fake->joins.size(), asksHome ? 1 : 0);
        QCOMPARE(m_fake->openJoins, openJoin.isEmpty() ? QStringList() : QStringList{openJoin});
        AppState::shared().setRoute(AppRoute::home());
    }

    void emptyLinkFrontsEveryTime()
    {
        // The clock stands still between the two calls, so the repeat filter would drop the second
        // if it applied to empty links.
        m_center->handle(QString());
        m_center->handle(QString());
        const QString line =
            QStringLiteral("deeplink: a second start of Tandro - this window came to the front instead");
        QCOMPARE(m_fake->lines, (QStringList{line, line}));
        QCOMPARE(m_fake->fronts, 2);
        QVERIFY(m_fake->joins.isEmpty());
    }

    void repeatFilter()
    {
        const QString a = QStringLiteral("tandro://j/1111111111");
        m_center->handle(a);
        m_fake->advance(1.0);
        m_center->handle(a); // dropped, and lastAt stays at the first call
        QCOMPARE(m_fake->joins.size(), 1);
        // Now at 1.5 s, which is just enough to pass. Had the dropped call at 1.0 s counted, only
        // 0.5 s would have gone by.
        m_fake->advance(0.5);
        m_center->handle(a); // 1.5 s after the last routed delivery
        QCOMPARE(m_fake->joins.size(), 2);
        m_fake->advance(1.4);
        m_center->handle(QStringLiteral("tandro://j/2222222222")); // a different link passes at once
        m_fake->advance(0.05);
        // Routed at 0, 1.5, 2.9 and now 2.95 s, which makes four. Only the latest link is
        // remembered, so the other one in between lets this one through.
        m_center->handle(a); // 1.45 s after the last routed a, but b came in between
        QCOMPARE(m_fake->joins.size(), 4);
    }

    void waitingLinkAndTimer()
    {
        m_fake->known = false;
        m_center->handle(QStringLiteral("tandro://j/1111111111"));
        m_fake->advance(5);
        // Takes the place of the first waiting link, which is never joined; one link at most is
        // kept.
        m_center->handle(QStringLiteral("tandro://j/2222222222"));
        QCOMPARE(m_fake->timers, QList<double>{20.0}); // one timer for the first waiting link only
        QVERIFY(m_fake->joins.isEmpty());
        QCOMPARE(m_center->pending(), QStringLiteral("tandro://j/2222222222"));
        QCOMPARE(m_fake->lines.size(), 2);
        QVERIFY(m_fake->lines.at(0).startsWith(
            QLatin1String("deeplink: kept until the session is known - meeting 1111111111")));

        // 5 + 15 s brings the clock to the 20 s counted from the first link, not from the one that
        // replaced it.
        m_fake->advance(15);
        m_fake->fireTimer();
        QVERIFY(m_center->gaveUp());
        QVERIFY(!m_center->timerArmed());
        QCOMPARE(m_fake->lines.at(2),
                 QStringLiteral("deeplink: the session is still not known after 20 s - handling the link now"));
        // Only the later link is joined, with passcode and name empty behind the bars.
        QCOMPARE(m_fake->joins, QStringList{QStringLiteral("2222222222||")});

        // Still unknown, but given up: later links go at once.
        m_center->handle(QStringLiteral("tandro://j/3333333333"));
        QCOMPARE(m_fake->joins.size(), 2);
        // Having given up, the router asks for no second timer although the session is still
        // unknown.
        QCOMPARE(m_fake->timers.size(), 1);
    }

    void replayBeatsTheFilterAndTheTimer()
    {
        m_fake->known = false;
        const QString a = QStringLiteral("tandro://j/1111111111");
        m_center->handle(a);
        m_fake->advance(0.3);
        m_fake->known = true;
        m_center->replayPending(); // within 1.5 s of the first delivery: still routed
        QCOMPARE(m_fake->joins, QStringList{QStringLiteral("1111111111||")});
        QVERIFY(m_center->pending().isEmpty());

        // The first replay emptied the waiting place, so a repeated call must not join twice.
        m_center->replayPending(); // nothing waits any more
        QCOMPARE(m_fake->joins.size(), 1);

        m_fake->advance(20);
        // Deps has no way to cancel a timer, so the work still runs after the link has been
        // replayed. It must then do nothing: no join, no log line, and gaveUp() stays false.
        m_fake->fireTimer(); // ran out with nothing pending
        QVERIFY(!m_center->gaveUp());
        QCOMPARE(m_fake->joins.size(), 1);
        QVERIFY(!m_fake->lines.contains(
            QStringLiteral("deeplink: the session is still not known after 20 s - handling the link now")));
    }

    void aRejectedLinkDoesNotWait()
    {
        // The session is unknown, so a good link would wait here. Parsing comes first, and a bad
        // link is dealt with at once, without a timer.
        m_fake->known = false;
        m_center->handle(QStringLiteral("zoom://x"));
        QVERIFY(m_center->pending().isEmpty());
        QVERIFY(m_fake->timers.isEmpty());
        QCOMPARE(m_fake->fronts, 1);
    }
};

TANDRO_TEST_MAIN_CORE(TestDeepLinkCenter)
#include "tst_deep_link_center.moc"
