// The data packet frame and its routes, the meeting policy from the web settings, the recording
// menu and the recording's voice prompts, as plain decisions.
#include "MeetingBridge.h"
#include "MeetingDataChannel.h"
#include "MeetingDataRights.h"
#include "MeetingDialogs.h"
#include "MeetingRecording.h"
#include "MtClock.h"
#include "MtDataPacket.h"
#include "MtPolicy.h"
#include "MtRecord.h"
#include "DataRightsCases.h"
#include "LogTail.h"
#include "RemoteParticipant.h"
#include "MtSounds.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <QTest>

// Lets QVariant carry the enum, which addColumn and QFETCH need. The macro belongs at global
// scope, before the first use of the type.
Q_DECLARE_METATYPE(MtDataPacket::Refusal)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The recording's dialogs open no menu here: nothing of the meeting is asked.
struct NoMenus final : MeetingDialogs::Host
{
    // These answers are the same for each row of recordingStartCue; the row's host flag goes to
    // RecordedClass instead.
    bool inRoom() const override { return true; }
    bool isHost() const override { return false; }
    void refreshDeviceLists() override {}
    void leaveMeeting() override {}
    void cancelJoin() override {}
    void endMenuOpened(bool) override {}
};

// Text that does not parse gives an empty object without complaint, and policyDecisions reads an
// empty object as "nothing set". A typo in a row would therefore change what the row tests.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A recorded class in the room, as host or not, that keeps the cues it plays.
struct RecordedClass final : MeetingRecording::Host
{
    bool host = false;
    // Not part of the Host interface: recordingStartCue hands it to the recording through a
    // lambda, which reads it at the time of the call.
    bool left = false;
    // Kept as a list in playing order, so a cue played twice differs from one played once.
    QList<int> played;

    bool inRoom() const override { return true; }
    bool isHost() const override { return host; }
    QString meetingId() const override { return QStringLiteral("m-1"); }
    QString topic() const override { return QStringLiteral("Class"); }
    void noticeFor(const QString &, int) override {}
    void playCue(int cue) override { played.append(cue); }
    void a11yAnnounce(const QString &, const QString &, bool) override {}
};

// A meeting with no room and no encryption, with the tiles given and the seat moves counted.
struct IdleMeeting : MeetingDataChannel::Host
{
    // The channel does not find these by itself. A test has to pass them in through setAnswers, as
    // routesNameTheSender does; without that, names come from what deliver is given.
    QList<MtTileModel> tiles;
    int moved = 0;

    // No live room is needed because the tests call deliver themselves, with the sender and the
    // parsed packet as arguments.
    bool inRoom() const override { return false; }
    tandro::room::RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override { return {}; }
    void noticeFor(const QString &, int) override {}
    // Knows nobody, which is enough for the recording test; RoomOfFive overrides it where the
    // sender's role matters.
    std::shared_ptr<tandro::room::RemoteParticipant> peer(const QString &) const override { return nullptr; }
    void seatMoved() override { ++moved; }
};

// The room knows a host seat, a co-host, a signed-in participant and two guests, one of whom has
// an identity and metadata that name the host; their roles are what the service gave them.
struct RoomOfFive final : IdleMeeting
{
    // Keyed by the short names the test rows use, not by identity, which is why peer has to
    // search.
    std::map<QString, std::shared_ptr<tandro::room::RemoteParticipant>> people;
    RoomOfFive()
    {
        const auto add = [&](const char *key, const char *identity, const char *metadata, const char *name) {
            auto p = std::make_shared<tandro::room::RemoteParticipant>();
            p->setIdentity(QString::fromLatin1(identity));
            p->setName(QString::fromUtf8(name));
            p->setMetadata(QString::fromLatin1(metadata));
            people[QString::fromLatin1(key)] = p;
        };
        add("host", "host-u-teacher1-native", "{\"accountId\":\"u-teacher1\"}", "Daniel Okafor");
        add("cohost", "p-cohost01", "{\"role\":\"cohost\"}", "Cora");
        add("member", "p-member01", "{\"accountId\":\"u-student1\"}", "Ada");
        // A guest the room names nothing.
        add("guest", "p-guest01", "", "");
        // The host's full identity sits inside this one after "p-", and the metadata claims the
        // host role with an empty account. The cases expect it to have a guest's rights, so a
        // check that searched for the host's identity anywhere in the string, or believed that
        // role on its own, would fail them.
        add("guestnamedhost", "p-host-u-teacher1-native", "{\"role\":\"host\",\"accountId\":\"\"}", "Host (Guest)");
    }
    // The identity of a key above; any other key is one the room does not know.
    QString identityOf(const QString &key) const
    {
        // Uses find because the method is const and operator[] would add an entry. An unknown key
        // still gives a well-formed identity: "stranger" becomes "p-stranger", which peer does not
        // find.
        const auto it = people.find(key);
        return it == people.end() ? QStringLiteral("p-") + key : it->second->identity();
    }
    // Compares whole identities, so the guest whose identity contains the host's is not taken for
    // the host. Null means the room does not know the sender, and the cases expect a message from
    // such a sender to be refused.
    std::shared_ptr<tandro::room::RemoteParticipant> peer(const QString &identity) const override
    {
        for (const auto &[key, p] : people) {
            if (p->identity() == identity)
                return p;
        }
        return nullptr;
    }
};

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// A slot without such a partner runs once.
class TstMeetingPackets : public QObject
{
    Q_OBJECT

private slots:
    void encodeSetsTheTypeOverTheFields_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QByteArray>("expected");
        // The expected text is parsed before it is compared, so the order of the members here does
        // not matter.
        QTest::newRow("reaction") << QStringLiteral("reaction")
                                  << QVariantMap{{QStringLiteral("emoji"), QStringLiteral("👏")}}
                                  << QByteArray("{\"emoji\":\"👏\",\"type\":\"reaction\"}");
        // The time needs more than 32 bits, so a timestamp narrowed on its way through encode
        // would show up here.
        QTest::newRow("hand") << QStringLiteral("hand")
                              << QVariantMap{{QStringLiteral("raised"), true}, {QStringLiteral("ts"), 1766134800000.0}}
                              << QByteArray("{\"raised\":true,\"ts\":1766134800000,\"type\":\"hand\"}");
        QTest::newRow("direct chat")
            << QStringLiteral("chat")
            << QVariantMap{{QStringLiteral("text"), QStringLiteral("hi")},
                           {QStringLiteral("ts"), 5.0},
                           {QStringLiteral("private"), true},
                           {QStringLiteral("to"), QStringLiteral("p-1")}}
            << QByteArray("{\"private\":true,\"text\":\"hi\",\"to\":\"p-1\",\"ts\":5,\"type\":\"chat\"}");
        QTest::newRow("lower hand, no members")
            << QStringLiteral("lower_hand") << QVariantMap{} << QByteArray("{\"type\":\"lower_hand\"}");
        // The type passed as an argument must win over a field of that name: if the field won, a
        // layout change would go out as meeting_ended.
        QTest::newRow("a field named type is replaced")
            << QStringLiteral("layout")
            << QVariantMap{{QStringLiteral("type"), QStringLiteral("meeting_ended")},
                           {QStringLiteral("mode"), QStringLiteral("side")}}
            << QByteArray("{\"mode\":\"side\",\"type\":\"layout\"}");
    }
    void encodeSetsTheTypeOverTheFields()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, fields);
        QFETCH(QByteArray, expected);
        const QByteArray bytes = MtDataPacket::encode(type, fields);
        // Both sides are compared as objects; comparing bytes would tie the test to member order
        // and spacing.
        QCOMPARE(QJsonDocument::fromJson(bytes).object(), QJsonDocument::fromJson(expected).object());
        const auto back = MtDataPacket::decode(bytes);
        // The result converts to true when nothing was refused, so what encode writes is also
        // checked to be something decode accepts.
        QVERIFY(back);
        QCOMPARE(back.object.value(QStringLiteral("type")).toString(), type);
    }

    void decodeRefuses_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<MtDataPacket::Refusal>("refusal");
        // Refusal::None is the value for success, so accepted payloads can share one table with
        // the refused ones.
        QTest::newRow("object") << QByteArray("{\"type\":\"hand\",\"raised\":true}") << MtDataPacket::Refusal::None;
        // An object without "type" passes: decode judges size and form, and leaves the kind to
        // others.
        QTest::newRow("seat moved") << QByteArray("{\"t\":\"seat-moved\"}") << MtDataPacket::Refusal::None;
        QTest::newRow("not JSON") << QByteArray("{\"type\":\"chat\",") << MtDataPacket::Refusal::Malformed;
        // The length is given because the first byte is zero; without it the array would end there
        // and the row would test an empty payload.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff", 3) << MtDataPacket::Refusal::Malformed;
        // Valid JSON of the wrong shape has its own reason, apart from text that does not parse.
        QTest::newRow("array") << QByteArray("[{\"type\":\"chat\"}]") << MtDataPacket::Refusal::NotAnObject;
        // The frame around the text adds 25 bytes to the 65536 letters, 65561 in all, so this is
        // just over the limit.
        QByteArray big = "{\"type\":\"chat\",\"text\":\"" + QByteArray(64 * 1024, 'a') + "\"}";
        QTest::newRow("over 64 KiB") << big << MtDataPacket::Refusal::Oversized;
        QByteArray edge = "{\"type\":\"chat\",\"text\":\"";
        // The opening part is 23 bytes and the closing one 2, so 65536 - 23 - 2 = 65511 letters
        // bring the payload to exactly 65536 bytes. Together with the row above this fixes the
        // limit as inclusive.
        edge += QByteArray(64 * 1024 - edge.size() - 2, 'a') + "\"}";
        QTest::newRow("exactly 64 KiB") << edge << MtDataPacket::Refusal::None;
    }
    void decodeRefuses()
    {
        QFETCH(QByteArray, payload);
        QFETCH(MtDataPacket::Refusal, refusal);
        QCOMPARE(MtDataPacket::decode(payload).refusal, refusal);
    }

    void knownTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("known");
        // Each name doubles as its row's name, so a failure says which type is no longer known.
        for (const char *t : {"chat",         "security",         "recording",  "layout",
                              "e2ee_mode",    "moved_to_waiting", "reaction",   "hand",
                              "share_paused", "meeting_ended",    "ask_unmute", "lower_hand",
                              "suspended",    "anno_allow",       "anno",       "cc",
                              "cc_want",      "mic_soft",         "rc_request", "wb"})
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        QTest::newRow("unknown") << QStringLiteral("party") << false;
        // Types match exactly; a sender that writes "Chat" is treated as using an unknown type.
        QTest::newRow("case matters") << QStringLiteral("Chat") << false;
    }
    void knownTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, known);
        QCOMPARE(MtDataPacket::isKnownType(type), known);
    }

    // Every kind of data message the app reads, from each role the room can give its sender:
    // it reaches the features (the raw handlers and its route) or nobody. The role is the room's
    // word on the identity; what the message says of its sender changes nothing.
    void eachKindFromEachRole_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("sender"); // "" the service, else a key of RoomOfFive
        QTest::addColumn<bool>("delivered");
        // Who may send it: S the service, H a host seat, C a co-host, M a signed-in participant,
        // G a guest. Nobody unknown to the room may send anything.
        const struct
        {
            const char *name;
            const char *sender;
            // Matched against the letters in a kind's "who" text. The two guest rows share G, so
            // an identity or metadata that names the host must not change the outcome; the dash
            // stands for nobody.
            char letter;
        } roles[] = {
            {"the service", "", 'S'},
            {"a host seat", "host", 'H'},
            {"a co-host", "cohost", 'C'},
            {"a signed-in participant", "member", 'M'},
            {"a guest", "guest", 'G'},
            {"an identity the room does not know", "stranger", '-'},
            {"a guest whose identity says host", "guestnamedhost", 'G'},
        };
        // Crosses each kind with the seven senders above, so a new kind in the shared table gets
        // seven rows without a change here.
        for (const DataRightsCases::Kind &k : DataRightsCases::kKinds) {
            for (const auto &r : roles) {
                // A kind whose letters were "SH" would be delivered in the first two roles and
                // refused in the other five. The test for the dash comes first, so the unknown
                // identity is refused whatever the letters are.
                QTest::addRow("%s from %s", k.name, r.name)
                    << QByteArray(k.payload) << QString::fromLatin1(k.topic) << QString::fromLatin1(r.sender)
                    << (r.letter != '-' && std::strchr(k.who, r.letter) != nullptr);
            }
        }
    }
    void eachKindFromEachRole()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, topic);
        QFETCH(QString, sender);
        QFETCH(bool, delivered);
        // Declared before the channel, which works with it for as long as it lives.
        RoomOfFive room;
        MeetingDataChannel channel(room, nullptr);
        int handled = 0;
        // Handlers added with onData are not tied to a kind, so one counter serves for each row,
        // whiteboard messages included.
        channel.onData([&](const QString &, const QByteArray &, const std::optional<QString> &) { ++handled; });
        const QJsonObject packet = QJsonDocument::fromJson(payload).object();
        // The name a typed message's route gets is the room's for its sender, whatever it writes.
        const QString type = packet.value(QStringLiteral("type")).toString();
        // Stays empty for messages that carry "t" instead of "type": no route is set for them, and
        // the raw handler alone shows whether they got through.
        QStringList named;
        if (!type.isEmpty())
            channel.route(type, [&](const MeetingDataChannel::Packet &p) { named.append(p.name); });
        // A missing sender stands for the service. An empty string would be an identity, and a
        // different case.
        const std::optional<QString> from =
            sender.isEmpty() ? std::nullopt : std::optional<QString>(room.identityOf(sender));
        // The name is passed beside the packet and matches none in RoomOfFive, so finding it in
        // the route shows that it came from this argument and not from the message.
        channel.deliver(payload, topic, from, QStringLiteral("Sam Rivera"), packet, true);
        QCOMPARE(handled, delivered ? 1 : 0);
        // A message is either handled or counted as refused. Checking both catches one that is
        // dropped without a trace and one that is delivered and counted as well.
        QCOMPARE(channel.refusals().count(), delivered ? 0 : 1);
        if (!type.isEmpty())
            QCOMPARE(named, delivered ? QStringList{QStringLiteral("Sam Rivera")} : QStringList());
    }

    // Every kind the rights table names and every type the meeting takes has its cases above: a
    // kind added to either is decided for each role before it ships.
    void everyKindHasItsCases()
    {
        // Collects the kinds that kindOf works out from payload and topic, not the names of the
        // cases, so a case with the wrong payload does not cover the kind it is named after.
        QSet<QString> cased;
        for (const DataRightsCases::Kind &k : DataRightsCases::kKinds)
            cased.insert(MeetingDataRights::kindOf(QJsonDocument::fromJson(k.payload).object(), QString::fromLatin1(k.topic)));
        QStringList missing;
        // First direction: each kind in the rights table needs a case. For "rc_*" a single case
        // whose kind starts with "rc_" is enough, so a new remote-control type is caught by the
        // loop over known types instead.
        for (const QString &kind : MeetingDataRights::kinds()) {
            // The remote-control family is one entry of the table.
            const bool covered = kind == QLatin1String("rc_*")
                                     ? std::any_of(cased.begin(), cased.end(), [](const QString &c) { return c.startsWith(QLatin1String("rc_")); })
                                     : cased.contains(kind);
            if (!covered)
                missing.append(kind);
        }
        // Second direction: a type the decoder knows but the rights table lacks is found here.
        // Names already missing from the first loop are not listed twice.
        for (const QString &type : MtDataPacket::knownTypes()) {
            // A board message's kind is its "k"; each has its row.
            if (type != QLatin1String("wb") && !cased.contains(type) && !missing.contains(type))
                missing.append(type);
        }
        // Checked once at the end, so one run names each kind still without cases.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no cases for: ") + missing.join(QStringLiteral(", "))));
        // Nothing the table lets through goes unread.
        for (const QString &kind : MeetingDataRights::kinds()) {
            // Takes the part before the first colon: "wb:open" gives "wb", and a kind without a
            // colon stays whole.
            const QString type = kind.section(u':', 0, 0);
            // Two kinds are left out because they are not values of "type": "rc_*" is a pattern,
            // and seat-moved is carried in "t".
            if (kind != QLatin1String("rc_*") && kind != QLatin1String("seat-moved"))
                QVERIFY2(MtDataPacket::isKnownType(type), qPrintable(kind));
        }
    }

    // A refused sender is logged once per kind, however often it sends; another sender or kind
    // is a line of its own.
    void refusalsAreLoggedOncePerSenderAndKind()
    {
        RoomOfFive room;
        MeetingDataChannel channel(room, nullptr);
        LogTail log;
        const QByteArray open = DataRightsCases::kForgedOpen;
        const QByteArray ended = DataRightsCases::kEnded;
        // Topic and room name are left empty, so the identity and the message decide both the
        // refusal and the text of the log line.
        const auto send = [&](const QString &who, const QByteArray &bytes) {
            channel.deliver(bytes, {}, room.identityOf(who), {}, QJsonDocument::fromJson(bytes).object(), true);
        };
        for (int i = 0; i < 50; ++i)
            send(QStringLiteral("guest"), open);
        send(QStringLiteral("guest"), ended);
        send(QStringLiteral("member"), open);
        // The counter takes each refusal, 50 + 1 + 1 = 52, while the log below holds one line for
        // each pair of sender and kind, which makes 3. Limiting the log must not limit the count.
        QCOMPARE(channel.refusals().count(), 52);
        const QStringList lines = log.lines().filter(QStringLiteral("data: dropped a \""));
        // A failed QCOMPARE returns from the test, so the three index accesses below are reached
        // only with three lines present.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].contains(QStringLiteral("\"wb:open\" message from a guest (p-guest01)")));
        QVERIFY(lines[1].contains(QStringLiteral("\"meeting_ended\" message from a guest")));
        // The signed-in member is described as a participant, not a guest, so the line tells the
        // two roles apart.
        QVERIFY(lines[2].contains(QStringLiteral("from a participant (p-member01)")));
    }

    // The name a handler gets is the one on the sender's tile, else the room's, never the
    // message's; the service speaks as the host, and a participant the room names nothing is
    // not passed off as one. The seat-moved notice counts only from the service.
    void routesNameTheSender()
    {
        RoomOfFive host;
        MtTileModel tile;
        // The tile belongs to the member's identity, and its name differs from both the room's and
        // the one passed to deliver, so each possible source can be told apart.
        tile.id = host.identityOf(QStringLiteral("member"));
        tile.identity = tile.id;
        tile.name = QStringLiteral("Ada Tile");
        host.tiles = {tile};
        MeetingDataChannel channel(host, nullptr);
        // The first answer returns a reference to the list in host, so the channel sees the tiles
        // as they are at each call. The other answers are left empty because naming a sender does
        // not need them.
        channel.setAnswers({[&]() -> const QList<MtTileModel> & { return host.tiles; }, {}, {}, {}});
        QStringList names;
        channel.route(QStringLiteral("chat"), [&](const MeetingDataChannel::Packet &p) { names.append(p.name); });
        const QByteArray chat = DataRightsCases::kChatNamingTheHost;
        const auto send = [&](const std::optional<QString> &from, const QString &roomName, const QByteArray &bytes) {
            channel.deliver(bytes, {}, from, roomName, QJsonDocument::fromJson(bytes).object(), true);
        };
        // The four sends step down the order of names: the tile beats "Eve"; a guest without a
        // tile is called "Bo"; the same guest without a room name becomes "A participant"; no
        // sender at all becomes "Host".
        send(host.identityOf(QStringLiteral("member")), QStringLiteral("Eve"), chat);
        send(host.identityOf(QStringLiteral("guest")), QStringLiteral("Bo"), chat);
        send(host.identityOf(QStringLiteral("guest")), QString(), chat);
        send(std::nullopt, QString(), chat);
        QCOMPARE(names, (QStringList{QStringLiteral("Ada Tile"), QStringLiteral("Bo"), QStringLiteral("A participant"),
                                     QStringLiteral("Host")}));
        // Even a real host seat may not announce a seat move, so the count stays at 0 here and
        // rises only with the service's message below.
        send(host.identityOf(QStringLiteral("host")), QString(), DataRightsCases::kSeatMoved);
        QCOMPARE(host.moved, 0);
        send(std::nullopt, QString(), DataRightsCases::kSeatMoved);
        QCOMPARE(host.moved, 1);
    }

    void policyDecisions_data()
    {
        // Inputs come first, then results: "body" is the set of settings the decision holds for
        // the service, the remaining columns are what applies in this seat.
        QTest::addColumn<bool>("host");
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QJsonObject>("org");
        QTest::addColumn<QJsonObject>("grant"); // empty: no grant settings
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("privateChat");
        QTest::addColumn<bool>("muteOnEntry");
        // Holds the number of reactions left to choose from, not which ones. 0 is what the
        // decision gives when no selection is set.
        QTest::addColumn<int>("reactOnly");

        // The starting point for the other rows: an empty body, private chat allowed, nobody muted
        // and no limit on reactions.
        QTest::newRow("nothing set") << true << QJsonObject() << QJsonObject() << QJsonObject() << QJsonObject() << true
                                     << false << 0;
        QTest::newRow("user waiting room off") << true << obj("{\"meeting.waitingRoom\":false}") << QJsonObject()
                                               << QJsonObject() << obj("{\"waitingRoom\":false}") << true << false << 0;
        // A value of the wrong type still counts as set, so the key goes into the body, but with
        // the default true and not with a reading of the text "no".
        QTest::newRow("a string for a bool key sends the default")
            << true << obj("{\"meeting.waitingRoom\":\"no\"}") << QJsonObject() << QJsonObject()
            << obj("{\"waitingRoom\":true}") << true << false << 0;
        // Organisation values are wrapped as "v" with an optional "locked"; user values are plain.
        // The next two rows show that an unlocked or unmarked value acts as a default that the
        // user may replace.
        QTest::newRow("locked org value beats the user")
            << true << obj("{\"meeting.renameSelf\":true}")
            << obj("{\"meeting.renameSelf\":{\"v\":false,\"locked\":true}}") << QJsonObject()
            << obj("{\"allowRename\":false}") << true << false << 0;
        QTest::newRow("unlocked org value yields to the user")
            << true << obj("{\"meeting.renameSelf\":true}")
            << obj("{\"meeting.renameSelf\":{\"v\":false,\"locked\":false}}") << QJsonObject()
            << obj("{\"allowRename\":true}") << true << false << 0;
        QTest::newRow("unlocked org value when the user has none")
            << true << QJsonObject() << obj("{\"meeting.renameSelf\":{\"v\":false}}") << QJsonObject()
            << obj("{\"allowRename\":false}") << true << false << 0;
        // The user's direct chat setting is on, yet both flags come out false: private chat
        // depends on chat as a whole, and the body must say so as well.
        QTest::newRow("chat off turns private chat off")
            << true << obj("{\"meeting.chat\":false,\"meeting.chatDirect\":true}") << QJsonObject() << QJsonObject()
            << obj("{\"allowChat\":false,\"allowPrivateChat\":false}") << false << false << 0;
        // Who may share and how many may share are separate flags, so closing sharing to others
        // leaves multiShare true.
        QTest::newRow("share by the host only")
            << true << obj("{\"meeting.screenShare.who\":\"host\",\"meeting.screenShare.howMany\":\"multiple\"}")
            << QJsonObject() << QJsonObject() << obj("{\"allowShare\":false,\"multiShare\":true}") << true << false
            << 0;
        // The reaction choice shows up in the reactOnly count of 6 and not in the body; mute on
        // entry shows up in both.
        QTest::newRow("mute on entry and selected reactions")
            << true << obj("{\"meeting.muteOnEntry\":true,\"meeting.reactions.which\":\"selected\"}") << QJsonObject()
            << QJsonObject() << obj("{\"muteOnEntry\":true}") << true << true << 6;
        // The user's false loses to the grant's true once the host is in the room. The body is
        // filled, but nothing is posted, because the settings came from the service.
        QTest::newRow("grant settings win in the room")
            << true << obj("{\"meeting.waitingRoom\":false}") << QJsonObject() << obj("{\"waitingRoom\":true}")
            << obj("{\"waitingRoom\":true}") << true << false << 0;
        // A participant has no body to send. The grant still switches private chat off for this
        // seat, and this row is the one where a chosen direct recipient is dropped.
        QTest::newRow("a participant sees only the grant")
            << false << obj("{\"meeting.chatDirect\":false}") << QJsonObject() << obj("{\"privateChat\":false}")
            << QJsonObject() << false << false << 0;
        // The same user setting as in the row above, but without a grant: private chat stays
        // allowed, so the false there came from the grant.
        QTest::newRow("a participant ignores web settings")
            << false << obj("{\"meeting.chatDirect\":false}") << QJsonObject() << QJsonObject() << QJsonObject() << true
            << false << 0;
    }
    void policyDecisions()
    {
        QFETCH(bool, host);
        QFETCH(QJsonObject, user);
        QFETCH(QJsonObject, org);
        QFETCH(QJsonObject, grant);
        QFETCH(QJsonObject, body);
        QFETCH(bool, privateChat);
        QFETCH(bool, muteOnEntry);
        QFETCH(int, reactOnly);
        MtPolicy::Sources s;
        s.inRoom = true;
        s.isHost = host;
        // The grant is left unset when the row gives none, because a grant without settings and no
        // grant settings at all are different inputs.
        if (!grant.isEmpty())
            s.grantSettings = grant;
        s.user = user;
        s.org = org;
        // Begins from a default MtSecurity, so a flag that no source mentions keeps its default.
        // That is why private chat is true in the first row.
        const MtPolicy::Decision d = MtPolicy::firstRoomInfo(s, {}, MtSecurity{});
        QCOMPARE(d.body, body);
        QCOMPARE(d.security.allowPrivateChat, privateChat);
        QCOMPARE(d.muteOnEntry, muteOnEntry);
        QCOMPARE(int(d.reactOnly.size()), reactOnly);
        // The push goes out only when something is set and the grant carried no settings.
        QCOMPARE(d.post, !body.isEmpty() && grant.isEmpty());
        // A host keeps the recipient even with private chat off, as in the "chat off" row; a
        // participant loses it.
        QCOMPARE(d.dropDirectRecipient, !privateChat && !host);
    }

    void outsideTheRoomTheWebSettingsCountForAnyone()
    {
        MtPolicy::Sources s;
        s.inRoom = false;
        s.isHost = false;
        s.grantSettings = obj("{\"chat\":true}");
        s.user = obj("{\"meeting.chat\":false}");
        // The two sources disagree on purpose: false from the user and true from the grant.
        // Outside the room the user's value is taken, and after inRoom is set the same call gives
        // the grant's, though this seat is not the host.
        QCOMPARE(MtPolicy::resolve(s, QStringLiteral("meeting.chat"), true), std::optional<QVariant>(false));
        s.inRoom = true;
        QCOMPARE(MtPolicy::resolve(s, QStringLiteral("meeting.chat"), true), std::optional<QVariant>(true));
        // A text is not a flag, and a flag is not a text.
        QCOMPARE(MtPolicy::resolve(s, QStringLiteral("meeting.chat"), false), std::nullopt);
    }

    void stripPwd_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        // When the passcode was the whole query, the question mark goes with it.
        QTest::newRow("only the passcode")
            << QStringLiteral("https://w.t/j/1?pwd=abc") << QStringLiteral("https://w.t/j/1");
        // The parameter after the passcode has to take over the question mark; a result starting
        // with "&lang" would not be a query.
        QTest::newRow("passcode first") << QStringLiteral("https://w.t/j/1?pwd=abc&lang=de")
                                        << QStringLiteral("https://w.t/j/1?lang=de");
        QTest::newRow("passcode last") << QStringLiteral("https://w.t/j/1?lang=de&pwd=abc")
                                       << QStringLiteral("https://w.t/j/1?lang=de");
        // Removing one passcode is not enough: both go, and x=1 is left as the first parameter
        // although it began as the second.
        QTest::newRow("two of them") << QStringLiteral("https://w.t/j/1?pwd=a&x=1&pwd=b")
                                     << QStringLiteral("https://w.t/j/1?x=1");
        // Works on running text and not just on a bare link: the passcode ends at the space and
        // the words after it stay.
        QTest::newRow("inside a text") << QStringLiteral("Join: https://w.t/j/1?pwd=a now")
                                       << QStringLiteral("Join: https://w.t/j/1 now");
        QTest::newRow("none") << QStringLiteral("https://w.t/j/1") << QStringLiteral("https://w.t/j/1");
    }
    void stripPwd()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QCOMPARE(MtPolicy::stripPwd(link), expected);
    }

    void inviteKeepsThePasscodeUnlessTheSettingSaysNo()
    {
        MtPolicy::Sources s;
        const QString link = QStringLiteral("https://w.t/j/1?pwd=a");
        // With nothing set, the invitation keeps its passcode.
        QCOMPARE(MtPolicy::invite(s, link), link);
        s.user = obj("{\"meeting.embedPasscode\":\"false\"}");
        // The text "false" is not the flag false, so it changes nothing. A stored value of the
        // wrong type must not remove the passcode.
        QCOMPARE(MtPolicy::invite(s, link), link);
        s.user = obj("{\"meeting.embedPasscode\":false}");
        QCOMPARE(MtPolicy::invite(s, link), QStringLiteral("https://w.t/j/1"));
    }

    void recordMenuRows_data()
    {
        using A = MtRecordMenu::Action;
        QTest::addColumn<bool>("hook");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("actions");
        // Without a hook, a recording or the cloud card there is nothing to offer, and the menu
        // has no rows at all.
        QTest::newRow("nothing") << false << false << false << false << false << QStringList() << QList<int>();
        QTest::newRow("hook, idle") << true << false << false << false << false
                                    << QStringList{QStringLiteral("Record on this computer")}
                                    << QList<int>{int(A::Start)};
        // Rows have a fixed order: pause or resume, then stop, then the cloud card at the end.
        QTest::newRow("recording") << true << true << false << false << true
                                   << QStringList{QStringLiteral("Pause recording"), QStringLiteral("Stop recording"),
                                                  QStringLiteral("Cloud recording…")}
                                   << QList<int>{int(A::PauseResume), int(A::Stop), int(A::CloudCard)};
        // Only the title changes from the row above. Pausing and resuming share one action, so
        // whoever handles it must look at the current state.
        QTest::newRow("paused") << true << true << true << false << false
                                << QStringList{QStringLiteral("Resume recording"), QStringLiteral("Stop recording")}
                                << QList<int>{int(A::PauseResume), int(A::Stop)};
        // A locked stop empties the menu while a local recording is running, pausing included.
        QTest::newRow("stop locked") << true << true << false << true << false << QStringList() << QList<int>();
        // The local flag is on here, but without the hook it adds no rows; the cloud card does not
        // depend on the hook.
        QTest::newRow("no hook, cloud") << false << true << false << false << true
                                        << QStringList{QStringLiteral("Cloud recording…")}
                                        << QList<int>{int(A::CloudCard)};
    }
    void recordMenuRows()
    {
        QFETCH(bool, hook);
        QFETCH(bool, local);
        QFETCH(bool, paused);
        QFETCH(bool, locked);
        QFETCH(bool, cloud);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, actions);
        QStringList gotTitles;
        QList<int> gotActions;
        // Titles and actions are collected side by side and compared as whole lists, so a row that
        // is missing, added or out of order fails.
        for (const auto &row : MtRecordMenu::rows(hook, local, paused, locked, cloud)) {
            gotTitles.append(row.title);
            gotActions.append(int(row.action));
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotActions, actions);
    }

    void recordCard()
    {
        QCOMPARE(MtRecordMenu::recClock(59), QStringLiteral("0:59"));
        // 3725 is 3600 + 2 * 60 + 5. Once there are hours the minutes are padded to two digits,
        // while 59 seconds above gives a single 0 for the minutes.
        QCOMPARE(MtRecordMenu::recClock(3725), QStringLiteral("1:02:05"));
        QVERIFY(MtRecordMenu::cardText(true) != MtRecordMenu::cardText(false));
        QCOMPARE(MtRecordMenu::cardText(false), QStringLiteral("The host is recording this meeting to the cloud."));
    }

    // The meeting's "voicePrompt" (who hears the recording's spoken cue), the own setting and a
    // seat that left the audio decide the cue a started cloud recording plays.
    void recordingStartCue_data()
    {
        QTest::addColumn<QString>("voicePrompt");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("audioLeft");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("onJoin");
        QTest::addColumn<QList<int>>("cues");
        const QList<int> none;
        const QList<int> started{MtSounds::RecordingStarted};
        // An empty text here means that the grant carries no rule at all, in which case the cue is
        // played.
        QTest::newRow("no rule, guest") << QString() << false << false << true << false << started;
        // The last flag marks a recording that was already running on entry, and it selects a
        // different cue from the one for a fresh start.
        QTest::newRow("all, host, running on entry")
            << QStringLiteral("all") << true << false << true << true << QList<int>{MtSounds::RecordingOnJoin};
        QTest::newRow("guests, guest") << QStringLiteral("guests") << false << false << true << false << started;
        // Read together with the row above: "guests" leaves the host out, so the same rule gives a
        // cue in one seat and silence in the other.
        QTest::newRow("guests, host") << QStringLiteral("guests") << true << false << true << false << none;
        QTest::newRow("none, guest") << QStringLiteral("none") << false << false << true << false << none;
        // The rule and the own setting both allow the cue here; having left the audio is enough to
        // silence it.
        QTest::newRow("all, audio left") << QStringLiteral("all") << false << true << true << false << none;
        QTest::newRow("all, own setting off") << QStringLiteral("all") << false << false << false << false << none;
    }
    void recordingStartCue()
    {
        QFETCH(QString, voicePrompt);
        QFETCH(bool, host);
        QFETCH(bool, audioLeft);
        QFETCH(bool, setting);
        QFETCH(bool, onJoin);
        QFETCH(QList<int>, cues);
        QTemporaryDir dir;
        // The settings live in a file of their own in a temporary directory, so a row neither
        // reads nor changes the shared ones. The directory is declared first and is therefore
        // removed last.
        SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
        settings.setValue(QStringLiteral("recording.voicePrompt"), setting);
        QObject owner;
        NoMenus menus;
        // Order matters from here on: each object is built after the ones it is given, and locals
        // are destroyed in reverse, so the recording goes before the dialogs, channel and meeting
        // it was handed.
        MeetingDialogs dialogs(menus, settings, &owner);
        RecordedClass meeting;
        meeting.host = host;
        meeting.left = audioLeft;
        IdleMeeting idle;
        MeetingDataChannel channel(idle, nullptr);
        MeetingRecording rec(dialogs, channel, MtClock::system(), meeting,
                             {[] { return true; }, [&] { return meeting.left; }}, settings, &owner);
        // For the row without a rule the key is left out completely, which tests a missing member
        // and not an empty text.
        QJsonObject meta;
        if (!voicePrompt.isEmpty())
            meta.insert(QStringLiteral("voicePrompt"), voicePrompt);
        // The grant has to come first: it brings the rule that recStarted goes by when it chooses
        // the cue.
        rec.recOnGrant(QJsonObject{{QStringLiteral("recording"), meta}});
        rec.recStarted(onJoin);
        // Compares the whole list, so "none" means that nothing was played, and a cue played twice
        // fails too.
        QCOMPARE(meeting.played, cues);
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingPackets)
#include "tst_meeting_packets.moc"
