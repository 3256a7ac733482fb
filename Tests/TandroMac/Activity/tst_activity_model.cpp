// The Activity Center's feed: its texts, dates and read marks; the list merged from fixture
// replies on a fixed clock; the read set and the bell's count; then collection and opening
// against the stand-in service, an item whose recording was deleted included.
#include "AppState.h"
#include "IdsOf.h"
#include "PgActivityKit.h"
#include "PgActivityModel.h"
#include "PgRecHub.h"
#include "SettingsStore.h"
#include "ShellService.h"
#include "TestEnv.h"
#include "Workspace.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

namespace {

const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

PgEnv reply(const QJsonValue &body, bool ok = true)
{
    PgEnv e;
    e.ok = ok;
    e.status = ok ? 200 : 500;
    e.body = body.isArray() ? QJsonDocument(body.toArray()).toJson() : QJsonDocument(body.toObject()).toJson();
    return e;
}

QString iso(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}

} // namespace

class TestActivityModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SettingsStore::shared().set(QStringLiteral("activity.read"), std::nullopt);
        AppState::shared().setUser(TdxUser{QStringLiteral("u-me"), QStringLiteral("Me"), QStringLiteral("me@x.test"), {}});
    }
    void cleanup() { AppState::shared().setUser(std::nullopt); }

    void ago_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "Just now";
        QTest::newRow("future") << qint64(-500) << "Just now";
        QTest::newRow("60 s") << qint64(60) << "1 minute ago";
        QTest::newRow("an hour") << qint64(3600) << "1 hour ago";
        QTest::newRow("29 days") << qint64(29 * 86400) << "29 days ago";
        QTest::newRow("30 days") << qint64(30 * 86400) << "1 month ago";
        QTest::newRow("364 days") << qint64(364 * 86400) << "12 months ago";
        QTest::newRow("365 days") << qint64(365 * 86400) << "1 year ago";
    }
    void ago()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        QCOMPARE(PgActivityKit::ago(iso(kNow.addSecs(-secondsAgo)), kNow), text);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");
        QTest::newRow("fraction") << "2024-05-01T10:00:00.250Z" << "2024-05-01T10:00:00";
        QTest::newRow("offset") << "2024-05-01T10:00:00+02:00" << "2024-05-01T08:00:00";
        QTest::newRow("bare date") << "2024-05-01" << "2024-05-01T00:00:00";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("words") << "soon" << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const auto d = PgActivityKit::date(text);
        QCOMPARE(d ? d->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString(), utc);
    }

    void days_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("day");
        QTest::newRow("date") << "2024-05-01" << qint64(19844);
        QTest::newRow("date-time") << "2024-05-01T08:00:00Z" << qint64(19844);
        QTest::newRow("blank time") << "2024-05-01 08:00" << qint64(19844);
        QTest::newRow("short") << "2024-5-1" << qint64(-1);
        QTest::newRow("bad separator") << "2024-05-01X" << qint64(-1);
        QTest::newRow("month 13") << "2024-13-01" << qint64(-1);
        QTest::newRow("31 April") << "2024-04-31" << qint64(-1);
    }
    void days()
    {
        QFETCH(QString, text);
        QFETCH(qint64, day);
        QCOMPARE(PgActivityKit::day(text).value_or(-1), day);
    }

    void dueLabels_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("label");
        QTest::newRow("yesterday") << "2024-04-30" << "Yesterday";
        QTest::newRow("in three days") << "2024-05-04" << "Sat";
        QTest::newRow("ten days ago") << "2024-04-21" << "Apr 21";
        QTest::newRow("earlier year") << "2023-12-30" << "Dec 30, 2023";
        QTest::newRow("unreadable") << "someday" << "";
    }
    void dueLabels()
    {
        QFETCH(QString, due);
        QFETCH(QString, label);
        QCOMPARE(PgActivityKit::dueLabel(due, QStringLiteral("2024-05-01")), label);
    }

    void recStates_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("state");
        QTest::newRow("clean") << 0 << "transcribed" << QString::fromUtf8("\u2713 Reviewed \u2014 clean");
        QTest::newRow("case counts") << 0 << "Transcribed" << "Waiting for review";
        QTest::newRow("error") << 0 << "upload_error" << "Recording failed";
        QTest::newRow("two flags") << 2 << "transcribed" << QString::fromUtf8("\u2691 2 flags");
        QTest::newRow("one flag") << 1 << "" << QString::fromUtf8("\u2691 1 flag");
    }
    void recStates()
    {
        QFETCH(int, flags);
        QFETCH(QString, status);
        QFETCH(QString, state);
        QCOMPARE(PgActivityKit::recState(flags, status), state);
    }

    void readMarks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("add");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QString>("result");
        QTest::newRow("no user adds nothing") << "x|y;|z;" << "" << QStringList{"a"} << 500 << "x|y;";
        QTest::newRow("cleaned, once") << "" << "u" << QStringList{"a;b", "a|b"} << 500 << "u|ab;";
        QTest::newRow("a mark moves to the end") << "u|a;v|b;u|c;" << "u" << QStringList{"a"} << 500 << "v|b;u|c;u|a;";
        QTest::newRow("cap drops own oldest") << "u|a;v|b;u|c;" << "u" << QStringList{"d"} << 2 << "v|b;u|c;u|d;";
        QTest::newRow("bad pieces dropped") << "x;|y;x|;x|y|z;" << "w" << QStringList{} << 500 << "x|y|z;";
    }
    void readMarks()
    {
        QFETCH(QString, stored);
        QFETCH(QString, user);
        QFETCH(QStringList, add);
        QFETCH(int, cap);
        QFETCH(QString, result);
        QCOMPARE(PgActivityKit::addRead(stored, user, add, cap), result);
    }

    void readSetCleansTheKey()
    {
        QCOMPARE(PgActivityKit::readSet(QStringLiteral("u1|a;u|b;"), QStringLiteral("u|1")), (QSet<QString>{"a"}));
    }

    // Four replies become one list: caps, skipped rows, the meeting window, due and assigned
    // tasks, a failed source adding nothing, newest first with the collection order for ties.
    void mergesFourSources()
    {
        PgActivityModel model(AppState::shared(), SettingsStore::shared(), PgRecHub::shared(), &Workspace::shared,
                              nullptr);
        QJsonArray recs;
        for (int i = 0; i < 60; ++i)
            recs.append(QJsonObject{{"id", QString("r%1").arg(i)}, {"createdAt", "2024-04-30T09:00:00.000Z"},
                                    {"status", i == 0 ? "failed" : "transcribed"}, {"topic", i == 1 ? "" : "Algebra"}});
        recs.append(QJsonObject{{"createdAt", "2024-04-30T09:00:00.000Z"}});
        QJsonArray notes;
        for (int i = 0; i < 25; ++i)
            notes.append(QJsonObject{{"id", QString("n%1").arg(i)}, {"updatedAt", "2024-04-30T09:00:00.000Z"}});
        const QJsonArray agenda{
            QJsonObject{{"meetingId", "m1"}, {"start", iso(kNow.addSecs(-600))}, {"topic", "Past"}},
            QJsonObject{{"meetingId", "m2"}, {"start", iso(kNow.addSecs(23 * 3600 + 59 * 60))}, {"topic", "Soon"},
                        {"end", iso(kNow.addSecs(23 * 3600 + 59 * 60 + 45 * 60))}, {"meetingIdFormatted", "123 456"}},
            QJsonObject{{"meetingId", "m2"}, {"start", iso(kNow.addSecs(23 * 3600 + 59 * 60))}},
            QJsonObject{{"meetingId", "m3"}, {"start", iso(kNow.addSecs(24 * 3600 + 60))}},
        };
        const QJsonArray tasks{
            QJsonObject{{"id", "t1"}, {"title", "Essay"}, {"due", "2024-04-30"}, {"ownerId", "u-other"},
                        {"ownerName", "Daniel"}, {"createdAt", iso(kNow.addDays(-2))},
                        {"assignees", QJsonArray{QJsonObject{{"id", "u-me"}}}}},
            QJsonObject{{"id", "t2"}, {"title", "Read"}, {"due", "2024-05-01"}, {"ownerId", "u-me"}},
            QJsonObject{{"id", "t3"}, {"due", "2024-05-02"}, {"ownerId", "u-me"}},
            QJsonObject{{"id", "t4"}, {"due", "2024-04-01"}, {"ownerId", "u-me"}, {"status", "done"}},
            QJsonObject{{"id", "t5"}, {"due", "2024-04-01"}, {"ownerId", "u-me"}, {"trashed", true}},
            QJsonObject{{"id", "t6"}, {"due", "2024-04-01"}, {"ownerId", "u-else"}},
        };
        const QList<PgActivityItem> list =
            model.merge(reply(recs), reply(QJsonObject{{"items", notes}}), reply(agenda), reply(QJsonObject{{"tasks", tasks}}), kNow);

        const auto count = [&](const QString &prefix) {
            return std::count_if(list.cbegin(), list.cend(), [&](const auto &i) { return i.id.startsWith(prefix); });
        };
        QCOMPARE(count("rec:"), 50);
        QCOMPARE(count("note:"), 20);
        QCOMPARE(count("mtg:"), 1);
        QVERIFY(idsOf(list).contains("taskover:t1@2024-04-30"));
        QVERIFY(idsOf(list).contains("taskasg:t1"));
        QVERIFY(idsOf(list).contains("taskdue:t2@2024-05-01"));
        QCOMPARE(count("taskdue:t3"), 0);
        QCOMPARE(count("taskover:t4"), 0);
        QCOMPARE(count("taskover:t5"), 0);
        QCOMPARE(count("taskover:t6"), 0);

        const auto find = [&](const QString &id) { return *std::find_if(list.cbegin(), list.cend(), [&](const auto &i) { return i.id == id; }); };
        QCOMPARE(find("rec:r0").title, QStringLiteral("Your cloud recording could not be finished"));
        QVERIFY(find("rec:r1").body.startsWith(QString::fromUtf8("Meeting \u00B7 ")));
        QVERIFY(find("rec:r2").body.startsWith(QString::fromUtf8("Algebra \u00B7 ")));
        QVERIFY(find("taskover:t1@2024-04-30").body.endsWith(QString::fromUtf8(" \u00B7 Due Yesterday")));
        QCOMPARE(find("taskover:t1@2024-04-30").at, QStringLiteral("2024-04-30T00:00:00.000Z"));
        QVERIFY(find("taskover:t1@2024-04-30").focus);
        QVERIFY(!find("taskasg:t1").focus);
        QCOMPARE(find("taskasg:t1").title, QStringLiteral("Daniel assigned you a task"));
        const PgActivityItem meeting = list.at(idsOf(list).indexOf(QRegularExpression("mtg:m2@.*")));
        QVERIFY(meeting.meta.endsWith(QString::fromUtf8(" \u00B7 45 min")));

        // Newest first; ties keep recordings before notes.
        QCOMPARE(list.first().kind, QStringLiteral("meeting"));
        const qsizetype lastRec = idsOf(list).lastIndexOf(QRegularExpression("rec:.*"));
        const qsizetype firstNote = idsOf(list).indexOf(QRegularExpression("note:.*"));
        QVERIFY2(lastRec < firstNote, qPrintable(idsOf(list).join(' ')));

        // A failed source adds nothing; a row without a recording id gives none.
        const QList<PgActivityItem> failed = model.merge(reply(recs, false), PgEnv{}, PgEnv{}, PgEnv{}, kNow);
        QVERIFY(failed.isEmpty());
    }

    void readSetAndBadge()
    {
        PgActivityModel model(AppState::shared(), SettingsStore::shared(), PgRecHub::shared(), &Workspace::shared,
                              nullptr);
        model.setClock([] { return kNow; });
        const QJsonArray agenda{QJsonObject{{"meetingId", "m1"}, {"start", iso(kNow.addSecs(3600))}},
                                QJsonObject{{"meetingId", "m2"}, {"start", iso(kNow.addSecs(7200))}}};
        const QJsonArray notes{QJsonObject{{"id", "old"}, {"updatedAt", iso(kNow.addDays(-31))}},
                               QJsonObject{{"id", "new"}, {"updatedAt", iso(kNow.addDays(-1))}}};
        SettingsStore::shared().set(QStringLiteral("activity.read"), QJsonValue("u-me|note:new;"));
        const QList<PgActivityItem> list = model.merge(PgEnv{}, reply(notes), reply(agenda), PgEnv{}, kNow);
        const auto unread = [&](const QString &id) {
            return std::find_if(list.cbegin(), list.cend(), [&](const auto &i) { return i.id == id; })->unread;
        };
        QVERIFY(!unread("note:old")); // past 30 days
        QVERIFY(!unread("note:new")); // marked
        QVERIFY(unread("mtg:m1@" + iso(kNow.addSecs(3600))));
    }

    // Collected from the demo academy through the service; one source switched off asks nothing.
    void collectsFromTheService()
    {
        ShellService shell;
        QVERIFY(shell.start());
        QVERIFY(!shell.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026")).isEmpty());
        SettingsStore::shared().set(QStringLiteral("notifications.activityNotes"), QJsonValue(false));
        PgActivityModel model(AppState::shared(), SettingsStore::shared(), PgRecHub::shared(), &Workspace::shared,
                              nullptr);
        model.collect();
        model.collect();
        QVERIFY(TestEnv::waitFor([&] { return model.loaded(); }));
        QCOMPARE(shell.count("GET", "/v1/notes"), 0);
        QCOMPARE(shell.count("GET", "/v1/recordings/mine"), 1);
        QCOMPARE(shell.count("GET", "/v1/tasks"), 1);
        QVERIFY(std::any_of(model.items().cbegin(), model.items().cend(), [](const auto &i) { return i.kind == "recording"; }));
        SettingsStore::shared().set(QStringLiteral("notifications.activityNotes"), std::nullopt);

        // Marking everything read clears the bell and is kept for this user.
        model.markAllRead();
        QCOMPARE(model.unreadCount(), 0);
        const QSet<QString> read = PgActivityKit::readSet(
            SettingsStore::shared().stringValue(QStringLiteral("activity.read"), QString()), QStringLiteral("u-teacher1"));
        QCOMPARE(read.size(), model.items().size());
    }

    // A recording deleted after it was listed: opening its row says so and drops the row.
    void deletedItemIsToldAndDropped()
    {
        ShellService shell;
        QVERIFY(shell.start());
        const QString token = shell.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        PgActivityModel model(AppState::shared(), SettingsStore::shared(), PgRecHub::shared(), &Workspace::shared,
                              nullptr);
        model.setTab(1);
        model.collect();
        QVERIFY(TestEnv::waitFor([&] { return model.loaded(); }));
        const auto rec = std::find_if(model.items().cbegin(), model.items().cend(), [](const auto &i) { return i.kind == "recording"; });
        QVERIFY(rec != model.items().cend());
        const PgActivityItem item = *rec;
        const Api::Result gone = QCoro::waitFor(Api::call("DELETE", "/recordings/" + item.recId, std::nullopt, token));
        QVERIFY(gone.has_value());
        model.open(item);
        QVERIFY(TestEnv::waitFor([&] { return !model.notice().isEmpty(); }));
        QCOMPARE(model.notice(), PgActivityModel::kGone);
        QVERIFY(std::none_of(model.shown().cbegin(), model.shown().cend(), [&](const auto &i) { return i.id == item.id; }));
    }
};

TANDRO_QTEST_MAIN(TestActivityModel)
#include "tst_activity_model.moc"
