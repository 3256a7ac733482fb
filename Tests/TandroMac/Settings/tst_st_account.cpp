/*
 * Checks how the My account page turns service values into text, session rows, device icons and a
 * square picture. The time zone and the current moment are passed in as constants, so the expected
 * texts don't depend on the clock or zone of the machine running the tests. The table-driven slots
 * check one rule per row, while the sessions test sends a whole JSON answer through the parser and
 * checks how those rules combine in the finished rows.
 */
#include "TestEnv.h"
#include "StAcctModel.h"
#include "StAcctText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The My account page's texts and the rows it makes of a sessions answer, in a fixed zone.
namespace {

// The offset is in seconds, so this is UTC+1 all year. It must stand before kNow, which is built
// from it.
const QTimeZone kZone(3600);
// 10:00 on 20 June 2026 in that zone.
const QDateTime kNow(QDate(2026, 6, 20), QTime(10, 0), kZone);

QJsonValue items(const char *json)
{
    // Text that doesn't parse gives an empty array, so a typo in a test's JSON shows up as missing
    // rows, not as a parse error.
    return QJsonDocument::fromJson(json).array();
}

} // namespace

class TestStAccount : public QObject
{
    Q_OBJECT

private slots:
    void roleText_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("text");
        QTest::newRow("teacher") << "TEACHER"
                                 << "Teacher";
        QTest::newRow("two words") << "SCHOOL_ADMIN"
                                   << "School admin";
        QTest::newRow("owner") << "OWNER"
                               << "Owner";
        QTest::newRow("empty") << ""
                               << "";
        // Underscores become spaces and only the first character is raised. Here that character is
        // the space, so the x stays small.
        QTest::newRow("leading underscore") << "_X"
                                            << " x";
    }
    void roleText()
    {
        QFETCH(QString, role);
        QFETCH(QString, text);
        QCOMPARE(StAcctText::roleText(role), text);
    }

    void signInText_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("text");
        // The time is moved into the given zone before it is written: 14:07 UTC becomes 03:07 PM.
        // In the midnight row, 23:00 UTC on 3 March also moves the date to 4 March.
        QTest::newRow("afternoon") << "2025-03-04T14:07:00Z"
                                   << "03/04/2025 03:07 PM";
        QTest::newRow("fractional seconds") << "2025-03-04T14:07:00.123Z"
                                            << "03/04/2025 03:07 PM";
        QTest::newRow("midnight") << "2025-03-03T23:00:00Z"
                                  << "03/04/2025 12:00 AM";
        QTest::newRow("noon") << "2025-03-04T11:00:00Z"
                              << "03/04/2025 12:00 PM";
        // Without a time and an offset the moment is not known, so the text is empty rather than a
        // guess.
        QTest::newRow("bare date") << "2025-03-04"
                                   << "";
        QTest::newRow("no zone") << "2025-03-04T14:07:00"
                                 << "";
        QTest::newRow("garbage") << "yesterday"
                                 << "";
    }
    void signInText()
    {
        QFETCH(QString, iso);
        QFETCH(QString, text);
        QCOMPARE(StAcctText::signInText(iso, kZone), text);
    }

    void lastSeen_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("text");
        // kNow is 09:00 UTC, so this is two minutes back. A time in the future, as in the next
        // row, also counts as active, which covers clocks that disagree.
        QTest::newRow("two minutes ago") << "2026-06-20T08:58:00Z"
                                         << "Active now";
        QTest::newRow("ahead") << "2026-06-20T12:00:00Z"
                               << "Active now";
        QTest::newRow("earlier today") << "2026-06-20T06:07:00Z"
                                       << "Today, 7:07 AM";
        QTest::newRow("this year") << "2026-03-04T14:07:00Z"
                                   << "Mar 4, 3:07 PM";
        QTest::newRow("another year") << "2025-03-04T14:07:00Z"
                                      << "Mar 4, 2025";
        QTest::newRow("bare date") << "2026-03-04"
                                   << "";
    }
    void lastSeen()
    {
        QFETCH(QString, iso);
        QFETCH(QString, text);
        QCOMPARE(StAcctText::lastSeen(iso, kNow, kZone), text);
    }

    void errorMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The order is message, then error, then the fallback. An empty message or one that is not
        // a string counts as absent, so neither reaches the user as a blank line.
        QTest::newRow("message") << QByteArray(R"({"message":"Nope"})") << "Nope";
        QTest::newRow("error only") << QByteArray(R"({"error":"Gone"})") << "Gone";
        QTest::newRow("empty message, no error") << QByteArray(R"({"message":""})") << "fallback";
        QTest::newRow("list message") << QByteArray(R"({"message":["a"]})") << "fallback";
        QTest::newRow("no body") << QByteArray() << "fallback";
        QTest::newRow("not JSON") << QByteArray("<html>") << "fallback";
    }
    void errorMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(StAcctText::errorMessage(body, QStringLiteral("fallback")), text);
    }

    // Items without an id go; this computer's old sign-in gets its own name; older sign-ins
    // say so; the rest keep the service's order.
    void sessions()
    {
        const QList<StSession> rows = StAcctModel::parseSessions(items(R"([
            {"id":"a","current":true,"canRevoke":false,"legacy":true,"deviceName":"Older sign-in",
             "lastSeenAt":"2020-01-01T00:00:00Z","createdAt":"2025-03-04T14:07:00Z"},
            {"current":false,"deviceName":"No id"},
            {"id":"","deviceName":"Empty id"},
            {"id":7,"deviceName":"Number id"},
            {"id":"b","legacy":true,"deviceName":"Older sign-in"},
            {"id":"c","legacy":true,"deviceName":"","lastSeenAt":"2026-03-04T14:07:00Z"},
            {"id":"d","canRevoke":true,"deviceName":"Office PC","os":"Windows 11","lastSeenAt":"2026-06-20T06:07:00Z"}
        ])"),
                                                                 kNow, kZone);
        QStringList ids;
        for (const StSession &s : rows)
            ids.append(s.id);
        // Four of the seven items remain. A failed comparison leaves the test here, so the
        // indexing below can't run past a short list.
        QCOMPARE(ids, QStringList({"a", "b", "c", "d"}));
        // For the current sign-in, what this computer knows beats what was sent: the item has no
        // os, its lastSeenAt is from 2020 and it is marked legacy, yet the row has a system name
        // and reads Active now.
        QVERIFY(rows[0].device != QStringLiteral("Older sign-in") && !rows[0].device.isEmpty());
        QVERIFY(!rows[0].os.isEmpty());
        QCOMPARE(rows[0].seenLine, QStringLiteral("Active now"));
        QCOMPARE(rows[0].signedIn, QStringLiteral("03/04/2025 03:07 PM"));
        QCOMPARE(rows[1].device, QStringLiteral("Older sign-in"));
        QCOMPARE(rows[1].seenLine, QStringLiteral("signed in before this list existed"));
        QCOMPARE(rows[2].device, QStringLiteral("Unknown device"));
        QCOMPARE(rows[2].seenLine,
                 QStringLiteral("Last seen Mar 4, 3:07 PM \u00B7 signed in before this list existed"));
        QCOMPARE(rows[3].seenLine, QStringLiteral("Last seen Today, 7:07 AM"));
        QVERIFY(rows[3].canRevoke);
        // An answer that is not an array gives no rows.
        QCOMPARE(StAcctModel::parseSessions(QJsonValue(QJsonObject()), kNow, kZone).size(), 0);
    }

    // The centre square on white: a wide picture loses equal parts of its sides.
    void deviceIcon_data()
    {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("icon");
        // A client starting with Web decides first, whatever the system is; after that the system
        // name picks phone or desktop. Both comparisons are case-sensitive, so web app and ios
        // fall through to the desktop icon.
        QTest::newRow("web on a phone") << "iOS"
                                        << "Web (Safari)"
                                        << "globe";
        QTest::newRow("web in lower case") << "Windows"
                                           << "web app"
                                           << "desktopcomputer";
        QTest::newRow("Android app") << "Android"
                                     << "Tandro 2.1"
                                     << "iphone";
        QTest::newRow("iPadOS") << "iPadOS"
                                << ""
                                << "iphone";
        QTest::newRow("ios in lower case") << "ios"
                                           << "Tandro"
                                           << "desktopcomputer";
        QTest::newRow("Linux app") << "Linux"
                                   << "Tandro"
                                   << "desktopcomputer";
    }
    void deviceIcon()
    {
        QFETCH(QString, os);
        QFETCH(QString, client);
        QFETCH(QString, icon);
        StSession s;
        s.os = os;
        s.client = client;
        QCOMPARE(s.icon(), icon);
    }

    void squareJpeg()
    {
        QImage wide(1000, 500, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        // Only the middle 500 columns are painted, red then blue. Scaled to 256, output column 20
        // comes from about column 289 and 236 from about 711. Had the whole width been squeezed
        // in, both would land in the clear margins. The limits are loose because JPEG changes
        // colours slightly.
        for (int y = 0; y < 500; ++y)
            for (int x = 250; x < 750; ++x)
                wide.setPixelColor(x, y, x < 500 ? QColor(200, 30, 30) : QColor(30, 30, 200));
        const QImage out = QImage::fromData(StAcctModel::squareJpeg(wide, 256), "JPEG");
        QCOMPARE(out.size(), QSize(256, 256));
        QVERIFY(out.pixelColor(20, 128).red() > 150 && out.pixelColor(20, 128).blue() < 90);
        QVERIFY(out.pixelColor(236, 128).blue() > 150 && out.pixelColor(236, 128).red() < 90);
        // JPEG has no transparency, so clear pixels must be laid over white first; otherwise
        // transparent black could come out as black.
        QImage clear(64, 64, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QImage white = QImage::fromData(StAcctModel::squareJpeg(clear, 256), "JPEG");
        QVERIFY(white.pixelColor(128, 128).lightness() > 245);
        QVERIFY(StAcctModel::squareJpeg(QImage(), 256).isEmpty());
    }
};

TANDRO_QTEST_MAIN(TestStAccount)
#include "tst_st_account.moc"
