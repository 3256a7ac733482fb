// A share offers its viewers only what its presenter's client honours. A presenter in a browser
// (LiveKit's own Node client, let in as a browser guest is) shows no viewer's ink and takes no
// remote control: the teacher's View Options offers no Annotate and says why, and no request
// for control is drawn. A student in the app is offered both.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// This must equal the text the menu draws, letter for letter. The app's row of the test checks
// that the note is absent by comparing whole strings, so with a stale wording here that check
// would pass without testing anything.
const QString kNote =
    QStringLiteral("Annotation and remote control are not available: the presenter shares from a browser.");
const QString kRequest = QStringLiteral("Request remote control");

} // namespace

// Both rows run in one open class, one after the other, so each must end its share and close the
// menu before the next begins. The browser presenter is a child process that reports as JSON lines
// on its standard output.
class TestSeatsBrowserShare : public SeatClassTest
{
    Q_OBJECT

    QProcess m_client;
    // Everything the client has printed so far, kept because one read may end in the middle of a
    // line. It is never cleared, so an event once printed is found by every later call.
    QByteArray m_said;

    // Whether the browser presenter has printed that event; a failure ends the wait.
    bool clientSaid(const char *event, QString *failed)
    {
        m_said += m_client.readAllStandardOutput();
        // The whole buffer is parsed again on each call. A last line still incomplete does not
        // parse, gives an empty object and so matches no event until its rest arrives.
        for (const QByteArray &line : m_said.split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            const QString e = o.value(QStringLiteral("event")).toString();
            if (e == QLatin1String("failed"))
                *failed = o.value(QStringLiteral("text")).toString();
            if (e == QLatin1String(event))
                return true;
        }
        return false;
    }

    void stopClient()
    {
        // Makes a second call harmless: the test body, cleanup() and cleanupTestCase() all come
        // through here.
        if (m_client.state() == QProcess::NotRunning)
            return;
        // The end of its input is the client's cue to leave by itself; it is killed only if it
        // still runs after 8 seconds.
        m_client.closeWriteChannel();
        if (!m_client.waitForFinished(8000)) {
            m_client.kill();
            m_client.waitForFinished(5000);
        }
    }

    // The teacher's tile of the shared screen of an app seat ("-native") or of another client;
    // empty until the stage shows one.
    QString shareTile(bool app)
    {
        QString tile;
        TestEnv::waitFor(
            [&] {
                // A name such as "tile:x-native|screen" is taken when app is true and passed over
                // when it is false, so a share of the other kind is not mistaken for the one
                // awaited. If several match, the last wins.
                for (const QString &t : m_teacher->names(QStringLiteral("tile:")))
                    if (t.endsWith(QLatin1String("|screen")) && t.contains(QLatin1String("-native|")) == app)
                        tile = t;
                return !tile.isEmpty();
            },
            30000);
        return tile;
    }

private slots:
    // A row that failed leaves neither its share nor the open menu to the next.
    void cleanup()
    {
        // Comes before the check for a class, so that the process ends even when no class is open.
        stopClient();
        if (!inClass())
            return;
        // The pill toggles the menu, so it is clicked only while the menu shows; otherwise the
        // click would open it.
        if (m_teacher->shown(QStringLiteral("viewOptionsMenu")))
            m_teacher->click(QStringLiteral("viewOptionsPill"));
        if (m_student->shown(QStringLiteral("barStop"))) {
            m_student->click(QStringLiteral("barStop"));
            m_student->waitHidden(QStringLiteral("barStop"));
        }
    }

    void cleanupTestCase()
    {
        stopClient();
        closeClass();
    }

    void openTheClass()
    {
        // Qt Test runs the slots in the order they are declared, so this one has to stay above the
        // test that needs the class.
        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
    }

    void aShareOffersWhatItsPresenterHonours_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("a presenter in a browser") << true;
        QTest::newRow("a student in the app") << false;
    }

    void aShareOffersWhatItsPresenterHonours()
    {
        QFETCH(bool, browser);
        // A class that failed to open is already reported by openTheClass(); the rows are then
        // skipped rather than failed again.
        if (!inClass())
            QSKIP("the class did not start");
        if (browser) {
            const QJsonObject grant = SeatClass::admitGuest(*m_teacher, *m_world, QStringLiteral("Priya Shah"),
                                                            QStringLiteral("browser-device-1"));
            QVERIFY2(!grant.isEmpty(), "the browser guest was not let in");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(TANDRO_ROOM_TEST_MODULES));
            m_client.setProcessEnvironment(env);
            // Errors go straight to the test's own output, which leaves standard output to the
            // events clientSaid() parses.
            m_client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_client.start(QStringLiteral(TANDRO_NODE),
                           {QStringLiteral(TANDRO_BROWSER_SHARE_CLIENT), grant.value(QStringLiteral("url")).toString(),
                            grant.value(QStringLiteral("token")).toString()});
            QVERIFY(m_client.waitForStarted(10000));
            QString failed;
            // The wait ends on either outcome, so the second condition is what tells a share from
            // a reported failure.
            QVERIFY2(TestEnv::waitFor([&] { return clientSaid("sharing", &failed) || !failed.isEmpty(); }, 30000) &&
                         failed.isEmpty(),
                     qPrintable(QStringLiteral("the browser presenter does not share: ") + failed));
        } else {
            SEAT_DO(*m_student, click(QStringLiteral("tool:share"), 20000));
            QStringList screens;
            QVERIFY(TestEnv::waitFor(
                [&] { return !(screens = m_student->names(QStringLiteral("pickerSource:screen:"))).isEmpty(); }, 20000));
            SEAT_DO(*m_student, doubleClick(screens.first()));
            SEAT_DO(*m_student, waitReachable(QStringLiteral("barStop"), 30000));
        }
        const QString tile = shareTile(!browser);
        QVERIFY2(!tile.isEmpty(), qPrintable(QStringLiteral("the teacher's stage shows no shared screen") +
                                             m_teacher->grab(QStringLiteral("no-share"))));

        SEAT_DO(*m_teacher, click(QStringLiteral("viewOptionsPill"), 20000));
        // Waiting for an entry both kinds of share have proves the menu is drawn. The texts are
        // read just once after it, and an undrawn menu would pass for one without Annotate.
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Pop out shared content"), 15000, QStringLiteral("viewOptionsMenu")));
        const QStringList rows = m_teacher->drawnTexts(QStringLiteral("viewOptionsMenu"));
        const QString drawn = rows.join(QStringLiteral(" | "));
        if (browser) {
            QVERIFY2(!rows.contains(QStringLiteral("Annotate")), qPrintable(QStringLiteral("Annotate is offered: ") + drawn));
            SEAT_DO(*m_teacher, waitSeesWhole(kNote, 5000, QStringLiteral("viewOptionsMenu")));
            // Past the time the app's offer takes to come, none is drawn on the share.
            const bool offered = m_teacher->waitSees(kRequest, 8000, tile);
            QVERIFY2(!offered, "remote control is offered on a browser's share");
        } else {
            QVERIFY2(rows.contains(QStringLiteral("Annotate")), qPrintable(QStringLiteral("no Annotate: ") + drawn));
            QVERIFY2(!rows.contains(kNote), qPrintable(QStringLiteral("the app's share is called a browser's: ") + drawn));
            SEAT_DO(*m_teacher, waitSees(kRequest, 20000, tile));
        }
        SEAT_DO(*m_teacher, click(QStringLiteral("viewOptionsPill")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Pop out shared content"), 10000));

        if (browser) {
            stopClient();
        } else {
            SEAT_DO(*m_student, click(QStringLiteral("barStop")));
            SEAT_DO(*m_student, waitHidden(QStringLiteral("barStop")));
        }
        // Looks for the very tile found earlier, so other tiles on the stage do not matter.
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QStringList tiles = m_teacher->names(QStringLiteral("tile:"));
                         return !tiles.contains(tile);
                     },
                     30000),
                 "the ended share stays on the teacher's stage");
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsBrowserShare)
#include "tst_seats_browser_share.moc"
