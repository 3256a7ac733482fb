// A bounded random-packet driver: one guest of a live meeting sends thousands of data packets,
// the meeting's own kinds with their fields replaced by values of every JSON type, cut or with
// bytes flipped. The host and another guest read them all through the real session, and the
// meeting goes on: the host stays in the room and still gets the other guest's line.
// TANDRO_FUZZ_SEED replays one run; TANDRO_FUZZ_PACKETS sends more.
#include "DataWorld.h"
#include "LocalParticipant.h"
#include "MeetingChat.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Each row is parsed on its own by seedPacket, and a row that is not valid JSON would come back as
// an empty object without any warning. The table's size sets the range of the draw there, so
// adding a row also changes which packets a given seed produces.
const char *const kSeeds[] = {
    R"({"type":"chat","text":"hi","ts":5})",
    R"({"type":"chat","text":"psst","to":"p-1","private":true,"ts":6})",
    R"({"type":"reaction","emoji":"👏"})",
    R"({"type":"hand","raised":true,"ts":1766134800000})",
    R"({"type":"lower_hand"})",
    R"({"type":"layout","mode":"side"})",
    R"({"type":"share_paused","paused":true})",
    R"({"type":"security","locked":true,"waiting":true})",
    R"({"type":"recording","on":true,"by":"x"})",
    R"({"type":"local_rec","on":true})",
    R"({"type":"meeting_ended","reason":"host"})",
    R"({"type":"ask_unmute"})",
    R"({"type":"suspended"})",
    R"({"type":"moved_to_waiting"})",
    R"({"type":"e2ee_mode","on":true})",
    R"({"type":"anno_allow","allow":true})",
    R"({"type":"anno","op":"add","stroke":{"id":"a","kind":"pen","pts":[0.1,0.2,0.3,0.4],"color":"#00ff00","w":2}})",
    R"({"type":"anno","op":"remove","ids":["a","b"]})",
    R"({"type":"cc","text":"hello there","lang":"en","final":true,"seq":3,"id":"c1"})",
    R"({"type":"cc_i","text":"hel","lang":"en","seq":2})",
    R"({"type":"cc_want","on":true,"lang":"de"})",
    R"({"type":"cc_lang","lang":"fr"})",
    R"({"type":"cc_srv","on":true})",
    R"({"type":"mic_soft","on":true})",
    R"({"type":"rc_request","name":"Mal"})",
    R"({"type":"rc_cancel"})",
    R"({"type":"rc_input","kind":"move","x":0.5,"y":0.25})",
    R"({"type":"rc_input","kind":"down","x":0.5,"y":0.5,"b":1})",
    R"({"type":"rc_input","kind":"key","key":65,"text":"a","down":true,"mods":4})",
    R"({"type":"rc_input","kind":"wheel","dx":0,"dy":-120})",
    R"({"type":"rc_clip","text":"copied"})",
    R"({"type":"rc_ack"})",
    R"({"type":"rc_revoke"})",
    R"({"t":"wb","op":"open","id":"b1","title":"Board"})",
    R"({"t":"seat-moved","to":"x"})",
};

// Serves three purposes: field names to overwrite or add in mutated, plain string values in
// anyValue, and the member names of the objects nested there.
const QStringList kKeys = {"type", "t", "text", "to", "ts", "emoji", "raised", "mode", "on", "op", "ids", "stroke",
                           "lang", "seq", "final", "kind", "x", "y", "b", "key", "id", "v", "part", "parts", "name"};

// Nesting ends by itself: depths 0 and 1 may draw an array or an object, depth 2 may not, so a
// value is at most two containers deep.
QJsonValue anyValue(QRandomGenerator &g, int depth = 0)
{
    // bounded leaves out its upper end. A draw from 14 gives 0 to 13, with 13 landing in default;
    // a draw from 12 stops at 11, before both container cases.
    switch (g.bounded(depth > 1 ? 12 : 14)) {
    case 0: return QJsonValue(QJsonValue::Null);
    case 1: return g.bounded(2) == 1;
    // Close to the largest double but still finite, so it is written as a number; an infinity
    // would be written as null.
    case 2: return 1e308;
    case 3: return -1;
    case 4: return 0;
    // This is 2^53 + 1, which a double cannot hold; it becomes 9007199254740992.
    case 5: return 9007199254740993.0;
    // Runs from -0.5 up to 1.5, so a coordinate can fall on either side of the 0 to 1 range as
    // well as inside it.
    case 6: return g.generateDouble() * 2 - 0.5;
    case 7: return QString();
    // One letter repeated 1 to 19999 times. Four of these in nested arrays come to almost 80000
    // bytes, more than 64 KiB.
    case 8: return QString(g.bounded(1, 20000), QChar(u'a' + g.bounded(26)));
    // A right-to-left override, a character that takes two UTF-16 units, and an embedded zero with
    // text after it. QStringLiteral takes its length from the literal, so the zero does not end
    // the string.
    case 9: return QStringLiteral("\u202e😀\u0000x");
    case 10: return kKeys[g.bounded(kKeys.size())];
    case 11: return QStringLiteral("host-u-teacher1-native");
    // Braces evaluate their elements from left to right, so the two draws take the generator's
    // numbers in a fixed order.
    case 12: return QJsonArray{anyValue(g, depth + 1), anyValue(g, depth + 1)};
    default: return QJsonObject{{kKeys[g.bounded(kKeys.size())], anyValue(g, depth + 1)}};
    }
}

// The whiteboard's messages carry operations and boards as texts.
QJsonObject seedPacket(QRandomGenerator &g)
{
    // With the 35 rows above, n runs from 0 to 36: 35 picks the wb_op packet and 36 the wb_sync
    // packet below.
    const int n = g.bounded(int(std::size(kSeeds)) + 2);
    if (n == int(std::size(kSeeds)))
        return {{"t", "wb_op"}, {"id", "b1"}, {"v", 2},
                {"op", QStringLiteral("{\"op\":\"add\",\"el\":{\"id\":\"n\",\"k\":\"rect\",\"w\":3,\"h\":4}}")}};
    if (n > int(std::size(kSeeds)))
        return {{"t", "wb_sync"}, {"id", "b1"}, {"part", 0}, {"parts", 1}, {"text", QStringLiteral("{\"v\":1,\"els\":[]}")}};
    return QJsonDocument::fromJson(kSeeds[n]).object();
}

// Damage comes in two layers. Replaced fields still leave valid JSON, which gets past the parser
// to the readers of single kinds; the byte damage afterwards tests the parser itself.
QByteArray mutated(QRandomGenerator &g)
{
    QJsonObject o = seedPacket(g);
    // One to three passes. The keys are read again in each, so a later pass may overwrite what an
    // earlier one put in, and a pass that spares the type changes nothing.
    for (int n = g.bounded(1, 4); n > 0; --n) {
        const QStringList keys = o.keys();
        // One time in three the name comes from kKeys and may be new to this kind; otherwise a
        // field the packet already has is hit. The isEmpty test avoids drawing an index into an
        // empty list.
        const QString key = g.bounded(3) == 0 || keys.isEmpty() ? kKeys[g.bounded(kKeys.size())]
                                                                : keys[g.bounded(keys.size())];
        // Mostly the kind stays, so the packet reaches its reader.
        if (key == QLatin1String("type") && g.bounded(4) != 0)
            continue;
        o.insert(key, anyValue(g));
    }
    QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // Eight packets in ten leave here as whole JSON; one is cut and one has bits flipped.
    switch (g.bounded(10)) {
    case 0:
        // The + 1 lets the full length be drawn too; a draw of 0 sends an empty payload.
        bytes.truncate(g.bounded(int(bytes.size()) + 1));
        break;
    case 1:
        // Flips one bit in each of three draws, and the same byte may be drawn twice. Bit 0 turns
        // the opening brace 0x7b into the letter z, and bit 7 turns an ASCII byte into one that is
        // not valid UTF-8 there.
        for (int i = 0; i < 3 && !bytes.isEmpty(); ++i)
            bytes[g.bounded(int(bytes.size()))] ^= char(1 << g.bounded(8));
        break;
    default:
        break;
    }
    return bytes;
}

} // namespace

class TstMeetingPacketDriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataWorld> w;
    // Owns the sessions that the test body handles as raw pointers; they stay valid until cleanup,
    // even when the vector grows.
    std::vector<std::unique_ptr<MeetingSession>> kept;

    // The session is stored before the wait, so one that never connects still has an owner for
    // cleanup to drop. The caller gets null in that case.
    MeetingSession *startGuest(const QString &name)
    {
        MeetingSession *raw = kept.emplace_back(w->startGuest(name)).get();
        return QTest::qWaitFor([&] { return connected(*raw); }, 20000) ? raw : nullptr;
    }

private slots:
    void init() { QVERIFY(freshDataWorld(w)); }
    // Qt Test runs this after a failed check too, so sessions are dropped however the test body
    // ended.
    void cleanup() { dropDataWorld(w, kept); }

    void randomPacketsLeaveTheMeetingGoing()
    {
        QVERIFY(!w->signInTeacher().isEmpty());
        auto hostSession = w->session(kOpenMeeting, true);
        hostSession->start();
        MeetingSession *host = hostSession.get();
        w->sessions.push_back(host);
        kept.push_back(std::move(hostSession));
        QVERIFY(QTest::qWaitFor([&] { return connected(*host); }, 20000));
        MeetingSession *ada = startGuest(QStringLiteral("Ada"));
        MeetingSession *mal = startGuest(QStringLiteral("Mal"));
        QVERIFY(ada && mal);
        // Both readers must list the other two seats before round 0, so that the sender is already
        // known to them.
        QTRY_COMPARE_WITH_TIMEOUT(int(host->room()->remoteParticipants().size()), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(int(ada->room()->remoteParticipants().size()), 2, 20000);

        // Each round ends with a marker; the round is over when both readers have it.
        int hostRound = -1, adaRound = -1;
        // The type alone would not do, since cc_want is also a seed. No seed and no entry of kKeys
        // has a "round" field, so replacing fields does not make a marker. The kind must be one a
        // guest may send, because refused messages do not reach onData handlers.
        const auto marker = [](int *round) {
            return [round](const QString &, const QByteArray &payload, const std::optional<QString> &) {
                const QJsonObject o = QJsonDocument::fromJson(payload).object();
                if (o.value(QStringLiteral("type")).toString() == QLatin1String("cc_want") &&
                    o.contains(QStringLiteral("round")))
                    *round = o.value(QStringLiteral("round")).toInt();
            };
        };
        host->features()->dataChannel->onData(marker(&hostRound));
        ada->features()->dataChannel->onData(marker(&adaRound));

        const quint32 seed = qEnvironmentVariableIsSet("TANDRO_FUZZ_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TANDRO_FUZZ_SEED"))
                                 : quint32(QDateTime::currentMSecsSinceEpoch());
        // The default of 2000 makes 40 rounds. A value that is not a number reads as 0, which
        // skips the rounds and leaves the closing chat check.
        const int packets = qEnvironmentVariableIsSet("TANDRO_FUZZ_PACKETS")
                                ? qEnvironmentVariableIntValue("TANDRO_FUZZ_PACKETS")
                                : 2000;
        qInfo("packet driver seed %u, %d packets", seed, packets);
        QRandomGenerator g(seed);
        tandro::room::DataPublishOptions options;
        // Reliable packets arrive in order, so a marker that has arrived means the batch before it
        // has been delivered.
        options.reliable = true;
        int round = 0;
        // The inner loop advances sent and the outer one round: 120 packets would go out as 50, 50
        // and 20, each batch with its marker.
        for (int sent = 0; sent < packets; ++round) {
            for (int i = 0; i < 50 && sent < packets; ++i, ++sent)
                mal->room()->localParticipant().publishData(mutated(g), options);
            const QByteArray mark =
                QJsonDocument(QJsonObject{{"type", "cc_want"}, {"round", round}}).toJson(QJsonDocument::Compact);
            mal->room()->localParticipant().publishData(mark, options);
            // Waiting here keeps at most one batch under way, and a failure names the round to
            // look into.
            QTRY_VERIFY2_WITH_TIMEOUT(hostRound == round && adaRound == round,
                                      qPrintable(QStringLiteral("seed %1, round %2").arg(seed).arg(round)), 30000);
            QVERIFY2(connected(*host) && connected(*ada), qPrintable(QStringLiteral("seed %1").arg(seed)));
        }

        // The meeting goes on: a line from the other guest still reaches the host.
        ada->features()->chat->sendChat(QStringLiteral("still here"));
        // Random chat packets may have added lines of their own, so the check looks for this text
        // anywhere in the list instead of counting or taking the last.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(host->features()->chat->messages().begin(), host->features()->chat->messages().end(),
                        [](const MtChatMessage &m) { return m.text == QLatin1String("still here"); }),
            20000);
        QVERIFY(connected(*host));
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingPacketDriver)
#include "tst_meeting_packet_driver.moc"
