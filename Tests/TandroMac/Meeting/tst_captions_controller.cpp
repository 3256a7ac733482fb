/*
 * Feeds caption packets and clock times straight into a CaptionsController and checks the state it
 * exposes: lines, wishes, fade, header, visibility and outgoing packets. Each test builds its own
 * bridge first and the controller second, enters the room with setInRoom(true), then delivers
 * packets; packets delivered before entry have no effect. Time-dependent tests install a clock
 * that reads a local variable, so they advance seconds without waiting. SettingsStore and
 * ScShareState are shared objects, so a test that changes them puts them back before it ends. The
 * last tests check the text helpers in CcWords without a controller.
 */
#include "CaptionsController.h"
#include "CcModelStore.h"
#include "CcWords.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The captions controller's side of the caption packets, against a bridge that records what is
// sent: which packets become lines, which are dropped, and this user's own lines.

namespace {

// Stands in for the meeting in both directions: deliver() plays the network towards the
// controller, while sent and sealed collect what the controller hands out. It must outlive the
// controller that holds its address, which is why the tests declare it first.
class FakeBridge : public QObject, public MeetingBridge
{
public:
    // With no room there is no participant list to look senders up in, so the tests expect a
    // sender's identity, such as "bob", to appear as the line's name.
    tandro::room::RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override
    {
        // The only join detail supplied; ownLines expects this name on the user's own line.
        MeetingJoin j;
        j.displayName = QStringLiteral("Ada");
        return j;
    }
    bool isE2EE() const override { return e2ee; }
    void onData(DataHandler handler) override { handlers.push_back(std::move(handler)); }
    void send(const QString &topic, const QByteArray &payload, bool reliable) override
    {
        sent.append({topic, payload});
        // The packet is recorded before this check, so a failure still leaves it in the list.
        // QVERIFY returns from the enclosing function on failure, which works here because send()
        // returns void.
        QVERIFY(reliable);
    }
    // Returns canSeal, so the controller learns whether the payload went out. A refused payload is
    // not recorded, which lets a test tell "not sent" from "sent sealed".
    bool sendSealed(const QByteArray &payload) override
    {
        if (canSeal)
            sealed.append(payload);
        return canSeal;
    }
    QObject *bridgeObject() override { return this; }

    // Calls the handlers directly, so the controller has dealt with the packet by the time this
    // returns and tests can check the result on the next line. A sender of nullopt stands for the
    // caption service, a value for a participant.
    void deliver(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender)
    {
        for (const auto &h : handlers)
            h(topic, payload, sender);
    }

    // Sealed is the default; tests of ordinary meetings set this to false before they build the
    // controller.
    bool e2ee = true;
    bool canSeal = false;
    QList<QByteArray> sealed;
    std::vector<DataHandler> handlers;
    QList<std::pair<QString, QByteArray>> sent;
};

} // namespace

// Qt Test runs each private slot as a test and calls a slot named x_data first to supply the rows
// for x. A new data function therefore has to keep the name of its test plus "_data".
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
        // One unit over the limit of 600, the smallest text that has to be cut.
        const QString long601 = QString(601, u'a');
        QTest::newRow("device line, sealed meeting")
            << true << "" << QByteArray(R"({"type":"cc","text":" hello "})") << "bob"
            << "bob|hello";
        // The payload has no "type", so the topic "cc" decides. The row above is the reverse: an
        // empty topic with the type in the payload, and text whose outer spaces are trimmed.
        QTest::newRow("type from the topic") << true << "cc" << QByteArray(R"({"text":"hi there"})") << "bob"
                                             << "bob|hi there";
        // When both are present, the type in the payload wins over the topic; otherwise this chat
        // text would show up as a caption.
        QTest::newRow("type other than captions")
            << true << "cc" << QByteArray(R"({"type":"chat","text":"x"})") << "bob"
            << "";
        // A device standing in for the silent caption service marks its lines; others are dropped.
        QTest::newRow("ordinary meeting shows a device standing in")
            << false << "cc" << QByteArray(R"({"type":"cc","text":"hello","src":"device"})") << "bob"
            << "bob|hello";
        QTest::newRow("ordinary meeting drops unmarked lines")
            << false << "cc" << QByteArray(R"({"type":"cc","text":"hello"})") << "bob"
            << "";
        QTest::newRow("not JSON") << true << "cc" << QByteArray("{\"type\":\"cc\",") << "bob"
                                  << "";
        QTest::newRow("not an object") << true << "cc" << QByteArray(R"(["cc","hello"])") << "bob"
                                       << "";
        // A number is not turned into the string "42"; the packet is dropped.
        QTest::newRow("text of another type") << true << "cc" << QByteArray(R"({"type":"cc","text":42})") << "bob"
                                              << "";
        // The text is not empty after trimming, yet it holds no letters or digits, so it gives no
        // line.
        QTest::newRow("only punctuation") << true << "cc" << QByteArray(R"({"type":"cc","text":" ¿...! "})") << "bob"
                                          << "";
        // A missing sender alone does not make a packet a service line; without "src":"server" it
        // is dropped.
        QTest::newRow("without a sender and not the service")
            << true << "cc" << QByteArray(R"({"type":"cc","text":"hello"})") << ""
            << "";
        // The service names the speaker in "by". The bridge has no room, so "zed" cannot be
        // matched to anyone and the line is dropped rather than shown under an unknown name.
        QTest::newRow("service line about someone not in the room")
            << true << "cc" << QByteArray(R"({"type":"cc","text":"hello","src":"server","by":"zed"})") << ""
            << "";
        // The key for this user's own lines must not be accepted from a packet, or words could be
        // shown under this user's name that were never spoken here.
        QTest::newRow("service line claiming to be this user's key")
            << true << "cc" << QByteArray(R"({"type":"cc","text":"hello","src":"server","by":"__self__"})") << ""
            << "";
        QTest::newRow("interim lines are never shown")
            << true << "cc_i" << QByteArray(R"({"type":"cc_i","text":"hello"})") << "bob"
            << "";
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
        // Built after e2ee is set, so the controller sees the row's kind of meeting from the
        // start.
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        bridge.deliver(topic, payload, sender.isEmpty() ? std::nullopt : std::optional<QString>(sender));
        QVERIFY(captions.lines().isEmpty()); // outside the room nothing is taken
        captions.setInRoom(true);
        // The same packet again, now inside the room. Were the first delivery kept and replayed on
        // entry, a valid row would give two lines and fail the comparison below.
        bridge.deliver(topic, payload, sender.isEmpty() ? std::nullopt : std::optional<QString>(sender));
        QStringList got;
        for (const CcLine &l : captions.lines())
            got << l.name + u'|' + l.text;
        QCOMPARE(got, shown.isEmpty() ? QStringList{} : QStringList{shown});
    }

    void serviceFromAParticipantIsIgnored()
    {
        FakeBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        // The packet is well formed and differs from an accepted one by its sender, so it is the
        // sender that rules it out.
        bridge.deliver(QStringLiteral("cc_srv"), R"({"type":"cc_srv","on":true})", QStringLiteral("bob"));
        QVERIFY(!captions.serviceHeard());
        // "on" holds a string here and the service still counts as heard: a value that is not a
        // boolean is not read as false.
        bridge.deliver(QStringLiteral("cc_srv"), R"({"type":"cc_srv","on":"yes"})", std::nullopt);
        QVERIFY(captions.serviceHeard());
    }

    void sixLinesKept()
    {
        FakeBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        for (int i = 1; i <= 7; ++i)
            bridge.deliver(QString(),
                           QJsonDocument(QJsonObject{{"type", "cc"}, {"text", QString("line %1").arg(i)}}).toJson(),
                           QStringLiteral("bob"));
        QCOMPARE(captions.lines().size(), 6);
        QCOMPARE(captions.lines().first().text, QStringLiteral("line 2"));
        QCOMPARE(captions.lines().last().id, 7u);
        // Leaving clears the lines, so nothing of one meeting carries over into the next.
        captions.setInRoom(false);
        QVERIFY(captions.lines().isEmpty());
    }

    void ownLines()
    {
        FakeBridge bridge;
        bridge.e2ee = false;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        // A fixed clock makes the packet id predictable: 12.5 s becomes 12500 ms, giving
        // "d12500-1" for this first line.
        captions.setClock([] { return 12.5; });
        captions.setInRoom(true);
        captions.addOwnLine(QStringLiteral("  good morning "), QStringLiteral("en"));
        QCOMPARE(captions.lines().size(), 1);
        QCOMPARE(captions.lines().first().name, QStringLiteral("Ada"));
        QCOMPARE(bridge.sent.size(), 1);
        QCOMPARE(bridge.sent.first().first, QStringLiteral("cc"));
        const QJsonObject o = QJsonDocument::fromJson(bridge.sent.first().second).object();
        QCOMPARE(o.value("text").toString(), QStringLiteral("good morning"));
        // The mark that other devices need: in an ordinary meeting a participant's line without it
        // is dropped, as the packets rows show.
        QCOMPARE(o.value("src").toString(), QStringLiteral("device"));
        QCOMPARE(o.value("id").toString(), QStringLiteral("d12500-1"));
        // A sealed meeting sends the line only sealed, and not at all when it cannot seal.
        bridge.e2ee = true;
        // canSeal is still false. The line is shown to its speaker all the same, but the count in
        // sent stays at 1, so the words do not fall back to the unsealed path.
        captions.addOwnLine(QStringLiteral("second"), QStringLiteral("en"));
        QCOMPARE(captions.lines().size(), 2);
        QCOMPARE(bridge.sent.size(), 1);
        QVERIFY(bridge.sealed.isEmpty());
        bridge.canSeal = true;
        captions.addOwnLine(QStringLiteral("third"), QStringLiteral("de"));
        QCOMPARE(bridge.sent.size(), 1);
        // One entry, not two: the line that could not be sealed earlier is not queued and sent
        // later.
        QCOMPARE(bridge.sealed.size(), 1);
        const QJsonObject s = QJsonDocument::fromJson(bridge.sealed.first()).object();
        // Compares the whole object, so an added key such as "src" or "id" would fail. The extra
        // parentheses keep the macro from splitting its arguments at the commas inside the braces.
        QCOMPARE(s, (QJsonObject{{"type", "cc"}, {"text", "third"}, {"lang", "de"}}));
    }

    // The wishes of others: only from a sender, "off" takes the sender out, a flood empties it.
    void wishTable_data()
    {
        QTest::addColumn<QStringList>("packets"); // "sender|payload", an empty sender for the service
        QTest::addColumn<QStringList>("wanting");
        QTest::newRow("a wish") << QStringList{R"(bob|{"type":"cc_want","on":true,"to":""})"} << QStringList{"bob"};
        QTest::newRow("no sender") << QStringList{R"(|{"type":"cc_want","on":true})"} << QStringList{};
        QTest::newRow("off takes it back")
            << QStringList{R"(bob|{"type":"cc_want","on":true})", R"(eve|{"type":"cc_want","on":true})",
                           R"(bob|{"type":"cc_want","on":false})"}
            << QStringList{"eve"};
        // Only a real false withdraws a wish; the string "no" leaves it standing.
        QTest::newRow("on that is not a boolean counts as a wish")
            << QStringList{R"(bob|{"type":"cc_want","on":"no"})"} << QStringList{"bob"};
        QStringList flood;
        // Runs from 0 to 512, which is 513 different senders, one more than the table may hold.
        // The last one empties the table and is not kept itself.
        for (int i = 0; i <= 512; ++i)
            flood << QStringLiteral(R"(p%1|{"type":"cc_want","on":true})").arg(i);
        QTest::newRow("more than 512 empties the table") << flood << QStringList{};
    }
    void wishTable()
    {
        QFETCH(QStringList, packets);
        QFETCH(QStringList, wanting);
        FakeBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        for (const QString &p : packets) {
            const QString from = p.section(u'|', 0, 0);
            // Takes everything after the first bar, so a payload may contain further bars.
            bridge.deliver(QStringLiteral("cc_want"), p.section(u'|', 1).toUtf8(),
                           from.isEmpty() ? std::nullopt : std::optional<QString>(from));
        }
        QStringList got = captions.wishes().keys();
        // Sorted so that the comparison does not depend on the order in which the table returns
        // its keys.
        got.sort();
        QCOMPARE(got, wanting);
        QCOMPARE(captions.othersWant(), !wanting.isEmpty());
    }

    // Lines stay for 6 s after the last one, fade over 0.7 s and go; a new one brings them back.
    void fading_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<double>("fade");
        QTest::addColumn<int>("lines");
        QTest::newRow("fresh") << 1.0 << 1.0 << 2;
        QTest::newRow("just before the fade") << 5.99 << 1.0 << 2;
        // 0.35 s into a fade of 0.7 s gives 1 - 0.35 / 0.7 = 0.5.
        QTest::newRow("half faded") << 6.35 << 0.5 << 2;
        // At 6 + 0.7 s the lines are removed and the fade returns to 1, so that the next line
        // starts fully visible.
        QTest::newRow("gone") << 6.7 << 1.0 << 0;
    }
    void fading()
    {
        QFETCH(double, after);
        QFETCH(double, fade);
        QFETCH(int, lines);
        FakeBridge bridge;
        double now = 100;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setClock([&now] { return now; });
        captions.setInRoom(true);
        captions.setOn(true);
        bridge.deliver(QString(), R"({"type":"cc","text":"one"})", QStringLiteral("bob"));
        now += 0.1;
        bridge.deliver(QString(), R"({"type":"cc","text":"two"})", QStringLiteral("bob"));
        // "after" counts from the second line. The first is 0.1 s older but does not fade or go
        // earlier, because both share one fade.
        now += after;
        captions.tick();
        QCOMPARE(captions.lines().size(), lines);
        // The times are sums of decimal fractions that binary doubles cannot hold exactly, hence a
        // tolerance instead of equality.
        QVERIFY(std::abs(captions.fade() - fade) < 1e-9);
        QCOMPARE(captions.shownLines().size(), lines);
        // In a sealed meeting a line of the last 30 s keeps the header listening.
        QCOMPARE(captions.headNote(), lines ? QStringLiteral("Live captions") : QStringLiteral("Listening…"));
    }

    // The newest speaker's first line fades in over 240 ms; the same speaker's next line does not.
    void newestFadesIn()
    {
        FakeBridge bridge;
        double now = 10;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setClock([&now] { return now; });
        captions.setInRoom(true);
        captions.setOn(true);
        bridge.deliver(QString(), R"({"type":"cc","text":"one"})", QStringLiteral("bob"));
        // A new speaker's line starts at 0.4 rather than 0, so it can be read at once. No tick()
        // is needed; the delivery itself sets the value.
        QCOMPARE(captions.newestOpacity(), 0.4);
        now += 0.12;
        captions.tick();
        // Half of the 240 ms has passed: 0.4 + 0.6 * 0.12 / 0.24 = 0.7.
        QVERIFY(std::abs(captions.newestOpacity() - 0.7) < 1e-9);
        now += 0.2;
        bridge.deliver(QString(), R"({"type":"cc","text":"two"})", QStringLiteral("bob"));
        // By now 0.32 s have passed, so the first fade is over, and bob speaking again does not
        // restart it. Eve's line at the same moment does, since the speaker changes.
        QCOMPARE(captions.newestOpacity(), 1.0);
        bridge.deliver(QString(), R"({"type":"cc","text":"three"})", QStringLiteral("eve"));
        QCOMPARE(captions.newestOpacity(), 0.4);
    }

    // The header without lines follows the sources and the box's width.
    void header_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("service"); // "", "heard" or "heard long ago"
        QTest::addColumn<QString>("head");
        QTest::addColumn<bool>("dot");
        QTest::newRow("waiting, narrow") << 400.0 << ""
                                         << "Waiting…" << false;
        // The longer wording needs room: 680 is wide enough for it, 400 is not.
        QTest::newRow("waiting, wide") << 680.0 << ""
                                       << "Waiting for captions…" << false;
        QTest::newRow("service live") << 400.0 << "heard"
                                      << "Listening…" << true;
        QTest::newRow("service quiet, wide") << 700.0 << "heard long ago"
                                             << "Waiting for captions…" << false;
    }
    void header()
    {
        QFETCH(double, width);
        QFETCH(QString, service);
        QFETCH(QString, head);
        QFETCH(bool, dot);
        FakeBridge bridge;
        bridge.e2ee = false;
        double now = 50;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setClock([&now] { return now; });
        captions.setInRoom(true);
        captions.setBoxWidth(width);
        if (!service.isEmpty()) {
            // No "on" at all; the packet still marks the service as heard.
            bridge.deliver(QStringLiteral("cc_srv"), R"({"type":"cc_srv"})", std::nullopt);
            if (service == u"heard long ago")
                now += 11;
        }
        captions.setOn(true);
        QVERIFY(captions.boxVisible());
        QCOMPARE(captions.headNote(), head);
        QCOMPARE(captions.dotVisible(), dot);
        // Off hides the box; after leaving the room it cannot be switched on.
        captions.setOn(false);
        QVERIFY(!captions.boxVisible());
        captions.setInRoom(false);
        // Ignored outside the room: isOn() stays false, and the controller gives the reason as
        // text for the user.
        captions.setOn(true);
        QVERIFY(!captions.isOn());
        QVERIFY(!captions.available());
        QCOMPARE(captions.unavailableReason(), QStringLiteral("Live captions start once you are in the meeting."));
    }

    // "Always show captions": on at room entry, and once when the setting is switched on
    // during the meeting; switching it off and on again turns captions on only if they are off.
    void alwaysOn()
    {
        SettingsStore &settings = SettingsStore::shared();
        const QString key = QStringLiteral("accessibility.captionsAlways");
        // Set before the controller exists, so this part tests the setting as it is found at room
        // entry.
        settings.set(key, QJsonValue(true));
        {
            FakeBridge bridge;
            CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(),
                                        CcModelStore::shared());
            captions.setInRoom(true);
            QVERIFY(captions.isOn());
        }
        settings.set(key, QJsonValue(false));
        FakeBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        QVERIFY(!captions.isOn());
        settings.set(key, QJsonValue(true));
        // Polled, because the controller may take up a changed setting only once the event loop
        // runs.
        QTRY_VERIFY(captions.isOn());
        captions.setOn(false);
        settings.set(QStringLiteral("accessibility.captionSize"), QJsonValue(20));
        // Lets the event loop run, so that a wrong reaction to the size change would show before
        // the next check.
        QTest::qWait(20);
        QVERIFY(!captions.isOn()); // another setting changing leaves captions off
        // Read after the wait, so that a rise caused by the size change is already included and
        // the next rise can be put down to the "off" below.
        const int seen = captions.styleStamp();
        settings.set(key, QJsonValue(false));
        // Waiting here keeps "off" and "on" apart. Set back to back, they could be read as one
        // unchanged "on", and captions would stay off.
        QTRY_COMPARE(captions.styleStamp(), seen + 1); // the controller has read the "off"
        settings.set(key, QJsonValue(true));
        QTRY_VERIFY(captions.isOn());
        // Both keys are cleared because the store is shared; a leftover "on" would switch captions
        // on at room entry in later tests.
        settings.set(key, std::nullopt);
        settings.set(QStringLiteral("accessibility.captionSize"), std::nullopt);
    }

    // The first "cc" of a meeting asks for one announcement, even when the packet is dropped.
    void announcedOnce()
    {
        FakeBridge bridge;
        bridge.e2ee = false;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        QStringList said;
        connect(&captions, &CaptionsController::announce, this, [&said](const QString &t) { said << t; });
        captions.setInRoom(true);
        bridge.deliver(QStringLiteral("cc_want"), R"({"type":"cc_want","on":true})", QStringLiteral("bob"));
        // A wish is not a caption, so it must not use up the one announcement.
        QVERIFY(said.isEmpty());
        // Unmarked and from a participant, so the line is dropped in this ordinary meeting; the
        // announcement is made before or apart from that decision.
        bridge.deliver(QString(), R"({"type":"cc","text":"dropped in an ordinary meeting"})", QStringLiteral("bob"));
        bridge.deliver(QString(), R"({"type":"cc","text":"again"})", QStringLiteral("bob"));
        QCOMPARE(said, QStringList{QStringLiteral("Closed captioning is available")});
        QVERIFY(captions.lines().isEmpty());
    }

    // While this computer shares, the lines go to the captions window instead of the box; while
    // the picker is open, neither shows.
    void sharingMovesTheLines()
    {
        FakeBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        captions.setOn(true);
        bridge.deliver(QString(), R"({"type":"cc","text":"hello"})", QStringLiteral("bob"));
        QVERIFY(captions.boxVisible() && !captions.shareVisible());
        ScShareState::shared().setSharing(true);
        QVERIFY(!captions.boxVisible());
        QVERIFY(captions.shareVisible());
        // The line arrived before sharing began, and the captions window still gets it.
        QCOMPARE(captions.blocks()->tail().size(), 1);
        // Sharing stays on while the picker is open, so the picker has to override it; checking
        // the sharing state alone would leave the captions window visible.
        ScShareState::shared().setPickerOpen(true);
        QVERIFY(!captions.boxVisible() && !captions.shareVisible());
        // The share state is common to all controllers, so both flags go back to false for the
        // tests that follow.
        ScShareState::shared().setPickerOpen(false);
        ScShareState::shared().setSharing(false);
        QVERIFY(captions.boxVisible() && !captions.shareVisible());
    }

    void words_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case, space and marks") << "¡Hola, Señor!"
                                               << "hola señor" << true;
        QTest::newRow("Urdu full stop and Arabic comma") << "سبق۔ ،"
                                                         << "سبق" << true;
        QTest::newRow("contained, 11 units") << "hello world again"
                                             << "worldagai" << false;
        // Words are compared joined together, so a match may cross spaces and end inside a word:
        // "worldagainan" lies within "helloworldagainandmore". The shorter piece in the row above
        // is contained too but is not enough to count as the same.
        QTest::newRow("contained, 12 units") << "hello world again and more"
                                             << "worldagainan" << true;
        // Both sides reduce to nothing, and two empty texts do not count as the same although they
        // are equal.
        QTest::newRow("empty") << "..."
                               << "..." << false;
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
        // Exactly at the limit nothing is cut.
        QCOMPARE(CcWords::clean(QString(600, u'x')).size(), 600);
        // An emoji of two UTF-16 units straddling the limit is left out whole.
        const QString straddling = QString(599, u'x') + QString::fromUcs4(U"\U0001F600");
        // The input is 599 + 2 = 601 units. A plain cut at 600 would keep half of the surrogate
        // pair, which is not valid text, so the result stops at 599.
        QCOMPARE(CcWords::clean(straddling), QString(599, u'x'));
    }
};

// The .moc include below belongs at the end of this source: the class with Q_OBJECT is defined
// here and not in a header, so its generated code has to be compiled together with it.
TANDRO_TEST_MAIN_CORE(TstCaptionsController)
#include "tst_captions_controller.moc"
