/*
 * Checks the sample content that PgShot hands out as JSON: activity, tasks, recordings, chat,
 * contacts, whiteboards and scheduling. Its time stamps are relative to the moment of the call, so
 * the tests turn a stamp into seconds from now with offset() and allow a second or two for the
 * time that passes in between. Besides single values, the slots check that ids and names used in
 * one list agree with those in the others, since the lists come from separate calls.
 */
#include "PgDate.h"
#include "PgShot.h"

#include "TestEnv.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

namespace {

// Seconds from now to a sample time stamp.
qint64 offset(const QJsonValue &stamp)
{
    // A future stamp is positive and a past one negative: two hours ago gives about -7200. The
    // tests therefore add the expected age and look for a result near zero.
    const std::optional<QDateTime> at = PgDate::parseIso(stamp.toString());
    return at ? QDateTime::currentDateTimeUtc().secsTo(*at) : std::numeric_limits<qint64>::min();
}

// Scans the list and returns the first match. An unknown id gives an empty object, so a caller
// that cares about absence checks isEmpty().
QJsonObject byId(const QList<QJsonObject> &list, const QString &id)
{
    for (const QJsonObject &o : list) {
        if (o.value(QStringLiteral("id")).toString() == id)
            return o;
    }
    return {};
}

} // namespace

// Holds no state: the slots fetch the lists anew, so stamps differ slightly from slot to slot
// while ids and names stay the same.
class TestPgShot : public QObject
{
    Q_OBJECT

private slots:
    void flag_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("unset") << false << "" << false;
        QTest::newRow("empty") << true << "" << false;
        // The value is not trimmed, so three blanks switch it on, whereas an empty string counts
        // like an unset one.
        QTest::newRow("blanks count") << true << "   " << true;
        QTest::newRow("an id") << true << "home" << true;
    }

    void flag()
    {
        QFETCH(bool, set);
        QFETCH(QString, value);
        QFETCH(bool, on);
        // std::nullopt stands for "unset", which an empty QString alone could not tell apart from
        // a value set to nothing.
        QCOMPARE(PgShot::parseOn(set ? std::optional<QString>(value) : std::nullopt), on);
    }

    void times()
    {
        const QString now = PgShot::iso(0);
        // Stamps are in UTC with the milliseconds written as zeros: "2026-02-18T09:30:00.000Z" has
        // 10 + 1 + 8 + 4 + 1 = 24 characters. The dropped fraction is one reason for the tolerance
        // below.
        QVERIFY(now.endsWith(QLatin1String(".000Z")));
        QCOMPARE(now.size(), 24);
        QVERIFY(std::abs(offset(now)) <= 2);
        QVERIFY(std::abs(offset(PgShot::iso(-7200)) + 7200) <= 2);
        // day() gives a local calendar date while iso() gives UTC, so near midnight the two can
        // name different days.
        QCOMPARE(PgShot::day(0), QDate::currentDate().toString(Qt::ISODate));
        // Days are added as 86400 seconds each, here 259200 in all, and only then cut to a date.
        QCOMPARE(PgShot::day(3), QDateTime::currentDateTime().addSecs(3 * 86400).date().toString(Qt::ISODate));
    }

    void activityIsDatedFromTheCall()
    {
        const QList<QJsonObject> items = PgShot::activity();
        QCOMPARE(items.size(), 5);
        QCOMPARE(items.at(0).value(QStringLiteral("id")).toString(), QStringLiteral("sample-act-1"));
        // The first item lies 25 minutes ahead, so 1500 is subtracted; the fourth is 20 hours old,
        // so 72000 is added.
        QVERIFY(std::abs(offset(items.at(0).value(QStringLiteral("at"))) - 25 * 60) <= 2);
        QVERIFY(std::abs(offset(items.at(3).value(QStringLiteral("at"))) + 20 * 3600) <= 2);
        QCOMPARE(items.at(4).value(QStringLiteral("kind")).toString(), QStringLiteral("note"));
        QCOMPARE(items.at(2).value(QStringLiteral("unread")).toBool(), false);
        QCOMPARE(items.at(2).value(QStringLiteral("focus")).toBool(), true);
        QCOMPARE(items.at(0).value(QStringLiteral("meetingId")).toString(), PgShot::kMeeting);
        QCOMPARE(items.at(1).value(QStringLiteral("meetingId")).toString(), QString()); // unnamed fields are empty
    }

    void pagesAgreeWithEachOther()
    {
        const QList<QJsonObject> activity = PgShot::activity();
        const QList<QJsonObject> tasks = PgShot::tasks();
        const QList<QJsonObject> recordings = PgShot::recordings();
        // A task or recording named in the activity has to exist in its own list, or the entry
        // would lead nowhere. An item without such an id reads as an empty string and is skipped;
        // QVERIFY2 prints the id that was not found.
        for (const QJsonObject &a : activity) {
            const QString task = a.value(QStringLiteral("taskId")).toString();
            if (!task.isEmpty())
                QVERIFY2(!byId(tasks, task).isEmpty(), qPrintable(task));
            const QString rec = a.value(QStringLiteral("recId")).toString();
            if (!rec.isEmpty())
                QVERIFY2(!byId(recordings, rec).isEmpty(), qPrintable(rec));
        }
        const QJsonObject chat = PgShot::chat();
        const QJsonArray conversations = chat.value(QStringLiteral("items")).toArray();
        QCOMPARE(conversations.size(), 5);
        QCOMPARE(conversations.at(4).toObject().value(QStringLiteral("meetingId")).toString(), PgShot::kMeeting);
        QCOMPARE(recordings.at(1).value(QStringLiteral("meetingId")).toString(), PgShot::kMeeting);

        // The same person has the same name on every page.
        const QString daniel = PgShot::person(QStringLiteral("sample-u-2")).value(QStringLiteral("name")).toString();
        // Two empty strings are equal, so without this check the comparisons below would also pass
        // if the name were missing everywhere.
        QVERIFY(!daniel.isEmpty());
        QCOMPARE(conversations.at(1).toObject().value(QStringLiteral("title")).toString(), daniel);
        QCOMPARE(byId(tasks, QStringLiteral("sample-task-3")).value(QStringLiteral("ownerName")).toString(), daniel);
        const QJsonArray contacts = PgShot::contacts().value(QStringLiteral("contacts")).toArray();
        QCOMPARE(contacts.at(1).toObject().value(QStringLiteral("name")).toString(), daniel);
        const QString tom = PgShot::person(QStringLiteral("sample-u-4")).value(QStringLiteral("name")).toString();
        QCOMPARE(recordings.at(1).value(QStringLiteral("creatorName")).toString(), tom);
        QCOMPARE(chat.value(QStringLiteral("msgs"))
                     .toArray()
                     .at(3)
                     .toObject()
                     .value(QStringLiteral("authorName"))
                     .toString(),
                 tom);
        // A set drops duplicates, so five ids that give five entries prove five different names.
        QSet<QString> names;
        for (const char *id : {"sample-user", "sample-u-2", "sample-u-3", "sample-u-4", "sample-u-5"})
            names.insert(PgShot::person(QLatin1String(id)).value(QStringLiteral("name")).toString());
        QCOMPARE(names.size(), 5);
    }

    void chatMessages()
    {
        const QJsonArray msgs = PgShot::chat().value(QStringLiteral("msgs")).toArray();
        QCOMPARE(msgs.size(), 5);
        QCOMPARE(msgs.last().toObject().value(QStringLiteral("text")).toString(), QStringLiteral("See you there."));
        QCOMPARE(msgs.at(2).toObject().value(QStringLiteral("authorId")).toString(), PgShot::kUser);
        for (const QJsonValue &m : msgs) {
            const QJsonObject o = m.toObject();
            const QDateTime at = *PgDate::parseIso(o.value(QStringLiteral("at")).toString());
            // The expected ticks are worked out from the message's own "at", so the two fields
            // can't drift apart. They are stored as text, hence the conversion of the number.
            QCOMPARE(o.value(QStringLiteral("ticks")).toString(), QString::number(PgDate::ticks(at)));
        }
        // The oldest position in the array comes first: 52 * 60 = 3120 seconds ago.
        QVERIFY(std::abs(offset(msgs.first().toObject().value(QStringLiteral("at"))) + 52 * 60) <= 2);
    }

    void tasksAndBoards()
    {
        const QList<QJsonObject> tasks = PgShot::tasks();
        QCOMPARE(tasks.size(), 5);
        QCOMPARE(byId(tasks, QStringLiteral("sample-task-1")).value(QStringLiteral("due")).toString(), PgShot::day(-1));
        const QJsonObject done = byId(tasks, QStringLiteral("sample-task-5"));
        // A task without a due date reads as an empty string. This one was completed 86400
        // seconds, one day, before the call.
        QCOMPARE(done.value(QStringLiteral("due")).toString(), QString());
        QVERIFY(std::abs(offset(done.value(QStringLiteral("completedAt"))) + 86400) <= 2);
        QCOMPARE(byId(tasks, QStringLiteral("sample-task-3")).value(QStringLiteral("assignees")).toArray().size(), 2);
        QCOMPARE(PgShot::taskPeople().size(), 3);

        const QList<QJsonObject> boards = PgShot::whiteboards();
        QCOMPARE(boards.size(), 4);
        for (const QJsonObject &b : boards) {
            // Both offsets are measured from now, so now cancels out and leaves the 86400 seconds
            // between creation and update. The two clock reads may fall in different seconds,
            // hence the tolerance of one.
            const qint64 gap =
                offset(b.value(QStringLiteral("updatedAt"))) - offset(b.value(QStringLiteral("createdAt")));
            QVERIFY(std::abs(gap - 86400) <= 1);
        }
        QCOMPARE(boards.at(2).value(QStringLiteral("ownerId")).toString(), QStringLiteral("sample-u-3"));
    }

    void scheduler()
    {
        const QJsonObject s = PgShot::scheduler();
        const QJsonArray days =
            s.value(QStringLiteral("schedules")).toArray().at(0).toObject().value(QStringLiteral("days")).toArray();
        // The array has seven entries, themselves lists of ranges. A day without ranges keeps an
        // empty list, as the last one does, so the positions of the other days hold.
        QCOMPARE(days.size(), 7);
        QCOMPARE(days.at(4).toArray().at(0).toObject().value(QStringLiteral("to")).toInt(), 780);
        QVERIFY(days.at(6).toArray().isEmpty());
        const QJsonObject page = s.value(QStringLiteral("pages")).toArray().at(0).toObject();
        QCOMPARE(page.value(QStringLiteral("bookingUrl")).toString(),
                 QStringLiteral("https://tandro.app/book/maya-lindqvist/parent-meeting"));
        const QJsonObject booking = s.value(QStringLiteral("bookings")).toArray().at(1).toObject();
        // The same subtraction as for the boards: the booking lasts 45 * 60 = 2700 seconds,
        // whenever the test runs.
        const qint64 length =
            offset(booking.value(QStringLiteral("endsAt"))) - offset(booking.value(QStringLiteral("startsAt")));
        QVERIFY(std::abs(length - 45 * 60) <= 1);
        // The name is lower-cased and its outer blanks leave no hyphen. The accented letter, the
        // inner space and the apostrophe each become a hyphen, so "María" turns into "mar-a" and
        // not "maria", and "O'Neil" into "o-neil".
        QCOMPARE(PgShot::bookingUrl(QStringLiteral("  Ana-María O'Neil "), QStringLiteral("x")),
                 QStringLiteral("https://tandro.app/book/ana-mar-a-o-neil/x"));
    }
};

TANDRO_TEST_MAIN_CORE(TestPgShot)
#include "tst_pg_shot.moc"
