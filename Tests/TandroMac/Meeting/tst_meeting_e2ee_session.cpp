// End-to-end encryption driven by the meeting: sessions that join through the stand-in service
// into one loopback room agree on a key, seal their media, drop what must not pass in plain, and
// follow the host's switch of the mode by connecting their media again.
#include "DataWorld.h"
#include "FakeShare.h"
#include "HangingRoom.h"
#include "MtOnce.h"
#include "MtShareControl.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include "LocalTrackPublication.h"
#include "RoomToken.h"
#include "RemoteVideoTrack.h"
#include "SharedKeyFrameCryptor.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace tandro::room;

namespace {

// Passes frames through the real cryptor and keeps what it was given and what it sent on,
// which is what travels between the participants.
class TappedCryptor : public FrameCryptor
{
public:
    // Lives apart from the cryptor because each session makes its own cryptors and drops them
    // again, while the test needs one record that outlasts them. Whoever touches the list takes
    // the lock first.
    struct Shared
    {
        std::mutex lock;
        std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> sealed;
    };
    explicit TappedCryptor(std::shared_ptr<Shared> tap)
        : m_tap(std::move(tap))
    {
    }
    EncryptionType type() const override { return m_real.type(); }
    // The session gets the real result and the real output, so recording changes nothing about
    // what is sent.
    bool encrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override
    {
        const bool ok = m_real.encrypt(keys, data, size, out);
        // The head of each frame is enough to see whether the picture shows through.
        constexpr size_t kKept = 4096;
        // Taken after the real encryption, so seats do not wait for each other while they seal,
        // only while they record.
        std::lock_guard guard(m_tap->lock);
        // Failed frames are not recorded, and once 64 pairs are held later ones are ignored. A
        // test that wants to see particular frames therefore clears the list before pushing them.
        if (ok && m_tap->sealed.size() < 64)
            m_tap->sealed.emplace_back(std::vector<uint8_t>(data, data + std::min(size, kKept)),
                                       std::vector<uint8_t>(out.begin(), out.begin() + qsizetype(std::min(out.size(), kKept))));
        return ok;
    }
    bool decrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override
    {
        return m_real.decrypt(keys, data, size, out);
    }

private:
    SharedKeyFrameCryptor m_real;
    std::shared_ptr<Shared> m_tap;
};

// Counts the pictures that really reach a renderer. The fields are atomic so that a test can poll
// them while frames are being delivered.
class Counting : public VideoRenderer
{
public:
    void renderFrame(const VideoFrame &frame) override
    {
        ++frames;
        // One sample of the brightness plane, second row and fourth pixel, stands for the whole
        // picture; that is enough because the test camera is given one value per frame.
        lastLuma = frame.buffer->plane(0)[frame.buffer->stride(0) + 3];
    }
    std::atomic<int> frames{0};
    // No brightness is negative, so -1 means that no frame has come yet.
    std::atomic<int> lastLuma{-1};
};

// Records what a room sees from outside the session layer: the payloads exactly as they travelled,
// and the latest encryption state per sender.
class CryptorLog : public RoomDelegate
{
public:
    void dataReceived(RoomClient &, RemoteParticipant *, const QByteArray &payload, const QString &,
                      EncryptionType) override
    {
        data.append(payload);
    }
    QList<QByteArray> data;
    void trackEncryptionStateDidChange(RoomClient &, Participant &p, TrackPublication &, CryptorState s) override
    {
        // Kept per identity and not per track, so a later track of the same participant overwrites
        // the state of an earlier one.
        states[p.identity()] = s;
    }
    std::map<QString, CryptorState> states;
};

// Real rooms until `hangFrom`, then rooms that never connect.
class HangLaterRooms : public MtLoopbackRooms
{
public:
    HangLaterRooms(LoopbackHub &hub, FakeMediaDevices &devices, AudioDeviceManager &audio)
        : MtLoopbackRooms(hub, devices, audio)
        , m_hub(hub)
        , m_devices(devices)
        , m_audio(audio)
    {
    }
    std::unique_ptr<RoomClient> makeRoom(const QString &url) override
    {
        // The count goes up before it is compared, so hangFrom is the number of the first room
        // that hangs. With made at 1 and hangFrom at 2, the next room becomes number 2 and never
        // connects.
        if (++made >= hangFrom)
            return std::make_unique<HangingRoom>(m_hub, m_devices, m_audio);
        return MtLoopbackRooms::makeRoom(url);
    }
    int made = 0;
    // Far above the rooms these tests make, so nothing hangs until a test lowers it.
    int hangFrom = 1000;

private:
    LoopbackHub &m_hub;
    FakeMediaDevices &m_devices;
    AudioDeviceManager &m_audio;
};

// One participant with devices, audio and rooms of its own, so that a frame pushed into one seat's
// camera comes from that seat alone. The order of the members matters: rooms is built from devices
// and audio, and session, which uses them all, is declared last and so goes first.
struct Seat
{
    explicit Seat(LoopbackHub &hub)
        : rooms(hub, devices, audio)
    {
    }
    FakeMediaDevices devices;
    AudioDeviceManager audio{devices};
    HangLaterRooms rooms;
    std::unique_ptr<MeetingSession> session;
    // Needs a started session that has a room; both pointers are followed unchecked.
    QString identity() const { return session->room()->localParticipant().identity(); }
};

// Only the start of a line is compared, so a log line may end in details the test does not care
// about.
bool hasLine(const QStringList &lines, const QString &start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
}

const QString kE2eeLine = QStringLiteral("End-to-end encryption. Only the people in this meeting hold the key.");

} // namespace

// The tests act on whole sessions and look at them from outside: texts, publications, log lines
// and what a stranger in the room can read. The helpers below run on the world's fake clock, so
// waits of many seconds take little real time.
class TstMeetingE2eeSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataWorld> w;
    // Held by pointer because join hands out plain Seat pointers, which must stay valid when the
    // vector grows. A seat that has left stays here until cleanup for the same reason.
    std::vector<std::unique_ptr<Seat>> seats;
    // One record for all seats, so the pairs in it come from whichever participant sealed a frame.
    std::shared_ptr<TappedCryptor::Shared> tap = std::make_shared<TappedCryptor::Shared>();

    // Returns false when the time is up without done coming true. That makes the negated form
    // useful as well: it shows that something did not happen within the window.
    bool pumpUntil(const std::function<bool()> &done, int fakeMs = 30000)
    {
        return w->clock.advanceUntil(done, fakeMs);
    }

    // Seats one participant and returns once its own media are published, or null if the service
    // gave no seat or the room did not get that far. Passing a cryptor factory replaces the
    // recording one, which is how a test seats an app that cannot encrypt.
    Seat *join(bool host, const QString &name, std::function<std::shared_ptr<FrameCryptor>()> cryptor = {})
    {
        // Stored before anything can fail, so cleanup also takes care of a seat whose join came to
        // nothing.
        seats.push_back(std::make_unique<Seat>(w->hub));
        Seat *s = seats.back().get();
        std::optional<MeetingJoin> j = w->seatJoin(host, name);
        if (!j)
            return nullptr;
        // The picture checks need a camera track from each seat, and later tests wait for exactly
        // two publications per participant.
        j->camOn = true;
        MeetingSession::Deps deps = w->seatDeps(s->rooms, s->audio);
        auto shared = tap;
        // The factory holds the shared pointer itself and not this object, so the record exists
        // for as long as any cryptor made here.
        deps.frameCryptor = cryptor ? cryptor : [shared] { return std::make_shared<TappedCryptor>(shared); };
        s->session = std::make_unique<MeetingSession>(*j, appHubs(), deps);
        // The world gets a plain pointer that it does not own, so it has to be taken out again
        // when the seat leaves.
        w->sessions.push_back(s->session.get());
        // Has to exist before start, or the line that the wait below looks for could be written
        // before anyone is listening.
        LogTail log;
        s->session->start();
        // Waits for the publishing and not just for the connection, so that callers can look at
        // the publications straight away.
        if (!pumpUntil([&] { return hasLine(log.lines(), QStringLiteral("run: room after our own publish")); }))
            return nullptr;
        return s;
    }

    // Returns when the session is no longer connected, so the caller can expect the others to see
    // one person fewer. The Seat itself is kept.
    void leave(Seat *s)
    {
        std::erase(w->sessions, s->session.get());
        s->session->leaveMeeting();
        QVERIFY(pumpUntil([&] { return !connected(*s->session); }));
    }

    // True only if all the listed seats agree at the same moment: locked, the same head count,
    // healthy media and one shared code that is not empty. People includes the seat itself, so a
    // host with one guest expects 2. The list must not be empty, as its first seat supplies the
    // code for comparison.
    static bool endToEnd(std::initializer_list<Seat *> list, int people)
    {
        const QString code = (*list.begin())->session->features()->encryption->status().code;
        return std::all_of(list.begin(), list.end(), [&](Seat *s) {
            const MtE2eeStatus &e = s->session->features()->encryption->status();
            return e.lock == 1 && e.people == people && e.mediaHealthy && !e.code.isEmpty() && e.code == code;
        });
    }

    // Asks the service directly, past the host's dialog and app. It needs the teacher's token, so
    // the tests sign the teacher in beforehand, and again if guests have joined since.
    bool switchMode(const QString &mode)
    {
        const Api::Result r = QCoro::waitFor(
            Api::call(QStringLiteral("POST"), QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/e2ee"),
                      QJsonValue(QJsonObject{{QStringLiteral("mode"), mode}}), w->teacherToken));
        return bool(r);
    }

    // A room on the same server with frame encryption but never the key, hidden from the
    // meeting like a recorder.
    std::unique_ptr<LoopbackRoom> eavesdropper(Seat &at, CryptorLog &log, KeyProvider &noKey)
    {
        auto room = std::make_unique<LoopbackRoom>(w->hub, at.devices, at.audio);
        RoomOptions options;
        // The options keep the address of the caller's key provider, and the room reports to the
        // caller's log, so both must outlive the returned room.
        options.e2ee = E2eeOptions{&noKey, EncryptionType::Gcm};
        room->addDelegate(&log);
        const auto keys = ServiceRoomKeys::ensure(w->shell.service().db());
        if (!keys)
            return nullptr;
        // The token is minted from the service's own keys instead of being asked for with a join,
        // which is how this one gets past the meeting's front door.
        RoomGrants g;
        g.room = kOpenMeeting;
        if (!QCoro::waitFor(room->connect(ServiceMeetingJoin::roomLink(w->shell.service()).url,
                                          keys->mint(QStringLiteral("EG_tap"), QStringLiteral("Tap"), g, {}, 600),
                                          options)))
            return nullptr;
        // A real cryptor without a key makes the room try to open the frames and report why it
        // fails. Without one, silence would prove nothing.
        room->e2eeManager()->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
        return room;
    }

    // Null if nobody has that identity, if the participant has no camera published or if the
    // publication is of another kind; callers check the result before they use the track.
    static std::shared_ptr<RemoteTrackPublication> cameraOf(RoomClient &room, const QString &identity)
    {
        for (const auto &p : room.remoteParticipants()) {
            if (p->identity() == identity)
                return std::dynamic_pointer_cast<RemoteTrackPublication>(p->firstCameraPublication());
        }
        return nullptr;
    }

private slots:
    void init()
    {
        w = std::make_unique<DataWorld>();
        QVERIFY(w->start());
        // Each test begins signed out, whatever an earlier one left behind, and signs the teacher
        // in where it needs to.
        MeetingWorld::signOut();
        // This setting lets the app encrypt at all. Tests turn it off around a join to seat
        // someone who cannot.
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), QJsonValue(true));
        // The pictures must arrive as sent: the camera's own touch-up and low-light lift, on by
        // default, would change a dark test picture once they have measured it.
        SettingsStore::shared().set(QStringLiteral("video.touchUp"), QJsonValue(false));
        SettingsStore::shared().set(QStringLiteral("video.lowLight"), QJsonValue(false));
        // The record belongs to the test object and so outlives a single test; frames from the one
        // before must not be taken for this one's.
        std::lock_guard guard(tap->lock);
        tap->sealed.clear();
    }
    void cleanup()
    {
        // All sessions end first, while every seat's devices and rooms and the shared hub still
        // exist. Then the seats go, and last the world whose hub they refer to.
        for (auto &seat : seats)
            seat->session.reset();
        seats.clear();
        w.reset();
        // The settings store is shared by the whole process, so the entry is taken out again and
        // not left for whatever runs next.
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), std::nullopt);
    }

    // The session here is never started: the status is set by hand to see exactly which signals it
    // raises.
    void aStatusChangeNotifiesTheEncryptionAlone()
    {
        MeetingJoin j;
        j.id = MeetingId::parse(kOpenMeeting);
        j.asHost = true;
        MeetingSession::Deps deps;
        deps.clock = &w->clock;
        MeetingSession session(j, appHubs(), deps);
        MeetingEncryption *encryption = session.features()->encryption;
        SessionStateSpies sessionSpy(&session);
        QSignalSpy statusSpy(encryption, &MeetingEncryption::statusChanged);
        QSignalSpy toggleSpy(encryption, &MeetingEncryption::toggleChanged);
        MtE2eeStatus status = MtE2eeStatus::reset(true);
        status.running = true;
        status.code = QStringLiteral("1234 5678 9012 3456");
        encryption->setE2eeStatus(status);
        QCOMPARE(statusSpy.count(), 1);
        QCOMPARE(encryption->code(), status.code);
        QVERIFY(encryption->running());
        // Whatever listens to the session or to the switch has nothing to redraw when only the
        // status changes, so neither may signal.
        QCOMPARE(sessionSpy.count(), 0);
        QCOMPARE(toggleSpy.count(), 0);
        // The same status again is no change.
        encryption->setE2eeStatus(status);
        QCOMPARE(statusSpy.count(), 1);
    }

    // One long meeting, since each part needs the state the one before built up: agree on a key,
    // take in a newcomer, seal pictures and messages, refuse plain ones, and lose a member again.
    void participantsAgreeSealAndKeepItAcrossJoinsAndLeaves()
    {
        QVERIFY(!w->signInTeacher().isEmpty());
        // Switched on before anyone is seated, so the host's first grant already says end to end
        // and no media has to connect a second time.
        QVERIFY(switchMode(QStringLiteral("e2ee")));
        Seat *host = join(true, QStringLiteral("Teacher"));
        QVERIFY(host);
        QVERIFY(host->session->features()->encryption->wanted());
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        QVERIFY(pumpUntil([&] { return endToEnd({host, ada}, 2); }));
        // Remembered to show that neither Bea's arrival nor her leaving changes the key.
        const QString firstKey = host->session->features()->encryption->status().keyId;
        QVERIFY(!firstKey.isEmpty());

        // A newcomer is handed the room key and the three end up on one code.
        Seat *bea = join(false, QStringLiteral("Bea"));
        QVERIFY(bea);
        QVERIFY(pumpUntil([&] { return endToEnd({host, ada, bea}, 3); }));
        QCOMPARE(bea->session->features()->encryption->status().keyId, firstKey);
        for (Seat *s : {host, ada, bea}) {
            QCOMPARE(s->session->features()->encryption->text(), kE2eeLine);
            QVERIFY(s->session->features()->encryption->verified());
            QVERIFY(s->session->features()->encryption->isE2EE());
            // The status could claim more than is done, so the tracks themselves are asked how
            // they are sent.
            for (const auto &p : s->session->room()->localParticipant().trackPublications())
                QCOMPARE(p->encryptionType(), EncryptionType::Gcm);
        }

        // Every receiver opens the others' frames; what travels is not the picture.
        {
            std::lock_guard guard(tap->lock);
            tap->sealed.clear();
        }
        Counting atHost, atBea;
        auto adaAtHost = cameraOf(*host->session->room(), ada->identity());
        auto adaAtBea = cameraOf(*bea->session->room(), ada->identity());
        QVERIFY(adaAtHost && adaAtHost->videoTrack() && adaAtBea && adaAtBea->videoTrack());
        adaAtHost->videoTrack()->addRenderer(&atHost);
        adaAtBea->videoTrack()->addRenderer(&atBea);
        // Declared before the room that uses them, so the log and the key provider are still there
        // when the room is destroyed.
        CryptorLog tapLog;
        KeyProvider noKey;
        auto tapRoom = eavesdropper(*ada, tapLog, noKey);
        QVERIFY(tapRoom);
        // Lets the event loop run briefly, so that the new room learns of the tracks already
        // published.
        QTest::qWait(5);
        auto adaAtTap = cameraOf(*tapRoom, ada->identity());
        QVERIFY(adaAtTap && adaAtTap->videoTrack());
        Counting atTap;
        adaAtTap->videoTrack()->addRenderer(&atTap);
        // The check comes first because the next lines push frames through this pointer.
        QVERIFY(ada->devices.camera);
        // The brightness rises by one per frame, 90 to 94, so the last frame can be told from the
        // others.
        for (int i = 0; i < 5; ++i)
            ada->devices.camera->pushFrame(uint8_t(90 + i), i);
        QTRY_COMPARE(atHost.frames.load(), 5);
        QTRY_COMPARE(atBea.frames.load(), 5);
        // 90 + 4 = 94: the last frame came through sealing and opening with its value unchanged.
        QCOMPARE(atHost.lastLuma.load(), 94);
        // Looked at only after the others have all five frames, when the stranger has had the same
        // chance to show them.
        QCOMPARE(atTap.frames.load(), 0);
        // The stranger shows nothing because it has no key, not because no frame reached it.
        QTRY_COMPARE(tapLog.states[ada->identity()], CryptorState::MissingKey);
        {
            std::lock_guard guard(tap->lock);
            QVERIFY(!tap->sealed.empty());
            for (const auto &[plain, sealed] : tap->sealed) {
                // The search below takes the 32 bytes from 64 to 95, so a frame needs at least 96
                // for the window to lie inside it.
                QVERIFY(plain.size() >= 96);
                const auto window = plain.begin() + 64;
                // No run of the sealed bytes, at any offset, may equal that piece of the picture.
                QVERIFY(std::search(sealed.begin(), sealed.end(), window, window + 32) == sealed.end());
            }
        }
        // Captions go sealed: the others' handlers get the words, the wire only an envelope.
        using Heard = std::tuple<QString, QByteArray, std::optional<QString>>;
        auto heard = std::make_shared<QList<Heard>>();
        // The session keeps this handler until cleanup, after the test's own variables are gone.
        // It therefore shares ownership of the list instead of referring to it.
        bea->session->features()->dataChannel->onData(
            [heard](const QString &topic, const QByteArray &payload, const std::optional<QString> &from) {
                heard->append({topic, payload, from});
            });
        const QByteArray caption = R"({"type":"cc","text":"forces and motion","final":true})";
        host->session->features()->dataChannel->send(QString(), caption, true);
        // The sender is compared too: opening the envelope must not lose who sent it.
        QTRY_VERIFY(heard->contains(Heard{QString(), caption, host->identity()}));
        QTRY_VERIFY(!tapLog.data.isEmpty());
        // The wait above makes sure that something was heard; over an empty list this check would
        // pass without meaning anything.
        QVERIFY(std::none_of(tapLog.data.begin(), tapLog.data.end(),
                             [](const QByteArray &d) { return d.contains("forces and motion"); }));
        QVERIFY(std::any_of(tapLog.data.begin(), tapLog.data.end(),
                            [](const QByteArray &d) { return d.contains(R"("type":"e2ee_env")"); }));
        // The flag is polled because it may follow the message a little later on the fake clock.
        QVERIFY(pumpUntil([&] { return bea->session->features()->encryption->status().sealedRecently; }, 1000));
        // Other packets are not the core's to seal.
        tapLog.data.clear();
        // A reaction stays readable on the wire, so the stranger can be shown to hear a packet's
        // plain content where it is not sealed.
        bea->session->features()->reactions->sendReaction(QStringLiteral("👍"));
        QTRY_VERIFY(std::any_of(tapLog.data.begin(), tapLog.data.end(),
                                [](const QByteArray &d) { return d.contains(R"("type":"reaction")"); }));
        // Whiteboard messages go sealed as well; a plain one is refused while the room is end to end.
        tapLog.data.clear();
        const QByteArray board = R"({"t":"wb","k":"hb","id":"board-secret","edit":true})";
        host->session->features()->dataChannel->send(QString(), board, true);
        QTRY_VERIFY(heard->contains(Heard{QString(), board, host->identity()}));
        QVERIFY(std::none_of(tapLog.data.begin(), tapLog.data.end(),
                             [](const QByteArray &d) { return d.contains("board-secret"); }));
        heard->clear();
        tandro::room::DataPublishOptions reliable;
        // Reliable packets from one sender keep their order. The marker is sent after the
        // forbidden packet, so once the marker has arrived the other would have been there
        // already.
        reliable.reliable = true;
        const QByteArray plainBoard = R"({"t":"wb","k":"close","id":"board-plain"})";
        const QByteArray marker = R"({"type":"reaction","emoji":"🎈"})";
        QVERIFY(QCoro::waitFor(tapRoom->localParticipant().publishData(plainBoard, reliable)));
        QVERIFY(QCoro::waitFor(tapRoom->localParticipant().publishData(marker, reliable)));
        QTRY_VERIFY(std::any_of(heard->begin(), heard->end(), [&](const Heard &h) { return std::get<1>(h) == marker; }));
        // This means something only after the marker was seen: the refused packet had its turn and
        // did not reach Bea's handler.
        QVERIFY(std::none_of(heard->begin(), heard->end(), [&](const Heard &h) { return std::get<1>(h) == plainBoard; }));

        // Remote control to one participant goes sealed to that one alone; annotation to all.
        auto adaHeard = std::make_shared<QList<QByteArray>>();
        ada->session->features()->dataChannel->onData(
            [adaHeard](const QString &, const QByteArray &payload, const std::optional<QString> &) {
                adaHeard->append(payload);
            });
        tapLog.data.clear();
        heard->clear();
        // The last argument names the receivers. It is left out for the annotation, which
        // therefore goes to everyone.
        host->session->features()->dataChannel->sendRoomData(
            QStringLiteral("rc_clip"), {{QStringLiteral("text"), QStringLiteral("clip-secret")}}, {bea->identity()});
        host->session->features()->dataChannel->sendRoomData(
            QStringLiteral("anno"),
            {{QStringLiteral("op"), QStringLiteral("clear")}, {QStringLiteral("note"), QStringLiteral("ink-secret")}});
        // Looks for the words and the sender together, so a message opened under the wrong name
        // does not count.
        const auto beaHeard = [&](const char *what) {
            return std::any_of(heard->begin(), heard->end(), [&](const Heard &h) {
                return std::get<1>(h).contains(what) && std::get<2>(h) == host->identity();
            });
        };
        QTRY_VERIFY(beaHeard("clip-secret"));
        QTRY_VERIFY(beaHeard("ink-secret"));
        QTRY_VERIFY(std::any_of(adaHeard->begin(), adaHeard->end(), [](const QByteArray &d) { return d.contains("ink-secret"); }));
        // Ada already has the annotation, which was sent after the clip, so the clip is missing
        // because it was not meant for her and not because it is late.
        QVERIFY(std::none_of(adaHeard->begin(), adaHeard->end(), [](const QByteArray &d) { return d.contains("clip-secret"); }));
        QVERIFY(std::none_of(tapLog.data.begin(), tapLog.data.end(), [](const QByteArray &d) {
            return d.contains("clip-secret") || d.contains("ink-secret");
        }));
        // A plain one from a participant is refused while the room is end to end.
        heard->clear();
        // The same test with a remote control packet. The list was cleared just before, so the
        // marker found below is the new one.
        const QByteArray plainInput = R"({"type":"rc_input","k":"plain-input"})";
        QVERIFY(QCoro::waitFor(tapRoom->localParticipant().publishData(plainInput, reliable)));
        QVERIFY(QCoro::waitFor(tapRoom->localParticipant().publishData(marker, reliable)));
        QTRY_VERIFY(std::any_of(heard->begin(), heard->end(), [&](const Heard &h) { return std::get<1>(h) == marker; }));
        QVERIFY(std::none_of(heard->begin(), heard->end(), [](const Heard &h) { return std::get<1>(h).contains("plain-input"); }));

        // The counters live on this function's stack, while the tracks live on in their sessions,
        // so they must be taken off before the function ends.
        adaAtHost->videoTrack()->removeRenderer(&atHost);
        adaAtBea->videoTrack()->removeRenderer(&atBea);
        adaAtTap->videoTrack()->removeRenderer(&atTap);
        QCoro::waitFor(tapRoom->disconnect());

        // The gate: the service's own kinds pass, anything else without a sender is dropped.
        LogTail log;
        const QString url = ServiceMeetingJoin::roomLink(w->shell.service()).url;
        // The two go out in this order on purpose. Once the notice of the second is showing, the
        // first has been through the gate, and the log can be read for its drop.
        w->hub.sendServerData(url, kOpenMeeting, R"({"type":"reaction","emoji":"🎉"})", {});
        w->hub.sendServerData(url, kOpenMeeting, R"({"type":"suspended"})", {});
        QTRY_VERIFY(ada->session->cards()->noticeText() == QStringLiteral("The host has suspended participant activities."));
        QVERIFY(hasLine(log.lines(), QStringLiteral(
                                         "e2ee-gate: a data packet was dropped - no sender in an end-to-end session")));

        // A leaver leaves the other two on the same key, end to end.
        leave(bea);
        QVERIFY(pumpUntil([&] { return endToEnd({host, ada}, 2); }));
        // Unlike a change of mode, a departure gives the ones who stay no new key.
        QCOMPARE(host->session->features()->encryption->status().keyId, firstKey);
    }

    // An app that cannot encrypt is refused its seat; one that gets in anyway (an older grant, an
    // app that never says it can encrypt) turns the host's frame encryption off, and from that
    // moment nothing the host sees says end to end: not the switch, not the mark, not the card.
    void aParticipantThatCannotEncryptNeverLeavesTheHostShowingEndToEnd_data()
    {
        // How the newcomer cannot encrypt: it never says it can, or it says it cannot.
        QTest::addColumn<bool>("silent");
        QTest::newRow("an app that never says it can encrypt") << true;
        QTest::newRow("frame encryption could not be prepared") << false;
    }

    // Both rows end in the same state for the host; they differ in how the newcomer fails to
    // encrypt and in what the newcomer itself is told.
    void aParticipantThatCannotEncryptNeverLeavesTheHostShowingEndToEnd()
    {
        QFETCH(bool, silent);
        QVERIFY(!w->signInTeacher().isEmpty());
        QVERIFY(switchMode(QStringLiteral("e2ee")));
        Seat *host = join(true, QStringLiteral("Teacher"));
        QVERIFY(host);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        QVERIFY(pumpUntil([&] { return endToEnd({host, ada}, 2); }));
        QVERIFY(host->session->features()->encryption->modeOn());
        QVERIFY(host->session->features()->encryption->verified());

        // This app's own kind, without the switch that lets it encrypt, is kept out.
        if (silent) {
        // The setting holds for every session in this process, so it is off only while Cy tries to
        // join; the check afterwards shows that those already seated are not disturbed.
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), QJsonValue(false));
        // Seated by hand because join waits for published media, while this seat is meant to fail
        // before it has any.
        seats.push_back(std::make_unique<Seat>(w->hub));
        Seat *cy = seats.back().get();
        MeetingWorld::signOut();
        MeetingJoin j;
        j.id = MeetingId::parse(kOpenMeeting);
        j.displayName = QStringLiteral("Cy");
        MeetingSession::Deps deps;
        deps.clock = &w->clock;
        deps.rooms = &cy->rooms;
        deps.audio = &cy->audio;
        cy->session = std::make_unique<MeetingSession>(j, appHubs(), deps);
        w->sessions.push_back(cy->session.get());
        cy->session->start();
        QVERIFY(pumpUntil([&] { return inPhase(*cy->session, MtPhase::Kind::Failed); }, 5000));
        QVERIFY(cy->session->cards()->failText().contains(QStringLiteral("cannot join end-to-end encrypted meetings")));
        QVERIFY(endToEnd({host, ada}, 2));
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), QJsonValue(true));
        }

        // One that comes in on a seat of its own and never says it can encrypt, or a seat of
        // this app whose frame encryption cannot be made.
        FakeMediaDevices olderDevices;
        AudioDeviceManager olderAudio{olderDevices};
        // Created in both rows but connected only in the silent one. It has to live until the end,
        // as its leaving is the last step.
        LoopbackRoom older(w->hub, olderDevices, olderAudio);
        Seat *bea = nullptr;
        if (silent) {
            const auto keys = ServiceRoomKeys::ensure(w->shell.service().db());
            QVERIFY(keys);
            RoomGrants g;
            g.room = kOpenMeeting;
            // Empty options: this room has no frame encryption and tells nobody so.
            QVERIFY(QCoro::waitFor(older.connect(ServiceMeetingJoin::roomLink(w->shell.service()).url,
                                                 keys->mint(QStringLiteral("older"), QStringLiteral("Dee"), g, {}, 600),
                                                 RoomOptions{})));
        } else {
            // This seat's setting allows encryption, so the service lets it in, but the factory
            // hands back no cryptor to do it with.
            bea = join(false, QStringLiteral("Bea"), [] { return std::shared_ptr<FrameCryptor>(); });
            QVERIFY(bea);
        }
        // One plain publication is enough: while tracks are being sent again, some may still be
        // sealed.
        const auto sendsPlain = [&] {
            const auto pubs = host->session->room()->localParticipant().trackPublications();
            return std::any_of(pubs.begin(), pubs.end(),
                               [](const auto &p) { return p->encryptionType() == EncryptionType::None; });
        };
        const QString fallback =
            QStringLiteral("Standard encryption. Someone in this meeting uses an app that works with standard encryption.");
        bool shownWhilePlain = false;
        // The check runs at each poll, not just at the end. If a single poll finds plain media
        // while the switch, the mark or the notice still says something else, the flag is set and
        // stays set.
        QVERIFY(pumpUntil([&] {
            if (sendsPlain() &&
                (host->session->features()->encryption->modeOn() || host->session->features()->encryption->verified() ||
                 host->session->cards()->noticeText() != fallback))
                shownWhilePlain = true;
            // Both publications have to be back before the wait ends, or the checks below could
            // look at a host halfway through sending its tracks again.
            return sendsPlain() && host->session->room()->localParticipant().trackPublications().size() == 2 &&
                   !host->session->features()->encryption->status().applied;
        }));
        QVERIFY(!shownWhilePlain);
        QCOMPARE(host->session->features()->encryption->status().reason, 1);
        QCOMPARE(host->session->features()->encryption->text(), fallback);
        QVERIFY(!host->session->features()->encryption->verified());
        QVERIFY(!host->session->features()->encryption->modeOn());
        QVERIFY(host->session->features()->encryption->toggleShow());
        // The switch stays in view but cannot be used, and its reason is the same sentence as the
        // notice, so the host reads one explanation everywhere.
        QVERIFY(!host->session->features()->encryption->toggleCan());
        QCOMPARE(host->session->features()->encryption->toggleReason(), fallback);
        // The meeting itself is still end to end: the others are told the same.
        QVERIFY(host->session->features()->encryption->mode().on);
        QVERIFY(pumpUntil([&] { return ada->session->cards()->noticeText() == fallback; }, 3000));

        if (bea) {
            // The one who cannot encrypt is told about its own app, not about "someone in this
            // meeting".
            QCOMPARE(bea->session->features()->encryption->text(),
                     QStringLiteral("Standard encryption. This build of Tandro uses standard encryption."));
            QVERIFY(!bea->session->features()->encryption->verified());
        }

        // Once it has gone, the meeting is end to end again and says so.
        if (bea)
            leave(bea);
        else
            QCoro::waitFor(older.disconnect());
        // The head count is back at 2, so a status left over from when the newcomer was present
        // does not pass.
        QVERIFY(pumpUntil([&] { return endToEnd({host, ada}, 2); }));
        QVERIFY(host->session->features()->encryption->modeOn());
        QVERIFY(host->session->features()->encryption->verified());
        QVERIFY(host->session->features()->encryption->toggleCan());
    }

    // The service first announces the new mode and then removes those who cannot follow. The
    // removal itself says only that the participant was removed, so the explanation has to come
    // from the packet before it.
    void aSeatTheServiceRemovesForEncryptionFailsWithWhy()
    {
        // Off before either joins and left off, so neither app is able to follow the change of
        // mode.
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), QJsonValue(false));
        Seat *host = join(true, QStringLiteral("Teacher"));
        QVERIFY(host);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        const QString url = ServiceMeetingJoin::roomLink(w->shell.service()).url;
        // Sent with no participant, as the service's own packets are. Revision 4 is accepted
        // without 1 to 3 having been seen: it only has to be newer than what the client holds.
        w->hub.sendServerData(url, kOpenMeeting,
                              R"({"type":"e2ee_mode","mode":"e2ee","rev":4,"removed":"E2EE_UNSUPPORTED_CLIENT"})", {});
        QVERIFY(pumpUntil([&] { return ada->session->features()->encryption->mode().on; }, 1000));
        // The mode is noted even by an app that cannot act on it; mode is what the meeting does,
        // wanted is what this app will do.
        QCOMPARE(ada->session->features()->encryption->mode().rev, 4.0);
        // This app cannot follow, so it does not connect again; the server's removal explains itself.
        QVERIFY(!ada->session->features()->encryption->wanted());
        w->hub.disconnectParticipant(ada->identity(), RoomErrorKind::ParticipantRemoved);
        QVERIFY(pumpUntil([&] { return inPhase(*ada->session, MtPhase::Kind::Failed); }, 5000));
        // Its own setting keeps encryption off: the text says so, not that the app cannot.
        QCOMPARE(ada->session->cards()->failText(),
                 QStringLiteral("The host switched this meeting to end-to-end encryption, and end-to-end encryption "
                                "is turned off in Tandro's settings on this computer (\"experimental.e2ee\" in "
                                "settings.json). Turn it on, or ask the host to switch back to Standard encryption, "
                                "then join again."));
    }

    void aCloudRecordingStopsAtOnceWhenTheMeetingGoesEndToEnd()
    {
        Seat *host = join(true, QStringLiteral("Teacher"));
        QVERIFY(host);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        w->hub.setRecording(ServiceMeetingJoin::roomLink(w->shell.service()).url, kOpenMeeting, true);
        // Seen running first, or its absence after the switch would show nothing.
        QVERIFY(pumpUntil([&] { return ada->session->features()->roomInfo->recording(); }, 2000));
        // The switch needs the teacher's token, and seating a guest has signed the teacher out.
        QVERIFY(!w->signInTeacher().isEmpty());
        QVERIFY(switchMode(QStringLiteral("e2ee")));
        QVERIFY(pumpUntil([&] { return ada->session->features()->encryption->mode().on; }, 2000));
        // Checked without moving the clock on: as soon as the mode is known, the recording no
        // longer shows, before the media have connected again.
        QVERIFY(!ada->session->features()->roomInfo->recording());
        QCOMPARE(ada->session->cards()->noticeText(), QStringLiteral("Recording stopped. End-to-end encryption is on - cloud "
                                                            "recording and translated captions are off."));
        // The stop comes first and the encrypted connection afterwards.
        QVERIFY(pumpUntil([&] { return ada->session->features()->encryption->wanted() && connected(*ada->session); }));
    }

    void hostIsToldWhoCannotEncrypt()
    {
        Seat *host = join(true, QStringLiteral("Teacher"));
        QVERIFY(host);
        // This guest's app joins without being able to encrypt.
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), QJsonValue(false));
        Seat *cy = join(false, QStringLiteral("Cy"));
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), QJsonValue(true));
        QVERIFY(cy);
        QVERIFY(!w->signInTeacher().isEmpty());
        // Only opens the question. Nothing goes to the service until the dialog's main button is
        // pressed, two lines further down.
        host->session->features()->encryption->modeRequest(true);
        QVERIFY(host->session->features()->dialogs->dialog());
        host->session->features()->dialogs->primaryShown(false, QString());
        // Set before the service has answered, so the switch cannot be pressed a second time in
        // the meantime.
        QVERIFY(host->session->features()->encryption->mode().busy);
        QCOMPARE(host->session->features()->encryption->toggleReason(), QStringLiteral("Asking Tandro…"));
        // The kind is checked as well as the presence, because the question that was just answered
        // is also a dialog and must not be taken for the note.
        QVERIFY(pumpUntil([&] {
            return host->session->features()->dialogs->dialog() &&
                   host->session->features()->dialogs->dialog()->is(MtDialog::Plain::Note);
        }));
        QCOMPARE(host->session->features()->dialogs->dialog()->title,
                 QStringLiteral("The encryption mode was not changed"));
        QCOMPARE(host->session->features()->dialogs->dialog()->message,
                 QStringLiteral("One person in this meeting is using an app that cannot encrypt end-to-end yet:\n"
                                "\u2022  Cy\n\nAsk them to update Tandro (or reload the page) and join again, then "
                                "switch it on once more."));
        // Nothing changed but the busy flag; nobody connected again.
        QVERIFY(!host->session->features()->encryption->mode().on);
        // The refusal has to clear the busy flag, or the host could not try again after Cy has
        // updated.
        QVERIFY(!host->session->features()->encryption->mode().busy);
        QVERIFY(host->session->features()->encryption->toggleCan());
        QVERIFY(!host->session->features()->encryption->wanted());
        QVERIFY(!cy->session->features()->encryption->mode().on);
        QVERIFY(connected(*host->session) && connected(*cy->session));
    }

    // The first connect's watchdog is due while the switch's connect still runs: it leaves
    // that newer attempt alone, whose own watchdog closes it 45 s after it began.
    void anEarlierWatchdogLeavesTheSwitchsConnectAlone()
    {
        Seat *host = join(true, QStringLiteral("Teacher"));
        QVERIFY(host);
        // Just before the first connect's watchdog is due.
        w->clock.advance(MeetingSession::kConnectWatchMs - 3000);
        // The next room made is the one for the switch's connect, and it will hang. Set before the
        // mode is sent, as the new room may be made soon after.
        host->rooms.hangFrom = host->rooms.made + 1;
        LogTail log;
        QVERIFY(!w->signInTeacher().isEmpty());
        // Goes straight to sending, without the question, because the dialog plays no part here.
        host->session->features()->encryption->modeSend(true);
        // Both halves are needed: an attempt is running, and it is the one with the hanging room.
        QVERIFY(pumpUntil([&] { return host->session->mediaConnecting() && host->rooms.made == host->rooms.hangFrom; },
                          5000));
        // The first watchdog has at most 3 s left when the switch is sent, so these 6 s run past
        // its moment: 42 + 6 = 48 s, beyond 45. The new attempt has used only a few seconds of its
        // own 45, so nothing may end it yet.
        QVERIFY(!pumpUntil([&] { return !host->session->mediaConnecting(); }, 6000));
        QVERIFY(inPhase(*host->session, MtPhase::Kind::Room));
        QVERIFY(!hasLine(log.lines(), QStringLiteral("run: connect: still not connected after 45 s")));
        // A further full watch time is enough, since part of the new attempt's time has already
        // gone by in the wait above.
        QVERIFY(pumpUntil([&] { return inPhase(*host->session, MtPhase::Kind::Failed); }, MeetingSession::kConnectWatchMs));
        QVERIFY(hasLine(log.lines(), QStringLiteral("run: connect: still not connected after 45 s")));
    }

    // Goes from standard to end to end and back with three people, checking each time that
    // everyone stays in the meeting while the media are replaced underneath.
    void hostSwitchesTheModeAndEveryoneConnectsAgain()
    {
        Seat *host = join(true, QStringLiteral("Teacher"));
        QVERIFY(host);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        Seat *bea = join(false, QStringLiteral("Bea"));
        QVERIFY(bea);
        for (Seat *s : {host, ada, bea}) {
            QVERIFY(!s->session->features()->encryption->wanted());
            // A meeting that was never encrypted says nothing about it: the line is empty, not
            // "standard".
            QCOMPARE(s->session->features()->encryption->text(), QString());
        }
        QVERIFY(host->session->features()->encryption->toggleShow());
        QVERIFY(host->session->features()->encryption->toggleCan());
        QVERIFY(!ada->session->features()->encryption->toggleShow());

        // The host's app is the signed-in one; the guests' joins signed it out here.
        QVERIFY(!w->signInTeacher().isEmpty());
        // A running share stops before the media connect again.
        FakeShare share;
        share.sharing = true;
        host->session->setShareController(&share);
        // Switching on asks first; the dialog's button sends it.
        host->session->features()->encryption->modeRequest(true);
        // The service has not been asked yet; the question stands between the switch and the
        // request.
        QVERIFY(host->session->features()->dialogs->dialog());
        QVERIFY(host->session->features()->dialogs->dialog()->is(MtDialog::Plain::E2eeSwitchOn));
        LogTail log;
        host->session->features()->dialogs->primaryShown(false, QString());
        QVERIFY(pumpUntil([&] { return endToEnd({host, ada, bea}, 3); }));
        // Exactly one stop: the share must neither run on over the new connection nor be stopped
        // again by a later step.
        QCOMPARE(share.stops, 1);
        QVERIFY(hasLine(log.lines(), QStringLiteral("e2ee mode: stopping the screen share before the media connects again")));
        QVERIFY(host->session->features()->encryption->mode().on);
        QCOMPARE(host->session->features()->encryption->mode().rev, 1.0);
        // A guest ends at the same revision as the host, although it learned of the change from
        // the room and not from its own request.
        QCOMPARE(bea->session->features()->encryption->mode().rev, 1.0);
        for (Seat *s : {host, ada, bea}) {
            QVERIFY(s->session->features()->encryption->wanted());
            // Connecting the media again does not throw anyone back to the joining screens.
            QVERIFY(inPhase(*s->session, MtPhase::Kind::Room));
            QVERIFY(connected(*s->session));
        }
        // Three tiles for three people: none from the old connection is left beside the new one.
        QCOMPARE(ada->session->features()->tiles->tileList().size(), 3);

        // Switching off goes at once; everyone is back on plain media.
        host->session->features()->encryption->modeRequest(false);
        // Turning encryption off asks nothing, so no dialog may open.
        QVERIFY(!host->session->features()->dialogs->dialog());
        // Waits for the whole room: each of the three must be connected without encryption and see
        // the other two again.
        QVERIFY(pumpUntil([&] {
            return std::all_of(seats.begin(), seats.end(), [](const auto &s) {
                return !s->session->features()->encryption->wanted() && connected(*s->session) &&
                       s->session->room()->remoteParticipants().size() == 2;
            });
        }));
        QCOMPARE(ada->session->cards()->noticeText(), QStringLiteral("The host switched to Standard encryption."));
        QCOMPARE(host->session->cards()->noticeText(), QStringLiteral("The meeting is back on Standard encryption."));
        for (Seat *s : {host, ada, bea}) {
            QVERIFY(inPhase(*s->session, MtPhase::Kind::Room));
            QVERIFY(!s->session->features()->encryption->isE2EE());
            QVERIFY(!s->session->features()->encryption->status().running);
            // The tracks are published some time after the connection stands. The count is part of
            // the condition because all_of is true for an empty list.
            QVERIFY(pumpUntil([&] {
                const auto pubs = s->session->room()->localParticipant().trackPublications();
                return pubs.size() == 2 && std::all_of(pubs.begin(), pubs.end(), [](const auto &p) {
                           return p->encryptionType() == EncryptionType::None;
                       });
            }));
        }
    }
};

TANDRO_TEST_MAIN(TstMeetingE2eeSession)
#include "tst_meeting_e2ee_session.moc"
