// Data messages between live sessions through the stand-in service and the loopback room:
// chat, reactions and hands, the sender checks, and the host's tools taking effect on a guest.
#include "DataWorld.h"
#include "MeetingWindowPort.h"
#include "MtRecord.h"
#include "MtSounds.h"
#include "LocalParticipant.h"
#include "LocalVideoTrack.h"
#include "MtTileLayers.h"
#include "MeetingTiles.h"
#include "TestEnv.h"

#include "ServiceLiveRecording.h"
#include "ServiceMeetingHost.h"
#include "ServiceWebSettings.h"
#include "SettingsStore.h"

#include <QScopeGuard>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using Kind = MtPhase::Kind;

namespace {

// A window that keeps what the host's waiting list told it, for the announcements.
struct WaitingWindow : MeetingNoWindow
{
    // One entry is added per call, so the size of the list is the number of announcements and the
    // first pair shows what the first of them said.
    QList<QPair<QStringList, QStringList>> told; // names before, names after
    void a11yOnWaiting(const QList<QPair<QString, QString>> &before,
                       const QList<QPair<QString, QString>> &after) override
    {
        // Each waiting entry is a pair of strings. The second one is kept as the name and the
        // first is dropped, so a test can compare plain lists of names.
        auto names = [](const QList<QPair<QString, QString>> &list) {
            QStringList out;
            for (const auto &w : list)
                out.append(w.second);
            return out;
        };
        told.append({names(before), names(after)});
    }
};

// Matches by prefix, so a caller can leave out the part of a log line that varies. An empty list
// gives false.
bool hasLine(const QStringList &lines, const QString &start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
}

// Counts prefix matches, for checks that a line was logged exactly once. The cast to int matters
// because QCOMPARE wants both sides of one type and std::count_if returns a wider signed one.
int countLines(const QStringList &lines, const QString &start)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); }));
}

// Copies the literal up to its terminating null, so the bytes go out exactly as written. Nothing
// is parsed here, which lets the tests build broken JSON on purpose.
QByteArray json(const char *text)
{
    return QByteArray(text);
}

// Stands in for the sound player and writes down the cue numbers in the order they were asked for.
// The second argument is ignored.
struct CountingSounds : MtSounds
{
    QList<int> cues;
    void play(int cue, const QString &) override { cues.append(cue); }
};

// Flattens the chat into "who: text" lines in list order, so one comparison covers the senders,
// the texts, the order and the absence of extra lines. A session's own lines come out under "You",
// so the same line reads differently on the two sides: "You: hello" for its writer and "Ada:
// hello" for the host.
QStringList texts(const MeetingSession &s)
{
    QStringList out;
    for (const MtChatMessage &m : s.features()->chat->messages())
        out.append(m.who + QStringLiteral(": ") + m.text);
    return out;
}

} // namespace

// Each test starts one or two sessions in the same open meeting and follows a message from one to
// the other. Where one session is enough, a packet is handed straight to the data channel:
// onDataMessage with an empty identity plays the service, while deliver with a participant's
// identity is used where the sender check has to refuse. The helpers return null when a session
// doesn't get going, so a test verifies the pointer before using it.
class TstMeetingData : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataWorld> w;
    // Owns the sessions, while the tests hold plain pointers into it that stay good until cleanup.
    // It is declared after the world, so if both are still filled when the object goes, the
    // sessions are destroyed first.
    std::vector<std::unique_ptr<MeetingSession>> kept;

    // A guest who is not signed in; the app's sign-in stays as it was for the others.
    MeetingSession *startGuest(const QString &name, bool waitRoom = true)
    {
        // The plain pointer survives later calls: when the vector grows, it moves the unique_ptrs
        // and leaves the sessions where they are. With waitRoom false the session is returned at
        // once, for guests who are expected to wait or be turned away. With it true, a guest who
        // doesn't connect in time gives null but stays owned by the list.
        MeetingSession *raw = kept.emplace_back(w->startGuest(name)).get();
        if (waitRoom && !QTest::qWaitFor([&] { return connected(*raw); }))
            return nullptr;
        return raw;
    }

    // Signs the teacher in before creating the session, because the host's session takes its role
    // from that sign-in. Null means that either the sign-in or the connection failed. A guest may
    // be started before or after, and the tests do both.
    MeetingSession *startHost()
    {
        if (w->signInTeacher().isEmpty())
            return nullptr;
        auto host = w->session(kOpenMeeting, true);
        host->start();
        // The plain pointer has to be taken before the move below, which leaves the local
        // unique_ptr empty. The world lists the session without owning it; the list of kept
        // sessions owns it.
        MeetingSession *raw = host.get();
        w->sessions.push_back(raw);
        kept.push_back(std::move(host));
        if (!QTest::qWaitFor([&] { return connected(*raw); }))
            return nullptr;
        return raw;
    }

    // Reads the identity from the room's own participant, so it needs a session that has a room.
    // The tests call it after the connection is up.
    static QString identity(MeetingSession *s) { return s->room()->localParticipant().identity(); }

    // Waits until `s` knows the other participants.
    static bool sees(MeetingSession *s, int others)
    {
        return QTest::qWaitFor([&] { return int(s->room()->remoteParticipants().size()) == others; });
    }

    // Publishes the bytes on the sender's own room connection, past the chat and reaction
    // features, so a test can send forged, broken or oversized packets. The sender's own lists
    // don't learn of it: a line sent this way is missing from its own chat.
    static void publishRaw(MeetingSession *from, const QByteArray &bytes)
    {
        tandro::room::DataPublishOptions options;
        options.reliable = true;
        from->room()->localParticipant().publishData(bytes, options);
    }

    // Logs a second account in through the service and returns its access token, to be passed
    // explicitly to one call. A failed login gives an empty string, which the caller has to check,
    // since a call without a token would be refused for another reason than the one under test.
    QString studentToken()
    {
        const Api::Result r =
            QCoro::waitFor(Api::call(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                                     QJsonObject{{QStringLiteral("email"), QStringLiteral("student@northfield.test")},
                                                 {QStringLiteral("password"), QStringLiteral("student-demo-2026")}},
                                     QString()));
        return r ? QJsonDocument::fromJson(*r).object().value(QStringLiteral("accessToken")).toString() : QString();
    }

private slots:
    // Qt Test runs this before every test function and before every row of a data-driven one, so
    // counters, faults and meeting settings from one row don't reach the next.
    void init() { QVERIFY(freshDataWorld(w)); }
    // Runs after a failed check as well, since QVERIFY and QCOMPARE merely return from the test
    // function. Sessions left behind by an early return are therefore dropped here too.
    void cleanup() { dropDataWorld(w, kept); }

    // Follows one line, one reaction and one raised hand from the guest to the host, and the
    // lowered hand back again.
    void chatReactionAndHandBetweenTwo()
    {
        MeetingSession *guest = startGuest(QStringLiteral("Ada"));
        QVERIFY(guest);
        MeetingSession *host = startHost();
        QVERIFY(host);
        // Both directions are awaited, because one side can know of the other before the reverse
        // is true, and the messages below go both ways.
        QVERIFY(sees(guest, 1) && sees(host, 1));
        const QString hostName = AppState::shared().user()->name;

        // The blanks in front and the line break behind are cut before the line is listed or sent:
        // both sides end up with "hello".
        guest->features()->chat->sendChat(QStringLiteral("  hello\n"));
        QTRY_COMPARE(texts(*host), QStringList{QStringLiteral("Ada: hello")});
        host->features()->chat->sendChat(QStringLiteral("welcome"));
        QTRY_COMPARE(texts(*guest),
                     (QStringList{QStringLiteral("You: hello"), hostName + QStringLiteral(": welcome")}));
        // The service's echo of each own line adds nothing.
        QTRY_COMPARE(
            w->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/chat")),
            2);
        // The retrying comparisons above pass as soon as the list is right and would miss an extra
        // line that comes later. The pause gives a late echo time to arrive before the exact lists
        // are compared.
        QTest::qWait(100);
        QCOMPARE(texts(*host), (QStringList{QStringLiteral("Ada: hello"), QStringLiteral("You: welcome")}));
        QCOMPARE(texts(*guest).size(), 2);
        // Two rows but one unread: the host's own "welcome" is in the model and isn't counted, the
        // guest's "hello" is.
        QCOMPARE(host->features()->chat->unread(), 1);
        QCOMPARE(host->features()->chat->model()->rowCount(), 2);

        guest->features()->reactions->sendReaction(QStringLiteral("👏"));
        QTRY_VERIFY(std::any_of(host->features()->reactions->floats().begin(),
                                host->features()->reactions->floats().end(), [](const MtFloatReaction &f) {
                                    return f.emoji == QStringLiteral("👏") && f.text == QStringLiteral("Ada");
                                }));

        // The guest's own flag changes inside the call, so it is checked without waiting. The host
        // hears of it over the room, so that check retries.
        guest->features()->reactions->toggleHand();
        QVERIFY(guest->features()->reactions->myHand());
        QTRY_VERIFY(host->features()->reactions->hands().contains(identity(guest)));
        // The begin and end iterators come from separate calls and are compared again below, so
        // this relies on partRows handing out the same list while nothing changes it in between.
        // Don't let events run between the search and the last use of the row.
        const auto row =
            std::find_if(host->features()->hostTools->partRows().begin(), host->features()->hostTools->partRows().end(),
                         [&](const MtPersonRow &r) { return r.identity == identity(guest); });
        QVERIFY(row != host->features()->hostTools->partRows().end());
        QCOMPARE(host->features()->hostTools->partLabel(*row), QStringLiteral("✋ Ada"));
        // The host asks and the guest's session does the lowering, then says so to the room. That
        // is why the guest's flag is awaited first and the host's set of hands is looked at last.
        host->features()->reactions->lowerHandOf(identity(guest));
        QTRY_VERIFY(!guest->features()->reactions->myHand());
        QTRY_COMPARE(guest->cards()->noticeText(), QStringLiteral("The host lowered your hand."));
        // The guest's lowered hand reaches the host too, with nothing left raised.
        QVERIFY(!host->features()->reactions->hands().contains(identity(guest)));
    }

    // Covers the two ways a line can travel: stored and announced by the service, or sent directly
    // between participants once the service has no chat. Whichever way it takes, it has to show
    // once.
    void chatLinesAreShownOnceAcrossServiceAndDataChannel()
    {
        MeetingSession *guest = startGuest(QStringLiteral("Ada"));
        QVERIFY(guest);
        MeetingSession *host = startHost();
        QVERIFY(host && sees(guest, 1));

        // The same stored line announced twice shows once.
        const QByteArray line =
            json("{\"type\":\"chat\",\"v\":2,\"id\":\"c-7\",\"text\":\"notes are up\",\"fromIdentity\":\"p-x\","
                 "\"fromName\":\"\"}");
        // Both packets carry the id "c-7", which is how the second is known to be the same line.
        // The empty fromName makes the sender show as "Guest".
        ServiceMeetingJoin::sendToRoom(w->shell.service(), kOpenMeeting, line);
        ServiceMeetingJoin::sendToRoom(w->shell.service(), kOpenMeeting, line);
        QTRY_COMPARE(texts(*guest), QStringList{QStringLiteral("Guest: notes are up")});

        // A participant's packet in the service's form is not the service.
        publishRaw(host,
                   json("{\"type\":\"chat\",\"v\":2,\"id\":\"c-8\",\"text\":\"forged\",\"fromName\":\"Principal\"}"));
        // This valid line goes out after the forged one and serves as the marker: when it shows,
        // the forged one has had its turn. The guest then has two lines, "notes are up" and
        // "plain", with "forged" not among them. The packet names no sender, so the name shown is
        // the one the room knows for the host.
        publishRaw(host, json("{\"type\":\"chat\",\"text\":\"plain\",\"ts\":1}"));
        QTRY_COMPARE(texts(*guest).size(), 2);
        QCOMPARE(texts(*guest).last(), AppState::shared().user()->name + QStringLiteral(": plain"));

        // Without the service's chat the line goes once on the data channel, and so do later ones.
        const QString chatPath = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/chat");
        // From here the chat address answers 404 every time, which the session takes to mean that
        // there is no stored chat, unlike the 500 in the next test, which marks the line as
        // failed.
        w->shell.service().injectFault(QStringLiteral("POST"), chatPath, {404, "{\"message\":\"no chat\"}", 0, -1});
        const int before = w->count(QStringLiteral("POST"), chatPath);
        guest->features()->chat->sendChat(QStringLiteral("first"));
        // The switch comes with the answer to the first post, so it is awaited before the second
        // line is written. From then on the chat no longer claims that lines are saved.
        QTRY_VERIFY(guest->features()->chat->legacy());
        QVERIFY(!guest->features()->chat->savedNote());
        guest->features()->chat->sendChat(QStringLiteral("second"));
        QTRY_COMPARE(texts(*host).mid(texts(*host).size() - 2),
                     (QStringList{QStringLiteral("Ada: first"), QStringLiteral("Ada: second")}));
        // Two lines were written but one post was counted: "first" tried the service and fell
        // back, "second" went straight to the data channel.
        QCOMPARE(w->count(QStringLiteral("POST"), chatPath), before + 1);
        QTest::qWait(100);
        QCOMPARE(texts(*host), (QStringList{QStringLiteral("Guest: notes are up"), QStringLiteral("Ada: first"),
                                            QStringLiteral("Ada: second")}));
        // The first two entries, "notes are up" and "plain", are skipped. Each own line is there
        // once, although "first" went through both a failed post and the data channel.
        QCOMPARE(texts(*guest).mid(2), (QStringList{QStringLiteral("You: first"), QStringLiteral("You: second")}));
        QVERIFY(!guest->features()->chat->messages().last().notSent);
    }

    // A failed post keeps the line in the writer's list with the reason attached. A retry has to
    // clear that mark on the same entry and not add a second one.
    void aFailedPostMarksTheLineAndRetrySendsIt()
    {
        MeetingSession *guest = startGuest(QStringLiteral("Ada"));
        QVERIFY(guest);
        MeetingSession *host = startHost();
        QVERIFY(host && sees(guest, 1));
        const QString chatPath = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/chat");
        // The last value limits the fault to one request, so the retry below gets a normal answer.
        w->shell.service().injectFault(QStringLiteral("POST"), chatPath, {500, "{\"message\":\"Chat is busy\"}", 0, 1});
        guest->features()->chat->sendChat(QStringLiteral("are you there"));
        QTRY_VERIFY(guest->features()->chat->messages().last().notSent.has_value());
        // The mark holds the message from the service's answer, not a general text or the status
        // number.
        QCOMPARE(*guest->features()->chat->messages().last().notSent, QStringLiteral("Chat is busy"));
        // The client's own message id names the line to send again. The list still has one entry
        // at the end, which shows that the retry reuses it.
        guest->features()->chat->chatRoomPost(guest->features()->chat->messages().last().clientMsgId);
        QTRY_COMPARE(texts(*host), QStringList{QStringLiteral("Ada: are you there")});
        QTRY_VERIFY(!guest->features()->chat->messages().last().notSent.has_value());
        QCOMPARE(guest->features()->chat->messages().size(), 1);
    }

    // Lines sent in quick succession reach the service one after the other, so the room sees
    // them in the order they were written even when an answer is slow.
    void quickLinesKeepTheirOrder()
    {
        MeetingSession *guest = startGuest(QStringLiteral("Ada"));
        QVERIFY(guest);
        MeetingSession *host = startHost();
        QVERIFY(host && sees(guest, 1));
        const QString chatPath = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/chat");
        const int before = w->count(QStringLiteral("POST"), chatPath);
        // Holds the first answer back for 800 ms and leaves the later ones alone. If the lines
        // were posted side by side, "two" and "three" could overtake "one".
        w->shell.service().injectFault(QStringLiteral("POST"), chatPath, {0, {}, 800, 1});
        guest->features()->chat->sendChat(QStringLiteral("one"));
        guest->features()->chat->sendChat(QStringLiteral("two"));
        guest->features()->chat->sendChat(QStringLiteral("three"));
        QTRY_COMPARE(w->count(QStringLiteral("POST"), chatPath), before + 1);
        // After 400 ms the first answer is still on its way, so the count must still stand at one
        // post. The total of three is reached once the waiting lines have followed, one after
        // another.
        QTest::qWait(400);
        QCOMPARE(w->count(QStringLiteral("POST"), chatPath), before + 1);
        QTRY_COMPARE(texts(*host), (QStringList{QStringLiteral("Ada: one"), QStringLiteral("Ada: two"),
                                                QStringLiteral("Ada: three")}));
        QCOMPARE(w->count(QStringLiteral("POST"), chatPath), before + 3);
        QTRY_VERIFY(std::none_of(guest->features()->chat->messages().begin(), guest->features()->chat->messages().end(),
                                 [](const MtChatMessage &m) { return m.notSent.has_value(); }));
    }

    // One guest tries to act as the host towards another, then sends packets that are broken in
    // different ways. The receiving side must refuse or drop each one, count it under the right
    // heading and carry on.
    void senderChecks()
    {
        MeetingSession *ada = startGuest(QStringLiteral("Ada"));
        QVERIFY(ada);
        // This guest picks a name that looks like the start of a host's identity, to show that the
        // name has no influence on the identity the service hands out.
        MeetingSession *fake = startGuest(QStringLiteral("host-x"));
        QVERIFY(fake);
        QVERIFY(sees(ada, 1) && sees(fake, 1));
        // A chosen name never becomes part of an identity.
        QVERIFY(!identity(fake).startsWith(QLatin1String("host-")));
        QVERIFY(!identity(fake).contains(QLatin1String("host-x")));

        int seen = 0;
        QStringList seenTypes;
        // An extra listener that sees what comes through the checks. It records the types in
        // order, so the comparison below catches a packet that slipped through as well as one that
        // is missing.
        ada->features()->dataChannel->onData(
            [&](const QString &, const QByteArray &payload, const std::optional<QString> &) {
                ++seen;
                seenTypes.append(QJsonDocument::fromJson(payload).object().value(QStringLiteral("type")).toString());
            });
        // The raised hand does two jobs: it is the first message the listener must see, and it
        // gives the forged lower_hand something to lower. It has to be up before the forged
        // packets go out.
        fake->features()->reactions->toggleHand();
        QTRY_VERIFY(fake->features()->reactions->myHand());
        LogTail log;
        // Host authority is the room's word on the sender, never the packet's.
        publishRaw(fake, json("{\"type\":\"meeting_ended\",\"from\":\"host-u-teacher1-native\",\"sender\":\"host-u-"
                              "teacher1-native\"}"));
        publishRaw(fake, json("{\"type\":\"security\",\"security\":{\"allowChat\":false},\"fromIdentity\":\"host-u-"
                              "teacher1-native\"}"));
        // This one travels the other way, from the first guest to the second, so its refusal is
        // counted in the second guest's session. The log is shared, so its line is found next to
        // the others.
        publishRaw(ada, json("{\"type\":\"lower_hand\",\"sender\":\"host-u-teacher1-native\"}"));
        // Bad packets reach nobody.
        publishRaw(fake, json("{\"type\":\"party\"}"));
        publishRaw(fake, json("{\"type\":\"party\",\"again\":true}"));
        publishRaw(fake, json("{\"type\":\"chat\","));
        // The text alone is 70 * 1024 = 71680 bytes, over the limit of 64 KiB, which is 65536.
        // Apart from its size the packet is a valid chat line, so no other check can be the one
        // that drops it.
        publishRaw(fake, QByteArray("{\"type\":\"chat\",\"text\":\"") + QByteArray(70 * 1024, 'a') + "\"}");
        publishRaw(fake, json("{\"no\":\"type\"}"));
        // A valid reaction closes the series. Once it has come through, the packets sent before it
        // by the same guest have been dealt with, and the counts below can be read without further
        // waiting.
        publishRaw(fake, json("{\"type\":\"reaction\",\"emoji\":\"🎉\"}"));
        QTRY_VERIFY(seenTypes.contains(QStringLiteral("reaction")));
        // What the sender may not send reaches no feature at all.
        QCOMPARE(seenTypes, (QStringList{QStringLiteral("hand"), QStringLiteral("reaction")}));
        QCOMPARE(seen, 2);
        QVERIFY(inPhase(*ada, Kind::Room));
        QVERIFY(ada->features()->hostTools->security().allowChat);
        // Refusals count senders without the right to a type: meeting_ended and security for the
        // first guest, lower_hand for the second. Packets that are bad in themselves are counted
        // apart, as drops.
        QCOMPARE(ada->features()->dataChannel->refusals().count(), 2);
        QCOMPARE(fake->features()->dataChannel->refusals().count(), 1);
        QCOMPARE(countLines(log.lines(), QStringLiteral("data: dropped a \"meeting_ended\" message from a guest")), 1);
        QCOMPARE(countLines(log.lines(), QStringLiteral("data: dropped a \"security\" message from a guest")), 1);
        QCOMPARE(countLines(log.lines(), QStringLiteral("data: dropped a \"lower_hand\" message from a guest")), 1);
        QVERIFY(fake->features()->reactions->myHand());

        using R = MtDataDrops::Reason;
        const MtDataDrops &drops = ada->features()->dataChannel->drops();
        // Two packets of the type "party" give a count of 2 but a single log line further down, so
        // a peer repeating a bad packet doesn't fill the log.
        QCOMPARE(drops.count(R::Unknown), 2);
        QCOMPARE(drops.count(R::Malformed), 1);
        QCOMPARE(drops.count(R::Oversized), 1);
        QCOMPARE(drops.count(R::NoType), 1);
        const QStringList lines = log.lines();
        QCOMPARE(countLines(lines, QStringLiteral("data: a packet was dropped - a type nobody reads")), 1);
        QCOMPARE(countLines(lines, QStringLiteral("data: a packet was dropped - not JSON")), 1);
        QCOMPARE(countLines(lines, QStringLiteral("data: a packet was dropped - larger than 64 KiB")), 1);
    }

    // Sends the same kinds of message that a guest was refused in the sender checks, this time
    // from the service, and expects them to take effect.
    void theServiceSpeaksWithHostAuthority()
    {
        MeetingSession *ada = startGuest(QStringLiteral("Ada"));
        QVERIFY(ada);
        ServiceMeetingJoin::sendToRoom(
            w->shell.service(), kOpenMeeting,
            json("{\"type\":\"security\",\"security\":{\"allowChat\":false,\"locked\":true}}"));
        QTRY_VERIFY(!ada->features()->hostTools->security().allowChat);
        QVERIFY(ada->features()->hostTools->security().locked);
        ServiceMeetingJoin::sendToRoom(w->shell.service(), kOpenMeeting, json("{\"type\":\"ask_unmute\"}"));
        // The precondition for the silence expected next: the guest hasn't left the audio. The
        // short pause gives a dialog time to open before its absence is checked.
        QVERIFY(!ada->features()->localMedia->audioLeft());
        QTest::qWait(50);
        // The microphone is wanted on here, so nobody is asked.
        QVERIFY(!ada->features()->dialogs->dialog());
        ServiceMeetingJoin::sendToRoom(w->shell.service(), kOpenMeeting, json("{\"type\":\"meeting_ended\"}"));
        QTRY_VERIFY(inPhase(*ada, Kind::Ended));
        QCOMPARE(ada->mtPhase().card, MtStatusCard::MeetingEnded);
    }

    // Walks through the host's tools in an order that matters: the lock has to be lifted again
    // before the later steps, and the removal comes last because it ends the guest's session.
    void hostToolsTakeEffectOnTheGuest()
    {
        MeetingSession *guest = startGuest(QStringLiteral("Ada"));
        QVERIFY(guest);
        MeetingSession *host = startHost();
        QVERIFY(host && sees(guest, 1) && sees(host, 1));
        // The calls made through Api::call leave out the "/v1" that the same paths carry where the
        // service counts them.
        const QString base = QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/");

        // Someone who is not the meeting's host gets nowhere.
        const QString student = studentToken();
        QVERIFY(!student.isEmpty());
        const Api::Result refused = QCoro::waitFor(
            Api::call(QStringLiteral("POST"), base + QStringLiteral("mute-all"), QJsonObject(), student));
        QVERIFY(!refused);
        QCOMPARE(refused.error().failure.status, 403);

        // The participants list comes from the service while the panel is open.
        host->features()->hostTools->toggleParticipantsPanel();
        QTRY_VERIFY(std::any_of(
            host->features()->hostTools->partRows().begin(), host->features()->hostTools->partRows().end(),
            [&](const MtPersonRow &r) { return r.identity == identity(guest) && r.name == QStringLiteral("Ada"); }));
        // The host's own row comes first and goes by the fixed id "__self__" instead of the room
        // identity.
        QCOMPARE(host->features()->hostTools->partRows().first().identity, QStringLiteral("__self__"));
        // Someone who leaves is gone from the list, though the service still knows the seat.
        MeetingSession *brief = startGuest(QStringLiteral("Dan"));
        QVERIFY(brief);
        QTRY_VERIFY(std::any_of(host->features()->hostTools->partRows().begin(),
                                host->features()->hostTools->partRows().end(),
                                [&](const MtPersonRow &r) { return r.name == QStringLiteral("Dan"); }));
        brief->leaveMeeting();
        QTRY_VERIFY(std::none_of(host->features()->hostTools->partRows().begin(),
                                 host->features()->hostTools->partRows().end(),
                                 [&](const MtPersonRow &r) { return r.name == QStringLiteral("Dan"); }));
        // The check above passes the moment the row disappears. The service still lists the seat
        // and could bring it back with a later answer, so the absence is checked once more after a
        // pause.
        QTest::qWait(100);
        QVERIFY(std::none_of(host->features()->hostTools->partRows().begin(),
                             host->features()->hostTools->partRows().end(),
                             [&](const MtPersonRow &r) { return r.name == QStringLiteral("Dan"); }));

        // Lock: the guest hears it, and nobody new gets in.
        host->features()->hostTools->toggleLock();
        QTRY_VERIFY(guest->features()->hostTools->security().locked);
        // Not waiting for the connection is essential here: this guest is turned away at the door,
        // and the waiting form of the helper would run into its time limit and return null.
        MeetingSession *late = startGuest(QStringLiteral("Bea"), false);
        QTRY_VERIFY(inPhase(*late, Kind::Failed));
        QCOMPARE(late->cards()->failText(), QStringLiteral("This meeting is locked"));
        host->features()->hostTools->toggleLock();
        QTRY_VERIFY(!guest->features()->hostTools->security().locked);

        // Mute all reaches the guest's microphone and takes self-unmute away.
        QVERIFY(QCoro::waitFor(guest->room()->localParticipant().setMicrophoneEnabled(true)).has_value());
        QVERIFY(guest->room()->localParticipant().isMicrophoneEnabled());
        // Asking merely opens the confirmation. Nothing is muted until the dialog's main button is
        // pressed through primaryShown, and the removal below works in the same two steps.
        host->features()->hostTools->askMuteAll();
        QVERIFY(host->features()->dialogs->dialog() &&
                host->features()->dialogs->dialog()->is(MtDialog::Plain::MuteAll));
        host->features()->dialogs->primaryShown(false, QString());
        QVERIFY(!host->features()->hostTools->security().allowUnmute);
        QTRY_VERIFY(!guest->room()->localParticipant().isMicrophoneEnabled());
        QTRY_VERIFY(!guest->features()->hostTools->security().allowUnmute);

        // Removal disconnects the guest with the removed card.
        host->features()->hostTools->askRemove(identity(guest), QStringLiteral("Ada"));
        host->features()->dialogs->primaryShown(false, QString());
        QTRY_VERIFY(inPhase(*guest, Kind::Ended));
        QCOMPARE(guest->mtPhase().card, MtStatusCard::Removed);
        // The seat stays in the service's records, marked as removed, after the guest's session
        // has ended. This confirms that the removal reached the service and wasn't just a
        // disconnect.
        const auto seat = ServiceMeetingHost::seat(w->shell.service(), kOpenMeeting, identity(guest));
        QVERIFY(seat && seat->removed);
    }

    // Takes a guest from the waiting room into the meeting and checks what the host hears, sees
    // announced and is notified of at each step.
    void admitBringsAWaitingGuestIn()
    {
        CountingSounds sounds;
        // The counter is handed to the world just while the host starts, so the guest started
        // later doesn't get it and the cues counted are the host's.
        w->sounds = &sounds;
        MeetingSession *host = startHost();
        w->sounds = nullptr;
        QVERIFY(host);
        auto window = std::make_unique<WaitingWindow>();
        // The host takes ownership of the window two lines below, so the pointer for reading its
        // notes is kept beforehand.
        WaitingWindow *told = window.get();
        host->setWindow(std::move(window));
        host->features()->hostTools->toggleWaitingRoom();
        // The setting must have reached the service before the guest knocks. Otherwise the guest
        // could be let straight in and not end up waiting.
        QTRY_VERIFY(ServiceMeetingJoin::settingsFor(w->shell.service(), kOpenMeeting).waitingRoom);
        MeetingSession *guest = startGuest(QStringLiteral("Cleo"), false);
        QTRY_VERIFY(inPhase(*guest, Kind::Waiting));
        const auto cues = [&] {
            return int(sounds.cues.count(MtSounds::Waiting));
        };
        const QString waiting = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/waiting");
        QSignalSpy waitersChanged(host->features()->hostTools, &MeetingHostTools::waitersChanged);
        // The host asks for the waiting list by the room clock, which the test moves by hand. Each
        // step of 2000 ms brings one request: the count is 1 after this step and 2 after the next.
        w->clock.advance(2000);
        QTRY_COMPARE(host->features()->hostTools->waiters().size(), qsizetype(1));
        QCOMPARE(waitersChanged.count(), 1);
        QCOMPARE(host->features()->hostTools->waiters().first().name, QStringLiteral("Cleo"));
        QCOMPARE(cues(), 1);
        // The window hears the change before the list is replaced, so it can say who came.
        QCOMPARE(told->told.size(), qsizetype(1));
        // An empty list before and one name after is what tells the window that this person is
        // new.
        QCOMPARE(told->told.first(), qMakePair(QStringList(), QStringList{QStringLiteral("Cleo")}));
        // The same list again sounds nothing.
        w->clock.advance(2000);
        QTRY_COMPARE(w->count(QStringLiteral("GET"), waiting), 2);
        // The request is counted before its answer has been worked through, so a moment is left
        // for the answer before checking that it caused no second cue or announcement.
        QTest::qWait(20);
        QCOMPARE(cues(), 1);
        QCOMPARE(told->told.size(), qsizetype(1));
        const QString waitId = host->features()->hostTools->waiters().first().id;
        // The list's change notifies the host tools' own signal, not every binding of the session.
        waitersChanged.clear();
        SessionStateSpies stateChanged(host);
        // The entry leaves the host's list inside the call, ahead of the service's answer, and is
        // counted as pending meanwhile. The checks that follow don't wait, so they would fail if
        // the list were cleared only by the answer.
        host->features()->hostTools->admit(waitId);
        QVERIFY(host->features()->hostTools->waiters().isEmpty());
        QCOMPARE(waitersChanged.count(), 1);
        QCOMPARE(stateChanged.count(), 0);
        QCOMPARE(host->features()->hostTools->admitPending(), 1);
        QTRY_COMPARE(w->count(QStringLiteral("POST"), waiting + u'/' + waitId + QStringLiteral("/admit")), 1);
        w->clock.advance(3000);
        QTRY_VERIFY(connected(*guest));
        QVERIFY(inPhase(*guest, Kind::Room));
    }

    // Each row gives a security object and the flags expected after it. The order of the digits is
    // fixed, so a new flag means changing every expected string and the loop that builds the
    // result.
    void securityFromTheService_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<QByteArray>("security");
        QTest::addColumn<QString>("expected"); // the eleven flags as 0/1, in order
        // locked, waitingRoom, allowShare, allowChat, allowRename, allowUnmute, allowVideo, multiShare,
        // shareTakeover, allowPrivateChat, allowReactions; everything starts flipped from the defaults.
        QTest::newRow("participant, empty object") << false << QByteArray("{}") << QStringLiteral("11111110000");
        // The host's result is the starting state unchanged: flags missing from the packet are
        // left alone. For the participant in the row above, missing flags fall back to their
        // defaults, except locked, allowPrivateChat and allowReactions, which keep the values they
        // started with, 1, 0 and 0.
        QTest::newRow("host, empty object") << true << QByteArray("{}") << QStringLiteral("10000001100");
        // The 1 for allowChat is no boolean and counts as missing, so the fourth digit is the
        // default 1. Read as a boolean by Qt's JSON class, a number would have given 0. The real
        // false for locked is taken and turns the first digit to 0.
        QTest::newRow("participant, a number is no flag")
            << false << QByteArray("{\"allowChat\":1,\"locked\":false}") << QStringLiteral("01111110000");
        // The packet's name for the flag is allowShareTakeover. The ninth digit becomes 1 from it,
        // and the false under shareTakeover, the name used inside the program, is ignored.
        QTest::newRow("participant, takeover has its own name")
            << false << QByteArray("{\"allowShareTakeover\":true,\"shareTakeover\":false}")
            << QStringLiteral("11111110100");
    }
    void securityFromTheService()
    {
        QFETCH(bool, host);
        QFETCH(QByteArray, security);
        QFETCH(QString, expected);
        MeetingSession *s = host ? startHost() : startGuest(QStringLiteral("Ada"));
        QVERIFY(s);
        // Start from the opposite of every default.
        s->features()->dataChannel->onDataMessage(
            QString(), QString(),
            QJsonDocument::fromJson("{\"type\":\"security\",\"security\":{\"locked\":true,"
                                    "\"waitingRoom\":false,\"allowShare\":false,\"allowChat\":false,"
                                    "\"allowRename\":false,\"allowUnmute\":false,\"allowVideo\":false,"
                                    "\"multiShare\":true,\"allowShareTakeover\":true,"
                                    "\"allowPrivateChat\":false,\"allowReactions\":false}}")
                .object());
        QJsonObject packet{{QStringLiteral("type"), QStringLiteral("security")}};
        packet.insert(QStringLiteral("security"), QJsonDocument::fromJson(security).object());
        // The packet of the row is applied on top of the flipped state, so a digit shows whether
        // its flag was set, kept or put back to the default.
        s->features()->dataChannel->onDataMessage(QString(), QString(), packet);
        const MtSecurity &x = s->features()->hostTools->security();
        QString got;
        // The order here must match the order of the digits in the rows. With locked, multiShare
        // and shareTakeover set and the rest clear, the string is "10000001100".
        for (bool b : {x.locked, x.waitingRoom, x.allowShare, x.allowChat, x.allowRename, x.allowUnmute, x.allowVideo,
                       x.multiShare, x.shareTakeover, x.allowPrivateChat, x.allowReactions})
            got.append(b ? u'1' : u'0');
        QCOMPARE(got, expected);
        // The same packet from a participant changes nothing.
        const MtSecurity before = s->features()->hostTools->security();
        const QByteArray unlock = "{\"type\":\"security\",\"security\":{\"locked\":false}}";
        // Goes through deliver with a participant's identity, the path that judges the sender,
        // while the calls above hand the packet over as the service's.
        s->features()->dataChannel->deliver(unlock, {}, QStringLiteral("p-1"), QStringLiteral("Eve"),
                                            QJsonDocument::fromJson(unlock).object(), true);
        QVERIFY(s->features()->hostTools->security() == before);
    }

    // Checks the limits on reactions and hands with one session: how many bubbles are kept, how
    // long an emoji may be, how long a bubble lives, and what counts as a raised hand.
    void reactionBubblesAndHands()
    {
        MeetingSession *s = startGuest(QStringLiteral("Ada"));
        QVERIFY(s);
        for (int i = 0; i < 10; ++i)
            s->features()->reactions->sendReaction(QStringLiteral("👍"));
        // Ten reactions are sent and eight bubbles kept. The ids run from 1 to 10 and the oldest
        // go first, so with 1 and 2 gone the first one left is 3.
        QCOMPARE(s->features()->reactions->floats().size(), qsizetype(8));
        QCOMPARE(s->features()->reactions->floats().first().id, 3);
        auto reaction = [&](const QString &emoji) {
            QJsonObject p{{QStringLiteral("type"), QStringLiteral("reaction")}, {QStringLiteral("emoji"), emoji}};
            s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"), p);
        };
        // Sixteen characters is the longest reaction taken. Seventeen and none at all are ignored,
        // which shows in the last bubble still being this one.
        const QString sixteen = QString(16, u'x');
        reaction(sixteen);
        QCOMPARE(s->features()->reactions->floats().last().emoji, sixteen);
        QCOMPARE(s->features()->reactions->floats().last().text, QStringLiteral("Eve"));
        reaction(QString(17, u'x'));
        reaction(QString());
        QCOMPARE(s->features()->reactions->floats().last().emoji, sixteen);
        // Bubbles live four to five seconds: the room clock prunes them.
        w->clock.advance(5000);
        QVERIFY(s->features()->reactions->floats().isEmpty());

        auto hand = [&](const QString &from, const QJsonValue &raised) {
            QJsonObject p{{QStringLiteral("type"), QStringLiteral("hand")}, {QStringLiteral("raised"), raised}};
            s->features()->dataChannel->onDataMessage(from, QStringLiteral("Eve"), p);
        };
        // The same hand is raised twice and gives one bubble: saying again that a hand is up is no
        // news while it is still up.
        hand(QStringLiteral("p-1"), true);
        hand(QStringLiteral("p-1"), true);
        QCOMPARE(s->features()->reactions->floats().size(), qsizetype(1));
        QVERIFY(s->features()->reactions->hands().contains(QStringLiteral("p-1")));
        // Just a JSON true raises a hand. The number 1 counts as not raised and so takes down the
        // hand that was up.
        hand(QStringLiteral("p-1"), 1);
        QVERIFY(!s->features()->reactions->hands().contains(QStringLiteral("p-1")));
        const QByteArray raised = "{\"type\":\"hand\",\"raised\":true}";
        // The sender's identity is missing here altogether, so there is nobody to whom the hand
        // could belong, and the set of hands stays empty.
        s->features()->dataChannel->deliver(raised, {}, std::nullopt, {}, QJsonDocument::fromJson(raised).object(),
                                            true);
        QVERIFY(s->features()->reactions->hands().isEmpty());
        // Only the host, or the service, lowers a hand.
        s->features()->reactions->toggleHand();
        const QByteArray lower = "{\"type\":\"lower_hand\"}";
        s->features()->dataChannel->deliver(lower, {}, QStringLiteral("p-1"), QStringLiteral("Eve"),
                                            QJsonDocument::fromJson(lower).object(), true);
        // A participant's lower_hand leaves the own hand up. The same message with an empty
        // sender, as from the service, takes it down just below.
        QVERIFY(s->features()->reactions->myHand());
        s->features()->dataChannel->onDataMessage(QString(), QString(),
                                                  QJsonObject{{QStringLiteral("type"), QStringLiteral("lower_hand")}});
        QVERIFY(!s->features()->reactions->myHand());
    }

    // A peer back from a lost connection or a room restart says its raised hand again: it shows,
    // but is news (a bubble) only when it was not up as the peer left, or the peer was long gone.
    void aHandBackWithItsPeerIsNotNewsAgain_data()
    {
        QTest::addColumn<bool>("upAsItLeft");
        QTest::addColumn<int>("awayMs");
        QTest::addColumn<bool>("bubble");
        // The rows lie on both sides of two minutes, which is 120000 ms: at 119000 the return is
        // still quiet, at 121000 the hand is announced again. The last row shows that a quick
        // return doesn't silence a hand that wasn't up before.
        QTest::newRow("up, back at once") << true << 3000 << false;
        QTest::newRow("up, back within two minutes") << true << 119000 << false;
        QTest::newRow("up, back after longer") << true << 121000 << true;
        QTest::newRow("down, raised once back") << false << 3000 << true;
    }

    void aHandBackWithItsPeerIsNotNewsAgain()
    {
        QFETCH(bool, upAsItLeft);
        QFETCH(int, awayMs);
        QFETCH(bool, bubble);
        MeetingSession *s = startGuest(QStringLiteral("Ada"));
        QVERIFY(s);
        MeetingReactions *reactions = s->features()->reactions;
        auto hand = [&](bool raised) {
            QJsonObject p{{QStringLiteral("type"), QStringLiteral("hand")}, {QStringLiteral("raised"), raised}};
            s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"), p);
        };
        // The hand goes up and its bubble is allowed to run out before the peer leaves. Without
        // that, the old bubble would still be counted after the return. The hand itself stays up
        // when the bubble goes.
        if (upAsItLeft) {
            hand(true);
            QCOMPARE(reactions->floats().size(), qsizetype(1));
            w->clock.advance(5000);
            QVERIFY(reactions->floats().isEmpty());
        }
        // Leaving takes the hand out of the visible set at once, while the fact that it was up is
        // remembered for the return.
        reactions->peerLeft(QStringLiteral("p-1"));
        QVERIFY(reactions->hands().isEmpty());
        w->clock.advance(awayMs);
        hand(true);
        QVERIFY(reactions->hands().contains(QStringLiteral("p-1")));
        QCOMPARE(reactions->floats().size(), qsizetype(bubble ? 1 : 0));
        // A hand lowered and raised again later is news as ever.
        hand(false);
        // Clears a bubble left by the return, so the count of one below can come only from the
        // hand raised after it. This keeps the check the same for rows with and without a bubble.
        w->clock.advance(5000);
        hand(true);
        QCOMPARE(reactions->floats().size(), qsizetype(1));
    }

    // A reaction goes on its sender's tile only when the stage placed that tile; a tile on
    // another gallery page or behind a maximised share gets a bubble instead.
    void reactionBadgeOnTheSendersTile_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("placed on the stage") << "placed";
        QTest::newRow("on another gallery page") << "other page";
        QTest::newRow("behind a maximised share") << "share max";
    }

    void reactionBadgeOnTheSendersTile()
    {
        QFETCH(QString, stage);
        // With this setting off, a reaction may go on its sender's tile. The settings store is
        // shared by the whole test program, so the guard below puts the setting back even when a
        // check returns early.
        SettingsStore::shared().set(QStringLiteral("meetings.reactionsAboveToolbar"), QJsonValue(false));
        auto reset = qScopeGuard(
            [] { SettingsStore::shared().set(QStringLiteral("meetings.reactionsAboveToolbar"), std::nullopt); });
        MeetingSession *guest = startGuest(QStringLiteral("Ada"));
        QVERIFY(guest);
        MeetingSession *host = startHost();
        QVERIFY(host && sees(guest, 1) && sees(host, 1));
        const QString ada = identity(guest);
        // The lambda is called inside the macro, so each retry looks at the tiles afresh. The list
        // is kept in a local first, so that begin and end belong to the same list.
        QTRY_VERIFY([&] {
            const QList<MtTileModel> tiles = host->features()->tiles->tileList();
            return std::any_of(tiles.begin(), tiles.end(), [&](const MtTileModel &t) { return t.id == ada; });
        }());
        // What the stage reports after its layout: the remote tiles it placed.
        host->features()->tiles->layers().setLayout({MtTileModel::kSelfId, ada},
                                                    stage == QLatin1String("other page")
                                                        ? std::vector<MtTileBox>{}
                                                        : std::vector<MtTileBox>{{ada, 320, 180, false}});
        // In this case the tile is reported as placed, and it is the maximised share in front of
        // it that keeps the badge away. A share has to exist on the host's side before it can be
        // maximised, hence the real track and the wait for its key.
        if (stage == QLatin1String("share max")) {
            auto screen = tandro::room::LocalVideoTrack::createBufferTrack(
                QStringLiteral("screen"), tandro::room::TrackSource::ScreenShareVideo, {64, 64}, 5);
            QVERIFY(QCoro::waitFor(guest->room()->localParticipant().publishVideoTrack(screen)));
            QTRY_VERIFY(!host->features()->tiles->currentShareKey().isEmpty());
            host->features()->tiles->setShareMax(true);
        }
        guest->features()->reactions->sendReaction(QStringLiteral("👏"));
        // In both cases without a visible tile the reaction becomes a bubble and no badge is
        // stored. The rest of the test is about badges, so these rows end here.
        if (stage != QLatin1String("placed")) {
            QTRY_COMPARE(host->features()->reactions->floats().size(), qsizetype(1));
            QCOMPARE(host->features()->reactions->floats().first().emoji, QStringLiteral("👏"));
            QVERIFY(!host->features()->tiles->y().badges.contains(ada));
            return;
        }
        // A placed tile takes the reaction as a badge, and no bubble is shown beside it, so the
        // reaction appears in one place.
        QTRY_VERIFY(host->features()->tiles->y().badges.contains(ada));
        QCOMPARE(host->features()->tiles->y().badges.value(ada).emoji, QStringLiteral("👏"));
        QVERIFY(host->features()->reactions->floats().isEmpty());
        // The own reaction goes on the own tile.
        QVERIFY(guest->features()->tiles->y().badges.contains(QStringLiteral("__self__")));
        // A badge lives four seconds.
        w->clock.advance(4000);
        QVERIFY(!host->features()->tiles->y().badges.contains(ada));
        // A sender without a tile gets a bubble.
        host->features()->dataChannel->onDataMessage(QStringLiteral("p-9"), QStringLiteral("Eve"),
                                                     QJsonObject{{QStringLiteral("type"), QStringLiteral("reaction")},
                                                                 {QStringLiteral("emoji"), QStringLiteral("🎉")}});
        QCOMPARE(host->features()->reactions->floats().size(), qsizetype(1));
        QCOMPARE(host->features()->reactions->floats().first().text, QStringLiteral("Eve"));
    }

    // Follows the unread count and the preview notice through a closed chat, an open one and a
    // closed one again.
    void unreadLinesAndPreviews()
    {
        MeetingSession *s = startGuest(QStringLiteral("Ada"));
        QVERIFY(s);
        auto line = [&](const QString &text) {
            QJsonObject p{{QStringLiteral("type"), QStringLiteral("chat")}, {QStringLiteral("text"), text}};
            s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"), p);
        };
        line(QStringLiteral("one"));
        QCOMPARE(s->cards()->noticeText(), QStringLiteral("Eve: one"));
        line(QString(100, u'a'));
        // A preview keeps the first 80 characters of the text and ends in an ellipsis. The
        // sender's name in front isn't counted in the 80.
        QCOMPARE(s->cards()->noticeText(), QStringLiteral("Eve: ") + QString(80, u'a') + QStringLiteral("…"));
        SettingsStore::shared().set(QStringLiteral("meetings.chatPreviews"), QJsonValue(false));
        line(QStringLiteral("three"));
        SettingsStore::shared().set(QStringLiteral("meetings.chatPreviews"), std::nullopt);
        QVERIFY(s->cards()->noticeText() != QStringLiteral("Eve: three"));
        // All three lines count, also the one that came while previews were off: the setting
        // silences the notice and leaves the counting alone.
        QCOMPARE(s->features()->chat->unread(), 3);
        s->features()->chat->toggleChatPanel();
        QCOMPARE(s->features()->chat->unread(), 0);
        QCOMPARE(s->features()->chat->panel(), MtPanel::Chat);
        line(QStringLiteral("seen"));
        // A line that arrives while the panel is open is taken as read. After the panel is closed
        // again, an own line doesn't count either.
        QCOMPARE(s->features()->chat->unread(), 0);
        s->features()->chat->toggleChatPanel();
        s->features()->chat->appendChat(QStringLiteral("You"), QStringLiteral("mine"), true, QString(), QString());
        QCOMPARE(s->features()->chat->unread(), 0);
        // A private line from a participant.
        QJsonObject dm{{QStringLiteral("type"), QStringLiteral("chat")},
                       {QStringLiteral("text"), QStringLiteral("psst")},
                       {QStringLiteral("private"), true}};
        s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"), dm);
        // A private line names its direction in the sender's place and is flagged as direct, so it
        // can be told from a line to everybody.
        QCOMPARE(s->features()->chat->messages().last().who, QStringLiteral("Eve to Me"));
        QVERIFY(s->features()->chat->messages().last().direct);
    }

    // A line, a reaction or a layout wish tells its own object; the session's other bindings stay.
    void featuresNotifyOnTheirOwn()
    {
        // The session is started before the spies are made, so the signals of joining aren't
        // counted.
        MeetingSession *s = startGuest(QStringLiteral("Ada"));
        QVERIFY(s);
        // A preview is the session's notice; without it nothing of the session's own changes.
        SettingsStore::shared().set(QStringLiteral("meetings.chatPreviews"), QJsonValue(false));
        auto reset =
            qScopeGuard([] { SettingsStore::shared().set(QStringLiteral("meetings.chatPreviews"), std::nullopt); });
        MeetingChat *chat = s->features()->chat;
        SessionStateSpies state(s);
        QSignalSpy unread(chat, &MeetingChat::unreadChanged);
        QSignalSpy rows(chat->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy to(chat, &MeetingChat::toChanged);
        QSignalSpy hand(s->features()->reactions, &MeetingReactions::myHandChanged);
        QSignalSpy floats(s->features()->reactions, &MeetingReactions::floatsChanged);
        QSignalSpy layout(s->features()->dataChannel, &MeetingDataChannel::layoutChanged);

        s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"),
                                                  QJsonObject{{QStringLiteral("type"), QStringLiteral("chat")},
                                                              {QStringLiteral("text"), QStringLiteral("one")}});
        QCOMPARE(rows.count(), 1);
        QCOMPARE(unread.count(), 1);
        QCOMPARE(chat->unread(), 1);
        // A second line is one more row: the first is neither redrawn nor reset.
        QSignalSpy changed(chat->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(chat->model(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(chat->model(), &QAbstractItemModel::rowsRemoved);
        s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"),
                                                  QJsonObject{{QStringLiteral("type"), QStringLiteral("chat")},
                                                              {QStringLiteral("text"), QStringLiteral("two")}});
        QCOMPARE(rows.count(), 2);
        // The second argument of rowsInserted is the first new row. Its value of 1 shows that the
        // line was put after the existing row 0.
        QCOMPARE(rows.last().at(1).toInt(), 1);
        // The three counts are added up, so a single comparison with zero rules out a redraw, a
        // reset and a removal.
        QCOMPARE(changed.count() + resets.count() + removed.count(), 0);
        QCOMPARE(chat->model()->index(1, 0).data(MtChatMessage::Text).toString(), QStringLiteral("two"));
        s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"),
                                                  QJsonObject{{QStringLiteral("type"), QStringLiteral("reaction")},
                                                              {QStringLiteral("emoji"), QStringLiteral("🎉")}});
        QCOMPARE(floats.count(), 1);
        s->features()->dataChannel->onDataMessage(QStringLiteral("p-1"), QStringLiteral("Eve"),
                                                  QJsonObject{{QStringLiteral("type"), QStringLiteral("layout")},
                                                              {QStringLiteral("mode"), QStringLiteral("side")}});
        QCOMPARE(layout.count(), 1);
        // The mode "side" in the packet is kept as the number 2, together with the identity of the
        // peer who asked for it.
        QCOMPARE(s->features()->dataChannel->remoteLayout(), 2);
        QCOMPARE(s->features()->dataChannel->layoutFrom(), QStringLiteral("p-1"));
        QCOMPARE(state.count(), 0);
        QCOMPARE(to.count(), 0);
        QCOMPARE(hand.count(), 0);

        // Opening the panel to someone clears the count and names the target, on the chat's signals.
        s->features()->chat->openChatTo(QStringLiteral("p-1"), QStringLiteral("Eve"));
        // Two of the three changes came from the two lines above, the third from opening the
        // panel, which sets the count back to 0.
        QCOMPARE(unread.count(), 3);
        QCOMPARE(to.count(), 1);
        QCOMPARE(chat->toName(), QStringLiteral("Eve"));
        QCOMPARE(state.count(), 0);
    }

    // The service tells a guest in the room to go back to waiting. The guest's session changes
    // phase on its own, without leaving the meeting page.
    void movedBackToTheWaitingRoom()
    {
        MeetingSession *guest = startGuest(QStringLiteral("Ada"));
        QVERIFY(guest);
        MeetingSession *host = startHost();
        QVERIFY(host);
        const QByteArray moved("{\"type\":\"moved_to_waiting\",\"waitId\":\"w-1\"}");
        ServiceMeetingJoin::sendToRoom(w->shell.service(), kOpenMeeting, moved);
        QTRY_VERIFY(inPhase(*guest, Kind::Waiting));
        QCOMPARE(guest->waitId(), QStringLiteral("w-1"));
        // The card has to carry the meeting's topic over. The check that the topic isn't empty
        // follows because two empty strings would compare equal as well.
        QCOMPARE(guest->cards()->waitCard()->topic(), guest->topic());
        QVERIFY(!guest->topic().isEmpty());
        QVERIFY(!guest->features()->localMedia->camOn());
        // The packet went to the whole room, and the host's session stays where it is.
        QVERIFY(inPhase(*host, Kind::Room));
    }

    void recordingConfirmationAndTheLocalHook()
    {
        // A recorder made of three flags. It remembers whether finish was asked to show the
        // conversion, which the last step of the test looks at.
        struct Recorder : MtLocalRecorder
        {
            bool recording = false, paused = false, converted = false;
            bool isRecording() const override { return recording; }
            bool isPaused() const override { return paused; }
            void pause() override { paused = true; }
            void resume() override { paused = false; }
            void finish(bool showConvert) override
            {
                recording = false;
                converted = showConvert;
            }
        };
        struct Hook : MtRecordHook
        {
            Recorder recorder;
            MtLocalRecorder *active() override { return &recorder; }
            void start(MeetingBridge *, const QString &) override { recorder.recording = true; }
            void stop(bool) override { recorder.recording = false; }
        } hook;
        MtRecord::setHook(&hook);
        // The hook lives on this function's stack while the registration is global. The guard is
        // made after the hook and so runs before the hook is destroyed, also when a check returns
        // early.
        auto unhook = qScopeGuard([] { MtRecord::setHook(nullptr); });

        MeetingSession *host = startHost();
        QVERIFY(host);
        // The number 1 isn't a JSON true and opens nothing. A loose test for truth would show the
        // host a question that the service didn't ask.
        host->features()->recorder->recApplyMeta(QJsonDocument::fromJson("{\"pendingConfirm\":1}").object());
        QVERIFY(!host->features()->dialogs->dialog());
        host->features()->recorder->recApplyMeta(QJsonDocument::fromJson("{\"pendingConfirm\":true}").object());
        QVERIFY(host->features()->dialogs->dialog() &&
                host->features()->dialogs->dialog()->is(MtDialog::Plain::RecConfirm));
        // The dialog's id is kept to show that the same metadata, coming again, leaves the open
        // question in place and doesn't replace it with a new one.
        const int id = host->features()->dialogs->dialog()->id;
        host->features()->recorder->recApplyMeta(QJsonDocument::fromJson("{\"pendingConfirm\":true}").object());
        QCOMPARE(host->features()->dialogs->dialog()->id, id);
        host->features()->dialogs->primaryShown(false, QString());
        const QString start = QStringLiteral("/v1/recordings/live/") + kOpenMeeting + QStringLiteral("/start");
        QTRY_COMPARE(w->count(QStringLiteral("POST"), start), 1);

        host->features()->recorder->recToggleLocal();
        QVERIFY(host->features()->recorder->localRecording());
        host->features()->recorder->recTogglePauseLocal();
        QVERIFY(host->features()->recorder->localRecPaused());
        // A stop lock resumes a paused recording and keeps it running.
        host->features()->recorder->recApplyMeta(
            QJsonDocument::fromJson("{\"locked\":{\"stopRecording\":true}}").object());
        QVERIFY(host->features()->recorder->recStopLocked());
        QVERIFY(!host->features()->recorder->localRecPaused());
        host->features()->recorder->recToggleLocal();
        // The toggle would normally stop the running recording. With stopping locked it changes
        // nothing, and the record menu offers no rows.
        QVERIFY(host->features()->recorder->localRecording());
        QVERIFY(host->features()->recorder->recordMenuRows().isEmpty());
        // Metadata without "locked" leaves the lock as it was.
        host->features()->recorder->recApplyMeta(QJsonObject());
        QVERIFY(host->features()->recorder->recStopLocked());
        // Leaving ends the local recording even under the lock, through finish with the conversion
        // asked for.
        host->features()->recorder->recTearDown();
        QVERIFY(hook.recorder.converted);
        QVERIFY(!host->features()->recorder->localRecording());
    }

    // Shows what happens to a line before it is sent: cut at the ends, dropped when empty,
    // shortened when too long, and held back when chat is switched off.
    void outgoingLinesAreTrimmedAndCut()
    {
        MeetingSession *s = startGuest(QStringLiteral("Ada"));
        QVERIFY(s);
        s->features()->chat->sendChat(QStringLiteral(" \n \r "));
        QVERIFY(s->features()->chat->messages().isEmpty());
        // Spaces, line feeds and carriage returns are cut from the ends, but a tab is not, so a
        // line made of one tab is sent as it is. QString's own trimmed() would remove it.
        s->features()->chat->sendChat(QStringLiteral("\t"));
        QCOMPARE(s->features()->chat->messages().size(), qsizetype(1));
        QCOMPARE(s->features()->chat->messages().last().text, QStringLiteral("\t"));
        // Of 1500 characters the first 1000 are kept, and the line is still sent.
        s->features()->chat->sendChat(QString(1500, u'a'));
        QCOMPARE(s->features()->chat->messages().last().text, QString(1000, u'a'));
        // Chat switched off by the service: a participant sends nothing.
        s->features()->dataChannel->onDataMessage(
            QString(), QString(),
            QJsonDocument::fromJson("{\"type\":\"security\",\"security\":{\"allowChat\":false}}").object());
        s->features()->chat->sendChat(QStringLiteral("still here?"));
        // The two lines from before are still there and the new one was not added, not even as a
        // failed line.
        QCOMPARE(s->features()->chat->messages().size(), qsizetype(2));
    }

    void theHostFetchesTheLiveRecordingWhileAConfirmationIsExpected()
    {
        // The metadata has to be in place before the host starts, because the first fetch is made
        // as the session begins.
        QVERIFY(ServiceLiveRecording::setMeta(
            w->shell.service(), kOpenMeeting,
            QJsonDocument::fromJson("{\"autoRecording\":true,\"askHostConfirm\":true}").object()));
        MeetingSession *host = startHost();
        QVERIFY(host);
        const QString live = QStringLiteral("/v1/recordings/live/") + kOpenMeeting;
        QTRY_COMPARE(w->count(QStringLiteral("GET"), live), 1);
        // Time moves on in small steps, so each fetch's answer is in before its follower is due.
        auto fetchesAfter = [&](int n) {
            // The condition moves the clock itself, 100 ms on each try, until the wanted number of
            // requests is reached. One large jump could make the next fetch due before the last
            // answer was handled.
            return TestEnv::waitFor([&] {
                w->clock.advance(100);
                return w->count(QStringLiteral("GET"), live) == n;
            });
        };
        for (int n = 2; n <= 4; ++n)
            QVERIFY(fetchesAfter(n));
        // After the first fetch and three more, the host stops asking: another 8000 ms bring no
        // fifth request.
        w->clock.advance(8000);
        QTest::qWait(50);
        QCOMPARE(w->count(QStringLiteral("GET"), live), 4);
        // The service now waits for the host: the dialog opens once.
        QVERIFY(ServiceLiveRecording::setMeta(
            w->shell.service(), kOpenMeeting,
            QJsonDocument::fromJson("{\"autoRecording\":true,\"askHostConfirm\":true,\"pendingConfirm\":true}")
                .object()));
        host->features()->recorder->recFetchLive();
        QTRY_VERIFY(host->features()->dialogs->dialog() &&
                    host->features()->dialogs->dialog()->is(MtDialog::Plain::RecConfirm));
        // Closing the confirmation without agreeing counts as a no and is reported to the service
        // as a decline.
        host->features()->dialogs->closeShown();
        const QString decline = live + QStringLiteral("/decline");
        QTRY_COMPARE(w->count(QStringLiteral("POST"), decline), 1);
    }

    // The live recording's settings tell the local recorder whether the account admin locked
    // automatic recording on.
    void theLiveRecordingPostsTheAdminLock_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QList<bool>>("posted");
        // Something is posted only when both parts hold: automatic recording is locked on and the
        // recording is made here. Each of the other rows lacks one of the two and expects an empty
        // list.
        QTest::newRow("locked on, recorded here") << "{\"locked\":{\"autoRecording\":true},\"autoLocal\":true}"
                                                  << QList<bool>{true};
        QTest::newRow("locked on, recorded in the cloud")
            << "{\"locked\":{\"autoRecording\":true},\"autoLocal\":false}" << QList<bool>{};
        QTest::newRow("recorded here, not locked") << "{\"autoLocal\":true}" << QList<bool>{};
    }
    void theLiveRecordingPostsTheAdminLock()
    {
        QFETCH(QString, meta);
        QFETCH(QList<bool>, posted);
        QVERIFY(ServiceLiveRecording::setMeta(w->shell.service(), kOpenMeeting,
                                              QJsonDocument::fromJson(meta.toUtf8()).object()));
        // Set up before the host starts, so that it is there for the answer to the very first
        // fetch.
        AdminLockHook hook;
        MeetingSession *host = startHost();
        QVERIFY(host);
        const QString live = QStringLiteral("/v1/recordings/live/") + kOpenMeeting;
        QTRY_COMPARE(w->count(QStringLiteral("GET"), live), 1);
        // The answer was handled once its settings are the session's.
        const QJsonObject expected = QJsonDocument::fromJson(meta.toUtf8()).object();
        QTRY_VERIFY(host->features()->recorder->recMeta() && *host->features()->recorder->recMeta() == expected);
        // The comparison comes after the settings have arrived, so an empty list means that
        // nothing was posted and not that it was too early to tell.
        QCOMPARE(hook.seen, posted);
    }

    // The portal's "Host video" starts the host's camera when no pre-join card was shown.
    void hostVideoFromTheWebSettings_data()
    {
        QTest::addColumn<QJsonValue>("hostVideo");
        QTest::addColumn<bool>("camOn");
        QTest::newRow("on") << QJsonValue(true) << true;
        QTest::newRow("off") << QJsonValue(false) << false;
        // A text such as "yes" is no boolean and leaves the camera off, the same as a missing
        // setting.
        QTest::newRow("not a yes or no") << QJsonValue(QStringLiteral("yes")) << false;
        QTest::newRow("not set") << QJsonValue() << false;
    }

    void hostVideoFromTheWebSettings()
    {
        QFETCH(QJsonValue, hostVideo);
        QFETCH(bool, camOn);
        QJsonObject mine;
        // A default QJsonValue is null, so the "not set" row leaves the key out of the settings
        // entirely and doesn't store a null under it.
        if (!hostVideo.isUndefined() && !hostVideo.isNull())
            mine.insert(QStringLiteral("meeting.hostVideo"), hostVideo);
        QVERIFY(ServiceWebSettings::setUserSettings(w->shell.service(), QStringLiteral("u-teacher1"), mine));
        MeetingSession *host = startHost();
        QVERIFY(host);
        // The wish for the camera is settled by the time the host is connected. The camera itself
        // is switched on in the room afterwards, so that check retries.
        QCOMPARE(host->features()->localMedia->camOn(), camOn);
        QTRY_COMPARE(host->room()->localParticipant().isCameraEnabled(), camOn);
    }

    // The user's settings and the meeting's own disagree about muting on entry, to show which of
    // them decides, while the choice of reactions comes from the user's settings alone.
    void policyFromTheWebSettingsAndTheGrant()
    {
        QVERIFY(ServiceWebSettings::setUserSettings(
            w->shell.service(), QStringLiteral("u-teacher1"),
            QJsonObject{{QStringLiteral("meeting.reactions.which"), QStringLiteral("selected")},
                        {QStringLiteral("meeting.muteOnEntry"), false}}));
        ServiceMeetingJoin::Settings settings;
        // Opposite to the user's value of false above. With equal values the test couldn't tell
        // the two sources apart.
        settings.muteOnEntry = true;
        QVERIFY(ServiceMeetingJoin::setSettings(w->shell.service(), kOpenMeeting, settings));
        LogTail log;
        MeetingSession *host = startHost();
        QVERIFY(host);
        QVERIFY(host->features()->policy->state().dmUser.has_value());
        // The value "selected" narrows the reactions offered to a set of six.
        QCOMPARE(host->features()->reactions->allowed().size(), qsizetype(6));
        // The grant's own settings win over the user's: everyone is muted on entry.
        QVERIFY(host->features()->policy->state().dmMuteOnEntry);
        const QString muteAll = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/mute-all");
        // Muting on entry is carried out by the host's session, which sends the request once after
        // it has joined.
        QTRY_COMPARE(w->count(QStringLiteral("POST"), muteAll), 1);
        // The grant carries the meeting's settings, so the room's security is not pushed.
        QCOMPARE(w->count(QStringLiteral("POST"),
                          QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/security")),
                 0);
        QVERIFY(hasLine(log.lines(), QStringLiteral("settings: web meeting settings loaded")));
    }
};

// The test class is declared in a .cpp file and uses Q_OBJECT, so the output of moc has to be
// included after the class, as done below. Without it the slots and the meta-object would be
// missing at link time.
TANDRO_TEST_MAIN_CORE(TstMeetingData)
#include "tst_meeting_data.moc"
