#include "CaptionsController.h"
#include "CcWords.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The captions controller's side of the caption packets, against a bridge that records what is
// sent: which packets become lines, which are dropped, and this user's own lines.

namespace {

class FakeBridge : public QObject, public MeetingBridge
{
public:
    tandro::room::RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override
    {
        MeetingJoin j;
        j.displayName = QStringLiteral("Ada");
        return j;
    }
    bool isE2EE() const override { return e2ee; }
    void onData(DataHandler handler) override { handlers.push_back(std::move(handler)); }
    void send(const QString &topic, const QByteArray &payload, bool reliable) override
    {
        sent.append({topic, payload});
        QVERIFY(reliable);
    }
    bool sendSealed(const QByteArray &payload) override
    {
        if (canSeal)
            sealed.append(payload);
        return canSeal;
    }
    QObject *bridgeObject() override { return this; }

    void deliver(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender)
    {
        for (const auto &h : handlers)
            h(topic, payload, sender);
    }

    bool e2ee = true;
    bool canSeal = false;
    QList<QByteArray> sealed;
    std::vector<DataHandler> handlers;
    QList<std::pair<QString, QByteArray>> sent;
};

} // namespace

class TstCaptionsController : public QObject
{
    Q_OBJECT

private slots:
    void packets_data()
    {
        QTest::addColumn<bool>("e2ee");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("shown"); // "name|text", empty for nothing
        const QString long601 = QString(601, u'a');
        QTest::newRow("device line, sealed meeting") << true << "" << QByteArray(R"({"type":"cc","text":" hello "})")
                                                     << "bob" << "bob|hello";
        QTest::newRow("type from the topic") << true << "cc" << QByteArray(R"({"text":"hi there"})") << "bob"
                                             << "bob|hi there";
        QTest::newRow("type other than captions") << true << "cc" << QByteArray(R"({"type":"chat","text":"x"})")
                                                  << "bob" << "";
        QTest::newRow("ordinary meeting drops device lines")
            << false << "cc" << QByteArray(R"({"type":"cc","text":"hello","src":"device"})") << "bob" << "";
        QTest::newRow("not JSON") << true << "cc" << QByteArray("{\"type\":\"cc\",") << "bob" << "";
        QTest::newRow("not an object") << true << "cc" << QByteArray(R"(["cc","hello"])") << "bob" << "";
        QTest::newRow("text of another type") << true << "cc" << QByteArray(R"({"type":"cc","text":42})") << "bob"
                                              << "";
        QTest::newRow("only punctuation") << true << "cc" << QByteArray(R"({"type":"cc","text":" ¿...! "})") << "bob"
                                          << "";
        QTest::newRow("without a sender and not the service")
            << true << "cc" << QByteArray(R"({"type":"cc","text":"hello"})") << "" << "";
        QTest::newRow("service line about someone not in the room")
            << true << "cc" << QByteArray(R"({"type":"cc","text":"hello","src":"server","by":"zed"})") << "" << "";
        QTest::newRow("service line claiming to be this user's key")
            << true << "cc" << QByteArray(R"({"type":"cc","text":"hello","src":"server","by":"__self__"})") << ""
            << "";
        QTest::newRow("interim lines are never shown")
            << true << "cc_i" << QByteArray(R"({"type":"cc_i","text":"hello"})") << "bob" << "";
        QTest::newRow("oversized text is cut")
            << true << "cc" << QJsonDocument(QJsonObject{{"type", "cc"}, {"text", long601}}).toJson() << "bob"
            << "bob|" + long601.left(600);
    }
    void packets()
    {
        QFETCH(bool, e2ee);
        QFETCH(QString, topic);
        QFETCH(QByteArray, payload);
        QFETCH(QString, sender);
        QFETCH(QString, shown);
        FakeBridge bridge;
        bridge.e2ee = e2ee;
        CaptionsController captions(&bridge);
        bridge.deliver(topic, payload, sender.isEmpty() ? std::nullopt : std::optional<QString>(sender));
        QVERIFY(captions.lines().isEmpty()); // outside the room nothing is taken
        captions.setInRoom(true);
        bridge.deliver(topic, payload, sender.isEmpty() ? std::nullopt : std::optional<QString>(sender));
        QStringList got;
        for (const CcLine &l : captions.lines())
            got << l.name + u'|' + l.text;
        QCOMPARE(got, shown.isEmpty() ? QStringList{} : QStringList{shown});
    }

    void serviceFromAParticipantIsIgnored()
    {
        FakeBridge bridge;
        CaptionsController captions(&bridge);
        captions.setInRoom(true);
        bridge.deliver(QStringLiteral("cc_srv"), R"({"type":"cc_srv","on":true})", QStringLiteral("bob"));
        QVERIFY(!captions.serviceHeard());
        bridge.deliver(QStringLiteral("cc_srv"), R"({"type":"cc_srv","on":"yes"})", std::nullopt);
        QVERIFY(captions.serviceHeard());
    }

    void sixLinesKept()
    {
        FakeBridge bridge;
        CaptionsController captions(&bridge);
        captions.setInRoom(true);
        for (int i = 1; i <= 7; ++i)
            bridge.deliver(QString(), QJsonDocument(QJsonObject{{"type", "cc"}, {"text", QString("line %1").arg(i)}}).toJson(),
                           QStringLiteral("bob"));
        QCOMPARE(captions.lines().size(), 6);
        QCOMPARE(captions.lines().first().text, QStringLiteral("line 2"));
        QCOMPARE(captions.lines().last().id, 7u);
        captions.setInRoom(false);
        QVERIFY(captions.lines().isEmpty());
    }

    void ownLines()
    {
        FakeBridge bridge;
        bridge.e2ee = false;
        CaptionsController captions(&bridge);
        captions.setClock([] { return 12.5; });
        captions.setInRoom(true);
        captions.addOwnLine(QStringLiteral("  good morning "), QStringLiteral("en"));
        QCOMPARE(captions.lines().size(), 1);
        QCOMPARE(captions.lines().first().name, QStringLiteral("Ada"));
        QCOMPARE(bridge.sent.size(), 1);
        QCOMPARE(bridge.sent.first().first, QStringLiteral("cc"));
        const QJsonObject o = QJsonDocument::fromJson(bridge.sent.first().second).object();
        QCOMPARE(o.value("text").toString(), QStringLiteral("good morning"));
        QCOMPARE(o.value("src").toString(), QStringLiteral("device"));
        QCOMPARE(o.value("id").toString(), QStringLiteral("d12500-1"));
        // A sealed meeting sends the line only sealed, and not at all when it cannot seal.
        bridge.e2ee = true;
        captions.addOwnLine(QStringLiteral("second"), QStringLiteral("en"));
        QCOMPARE(captions.lines().size(), 2);
        QCOMPARE(bridge.sent.size(), 1);
        QVERIFY(bridge.sealed.isEmpty());
        bridge.canSeal = true;
        captions.addOwnLine(QStringLiteral("third"), QStringLiteral("de"));
        QCOMPARE(bridge.sent.size(), 1);
        QCOMPARE(bridge.sealed.size(), 1);
        const QJsonObject s = QJsonDocument::fromJson(bridge.sealed.first()).object();
        QCOMPARE(s, (QJsonObject{{"type", "cc"}, {"text", "third"}, {"lang", "de"}}));
    }

    void words_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case, space and marks") << "¡Hola, Señor!" << "hola señor" << true;
        QTest::newRow("Urdu full stop and Arabic comma") << "سبق۔ ،" << "سبق" << true;
        QTest::newRow("contained, 11 units") << "hello world again" << "worldagai" << false;
        QTest::newRow("contained, 12 units") << "hello world again and more" << "worldagainan" << true;
        QTest::newRow("empty") << "..." << "..." << false;
    }
    void words()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(CcWords::same(CcWords::words(a), CcWords::words(b)), same);
    }

    void cleanCutsAtCharacters()
    {
        QCOMPARE(CcWords::clean(QString(600, u'x')).size(), 600);
        // An emoji of two UTF-16 units straddling the limit is left out whole.
        const QString straddling = QString(599, u'x') + QString::fromUcs4(U"\U0001F600");
        QCOMPARE(CcWords::clean(straddling), QString(599, u'x'));
    }
};

TANDRO_TEST_MAIN_CORE(TstCaptionsController)
#include "tst_captions_controller.moc"
