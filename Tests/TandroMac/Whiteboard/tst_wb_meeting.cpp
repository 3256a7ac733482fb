#include "IdsOf.h"
#include "ModelRows.h"
#include "TestEnv.h"

#include "AppState.h"
#include "MeetingDataRights.h"
#include "PgWb.h"
#include "PgWbLiveSeq.h"
#include "PgWbBounds.h"
#include "PgWbMeeting.h"
#include "PgWbRender.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(QList<PgWbKey>)

namespace {

// Enough elements that one message of them all is sent in parts.
constexpr int kBulk = 600;

// Seats of one meeting joined by an in-memory data channel; every message arrives on a later
// turn of the event loop, in order, with the sender's identity.
class FakeBridge : public QObject, public MeetingBridge
{
public:
    explicit FakeBridge(QString identity)
        : identity(std::move(identity))
    {
    }
    QString identity;
    QList<FakeBridge *> peers;
    QList<QByteArray> sent;
    bool sealed = false;
    // The room losing what this seat sends, as a closed lagging connection does.
    std::function<bool(const QByteArray &)> lose;
    // The room refusing what this seat sends, as a full send queue does: the sender is told.
    std::function<bool(const QByteArray &)> refuse;

    tandro::room::RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override { return {}; }
    bool isE2EE() const override { return sealed; }
    void onData(DataHandler handler) override { handlers.push_back(std::move(handler)); }
    void onUndelivered(UndeliveredHandler handler) override { undelivered.push_back(std::move(handler)); }
    void send(const QString &topic, const QByteArray &payload, bool) override
    {
        sent.append(payload);
        if (refused(topic, payload) || (lose && lose(payload)))
            return;
        for (FakeBridge *peer : std::as_const(peers))
            peer->deliver(topic, payload, identity);
    }
    bool sendTo(const QString &topic, const QByteArray &payload, const QStringList &to, bool) override
    {
        sent.append(payload);
        if (refused(topic, payload) || (lose && lose(payload)))
            return true;
        for (FakeBridge *peer : std::as_const(peers)) {
            if (to.contains(peer->identity))
                peer->deliver(topic, payload, identity);
        }
        return true;
    }
    // The room's roles: the seat named "host" is a host seat, one named "guest…" a guest, anyone
    // else a signed-in participant; its names are the room's.
    bool admits(const QString &kind, const std::optional<QString> &sender) override
    {
        using Role = MeetingDataRights::Role;
        const Role role = !sender                                      ? Role::Service
                          : *sender == QLatin1String("host")           ? Role::Host
                          : sender->startsWith(QLatin1String("guest")) ? Role::Guest
                                                                       : Role::Member;
        if (MeetingDataRights::allows(kind, role))
            return true;
        refusedKinds.append(kind);
        return false;
    }
    QString nameOf(const QString &identity) const override { return names.value(identity); }
    QStringList refusedKinds;
    QHash<QString, QString> names;
    QObject *bridgeObject() override { return this; }
    void deliver(const QString &topic, const QByteArray &payload, const QString &from)
    {
        QMetaObject::invokeMethod(
            this,
            [this, topic, payload, from] {
                for (const DataHandler &h : std::vector(handlers))
                    h(topic, payload, from);
            },
            Qt::QueuedConnection);
    }

private:
    bool refused(const QString &topic, const QByteArray &payload)
    {
        if (!refuse || !refuse(payload))
            return false;
        QMetaObject::invokeMethod(
            this,
            [this, topic, payload] {
                for (const UndeliveredHandler &h : std::vector(undelivered))
                    h(topic, payload);
            },
            Qt::QueuedConnection);
        return true;
    }
    std::vector<DataHandler> handlers;
    std::vector<UndeliveredHandler> undelivered;
};

struct Seat
{
    explicit Seat(const QString &identity)
        : bridge(identity)
        , live(store)
    {
        live.nowMs = [this] {
            return clock;
        };
    }
    PgWbStore store{AppState::shared()};
    FakeBridge bridge;
    PgWbMeeting live;
    qint64 clock = 1000000;
};

void link(Seat &a, Seat &b)
{
    a.bridge.peers.append(&b.bridge);
    b.bridge.peers.append(&a.bridge);
    a.live.attach(&a.bridge, QStringLiteral("m1"));
    b.live.attach(&b.bridge, QStringLiteral("m1"));
}

// The host shares the class's board; it lives at the viewer.
bool boardReachesViewer(Seat &host, Seat &viewer)
{
    link(host, viewer);
    host.live.shareBoard(PgWbDoc{QStringLiteral("b1"), QStringLiteral("Class"), {}, 0xF2F2F2, 3},
                         QStringLiteral("owner"));
    return TestEnv::waitFor([&] { return viewer.live.active(); });
}

PgWbElement stroke(const QString &id, double x)
{
    PgWbElement e;
    e.id = id;
    e.kind = PgWbKind::pen;
    e.pts = {{x, 0}, {x + 5, 5}};
    return e;
}

QString open(const QString &id, const PgWbDoc &doc, bool edit = true)
{
    return QStringLiteral("{\"t\":\"wb\",\"k\":\"open\",\"id\":\"") + id +
           QStringLiteral("\",\"title\":\"T\",\"host\":\"u\","
                          "\"name\":\"Ada\",\"edit\":") +
           (edit ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(",\"doc\":") + PgWb::toJson(doc) +
           QLatin1Char('}');
}

// The elements' ids in drawing order.
QStringList ids(const PgWbStore &store)
{
    return idsOf(store.wb().elements);
}

int kindCount(const FakeBridge &b, const char *kind)
{
    const QByteArray k = QByteArray("\"k\":\"") + kind + '"';
    return int(std::count_if(b.sent.begin(), b.sent.end(), [&](const QByteArray &m) { return m.contains(k); }));
}

QString opMsg(const QString &id, const QString &op)
{
    return QStringLiteral("{\"t\":\"wb\",\"k\":\"op\",\"id\":\"") + id + QStringLiteral("\",\"op\":") + op +
           QLatin1Char('}');
}

} // namespace

// The live board's messages between seats, with no room: splitting and joining, late joiners,
// rights, and two seats drawing at once.
class TestWbMeeting : public QObject
{
    Q_OBJECT

private slots:
    void splitting()
    {
        PgWbStore store(AppState::shared());
        PgWbMeeting live(store);
        QCOMPARE(live.packets(QString(49152, QLatin1Char('a')), QStringLiteral("b")).size(), 1);
        const QStringList parts = live.packets(QString(49153, QLatin1Char('a')), QStringLiteral("b"));
        QCOMPARE(parts.size(), 3);
        QList<qsizetype> sizes;
        for (const QString &p : parts) {
            const QJsonObject o = QJsonDocument::fromJson(p.toUtf8()).object();
            QCOMPARE(o.value("seq").toInt(), 1);
            QCOMPARE(o.value("of").toInt(), 3);
            sizes << o.value("d").toString().toUtf8().size();
        }
        QCOMPARE(sizes, (QList<qsizetype>{20480, 20480, 8193}));
        // A cut inside a two-byte letter moves back to its first byte.
        const QString text = QString(20479, QLatin1Char('a')) + QString(20000, QChar(0xE9));
        const QStringList cut = live.packets(text, QStringLiteral("b"));
        const QString first = QJsonDocument::fromJson(cut[0].toUtf8()).object().value("d").toString();
        QCOMPARE(first.toUtf8().size(), 20479);
        QCOMPARE(QJsonDocument::fromJson(cut[0].toUtf8()).object().value("seq").toInt(), 2);
    }

    void reassembly_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<bool>("complete");
        QTest::newRow("in order") << QList<int>{0, 1, 2, 3} << true;
        QTest::newRow("reversed with a repeat") << QList<int>{3, 3, 2, 1, 0} << true;
        QTest::newRow("one missing") << QList<int>{0, 2, 3, 3} << false;
    }

    void reassembly()
    {
        QFETCH(QList<int>, order);
        QFETCH(bool, complete);
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        PgWbDoc big;
        big.title = QStringLiteral("Big");
        for (int i = 0; i < 400; ++i)
            big.elements.append(stroke(QString::number(i), i));
        const QStringList parts = host.live.packets(open(QStringLiteral("b1"), big), QStringLiteral("b1"));
        QCOMPARE(parts.size(), 4);
        viewer.live.attach(&viewer.bridge, QStringLiteral("m1"));
        for (int n : order)
            viewer.live.onData(QStringLiteral("host"), parts[n]);
        QCOMPARE(viewer.live.active(), complete);
        if (complete) {
            QCOMPARE(viewer.store.wb().elements.size(), 400);
            QVERIFY(viewer.store.meetingGuest());
        }
    }

    void hostileParts_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("of 401") << "{\"t\":\"wb\",\"k\":\"part\",\"id\":\"\",\"seq\":1,\"of\":401,\"n\":0,\"d\":\"x\"}";
        QTest::newRow("of 0") << "{\"t\":\"wb\",\"k\":\"part\",\"id\":\"\",\"seq\":1,\"of\":0,\"n\":0,\"d\":\"x\"}";
        QTest::newRow("n equal to of")
            << "{\"t\":\"wb\",\"k\":\"part\",\"id\":\"\",\"seq\":1,\"of\":2,\"n\":2,\"d\":\"x\"}";
        QTest::newRow("negative n")
            << "{\"t\":\"wb\",\"k\":\"part\",\"id\":\"\",\"seq\":1,\"of\":2,\"n\":-1,\"d\":\"x\"}";
        QTest::newRow("huge of")
            << "{\"t\":\"wb\",\"k\":\"part\",\"id\":\"\",\"seq\":1,\"of\":1e300,\"n\":0,\"d\":\"x\"}";
    }

    void hostileParts()
    {
        QFETCH(QString, part);
        Seat viewer(QStringLiteral("viewer"));
        viewer.live.attach(&viewer.bridge, QStringLiteral("m1"));
        QVERIFY(viewer.live.onData(QStringLiteral("x"), part));
        QCOMPARE(viewer.live.partsHeld(), qsizetype(0));
    }

    void partBuffersAreBounded()
    {
        Seat viewer(QStringLiteral("viewer"));
        viewer.live.attach(&viewer.bridge, QStringLiteral("m1"));
        for (int seq = 1; seq <= 50; ++seq)
            viewer.live.onData(
                QStringLiteral("x"),
                QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"\",\"seq\":%1,\"of\":400,\"n\":0,\"d\":\"x\"}")
                    .arg(seq));
        QVERIFY(viewer.live.partsHeld() <= 9);
    }

    // A bulk edit on the shared board is one operation: it goes out as one message, in parts
    // when long, arrives whole, and one undo takes it back on every seat.
    void bulkEditIsOneOperation_data()
    {
        QTest::addColumn<QList<PgWbKey>>("keys");
        QTest::addColumn<int>("after");
        QTest::addColumn<double>("shiftX");
        using K = PgWbKey;
        QTest::newRow("duplicate") << QList<K>{K::letterA, K::letterD} << 2 * kBulk << 0.0;
        QTest::newRow("copy and paste") << QList<K>{K::letterA, K::letterC, K::letterV} << 2 * kBulk << 0.0;
        QTest::newRow("cut") << QList<K>{K::letterA, K::letterX} << 0 << 0.0;
        QTest::newRow("move right") << QList<K>{K::letterA, K::arrowRight} << kBulk << 1.0;
    }
    void bulkEditIsOneOperation()
    {
        QFETCH(QList<PgWbKey>, keys);
        QFETCH(int, after);
        QFETCH(double, shiftX);
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        PgWbDoc doc{QStringLiteral("b1"), QStringLiteral("Class"), {}, 0xF2F2F2, 3};
        for (int i = 0; i < kBulk; ++i)
            doc.elements.append(stroke(QStringLiteral("s%1").arg(i), i * 10));
        link(host, viewer);
        host.live.shareBoard(doc, QStringLiteral("owner"));
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == kBulk; }));
        const QList<PgWbElement> before = viewer.store.wb().elements;

        const qsizetype sentBefore = host.bridge.sent.size();
        const qsizetype undoBefore = host.store.history().undoCount();
        for (PgWbKey k : keys)
            QVERIFY(host.store.toolKey(k, k != PgWbKey::arrowRight, false));
        QVERIFY2(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == after; }),
                 qPrintable(QString::number(viewer.store.wb().elements.size())));
        QCOMPARE(host.store.history().undoCount(), undoBefore + 1);
        // One operation: one message, or the parts of one.
        QSet<QByteArray> messages;
        for (qsizetype i = sentBefore; i < host.bridge.sent.size(); ++i) {
            const QByteArray &m = host.bridge.sent[i];
            QVERIFY(m.size() <= PgWbMeeting::kWholeMax);
            const QJsonObject o = QJsonDocument::fromJson(m).object();
            const QString k = o.value(QStringLiteral("k")).toString();
            QVERIFY2(k == QStringLiteral("op") || k == QStringLiteral("part"), qPrintable(k));
            messages.insert(k == QStringLiteral("part") ? QByteArray::number(o.value(QStringLiteral("seq")).toInt())
                                                        : m);
        }
        QCOMPARE(messages.size(), 1);
        const double movedTo = before.first().pts.first().x + shiftX;
        if (after > 0)
            QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.first().pts.first().x == movedTo; }));

        host.store.undo();
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == kBulk; }));
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements == before; }));
    }

    // A share sends the board once: a viewer whose first news is the board itself does not ask for
    // a second copy that every later edit would wait behind. A seat that first hears anything else
    // asks, once.
    void shareSendsTheBoardOnce_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<bool>("linkedAfterShare");
        QTest::addColumn<int>("asks");
        QTest::addColumn<int>("boards");
        QTest::newRow("a small board") << 1 << false << 0 << 1;
        QTest::newRow("a board in parts") << 5000 << false << 0 << 1;
        QTest::newRow("a seat that hears a heartbeat first") << 1 << true << 1 << 2;
    }
    void shareSendsTheBoardOnce()
    {
        QFETCH(int, elements);
        QFETCH(bool, linkedAfterShare);
        QFETCH(int, asks);
        QFETCH(int, boards);
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        PgWbDoc doc{QStringLiteral("b1"), QStringLiteral("Class"), {}, 0xF2F2F2, 3};
        for (int i = 0; i < elements; ++i)
            doc.elements.append(stroke(QStringLiteral("s%1").arg(i), i));
        if (linkedAfterShare)
            host.live.attach(&host.bridge, QStringLiteral("m1"));
        else
            link(host, viewer);
        host.live.shareBoard(doc, QStringLiteral("owner"));
        if (linkedAfterShare) {
            link(host, viewer);
            for (int i = 0; i < 3; ++i)
                host.live.onTick();
        }
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == elements; }));
        // Every message still on its way is a posted event: all of them are delivered, and what
        // they answer, before the count.
        for (int i = 0; i < 8; ++i)
            QCoreApplication::sendPostedEvents();
        // Whole boards, and long messages by their parts' number.
        QSet<int> inParts;
        for (const QByteArray &m : std::as_const(host.bridge.sent)) {
            const QJsonObject o = QJsonDocument::fromJson(m).object();
            if (o.value(QStringLiteral("k")).toString() == QStringLiteral("part"))
                inParts.insert(o.value(QStringLiteral("seq")).toInt());
        }
        QCOMPARE(kindCount(viewer.bridge, "sync?"), asks);
        QCOMPARE(kindCount(host.bridge, "open") + int(inParts.size()), boards);
        QCOMPARE(viewer.store.wb().elements, host.store.wb().elements);
    }

    // A seat that joins late asks once and gets the host's board; both then draw at once and
    // end with the same board.
    // Only the host shares a board: another participant's or a guest's "open", whole or in
    // parts, names nobody and ends nothing, and the name shown is the room's for the host.
    void onlyTheHostOpensABoard_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("inParts");
        QTest::newRow("a guest") << QStringLiteral("guest-eve") << false;
        QTest::newRow("a guest, in parts") << QStringLiteral("guest-eve") << true;
        QTest::newRow("a signed-in participant") << QStringLiteral("viewer2") << false;
        QTest::newRow("the service") << QString() << false;
    }
    void onlyTheHostOpensABoard()
    {
        QFETCH(QString, sender);
        QFETCH(bool, inParts);
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        viewer.bridge.names.insert(QStringLiteral("host"), QStringLiteral("Daniel Okafor"));
        viewer.bridge.names.insert(QStringLiteral("guest-eve"), QStringLiteral("Eve (Guest)"));
        QVERIFY(boardReachesViewer(host, viewer));
        QCOMPARE(viewer.live.statusText(), QStringLiteral("Shared by Daniel Okafor"));
        QCOMPARE(viewer.live.boardTitle(), QStringLiteral("Class"));

        PgWbDoc forged{QStringLiteral("b9"), QStringLiteral("Homework - due tomorrow"), {}, 0xF2F2F2, 1};
        for (int i = 0; i < kBulk; ++i)
            forged.elements.append(stroke(QStringLiteral("f%1").arg(i), i));
        QString text = open(QStringLiteral("b9"), forged, false);
        text.replace(QStringLiteral("\"name\":\"Ada\""), QStringLiteral("\"name\":\"Daniel Okafor\""));
        const QStringList texts = inParts ? host.live.packets(text, QStringLiteral("b9"), 4096) : QStringList{text};
        QVERIFY(texts.size() > (inParts ? 1 : 0));
        for (const QString &t : texts) {
            viewer.live.onData(sender, t);
            host.live.onData(sender, t);
        }
        QCoreApplication::processEvents();
        QCOMPARE(viewer.live.boardId(), QStringLiteral("b1"));
        QCOMPARE(viewer.live.boardTitle(), QStringLiteral("Class"));
        QCOMPARE(viewer.live.statusText(), QStringLiteral("Shared by Daniel Okafor"));
        QVERIFY(host.live.active() && host.live.iAmHost());
        QCOMPARE(host.live.boardId(), QStringLiteral("b1"));
        QCOMPARE(kindCount(host.bridge, "close"), 0);
        QVERIFY(viewer.bridge.refusedKinds.contains(QStringLiteral("wb:open")));
        // The host's own next board still reaches the viewer.
        host.live.shareBoard(PgWbDoc{QStringLiteral("b2"), QStringLiteral("Next"), {}, 0xF2F2F2, 1},
                             QStringLiteral("owner"));
        QVERIFY(TestEnv::waitFor([&] { return viewer.live.boardId() == QStringLiteral("b2"); }));
    }

    // A participant's hostile bulk, through the live board's receive path on the viewer and on
    // the sharer: far more elements than one sender may add, coordinates at the ends of the
    // doubles, a text of a million characters, a stroke of 400,000 points, and operations faster
    // than a person makes them. Both seats keep within the bounds, agree, still take the
    // sharer's edits, and a frame of the board draws only what the view shows.
    void hostileBulkIsBoundedWhereItArrives()
    {
        using namespace PgWbBounds;
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        QVERIFY(boardReachesViewer(host, viewer));
        const auto both = [&](const QString &from, const QString &text) {
            viewer.live.onData(from, text);
            host.live.onData(from, text);
        };
        const QString eve = QStringLiteral("guest-eve");
        // The app never writes such numbers; a hostile sender writes its own JSON.
        const double far = 123456789;
        const auto atTheEnds = [](QString text) {
            return text.replace(QStringLiteral("123456789"), QStringLiteral("1e308"));
        };
        for (int batch = 0; batch < 3; ++batch) {
            QList<PgWbElement> els;
            for (int i = 0; i < 10000; ++i) {
                PgWbElement e;
                e.id = QStringLiteral("e%1-%2").arg(batch).arg(i);
                e.kind = i % 2 ? PgWbKind::rect : PgWbKind::text;
                e.x = e.y = i % 2 ? far : -far;
                e.w = e.h = i % 2 ? far : 0;
                e.text = QStringLiteral("Sign in again");
                els.append(e);
            }
            both(eve, atTheEnds(opMsg(QStringLiteral("b1"), PgWbOp::encode(PgWbOp::Add{els}))));
        }
        PgWbElement text;
        text.id = QStringLiteral("long");
        text.kind = PgWbKind::text;
        text.text = QString(1000000, u'w');
        PgWbElement pen = stroke(QStringLiteral("pen"), 0);
        pen.pts.clear();
        for (int i = 0; i < 400000; ++i)
            pen.pts.append({i % 2 ? far : -far, double(i)});
        both(QStringLiteral("guest-bob"),
             atTheEnds(opMsg(QStringLiteral("b1"), PgWbOp::encode(PgWbOp::Add{{text, pen}}))));

        for (Seat *seat : {&host, &viewer}) {
            const QList<PgWbElement> &els = seat->store.wb().elements;
            QCOMPARE(els.size(), kMaxAddedBySender + 2);
            for (const PgWbElement &e : els) {
                QVERIFY(e.text.size() <= kMaxText);
                QVERIFY(e.pts.size() <= kMaxPoints);
                for (double v : {e.x, e.y, e.w, e.h})
                    QVERIFY(std::abs(v) <= kMaxCoord);
                for (const PgWbPt &p : e.pts)
                    QVERIFY(std::abs(p.x) <= kMaxCoord && std::abs(p.y) <= kMaxCoord);
            }
        }
        QCOMPARE(ids(viewer.store), ids(host.store));

        // One sender's operations past its pace are dropped until its allowance grows again.
        const QString bo = QStringLiteral("guest-bo");
        const auto tiny = [&](int n) {
            return opMsg(QStringLiteral("b1"),
                         PgWbOp::encode(PgWbOp::Add{{stroke(QStringLiteral("t%1").arg(n), 10 + n % 50)}}));
        };
        const qsizetype start = viewer.store.wb().elements.size();
        for (int n = 0; n < 300; ++n)
            viewer.live.onData(bo, tiny(n));
        QCOMPARE(viewer.store.wb().elements.size(), start + qsizetype(kOpsBurst));
        viewer.clock += 1000;
        for (int n = 300; n < 400; ++n)
            viewer.live.onData(bo, tiny(n));
        QCOMPARE(viewer.store.wb().elements.size(), start + qsizetype(kOpsBurst + kOpsPerSecond));

        // The sharer's own edits still reach the viewer.
        host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("teacher"), 5)}});
        QVERIFY(TestEnv::waitFor([&] { return ids(viewer.store).contains(QStringLiteral("teacher")); }));

        // A frame of the view near the origin draws the marks there and none of the far ones.
        QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        PgWbRender::Frame f;
        f.doc = &viewer.store.wb();
        f.size = frame.size();
        f.panX = f.panY = -100;
        const int drawn = PgWbRender::paintFrame(painter, f);
        QVERIFY2(drawn <= 2 + int(kOpsBurst + kOpsPerSecond) + 1, qPrintable(QString::number(drawn)));
    }

    void lateJoinerAndTwoSeatsConverge()
    {
        Seat host(QStringLiteral("host")), late(QStringLiteral("late"));
        host.bridge.sealed = late.bridge.sealed = true;
        link(host, late);
        host.store.adopt(PgWbDoc{QStringLiteral("b1"), QStringLiteral("Class"), {}, 0xF2F2F2, 3}, false,
                         QStringLiteral("owner"));
        // The host's share, as a service answer would have made it.
        QVERIFY(!host.live.active());
        host.live.onData(QStringLiteral("late"), QStringLiteral("{\"t\":\"wb\",\"k\":\"sync?\",\"id\":\"\"}"));
        QVERIFY(!host.live.active());

        // The service's answer to share() is already in the store.
        host.live.shareBoard(host.store.wb(), QStringLiteral("owner"));
        QVERIFY(TestEnv::waitFor([&] { return late.live.active(); }));
        QCOMPARE(late.live.statusText(), QStringLiteral("Shared by the host"));
        QVERIFY(late.live.mayEdit());
        // Any first message made the late seat ask; it asks only once.
        const auto syncs = [](const FakeBridge &b) {
            return std::count_if(b.sent.begin(), b.sent.end(),
                                 [](const QByteArray &m) { return m.contains("\"k\":\"sync?\""); });
        };
        QCOMPARE(syncs(late.bridge), 1);

        for (int i = 0; i < 10; ++i) {
            host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("h%1").arg(i), i)}});
            late.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("l%1").arg(i), i + 100)}});
        }
        QVERIFY(TestEnv::waitFor(
            [&] { return host.store.wb().elements.size() == 20 && late.store.wb().elements.size() == 20; }));
        // Deleting one of the other seat's strokes, and the other seat's undo of its last one.
        late.store.localOp(PgWbOp::Delete{{QStringLiteral("h0")}});
        host.store.undo();
        QVERIFY(TestEnv::waitFor(
            [&] { return host.store.wb().elements.size() == 18 && late.store.wb().elements.size() == 18; }));
        auto sorted = [](QList<PgWbElement> els) {
            std::sort(els.begin(), els.end(), [](const PgWbElement &a, const PgWbElement &b) { return a.id < b.id; });
            return els;
        };
        QCOMPARE(sorted(late.store.wb().elements), sorted(host.store.wb().elements));
        // The host's app keeps the others' edits for saving; the guest's never saves.
        QVERIFY(host.store.dirty());
        late.store.saveNow();
        QVERIFY(!late.store.saving());
        QCOMPARE(syncs(late.bridge), 1);

        // Editing turned off: the guest's edits are not sent, and forged ones are dropped.
        host.live.setAllowEdit(false);
        QVERIFY(TestEnv::waitFor([&] { return !late.live.allowEdit(); }));
        QVERIFY(late.store.readOnly());
        late.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("nope"), 1)}});
        host.live.onData(QStringLiteral("late"),
                         opMsg(QStringLiteral("b1"), PgWbOp::encode(PgWbOp::Delete{{QStringLiteral("h1")}})));
        QCoreApplication::processEvents();
        QVERIFY(std::any_of(host.store.wb().elements.begin(), host.store.wb().elements.end(),
                            [](const PgWbElement &e) { return e.id == QStringLiteral("h1"); }));
        QCOMPARE(host.store.wb().elements.size(), 18);
        // Only the host may change the rights or end the board.
        late.live.onData(QStringLiteral("late"),
                         QStringLiteral("{\"t\":\"wb\",\"k\":\"perm\",\"id\":\"b1\",\"edit\":true}"));
        QVERIFY(!late.live.allowEdit());
        late.live.onData(QStringLiteral("someone"), QStringLiteral("{\"t\":\"wb\",\"k\":\"close\",\"id\":\"b1\"}"));
        QVERIFY(late.live.active());

        host.live.stop();
        QVERIFY(TestEnv::waitFor([&] { return !late.live.active(); }));
        QVERIFY(late.store.wb().elements.isEmpty());
    }

    // What a receiver makes of each seat's numbered operations. Steps: "take <sender> <run> <seq>"
    // (answers apply, gap or repeat), "hb <sender> <run> <seq>" (answers missing or complete),
    // "whole <sender> <run> <seq>" and "resume" (answer nothing).
    void gapDetection_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("in order") << QStringList{"take a r1 1", "take a r1 2", "take a r1 3", "hb a r1 3"}
                                  << QStringList{"apply", "apply", "apply", "complete"};
        QTest::newRow("a gap") << QStringList{"take a r1 1", "take a r1 4", "take a r1 5"}
                               << QStringList{"apply", "gap", "apply"};
        QTest::newRow("the last ones lost, told by the heartbeat")
            << QStringList{"take a r1 1", "take a r1 2", "hb a r1 4"} << QStringList{"apply", "apply", "missing"};
        QTest::newRow("a duplicate") << QStringList{"take a r1 1", "take a r1 2", "take a r1 2", "take a r1 1",
                                                    "take a r1 3"}
                                     << QStringList{"apply", "apply", "repeat", "repeat", "apply"};
        QTest::newRow("the sender's app started again")
            << QStringList{"take a r1 1", "take a r1 2", "take a r1 3", "take a r2 1", "take a r2 2", "hb a r2 2"}
            << QStringList{"apply", "apply", "apply", "apply", "apply", "complete"};
        QTest::newRow("started again and its first one lost")
            << QStringList{"take a r1 5", "take a r2 2"} << QStringList{"apply", "gap"};
        QTest::newRow("seats counted apart") << QStringList{"take a r1 1", "take b r9 1", "take a r1 2", "take b r9 3"}
                                             << QStringList{"apply", "apply", "apply", "gap"};
        QTest::newRow("after this seat resumed, counting starts again")
            << QStringList{"take a r1 1", "resume", "take a r1 7", "take a r1 8", "hb a r1 8"}
            << QStringList{"apply", "", "apply", "apply", "complete"};
        QTest::newRow("a whole board covers what came before it")
            << QStringList{"take a r1 1", "whole a r1 10", "take a r1 9", "take a r1 11", "hb a r1 11"}
            << QStringList{"apply", "", "repeat", "apply", "complete"};
        QTest::newRow("an old peer numbers nothing")
            << QStringList{"take a - 0", "take a - 0", "hb a - 0"} << QStringList{"apply", "apply", "complete"};
        QTest::newRow("an old host's board, then a numbered heartbeat")
            << QStringList{"whole a - -1", "hb a r1 3"} << QStringList{"", "missing"};
    }

    void gapDetection()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answers);
        PgWbLiveSeq seq;
        QStringList got;
        for (const QString &step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            const QString run = w.value(2) == QLatin1String("-") ? QString() : w.value(2);
            const qint64 n = w.value(3).toLongLong();
            if (w[0] == QLatin1String("take")) {
                const PgWbLiveSeq::Take t = seq.take(w[1], run, n);
                got << (t == PgWbLiveSeq::Take::Apply ? "apply" : t == PgWbLiveSeq::Take::Gap ? "gap" : "repeat");
            } else if (w[0] == QLatin1String("hb")) {
                got << (seq.missing(w[1], run, n) ? "missing" : "complete");
            } else if (w[0] == QLatin1String("whole")) {
                seq.covered(w[1], run, n);
                got << QString();
            } else {
                seq.forget();
                got << QString();
            }
        }
        QCOMPARE(got, answers);
    }

    // Operations the room lost between two seats: the viewer notices at the next one (or at the
    // host's heartbeat when the last ones went), asks, and ends with the host's board.
    void lostOperationsBringTheWholeBoard_data()
    {
        QTest::addColumn<bool>("moreAfter");
        QTest::newRow("found by the next operation") << true;
        QTest::newRow("found by the heartbeat") << false;
    }

    void lostOperationsBringTheWholeBoard()
    {
        QFETCH(bool, moreAfter);
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        QVERIFY(boardReachesViewer(host, viewer));
        viewer.clock += PgWbMeeting::kAskGapMs;
        const int asked = kindCount(viewer.bridge, "sync?");
        for (int i = 0; i < 5; ++i)
            host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("h%1").arg(i), i)}});
        host.bridge.lose = [](const QByteArray &) {
            return true;
        };
        for (int i = 0; i < 3; ++i)
            host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("lost%1").arg(i), i)}});
        host.bridge.lose = nullptr;
        if (moreAfter)
            host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("after"), 9)}});
        if (!moreAfter) {
            QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == 5; }));
            QCOMPARE(kindCount(viewer.bridge, "sync?"), asked);
            for (int i = 0; i < 3; ++i)
                host.live.onTick();
        }
        QVERIFY(TestEnv::waitFor([&] { return ids(viewer.store) == ids(host.store); }));
        QCOMPARE(viewer.store.wb().elements, host.store.wb().elements);
        QCOMPARE(kindCount(viewer.bridge, "sync?"), asked + 1);
        // Once whole again, the next heartbeat asks for nothing more.
        for (int i = 0; i < 3; ++i)
            host.live.onTick();
        viewer.clock += PgWbMeeting::kAskGapMs;
        viewer.live.onTick();
        QCoreApplication::processEvents();
        QCOMPARE(kindCount(viewer.bridge, "sync?"), asked + 1);
    }

    // A viewer whose own request was lost too asks again on its timer until the board comes.
    void lostRequestIsAskedAgain()
    {
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        QVERIFY(boardReachesViewer(host, viewer));
        viewer.clock += PgWbMeeting::kAskGapMs;
        const int asked = kindCount(viewer.bridge, "sync?");
        viewer.bridge.lose = [](const QByteArray &m) {
            return m.contains("sync?");
        };
        host.bridge.lose = [](const QByteArray &) {
            return true;
        };
        host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("lost"), 1)}});
        host.bridge.lose = nullptr;
        host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("next"), 2)}});
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == 1; }));
        QCOMPARE(kindCount(viewer.bridge, "sync?"), asked + 1);
        viewer.bridge.lose = nullptr;
        // Within the pause between requests the timer waits; after it, it asks again.
        viewer.live.onTick();
        QCOMPARE(kindCount(viewer.bridge, "sync?"), asked + 1);
        viewer.clock += PgWbMeeting::kAskGapMs;
        viewer.live.onTick();
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == 2; }));
        QCOMPARE(ids(viewer.store), ids(host.store));
    }

    // An operation of another viewer that the host missed: the host sends its board to everyone,
    // so that no two seats keep different boards.
    void hostMissingAViewersOperationResendsItsBoard()
    {
        Seat host(QStringLiteral("host")), a(QStringLiteral("a")), b(QStringLiteral("b"));
        link(host, a);
        link(host, b);
        link(a, b);
        host.live.shareBoard(PgWbDoc{QStringLiteral("b1"), QStringLiteral("Class"), {}, 0xF2F2F2, 3},
                             QStringLiteral("owner"));
        QVERIFY(TestEnv::waitFor([&] { return a.live.active() && b.live.active(); }));
        QCoreApplication::processEvents();
        const int opens = kindCount(host.bridge, "open");
        a.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("a0"), 1)}});
        // Only the host loses a's second operation.
        a.bridge.peers.removeAll(&host.bridge);
        a.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("a1"), 2)}});
        a.bridge.peers.append(&host.bridge);
        a.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("a2"), 3)}});
        QVERIFY(TestEnv::waitFor([&] {
            return kindCount(host.bridge, "open") > opens && ids(a.store) == ids(host.store) &&
                   ids(b.store) == ids(host.store);
        }));
        QCOMPARE(ids(host.store), (QStringList{QStringLiteral("a0"), QStringLiteral("a2")}));
    }

    // A board replaced as a whole (a resolved save conflict) goes out in as few messages as the
    // data packets allow, not one an element, and the viewer ends with it.
    void wholeBoardGoesInFewMessages()
    {
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        link(host, viewer);
        PgWbDoc board{QStringLiteral("b1"), QStringLiteral("Class"), {}, 0xF2F2F2, 3};
        for (int i = 0; i < 10000; ++i)
            board.elements.append(stroke(QStringLiteral("e%1").arg(i), i));
        host.live.shareBoard(board, QStringLiteral("owner"));
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == 10000; }));
        QVERIFY(PgWbStoreProbe{host.store}.broadcastBoard());
        host.bridge.sent.clear();
        PgWbStoreProbe{host.store}.wb().elements.removeFirst();
        PgWbStoreProbe{host.store}.wb().elements.append(stroke(QStringLiteral("theirs"), 1));
        PgWbStoreProbe{host.store}.broadcastBoard()();
        PgWbStoreProbe{host.store}.broadcastBoard()();
        QVERIFY(TestEnv::waitFor([&] { return ids(viewer.store) == ids(host.store); }));
        const qsizetype bytes = PgWb::toJson(host.store.wb()).toUtf8().size();
        QVERIFY2(host.bridge.sent.size() <= bytes / PgWbMeeting::kChunk + 2,
                 qPrintable(QStringLiteral("%1 messages for %2 bytes").arg(host.bridge.sent.size()).arg(bytes)));
        for (const QByteArray &m : std::as_const(host.bridge.sent))
            QVERIFY(m.size() <= PgWbMeeting::kWholeMax);
        QCOMPARE(viewer.store.wb().elements, host.store.wb().elements);
    }

    // An edit the room refuses to carry is not lost in silence: the host sends its whole board,
    // which holds it; a viewer is told, and its board comes back to the host's.
    void refusedEditIsNotLostInSilence_data()
    {
        QTest::addColumn<bool>("fromHost");
        QTest::newRow("the host's edit") << true;
        QTest::newRow("a viewer's edit") << false;
    }
    void refusedEditIsNotLostInSilence()
    {
        QFETCH(bool, fromHost);
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        QVERIFY(boardReachesViewer(host, viewer));
        Seat &editor = fromHost ? host : viewer;
        bool once = true;
        editor.bridge.refuse = [&](const QByteArray &m) {
            return m.contains("\"k\":\"op\"") && std::exchange(once, false);
        };
        editor.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("refused"), 1)}});
        if (fromHost) {
            QVERIFY(TestEnv::waitFor([&] { return ids(viewer.store) == QStringList{QStringLiteral("refused")}; }));
            QCOMPARE(viewer.live.note(), QString());
        } else {
            QVERIFY(TestEnv::waitFor([&] { return !viewer.live.note().isEmpty(); }));
            QCOMPARE(viewer.live.takeNote(), QStringLiteral("Your last change to the whiteboard could not be sent."));
            QVERIFY(TestEnv::waitFor([&] { return ids(viewer.store).isEmpty(); }));
            QVERIFY(ids(host.store).isEmpty());
        }
    }

    // A seat whose connection came back asks for the board at once; a host sends it.
    void resumedSeatGetsTheBoard()
    {
        Seat host(QStringLiteral("host")), viewer(QStringLiteral("viewer"));
        QVERIFY(boardReachesViewer(host, viewer));
        host.bridge.lose = [](const QByteArray &) {
            return true;
        };
        host.store.localOp(PgWbOp::Add{{stroke(QStringLiteral("while away"), 1)}});
        host.bridge.lose = nullptr;
        viewer.live.onResumed();
        QVERIFY(TestEnv::waitFor([&] { return viewer.store.wb().elements.size() == 1; }));

        const int opens = kindCount(host.bridge, "open");
        host.live.onResumed();
        QVERIFY(TestEnv::waitFor([&] { return kindCount(host.bridge, "open") == opens + 1; }));
    }

    void silentHostEndsTheBoard()
    {
        Seat viewer(QStringLiteral("viewer"));
        viewer.live.attach(&viewer.bridge, QStringLiteral("m1"));
        viewer.live.onData(QStringLiteral("host"), open(QStringLiteral("b1"), PgWbDoc{}));
        QVERIFY(viewer.live.active());
        viewer.clock += 45000;
        viewer.live.onTick();
        QVERIFY(viewer.live.active());
        viewer.clock += 1;
        viewer.live.onTick();
        QVERIFY(!viewer.live.active());
    }

    void picker()
    {
        Seat seat(QStringLiteral("host"));
        seat.bridge.peers.clear();
        seat.live.attach(&seat.bridge, QStringLiteral("m1"));
        const auto texts = [&](bool waited) {
            QStringList out;
            for (const QVariantMap &row : modelRows(seat.live.pickerRows(waited))) {
                // Only a row can be chosen, so only a row is marked when it cannot.
                const bool off = row.value("kind") == QStringLiteral("row") && !row.value("enabled").toBool();
                out << row.value("kind").toString() + QLatin1Char(':') + row.value("text").toString() +
                           (off ? QStringLiteral(" (off)") : QString());
            }
            return out;
        };
        QCOMPARE(texts(false), (QStringList{"header:Share whiteboard", "row:New whiteboard", "header:Loading\u2026"}));
        QCOMPARE(texts(true).last(), QStringLiteral("header:Couldn't load your whiteboards"));
        PgWbStoreProbe{seat.store}.listLoaded() = true;
        QCOMPARE(texts(false), (QStringList{"header:Share whiteboard", "row:New whiteboard"}));
        for (int i = 0; i < 15; ++i) {
            PgWbMeta m;
            m.id = QStringLiteral("b%1").arg(i);
            m.title = i == 0 ? QString(41, QLatin1Char('x')) : i == 1 ? QString(40, QLatin1Char('y')) : QString();
            m.trashed = i == 2;
            PgWbStoreProbe{seat.store}.wbList().append(m);
        }
        PgWbStoreProbe{seat.store}.wbList()[3].id.clear();
        seat.live.shareBoard(PgWbDoc{QStringLiteral("b0"), QStringLiteral("T"), {}, 0xF2F2F2, 1},
                             QStringLiteral("owner"));
        const QStringList rows = texts(false);
        QCOMPARE(rows.mid(0, 4), (QStringList{"row:Stop sharing whiteboard", "separator:", "header:Share whiteboard",
                                              "row:New whiteboard"}));
        QCOMPARE(rows.size(), 5 + 12);
        QCOMPARE(rows[5], QStringLiteral("row:") + QString(39, QLatin1Char('x')) + QStringLiteral("\u2026 (off)"));
        QCOMPARE(rows[6], QStringLiteral("row:") + QString(40, QLatin1Char('y')));
        QCOMPARE(rows[7], QStringLiteral("row:Untitled whiteboard"));
    }

    void notWhiteboardMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("other packet") << "{\"type\":\"chat\"}";
        QTest::newRow("not json") << "\"wb\" {";
        QTest::newRow("t not wb") << "{\"t\":\"wbx\",\"x\":\"wb\"}";
        QTest::newRow("array") << "[\"wb\"]";
    }

    void notWhiteboardMessages()
    {
        QFETCH(QString, text);
        Seat seat(QStringLiteral("s"));
        QVERIFY(!seat.live.onData(QStringLiteral("x"), text));
    }
};

TANDRO_TEST_MAIN(TestWbMeeting)
#include "tst_wb_meeting.moc"
