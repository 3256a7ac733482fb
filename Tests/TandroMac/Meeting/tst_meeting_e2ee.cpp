// The meeting's end-to-end encryption rules (mode, texts, the plaintext gate) and the link that
// pumps the encryption core, run between several participants over an in-memory data channel.
#include "FakeClock.h"
#include "KeyProvider.h"
#include "LogTail.h"
#include "MtApiResult.h"
#include "MtE2eeGate.h"
#include "MtE2eeLink.h"
#include "MtE2eeMode.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <deque>
#include <map>

namespace {

// Text that is not JSON, or whose top level is not an object, yields an empty object instead of an
// error, so a typo in a test string shows up only as missing fields.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// One participant's meeting as the link sees it. Frame encryption is switched by answering the
// core's requests a turn later, as the real switch does.
class Peer;

struct Channel
{
    // One packet for one receiver. A broadcast to three others becomes three deliveries, each with
    // its own copy of the payload.
    struct Delivery
    {
        Peer *to;
        QByteArray payload;
        QString topic;
        QString from;
    };
    std::deque<Delivery> queue;
    // Who is in the room, in join order. e2eeRoomState(), e2eePublish() and settle() all read this
    // list, so adding or erasing a peer here is what makes it present or absent for the rest.
    std::vector<Peer *> peers;

    // Defined after Peer, because its body uses Peer's link and only the forward declaration is
    // known here.
    void flush();
};

// The link calls back into this class through MtE2eeLinkHost, and the test drives it from outside
// with join(), answerRequest() and leave(). Constructing a Peer does not enter the room. What the
// link hands over (requests, opened packets, status) is only recorded, for the test to compare.
class Peer : public QObject, public MtE2eeLinkHost
{
public:
    Peer(Channel &channel, FakeClock &clock, QString identity)
        : m_channel(channel)
        , m_clock(clock)
        , identity(std::move(identity))
    {
    }

    // The order matters: the link is made, the peer is listed, the others are told, and only then
    // does the link start. If make() gives null, QVERIFY returns before the peer is listed, so the
    // others never see a participant without a link.
    void join()
    {
        keys = std::make_shared<tandro::room::KeyProvider>();
        // Timers and the millisecond time both come from the same FakeClock, so the link's time
        // moves only when a test calls advance().
        link = MtE2eeLink::make(this, this, identity, keys, m_clock, [this] { return m_clock.at.toMSecsSinceEpoch(); });
        QVERIFY(link);
        m_channel.peers.push_back(this);
        // The newcomer is already listed at this point, so a link that reads its room state during
        // onRoomChanged() finds it there.
        for (Peer *p : m_channel.peers) {
            if (p != this && p->link)
                p->link->onRoomChanged();
        }
        // Started last, so that whatever the link publishes from here on is queued for everybody
        // already in the room.
        link->start();
    }

    // Packets still queued for this peer are not removed here; flush() drops them when it finds
    // the receiver no longer listed. The keys stay in place, so a test can still look at them
    // afterwards.
    void leave()
    {
        // The pointer is null before the link's destructor runs, so e2eeCurrentLink() no longer
        // hands out the dying link.
        link.reset();
        std::erase(m_channel.peers, this);
        // There is no null check here, unlike in join(): everyone left in the list must have a
        // link.
        for (Peer *p : m_channel.peers)
            p->link->onRoomChanged();
    }

    // Built afresh from the channel's list on each call, so it can never lag behind a join or
    // leave. The peer itself is left out of the remotes.
    MtE2eeRoomState e2eeRoomState() override
    {
        MtE2eeRoomState s;
        s.connected = true;
        for (Peer *p : m_channel.peers) {
            // Every remote gets the same two flags, even one that was made without a key provider.
            // The link cannot tell from the room state that such a peer is unable to encrypt.
            if (p != this)
                s.remotes.append({p->identity, true, false});
        }
        // Both follow the same switch, so media counts as healthy the moment encryption is on.
        // Encrypted but unhealthy media does not occur in these tests.
        s.mediaHealthy = encOn;
        s.encryptionOn = encOn;
        return s;
    }

    // An empty recipient list means everybody else. The sender never gets its own packet back,
    // even if it names itself.
    void e2eePublish(const QByteArray &payload, const QString &topic, const QStringList &to) override
    {
        for (Peer *p : m_channel.peers) {
            if (p != this && (to.isEmpty() || to.contains(p->identity)))
                m_channel.queue.push_back({p, payload, topic, identity});
        }
    }

    void e2eeDeliverOpened(const QByteArray &plain, const QString &sender) override
    {
        opened.append({plain, sender});
    }

    // Only the newest request waits for an answer, while `requests` keeps them all. Asking for on
    // and then off before answerRequest() leaves encOn false and gives the core one result, not
    // two.
    void e2eeRequestEncryption(bool on) override
    {
        requests.append(on);
        pendingAnswer = on;
    }

    // Null before join() and after leave().
    MtE2eeLink *e2eeCurrentLink() const override { return link.get(); }
    void setE2eeStatus(const MtE2eeStatus &s) override { shown = s; }

    // Carries out a queued switch request, then answers the core.
    void answerRequest()
    {
        // With no link the request stays pending and encOn is left as it was.
        if (!pendingAnswer || !link)
            return;
        // Switched before the link is told, so a room state read from within onEncryptionResult()
        // already shows the new value.
        encOn = *pendingAnswer;
        // Cleared before the call below, because the link may ask for another switch from inside
        // it; clearing afterwards would lose that request.
        pendingAnswer.reset();
        // The answer is always success, so a switch that fails is not played through here.
        link->onEncryptionResult(true);
    }

    Channel &m_channel;
    FakeClock &m_clock;
    // Serves as address in e2eePublish() and as sender name in the deliveries, so it has to be
    // unique within a channel.
    QString identity;
    // Stays null for a peer that is set up without frame encryption.
    std::shared_ptr<tandro::room::KeyProvider> keys;
    // Declared after `keys` and therefore destroyed before it.
    std::unique_ptr<MtE2eeLink> link;
    bool encOn = false;
    // Empty means that nothing was asked, which is different from a request to switch off.
    std::optional<bool> pendingAnswer;
    QList<bool> requests;
    QList<std::pair<QByteArray, QString>> opened;
    MtE2eeStatus shown;
};

// Replies queued while a packet is being delivered go out in the same call, so a whole exchange
// runs to its end without the clock moving.
void Channel::flush()
{
    // The guard counts deliveries. Two links that kept answering each other would stop after 10000
    // packets, with the rest left in the queue, instead of hanging the test.
    for (int guard = 0; guard < 10000 && !queue.empty(); ++guard) {
        // Copied, because pop_front() destroys the element and the values are still needed for
        // takeData().
        Delivery d = queue.front();
        queue.pop_front();
        // A peer may have left, or lost its link, after the packet was queued. The pointer is
        // looked up in the list before it is followed.
        if (std::find(peers.begin(), peers.end(), d.to) == peers.end() || !d.to->link)
            continue;
        d.to->link->takeData(d.payload, d.topic, d.from);
    }
}

// Runs the meeting until every peer's core reports end to end, or the time is up.
bool settle(Channel &channel, FakeClock &clock, int seconds)
{
    // Each step is 100 ms of fake time, so 30 seconds are at most 300 steps. Success is checked
    // before the clock moves: a channel that is already settled returns at once and no time
    // passes. An empty channel also counts as settled.
    for (int step = 0; step < seconds * 10; ++step) {
        channel.flush();
        for (Peer *p : channel.peers)
            p->answerRequest();
        // The answers just given can make the links publish again. Delivering those packets now
        // lets the exchange finish in this step, before the lock is read.
        channel.flush();
        bool all = true;
        for (Peer *p : channel.peers)
            all = all && p->link->status().lock == 1;
        if (all)
            return true;
        // Reached only while somebody is not at lock 1 yet; it moves the links on to their next
        // timers.
        clock.advance(100);
    }
    // Also a wanted outcome: a test that expects standard encryption uses it to let the full time
    // run.
    return false;
}

} // namespace

// The first slots check plain rule functions from tables, where Qt Test runs a slot once for each
// row of its `_data` partner. The later ones run real links over a Channel. The class has no
// fields, so every test builds its own clock, channel and peers and none depends on the order they
// run in.
class TstMeetingE2ee : public QObject
{
    Q_OBJECT

private slots:
    void gateKeepsOnlyTheServiceKinds_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("kept");
        // The caption topic settles it by itself: the payload is not even JSON and is kept all the
        // same.
        QTest::newRow("caption topic, any payload") << QByteArray("not json") << "cc_srv" << true;
        QTest::newRow("caption type") << QByteArray(R"({"type":"cc"})") << "" << true;
        QTest::newRow("chat") << QByteArray(R"({"type":"chat","text":"hi"})") << "" << true;
        QTest::newRow("meeting ended") << QByteArray(R"({"type":"meeting_ended"})") << "" << true;
        QTest::newRow("mode packet") << QByteArray(R"({"type":"e2ee_mode","mode":"e2ee","rev":2})") << "" << true;
        // This kind counts only under the key "t". The next row has the same value under "type"
        // and is dropped.
        QTest::newRow("seat moved by t") << QByteArray(R"({"t":"seat-moved"})") << "" << true;
        QTest::newRow("seat moved by type") << QByteArray(R"({"type":"seat-moved"})") << "" << false;
        // "chat" is kept on an empty topic, but the protocol's own topic is refused whatever type
        // the payload claims.
        QTest::newRow("protocol topic, server type") << QByteArray(R"({"type":"chat"})") << "tandro-e2ee" << false;
        QTest::newRow("reaction") << QByteArray(R"({"type":"reaction","emoji":"x"})") << "" << false;
        QTest::newRow("not json") << QByteArray("hello") << "" << false;
        // The word is one that would pass as a type, but the payload is an array, so there is no
        // type to read.
        QTest::newRow("array") << QByteArray(R"(["chat"])") << "" << false;
        QTest::newRow("type not a string") << QByteArray(R"({"type":7})") << "" << false;
    }

    void gateKeepsOnlyTheServiceKinds()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, topic);
        QFETCH(bool, kept);
        QCOMPARE(MtE2eeGate::keepServerPacket(payload, topic), kept);
    }

    // The counter belongs to the caller and dropLine() raises it on each call. Seven drops give
    // four plain lines, a fifth with the closing remark and two empty strings.
    void gateLogsFiveDropsThenOnlyCounts()
    {
        int dropped = 0;
        QStringList lines;
        // Only the first call names a topic, which shows that the bracketed part is left out when
        // the topic is empty.
        for (int i = 0; i < 7; ++i)
            lines.append(MtE2eeGate::dropLine(dropped, QStringLiteral("no sender in an end-to-end session"),
                                              i == 0 ? QStringLiteral("cc") : QString()));
        QCOMPARE(dropped, 7);
        QCOMPARE(lines[0], QStringLiteral("e2ee-gate: a data packet was dropped - no sender in an end-to-end "
                                          "session (topic cc)"));
        QCOMPARE(lines[3], QStringLiteral("e2ee-gate: a data packet was dropped - no sender in an end-to-end session"));
        // Index 4 is the fifth drop, the last one that gets a line.
        QVERIFY(lines[4].endsWith(QStringLiteral(" - further drops are only counted")));
        QVERIFY(!lines[3].endsWith(QStringLiteral(" - further drops are only counted")));
        QVERIFY(lines[5].isEmpty());
        QVERIFY(lines[6].isEmpty());
    }

    void grantRule_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("canToggle");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("rule");
        QTest::addColumn<QString>("log");
        QTest::newRow("no settings") << QString() << false << false << false << "" << false << "";
        QTest::newRow("end to end, may switch")
            << R"({"client":{"e2eeMode":"e2ee","e2eeCanToggle":true}})" << true << true << true << "" << true
            << "e2ee mode: the grant says e2ee (this seat may switch it)";
        // The old flag says true here and the rule is still false: once the mode is known, the
        // flag no longer counts.
        QTest::newRow("standard, locked")
            << R"({"client":{"e2eeMode":"standard","e2eeLockReason":"ADMIN_OFF","e2ee":true}})" << true << false
            << false << "ADMIN_OFF" << false << "e2ee mode: the grant says standard, lock ADMIN_OFF";
        QTest::newRow("toggle as a number does not count")
            << R"({"client":{"e2eeMode":"e2ee","e2eeCanToggle":1}})" << true << true << false << "" << true
            << "e2ee mode: the grant says e2ee";
        // Mode names are matched with their case, so "E2EE" is not recognised. With the mode
        // unknown, the old flag is used and the rule comes out true.
        QTest::newRow("other case leaves the mode unknown, the old flag decides")
            << R"({"client":{"e2eeMode":"E2EE","e2ee":true}})" << false << false << false << "" << true << "";
        QTest::newRow("old flag as a number does not count")
            << R"({"client":{"e2ee":1}})" << false << false << false << "" << false << "";
        QTest::newRow("client not an object") << R"({"client":"e2ee"})" << false << false << false << "" << false
                                              << "";
    }

    void grantRule()
    {
        QFETCH(QString, settings);
        QFETCH(bool, known);
        QFETCH(bool, on);
        QFETCH(bool, canToggle);
        QFETCH(QString, lock);
        QFETCH(bool, rule);
        QFETCH(QString, log);
        // Stays empty for the row without settings, so that no grant at all is tested apart from a
        // grant with nothing useful in it.
        std::optional<QJsonObject> grant;
        if (!settings.isEmpty())
            grant = json(settings.toUtf8().constData());
        // Filled beforehand, so that the rows expecting an empty log prove that fromGrant() clears
        // the line and does not merely leave it alone.
        QString line = QStringLiteral("untouched");
        const MtE2eeMode mode = MtE2eeMode::fromGrant(grant, &line);
        QCOMPARE(mode.known, known);
        QCOMPARE(mode.on, on);
        QCOMPARE(mode.canToggle, canToggle);
        QCOMPARE(mode.lockReason, lock);
        // A grant brings no revision. Mode packets are measured against this number, see
        // modePackets().
        QCOMPARE(mode.rev, 0.0);
        QCOMPARE(line, log);
        QCOMPARE(mtE2eeRule(grant, mode), rule);
    }

    void stateText_data()
    {
        QTest::addColumn<bool>("inRoom");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("lock");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("canEncrypt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("verified");
        // Shared by two rows: a session that is not running, and reason 5, which has no wording of
        // its own.
        const QString standard =
            QStringLiteral("Standard encryption. Your meeting is encrypted between your device and Tandro.");
        // Lock 1 would read as end to end, but outside the room there is no text and nothing is
        // verified.
        QTest::newRow("waiting room") << false << true << true << 1 << 0 << true << "" << false;
        QTest::newRow("not wanted") << true << false << true << 1 << 0 << true << "" << false;
        QTest::newRow("not running") << true << true << false << 1 << 0 << true << standard << false;
        QTest::newRow("end to end") << true << true << true << 1 << 0 << true
                                    << "End-to-end encryption. Only the people in this meeting hold the key." << true;
        QTest::newRow("setting up") << true << true << true << 0 << 0 << true
                                    << "Standard encryption. The meeting key is still being set up." << false;
        QTest::newRow("recording")
            << true << true << true << 2 << 0 << true
            << "Standard encryption. A cloud recording is running, so Tandro's recorder holds the meeting key too."
            << false;
        QTest::newRow("someone cannot")
            << true << true << true << 3 << 1 << true
            << "Standard encryption. Someone in this meeting uses an app that works with standard encryption." << false;
        // This row and the next have the same lock and reason; canEncrypt alone chooses between
        // "is using" and "This build".
        QTest::newRow("this app, able") << true << true << true << 3 << 2 << true
                                        << "Standard encryption. This app is using standard encryption in this meeting."
                                        << false;
        QTest::newRow("this app, unable") << true << true << true << 3 << 2 << false
                                          << "Standard encryption. This build of Tandro uses standard encryption."
                                          << false;
        QTest::newRow("no key")
            << true << true << true << 3 << 3 << true
            << "Standard encryption. The meeting key did not arrive, so standard encryption is used." << false;
        QTest::newRow("recorder") << true << true << true << 3 << 4 << true
                                  << "Standard encryption. Cloud recording works with standard encryption." << false;
        QTest::newRow("slow") << true << true << true << 3 << 5 << true << standard << false;
    }

    void stateText()
    {
        QFETCH(bool, inRoom);
        QFETCH(bool, wanted);
        QFETCH(bool, running);
        QFETCH(int, lock);
        QFETCH(int, reason);
        QFETCH(bool, canEncrypt);
        QFETCH(QString, text);
        QFETCH(bool, verified);
        MtE2eeStatus s;
        s.wanted = wanted;
        s.running = running;
        s.lock = lock;
        s.reason = reason;
        s.canEncrypt = canEncrypt;
        const MtE2eeLine line = mtE2eeStateText(inRoom, s);
        QCOMPARE(line.text, text);
        QCOMPARE(line.verified, verified);
    }

    // There are two kinds of no: hidden, for guests, an unknown mode and the locks SERVER_OFF and
    // HOST_ONLY, and shown but disabled, for the other locks, a busy switch or an app that may not
    // encrypt.
    void toggleRow_data()
    {
        QTest::addColumn<bool>("isHost");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("canToggle");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("rowCanToggle");
        QTest::addColumn<QString>("reason");
        const QString cannot = QStringLiteral(
            "This version of Tandro cannot encrypt end-to-end yet, so it cannot switch this on.");
        QTest::newRow("guest sees nothing") << false << true << true << true << false << "" << true << false << false
                                            << "";
        QTest::newRow("unknown mode") << true << false << false << true << false << "" << true << false << false << "";
        QTest::newRow("server off hides") << true << true << false << true << false << "SERVER_OFF" << true << false
                                          << false << "";
        QTest::newRow("host only hides") << true << true << false << false << false << "HOST_ONLY" << true << false
                                         << false << "";
        QTest::newRow("busy") << true << true << false << true << true << "" << true << true << false
                              << "Asking Tandro…";
        // `allowed` is false and the switch still works, because it limits only switching on. The
        // row for the app that is not allowed has the mode off and is disabled.
        QTest::newRow("end to end may always go off") << true << true << true << true << false << "" << false << true
                                                      << true << "";
        QTest::newRow("standard, app allowed") << true << true << false << true << false << "" << true << true << true
                                               << "";
        QTest::newRow("standard, app not allowed")
            << true << true << false << true << false << "" << false << true << false << cannot;
        QTest::newRow("admin off") << true << true << false << false << false << "ADMIN_OFF" << true << true << false
                                   << "Your account admin does not allow end-to-end encrypted meetings.";
        QTest::newRow("recording required")
            << true << true << false << false << false << "RECORDING_REQUIRED" << true << true << false
            << "Your account admin requires meetings to be recorded.";
        // An unfamiliar lock code still disables the switch; it just has no explanation to show.
        QTest::newRow("other lock, no words") << true << true << false << false << false << "SOMETHING" << true << true
                                              << false << "";
    }

    void toggleRow()
    {
        QFETCH(bool, isHost);
        QFETCH(bool, known);
        QFETCH(bool, on);
        QFETCH(bool, canToggle);
        QFETCH(bool, busy);
        QFETCH(QString, lock);
        QFETCH(bool, allowed);
        QFETCH(bool, show);
        QFETCH(bool, rowCanToggle);
        QFETCH(QString, reason);
        MtE2eeMode mode;
        mode.known = known;
        mode.on = on;
        mode.canToggle = canToggle;
        mode.busy = busy;
        mode.lockReason = lock;
        const MtE2eeToggleRow row = mtE2eeToggleRow(true, isHost, mode, allowed);
        QCOMPARE(row.show, show);
        QCOMPARE(row.canToggle, rowCanToggle);
        // Holds for hidden rows too: the guest row expects `on` to be true although nothing is
        // shown.
        QCOMPARE(row.on, on);
        QCOMPARE(row.reason, reason);
        // With the first argument false the row is hidden, whatever the other values are.
        QVERIFY(!mtE2eeToggleRow(false, isHost, mode, allowed).show);
    }

    // Whether a connection's session has given up end to end, and what the host's switch then shows.
    void fallbackTurnsTheSwitchOff_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("lock");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("fellBack");
        QTest::newRow("end to end") << true << true << 1 << 0 << false;
        QTest::newRow("being set up") << true << true << 0 << 0 << false;
        QTest::newRow("recorder holds the key") << true << true << 2 << 0 << false;
        // Lock 3 alone is not a fallback; it takes a reason other than 0 as well.
        QTest::newRow("standard without a reason") << true << true << 3 << 0 << false;
        QTest::newRow("someone cannot encrypt") << true << true << 3 << 1 << true;
        QTest::newRow("switch failed here") << true << true << 3 << 2 << true;
        QTest::newRow("no key arrived") << true << true << 3 << 3 << true;
        QTest::newRow("recorder without the key") << true << true << 3 << 4 << true;
        QTest::newRow("never ready") << true << true << 3 << 5 << true;
        // Lock 3 with reason 1 counts as a fallback only if a session is both wanted and running.
        // This row and the next each take one of the two away.
        QTest::newRow("no session made") << true << false << 3 << 1 << false;
        QTest::newRow("no session wanted") << false << true << 3 << 1 << false;
    }

    void fallbackTurnsTheSwitchOff()
    {
        QFETCH(bool, wanted);
        QFETCH(bool, running);
        QFETCH(int, lock);
        QFETCH(int, reason);
        QFETCH(bool, fellBack);
        MtE2eeStatus s = MtE2eeStatus::reset(wanted);
        s.running = running;
        s.lock = lock;
        s.reason = reason;
        QCOMPARE(mtE2eeFellBack(s), fellBack);

        MtE2eeMode mode;
        mode.known = true;
        mode.on = true;
        mode.canToggle = true;
        const QString line = mtE2eeStateText(true, s).text;
        // The last argument carries the fallback text, and an empty one means no fallback. With a
        // text the switch shows off and disabled, although the mode itself still says on and may
        // be toggled.
        const MtE2eeToggleRow row = mtE2eeToggleRow(true, true, mode, true, fellBack ? line : QString());
        QVERIFY(row.show);
        QCOMPARE(row.on, !fellBack);
        QCOMPARE(row.canToggle, !fellBack);
        QCOMPARE(row.reason, fellBack ? line : QString());
        mode.busy = true;
        // Busy goes before the fallback text, so the host sees that a request is under way.
        QCOMPARE(mtE2eeToggleRow(true, true, mode, true, line).reason, QStringLiteral("Asking Tandro…"));
    }

    void refusalText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString tryAgain = QStringLiteral("That did not work. Nothing was changed - please try again.");
        QTest::newRow("no answer") << 0 << QByteArray() << "Tandro could not be reached. Check the internet connection "
                                                            "and try again.";
        // The server's own message is ignored for a 404, while the 418 row further down shows it
        // being used.
        QTest::newRow("not offered") << 404 << QByteArray(R"({"message":"nope"})")
                                     << "Tandro's server does not offer this switch yet. Nothing was changed.";
        QTest::newRow("busy server") << 503 << QByteArray()
                                     << "Tandro could not check who is in the meeting just now. Please try again in a "
                                        "moment.";
        QTest::newRow("co-host") << 403 << QByteArray(R"({"code":"E2EE_HOST_ONLY"})")
                                 << "Only the meeting's host can change this. A co-host cannot.";
        QTest::newRow("admin off") << 403 << QByteArray(R"({"code":"E2EE_UNAVAILABLE","reason":"ADMIN_OFF"})")
                                   << "Your account admin does not allow end-to-end encrypted meetings.";
        QTest::newRow("server off")
            << 403 << QByteArray(R"({"code":"E2EE_UNAVAILABLE","reason":"SERVER_OFF"})")
            << "End-to-end encryption is switched off on Tandro's side at the moment. The meeting stays on Standard "
               "encryption.";
        // A reason without fixed words falls back to the server's message, and to a built-in
        // sentence when there is none, as in the next row.
        QTest::newRow("unavailable, server words")
            << 403 << QByteArray(R"({"code":"E2EE_UNAVAILABLE","reason":"X","message":"Stop the recording first."})")
            << "Stop the recording first.";
        QTest::newRow("unavailable, no words")
            << 403 << QByteArray(R"({"code":"E2EE_UNAVAILABLE","reason":"X"})")
            << "A cloud recording is running and this account does not let you stop recordings, so the mode cannot "
               "be changed now.";
        QTest::newRow("not the host")
            << 403 << QByteArray(R"({"code":"FORBIDDEN"})")
            << "You are not signed in as this meeting's host. Sign in again and try once more.";
        // Shares its status with the list of people who cannot encrypt. The code in the body tells
        // them apart, and an unknown one without a message gives the general text.
        QTest::newRow("other conflict") << 409 << QByteArray(R"({"code":"BUSY"})") << tryAgain;
        QTest::newRow("teapot, server words") << 418 << QByteArray(R"({"message":"Short and stout."})")
                                              << "Short and stout.";
        QTest::newRow("one person")
            << 409 << QByteArray(R"({"code":"E2EE_INCAPABLE_PARTICIPANTS","count":1,"participants":[{"name":"Ada"}]})")
            << "One person in this meeting is using an app that cannot encrypt end-to-end yet:\n\u2022  Ada\n\nAsk "
               "them to update Tandro (or reload the page) and join again, then switch it on once more.";
        // Three entries give two bullets: the empty name and the object without a name both become
        // "A participant", while the number 3 is skipped. No count is given, and the sentence uses
        // the plural.
        QTest::newRow("nameless and non-objects")
            << 409 << QByteArray(R"({"code":"E2EE_INCAPABLE_PARTICIPANTS","participants":[{"name":""},3,{}]})")
            << "Some people in this meeting are using an app that cannot encrypt end-to-end yet:\n\u2022  A "
               "participant\n\u2022  A participant\n\nAsk them to update Tandro (or reload the page) and join again, "
               "then switch it on once more.";
    }

    void refusalText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        MtApiResult r;
        r.status = status;
        r.body = body;
        QCOMPARE(mtE2eeRefusalText(r), text);
    }

    // At most twelve names are listed, and the rest is worked out from the server's count, not
    // from the list: 20 - 12 = 8, although only 15 names were sent and three of those are left
    // over.
    void refusalListsTwelveAndCountsTheRest()
    {
        QJsonArray people;
        for (int i = 1; i <= 15; ++i)
            people.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("P%1").arg(i)}});
        MtApiResult r;
        r.status = 409;
        r.body = QJsonDocument(QJsonObject{{QStringLiteral("code"), QStringLiteral("E2EE_INCAPABLE_PARTICIPANTS")},
                                           {QStringLiteral("count"), 20},
                                           {QStringLiteral("participants"), people}})
                     .toJson();
        const QString text = mtE2eeRefusalText(r);
        QVERIFY(text.startsWith(QStringLiteral("Some people")));
        QVERIFY(text.contains(QStringLiteral("\u2022  P12\n")));
        QVERIFY(!text.contains(QStringLiteral("P13")));
        QVERIFY(text.contains(QStringLiteral("\n… and 8 more\n\n")));
    }

    void modePackets()
    {
        MtE2eeMode mode;
        // A fresh mode is unknown, and a packet cannot make it known: it is reported as ignored,
        // even with a valid mode and revision.
        QVERIFY(mtE2eeReadModePacket(json(R"({"mode":"e2ee","rev":1})"), mode).ignoredUnknownMode);
        mode.known = true;
        // One packet can do both: take the seat away and carry the new mode.
        auto p = mtE2eeReadModePacket(json(R"({"mode":"e2ee","rev":5,"removed":"E2EE_UNSUPPORTED_CLIENT"})"), mode);
        QVERIFY(p.removesSeat);
        QCOMPARE(p.apply, std::optional<bool>(true));
        QCOMPARE(p.rev, 5.0);
        mode.on = true;
        mode.rev = 5;
        // `apply` is an optional, so the negation asks whether it is empty. A switch to standard
        // would be a filled optional holding false, and this check would then fail.
        QVERIFY(!mtE2eeReadModePacket(json(R"({"mode":"standard","rev":3})"), mode).apply);
        // An equal revision is refused too, so a packet that arrives twice has no effect the
        // second time.
        QVERIFY(!mtE2eeReadModePacket(json(R"({"mode":"standard","rev":5})"), mode).apply);
        QVERIFY(!mtE2eeReadModePacket(json(R"({"mode":"standard","rev":true})"), mode).apply);
        QVERIFY(!mtE2eeReadModePacket(json(R"({"mode":"STANDARD","rev":9})"), mode).apply);
        QVERIFY(!mtE2eeReadModePacket(json(R"({"mode":"standard"})"), mode).apply);
        // Revision 6 is above 5 and is taken. The value is compared in full here, to tell "switch
        // off" from "no change".
        QCOMPARE(mtE2eeReadModePacket(json(R"({"mode":"standard","rev":6})"), mode).apply, std::optional<bool>(false));
    }

    // Three meetings agree on one key and one security code, and each frame key provider holds
    // the same media secret; a newcomer is taken in and a leaver's key is replaced.
    void threeParticipantsAgreeAndRotate()
    {
        FakeClock clock;
        Channel channel;
        Peer a(channel, clock, QStringLiteral("host-1-native")), b(channel, clock, QStringLiteral("u-2")),
            c(channel, clock, QStringLiteral("u-3"));
        a.join();
        b.join();
        c.join();
        QVERIFY2(settle(channel, clock, 30), "the three did not reach end to end");
        // Everybody is measured against a, so equality with it means that all three agree with
        // each other.
        for (Peer *p : {&a, &b, &c}) {
            QCOMPARE(p->link->status().code, a.link->status().code);
            QCOMPARE(p->link->status().keyId, a.link->status().keyId);
            QCOMPARE(p->link->status().people, 3);
            QVERIFY(p->link->status().mediaHealthy);
            QVERIFY(p->keys->hasKey());
            // Each provider is asked at its own current index, so it is the secrets that must
            // match.
            QCOMPARE(p->keys->sharedKey(p->keys->currentKeyIndex()), a.keys->sharedKey(a.keys->currentKeyIndex()));
            // The last status handed to the host equals what the link reports now, so no change
            // went by without being passed on.
            QCOMPARE(p->shown, p->link->status());
            QVERIFY(p->requests.contains(true));
        }
        QVERIFY(!a.link->status().code.isEmpty());
        // Taken before d joins, to compare with the key in use at the end.
        const QString firstKey = a.link->status().keyId;

        Peer d(channel, clock, QStringLiteral("u-4"));
        d.join();
        QVERIFY2(settle(channel, clock, 30), "the newcomer was not taken in");
        QCOMPARE(d.link->status().keyId, a.link->status().keyId);
        QCOMPARE(d.link->status().code, a.link->status().code);
        QCOMPARE(a.link->status().people, 4);

        const QString withD = a.link->status().keyId;
        c.leave();
        // The others stay end to end among themselves, counting one fewer.
        QVERIFY(settle(channel, clock, 5));
        // settle() may have returned without moving the clock, since the locks could still be at 1
        // from before. Two more seconds give the links time to deal with the departure before the
        // head count is read.
        clock.advance(2000);
        channel.flush();
        for (Peer *p : {&a, &b, &d}) {
            QCOMPARE(p->link->status().lock, 1);
            QCOMPARE(p->link->status().people, 3);
            QCOMPARE(p->link->status().keyId, withD);
        }
        // The key id the first three agreed on was also the one in use with d in the room.
        QCOMPARE(withD, firstKey);
    }

    // A participant whose app cannot encrypt keeps everybody on standard encryption.
    void onePeerWithoutFrameEncryptionKeepsStandard()
    {
        FakeClock clock;
        Channel channel;
        Peer a(channel, clock, QStringLiteral("u-1")), b(channel, clock, QStringLiteral("u-2"));
        a.join();
        // b is put together by hand, because join() would give it a key provider. The steps keep
        // join()'s order: make, list, tell the other, start.
        b.keys.reset();
        b.link = MtE2eeLink::make(&b, &b, b.identity, nullptr, clock, [&clock] { return clock.at.toMSecsSinceEpoch(); });
        QVERIFY(b.link);
        channel.peers.push_back(&b);
        a.link->onRoomChanged();
        b.link->start();
        // The expected result is a timeout, so this runs all 150 steps, and the links have fifteen
        // seconds to settle on their final state.
        QVERIFY(!settle(channel, clock, 15));
        // Both end at standard, but each side explains it differently: a reports reason 1,
        // somebody else cannot, and b reports reason 2, this app itself.
        QCOMPARE(a.link->status().lock, 3);
        QCOMPARE(a.link->status().reason, 1);
        QCOMPARE(b.link->status().reason, 2);
        QVERIFY(!b.link->status().canEncrypt);
        QVERIFY(a.link->status().code.isEmpty());
        // Whatever it asked while alone, nobody sends encrypted frames with b in the room.
        channel.flush();
        // settle() ends by moving the clock, so packets or a request may be left over. They are
        // carried out first, so that encOn reflects a's last wish and not a switch still waiting.
        a.answerRequest();
        QVERIFY(!a.encOn);
        QVERIFY(!b.encOn);
    }

    void sealedCaptionsReachTheOthersAndAgeOut()
    {
        FakeClock clock;
        Channel channel;
        Peer a(channel, clock, QStringLiteral("u-1")), b(channel, clock, QStringLiteral("u-2"));
        a.join();
        b.join();
        QVERIFY(settle(channel, clock, 30));
        const QByteArray caption(R"({"type":"cc","text":"hello there","final":true})");
        QVERIFY(a.link->sendSealed(caption));
        // An ordinary packet is not the core's to seal.
        QVERIFY(!a.link->sendSealed(QByteArray(R"({"type":"reaction","emoji":"x"})")));
        channel.flush();
        // Exactly one: the caption came through once, and the refused reaction did not arrive as
        // an opened packet.
        QCOMPARE(b.opened.size(), 1);
        QCOMPARE(b.opened[0].second, a.identity);
        QCOMPARE(QJsonDocument::fromJson(b.opened[0].first).object().value("text").toString(), QStringLiteral("hello there"));
        clock.advance(600);
        QVERIFY(b.link->status().sealedRecently);
        // 61.6 seconds after the delivery the flag must be gone. Together with the check at 600 ms
        // this puts the limit somewhere between the two.
        clock.advance(61000);
        QVERIFY(!b.link->status().sealedRecently);
    }

    void stoppedLinkTakesNothing()
    {
        FakeClock clock;
        Channel channel;
        Peer a(channel, clock, QStringLiteral("u-1"));
        a.join();
        // Unlike leave(), this keeps the link object, so the calls below reach a stopped link,
        // which has to refuse them.
        a.link->stop();
        QVERIFY(!a.link->hasSession());
        QVERIFY(!a.link->status().running);
        QVERIFY(!a.link->sendSealed(QByteArray(R"({"type":"cc","text":"x"})")));
        QVERIFY(!a.link->takeData(QByteArray("{}"), QStringLiteral("tandro-e2ee"), QStringLiteral("u-2")));
        clock.advance(5000); // no timer left to fire into a stopped core
        // Nothing else uses this clock, so a remaining entry could only be a timer that the link
        // forgot to cancel.
        QCOMPARE(clock.pending(), 0);
    }

    void statusLineIsWrittenOnlyOnChange()
    {
        MtE2eeStatus s;
        QCOMPARE(mtE2eeStatusLine(s), QStringLiteral("e2ee: lock open, sending not encrypted, media not verified, key none"));
        s.lock = 1;
        s.applied = true;
        s.mediaHealthy = true;
        s.keyId = QStringLiteral("k7");
        QCOMPARE(mtE2eeStatusLine(s), QStringLiteral("e2ee: lock SECURE, sending encrypted, media verified, key k7"));
        // Values outside the known range must not look secure: lock 9 reads as open and the odd
        // reason is not printed. The other parts keep their own values.
        s.lock = 9;
        s.reason = -4;
        QCOMPARE(mtE2eeStatusLine(s), QStringLiteral("e2ee: lock open, sending encrypted, media verified, key k7"));

        FakeClock clock;
        Channel channel;
        Peer a(channel, clock, QStringLiteral("u-1"));
        LogTail tail;
        a.join();
        clock.advance(2000);
        // Other log lines are filtered out first, so two equal status lines count as repeated even
        // if something else was written between them.
        const QStringList lines = tail.lines().filter(QStringLiteral("e2ee: lock "));
        QVERIFY(!lines.isEmpty());
        // Only neighbours are compared; a status may return later, after a different one.
        for (int i = 1; i < lines.size(); ++i)
            QVERIFY2(lines[i] != lines[i - 1], "the same status line was written twice in a row");
    }
};

// The include that follows has to stay: the Q_OBJECT class is defined in a .cpp file, so moc's
// output must be compiled together with it.
TANDRO_TEST_MAIN(TstMeetingE2ee)
#include "tst_meeting_e2ee.moc"
