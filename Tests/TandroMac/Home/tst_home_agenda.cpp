#include "AppState.h"
#include "HomeWorld.h"
#include "IdsOf.h"
#include "ShAgendaList.h"
#include "ShDates.h"
#include "ShHomeModel.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

// Local time two hours ahead of UTC all year, set before anything reads the zone.
const bool g_zone = [] {
    // The sign in Etc zone names is reversed: GMT-2 lies two hours east of Greenwich, so local
    // midnight is 22:00 UTC of the day before.
    qputenv("TZ", "Etc/GMT-2");
    return true;
}();

const QString kGet = QStringLiteral("GET");
// Faults and request counts are keyed by the full path, so the /v1 that belongs to the API base
// has to be included here.
const QString kAgenda = QStringLiteral("/v1/meetings/agenda");
const QString kMine = QStringLiteral("/v1/meetings/mine");

QByteArray json(const QJsonValue &v)
{
    // A value that is neither array nor object comes out as an empty object, since toObject()
    // gives one for other types.
    return v.isArray() ? QJsonDocument(v.toArray()).toJson() : QJsonDocument(v.toObject()).toJson();
}

QJsonObject meeting(const char *id, const char *start, const char *topic = "")
{
    // Empty texts stay in the object as present but empty keys, which is what the cases for an
    // empty ID or start need.
    return {{QStringLiteral("meetingId"), QString::fromLatin1(id)},
            {QStringLiteral("start"), QString::fromLatin1(start)},
            {QStringLiteral("topic"), QString::fromLatin1(topic)}};
}

// The meeting IDs a list model shows, by its meetingId role.
QStringList shownIds(const QAbstractItemModel *model)
{
    QStringList out;
    // key() gives 0, the display role, when no role has this name, so a renamed role shows up as
    // wrong IDs and not as a crash.
    const int role = model->roleNames().key("meetingId");
    for (int i = 0; i < model->rowCount(); ++i)
        out.append(model->index(i, 0).data(role).toString());
    return out;
}

QStringList ids(const QList<ShAgendaItem> &items)
{
    return idsOf(items, &ShAgendaItem::meetingId);
}

} // namespace

// The home agenda over the stand-in service: every answer shape, the 404 fallback, the 15-day
// window, and answers that arrive after a newer load or a sign-out.
class TestHomeAgenda : public QObject
{
    Q_OBJECT

    HomeService m_service;
    // The answer from the one sign-in in initTestCase(), handed to each new model in init().
    QJsonObject m_me;
    HomeWorld m_world;
    // Declared after m_world so that it is destroyed first: the model was given a reference to
    // that world and has it as host.
    std::unique_ptr<ShHomeModel> m_home;

    // Says that no load is running, not that one succeeded; agendaOk() and agendaError() tell the
    // outcome.
    bool settled() const { return !m_home->agendaLoading(); }

    // Gives an empty query when no agenda request was logged, so a comparison with an expected
    // value fails instead of reading an empty optional.
    QUrlQuery lastAgendaQuery()
    {
        const std::optional<LoggedRequest> r = m_service.service().lastRequest(kGet, kAgenda);
        return r ? QUrlQuery(r->query) : QUrlQuery();
    }

private slots:
    // The service must run before the sign-in. A failed check here makes Qt Test skip the cases,
    // as they all need m_me.
    void initTestCase()
    {
        QVERIFY(g_zone);
        QVERIFY(m_service.start());
        m_me = m_service.signInOwner();
        QVERIFY(!m_me.isEmpty());
    }

    // Faults are cleared before the model signs in, or one left by the previous case could answer
    // this first load. The request log is cleared last, after that load has settled; otherwise the
    // counts in the cases would start at one.
    void init()
    {
        clearHomeSettings();
        m_service.service().clearFaults();
        m_world = HomeWorld(); // Tuesday, April 14 2026, 10:00 local
        m_home = m_world.model();
        m_home->onSignedIn(m_me);
        QVERIFY(m_home->agendaLoading());
        QVERIFY(TestEnv::waitFor([this] { return settled(); }));
        QVERIFY(m_home->agendaOk());
        m_service.service().clearRequests();
    }

    // Drops the model before the next init() assigns a new HomeWorld over the one it refers to.
    void cleanup() { m_home.reset(); }

    // From the local midnight before the selected day to the one 14 days after it, written in UTC.
    void window()
    {
        m_home->refreshAgenda(true);
        QVERIFY(TestEnv::waitFor([this] { return settled(); }));
        const QUrlQuery q = lastAgendaQuery();
        // Today is April 14, so the window runs from April 13 00:00 to April 28 00:00 local. At
        // UTC+2 that is 22:00 UTC on April 12 and April 27, 15 days apart.
        QCOMPARE(q.queryItemValue("from", QUrl::FullyDecoded), QStringLiteral("2026-04-12T22:00:00.000Z"));
        QCOMPARE(q.queryItemValue("to", QUrl::FullyDecoded), QStringLiteral("2026-04-27T22:00:00.000Z"));
        QCOMPARE(q.queryItemValue("scope"), QStringLiteral("mine"));
        QCOMPARE(m_home->agendaFrom(), std::optional<QDateTime>(QDateTime(QDate(2026, 4, 13), QTime(0, 0))));

        // Moving through the loaded days asks for nothing.
        for (const int offset : {1, -1, 13}) {
            // The offsets stand for April 15, April 13 and April 27, the last two being the first
            // and last day of the window. With false, refreshAgenda() loads just when the selected
            // day is not covered, and the count stays at one.
            m_home->setAgendaOffset(offset);
            m_home->refreshAgenda(false);
        }
        QCOMPARE(m_service.count(kGet, kAgenda), 1);
        QVERIFY(!m_home->agendaLoading());

        // Fourteen days ahead lies outside: a new window around it.
        m_home->setAgendaOffset(14);
        // April 28 begins exactly where the loaded window ends, so the end is exclusive. The new
        // window starts one day before it, on April 27 00:00 local, which is 22:00 UTC on April
        // 26.
        m_home->refreshAgenda(false);
        QVERIFY(TestEnv::waitFor([this] { return settled(); }));
        QCOMPARE(m_service.count(kGet, kAgenda), 2);
        QCOMPARE(lastAgendaQuery().queryItemValue("from", QUrl::FullyDecoded),
                 QStringLiteral("2026-04-26T22:00:00.000Z"));

        // Picking a date selects its local day.
        m_home->agendaPick(QDateTime(QDate(2026, 4, 15), QTime(23, 30)));
        // The offset counts calendar days from today, not from the day selected before (14) and
        // not in blocks of 24 hours: 23:30 on April 15 is 37.5 hours ahead and still gives 1.
        QCOMPARE(m_home->agendaOffset(), 1);
    }

    // Each row is an HTTP status and body with the IDs, success flag and error text they must lead
    // to. An empty list is a success without error, while a body with no list in it is a failure.
    void shapes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        const QJsonObject a = meeting("1111111111", "2026-04-14T08:00:00.000Z", "Staff briefing");
        const QJsonObject b = meeting("2222222222", "2026-04-15T07:00:00Z");
        const QStringList both = {"1111111111", "2222222222"};
        const QString failed = ShAgendaList::kFailed;
        QTest::newRow("items") << 200 << json(QJsonObject{{"items", QJsonArray{a, b}}}) << both << true << "";
        QTest::newRow("data") << 200 << json(QJsonObject{{"data", QJsonArray{a}}}) << QStringList{"1111111111"} << true
                              << "";
        QTest::newRow("meetings") << 200 << json(QJsonObject{{"meetings", QJsonArray{b}}}) << QStringList{"2222222222"}
                                  << true << "";
        QTest::newRow("bare list") << 200 << json(QJsonArray{a, b}) << both << true << "";
        // "items" is present but holds text, so the search goes on to "data".
        QTest::newRow("the first key that holds a list")
            << 200 << json(QJsonObject{{"items", "none"}, {"data", QJsonArray{b}}}) << QStringList{"2222222222"} << true
            << "";
        // Four of the five elements drop out one by one: a number, an empty ID, a start that is no
        // time and an empty start. One bad element must not fail the whole answer.
        QTest::newRow("elements that do not read are skipped")
            << 200
            << json(QJsonArray{7, a, meeting("", "2026-04-14T08:00:00Z"), meeting("3333333333", "soon"),
                               meeting("4444444444", "")})
            << QStringList{"1111111111"} << true << "";
        QTest::newRow("empty list") << 200 << json(QJsonObject{{"items", QJsonArray()}}) << QStringList() << true << "";
        QTest::newRow("no list") << 200 << json(QJsonObject{{"items", QJsonObject()}}) << QStringList() << false
                                 << failed;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QStringList() << false << failed;
        // A message given as a list is joined with a comma and a space into one error text.
        QTest::newRow("server error with messages")
            << 500 << QByteArray(R"({"message":["Calendar is busy","try later"]})") << QStringList() << false
            << "Calendar is busy, try later";
        QTest::newRow("server error without text") << 502 << QByteArray() << QStringList() << false << failed;
    }

    void shapes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, items);
        // A loaded meeting first, so that a failure visibly empties the list.
        m_home->setAgendaItems({*ShAgendaList::item(meeting("9999999999", "2026-04-14T09:00:00Z"))});
        // The fault holds the status, the body, the delay in milliseconds and a count. It must be
        // in place before the refresh sends its request.
        m_service.service().injectFault(kGet, kAgenda, {status, body, 0, 1});
        m_home->refreshAgenda(true);
        QVERIFY(TestEnv::waitFor([this] { return settled(); }));
        QCOMPARE(ids(m_home->agendaItems()), items);
        QTEST(m_home->agendaOk(), "ok");
        QTEST(m_home->agendaError(), "error");
        // Status 500 and 502 end in an error here; just a 404 on the agenda leads to the list of
        // own meetings.
        QCOMPARE(m_service.count(kGet, kMine), 0);
    }

    // Without an agenda the list of the user's own meetings stands for the whole time line.
    void fallbackToMine()
    {
        m_service.service().injectFault(kGet, kAgenda, {404, R"({"message":"Cannot GET"})", 0, -1});
        // The element has an empty start, so scheduledAt is read in its place.
        m_service.service().injectFault(
            kGet, kMine,
            {200,
             json(QJsonArray{
                 QJsonObject{{"meetingId", "5555555555"}, {"start", ""}, {"scheduledAt", "2026-04-14T09:00"}}}),
             0, 1});
        m_home->refreshAgenda(true);
        QVERIFY(TestEnv::waitFor([this] { return settled(); }));
        QCOMPARE(m_service.count(kGet, kMine), 1);
        QCOMPARE(ids(m_home->agendaItems()), QStringList{"5555555555"});
        const ShAgendaItem item = m_home->agendaItems().constFirst();
        QCOMPARE(item.iso, QStringLiteral("2026-04-14T09:00"));
        // A time without a zone is taken as UTC: 09:00 here means 11:00 local. The iso field keeps
        // the text as the service sent it.
        QCOMPARE(item.start, QDateTime(QDate(2026, 4, 14), QTime(9, 0), QTimeZone::utc()));
        QVERIFY(m_home->agendaOk());

        // Day 60 is June 13, far outside a 15-day window, yet no second request goes out, because
        // the fallback list is taken to cover all days.
        m_home->setAgendaOffset(60);
        m_home->refreshAgenda(false);
        QCOMPARE(m_service.count(kGet, kAgenda), 1);
        QVERIFY(!m_home->agendaLoading());
    }

    // When both paths answer 404 the load is not ok, but it leaves no error either: the message
    // "gone" is not shown and the page reads like an empty day.
    void fallbackAlsoMissing()
    {
        m_service.service().injectFault(kGet, kAgenda, {404, {}, 0, 1});
        m_service.service().injectFault(kGet, kMine, {404, R"({"message":"gone"})", 0, 1});
        m_home->refreshAgenda(true);
        QVERIFY(TestEnv::waitFor([this] { return settled(); }));
        QVERIFY(!m_home->agendaOk());
        QCOMPARE(m_home->agendaError(), QString());
        QCOMPARE(m_home->agendaEmptyText(), ShAgendaList::kEmpty);
        QVERIFY(!m_home->agendaEmptyIsNote());
    }

    // Only the newest load's answer lands; the older one changes nothing, not even the flag.
    void newerLoadWins()
    {
        m_service.service().injectFault(kGet, kAgenda,
                                        {200, json(QJsonArray{meeting("1111111111", "2026-04-14T08:00:00Z")}), 400, 1});
        m_home->refreshAgenda(true);
        QCOMPARE(m_home->agendaEmptyText(), ShAgendaList::kLoading);
        QVERIFY(m_home->agendaEmptyIsNote());
        // The first request must have reached the service before the second fault is injected, or
        // the quick answer could go to the older load.
        QVERIFY(TestEnv::waitFor([this] { return m_service.count(kGet, kAgenda) == 1; })); // held back 400 ms
        m_service.service().injectFault(kGet, kAgenda,
                                        {200, json(QJsonArray{meeting("2222222222", "2026-04-14T09:00:00Z")}), 0, 1});
        m_home->refreshAgenda(true);
        QVERIFY(TestEnv::waitFor([this] { return settled(); }));
        QCOMPARE(ids(m_home->agendaItems()), QStringList{"2222222222"});
        // Outlasts the 400 ms delay, so the old answer has had time to arrive when the list is
        // checked again.
        QTest::qWait(500);
        QCOMPARE(ids(m_home->agendaItems()), QStringList{"2222222222"});
    }

    // The sign-out comes while the answer is held back for 200 ms. The wait of 400 ms lets it
    // arrive, and it must neither fill the list nor set the ok flag.
    void answerAfterSignOutIsDropped()
    {
        m_service.service().injectFault(kGet, kAgenda,
                                        {200, json(QJsonArray{meeting("1111111111", "2026-04-14T08:00:00Z")}), 200, 1});
        m_home->refreshAgenda(true);
        m_home->onSignedOut();
        QTest::qWait(400);
        QVERIFY(m_home->agendaItems().isEmpty());
        QVERIFY(!m_home->agendaOk());
    }

    void noTokenNoLoad()
    {
        const std::optional<QString> token = AppState::shared().token();
        AppState::shared().setToken(std::nullopt);
        m_home->refreshAgenda(true);
        // The token is put back before the checks: a failed QCOMPARE returns at once and would
        // leave later cases without a token in the shared state.
        AppState::shared().setToken(token);
        QCOMPARE(m_service.count(kGet, kAgenda), 0);
        QVERIFY(!m_home->agendaLoading());
    }

    void item_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<int>("durationMin");
        QTest::addColumn<QString>("meta");
        // Takes the object by value, so base stays unchanged and the calls can be nested to set
        // several keys.
        const auto with = [](QJsonObject o, const char *key, const QJsonValue &v) {
            o.insert(QString::fromLatin1(key), v);
            return o;
        };
        QJsonObject base = meeting("1234567890", "2026-04-14T08:00:00Z");
        base.insert("meetingIdFormatted", "123 456 7890");
        // From 08:00 to 09:30 is 90 minutes, which beats the 30 in durationMin. An end before the
        // start is ignored in the next row, and durationMin gives the length.
        QTest::newRow("end 90 minutes after start wins over durationMin")
            << with(with(base, "end", "2026-04-14T09:30:00Z"), "durationMin", 30) << true << "2026-04-14T08:00:00Z"
            << 90 << "Meeting ID 123 456 7890 · 90 min";
        QTest::newRow("end before start: durationMin")
            << with(with(base, "end", "2026-04-14T07:00:00Z"), "durationMin", 45) << true << "2026-04-14T08:00:00Z"
            << 45 << "Meeting ID 123 456 7890 · 45 min";
        QTest::newRow("no duration") << base << true << "2026-04-14T08:00:00Z" << 0 << "Meeting ID 123 456 7890";
        // A text is not converted to a number: the length becomes 0 and the meta line leaves it
        // out.
        QTest::newRow("durationMin as text")
            << with(base, "durationMin", "30") << true << "2026-04-14T08:00:00Z" << 0 << "Meeting ID 123 456 7890";
        QTest::newRow("scheduledAt when start is empty")
            << with(with(base, "start", ""), "scheduledAt", "2026-04-15T10:00:00.250Z") << true
            << "2026-04-15T10:00:00.250Z" << 0 << "Meeting ID 123 456 7890";
        // For rows that are not kept the last three columns are fillers; item() returns before it
        // reads them.
        QTest::newRow("no meeting ID") << with(base, "meetingId", "") << false << "" << 0 << "";
        // The ID must be a JSON string; a number with the right digits is refused as well.
        QTest::newRow("meeting ID not text") << with(base, "meetingId", 1234567890) << false << "" << 0 << "";
        QTest::newRow("start does not read") << with(base, "start", "tomorrow at ten") << false << "" << 0 << "";
    }

    void item()
    {
        QFETCH(QJsonObject, element);
        QFETCH(bool, kept);
        const std::optional<ShAgendaItem> it = ShAgendaList::item(element);
        QCOMPARE(it.has_value(), kept);
        if (!it)
            return;
        QTEST(it->iso, "iso");
        QTEST(it->durationMin, "durationMin");
        QTEST(it->meta, "meta");
    }

    // The starts are 14:00, 09:00, 09:00 and 00:30 on the next day in local time. Each item is
    // dereferenced without a check, so the meetings given here must be ones that
    // ShAgendaList::item() accepts.
    void dayAndHead()
    {
        // Two meetings at the same start keep the service's order; another day is left out.
        m_home->setAgendaItems({*ShAgendaList::item(meeting("3333333333", "2026-04-14T12:00:00Z")),
                                *ShAgendaList::item(meeting("1111111111", "2026-04-14T07:00:00Z")),
                                *ShAgendaList::item(meeting("2222222222", "2026-04-14T07:00:00Z")),
                                *ShAgendaList::item(meeting("4444444444", "2026-04-14T22:30:00Z"))});
        QCOMPARE(ids(m_home->agendaDay()), (QStringList{"1111111111", "2222222222", "3333333333"}));
        QCOMPARE(shownIds(m_home->agendaDayModel()), ids(m_home->agendaDay()));
        QCOMPARE(shownIds(m_home->agendaItemsModel()), ids(m_home->agendaItems()));
        QCOMPARE(m_home->agendaHead(), QStringLiteral("Today, Apr 14"));
        // Created after the first day is shown, so it catches only what the change of day does:
        // the model must swap its rows without a reset.
        QSignalSpy reset(m_home->agendaDayModel(), &QAbstractItemModel::modelReset);
        m_home->setAgendaOffset(1);
        QCOMPARE(ids(m_home->agendaDay()), QStringList{"4444444444"}); // 00:30 local on the 15th
        QCOMPARE(shownIds(m_home->agendaDayModel()), QStringList{"4444444444"});
        QCOMPARE(reset.count(), 0);
        QCOMPARE(m_home->agendaHead(), QStringLiteral("Tomorrow, Apr 15"));
        m_home->setAgendaOffset(-1);
        QCOMPARE(m_home->agendaHead(), QStringLiteral("Yesterday, Apr 13"));
        m_home->setAgendaOffset(2);
        QCOMPARE(m_home->agendaHead(), QStringLiteral("Thu, Apr 16"));
        // The day has no meetings although others are loaded, so the text is the plain empty one
        // and not a note.
        QVERIFY(m_home->agendaDay().isEmpty());
        QCOMPARE(m_home->agendaEmptyText(), ShAgendaList::kEmpty);
        QVERIFY(!m_home->agendaEmptyIsNote());
    }

    // Loading comes before an error, and an error before the empty text. The error is shown just
    // when there are no items; with items kept, a day without meetings reads as empty.
    void emptyTexts_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("noItems");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("note");
        QTest::newRow("loading") << true << "x" << true << ShAgendaList::kLoading << true;
        QTest::newRow("failed") << false << "Offline" << true << "Offline" << true;
        QTest::newRow("failed with items kept") << false << "Offline" << false << ShAgendaList::kEmpty << false;
        QTest::newRow("empty day") << false << "" << true << ShAgendaList::kEmpty << false;
    }

    void emptyTexts()
    {
        QFETCH(bool, loading);
        QFETCH(QString, error);
        QFETCH(bool, noItems);
        QTEST(ShAgendaList::emptyText(loading, error, noItems), "text");
        QTEST(ShAgendaList::emptyIsNote(loading, error, noItems), "note");
    }
};

TANDRO_TEST_MAIN(TestHomeAgenda)
#include "tst_home_agenda.moc"
